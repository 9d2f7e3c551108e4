/*
 * Computes control rectangles and window sizes by plain arithmetic, treating the horizontal and
 * vertical axes independently and keeping no state.
 */
#include "LayoutRules.h"

#include <algorithm>

namespace pellavin
{
namespace
{

// One axis: the near and far edges, and what the client area gained.
void PlaceAxis(std::int32_t& nearEdge, std::int32_t& farEdge, bool nearFollows, bool farFollows,
               std::int32_t gained)
{
    if (nearFollows)
        nearEdge += gained;
    if (farFollows)
        farEdge += gained;
    // Runs after both shifts: edges 10 and 50 with only the far one following a loss of 60 give 10
    // and -10, raised to 10.
    farEdge = std::max(farEdge, nearEdge);
}

} // namespace

LayoutRect PlaceControl(const LayoutRect& original, unsigned edges, LayoutSize originalClient,
                        LayoutSize client)
{
    LayoutRect placed = original;
    PlaceAxis(placed.left, placed.right, (edges & kLeftFollows) != 0, (edges & kRightFollows) != 0,
              client.cx - originalClient.cx);
    PlaceAxis(placed.top, placed.bottom, (edges & kTopFollows) != 0, (edges & kBottomFollows) != 0,
              client.cy - originalClient.cy);
    return placed;
}

LayoutSize FitWithin(LayoutSize size, LayoutSize bound)
{
    // A negative bound counts as 0, so size 300 gives 200 within 200 but 0 within -5.
    return {std::min(size.cx, std::max<std::int32_t>(0, bound.cx)),
            std::min(size.cy, std::max<std::int32_t>(0, bound.cy))};
}

} // namespace pellavin
