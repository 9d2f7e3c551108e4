// pellavin_bench: how long the certificate choosers take to open on stores of
// 100, 1,000 and 10,000 certificates, beside the platform's floor for the same
// work, what one idle pass costs and what a message costs on its way through
// the class library. Prints figures with the targets they are read against;
// nothing about time is asserted. Built in every configuration: the floors
// make the build's own A or W calls, as the choosers do.
//
// Kinds: dialog (CPellavinDlg), filter (CPellavinFilterDlg, no filter on, so
// that it lists what the dialog lists), floor (a plain window with the same
// list and per-row calls) and template (the floor built from the dialog's
// template under a bare dialog procedure: the platform's work alone).
//
//   pellavin_bench [--runs N] [--idle-passes N] [--csv PATH] [--raw]
//       N rounds of every kind at 10,000 certificates, 3N at 100 and 1,000 (N=9)
//   pellavin_bench --rounds N
//       N rounds of every kind at 1,000 certificates, compared run by run
//   pellavin_bench --only dialog|filter|floor|template N [--rows 100|1000|10000]
//       one kind N times at 10,000 certificates (or as many as --rows says),
//       for a sampling profiler
//   pellavin_bench --texts N
//       the rows' cell texts alone, the dialog's and the floor's, N passes over 10,000
//   pellavin_bench --interact N
//       the ready-made chooser at 10,000 certificates: N keystrokes in its search box,
//       N clicks on a column title and N resizes of the dialog, each until the list
//       is redrawn
//
// Exit status 0; 1 when the certificates cannot be made, a run did not show
// every row and column, or the CSV cannot be written; 2 for a bad command line.
#include "BenchCertificates.h"
#include "CallCosts.h"
#include "FloorWindow.h"
#include "Stopwatch.h"
#include "RowTexts.h"
#include "TimedPellavinDlg.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace pellavin::bench;

namespace
{

// Ascending, and the index into this array is the size index used for m_stores, m_samples and
// --rows. kSmall and kLargest below must stay in step with it, and the last size must be the
// largest, because MakeStores makes that many certificates and cuts each smaller store from them.
// Several printed texts spell the sizes out as well.
const int kSizes[] = {100, 1000, 10000};
const int kSizeCount = static_cast<int>(sizeof(kSizes) / sizeof(kSizes[0]));
const int kSmall = 1;   // index of 1,000 (the rounds)
const int kLargest = 2; // index of 10,000 (the idle passes, the profile)
// Checked against the header count of each chooser, and used by CompareCellsOf to turn a flat cell
// index back into a row and a column.
const int kColumns = 5;

// Read against, never asserted.
const double kTargetRatio = 1.05;
// Ten times the certificates may take at most eleven times as long: 40 ms at 1,000 and 420 ms at
// 10,000 is a growth of 10.5 and meets it. The printed text repeats the number, so change both
// together.
const double kTargetGrowth = 11.0;
const double kTargetIdlePassMs = 1.0;

// The values index kKindNames and the first dimension of m_samples, and the runs rotate through
// them modulo kKindCount. A new kind therefore goes before kKindCount, with a name at the same
// place in kKindNames and its own case in Bench::Open.
enum Kind
{
    kDialog,
    kFilter,   // the ready-made chooser
    kFloor,    // a plain window
    kTemplate, // the floor built from the dialog's template
    kKindCount
};
const char* const kKindNames[kKindCount] = {"dialog", "filter", "floor", "template"};

#ifdef UNICODE
const char kCharacterSet[] = "wide (W calls)";
const char kSuffix[] = "W";
#else
const char kCharacterSet[] = "narrow (A calls)";
const char kSuffix[] = "A";
#endif

// For messages: a text of the build's character set as UTF-8.
std::string Printable(const TString& text)
{
#ifdef UNICODE
    // With -1 as the length the count includes the terminating null, so an "é" gives 3: two bytes
    // and the null. The string is sized for that and the resize below cuts the null off again.
    // When the conversion fails n is 0, out has one character, and the result is empty.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
#else
    return text;
#endif
}

// The command line as parsed. A count above 0 or a kind of 0 or more selects one of the special
// modes, and Bench::Run tests them in a fixed order, so the first match wins if several are given.
// With none of them the full set of measurements runs.
struct Options
{
    int runs = 9;
    int idlePasses = 200;
    std::string csvPath;
    bool raw = false;
    int rounds = 0;
    // A Kind, or -1 when --only was not given. It cannot default to 0, which is kDialog.
    int onlyKind = -1;
    int onlyCount = 0;
    int textPasses = 0;
    int interactions = 0;
    int onlySize = kLargest; // with --only: the index of the size it opens
};

// Samples of one kind at one size, in seconds.
struct Samples
{
    // Each recorded opening appends one value to each of these vectors, so index i means the same
    // opening in all of them, and in a rotated series the same round in every kind. PairedRatio
    // and PairedDifference depend on that. The seven steps below are consecutive, so for one
    // opening they add up to its total.
    std::vector<double> total;      // until the first idle
    std::vector<double> beforeInit; // until WM_INITDIALOG (floor: until its list is ready)
    std::vector<double> init;       // WM_INITDIALOG until the fill (floor: none)
    std::vector<double> fill;       // the rows, redrawing suspended
    std::vector<double> redraw;     // redrawing on again, the rest of WM_INITDIALOG
    std::vector<double> queued;     // then until ShowWindow
    std::vector<double> showing;    // ShowWindow
    std::vector<double> painting;   // UpdateWindow until the first idle
};

// Exact, case-sensitive match against kKindNames; -1 when no kind has that name, which
// ParseOptions turns into a usage error.
int KindByName(const char* name)
{
    for (int kind = 0; kind < kKindCount; ++kind)
    {
        if (std::strcmp(name, kKindNames[kind]) == 0)
            return kind;
    }
    return -1;
}

// Walks the arguments once, with each value option stepping i past its own value. An unknown word,
// or an option whose value is missing at the end of the line, falls through to the last else and
// gives false. When an option is repeated, the later value replaces the earlier one.
bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--runs") == 0 && hasValue)
            options.runs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--idle-passes") == 0 && hasValue)
            options.idlePasses = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--csv") == 0 && hasValue)
            options.csvPath = argv[++i];
        else if (std::strcmp(argv[i], "--raw") == 0)
            options.raw = true;
        else if (std::strcmp(argv[i], "--rounds") == 0 && hasValue)
            options.rounds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--rows") == 0 && hasValue)
        {
            const int rows = std::atoi(argv[++i]);
            // Cleared first so that a size not in kSizes can be told apart: --rows 1000 sets index
            // 1, while --rows 500 leaves -1 and is refused. There is a store for each listed size
            // and for no other.
            options.onlySize = -1;
            for (int k = 0; k < kSizeCount; ++k)
            {
                if (kSizes[k] == rows)
                    options.onlySize = k;
            }
            if (options.onlySize < 0)
                return false;
        }
        else if (std::strcmp(argv[i], "--texts") == 0 && hasValue)
            options.textPasses = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--interact") == 0 && hasValue)
            options.interactions = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--only") == 0 && i + 2 < argc)
        {
            // Takes two values, the kind and then the count, which is why the condition asks for i
            // + 2 < argc and not just for hasValue.
            options.onlyKind = KindByName(argv[++i]);
            options.onlyCount = std::atoi(argv[++i]);
            if (options.onlyKind < 0)
                return false;
        }
        else
            return false;
    }
    // Both counts feed medians that need at least one sample. A word that is not a number reads as
    // 0 through atoi, so "--runs abc" is refused here.
    return options.runs >= 1 && options.idlePasses >= 1;
}

