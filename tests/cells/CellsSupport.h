// What the cell and column tests share: the hide options as raw bytes, the
// program's own strings, and a dialog that records which cells it sets.
#pragma once

#include "PellavinDlg.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pellavin::test
{

// The five hide options in column order, as bytes: a caller may store any
// non-zero value in a one-byte flag.
using HideBytes = std::array<std::uint8_t, 5>;

void SetHideBytes(CPellavinDlg& dlg, const HideBytes& hide);

// LoadStringA from the running program's resources; empty when there is none.
std::string ProgramString(UINT id);

// Records every cell text the dialog sets on its list, by row and sub-item.
class CCellRecordingDlg : public CPellavinDlg
{
public:
    std::vector<std::pair<int, int>> cellsSet; // (row, sub-item), in call order

    // The sub-items set on one row, in call order.
    std::vector<int> SetOnRow(int row) const;

protected:
    void InitListControl() override;

private:
    static LRESULT CALLBACK RecordCells(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR data);
};

} // namespace pellavin::test
