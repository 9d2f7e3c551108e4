// The ready-made chooser on real certificates in real memory stores, shown in
// its modal loop: which rows each filter keeps, that row i and entry i stay the
// same certificate through the viewer and the accessors, which row starts
// selected, which rows the list is told to draw grey, and that every
// certificate left out is released.
#include "PellavinFilterDlg.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DialogHarness.h"
#include "TestSupport.h"

using namespace pellavin::test;

namespace
{

// Purposes are object identifiers held as text. Options::Lists looks them up among std::string
// values, so they match by content and not by address.
const char* const kServer = szOID_PKIX_KP_SERVER_AUTH;
const char* const kClient = szOID_PKIX_KP_CLIENT_AUTH;
const char* const kCode = szOID_PKIX_KP_CODE_SIGNING;
const char* const kEmail = szOID_PKIX_KP_EMAIL_PROTECTION;
const char* const kTimeStamp = szOID_PKIX_KP_TIMESTAMP_SIGNING;
const char* const kUnknown = "1.2.3.4.5";

// Only Valid passes the valid-now filter. Both other values count as out of date, so OutOfDateRows
// expects a grey row for either.
enum class Period
{
    Valid,
    Expired,
    NotYetValid,
};

// How a test changes a certificate's usages through CERT_ENHKEY_USAGE_PROP_ID,
// on certificates without the extension only.
enum class Usages
{
    AsIssued,
    NarrowedToNone, // an empty usage record: valid for nothing
    AnyPurpose,     // anyExtendedKeyUsage
};

// One fixture and what the tests expect of it. MakeStore turns withKey and usages into properties
// on the stored certificate. The other fields only state what the fixture already is, so they must
// agree with it or the expected rows come out wrong.
struct Certificate
{
    // Both lookups rest on this being unique: MakeStore goes by the fixture name, FindBySubject by
    // the subject of the certificate it names. Two entries with the same subject would be taken
    // for one another.
    const char* fixture;
    Period period;
    bool withKey; // gets a CERT_KEY_PROV_INFO_PROP_ID
    Usages usages;
    // When true, purposes is not read at all. When false with an empty purposes list, as for
    // second-ca, every purpose filter leaves the certificate out.
    bool allPurposes;                  // no usage information, or anyExtendedKeyUsage
    std::vector<const char*> purposes; // otherwise what it allows
    bool ca;                           // basic constraints say CA
};

// Every certificate of the tests, with the facts that the filters look at.
const Certificate kCertificates[] = {
    {"alice", Period::Valid, true, Usages::AsIssued, false, {kClient}, false},
    {"bob", Period::Valid, false, Usages::AsIssued, false, {kClient}, false},
    {"expired-client", Period::Expired, true, Usages::AsIssued, false, {kClient}, false},
    {"future-client", Period::NotYetValid, false, Usages::AsIssued, false, {kClient}, false},
    {"demo-expired", Period::Expired, false, Usages::AsIssued, false, {kServer}, false},
    {"eku-server-client", Period::Valid, true, Usages::AsIssued, false, {kServer, kClient}, false},
    {"demo-codesign", Period::Valid, true, Usages::AsIssued, false, {kCode}, false},
    {"demo-email", Period::Valid, false, Usages::AsIssued, false, {kEmail}, false},
    {"demo-timestamp", Period::Valid, true, Usages::AsIssued, false, {kTimeStamp}, false},
    {"eku-unknown", Period::Valid, true, Usages::AsIssued, false, {kUnknown}, false},
    // no usage information: every purpose
    {"eku-none", Period::Valid, true, Usages::AsIssued, true, {}, false},
    // no extension, but the property allows any purpose
    {"demo-no-usage", Period::Valid, false, Usages::AnyPurpose, true, {}, false},
    {"test-ca", Period::Valid, true, Usages::AsIssued, true, {}, true},
    // no extension, but narrowed to no purpose at all
    {"second-ca", Period::Valid, false, Usages::NarrowedToNone, false, {}, true},
    {"demo-ca", Period::Valid, false, Usages::AsIssued, true, {}, true},
};

// Goes from a row's text back to the table by building each fixture's context and comparing
// subjects. The pointer returned is into the table, so it stays good for the whole run.
const Certificate* FindBySubject(const std::string& subject)
{
    for (const Certificate& certificate : kCertificates)
    {
        if (SubjectName(CreateFixtureContext(certificate.fixture).get()) == subject)
            return &certificate;
    }
    // This records a failure but does not stop the test, so a caller has to allow for the null
    // that follows.
    ADD_FAILURE() << "no certificate has the subject " << subject;
    return nullptr;
}

// The filters of one case, used twice: ApplyTo sets them on the dialog, and Lists works out from
// the table alone what the dialog should then keep. A filter added here needs both, or the
// expected rows no longer match the settings.
struct Options
{
    bool validNowOnly = false;
    bool privateKeyOnly = false;
    bool excludeCAs = false;
    std::vector<std::string> purposes;
    unsigned char setByte = 1; // what a flag that is on holds: any non-zero byte counts

