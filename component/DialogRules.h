// What the certificate chooser shows, decided on plain values so that it can be
// exercised without a window.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace pellavin
{

// The five columns in the only order in which they appear.
enum Column
{
    kIssuedTo,
    kIssuedBy,
    kPurposes,
    kFriendlyName,
    kExpiration,
    kColumnCount
};

// A one-byte option counts as set when its byte is non-zero: callers may
// store any byte there, and reading one other than 0 or 1 as a bool is
// undefined (an unoptimised build tests only its lowest bit).
inline bool IsOptionSet(const bool& option)
{
    unsigned char byte = 0;
    std::memcpy(&byte, &option, 1);
    return byte != 0;
}

// The hide options in column order, as the bytes the caller stored: a one-byte flag
// may hold any non-zero value, and reading it as bool would be undefined.
using HideFlags = std::array<std::uint8_t, kColumnCount>;

struct ColumnPlan
{
    Column column;
    unsigned titleId; // string-table entry of the heading
    std::int32_t width;
};

// The visible columns in insertion order with their widths. The caller inserts them at
// a running index that advances only for a title that loaded.
std::vector<ColumnPlan> LayoutColumns(const HideFlags& hide, std::int32_t clientWidth);

// The sub-item that shows each column's cell, -1 for a hidden column.
std::array<int, kColumnCount> NumberCells(const HideFlags& hide);

// Adds the name of the usage at index (counting from 0) to the purposes cell: the
// separator goes before every name but the first, so an unnamed identifier's empty
// name keeps its separators. Any string type with += serves, so the dialog builds
// the cell in place, one allocation per growth rather than one per name.
template <typename Text>
void AppendPurposeName(Text& text, std::size_t index, const Text& separator, const Text& name)
{
    if (index != 0)
        text += separator;
    text += name;
}

// Adds a usage's name to the purposes cell as the ready-made chooser joins
// it: only the names shown, so an unnamed identifier leaves no empty entry
// between separators.
template <typename Text>
void AppendShownPurposeName(Text& text, const Text& separator, const Text& name)
{
    if (name == Text())
        return;
    if (!(text == Text()))
        text += separator;
    text += name;
}

// Whether the certificate at this enumeration position starts selected. A held
// preselection replaces the first-row default even when it matches nothing.
bool StartsSelected(bool hasPreselected, bool matchesPreselected, int position);

struct HorizontalSpan
{
    std::int32_t left;
    std::int32_t right;
};

struct ButtonShift
{
    std::int32_t dx;
    std::int32_t cancelLeft;
    std::int32_t okLeft;
};

// Where Cancel and OK go once View Certificate is hidden: Cancel ends where the hidden
// button ended, and OK keeps its distance to Cancel. Tops and sizes stay.
ButtonShift ShiftButtons(HorizontalSpan view, HorizontalSpan cancel, HorizontalSpan ok);

// Records the list's last selection state: rows below itemCount take what isRowSelected
// reports, selected or not; entries of rows the list never got keep their initial flag.
void CaptureSelection(std::vector<bool>& selected, int itemCount,
                      const std::function<bool(int row)>& isRowSelected);

// Where a moment lies against a certificate's validity. The three times are in
// one unit and zone (FILETIME ticks, UTC); both ends belong to the validity.
enum class Validity
{
    NotYetValid,
    Valid,
    Expired,
};

Validity ClassifyValidity(std::uint64_t notBefore, std::uint64_t notAfter, std::uint64_t now);

// Whether a certificate allows at least one of the wanted purposes. allPurposes:
// it carries no usage information at all. anyExtendedKeyUsage among its usages
// allows every purpose too; an empty list of usages allows none. Nothing
// wanted: any certificate does.
bool AllowsAnyPurpose(bool allPurposes, const std::vector<std::string>& usages,
                      const std::vector<std::string>& wanted);

// What one column needs, in pixels, margins included: its widest cell, and
// its title in the header.
struct ColumnNeed
{
    std::int32_t content;
    std::int32_t title;
};

// Widths that share `room` among the columns so that nothing scrolls sideways.
// Each column wants the wider of its content and its title. Column `grow` is
// the one the rows are told apart by ("Issued to", or the first shown; none
// when it is out of range). When they fit, the room left goes to it. When they
// do not, it keeps its want before any other column keeps more than its title,
// but no more than half the room unless the others fit in what it leaves, and
// never their titles; the others give way widest first, down to their titles.
// Only when the titles alone are too wide are titles cut, the widest first,
// that column among them. The pixels a level leaves over go to the cut columns,
// left to right. The widths add up to the room whenever any column is cut or
// grows.
std::vector<std::int32_t> FitColumnWidths(const std::vector<ColumnNeed>& needs, std::int32_t room,
                                          int grow);

} // namespace pellavin
