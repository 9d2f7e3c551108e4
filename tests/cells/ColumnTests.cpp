// The list's columns as the shown dialog has them: titles, order, alignment and
// widths for combinations of the hide options.
#include "PellavinDlg.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CellsSupport.h"
#include "DialogHarness.h"
#include "TestSupport.h"

using namespace pellavin::test;

namespace
{

struct ShownColumn
{
    std::string title;
    int width;
    int format;
};

// The -1 defaults cannot come from a real list, so a callback that never ran fails even the case
// that expects 0 columns.
struct ShownColumns
{
    int headerCount = -1;
    int clientWidth = -1;
    std::vector<ShownColumn> columns;
};

ShownColumns ReadColumns(HWND list)
{
    ShownColumns shown;
    shown.headerCount = ColumnCount(list);
    RECT client = {};
    GetClientRect(list, &client);
    shown.clientWidth = client.right - client.left;
    // Read through the list itself as well, so that a column the header lacks shows up.
    for (int column = 0;; ++column)
    {
        LVCOLUMNA info = {};
        info.mask = LVCF_FMT;
        // The first index the list refuses ends the loop; the header's count is deliberately not
        // the bound, so the two can be compared.
        if (!SendMessageA(list, LVM_GETCOLUMNA, static_cast<WPARAM>(column),
                          reinterpret_cast<LPARAM>(&info)))
            break;
        shown.columns.push_back(
            {ColumnTitle(list, column), ColumnWidth(list, column), info.fmt & LVCFMT_JUSTIFYMASK});
    }
    return shown;
}

struct ColumnCase
{
    const char* description;
    HideBytes hide;                  // in column order; any non-zero byte hides
    std::vector<const char*> titles; // the columns expected, in order
};

const ColumnCase kColumnCases[] = {
    {"every column shown",
     {0, 0, 0, 0, 0},
     {"Issued to", "Issued by", "Intended Purposes", "Friendly name", "Expiration"}},
    {"Issued to hidden: no column takes the extra 16 pixels",
     {1, 0, 0, 0, 0},
     {"Issued by", "Intended Purposes", "Friendly name", "Expiration"}},
    {"only Issued by and Expiration, at indices 0 and 1",
     {1, 0, 1, 1, 0},
     {"Issued by", "Expiration"}},
    {"only Issued to: as wide as the client area", {0, 1, 1, 1, 1}, {"Issued to"}},
    {"a flag byte of 2 hides like 1",
     {0, 2, 0, 2, 0},
     {"Issued to", "Intended Purposes", "Expiration"}},
    {"every column hidden: no column at all", {1, 1, 1, 1, 1}, {}},
};

// Each case shows a fresh dialog over its own store and derives the expected widths from the
// client width measured while it was shown.
TEST(Columns, TitlesOrderAndWidthsFollowTheHideFlags)
{
    for (const ColumnCase& test : kColumnCases)
    {
        SCOPED_TRACE(test.description);
        UniqueStore store = MakeMemoryStore({"alice", "bob"});
        {
            // The dialog's scope ends before the store is closed, so references it holds are
            // released by then.
            CPellavinDlg dlg;
            dlg.m_hStore = store.get();
            SetHideBytes(dlg, test.hide);
            ShownColumns shown;
            ShowDialog(dlg, [&](HWND, HWND list) { shown = ReadColumns(list); });

            const int n = static_cast<int>(test.titles.size());
            EXPECT_EQ(shown.headerCount, n);
            // Must stop the test on a mismatch, because the loop below indexes shown.columns up to
            // n.
            ASSERT_EQ(shown.columns.size(), test.titles.size());
            ASSERT_GT(shown.clientWidth, 16);
            // The expected layout sets 16 pixels aside and splits the rest evenly, rounding down.
            // A client width of 419 with five columns gives 403 / 5 = 80 each and 96 for "Issued
            // to", 416 in total with 3 left over. With "Issued to" alone, n is 1 and the column
            // gets 403 + 16 = 419, the full width. The zero check avoids dividing by zero when
            // every column is hidden.
            const int common = n == 0 ? 0 : (shown.clientWidth - 16) / n;
            int total = 0;
            for (int k = 0; k < n; ++k)
            {
                SCOPED_TRACE("column " + std::to_string(k));
                // Matched by title rather than by index, since with "Issued to" hidden another
                // column stands at index 0 and must not get the extra 16.
                const bool issuedTo = std::strcmp(test.titles[k], "Issued to") == 0;
                EXPECT_EQ(shown.columns[k].title, test.titles[k]);
                EXPECT_EQ(shown.columns[k].width, issuedTo ? common + 16 : common);
                EXPECT_EQ(shown.columns[k].format, LVCFMT_LEFT);
                total += shown.columns[k].width;
            }
            // Never wider than the list: no horizontal scroll bar for the layout alone.
            EXPECT_LE(total, shown.clientWidth);
        }
        EXPECT_TRUE(CloseStoreChecked(std::move(store)));
    }
}

} // namespace
