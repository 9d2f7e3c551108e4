// The dialog's rows, their initial selection, the selection it records when it
// closes, its accessors and the references it holds, on real certificates in
// real memory stores.
#include "PellavinDlg.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DialogHarness.h"
#include "TestSupport.h"

using namespace pellavin::test;

namespace
{

// Runs the real dialog over in-memory certificate stores and compares its rows, selection flags
// and handed-out references with what the store enumerates. Most tests build a store, let the
// dialog live in an inner block, show it with ShowDialog and a callback that reads or changes the
// list while the window is up, and query the accessors after it has closed. ReadList reports what
// the list control shows, Flags what the dialog object has recorded. The inner block must end
// before CloseStoreChecked, because references still held by the dialog or by a UniqueCert local
// would count as leaks.
struct Shown
{
    std::vector<std::string> labels;
    std::vector<bool> selected;
};

// Needs a living list window, so tests call it from the ShowDialog callback and keep the copy.
// Both vectors are indexed by row.
Shown ReadList(HWND list)
{
    Shown shown;
    shown.labels = ItemLabels(list);
    for (int row = 0; row < ItemCount(list); ++row)
        shown.selected.push_back(ItemState(list, row, LVIS_SELECTED) != 0);
    return shown;
}

// The flags that GetCertificate reports, one per entry.
std::vector<bool> Flags(const CPellavinDlg& dlg)
{
    std::vector<bool> flags;
    for (int i = 0; i < dlg.GetCertificateCount(); ++i)
    {
        bool selected = false;
        // GetCertificate hands out a reference even when only the flag is wanted. The UniqueCert
        // frees it each round; otherwise calling Flags would itself make the leak check fail.
        UniqueCert certificate(dlg.GetCertificate(i, &selected));
        flags.push_back(selected);
    }
    return flags;
}

// Entry i of the dialog is the store's i-th certificate in enumeration order.
void ExpectEntriesFollowStore(const CPellavinDlg& dlg, HCERTSTORE store)
{
    std::vector<UniqueCert> enumerated = EnumerateCertificates(store);
    // Guards the indexing of enumerated below. A failed ASSERT leaves only this helper; the
    // calling test goes on.
    ASSERT_EQ(dlg.GetCertificateCount(), static_cast<int>(enumerated.size()));
    for (int i = 0; i < dlg.GetCertificateCount(); ++i)
    {
        UniqueCert entry(dlg.GetCertificate(i, nullptr));
        EXPECT_TRUE(SameEncoding(entry.get(), enumerated[i].get())) << "entry " << i;
    }
}

// What a test hands SetSelectedCertificate, or expects to see selected.
struct Pick
{
    enum Kind
    {
        kStoreRow, // the store's certificate at this enumeration index
        kOutside,  // a context of the fixture made outside the store
        kNull,
    } kind;
    // Read for kStoreRow only; the other kinds carry -1.
    int row;
    // Read for kOutside only, null otherwise.
    const char* fixture;
};

Pick Row(int row)
{
    return {Pick::kStoreRow, row, nullptr};
}
Pick Outside(const char* fixture)
{
    return {Pick::kOutside, -1, fixture};
}
Pick Null()
{
    return {Pick::kNull, -1, nullptr};
}

// The caller owns the context returned, which is null for kNull. A row beyond the store throws
// from at() instead of reading past the end.
UniqueCert Resolve(const Pick& pick, HCERTSTORE store)
{
    switch (pick.kind)
    {
    case Pick::kStoreRow:
        // Moves one context out of the temporary vector, which frees the others at the end of the
        // statement.
        return std::move(EnumerateCertificates(store).at(pick.row));
    case Pick::kOutside:
        return CreateFixtureContext(pick.fixture);
    case Pick::kNull:
        break;
    }
    return UniqueCert();
}

struct PreselectionCase
{
    const char* description;
    std::vector<std::string> store;
    std::vector<Pick> picks;    // given to SetSelectedCertificate in turn
    // Matched by subject name, so their order does not matter and an Outside context can stand for
    // an equal certificate in the store.
    std::vector<Pick> expected; // the certificates whose rows start selected
    // A single-selection list keeps only the last of several selected rows.
    bool multiSelect = false;
};

// With a preselection that matches nothing (dave) no row is selected; the fallback to the first
// row applies only when none is set or null was set last. The twin case passes a context made
// outside the store and still expects both twins, so neither the pointer nor the whole encoding
// can decide the match.
const PreselectionCase kPreselectionCases[] = {
    {"no preselection: the first row only", {"alice", "bob", "carol"}, {}, {Row(0)}},
    {"the store's third certificate", {"alice", "bob", "carol"}, {Row(2)}, {Row(2)}},
    {"a certificate not in the store selects nothing",
     {"alice", "bob", "carol"},
     {Outside("dave")},
     {}},
    {"every certificate with the same issuer and serial number",
     {"alice", "twin-a", "twin-b"},
     {Outside("twin-a")},
     {Outside("twin-a"), Outside("twin-b")},
     true},
    {"set twice: the second one counts", {"alice", "bob", "carol"}, {Row(0), Row(2)}, {Row(2)}},
    {"set, then null: back to the first row",
     {"alice", "bob", "carol"},
     {Row(2), Null()},
     {Row(0)}},
    {"an empty store", {}, {}, {}},
};

TEST(Population, RowsFollowTheStoreAndStartSelectedByPreselection)
{
    for (const PreselectionCase& test : kPreselectionCases)
    {
        SCOPED_TRACE(test.description);
        UniqueStore store = MakeMemoryStore(test.store);
        // Expectations follow the store's own enumeration order, which need not be the order in
        // which the names were added.
        const std::vector<std::string> order = EnumerationOrder(store.get());

        std::vector<std::string> expectedSubjects;
        for (const Pick& pick : test.expected)
            expectedSubjects.push_back(SubjectName(Resolve(pick, store.get()).get()));
        // Turns the expected certificates into one flag per row. With three distinct subjects,
        // Row(2) gives false, false, true; an empty expected list gives false for each row.
        std::vector<bool> expected;
        for (const std::string& subject : order)
            expected.push_back(
                std::count(expectedSubjects.begin(), expectedSubjects.end(), subject) != 0);

        {
            CPellavinDlg dlg;
            dlg.m_hStore = store.get();
            dlg.m_bMultiSelect = test.multiSelect;
            for (const Pick& pick : test.picks)
            {
                // This context is freed at the end of each round, before the dialog is shown, so
                // the preselection must not depend on the caller keeping it.
                UniqueCert certificate = Resolve(pick, store.get());
                // The result tells only whether a certificate was given: true even for dave, who
                // is not in the store, and false for null.
                EXPECT_EQ(dlg.SetSelectedCertificate(certificate.get()), pick.kind != Pick::kNull);
            }
            // Until the window goes, the flags are those the rows were inserted with.
            EXPECT_EQ(Flags(dlg), std::vector<bool>());

            Shown shown;
            std::vector<bool> insertedWith;
            EXPECT_EQ(ShowDialog(dlg,
                                 [&](HWND, HWND list)
                                 {
                                     shown = ReadList(list);
                                     // Read while the window is still up, to check the flags from
                                     // insertion apart from those recorded at closing.
                                     insertedWith = Flags(dlg);
                                 }),
                      IDOK);

            EXPECT_EQ(shown.labels, order);
            EXPECT_EQ(insertedWith, expected);
            EXPECT_EQ(shown.selected, expected);
            EXPECT_EQ(Flags(dlg), expected);
            ExpectEntriesFollowStore(dlg, store.get());
        }
        EXPECT_TRUE(CloseStoreChecked(std::move(store))) << "a certificate reference leaked";
    }
}

TEST(Population, NullStoreListsNothing)
{
    CPellavinDlg dlg;
    Shown shown;
    EXPECT_EQ(ShowDialog(dlg, [&](HWND, HWND list) { shown = ReadList(list); }), IDOK);
    EXPECT_TRUE(shown.labels.empty());
    EXPECT_EQ(dlg.GetCertificateCount(), 0);
    // The position is passed by reference: it goes in as the index to start from and comes back as
    // the index found, or -1 with a null result.
    int position = 0;
    EXPECT_EQ(dlg.GetNextSelectedCertificate(position), nullptr);
    EXPECT_EQ(position, -1);
}

// Rows 1 and 3 of 5 selected when the dialog closes, whichever way it closes.
TEST(Capture, RecordsTheLastSelectionHoweverTheDialogCloses)
{
    const CloseBy closes[] = {CloseBy::OkButton, CloseBy::CancelButton, CloseBy::EscapeKey,
                              CloseBy::SystemClose};
    for (CloseBy close : closes)
    {
        SCOPED_TRACE(Describe(close));
        UniqueStore store = MakeMemoryStore({"alice", "bob", "carol", "dave", "erin"});
        {
            CPellavinDlg dlg;
            dlg.m_hStore = store.get();
            dlg.m_bMultiSelect = true;
            const INT_PTR result = ShowDialog(
                dlg,
                [](HWND, HWND list)
                {
                    // Row -1 addresses all rows at once. The first row starts selected, so without
                    // this step flag 0 would be true as well.
                    SetSelected(list, -1, false);
                    SetSelected(list, 1, true);
                    SetSelected(list, 3, true);
                },
                close);
            // Cancelling changes only the result code; the selection is expected to be recorded
            // all the same.
            EXPECT_EQ(result, close == CloseBy::OkButton ? IDOK : IDCANCEL);
            EXPECT_EQ(Flags(dlg), std::vector<bool>({false, true, false, true, false}));

            std::vector<UniqueCert> enumerated = EnumerateCertificates(store.get());
            // The search includes its starting index: from 0 it finds row 1, from 2 it finds row
            // 3, and from 4 it finds nothing.
            int position = 0;
            UniqueCert found(dlg.GetNextSelectedCertificate(position));
            EXPECT_EQ(position, 1);
            EXPECT_TRUE(SameEncoding(found.get(), enumerated[1].get()));
            position = 2;
            found.reset(dlg.GetNextSelectedCertificate(position));
            EXPECT_EQ(position, 3);
            EXPECT_TRUE(SameEncoding(found.get(), enumerated[3].get()));
            position = 4;
            found.reset(dlg.GetNextSelectedCertificate(position));
            EXPECT_EQ(found.get(), nullptr);
            EXPECT_EQ(position, -1);
        }
        EXPECT_TRUE(CloseStoreChecked(std::move(store)));
    }
}

TEST(Capture, ClearedSelectionReadsFalseEverywhere)
{
    UniqueStore store = MakeMemoryStore({"alice", "bob", "carol"});
    {
        CPellavinDlg dlg;
        dlg.m_hStore = store.get();
        ShowDialog(dlg, [](HWND, HWND list) { SetSelected(list, -1, false); });
        // The fallback to the first row belongs to the filling of the list; a selection the user
        // cleared stays empty at closing.
        EXPECT_EQ(Flags(dlg), std::vector<bool>({false, false, false}));
        int position = 0;
        EXPECT_EQ(dlg.GetNextSelectedCertificate(position), nullptr);
        EXPECT_EQ(position, -1);
    }
    EXPECT_TRUE(CloseStoreChecked(std::move(store)));
}

TEST(Accessors, IndicesOutsideTheRowsGiveNothing)
{
    UniqueStore store = MakeMemoryStore({"alice", "bob"});
    {
        CPellavinDlg dlg;
        dlg.m_hStore = store.get();
        ShowDialog(dlg);
        // With two rows, 2 is the first index past the end.
        for (int index : {-1, 2, 1000})
        {
            SCOPED_TRACE(index);
            // Starts true so that the check below proves the flag is written even when no
            // certificate is returned.
            bool selected = true;
            EXPECT_EQ(dlg.GetCertificate(index, &selected), nullptr);
            EXPECT_FALSE(selected);
            EXPECT_EQ(dlg.GetCertificate(index, nullptr), nullptr);
        }
        // In range, a null flag pointer is tolerated too.
        UniqueCert first(dlg.GetCertificate(0, nullptr));
        EXPECT_NE(first.get(), nullptr);

        // Row 0 is selected here, so a null result shows that a negative start is refused, not
        // treated as 0.
        int position = -3;
        EXPECT_EQ(dlg.GetNextSelectedCertificate(position), nullptr);
        EXPECT_EQ(position, -1);
    }
    EXPECT_TRUE(CloseStoreChecked(std::move(store)));
}

TEST(References, EveryHandedOutReferenceIsTheCallersToFree)
{
    UniqueStore store = MakeMemoryStore({"alice", "bob"});
    // Declared outside the block so that it outlives the dialog and still holds its reference when
    // the store is closed.
    UniqueCert leaked;
    {
        CPellavinDlg dlg;
        dlg.m_hStore = store.get();
        ShowDialog(dlg);
        // The same row twice: two references, two releases.
        UniqueCert once(dlg.GetCertificate(0, nullptr));
        UniqueCert twice(dlg.GetCertificate(0, nullptr));
        leaked.reset(dlg.GetCertificate(1, nullptr));
    }
    // The check catches the one reference still held.
    EXPECT_FALSE(CloseStoreChecked(std::move(store)));
    // Freed after the store was closed; CryptoAPI keeps a context valid until its own last
    // reference is released.
    leaked.reset();
}

TEST(References, AnObjectNeverShownReleasesItsPreselection)
{
    UniqueStore store = MakeMemoryStore({"alice", "bob"});
    {
        CPellavinDlg dlg;
        dlg.m_hStore = store.get();
        UniqueCert first = std::move(EnumerateCertificates(store.get()).at(0));
        EXPECT_TRUE(dlg.SetSelectedCertificate(first.get()));
        // Setting a preselection adds no entry; entries come with a showing.
        EXPECT_EQ(dlg.GetCertificateCount(), 0);
    }
    EXPECT_TRUE(CloseStoreChecked(std::move(store)));
}

// Records the hooks as the dialog calls them, each passing on to the base.
class CRecordingDlg : public CPellavinDlg
{
public:
    // Each override records itself before calling the base, so a hook called from within another
    // appears after its caller.
    std::vector<std::string> calls;
    HCERTSTORE filledFrom = nullptr;

protected:
    void ApplyCustomText() override
    {
        calls.push_back("ApplyCustomText");
        CPellavinDlg::ApplyCustomText();
    }
    void InsertColumns() override
    {
        calls.push_back("InsertColumns");
        CPellavinDlg::InsertColumns();
    }
    void AddCertificate(PCCERT_CONTEXT pCertificate, int nPosition) override
    {
        calls.push_back("AddCertificate " + std::to_string(nPosition));
        CPellavinDlg::AddCertificate(pCertificate, nPosition);
    }
    void InsertCertificateRow(PCCERT_CONTEXT pCertificate, bool bSelected) override
    {
        calls.push_back(std::string("InsertCertificateRow ") + (bSelected ? "selected" : "-"));
        CPellavinDlg::InsertCertificateRow(pCertificate, bSelected);
    }
    void FillFromStore(HCERTSTORE hStore) override
    {
        calls.push_back("FillFromStore");
        filledFrom = hStore;
        CPellavinDlg::FillFromStore(hStore);
    }
    void InitListControl() override
    {
        calls.push_back("InitListControl");
        CPellavinDlg::InitListControl();
    }
    void ArrangeButtons() override
    {
        calls.push_back("ArrangeButtons");
        CPellavinDlg::ArrangeButtons();
    }
};

TEST(Hooks, RunThroughTheVirtualTableInOrder)
{
    UniqueStore store = MakeMemoryStore({"alice", "bob", "carol"});
    {
        CRecordingDlg dlg;
        dlg.m_hStore = store.get();
        ShowDialog(dlg);
        // No preselection is set, so the first row is the one inserted as selected.
        const std::vector<std::string> expected = {
            "InitListControl",
            "ApplyCustomText",
            "ArrangeButtons",
            "InsertColumns",
            "FillFromStore",
            "AddCertificate 0",
            "InsertCertificateRow selected",
            "AddCertificate 1",
            "InsertCertificateRow -",
            "AddCertificate 2",
            "InsertCertificateRow -",
        };
        EXPECT_EQ(dlg.calls, expected);
        EXPECT_EQ(dlg.filledFrom, store.get());
    }
    EXPECT_TRUE(CloseStoreChecked(std::move(store)));
}

// A list that refuses its second row.
class CRefusingListDlg : public CPellavinDlg
{
protected:
    // The subclass goes on after the base has set up the list and before any row is inserted,
    // since FillFromStore runs later.
    void InitListControl() override
    {
        CPellavinDlg::InitListControl();
        SetWindowSubclass(m_wndList.GetSafeHwnd(), RefuseSecondInsert, 0,
                          reinterpret_cast<DWORD_PTR>(&m_inserts));
    }

private:
    // Counts insert attempts, the refused one included. The subclass holds its address, so the
    // object must outlive the list window.
    int m_inserts = 0;