    void ApplyTo(CPellavinFilterDlg& dlg) const
    {
        SetFlag(dlg.m_bValidNowOnly, validNowOnly);
        SetFlag(dlg.m_bPrivateKeyOnly, privateKeyOnly);
        SetFlag(dlg.m_bExcludeCAs, excludeCAs);
        dlg.m_purposes = purposes;
    }

    // Copies the raw byte into the flag, because an assignment would turn any non-zero value into
    // true. With setByte 0x80 the flag's storage really holds 0x80. A flag that is off is 0
    // whatever setByte says.
    void SetFlag(bool& flag, bool on) const
    {
        const unsigned char byte = on ? setByte : 0;
        std::memcpy(&flag, &byte, 1);
    }

    // The filters all have to agree, while one matching purpose is enough. With all three flags on
    // and kClient asked for, the whole table comes down to alice, eku-server-client and eku-none:
    // bob has no key, expired-client is out of date and test-ca is a CA.
    bool Lists(const Certificate& certificate) const
    {
        if (validNowOnly && certificate.period != Period::Valid)
            return false;
        if (privateKeyOnly && !certificate.withKey)
            return false;
        if (excludeCAs && certificate.ca)
            return false;
        // This has to come before the loop: a certificate good for every purpose has an empty
        // purposes list, and the loop would reject it.
        if (purposes.empty() || certificate.allPurposes)
            return true;
        for (const char* allowed : certificate.purposes)
        {
            if (std::find(purposes.begin(), purposes.end(), allowed) != purposes.end())
                return true;
        }
        return false;
    }
};

// Builds a store from the named fixtures and gives each the key and usage properties its table
// entry calls for. The order of the names is the order of adding, which need not be the order of
// enumeration.
UniqueStore MakeStore(const std::vector<const char*>& fixtures)
{
    UniqueStore store = MakeMemoryStore();
    for (const char* fixture : fixtures)
    {
        const Certificate* certificate = nullptr;
        for (const Certificate& known : kCertificates)
        {
            if (std::strcmp(known.fixture, fixture) == 0)
                certificate = &known;
        }
        if (certificate == nullptr)
        {
            // An unknown name fails the test but the remaining fixtures are still added, and the
            // null entry is not used.
            ADD_FAILURE() << fixture << " is not in the table";
            continue;
        }
        // The store's own context: properties set on it are seen by every
        // context enumerated from the store.
        UniqueCert added = AddFixture(store.get(), fixture);
        if (certificate->withKey)
        {
            EXPECT_TRUE(SetKeyProvider(added.get(), L"Pellavin chooser")) << fixture;
        }
        // At most one of the two usage properties is set. AsIssued takes neither branch and leaves
        // the certificate with what its extension says, or with no usage information.
        if (certificate->usages == Usages::NarrowedToNone)
        {
            EXPECT_TRUE(SetEmptyUsageProperty(added.get())) << fixture;
        }
        if (certificate->usages == Usages::AnyPurpose)
        {
            EXPECT_TRUE(SetUsageProperty(added.get(), {szOID_ANY_ENHANCED_KEY_USAGE})) << fixture;
        }
    }
    return store;
}

// Also called while kOptionCases is being initialised. That works because kCertificates is defined
// earlier in the same file and so is filled first.
std::vector<const char*> AllFixtures()
{
    std::vector<const char*> fixtures;
    for (const Certificate& certificate : kCertificates)
        fixtures.push_back(certificate.fixture);
    return fixtures;
}

// The subjects the chooser should list: the store's, in enumeration order,
// without those the options leave out.
std::vector<std::string> ListedSubjects(HCERTSTORE store, const Options& options)
{
    std::vector<std::string> listed;
    // The order comes from the store itself, not from the list of fixtures, so the result can be
    // compared with the rows one by one.
    for (const std::string& subject : EnumerationOrder(store))
    {
        const Certificate* certificate = FindBySubject(subject);
        if (certificate != nullptr && options.Lists(*certificate))
            listed.push_back(subject);
    }
    return listed;
}

// Reads the entries through the accessor by index, for comparison with the labels of the rows.
// Each context goes into a UniqueCert at once, since a reference kept here would show up as a leak
// when the store is closed.
std::vector<std::string> EntrySubjects(const CPellavinDlg& dlg)
{
    std::vector<std::string> subjects;
    for (int i = 0; i < dlg.GetCertificateCount(); ++i)
    {
        UniqueCert entry(dlg.GetCertificate(i, nullptr));
        subjects.push_back(SubjectName(entry.get()));
    }
    return subjects;
}

// What the dialog answers the list's custom-draw notifications, as the list
// sees it when the dialog's procedure returns: a hook on the calls of this
// thread's window procedures, while the list paints for real.
class CustomDrawRecorder
{
public:
    // The object is published before the hook is installed, as the callback has no other way to
    // find it. There is one such pointer, so only one recorder may be alive at a time.
    CustomDrawRecorder()
    {
        s_current = this;
        // Limited to the current thread, so the callback can sit in this program without a module
        // handle, and it sees the dialog because the dialog runs on the same thread.
        m_hook =
            SetWindowsHookExA(WH_CALLWNDPROCRET, OnCallReturned, nullptr, GetCurrentThreadId());
        EXPECT_NE(m_hook, nullptr);
    }
    ~CustomDrawRecorder()
    {
        // The hook goes first, so that no callback is left looking for an object that is being
        // destroyed.
        if (m_hook != nullptr)
            UnhookWindowsHookEx(m_hook);
        s_current = nullptr;
    }
    // A copy would remove the same hook a second time and clear s_current while the first recorder
    // still needed it.
    CustomDrawRecorder(const CustomDrawRecorder&) = delete;
    CustomDrawRecorder& operator=(const CustomDrawRecorder&) = delete;