// Times are kept in seconds everywhere and converted only where they are printed or written, by
// this function and the two after it.
double Ms(double seconds)
{
    return seconds * 1e3;
}

double Us(double seconds)
{
    return seconds * 1e6;
}

double Ns(double seconds)
{
    return seconds * 1e9;
}

// Only words for the printed figures: a missed target does not set m_bFaulty and so does not
// change the exit status.
const char* Verdict(bool met)
{
    return met ? "met" : "MISSED";
}

// The median of a[i] / b[i]: runs next to each other share the machine's
// mood, which the median of either alone does not cancel.
double PairedRatio(const std::vector<double>& a, const std::vector<double>& b)
{
    // With a = {10, 20} and b = {8, 10} the ratios are 1.25 and 2.0 and the result is 1.625,
    // whereas the ratio of the two medians would be 15 / 9, about 1.67. Entries beyond the shorter
    // vector are ignored, and with no pairs at all the result is 0.
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        ratios.push_back(a[i] / b[i]);
    return Median(ratios);
}

// The median of a[i] - b[i].
double PairedDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    // With a = {5, 9} and b = {4, 6} the differences are 1 and 3 and the result is 2. It may be
    // negative, when a was the faster one.
    std::vector<double> differences;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        differences.push_back(a[i] - b[i]);
    return Median(differences);
}

// The ready-made chooser that, once shown, times what a user's keystroke in
// the search box and click on a column title cost until the list is redrawn,
// then ends itself.
class CInteractionDlg : public CPellavinFilterDlg
{
public:
    // The store goes in through the inherited m_hStore once the base is constructed, so it is in
    // place before DoModal creates the window. Here it belongs to Bench, whose stores outlive the
    // dialog.
    CInteractionDlg(HCERTSTORE hStore, int count) : CPellavinFilterDlg(nullptr), m_count(count)
    {
        m_hStore = hStore;
    }

    // The results are public because Bench::Run reads them after DoModal has returned. Each vector
    // may hold fewer entries than m_count or none, and Median and Largest then give 0.
    std::vector<double> keystrokes; // seconds each
    std::vector<double> clearings;  // the box emptied: every row back
    // A column's first sort, and the sorts after it.
    std::vector<double> firstSorts;
    // Filled only when m_count is larger than the number of columns: with 5 columns and a count of
    // 12, the first 5 clicks go to firstSorts and the other 7 here.
    std::vector<double> sorts;
    std::vector<double> resizes;
    // Taken before the search box is touched, so it is the full row count; Bench::Run compares it
    // with the store's size for the exit status.
    int rows = 0;

protected:
    // The class library's modal loop sends WM_KICKIDLE when its queue runs empty, so by the first
    // one the dialog has been created and filled. Measuring there keeps the cost of opening out of
    // the interaction times.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KICKIDLE && !m_bDone)
        {
            // Set before Measure, not after it, since the messages Measure sends come back through
            // this procedure, and another idle message before the dialog has closed must not start
            // a second round.
            m_bDone = true;
            Measure();
            // This only asks the modal loop to stop. The window still exists when the message is
            // handed to the base class below.
            EndDialog(IDOK);
        }
        return CPellavinFilterDlg::WindowProc(message, wParam, lParam);
    }

