// CSize, CPoint and CRect: their arithmetic against the system's functions of
// the same names where there are some, and CWnd's placement members given them.
#include "TestWindows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

// Lets GoogleTest show the coordinates in its failure messages.
inline void PrintTo(const CRect& rc, std::ostream* os)
{
    *os << "{" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom << "}";
}

inline void PrintTo(const CPoint& pt, std::ostream* os)
{
    *os << "(" << pt.x << ", " << pt.y << ")";
}

inline void PrintTo(const CSize& size, std::ostream* os)
{
    *os << "[" << size.cx << " x " << size.cy << "]";
}

namespace pellavin::test
{
namespace
{

// Pairs of rectangles whose intersection and union the system computes too.
struct RectPair
{
    const char* what;
    RECT a;
    RECT b;
};

const RectPair kRectPairs[] = {
    {"overlapping", {0, 0, 10, 10}, {5, 5, 15, 15}},
    {"one inside the other", {0, 0, 100, 100}, {10, 20, 30, 40}},
    {"the same", {1, 2, 3, 4}, {1, 2, 3, 4}},
    // Edges that only touch: the right edge is outside.
    {"side by side", {0, 0, 10, 10}, {10, 0, 20, 10}},
    {"apart", {0, 0, 10, 10}, {50, 50, 60, 60}},
    {"the first empty", {5, 5, 5, 20}, {0, 0, 10, 10}},
    {"the second empty", {0, 0, 10, 10}, {3, 3, 8, 3}},
    {"both empty", {5, 5, 5, 5}, {7, 8, 7, 9}},
    // A rectangle the wrong way round counts as empty.
    {"the first inverted", {10, 10, 0, 0}, {2, 2, 8, 8}},
    {"negative coordinates", {-30, -20, -5, -1}, {-10, -15, 40, 5}},
    {"the largest coordinates", {LONG_MIN / 2, LONG_MIN / 2, 0, 0}, {-5, -5, LONG_MAX / 2, 7}},
};

TEST(GeometryTest, RectangleSetsAsTheSystemComputesThem)
{
    for (const RectPair& c : kRectPairs)
    {
        SCOPED_TRACE(c.what);
        RECT rcSystem = {-1, -1, -1, -1};
        const BOOL bSystemIntersects = ::IntersectRect(&rcSystem, &c.a, &c.b);
        CRect rc(-1, -1, -1, -1);
        EXPECT_EQ(rc.IntersectRect(&c.a, &c.b), bSystemIntersects);
        EXPECT_EQ(rc, CRect(rcSystem));
        EXPECT_EQ(CRect(c.a) & c.b, CRect(rcSystem));

        const BOOL bSystemUnites = ::UnionRect(&rcSystem, &c.a, &c.b);
        EXPECT_EQ(rc.UnionRect(&c.a, &c.b), bSystemUnites);
        EXPECT_EQ(rc, CRect(rcSystem));
        EXPECT_EQ(CRect(c.a) | c.b, CRect(rcSystem));

        // In place: the result may be one of the operands.
        CRect rcInPlace(c.a);
        rcInPlace &= c.b;
        ::IntersectRect(&rcSystem, &c.a, &c.b);
        EXPECT_EQ(rcInPlace, CRect(rcSystem));
        rcInPlace = c.a;
        rcInPlace |= c.b;
        ::UnionRect(&rcSystem, &c.a, &c.b);
        EXPECT_EQ(rcInPlace, CRect(rcSystem));

        EXPECT_EQ(CRect(c.a).IsRectEmpty(), ::IsRectEmpty(&c.a));
        EXPECT_EQ(CRect(c.a).EqualRect(&c.b), ::EqualRect(&c.a, &c.b));
        EXPECT_EQ(CRect(c.a) == c.b, ::EqualRect(&c.a, &c.b));
        EXPECT_EQ(CRect(c.a) != c.b, !::EqualRect(&c.a, &c.b));
    }
}

TEST(GeometryTest, PointsInsideAsTheSystemSeesThem)
{
    const CRect rc(10, 20, 30, 40);
    const POINT points[] = {
        {10, 20}, // the top-left corner is inside
        {29, 39}, // the last point inside
        {30, 25}, // on the right edge: outside
        {15, 40}, // on the bottom edge: outside
        {9, 25},  // left of it
        {20, 30}, // the middle
    };
    for (const POINT& pt : points)
    {
        SCOPED_TRACE(::testing::PrintToString(CPoint(pt)));
        EXPECT_EQ(rc.PtInRect(pt), ::PtInRect(&rc, pt));
    }
    // An empty rectangle holds no point, not even its corner.
    EXPECT_FALSE(CRect(5, 5, 5, 9).PtInRect(CPoint(5, 5)));
}

TEST(GeometryTest, MovingGrowingAndShrinkingAsTheSystemDoes)
{
    struct Case
    {
        const char* what;
        RECT rc;
        int dx;
        int dy;
    };
    const Case cases[] = {
        {"positive amounts", {0, 0, 10, 10}, 3, 4},
        {"negative amounts", {5, 5, 50, 40}, -2, -7},
        {"shrunk past empty", {0, 0, 4, 4}, -3, -3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RECT rcSystem = c.rc;
        ::InflateRect(&rcSystem, c.dx, c.dy);
        CRect rc(c.rc);
        rc.InflateRect(c.dx, c.dy);
        EXPECT_EQ(rc, CRect(rcSystem));
        rc = c.rc;
        rc.InflateRect(CSize(c.dx, c.dy));
        EXPECT_EQ(rc, CRect(rcSystem));
        rc = c.rc;
        rc.DeflateRect(-c.dx, -c.dy);
        EXPECT_EQ(rc, CRect(rcSystem)) << "deflating by the opposite amount";

        rcSystem = c.rc;
        ::OffsetRect(&rcSystem, c.dx, c.dy);
        rc = c.rc;
        rc.OffsetRect(c.dx, c.dy);
        EXPECT_EQ(rc, CRect(rcSystem));
        EXPECT_EQ(CRect(c.rc) + CPoint(c.dx, c.dy), CRect(rcSystem));
        EXPECT_EQ(CRect(c.rc) + CSize(c.dx, c.dy), CRect(rcSystem));
        rc = c.rc;
        rc += CSize(c.dx, c.dy);
        EXPECT_EQ(rc, CRect(rcSystem));
        rc -= CPoint(c.dx, c.dy);
        EXPECT_EQ(rc, CRect(c.rc)) << "and back";

        RECT rcSet = {};
        ::SetRect(&rcSet, c.rc.left, c.rc.top, c.rc.right, c.rc.bottom);
        rc.SetRectEmpty();
        EXPECT_TRUE(rc.IsRectNull());
        rc.SetRect(c.rc.left, c.rc.top, c.rc.right, c.rc.bottom);
        EXPECT_EQ(rc, CRect(rcSet));
    }
}

// What the members without a system function of their own give.
TEST(GeometryTest, MeasuresCornersAndEdgeAmounts)
{
    struct Case
    {
        const char* what;
        CRect rc;
        CSize size;
        CPoint centre;
    };
    const Case cases[] = {
        {"at the origin", CRect(0, 0, 100, 50), CSize(100, 50), CPoint(50, 25)},
        {"odd sizes round down", CRect(1, 1, 4, 6), CSize(3, 5), CPoint(2, 3)},
        {"negative coordinates", CRect(-40, -20, -10, 0), CSize(30, 20), CPoint(-25, -10)},
        // Not normalised: the width and height are negative.
        {"inverted", CRect(10, 10, 0, 4), CSize(-10, -6), CPoint(5, 7)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.rc.Width(), c.size.cx);
        EXPECT_EQ(c.rc.Height(), c.size.cy);
        EXPECT_EQ(c.rc.Size(), c.size);
        EXPECT_EQ(c.rc.CenterPoint(), c.centre);
        EXPECT_EQ(c.rc.TopLeft(), CPoint(c.rc.left, c.rc.top));
        EXPECT_EQ(c.rc.BottomRight(), CPoint(c.rc.right, c.rc.bottom));
        EXPECT_EQ(CRect(c.rc.TopLeft(), c.rc.Size()), c.rc);
        EXPECT_EQ(CRect(c.rc.TopLeft(), c.rc.BottomRight()), c.rc);

        CRect rcNormal(c.rc);
        rcNormal.NormalizeRect();
        EXPECT_GE(rcNormal.Width(), 0);
        EXPECT_GE(rcNormal.Height(), 0);
        EXPECT_EQ(rcNormal.Width(), std::abs(c.size.cx));
        EXPECT_EQ(rcNormal.Height(), std::abs(c.size.cy));
    }

    // The corners are the rectangle's own coordinates.
    CRect rc(1, 2, 3, 4);
    rc.TopLeft() = CPoint(-5, -6);
    rc.BottomRight().Offset(10, 20);
    EXPECT_EQ(rc, CRect(-5, -6, 13, 24));
    rc.MoveToXY(100, 200);
    EXPECT_EQ(rc, CRect(100, 200, 118, 230)) << "moved, the size kept";

    // Each side its own amount: + and += inflate, - and -= deflate.
    const RECT sides = {1, 2, 3, 4};
    EXPECT_EQ(CRect(10, 10, 20, 20) + &sides, CRect(9, 8, 23, 24));
    EXPECT_EQ(CRect(10, 10, 20, 20) - &sides, CRect(11, 12, 17, 16));
    rc.SetRect(10, 10, 20, 20);
    rc.DeflateRect(1, 2, 3, 4);
    EXPECT_EQ(rc, CRect(11, 12, 17, 16));
    rc.InflateRect(&sides);
    EXPECT_EQ(rc, CRect(10, 10, 20, 20));
}

TEST(GeometryTest, PointAndSizeArithmetic)
{
    const CPoint a(3, 4);
    const CPoint b(10, -2);
    const CSize s(5, 6);
    EXPECT_EQ(a + b, CPoint(13, 2));
    EXPECT_EQ(b - a, CSize(7, -6)) << "the distance between two points is a size";
    EXPECT_EQ(a + s, CPoint(8, 10));
    EXPECT_EQ(a - s, CPoint(-2, -2));
    EXPECT_EQ(-a, CPoint(-3, -4));
    EXPECT_EQ(s + a, CPoint(8, 10));
    EXPECT_EQ(s + CSize(1, 1), CSize(6, 7));
    EXPECT_EQ(s - CSize(1, 1), CSize(4, 5));
    EXPECT_EQ(-s, CSize(-5, -6));
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a == b);

    CPoint p(a);
    p += s;
    p -= CPoint(1, 1);
    EXPECT_EQ(p, CPoint(7, 9));
    CSize t(s);
    t += CSize(10, 10);
    t -= CSize(1, 2);
    EXPECT_EQ(t, CSize(14, 14));

    const RECT rc = {0, 0, 10, 10};
    EXPECT_EQ(a + &rc, CRect(3, 4, 13, 14));
    EXPECT_EQ(s - &rc, CRect(-5, -6, 5, 4));

    // A mouse message's lParam: two signed words.
    EXPECT_EQ(CPoint(static_cast<LPARAM>(MAKELONG(-3, 200))), CPoint(-3, 200));
    EXPECT_EQ(CSize(static_cast<DWORD>(MAKELONG(7, -8))), CSize(7, -8));
}

TEST(GeometryTest, RectanglesPassWhereTheStructuresAreWanted)
{
    CRect rc(1, 2, 3, 4);
    LPRECT lpRect = rc;
    LPCRECT lpcRect = static_cast<const CRect&>(rc);
    EXPECT_EQ(lpRect, static_cast<RECT*>(&rc));
    EXPECT_EQ(lpcRect, static_cast<const RECT*>(&rc));
    ::SetRect(rc, 5, 6, 7, 8);
    EXPECT_EQ(rc, CRect(5, 6, 7, 8));
    POINT pt = CPoint(1, 2);
    SIZE size = CSize(3, 4);
    EXPECT_EQ(CPoint(pt), CPoint(1, 2));
    EXPECT_EQ(CSize(size), CSize(3, 4));
}

TEST(GeometryTest, WindowPlacementInRectanglesAndPoints)
{
    OwnerWindow owner;
    CWnd* pWnd = owner.Get();
    pWnd->MoveWindow(CRect(CPoint(120, 80), CSize(400, 300)));
    CRect rcWindow;
    pWnd->GetWindowRect(rcWindow);
    EXPECT_EQ(rcWindow, CRect(120, 80, 520, 380));
    CRect rcByPointer;
    pWnd->GetWindowRect(&rcByPointer);
    EXPECT_EQ(rcByPointer, rcWindow);

    CRect rcClient;
    pWnd->GetClientRect(rcClient);
    EXPECT_EQ(rcClient.TopLeft(), CPoint(0, 0));
    // The client area in screen coordinates lies within the window's frame.
    CRect rcScreen(rcClient);
    pWnd->ClientToScreen(rcScreen);
    EXPECT_EQ(rcScreen.Size(), rcClient.Size());
    EXPECT_EQ(CRect().IntersectRect(rcScreen, rcWindow), TRUE);
    EXPECT_EQ(rcScreen & rcWindow, rcScreen);

    POINT ptSystem = {rcScreen.left + 7, rcScreen.top + 9};
    ::ScreenToClient(pWnd->m_hWnd, &ptSystem);
    CPoint pt(rcScreen.TopLeft() + CSize(7, 9));
    pWnd->ScreenToClient(&pt);
    EXPECT_EQ(pt, CPoint(ptSystem));
    EXPECT_EQ(pt, CPoint(7, 9));
    pWnd->ClientToScreen(&pt);
    EXPECT_EQ(pt, rcScreen.TopLeft() + CSize(7, 9));
    pWnd->ScreenToClient(rcScreen);
    EXPECT_EQ(rcScreen, rcClient);
}

} // namespace
} // namespace pellavin::test