    // Paints the list until every row has been drawn once, scrolling to the
    // rows not yet drawn, and returns to the top.
    void PaintEveryRow(HWND dialog, HWND list)
    {
        // Switches recording on. Painting done before this call, while the dialog was opening, is
        // not counted.
        m_dialog = dialog;
        const int rows = ItemCount(list);
        // Each pass brings one undrawn row into view and paints. If 10 of 15 rows fit, the first
        // pass draws rows 0 to 9, the next scrolls to row 10, and so on. The limit of rows + 1
        // passes ends the loop even if some row never reports being drawn.
        for (int attempt = 0; attempt <= rows; ++attempt)
        {
            int missing = -1;
            // Counting down leaves the lowest undrawn row in missing, or -1 when there is none.
            for (int row = rows - 1; row >= 0; --row)
            {
                if (m_itemText.count(row) == 0)
                    missing = row;
            }
            // The first pass paints in any case, so an empty list is drawn once too.
            if (attempt > 0 && missing < 0)
                break;
            if (missing >= 0)
                SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(missing), FALSE);
            // RDW_UPDATENOW has the painting done before the call returns. Without it the next
            // pass would look for missing rows before they had been recorded.
            RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        }
        SendMessageA(list, LVM_ENSUREVISIBLE, 0, FALSE);
        m_dialog = nullptr;
    }

