#pragma once
// Walks a 2D segment over the cells of a grid, one cell border at a time.

namespace Brisel {

struct BorderPoint {
    int gridX;     // Cell the segment enters.
    int gridZ;     // Cell the segment enters.
    float localX;  // Where it enters, on the cell border.
    float localZ;  // Where it enters, on the cell border.
};

class Line2DIterator {
public:
    Line2DIterator(float step, float startLocalX, float startLocalZ, float targetLocalX, float targetLocalZ);

    // Moves into the next cell; false once the current cell is the target's.
    bool MoveNext();
    BorderPoint Current() const { return {currentGridX, currentGridZ, currentLocalX, currentLocalZ}; }
    void Reset() {}
    void Dispose() {}

    float step;           // Cell size.
    float dirX;           // Target minus start.
    float dirZ;           // Target minus start.
    int targetGridX;      // Cell of the target.
    int targetGridZ;      // Cell of the target.
    int currentGridX;     // Current cell.
    int currentGridZ;     // Current cell.
    float currentLocalX;  // Point where the segment entered the current cell.
    float currentLocalZ;  // Point where the segment entered the current cell.
};

}  // namespace Brisel