    static LRESULT CALLBACK RefuseSecondInsert(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam, UINT_PTR id, DWORD_PTR data)
    {
        // The post-increment compares the old count: the first insert sees 0 and passes, the
        // second sees 1 and gets -1, the list view's failure result, and the third sees 2 and
        // passes. The message test comes first, so other messages leave the count alone.
        if (message == LVM_INSERTITEM && (*reinterpret_cast<int*>(data))++ == 1)
            return -1;
        // A subclass must be removed before its window is gone; the message itself still goes on
        // to the list.
        if (message == WM_NCDESTROY)
            RemoveWindowSubclass(window, RefuseSecondInsert, id);
        return DefSubclassProc(window, message, wParam, lParam);
    }
};

TEST(Population, ARowTheListRefusesHasNoEntry)
{
    UniqueStore store = MakeMemoryStore({"alice", "bob", "carol"});
    const std::vector<std::string> order = EnumerationOrder(store.get());
    {
        CRefusingListDlg dlg;
        dlg.m_hStore = store.get();
        Shown shown;
        ShowDialog(dlg, [&](HWND, HWND list) { shown = ReadList(list); });

        // The row after the refused one closes the gap: entry 1 is order[2], and entries and rows
        // must agree on that.
        EXPECT_EQ(shown.labels, std::vector<std::string>({order[0], order[2]}));
        ASSERT_EQ(dlg.GetCertificateCount(), 2);
        for (int i = 0; i < 2; ++i)
        {
            UniqueCert entry(dlg.GetCertificate(i, nullptr));
            EXPECT_EQ(SubjectName(entry.get()), shown.labels[i]) << "entry " << i;
        }
    }
    // The refused certificate's reference was released.
    EXPECT_TRUE(CloseStoreChecked(std::move(store)));
}

HIMAGELIST SmallImages(HWND list)
{
    return reinterpret_cast<HIMAGELIST>(SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
}

// A second DoModal on one object: the results are those of the last showing,
// and nothing of the first is kept or leaked.
TEST(Population, ASecondShowingStartsAfresh)
{
    UniqueStore store = MakeMemoryStore({"alice", "bob", "carol"});
    const std::vector<std::string> order = EnumerationOrder(store.get());
    {
        CPellavinDlg dlg;
        dlg.m_hStore = store.get();
        HIMAGELIST firstImages = nullptr;
        ShowDialog(dlg, [&](HWND, HWND list) { firstImages = SmallImages(list); });
        ASSERT_EQ(Flags(dlg), (std::vector<bool>{true, false, false}));

        HIMAGELIST secondImages = nullptr;
        Shown shown;
        ShowDialog(dlg,
                   [&](HWND, HWND list)
                   {
                       secondImages = SmallImages(list);
                       shown = ReadList(list);
                       SetSelected(list, -1, false);
                       SetSelected(list, 2, true);
                   });

        // Three labels again, not six: the rows of the first showing were not kept.
        EXPECT_EQ(shown.labels, order);
        EXPECT_EQ(shown.selected, (std::vector<bool>{true, false, false}))
            << "the second showing starts from the first row again";
        EXPECT_EQ(Flags(dlg), (std::vector<bool>{false, false, true}));
        ExpectEntriesFollowStore(dlg, store.get());
        int position = 0;
        UniqueCert chosen(dlg.GetNextSelectedCertificate(position));
        EXPECT_EQ(position, 2);
        EXPECT_EQ(SubjectName(chosen.get()), order[2]);
        // Steps past the row found, as a caller's loop would; 3 is beyond the last row, so the
        // search ends with -1.
        ++position;
        EXPECT_EQ(UniqueCert(dlg.GetNextSelectedCertificate(position)).get(), nullptr);
        EXPECT_EQ(position, -1);

        // Two image lists alive at once have two handles; the second may take
        // the place of the first once that is destroyed.
        EXPECT_TRUE(secondImages == firstImages || !IsImageListAlive(firstImages))
            << "the first showing's image list is still there";
        EXPECT_TRUE(IsImageListAlive(secondImages));
    }
    EXPECT_TRUE(CloseStoreChecked(std::move(store))) << "a reference of a showing leaked";
}

} // namespace
