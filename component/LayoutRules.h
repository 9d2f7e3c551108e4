// How a resizable dialog lays out its controls, decided on plain values: each
// control says which of its edges follow the dialog's right and bottom edges,
// the others keep their distance to its left and top.
#pragma once

#include <cstdint>

namespace pellavin
{

// Which edges of a control keep their distance to the dialog's far edges (the
// right, or the bottom) as it is resized; the rest keep theirs to the near
// ones. In a mirrored dialog, right and left are its own, as its client
// coordinates run.
enum LayoutEdges : unsigned
{
    kStays = 0,
    kLeftFollows = 1,
    kRightFollows = 2,
    kTopFollows = 4,
    kBottomFollows = 8,
    // The usual cases: moved along, or stretched, on each axis.
    kMoveX = kLeftFollows | kRightFollows,
    kSizeX = kRightFollows,
    kMoveY = kTopFollows | kBottomFollows,
    kSizeY = kBottomFollows,
};

struct LayoutRect
{
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

struct LayoutSize
{
    std::int32_t cx;
    std::int32_t cy;
};

inline bool operator==(const LayoutRect& a, const LayoutRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline bool operator==(const LayoutSize& a, const LayoutSize& b)
{
    return a.cx == b.cx && a.cy == b.cy;
}

// One line of a dialog's layout table: a control and the edges that follow.
struct LayoutRule
{
    int id;
    unsigned edges;
};

// Where a control goes when the client area that it was laid out in at
// `original` becomes `client`: each following edge moves by what the client
// area gained (or lost) on its axis. A control squeezed past nothing keeps a
// size of zero at its near edge rather than turning inside out.
LayoutRect PlaceControl(const LayoutRect& original, unsigned edges, LayoutSize originalClient,
                        LayoutSize client);

// A window's size held within a bound, axis by axis: the first showing of a
// dialog within the work area of its monitor, and its minimum size (its
// template's) within it too, so that nothing runs off the screen when the
// template is larger than the work area.
LayoutSize FitWithin(LayoutSize size, LayoutSize bound);

} // namespace pellavin
