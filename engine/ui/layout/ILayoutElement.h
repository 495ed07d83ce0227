#pragma once
// The roles in the layout system.
//
// A layout element reports the sizes it wants along each axis (minimum,
// preferred, flexible: the share of leftover space it takes); values below
// zero mean "no opinion". A layout controller sets rect sizes and positions:
// a layout group its children's, a self controller (a content size fitter)
// its own rect's. A rebuild (LayoutRebuilder) first asks the elements bottom
// up for one axis, then lets the controllers place top down, horizontal
// before vertical, so heights may depend on widths.

namespace engine {

// An element's three sizes along one axis and its priority. An element
// whose preferred size takes measuring leaves it to be asked for
// (askPreferred) only when it can still win.
struct LayoutElementSizes {
    float min;
    float preferred;
    float flexible;
    int priority;
    bool askPreferred = false;
};

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    // Among several elements on one object the highest priority with an
    // opinion wins; equal priorities give the largest value.
    virtual int layoutPriority() const = 0;
    // All of one axis (0 horizontal, 1 vertical) at once, for the layout's
    // walk over many children; the same values as the getters above.
    virtual LayoutElementSizes SizesAlong(int axis) const {
        return axis == 0 ? LayoutElementSizes{minWidth(), preferredWidth(), flexibleWidth(), layoutPriority()}
                         : LayoutElementSizes{minHeight(), preferredHeight(), flexibleHeight(), layoutPriority()};
    }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// Places its children.
class ILayoutGroup : public ILayoutController {};

// Sizes its own rect; runs before the other controllers of its object.
class ILayoutSelfController : public ILayoutController {};

// An element that can ask its parent's layout to leave it alone.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

}  // namespace engine