private:
    // Plays the three series in turn: typing, clicking titles, resizing. SendMessage returns only
    // when the message has been handled, and UpdateWindow paints what is pending at once, so both
    // the work and the redraw fall inside the clock rather than in a later turn of the message
    // loop.
    void Measure()
    {
        HWND hSearch = ::GetDlgItem(m_hWnd, IDC_SEARCH);
        HWND hList = m_wndList.m_hWnd;
        // The titles are a separate header control inside the list view, and the clicks have to go
        // to that window, in its own coordinates.
        HWND hHeader = reinterpret_cast<HWND>(::SendMessage(hList, LVM_GETHEADER, 0, 0));
        rows = static_cast<int>(::SendMessage(hList, LVM_GETITEMCOUNT, 0, 0));
        // A query typed a letter at a time, as a user narrows the list.
        const TCHAR* const typed[] = {_T("b"), _T("be"), _T("ben"), _T("benc"), _T("bench")};
        for (int i = 0; i < m_count; ++i)
        {
            // The five texts repeat in order, so i = 7 sets "ben". Each step puts the whole text
            // in with one message, not as single key presses.
            const TCHAR* text = typed[i % 5];
            double start = Now();
            ::SendMessage(hSearch, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
            ::UpdateWindow(hList);
            keystrokes.push_back(Now() - start);
            // After the full word the box is emptied, timed apart because it brings rows back
            // instead of narrowing them. The next "b" then starts from the full list again. A
            // count of 12 gives 12 keystrokes and 2 clearings, after i = 4 and i = 9.
            if (i % 5 == 4)
            {
                start = Now();
                ::SendMessage(hSearch, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(_T("")));
                ::UpdateWindow(hList);
                clearings.push_back(Now() - start);
            }
        }
        ::SendMessage(hSearch, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(_T("")));
        // Read after the box has been emptied for the last time, so that the sorts below work on
        // every row whatever text the typing stopped at.
        const int columns = static_cast<int>(::SendMessage(hHeader, HDM_GETITEMCOUNT, 0, 0));
        // The check on columns also keeps i % columns from dividing by zero. The clicks go through
        // the titles from left to right, so the first round gives each column its first sort and a
        // later i returns to a column already sorted once.
        for (int i = 0; i < m_count && columns > 0; ++i)
        {
            RECT rect = {};
            ::SendMessage(hHeader, HDM_GETITEMRECT, i % columns, reinterpret_cast<LPARAM>(&rect));
            // The middle of the title, well away from the dividers, where a press would begin
            // dragging the column width instead of a click. A title from 0 to 120 is pressed at x
            // = 60.
            const LPARAM point =
                MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
            // Started after the rectangle has been fetched, so that only the press, the release
            // and the redraw are timed.
            const double start = Now();
            ::SendMessage(hHeader, WM_LBUTTONDOWN, MK_LBUTTON, point);
            ::SendMessage(hHeader, WM_LBUTTONUP, 0, point);
            ::UpdateWindow(hList);
            (i < columns ? firstSorts : sorts).push_back(Now() - start);
        }
        // Wider and back, as a user drags the frame: the columns share each new width.
        RECT frame = {};
        ::GetWindowRect(m_hWnd, &frame);
        // The starting size. Each step is computed from it and not from the current size, so the
        // changes do not add up.
        const int cx = frame.right - frame.left;
        const int cy = frame.bottom - frame.top;
        for (int i = 0; i < m_count; ++i)
        {
            // Even steps widen the frame by 40, 56, 72, 88 and 104 pixels in turn, with half as
            // much in height, and odd steps return it to its first size. Two steps in a row thus
            // never ask for the same size, which would leave nothing to lay out.
            const int grow = i % 2 == 0 ? 40 + 8 * (i % 10) : 0;
            const double start = Now();
            ::SetWindowPos(m_hWnd, NULL, 0, 0, cx + grow, cy + grow / 2,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            ::UpdateWindow(m_hWnd);
            ::UpdateWindow(hList);
            resizes.push_back(Now() - start);
        }
    }

    // How many keystrokes, clicks and resizes are made, each series separately.
    int m_count;
    bool m_bDone = false;
};

// Owns the certificates, the stores and all samples of one invocation. Run makes the stores, opens
// windows through Open, which files the times in m_samples, and lets the Print functions work from
// the members afterwards. MakeStores has to succeed before anything is opened, and the diagnostics
// have to be measured before the functions that print them.
class Bench
{
public:
    explicit Bench(const Options& options) : m_options(options) {}

    int Run();

private:
    bool MakeStores();
    int RunsAt(int sizeIndex) const;
    // With record false the window is opened and its rows are still checked, but the times are
    // dropped: that is how first uses are kept out of the samples.
    void Open(int kind, int sizeIndex, bool record);
    template <class TDialog> void OpenChooser(int kind, int sizeIndex, bool record);
    void Record(const FloorTimes& t, int kind, int sizeIndex, bool record);
    template <class TDialog> void CompareCellsOf(int kind, const std::vector<TString>& floorCells);
    void Complain(int kind, int sizeIndex, int rows, int columns);
    void CompareCells();
    void MeasureDiagnostics();
    int RunRounds();
    int RunOnly();
    void PrintRowTexts();

    void PrintRaw() const;
    void PrintOpening() const;
    void PrintPhases() const;
    void PrintStepDifferences() const;
    void PrintFloorProfile() const;
    void PrintIdle() const;
    void PrintRouting() const;
    void PrintSingleCosts() const;
    void WriteCsv();

    // Indexed by Kind and by the index into kSizes, not by the number of certificates.
    const Samples& At(int kind, int sizeIndex) const { return m_samples[kind][sizeIndex]; }
    double MedianTotal(int kind, int sizeIndex) const { return Median(At(kind, sizeIndex).total); }

    Options m_options;
    std::vector<BenchCertificate> m_pool;
    CertificateMix m_mix;
    // One per entry of kSizes. They are closed when the Bench is destroyed, after every window
    // over them is gone.
    MemoryStore m_stores[kSizeCount];
    Samples m_samples[kKindCount][kSizeCount];
    IdleTimes m_idle;
    RoutingTimes m_routing;
    MessageCosts m_messages;
    CallCosts m_calls;
    RowTextCosts m_texts;
    FloorProfile m_profile;
    // The fill time of the one run with clocks around its call groups. Kept out of m_samples
    // because the clocks themselves slow that run.
    double m_profiledFill = 0;
    // Once set it is never cleared, so one bad opening, differing cell or failed CSV makes the
    // exit status 1 although the remaining work still runs.
    bool m_bFaulty = false;
};

// Makes one pool of the largest size and fills each store with the first certificates of it, so
// the 100 in the smallest store are also the first 100 of the other two. The sizes then differ in
// number, not in where their certificates come from.
bool Bench::MakeStores()
{
    const double start = Now();
    if (!MakeCertificates(kSizes[kLargest], m_pool, m_mix))
        return false;
    const double made = Now();
    for (int i = 0; i < kSizeCount; ++i)
    {
        m_stores[i] = MemoryStore::Fill(m_pool, kSizes[i]);
        // Fill reports failure through an empty store object, so the handle is the only thing to
        // test.
        if (m_stores[i].get() == nullptr)
            return false;
    }
    const double filled = Now();

    std::printf("Build: %d-bit, %s\n", static_cast<int>(sizeof(void*) * 8), kCharacterSet);
    std::printf("Certificates: %d made in %.1f s (one RSA-512 key, SHA-256 signatures), stores "
                "of 100, 1,000 and 10,000 filled in %.1f s; neither is in the figures.\n",
                static_cast<int>(m_pool.size()), made - start, filled - made);
    std::printf("  usages: no extension %d, 1 known %d, 2 known %d, 3 known %d, with an unnamed "
                "one %d; friendly names %d\n",
                m_mix.noUsageExtension, m_mix.knownOnly[1], m_mix.knownOnly[2], m_mix.knownOnly[3],
                m_mix.withUnknown, m_mix.friendlyNames);
    // The measurements can take long and redirected output is buffered; flushing puts these lines
    // out first, ahead of anything later written to stderr.
    std::fflush(stdout);
    return true;
}

// With the default of 9 this gives 27 runs at 100 and at 1,000 certificates and 9 at 10,000.
// PrintOpening and WriteCsv report the same number as the run count, so the loop in Run must keep
// to it.
int Bench::RunsAt(int sizeIndex) const
{
    // The small sizes cost little and vary most: more runs there.
    return sizeIndex == kLargest ? m_options.runs : 3 * m_options.runs;
}

// Reports and marks the whole invocation as faulty, but stops nothing: the opening that showed too
// little is still recorded by its caller if recording was asked for.
void Bench::Complain(int kind, int sizeIndex, int rows, int columns)
{
    std::fprintf(stderr, "bench: the %s on %d certificates showed %d rows and %d columns\n",
                 kKindNames[kind], kSizes[sizeIndex], rows, columns);
    m_bFaulty = true;
}

void Bench::Open(int kind, int sizeIndex, bool record)
{
    HCERTSTORE hStore = m_stores[sizeIndex].get();
    switch (kind)
    {
    case kFloor:
        Record(OpenFloorWindow(hStore, nullptr), kind, sizeIndex, record);
        return;
    case kTemplate:
        Record(OpenTemplateFloor(hStore), kind, sizeIndex, record);
        return;
    case kFilter:
        OpenChooser<CTimedFilterDlg>(kind, sizeIndex, record);
        return;
    // Takes kDialog and every value without a case of its own, so a kind added to the enum would
    // be timed as the plain dialog until it gets one.
    default:
        OpenChooser<CTimedPellavinDlg>(kind, sizeIndex, record);
        return;
    }
}

// Works for any dialog class with the constructor, RunTimed and GetOpeningTimes used here. The
// template lets both choosers share one way of splitting the times, so their steps can be
// compared.
template <class TDialog> void Bench::OpenChooser(int kind, int sizeIndex, bool record)
{
    // Zero idle passes: the dialog ends at its first idle without the extra measuring that
    // MeasureDiagnostics asks for.
    TDialog dlg(m_stores[sizeIndex].get(), 0);
    dlg.RunTimed();
    const OpeningTimes& t = dlg.GetOpeningTimes();
    // Checked on unrecorded openings too. An opening that left out rows or columns would look
    // fast, so it must not pass unnoticed.
    if (t.rows != kSizes[sizeIndex] || t.columns != kColumns)
        Complain(kind, sizeIndex, t.rows, t.columns);
    if (!record)
        return;
    Samples& s = m_samples[kind][sizeIndex];
    // The milestones are all counted from the start of DoModal, so the first goes in as it is and
    // each later step is the difference of two neighbours. If fillStart is 5 ms and fillEnd 30 ms,
    // fill gets 25 ms.
    s.total.push_back(t.firstIdle);
    s.beforeInit.push_back(t.initDialog);
    s.init.push_back(t.fillStart - t.initDialog);
    s.fill.push_back(t.fillEnd - t.fillStart);
    s.redraw.push_back(t.initEnd - t.fillEnd);
    s.queued.push_back(t.showing - t.initEnd);
    s.showing.push_back(t.painting - t.showing);
    s.painting.push_back(t.firstIdle - t.painting);
}

// The counterpart of OpenChooser for the two floors. It splits their milestones into the same
// steps, so that each can be set beside the chooser's.
void Bench::Record(const FloorTimes& t, int kind, int sizeIndex, bool record)
{
    if (t.rows != kSizes[sizeIndex])
        Complain(kind, sizeIndex, t.rows, kColumns);
    if (!record)
        return;
    Samples& s = m_samples[kind][sizeIndex];
    s.total.push_back(t.firstIdle);
    if (kind == kTemplate)
    {
        // Only the template floor has a WM_INITDIALOG, so its time before the fill is split there
        // as the choosers' is.
        s.beforeInit.push_back(t.initDialog);
        s.init.push_back(t.listReady - t.initDialog);
    }
    else
    {
        // The plain window has no such point: everything up to the finished list counts as
        // creation. The 0 is still pushed so that this vector keeps one entry per opening and the
        // steps still add up to the total.
        s.beforeInit.push_back(t.listReady);
        s.init.push_back(0);
    }
    s.fill.push_back(t.fillEnd - t.listReady);
    s.redraw.push_back(t.redrawOn - t.fillEnd);
    s.queued.push_back(t.showing - t.redrawOn);
    s.showing.push_back(t.painting - t.showing);
    s.painting.push_back(t.firstIdle - t.painting);
}

// The floor is only a floor if it shows what the choosers show: every cell of
// 1,000 rows is compared once.
void Bench::CompareCells()
{
    std::vector<TString> floorCells;
    // The texts are read from the list after the clock has stopped; the times themselves are not
    // used here, only the cells.
    OpenFloorWindow(m_stores[kSmall].get(), nullptr, &floorCells);
    CompareCellsOf<CTimedPellavinDlg>(kDialog, floorCells);
    CompareCellsOf<CTimedFilterDlg>(kFilter, floorCells);
}

template <class TDialog>
void Bench::CompareCellsOf(int kind, const std::vector<TString>& floorCells)
{
    TDialog dlg(m_stores[kSmall].get(), 0);
    dlg.ReadCellsAtFirstIdle();
    dlg.RunTimed();
    const std::vector<TString>& dialogCells = dlg.GetCells();
    // Both vectors run row by row in the same column order, so equality means the same text in
    // every cell. With 1,000 rows of 5 columns that is 5,000 texts.
    if (dialogCells == floorCells)
    {
        std::printf("The floor shows the %s's texts: %d cells of %d rows compared.\n",
                    kKindNames[kind], static_cast<int>(dialogCells.size()), kSizes[kSmall]);
        return;
    }
    m_bFaulty = true;
    // Different lengths are reported by count alone, which also keeps the loop below inside both
    // vectors.
    if (dialogCells.size() != floorCells.size())
    {
        std::fprintf(stderr, "bench: the %s shows %d cells, the floor %d\n", kKindNames[kind],
                     static_cast<int>(dialogCells.size()), static_cast<int>(floorCells.size()));
        return;
    }
    // Stops at the first cell that differs. Index 12 is reported as row 2, column 2, both counted
    // from 0.
    for (size_t i = 0; i < dialogCells.size(); ++i)
    {
        if (dialogCells[i] == floorCells[i])
            continue;
        std::fprintf(stderr, "bench: row %d, column %d: the %s shows \"%s\", the floor \"%s\"\n",
                     static_cast<int>(i) / kColumns, static_cast<int>(i) % kColumns,
                     kKindNames[kind], Printable(dialogCells[i]).c_str(),
                     Printable(floorCells[i]).c_str());
        return;
    }
}

// The measurements behind the detailed tables. Run calls it after all the timed openings, so none
// of this extra work falls between two samples of a round.
void Bench::MeasureDiagnostics()
{
    // A count above 0 makes the dialog time its idle passes before it ends. The largest store is
    // used because that is the row count the idle target is read against.
    CTimedPellavinDlg dlg(m_stores[kLargest].get(), m_options.idlePasses);
    dlg.RunTimed();
    m_idle = dlg.GetIdleTimes();
    m_routing = dlg.GetRoutingTimes();
    m_messages = MeasureMessageCosts(m_options.idlePasses);

    // Passing null starts the enumeration and yields its first certificate. The enumeration goes
    // no further, which would have released the context, so it has to be freed here, and only
    // after MeasureCallCosts has used it.
    PCCERT_CONTEXT pFirst = CertEnumCertificatesInStore(m_stores[0].get(), nullptr);
    m_calls = MeasureCallCosts(m_options.idlePasses, pFirst);
    CertFreeCertificateContext(pFirst);

    // Here the call groups are clocked, so this opening goes to m_profile and m_profiledFill and
    // is not mixed with the plain floor's samples.
    const FloorTimes profiled = OpenFloorWindow(m_stores[kLargest].get(), &m_profile);
    m_profiledFill = profiled.fillEnd - profiled.listReady;
    m_texts = MeasureRowTexts(m_stores[kLargest].get(), kSizes[kLargest], 5);
}

// Serves both the full run and --texts. m_texts must have been filled before; the ratio is printed
// as 0 when the floor's time is 0, to avoid dividing by it.
void Bench::PrintRowTexts()
{
    const RowTextCosts& t = m_texts;
    std::printf(
        "\nOne row's cell texts with no list, us, median of passes over %d certificates: the "
        "floor's %.2f, the dialog's %.2f\n  (%+.2f, %.3f x); of the dialog's: names %.2f, "
        "purposes %.2f, friendly name %.2f, date %.2f\n",
        kSizes[kLargest], Us(t.floor), Us(t.dialog), Us(t.dialog - t.floor),
        t.floor > 0 ? t.dialog / t.floor : 0.0, Us(t.names), Us(t.purposes), Us(t.friendly),
        Us(t.date));
}

// The short comparison at 1,000 certificates: no cell comparison, no diagnostics and no CSV. One
// unrecorded opening of each kind comes first, for the costs of first use.
int Bench::RunRounds()
{
    for (int kind = 0; kind < kKindCount; ++kind)
        Open(kind, kSmall, false);
    for (int run = 0; run < m_options.rounds; ++run)
    {
        // The starting kind moves on by one each round: run 0 goes dialog, filter, floor,
        // template, and run 1 goes filter, floor, template, dialog. Every kind is still opened
        // exactly once per round, which keeps sample i of all kinds in the same round.
        for (int k = 0; k < kKindCount; ++k)
            Open((run + k) % kKindCount, kSmall, true);
    }
    const Samples& d = At(kDialog, kSmall);
    const Samples& c = At(kFilter, kSmall);
    const Samples& f = At(kFloor, kSmall);
    const Samples& t = At(kTemplate, kSmall);
    std::printf("%d rounds on %d certificates, medians of the run-by-run ratios:\n",
                m_options.rounds, kSizes[kSmall]);
    std::printf("  opening: dialog/template %.3f, filter/template %.3f, filter/dialog %.3f, "
                "dialog/floor %.3f, template/floor %.3f\n",
                PairedRatio(d.total, t.total), PairedRatio(c.total, t.total),
                PairedRatio(c.total, d.total), PairedRatio(d.total, f.total),
                PairedRatio(t.total, f.total));
    std::printf("  fill:    dialog/template %.3f, filter/template %.3f, dialog/floor %.3f\n",
                PairedRatio(d.fill, t.fill), PairedRatio(c.fill, t.fill),
                PairedRatio(d.fill, f.fill));
    std::printf("  median ms: opening dialog %.2f, filter %.2f, floor %.2f, template %.2f; fill "
                "dialog %.2f, filter %.2f, floor %.2f, template %.2f\n",
                Ms(Median(d.total)), Ms(Median(c.total)), Ms(Median(f.total)), Ms(Median(t.total)),
                Ms(Median(d.fill)), Ms(Median(c.fill)), Ms(Median(f.fill)), Ms(Median(t.fill)));
    return m_bFaulty ? 1 : 0;
}

// Opens one kind again and again with nothing else in between, so that a profiler sees mostly that
// work. There is no warm-up here: the first opening is recorded with its first-use costs, and the
// median takes most of their weight away.
int Bench::RunOnly()
{
    for (int i = 0; i < m_options.onlyCount; ++i)
        Open(m_options.onlyKind, m_options.onlySize, true);
    const Samples& s = At(m_options.onlyKind, m_options.onlySize);
    if (m_options.raw)
    {
        for (size_t i = 0; i < s.total.size(); ++i)
            std::printf("  run %d: %.1f ms, fill %.1f ms\n", static_cast<int>(i), Ms(s.total[i]),
                        Ms(s.fill[i]));
    }
    std::printf("%s on %d certificates, %d times: median %.2f ms, fill %.2f ms\n",
                kKindNames[m_options.onlyKind], kSizes[m_options.onlySize], m_options.onlyCount,
                Ms(Median(s.total)), Ms(Median(s.fill)));
    return m_bFaulty ? 1 : 0;
}

// The order of the values is the order of the runs, so a drift or a single slow run can be seen,
// which the medians hide.
void Bench::PrintRaw() const
{
    std::printf("\nEvery run, ms, in order:\n");
    for (int i = 0; i < kSizeCount; ++i)
    {
        for (int kind = 0; kind < kKindCount; ++kind)
        {
            std::printf("  %6d %-8s", kSizes[i], kKindNames[kind]);
            for (double t : At(kind, i).total)
                std::printf(" %.1f", Ms(t));
            std::printf("\n");
        }
    }
}

void Bench::PrintOpening() const
{
    std::printf("\nOpening: each chooser from DoModal until its first idle pass, each floor from "
                "its creation until its first idle;\nratios are the median of the run-by-run "
                "ratios of one round (the kinds of a round run one right after the other)\n");
    // The heading carries the ratio's target as text; it has to change together with kTargetRatio.
    std::printf("  %6s %5s %9s %9s %9s %9s %10s %-8s %10s %10s %10s\n", "N", "runs", "dialog",
                "filter", "template", "floor", "dlg/templ", "<= 1.05", "filt/templ", "filt/dlg",
                "dlg/floor");
    for (int i = 0; i < kSizeCount; ++i)
    {
        const Samples& d = At(kDialog, i);
        const Samples& c = At(kFilter, i);
        const Samples& t = At(kTemplate, i);
        const Samples& f = At(kFloor, i);
        // Paired round by round, so it need not equal the quotient of the two medians printed on
        // the same line.
        const double ratio = PairedRatio(d.total, t.total);
        std::printf("  %6d %5d %9.2f %9.2f %9.2f %9.2f %10.3f %-8s %10.3f %10.3f %10.3f\n",
                    kSizes[i], RunsAt(i), Ms(Median(d.total)), Ms(Median(c.total)),
                    Ms(Median(t.total)), Ms(Median(f.total)), ratio, Verdict(ratio <= kTargetRatio),
                    PairedRatio(c.total, t.total), PairedRatio(c.total, d.total),
                    PairedRatio(d.total, f.total));
    }
    // Taken from medians and not from pairs, because the two sizes have different numbers of runs.
    // The template's growth beside it tells how much of the dialog's comes from the platform
    // itself.
    const double dialogGrowth = MedianTotal(kDialog, kLargest) / MedianTotal(kDialog, kSmall);
    const double floorGrowth = MedianTotal(kTemplate, kLargest) / MedianTotal(kTemplate, kSmall);
    std::printf("  growth t(10,000)/t(1,000): dialog %.2f (%s: target <= 11), template %.2f\n",
                dialogGrowth, Verdict(dialogGrowth <= kTargetGrowth), floorGrowth);
    std::printf("  medians in ms; dlg/templ is what the class library and the component add to "
                "the platform's own work\n");
    std::printf("  spread, min-max ms:");
    for (int i = 0; i < kSizeCount; ++i)
    {
        const Samples& d = At(kDialog, i);
        const Samples& t = At(kTemplate, i);
        std::printf(" N=%d dialog %.1f-%.1f template %.1f-%.1f;", kSizes[i], Ms(Smallest(d.total)),
                    Ms(Largest(d.total)), Ms(Smallest(t.total)), Ms(Largest(t.total)));
    }
    std::printf("\n");
}

// Each figure is the median of its own step, so the steps of a line need not add up exactly to the
// median total, though they do for each single opening. The us/row column divides the fill by the
// size: 25 ms for 1,000 rows is 25 us.
void Bench::PrintPhases() const
{
    std::printf("\nWhere the opening goes, median ms (create: until WM_INITDIALOG, for the floor "
                "until its list is ready; init: WM_INITDIALOG\n  until the fill; fill: the rows, "
                "redrawing suspended; redraw: WM_SETREDRAW TRUE and the rest of WM_INITDIALOG;\n"
                "  then what is queued, ShowWindow, and UpdateWindow until the first idle)\n");
    std::printf("  %6s %-8s %8s %8s %9s %8s %8s %8s %8s %9s\n", "N", "kind", "create", "init",
                "fill", "us/row", "redraw", "queued", "showing", "painting");
    for (int i = 0; i < kSizeCount; ++i)
    {
        for (int kind = 0; kind < kKindCount; ++kind)
        {
            const Samples& s = At(kind, i);
            std::printf("  %6d %-8s %8.2f %8.2f %9.2f %8.2f %8.2f %8.2f %8.2f %9.2f\n", kSizes[i],
                        kKindNames[kind], Ms(Median(s.beforeInit)), Ms(Median(s.init)),
                        Ms(Median(s.fill)), Us(Median(s.fill)) / kSizes[i], Ms(Median(s.redraw)),
                        Ms(Median(s.queued)), Ms(Median(s.showing)), Ms(Median(s.painting)));
        }
    }
}

// What each step of a chooser costs beyond the template floor's same step,
// round by round: the medians of the differences, which the machine's mood
// moves far less than the medians of either kind.
void Bench::PrintStepDifferences() const
{
    std::printf("\nEach step beyond the template floor's, ms, median of the run-by-run "
                "differences (chooser - template; fill also as a ratio)\n");
    std::printf("  %6s %-8s %8s %8s %9s %8s %8s %8s %8s %9s %8s\n", "N", "kind", "create", "init",
                "fill", "fill x", "redraw", "queued", "showing", "painting", "total");
    for (int i = 0; i < kSizeCount; ++i)
    {
        const Samples& t = At(kTemplate, i);
        // Only the two choosers: the plain floor has no WM_INITDIALOG, so its create and init
        // steps do not match the template's.
        for (int kind : {kDialog, kFilter})
        {
            const Samples& s = At(kind, i);
            std::printf("  %6d %-8s %8.2f %8.2f %9.2f %8.3f %8.2f %8.2f %8.2f %9.2f %8.2f\n",
                        kSizes[i], kKindNames[kind],
                        Ms(PairedDifference(s.beforeInit, t.beforeInit)),
                        Ms(PairedDifference(s.init, t.init)), Ms(PairedDifference(s.fill, t.fill)),
                        PairedRatio(s.fill, t.fill), Ms(PairedDifference(s.redraw, t.redraw)),
                        Ms(PairedDifference(s.queued, t.queued)),
                        Ms(PairedDifference(s.showing, t.showing)),
                        Ms(PairedDifference(s.painting, t.painting)),
                        Ms(PairedDifference(s.total, t.total)));
        }
    }
}

// Shows where the platform's own share of the fill goes. The clocks read around each group are
// part of this run, so the figures serve to compare the groups rather than to replace the fill
// times in the phases table.
void Bench::PrintFloorProfile() const
{
    const FloorProfile& p = m_profile;
    const double n = kSizes[kLargest];
    // Each value is a sum over the whole fill, and the last printed column divides it by the
    // number of rows: 50 ms over 10,000 rows is 5 us. Groups with more than one call per row are
    // not divided by the calls.
    const struct
    {
        const char* what;
        double seconds;
    } rows[] = {
        {"CertEnumCertificatesInStore", p.enumerate},
        {"CertGetNameString x4 (subject, issuer)", p.names},
        {"CertGetEnhancedKeyUsage x2", p.usages},
        {"GetLocaleInfo x2 (list separator)", p.separator},
        {"LoadString per purpose name", p.purposeNames},
        {"friendly name: property x1-2", p.friendlyName},
        {"FileTimeToSystemTime, GetDateFormat x2", p.date},
        {"LVM_GETITEMCOUNT, LVM_INSERTITEM", p.insertItem},
        {"LVM_SETITEMTEXT x4-5", p.setItemText},
    };
    std::printf("\nThe floor's fill of %d rows by group of calls (one run with a clock around "
                "each group: %.1f ms; %ld names loaded, %ld texts set; %s calls)\n",
                kSizes[kLargest], Ms(m_profiledFill), p.purposeLoads, p.textsSet, kSuffix);
    for (const auto& row : rows)
        std::printf("  %-42s %8.1f ms %7.2f us/row\n", row.what, Ms(row.seconds),
                    Us(row.seconds) / n);
}

// Prints what MeasureDiagnostics took from the dialog at its first idle. The second and third
// lines break down the pass with no row selected, and only that pass is judged against the target.
void Bench::PrintIdle() const
{
    const IdleTimes& t = m_idle;
    const double pass = Median(t.passNoneSelected);
    std::printf("\nOne idle pass (WM_KICKIDLE sent to the dialog) at %d rows, median of %d, us: no "
                "row selected %.1f (%s: target < 1 ms), row 0 selected %.1f\n",
                kSizes[kLargest], m_options.idlePasses, Us(pass),
                Verdict(Ms(pass) < kTargetIdlePassMs), Us(Median(t.passFirstSelected)));
    std::printf("  no row selected: UpdateDialogControls %.1f, of which LVM_GETNEXTITEM(-1, "
                "LVNI_SELECTED) %.1f (LVM_GETSELECTEDCOUNT: %.1f)\n",
                Us(Median(t.updateControlsNone)), Us(Median(t.nextSelectedNone)),
                Us(Median(t.selectedCountNone)));
    std::printf("  asked of the platform per pass besides: GetWindow over the children %.1f, "
                "WM_GETDLGCODE and style %.1f, GetFocus x3 %.1f,\n  EnableWindow x3 to the state "
                "it has %.1f (IsWindowEnabled x3: %.1f)\n",
                Us(Median(t.childWalk)), Us(Median(t.dialogCodes)), Us(Median(t.focusQueries)),
                Us(Median(t.enableUnchanged)), Us(Median(t.enabledQueries)));
}

// The extra costs are medians of differences within one round. Each is taken against the same bare
// window, so they can be set beside one another.
void Bench::PrintRouting() const
{
    const RoutingTimes& r = m_routing;
    std::printf("\nA message on its way, ns, median of %d rounds of %d-message batches (each "
                "round: the dialog, a bare dialog from\n  the template, the same subclassed by a "
                "bare pass-on procedure; differences paired round by round)\n",
                static_cast<int>(r.notifyDialog.size()), 100);
    std::printf(
        "  WM_NOTIFY that no map handles (3 per row while rows go in): dialog %.0f, bare "
        "%.0f;\n    beyond the bare dialog %.0f; a pass-on procedure through CallWindowProc "
        "adds %.0f, one that calls DefDlgProc itself %.0f\n    (the procedure it "
        "replaced %s DefDlgProc)\n",
        Ns(Median(r.notifyDialog)), Ns(Median(r.notifyBare)),
        Ns(PairedDifference(r.notifyDialog, r.notifyBare)),
        Ns(PairedDifference(r.notifyPassOn, r.notifyBare)),
        Ns(PairedDifference(r.notifyDirect, r.notifyBare)),
        r.dialogProcIsDefDlgProc ? "was" : "was not");
    std::printf("  LVM_GETITEMCOUNT to the list: the dialog's (DDX_Control) %.0f, bare %.0f;\n"
                "    beyond the bare list %.0f, of which a pass-on procedure through "
                "CallWindowProc (the platform's cost of any subclass) %.0f\n",
                Ns(Median(r.listDialog)), Ns(Median(r.listBare)),
                Ns(PairedDifference(r.listDialog, r.listBare)),
                Ns(PairedDifference(r.listPassOn, r.listBare)));
}

// Each figure stands alone, measured apart from any opening, to help explain the differences in
// the tables above.
void Bench::PrintSingleCosts() const
{
    const MessageCosts& m = m_messages;
    const CallCosts& c = m_calls;
    std::printf("\nSingle operations, us\n");
    std::printf("  LVM_GETITEMCOUNT: bare list %.2f, list subclassed by a bare pass-on procedure "
                "%.2f\n",
                Us(m.bare), Us(m.subclassed));
    std::printf("  WM_NOTIFY as the list sends it (3 per row): to the floor's window %.2f, to a "
                "dialog from the template %.2f\n",
                Us(m.notifyWindow), Us(m.notifyTemplate));
    std::printf("  a dialog from the template created and destroyed: %.0f, with a WH_CBT hook in "
                "place throughout %.0f, with one taken out\n  as the dialog's window is made "
                "%.0f\n",
                Us(m.createTemplate), Us(m.createTemplateHooked),
                Us(m.createTemplateHookedBriefly));
    std::printf("  GetPurposeStringId: the table's last identifier %.3f, one it lacks %.3f\n",
                Us(c.purposeKnown), Us(c.purposeUnknown));
    std::printf("  row image list: loaded from bitmap 130 %.1f (CImageList::Create %.1f), a copy "
                "of one loaded before %.1f; template 129 looked up %.2f\n",
                Us(c.imageListLoad), Us(c.imageListCreate), Us(c.imageListCopy),
                Us(c.templateLookup));
    std::printf("  LoadString%s %.2f, CString::LoadString %.2f (its AfxFindResourceHandle %.2f); "
                "a CString of 24 characters %.2f, malloc+free %.2f,\n  CString from a CStringW "
                "%.2f; CertGetNameString%s size query %.2f, text %.2f\n",
                kSuffix, Us(c.loadStringPlatform), Us(c.loadStringFramework),
                Us(c.findResourceHandle), Us(c.stringAllocation), Us(c.heapAllocation),
                Us(c.wideToNarrow), kSuffix, Us(c.nameSize), Us(c.nameText));
}

// Does nothing without --csv. Only the full run comes here; the special modes return earlier. The
// heading, the format and the argument list each hold 18 columns in the same order, so a new
// column must go into all three.
void Bench::WriteCsv()
{
    if (m_options.csvPath.empty())
        return;
    FILE* file = std::fopen(m_options.csvPath.c_str(), "w");
    if (file == nullptr)
    {
        std::fprintf(stderr, "bench: cannot write %s\n", m_options.csvPath.c_str());
        // A file that cannot be opened does not stop the run, whose figures are already printed,
        // but it makes the exit status 1.
        m_bFaulty = true;
        return;
    }
    std::fprintf(file, "n,runs,dialog_ms,filter_ms,template_ms,floor_ms,dialog_template_paired,"
                       "filter_template_paired,filter_dialog_paired,dialog_floor_paired,"
                       "dialog_min_ms,dialog_max_ms,template_min_ms,template_max_ms,"
                       "dialog_fill_ms,filter_fill_ms,template_fill_ms,floor_fill_ms\n");
    for (int i = 0; i < kSizeCount; ++i)
    {
        const Samples& d = At(kDialog, i);
        const Samples& c = At(kFilter, i);
        const Samples& t = At(kTemplate, i);
        const Samples& f = At(kFloor, i);
        std::fprintf(file,
                     "%d,%d,%.3f,%.3f,%.3f,%.3f,%.4f,%.4f,%.4f,%.4f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,"
                     "%.3f,%.3f\n",
                     kSizes[i], RunsAt(i), Ms(Median(d.total)), Ms(Median(c.total)),
                     Ms(Median(t.total)), Ms(Median(f.total)), PairedRatio(d.total, t.total),
                     PairedRatio(c.total, t.total), PairedRatio(c.total, d.total),
                     PairedRatio(d.total, f.total), Ms(Smallest(d.total)), Ms(Largest(d.total)),
                     Ms(Smallest(t.total)), Ms(Largest(t.total)), Ms(Median(d.fill)),
                     Ms(Median(c.fill)), Ms(Median(t.fill)), Ms(Median(f.fill)));
    }
    std::fclose(file);
}

// Sets up the common controls, the floor's window class and the stores, then runs one special mode
// or the full set, and returns the exit status. The setup comes first because all the modes need
// the stores, and most of them open windows with a list view.
int Bench::Run()
{
    const double start = Now();
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&init);
    if (!RegisterFloorClass())
    {
        std::fprintf(stderr, "bench: the floor's window class cannot be registered\n");
        return 1;
    }
    if (!MakeStores())
        return 1;
    // From here the modes are tried in a fixed order: rounds, a single kind, interaction, texts.
    // The first one asked for runs alone and returns.
    if (m_options.rounds > 0)
        return RunRounds();
    if (m_options.onlyKind >= 0)
        return RunOnly();
    if (m_options.interactions > 0)
    {
        CInteractionDlg dlg(m_stores[kLargest].get(), m_options.interactions);
        dlg.DoModal();
        std::printf(
            "ready-made chooser on %d rows, %d times each, ms: search keystroke median %.2f "
            "(max %.2f; target < 30), emptying the box median %.2f (max %.2f), sort by a "
            "title: a column's first median %.2f (max %.2f; target < 100), later median %.2f "
            "(max %.2f; target < 100), resizing the dialog median %.2f (max %.2f)\n",
            dlg.rows, m_options.interactions, Ms(Median(dlg.keystrokes)),
            Ms(Largest(dlg.keystrokes)), Ms(Median(dlg.clearings)), Ms(Largest(dlg.clearings)),
            Ms(Median(dlg.firstSorts)), Ms(Largest(dlg.firstSorts)), Ms(Median(dlg.sorts)),
            Ms(Largest(dlg.sorts)), Ms(Median(dlg.resizes)), Ms(Largest(dlg.resizes)));
        // The only check in this mode is that the chooser listed the whole store before the typing
        // began; the targets in the text do not count.
        return dlg.rows == kSizes[kLargest] ? 0 : 1;
    }
    if (m_options.textPasses > 0)
    {
        m_texts = MeasureRowTexts(m_stores[kLargest].get(), kSizes[kLargest], m_options.textPasses);
        PrintRowTexts();
        FloorProfile profile;
        // A separate pass with clocks on each group, wanted only for the profile; the seconds it
        // returns are not used. The medians printed just before come from MeasureRowTexts.
        TimeFloorTexts(m_stores[kLargest].get(), &profile);
        const double rows = kSizes[kLargest];
        std::printf("  the floor's, clocked by group: names %.2f, usages %.2f, separator %.2f, "
                    "purpose names %.2f, friendly name %.2f, date %.2f\n",
                    Us(profile.names / rows), Us(profile.usages / rows),
                    Us(profile.separator / rows), Us(profile.purposeNames / rows),
                    Us(profile.friendlyName / rows), Us(profile.date / rows));
        return 0;
    }

    // First uses (classes, fonts, resources, the heap's growth) stay out of the samples.
    for (int i = 0; i < kSizeCount; ++i)
    {
        for (int kind = 0; kind < kKindCount; ++kind)
            Open(kind, i, false);
    }
    // Done before the long series, though a difference only marks the run as faulty and the
    // measuring still goes on.
    CompareCells();
    // RunsAt(0) is the highest number of runs, so the outer loop covers all sizes. With 9 runs
    // asked for, rounds 0 to 8 open every size and rounds 9 to 26 only the two smaller ones. Going
    // through the sizes within a round spreads each of them over a longer stretch of time.
    for (int run = 0; run < RunsAt(0); ++run)
    {
        for (int i = 0; i < kSizeCount; ++i)
        {
            if (run >= RunsAt(i))
                continue;
            // Rotate which kind goes first, so that none always follows another.
            for (int k = 0; k < kKindCount; ++k)
                Open((run + i + k) % kKindCount, i, true);
        }
    }
    MeasureDiagnostics();

    if (m_options.raw)
        PrintRaw();
    PrintOpening();
    PrintPhases();
    PrintStepDifferences();
    PrintFloorProfile();
    PrintIdle();
    PrintRouting();
    PrintSingleCosts();
    PrintRowTexts();
    // Last of the outputs, and before the return below, since it may still set m_bFaulty.
    WriteCsv();
    std::printf("\nbench: %.1f s in all, making the certificates included\n", Now() - start);
    return m_bFaulty ? 1 : 0;
}

} // namespace

// A bad command line ends with 2 before any certificate is made; every other status comes from
// Bench::Run.
int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options))
    {
        std::fprintf(stderr, "usage: pellavin_bench [--runs N] [--idle-passes N] [--csv PATH] "
                             "[--raw]\n       pellavin_bench --rounds N\n       pellavin_bench "
                             "--only dialog|filter|floor|template N [--rows 100|1000|10000]\n      "
                             " pellavin_bench --texts N\n       pellavin_bench --interact N\n");
        return 2;
    }
    Bench bench(options);
    return bench.Run();
}
