// Reads and sets a list view through the messages of the build's character
// set, as the dialog under test writes it; texts come back as BuildText.h
// carries them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace pellavin::test
{

int ItemCount(HWND list);
// The cell text (sub-item 0 is the item's label), however long.
std::string ItemText(HWND list, int row, int subItem);
// Every row's label (sub-item 0), in row order.
std::vector<std::string> ItemLabels(HWND list);
int ItemImage(HWND list, int row);
UINT ItemState(HWND list, int row, UINT mask);

// Columns as the header control counts them.
int ColumnCount(HWND list);
std::string ColumnTitle(HWND list, int column);
int ColumnWidth(HWND list, int column);

std::vector<int> SelectedRows(HWND list);
// The row with LVIS_FOCUSED, or -1.
int FocusedRow(HWND list);

// Sets or clears LVIS_SELECTED (LVIS_FOCUSED) of a row; row -1 means every row.
bool SetSelected(HWND list, int row, bool selected);
bool SetFocused(HWND list, int row, bool focused = true);

} // namespace pellavin::test