    // True once the dialog has answered the start of a paint by asking to be told of each item.
    // Without that answer the list sends no item stage, and both colour maps stay empty.
    bool askedForItems() const { return m_askedForItems; }
    // The text colour of each row drawn, as the dialog left it.
    const std::map<int, COLORREF>& itemText() const { return m_itemText; }
    const std::map<int, COLORREF>& itemBackground() const { return m_itemBackground; }

private:
    // Runs after a window procedure has returned, so the notification already holds the colours
    // the dialog wrote and lResult holds its answer. The structure belongs to the list, which is
    // still waiting in its send, so it can be read here but must not be kept.
    static LRESULT CALLBACK OnCallReturned(int code, WPARAM wParam, LPARAM lParam)
    {
        CustomDrawRecorder* self = s_current;
        const CWPRETSTRUCT* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        // The order matters: lParam is a message record only for HC_ACTION, so that is tested
        // before anything is read through call. The test of m_dialog keeps out messages from
        // before and after PaintEveryRow.
        if (code == HC_ACTION && self != nullptr && self->m_dialog != nullptr &&
            call->hwnd == self->m_dialog && call->message == WM_NOTIFY)
        {
            const NMHDR* header = reinterpret_cast<const NMHDR*>(call->lParam);
            // Both the control and the code have to match before the cast below, because only then
            // is the header the start of a list view's custom-draw structure.
            if (header->idFrom == IDC_CERT_LIST && header->code == NM_CUSTOMDRAW)
            {
                const NMLVCUSTOMDRAW* draw = reinterpret_cast<const NMLVCUSTOMDRAW*>(header);
                if (draw->nmcd.dwDrawStage == CDDS_PREPAINT)
                    self->m_askedForItems =
                        self->m_askedForItems || (call->lResult & CDRF_NOTIFYITEMDRAW) != 0;
                if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
                {
                    // For a list view's item stage dwItemSpec is the row's index. A row drawn
                    // again overwrites its entry, so the last painting counts.
                    const int row = static_cast<int>(draw->nmcd.dwItemSpec);
                    self->m_itemText[row] = draw->clrText;
                    self->m_itemBackground[row] = draw->clrTextBk;
                }
            }
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static CustomDrawRecorder* s_current;
    HHOOK m_hook = nullptr;
    HWND m_dialog = nullptr; // recording while set
    bool m_askedForItems = false;
    // Does double duty: the colour is compared by the tests, and the mere presence of a row tells
    // PaintEveryRow that it has been drawn.
    std::map<int, COLORREF> m_itemText;
    std::map<int, COLORREF> m_itemBackground;
};

CustomDrawRecorder* CustomDrawRecorder::s_current = nullptr;

// The rows the dialog told the list to draw in the grey-text colour.
std::vector<int> GreyRows(const CustomDrawRecorder& recorder)
{
    std::vector<int> rows;
    // The map yields its rows in ascending order, as OutOfDateRows does, so the two lists can be
    // compared directly.
    for (const auto& [row, colour] : recorder.itemText())
    {
        if (colour == GetSysColor(COLOR_GRAYTEXT))
            rows.push_back(row);
    }
    return rows;
}

// Expects the subjects in the order shown, because the index in the vector is taken as the row
// number.
std::vector<int> OutOfDateRows(const std::vector<std::string>& subjects)
{
    std::vector<int> rows;
    for (int row = 0; row < static_cast<int>(subjects.size()); ++row)
    {
        const Certificate* certificate = FindBySubject(subjects[row]);
        if (certificate != nullptr && certificate->period != Period::Valid)
            rows.push_back(row);
    }
    return rows;
}

// The subject the viewer's General page names, "" until it shows one.
std::string ViewedSubject(HWND viewer)
{
    // Cuts out what stands between the two captions and trims it: "Issued to: Alice", a line
    // break, then "Issued by:" gives "Alice". If the second caption is absent, the rest of the
    // text is taken.
    const std::string text = ViewerGeneralText(viewer);
    const std::string lead = "Issued to:";
    const std::size_t start = text.find(lead);
    if (start == std::string::npos)
        return "";
    const std::size_t end = text.find("Issued by:", start);
    std::string subject =
        text.substr(start + lead.size(),
                    end == std::string::npos ? std::string::npos : end - start - lead.size());
    const char* blanks = " \t\r\n";
    // Text of blanks only is handled as well: the first erase empties it, and in the second the
    // not-found value plus one wraps to 0, which erases nothing more. The caller then sees "" and
    // knows to wait.
    subject.erase(0, subject.find_first_not_of(blanks));
    subject.erase(subject.find_last_not_of(blanks) + 1);
    return subject;
}

struct OptionCase
{
    const char* description;
    Options options;
    std::vector<const char*> fixtures;
};

Options ValidNow()
{
    Options options;
    options.validNowOnly = true;
    return options;
}

Options PrivateKey()
{
    Options options;
    options.privateKeyOnly = true;
    return options;
}

Options NoCAs()
{
    Options options;
    options.excludeCAs = true;
    return options;
}

Options ForPurposes(std::vector<std::string> purposes)
{
    Options options;
    options.purposes = std::move(purposes);
    return options;
}

// The three flags go by position: Combined(true, false, true, {kCode}) asks for valid now and no
// CA, but not for a private key.
Options Combined(bool validNow, bool key, bool noCAs, std::vector<std::string> purposes)
{
    Options options;
    options.validNowOnly = validNow;
    options.privateKeyOnly = key;
    options.excludeCAs = noCAs;
    options.purposes = std::move(purposes);
    return options;
}

// Works on its own copy of the options. Only flags that are on are affected, since SetFlag stores
// 0 for the others.
Options Holding(Options options, unsigned char setByte)
{
    options.setByte = setByte;
    return options;
}

const OptionCase kOptionCases[] = {
    {"every filter off", Options(), AllFixtures()},
    {"valid now", ValidNow(), AllFixtures()},
    {"with a private key", PrivateKey(), AllFixtures()},
    {"no certification authorities", NoCAs(), AllFixtures()},
    {"client authentication", ForPurposes({kClient}), AllFixtures()},
    {"server authentication or secure email", ForPurposes({kServer, kEmail}), AllFixtures()},
    {"time stamping", ForPurposes({kTimeStamp}), AllFixtures()},
    {"a purpose nobody registered", ForPurposes({kUnknown}), AllFixtures()},
    {"valid now, with a private key", Combined(true, true, false, {}), AllFixtures()},
    {"a client certificate: key, client authentication, no CA",
     Combined(false, true, true, {kClient}), AllFixtures()},
    {"every filter", Combined(true, true, true, {kClient}), AllFixtures()},
    {"every filter, each flag holding 0x80", Holding(Combined(true, true, true, {kClient}), 0x80),
     AllFixtures()},
    {"code signing, no CA, valid now", Combined(true, false, true, {kCode}), AllFixtures()},
    {"nothing left",
     Combined(true, true, true, {kClient}),
     {"bob", "expired-client", "demo-ca", "demo-codesign"}},
    {"an empty store", Combined(true, true, true, {kClient}), {}},
};

// Each case predicts its rows from the table, then drives a dialog through reading, painting,
// selecting and viewing, and finally compares rows, entries and selection. A row number that
// slipped against its entry would show in the labels, in the viewer or in the selected
// certificate.
TEST(FilterDlg, ListsWhatTheOptionsKeepNumberedAsShown)
{
    // These two collect over all cases whether the awkward situations came up at all. They are
    // checked after the loop, so that a change to the table cannot quietly leave them untested.
    bool firstEnumeratedLeftOut = false;
    bool listedOutOfDate = false;
    for (const OptionCase& test : kOptionCases)
    {
        SCOPED_TRACE(test.description);
        UniqueStore store = MakeStore(test.fixtures);
        const std::vector<std::string> expected = ListedSubjects(store.get(), test.options);
        const std::vector<std::string> order = EnumerationOrder(store.get());
        // Leaving out the first certificate is what separates row numbers from enumeration
        // numbers: the second certificate enumerated may then be row 0. When expected has an entry
        // the store has one too, so front is valid on both.
        if (!expected.empty() && order.front() != expected.front())
            firstEnumeratedLeftOut = true;
        const std::vector<int> outOfDate = OutOfDateRows(expected);
        listedOutOfDate = listedOutOfDate || !outOfDate.empty();
        // This is -1 when nothing is listed, and the steps, the closing button and the checks
        // below all take that as their sign.
        const int last = static_cast<int>(expected.size()) - 1;
        {
            // The dialog lives in a block of its own so that it is destroyed before the store is
            // closed. Certificates it still held would otherwise be counted as leaked.
            CPellavinFilterDlg dlg;
            dlg.m_hStore = store.get();
            dlg.m_bMultiSelect = true;
            test.options.ApplyTo(dlg);
            CustomDrawRecorder recorder;
            std::vector<std::string> labels;
            std::vector<int> selectedAtStart;
            std::string viewed;
            HWND viewer = nullptr;
            // A step that returns false is not finished yet, which lets the later ones wait for
            // the viewer to appear, to fill its page and to close.
            std::vector<DialogStep> steps = {
                [&](HWND dialog, HWND list)
                {
                    labels = ItemLabels(list);
                    // Has to be read before the selection is changed further down in this step.
                    selectedAtStart = SelectedRows(list);
                    recorder.PaintEveryRow(dialog, list);
                    // The last row alone, so that one place off shows.
                    SetSelected(list, -1, false);
                    if (last >= 0)
                        SetSelected(list, last, true);
                    return true;
                },
                [&](HWND dialog, HWND)
                { return last < 0 || ClickButton(dialog, IDC_VIEW_CERTIFICATE); },
                // Inside the viewer's own modal loop.
                [&](HWND, HWND)
                {
                    // With no rows the step before opened no viewer, so waiting for one would
                    // never end.
                    if (last < 0)
                        return true;
                    viewer = FindDialogByCaption("Certificate");
                    if (viewer == nullptr)
                        return false;
                    viewed = ViewedSubject(viewer);
                    // The window can be found before its page has text. Closing it now would lose
                    // the subject, so the step waits.
                    if (viewed.empty())
                        return false;
                    // Posted and not sent, so that the viewer closes from its own message loop
                    // after this step has returned.
                    PostMessageA(viewer, WM_CLOSE, 0, 0);
                    return true;
                },
                [&](HWND dialog, HWND) { return !IsWindow(viewer) && IsWindowEnabled(dialog); },
            };
            // With no row to select OK stays disabled: Cancel closes.
            const int close = last < 0 ? IDCANCEL : IDOK;
            EXPECT_EQ(ShowDialogWithSteps(dlg, std::move(steps), close), close);

            EXPECT_EQ(labels, expected);
            EXPECT_EQ(EntrySubjects(dlg), labels) << "row i and entry i";
            EXPECT_EQ(selectedAtStart, expected.empty() ? std::vector<int>() : std::vector<int>{0})
                << "the first listed row starts selected";
            EXPECT_EQ(GreyRows(recorder), outOfDate);
            EXPECT_EQ(static_cast<int>(recorder.itemText().size()), last + 1)
                << "every row was drawn";
            if (last >= 0)
            {
                EXPECT_TRUE(recorder.askedForItems());
                EXPECT_EQ(viewed, expected.back()) << "the viewer shows the selected row";
            }

            // The accessor moves position on to the selected entry it returns. Only the last row
            // is selected, so position should end at last, which for an empty list means -1.
            int position = 0;
            UniqueCert chosen(dlg.GetNextSelectedCertificate(position));
            EXPECT_EQ(position, last);
            EXPECT_EQ(SubjectName(chosen.get()), last < 0 ? "" : expected.back());
            for (int i = 0; i <= last; ++i)
            {
                // Row 0 started out selected, so this also shows that a selection taken away in
                // the list is gone from the entries.
                bool selected = false;
                UniqueCert entry(dlg.GetCertificate(i, &selected));
                EXPECT_EQ(selected, i == last) << "entry " << i;
            }
        }
        // The certificates left out were released as well as the listed ones.
        EXPECT_TRUE(CloseStoreChecked(std::move(store))) << "a certificate reference leaked";
    }
    EXPECT_TRUE(firstEnumeratedLeftOut)
        << "no case lists a certificate after leaving out the store's first";
    EXPECT_TRUE(listedOutOfDate) << "no case lists an out-of-date certificate";
}

// With every filter off the rows are the base's, cell for cell, but that an
// out-of-date row says so in words after its date: the grey is only a
// colour, and the base is told nothing of it.
TEST(FilterDlg, WithoutFiltersShowsTheBasesCellsAndOnlyItDrawsGrey)
{
    UniqueStore store = MakeStore({"alice", "expired-client", "future-client", "eku-none"});
    const std::vector<std::string> order = EnumerationOrder(store.get());
    // Used on both dialogs, and takes the number of columns from the list itself, so a column
    // present in only one of them would show as a difference.
    auto readCells = [](HWND list)
    {
        std::vector<std::vector<std::string>> cells;
        for (int row = 0; row < ItemCount(list); ++row)
        {
            std::vector<std::string> texts;
            for (int column = 0; column < ColumnCount(list); ++column)
                texts.push_back(ItemText(list, row, column));
            cells.push_back(texts);
        }
        return cells;
    };

    std::vector<std::vector<std::string>> baseCells;
    // Both start with values that the checks below reject, so the test cannot pass if the base
    // dialog's results were never stored.
    std::vector<int> baseGrey = {-1};
    bool baseAskedForItems = true;
    {
        CPellavinDlg dlg;
        dlg.m_hStore = store.get();
        CustomDrawRecorder recorder;
        ShowDialog(dlg,
                   [&](HWND dialog, HWND list)
                   {
                       baseCells = readCells(list);
                       recorder.PaintEveryRow(dialog, list);
                   });
        baseGrey = GreyRows(recorder);
        baseAskedForItems = recorder.askedForItems();
    }
    std::vector<std::vector<std::string>> cells;
    std::vector<int> grey;
    {
        CPellavinFilterDlg dlg;
        dlg.m_hStore = store.get();
        CustomDrawRecorder recorder;
        ShowDialog(dlg,
                   [&](HWND dialog, HWND list)
                   {
                       cells = readCells(list);
                       recorder.PaintEveryRow(dialog, list);
                   });
        grey = GreyRows(recorder);
    }
    // Stops here if rows are missing, before the comparison that is built from them.
    ASSERT_EQ(baseCells.size(), 4u);
    // The same cells, but that a row out of date says so after its date.
    std::vector<std::vector<std::string>> expected = baseCells;
    // The first cell names the certificate and the last holds its date. Only these two rows get
    // the added words, so the comparison also shows that the valid rows stay as the base has them.
    for (std::vector<std::string>& row : expected)
    {
        if (row.front() == "Expired Client")
            row.back() += " (expired)";
        if (row.front() == "Future Client")
            row.back() += " (not yet valid)";
    }
    EXPECT_EQ(cells, expected);
    // With no filter on, row i is the store's certificate i, so the enumeration order can stand in
    // for the rows.
    EXPECT_EQ(grey, OutOfDateRows(order));
    EXPECT_EQ(grey.size(), 2u);
    EXPECT_TRUE(baseGrey.empty());
    EXPECT_FALSE(baseAskedForItems) << "the base answers the list's drawing as before";
    EXPECT_TRUE(CloseStoreChecked(std::move(store)));
}

// Which row starts selected once a preselection is set, or none is.
enum class Starts
{
    FirstListedRow,
    PreselectedRow,
    NoRow,
};

struct PreselectionCase
{
    const char* description;
    const char* preselect; // a fixture of the store, or null for none
    Starts starts;
};

const PreselectionCase kPreselectionCases[] = {
    {"none: the first listed row", nullptr, Starts::FirstListedRow},
    {"a listed certificate: its row", "alice", Starts::PreselectedRow},
    {"a certificate left out: no row", "expired-client", Starts::NoRow},
};

TEST(FilterDlg, APreselectionDecidesAmongTheListedRows)
{
    // Of the five fixtures below these options keep alice, eku-none and eku-server-client.
    // expired-client falls to its date and test-ca to being a CA.
    const Options options = Combined(true, true, true, {kClient});
    // Added last, so that a memory store enumerates it first and it is left out.
    const std::vector<const char*> fixtures = {"alice", "eku-none", "eku-server-client",
                                               "expired-client", "test-ca"};
    for (const PreselectionCase& test : kPreselectionCases)
    {
        SCOPED_TRACE(test.description);
        UniqueStore store = MakeStore(fixtures);
        const std::vector<std::string> expected = ListedSubjects(store.get(), options);
        ASSERT_EQ(expected.size(), 3u);
        ASSERT_NE(EnumerationOrder(store.get()).front(), expected.front())
            << "the store's first certificate is left out";
        std::vector<int> selected;
        // For NoRow the vector stays empty, which further down also decides that the dialog is
        // closed with Cancel.
        if (test.starts == Starts::FirstListedRow)
            selected = {0};
        if (test.starts == Starts::PreselectedRow)
        {
            const std::string subject = SubjectName(CreateFixtureContext(test.preselect).get());
            const int row = static_cast<int>(std::find(expected.begin(), expected.end(), subject) -
                                             expected.begin());
            // Row 0 is selected by default, so a preselected certificate there would pass even if
            // the preselection were ignored.
            ASSERT_NE(row, 0) << "the case would not tell the preselection from the default";
            selected = {row};
        }
        {
            CPellavinFilterDlg dlg;
            dlg.m_hStore = store.get();
            options.ApplyTo(dlg);
            if (test.preselect != nullptr)
            {
                // The context is built apart from the store and lasts only for this statement.
                // Setting it is expected to succeed for expired-client too, although the filters
                // then leave that certificate out.
                EXPECT_TRUE(dlg.SetSelectedCertificate(CreateFixtureContext(test.preselect).get()));
            }
            std::vector<std::string> labels;
            std::vector<int> selectedAtStart;
            // With no row selected OK stays disabled: Cancel closes.
            ShowDialog(
                dlg,
                [&](HWND, HWND list)
                {
                    labels = ItemLabels(list);
                    selectedAtStart = SelectedRows(list);
                },
                selected.empty() ? CloseBy::CancelButton : CloseBy::OkButton);
            EXPECT_EQ(labels, expected);
            EXPECT_EQ(selectedAtStart, selected);
            // What the dialog records on closing is what the rows showed.
            std::vector<int> flagged;
            // Read after the dialog has closed, when the list is gone and only the entries' own
            // flags are left.
            for (int i = 0; i < dlg.GetCertificateCount(); ++i)
            {
                bool flag = false;
                UniqueCert entry(dlg.GetCertificate(i, &flag));
                if (flag)
                    flagged.push_back(i);
            }
            EXPECT_EQ(flagged, selected);
        }
        EXPECT_TRUE(CloseStoreChecked(std::move(store))) << "a certificate reference leaked";
    }
}

// A derived class of a caller's own, written as the guide shows: one more
// filter before the ready-made ones, and one more colour after the grey.
const COLORREF kOwnBackground = RGB(255, 255, 224);

// Adds to the ready-made dialog at two points, the adding of a certificate and the drawing of the
// list, and passes on to the base class at both.
class CIssuerFilterDlg : public CPellavinFilterDlg
{
protected:
    // The certificate becomes this method's to deal with: it is either handed on to the base or
    // freed here.
    void AddCertificate(PCCERT_CONTEXT pCert, int nPosition) override
    {
        if (IssuerName(pCert) != "Pellavin Test CA")
        {
            // Without this the rejected certificate would keep its reference, and the leak check
            // at the end of the test would fail.
            CertFreeCertificateContext(pCert);
            return;
        }
        // The position is handed on as it came, even when earlier certificates were dropped. The
        // test's comparison of labels and entries covers the numbering that results.
        CPellavinFilterDlg::AddCertificate(pCert, nPosition);
    }

    afx_msg void OnCustomDrawList(NMHDR* pNMHDR, LRESULT* pResult)
    {
        // The base goes first, as it sets the result and the grey text. Only the background is
        // changed afterwards, so a row can have both.
        CPellavinFilterDlg::OnCustomDrawList(pNMHDR, pResult);
        NMLVCUSTOMDRAW* pDraw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
        if (pDraw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT)
            pDraw->clrTextBk = kOwnBackground;
    }

    DECLARE_MESSAGE_MAP()
};

// The handler is not virtual, so this entry is what brings the notification to the derived class.
// MFC searches the derived map before the base's.
BEGIN_MESSAGE_MAP(CIssuerFilterDlg, CPellavinFilterDlg)
ON_NOTIFY(NM_CUSTOMDRAW, IDC_CERT_LIST, &CIssuerFilterDlg::OnCustomDrawList)
END_MESSAGE_MAP()

TEST(FilterDlg, ADerivedClassFiltersFurtherAndDrawsOnTopOfTheGrey)
{
    // The demo CA issued demo-expired and demo-codesign.
    UniqueStore store =
        MakeStore({"alice", "expired-client", "demo-expired", "eku-none", "demo-codesign"});
    // The key filter drops demo-expired, and the issuer check then drops demo-codesign, which has
    // a key. That leaves alice, expired-client and eku-none.
    Options options = PrivateKey();
    std::vector<std::string> expected;
    for (const std::string& subject : ListedSubjects(store.get(), options))
    {
        // The table entry can be used without a null check, because ListedSubjects returns only
        // subjects it found there.
        if (IssuerName(CreateFixtureContext(FindBySubject(subject)->fixture).get()) ==
            "Pellavin Test CA")
            expected.push_back(subject);
    }
    ASSERT_EQ(expected.size(), 3u);
    ASSERT_NE(EnumerationOrder(store.get()).front(), expected.front())
        << "the store's first certificate is left out";
    {
        CIssuerFilterDlg dlg;
        dlg.m_hStore = store.get();
        options.ApplyTo(dlg);
        CustomDrawRecorder recorder;
        std::vector<std::string> labels;
        std::vector<int> selectedAtStart;
        ShowDialog(dlg,
                   [&](HWND dialog, HWND list)
                   {
                       labels = ItemLabels(list);
                       selectedAtStart = SelectedRows(list);
                       recorder.PaintEveryRow(dialog, list);
                   });
        EXPECT_EQ(labels, expected);
        EXPECT_EQ(EntrySubjects(dlg), labels);
        EXPECT_EQ(selectedAtStart, std::vector<int>{0});
        EXPECT_EQ(GreyRows(recorder), OutOfDateRows(expected));
        // Makes sure every row was recorded, since the loop below would pass over missing ones
        // without a word.
        ASSERT_EQ(recorder.itemBackground().size(), expected.size());
        for (const auto& [row, colour] : recorder.itemBackground())
            EXPECT_EQ(colour, kOwnBackground) << "row " << row;
    }
    EXPECT_TRUE(CloseStoreChecked(std::move(store))) << "a certificate reference leaked";
}

} // namespace
