#include "DialogRules.h"

#include <algorithm>

#include "resource.h"

#include <cstddef>

namespace pellavin
{
namespace
{

const unsigned kColumnTitles[kColumnCount] = {
    IDS_COLUMN_ISSUED_TO,     IDS_COLUMN_ISSUED_BY,  IDS_COLUMN_PURPOSES,
    IDS_COLUMN_FRIENDLY_NAME, IDS_COLUMN_EXPIRATION,
};

// The first column also holds the row icon; a fixed count, not scaled with the display.
const std::int32_t kIconWidth = 16;

int CountVisible(const HideFlags& hide)
{
    int n = 0;
    for (std::uint8_t flag : hide)
    {
        if (flag == 0)
            ++n;
    }
    return n;
}

} // namespace

std::vector<ColumnPlan> LayoutColumns(const HideFlags& hide, std::int32_t clientWidth)
{
    std::vector<ColumnPlan> columns;
    const int n = CountVisible(hide);
    if (n == 0)
        return columns;

    // In 64 bits so that no client width overflows; narrowing back wraps as the 32-bit
    // arithmetic of the platform would.
    const std::int64_t common = (std::int64_t{clientWidth} - kIconWidth) / n;
    for (int i = 0; i < kColumnCount; ++i)
    {
        if (hide[i] != 0)
            continue;
        const std::int64_t width = i == kIssuedTo ? common + kIconWidth : common;
        columns.push_back(
            {static_cast<Column>(i), kColumnTitles[i], static_cast<std::int32_t>(width)});
    }
    return columns;
}

std::array<int, kColumnCount> NumberCells(const HideFlags& hide)
{
    std::array<int, kColumnCount> subItems{};
    int next = 0;
    for (std::size_t i = 0; i < subItems.size(); ++i)
        subItems[i] = hide[i] != 0 ? -1 : next++;
    return subItems;
}

bool StartsSelected(bool hasPreselected, bool matchesPreselected, int position)
{
    return hasPreselected ? matchesPreselected : position == 0;
}

ButtonShift ShiftButtons(HorizontalSpan view, HorizontalSpan cancel, HorizontalSpan ok)
{
    const std::int32_t dx = view.right - cancel.right;
    return {dx, cancel.left + dx, ok.left + dx};
}

void CaptureSelection(std::vector<bool>& selected, int itemCount,
                      const std::function<bool(int row)>& isRowSelected)
{
    // Bounded by the sequence too, should an overriding hook have broken one entry per row.
    for (int row = 0; row < itemCount && static_cast<std::size_t>(row) < selected.size(); ++row)
        selected[static_cast<std::size_t>(row)] = isRowSelected(row);
}

Validity ClassifyValidity(std::uint64_t notBefore, std::uint64_t notAfter, std::uint64_t now)
{
    if (now < notBefore)
        return Validity::NotYetValid;
    if (now > notAfter)
        return Validity::Expired;
    return Validity::Valid;
}

bool AllowsAnyPurpose(bool allPurposes, const std::vector<std::string>& usages,
                      const std::vector<std::string>& wanted)
{
    // anyExtendedKeyUsage (RFC 5280, 4.2.1.12)
    static const char kAnyPurpose[] = "2.5.29.37.0";
    if (wanted.empty() || allPurposes)
        return true;
    for (const std::string& usage : usages)
    {
        if (usage == kAnyPurpose)
            return true;
        for (const std::string& purpose : wanted)
        {
            if (usage == purpose)
                return true;
        }
    }
    return false;
}

namespace
{

// Widths clamped between floor and cap at the highest common level whose sum
// stays within the room, the pixels left over handed out one by one, left to
// right, to the columns held at that level.
std::vector<std::int32_t> FillToLevel(const std::vector<std::int32_t>& floors,
                                      const std::vector<std::int32_t>& caps, std::int64_t room)
{
    auto widthAt = [&](std::size_t i, std::int64_t level)
    { return std::min<std::int64_t>(caps[i], std::max<std::int64_t>(floors[i], level)); };
    auto sumAt = [&](std::int64_t level)
    {
        std::int64_t sum = 0;
        for (std::size_t i = 0; i < caps.size(); ++i)
            sum += widthAt(i, level);
        return sum;
    };
    std::int64_t low = 0;
    std::int64_t high = 0;
    for (std::int32_t cap : caps)
        high = std::max<std::int64_t>(high, cap);
    // The highest level whose sum fits; the sum grows with the level.
    while (low < high)
    {
        const std::int64_t middle = low + (high - low + 1) / 2;
        if (sumAt(middle) <= room)
            low = middle;
        else
            high = middle - 1;
    }
    std::vector<std::int32_t> widths(caps.size());
    std::int64_t left = room - sumAt(low);
    for (std::size_t i = 0; i < caps.size(); ++i)
    {
        std::int64_t width = widthAt(i, low);
        if (left > 0 && width == low && width < caps[i])
        {
            ++width;
            --left;
        }
        widths[i] = static_cast<std::int32_t>(width);
    }
    return widths;
}

} // namespace

std::vector<std::int32_t> FitColumnWidths(const std::vector<ColumnNeed>& needs, std::int32_t room,
                                          int grow)
{
    std::vector<std::int32_t> wanted;
    std::vector<std::int32_t> titles;
    std::int64_t total = 0;
    std::int64_t titlesTotal = 0;
    for (const ColumnNeed& need : needs)
    {
        const std::int32_t title = std::max<std::int32_t>(0, need.title);
        wanted.push_back(std::max(title, need.content));
        titles.push_back(title);
        total += wanted.back();
        titlesTotal += title;
    }
    const std::int64_t space = std::max<std::int32_t>(0, room);
    const bool identified = grow >= 0 && grow < static_cast<int>(wanted.size());
    if (total <= space)
    {
        if (identified)
            wanted[grow] += static_cast<std::int32_t>(space - total);
        return wanted;
    }
    if (titlesTotal > space)
        return FillToLevel(std::vector<std::int32_t>(titles.size(), 0), titles, space);
    if (!identified)
        return FillToLevel(titles, wanted, space);

    // The identifying column is what a user tells the rows apart by: it is
    // whole before the others keep more than their titles, up to half the
    // room when they cannot all fit beside it, and never takes their titles.
    const std::size_t first = static_cast<std::size_t>(grow);
    const std::int64_t othersWanted = total - wanted[first];
    const std::int64_t othersTitles = titlesTotal - titles[first];
    std::int64_t width =
        std::min<std::int64_t>(wanted[first], std::max(space - othersWanted, space / 2));
    width = std::min(width, space - othersTitles);
    width = std::max<std::int64_t>(width, titles[first]);

    std::vector<std::int32_t> floors;
    std::vector<std::int32_t> caps;
    for (std::size_t i = 0; i < wanted.size(); ++i)
    {
        if (i == first)
            continue;
        floors.push_back(titles[i]);
        caps.push_back(wanted[i]);
    }
    std::vector<std::int32_t> widths = FillToLevel(floors, caps, space - width);
    widths.insert(widths.begin() + grow, static_cast<std::int32_t>(width));
    return widths;
}

} // namespace pellavin
