// The layout of a resizable dialog: where each control goes for the edges it
// says follow the dialog's, and how a window's size is held within a bound.
#include "LayoutRules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace pellavin
{
// Stands in the namespace of the type because GoogleTest finds it by argument-dependent lookup. In
// the unnamed namespace below it would not be found, and a failure would print raw bytes instead
// of coordinates.
std::ostream& operator<<(std::ostream& out, const LayoutRect& r)
{
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
std::ostream& operator<<(std::ostream& out, const LayoutSize& s)
{
    return out << "{" << s.cx << ", " << s.cy << "}";
}
} // namespace pellavin

namespace
{

using pellavin::LayoutRect;
using pellavin::LayoutSize;

// A chooser-like dialog laid out in a client area of 520 × 270: prompt, list,
// three buttons in the bottom right corner, the size grip in the corner.
const LayoutSize kClient = {520, 270};
// The prompt and the list end 10 pixels before the client's right edge, a margin that must survive
// widening.
const LayoutRect kPrompt = {10, 10, 510, 40};
const LayoutRect kList = {10, 50, 510, 220};
const LayoutRect kOk = {260, 232, 335, 255};
// Ends exactly at the client's corner, so any error in the shift shows at once.
const LayoutRect kGrip = {503, 253, 520, 270};

struct PlaceCase
{
    const char* what;
    LayoutRect original;
    unsigned edges;
    LayoutSize client;
    LayoutRect expected;
};

// The gain is the new client size minus the original one: 600 x 400 gives 80 and 130. A sized list
// moves only its far edges, 510 + 80 = 590 and 220 + 130 = 350, while a moved button shifts all
// four. At 20 x 30 the gain is -500 and -240: the list's right edge lands on its left one at 10,
// and its bottom would fall to -20 but is held at the top, 50.
const PlaceCase kPlaceCases[] = {
    {"the size it was laid out at: nothing moves", kList, pellavin::kSizeX | pellavin::kSizeY,
     kClient, kList},
    {"the list takes every pixel gained on both axes",
     kList,
     pellavin::kSizeX | pellavin::kSizeY,
     {600, 400},
     {10, 50, 590, 350}},
    {"a button keeps to the bottom right corner",
     kOk,
     pellavin::kMoveX | pellavin::kMoveY,
     {600, 400},
     {340, 362, 415, 385}},
    {"the grip stays in the corner",
     kGrip,
     pellavin::kMoveX | pellavin::kMoveY,
     {700, 300},
     {683, 283, 700, 300}},
    {"the prompt widens and stays at the top",
     kPrompt,
     pellavin::kSizeX,
     {600, 400},
     {10, 10, 590, 40}},
    {"a control that stays keeps its place", kPrompt, pellavin::kStays, {600, 400}, kPrompt},
    {"only the height gained: the list grows down, the button moves down",
     kOk,
     pellavin::kMoveX | pellavin::kMoveY,
     {520, 300},
     {260, 262, 335, 285}},
    {"smaller than laid out (a work area that wins): the list gives up the pixels",
     kList,
     pellavin::kSizeX | pellavin::kSizeY,
     {400, 200},
     {10, 50, 390, 150}},
    {"far smaller: the list keeps a size of zero at its near edges",
     kList,
     pellavin::kSizeX | pellavin::kSizeY,
     {20, 30},
     {10, 50, 10, 50}},
    {"a control whose near edges follow too moves as one piece",
     kList,
     pellavin::kMoveX | pellavin::kMoveY,
     {530, 280},
     {20, 60, 520, 230}},
    {"negative coordinates (a mirrored dialog maps as it runs) move alike",
     {-40, 5, -10, 25},
     pellavin::kMoveX,
     {540, 270},
     {-20, 5, 10, 25}},
};

TEST(DialogLayout, PlaceControlCases)
{
    for (const PlaceCase& c : kPlaceCases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pellavin::PlaceControl(c.original, c.edges, kClient, c.client), c.expected);
    }
}

// Across sizes: a control that follows with both edges keeps its size, one
// that follows with its far edge only grows by exactly what the client gained.
TEST(DialogLayout, FollowingEdgesKeepSizeOrTakeTheGain)
{
    // Starts at the original size, so a gain of zero is included, and only grows. The exact
    // equalities below would break for a client so small that the list is held at size zero.
    for (std::int32_t cx = kClient.cx; cx < kClient.cx + 400; cx += 37)
    {
        for (std::int32_t cy = kClient.cy; cy < kClient.cy + 300; cy += 29)
        {
            SCOPED_TRACE(std::to_string(cx) + " x " + std::to_string(cy));
            const LayoutRect ok =
                pellavin::PlaceControl(kOk, pellavin::kMoveX | pellavin::kMoveY, kClient, {cx, cy});
            EXPECT_EQ(ok.right - ok.left, kOk.right - kOk.left);
            EXPECT_EQ(ok.bottom - ok.top, kOk.bottom - kOk.top);
            // The distance to the far edges stays: at a width of 557 the button's right edge is
            // 335 + 37 = 372, and 557 - 372 is again 185.
            EXPECT_EQ(cx - ok.right, kClient.cx - kOk.right);
            EXPECT_EQ(cy - ok.bottom, kClient.cy - kOk.bottom);
            const LayoutRect list = pellavin::PlaceControl(
                kList, pellavin::kSizeX | pellavin::kSizeY, kClient, {cx, cy});
            EXPECT_EQ(list.right - list.left - (kList.right - kList.left), cx - kClient.cx);
            EXPECT_EQ(list.bottom - list.top - (kList.bottom - kList.top), cy - kClient.cy);
        }
    }
}

// The other test files use this name too; the unnamed namespace keeps the types apart.
struct FitCase
{
    const char* what;
    LayoutSize size;
    LayoutSize bound;
    LayoutSize expected;
};

// Each axis is limited on its own and proportions aren't kept: 1150 x 600 within 1024 x 738
// becomes 1024 x 600. A bound below zero counts as zero, so -10 gives a width of 0.
const FitCase kFitCases[] = {
    {"within the bound: as it is", {700, 400}, {1024, 738}, {700, 400}},
    {"too wide (192 DPI on 1024 x 768): as wide as the work area",
     {1150, 600},
     {1024, 738},
     {1024, 600}},
    {"too tall", {700, 900}, {1024, 738}, {700, 738}},
    {"too large both ways", {1400, 900}, {1024, 738}, {1024, 738}},
    {"exactly the bound", {1024, 738}, {1024, 738}, {1024, 738}},
    {"an empty bound gives nothing rather than a negative size", {300, 200}, {-10, 0}, {0, 0}},
};

TEST(DialogLayout, FitWithinCases)
{
    for (const FitCase& c : kFitCases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pellavin::FitWithin(c.size, c.bound), c.expected);
    }
}

} // namespace
