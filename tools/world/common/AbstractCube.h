#pragma once
// The base of every tool cube. The closed-space remover works on any cube
// type through these four height accessors.

namespace GridEditor {

class AbstractCube {
public:
    virtual ~AbstractCube() = default;
    virtual float TopY() const = 0;
    virtual void SetTopY(float value) = 0;
    virtual float BottomY() const = 0;
    virtual void SetBottomY(float value) = 0;

protected:
    AbstractCube() = default;
    AbstractCube(const AbstractCube&) = default;
    AbstractCube& operator=(const AbstractCube&) = default;
};

}  // namespace GridEditor
