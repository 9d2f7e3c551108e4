// Size and repetition: a store of ten thousand certificates, and the dialog
// shown two hundred times in one process without its GDI objects, windows or
// memory growing.
//   PELLAVIN_RELIABILITY_ROWS      certificates of the large store (default 10000)
//   PELLAVIN_RELIABILITY_SHOWINGS  showings after the warm-up (default 200)
#include "PellavinDlg.h"

#include <gtest/gtest.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CertificateBuilder.h"
#include "DialogHarness.h"
#include "ReliabilitySupport.h"

using namespace pellavin::test;

namespace
{

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / frequency.QuadPart;
}

LARGE_INTEGER Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

// Certificate i of the large store: distinct subject and serial number, and
// usages, issuers, friendly names and dates that vary with i.
CertificateFields LargeStoreCertificate(unsigned i)
{
    static const std::vector<std::vector<std::string>> usages = {
        {}, {"1.3.6.1.5.5.7.3.1"}, {"1.3.6.1.5.5.7.3.2", "1.3.6.1.5.5.7.3.4"}, {"1.2.3.4.5"}};
    CertificateFields fields;
    fields.subject.commonName = L"Row " + std::to_wstring(i);
    fields.issuer.commonName = L"Issuer " + std::to_wstring(i % 7);
    fields.serial = {static_cast<BYTE>(i), static_cast<BYTE>(i >> 8), static_cast<BYTE>(i >> 16),
                     0x01};
    fields.notAfter.wYear = static_cast<WORD>(2030 + i % 40);
    fields.notAfter.wMonth = static_cast<WORD>(1 + i % 12);
    fields.notAfter.wDay = static_cast<WORD>(1 + i % 28);
    fields.usageExtension = i % 5 != 0;
    fields.usages = usages[i % usages.size()];
    return fields;
}

TEST(LargeStore, EveryRowShowsItsCertificate)
{
    const unsigned rows = EnvironmentNumber("PELLAVIN_RELIABILITY_ROWS", 10000);
    UniqueStore store = MakeMemoryStore();
    for (unsigned i = 0; i < rows; ++i)
    {
        UniqueCert added = AddEncoded(store.get(), EncodeCertificate(LargeStoreCertificate(i)),
                                      "row " + std::to_string(i));
        if (added && i % 3 == 0)
            SetFriendlyName(added.get(), (L"Friendly " + std::to_wstring(i)).c_str());
    }
    {
        CPellavinDlg dlg;
        dlg.m_hStore = store.get();
        dlg.m_bMultiSelect = true;
        std::vector<ShownRow> shown;
        LARGE_INTEGER visibleAt = {};
        // Filling takes seconds: longer than ShowDialog's patience.
        ModalSchedule schedule =
            ScheduleOnModalLoop({[&]
                                 {
                                     HWND dialog = dlg.GetSafeHwnd();
                                     if (!dialog || !IsWindowVisible(dialog))
                                         return false;
                                     visibleAt = Now();
                                     HWND list = GetDlgItem(dialog, IDC_CERT_LIST);
                                     for (int row = 0; row < ItemCount(list); row += 97)
                                         SetSelected(list, row, true);
                                     shown = ReadRows(list, 5);
                                     return true;
                                 },
                                 [&] { return ClickButton(dlg.GetSafeHwnd(), IDOK); }},
                                20, 10 * 60 * 1000);
        const LARGE_INTEGER started = Now();
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(shown.size(), rows);
        EXPECT_EQ(ExpectRowsMatchEntries(dlg, store.get(), shown, kAllColumns), 0);
        ReportFigure("large-store-rows", rows);
        ReportFigure("large-store-seconds-until-shown", Seconds(started, visibleAt));
        ReportFigure("large-store-seconds-in-all", Seconds(started, Now()));
    }
    ExpectAllReleased(std::move(store), "the large store");
}

struct Usage
{
    int gdiObjects;
    int windows;
    // PagefileUsage: the private bytes committed. Windows reports the same in
    // PrivateUsage, Wine leaves PrivateUsage at 0.
    SIZE_T committedBytes;
    SIZE_T heapBytes; // in busy blocks of every heap of the process, to the byte
};

// Wine's GDI handle table, or on Windows the count it keeps itself (which
// Wine's GetGuiResources does not).
int GdiObjects()
{
    const int counted = CountGdiObjects();
    return counted >= 0 ? counted
                        : static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
}

SIZE_T HeapBusyBytes()
{
    HANDLE heaps[64];
    const DWORD count = std::min<DWORD>(GetProcessHeaps(64, heaps), 64);
    SIZE_T busy = 0;
    for (DWORD i = 0; i < count; ++i)
    {
        if (!HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry))
        {
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                busy += entry.cbData;
        }
        HeapUnlock(heaps[i]);
    }
    return busy;
}

SIZE_T CommittedBytes()
{
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                         sizeof counters);
    return counters.PagefileUsage;
}

Usage Measure()
{
    return {GdiObjects(), CountThreadWindows(), CommittedBytes(), HeapBusyBytes()};
}

double Growth(SIZE_T before, SIZE_T after)
{
    return static_cast<double>(after) - static_cast<double>(before);
}

// A store of a few hostile certificates, made anew for each showing so that
// a reference left behind is caught at the showing that left it.
UniqueStore RepeatedShowingStore(const std::vector<std::vector<BYTE>>& certificates)
{
    UniqueStore store = MakeMemoryStore();
    for (const std::vector<BYTE>& der : certificates)
    {
        UniqueCert added = AddEncoded(store.get(), der, "a certificate of the repeated showing");
        if (added)
            SetFriendlyNameBytes(added.get(), L"Unterminated", 24);
    }
    return store;
}

// One showing with the options of variant n; returns whether it left nothing
// behind: no certificate reference, no live image list.
bool ShowOnce(const std::vector<std::vector<BYTE>>& certificates, unsigned n)
{
    ReportCase("showing " + std::to_string(n));
    UniqueStore store = RepeatedShowingStore(certificates);
    HIMAGELIST imageList = nullptr;
    {
        CPellavinDlg dlg;
        dlg.m_hStore = store.get();
        dlg.m_bHideViewButton = n % 2 != 0;
        dlg.m_bMultiSelect = n / 2 % 2 != 0;
        std::vector<int> selected;
        ShowDialog(
            dlg,
            [&](HWND, HWND list)
            {
                imageList = reinterpret_cast<HIMAGELIST>(
                    SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
                SetSelected(list, 1, true);
                SetSelected(list, -1, false);
                SetSelected(list, 2, true);
                if (dlg.m_bMultiSelect)
                {
                    SetSelected(list, -1, true);
                    SetSelected(list, 0, false);
                }
                selected = SelectedRows(list);
            },
            n % 3 == 0 ? CloseBy::CancelButton : CloseBy::OkButton);
        std::vector<int> walked;
        for (int position = 0;; ++position)
        {
            UniqueCert certificate(dlg.GetNextSelectedCertificate(position));
            if (!certificate)
                break;
            walked.push_back(position);
        }
        EXPECT_EQ(walked, selected) << "showing " << n;
    }
    EXPECT_NE(imageList, nullptr) << "showing " << n;
    const bool imageListGone = !IsImageListAlive(imageList);
    EXPECT_TRUE(imageListGone) << "showing " << n << ": the row image list outlived the dialog";
    return ExpectAllReleased(std::move(store), "showing " + std::to_string(n)) && imageListGone;
}

TEST(RepeatedShowing, NothingGrows)
{
    // Twelve showings in a row go through every combination of ShowOnce's
    // options.
    const unsigned cycle = 12;
    const unsigned showings =
        std::max<unsigned>(EnvironmentNumber("PELLAVIN_RELIABILITY_SHOWINGS", 200), 2 * cycle);
    // The first showings make what lasts for the process: the list view's
    // classes and fonts, cached screen DCs, the heaps' first pages. Under
    // 64-bit Wine the committed bytes then still dip by about 800 KB, or
    // twice that, after some showings and rise again after others, for 30
    // showings or more; some runs keep dipping with the options of the last
    // few showings (the platform's own: the same with the longest names left
    // out, and the same steps whether 100 or 400 showings follow). The most
    // committed after any showing of a cycle stays put through those dips
    // and grows with a leak, so the first cycle's is weighed against the
    // last's.
    const unsigned warmUp = 3 * cycle;
    std::vector<std::vector<BYTE>> certificates;
    for (const char* name : {"plain", "name-64k-subject", "name-emoji", "eku-thousand", "twin-one",
                             "twin-two", "expiry-9999", "name-empty-both"})
        certificates.push_back(HostileBytes(name));

    for (unsigned n = 0; n < warmUp; ++n)
        ShowOnce(certificates, n);
    Usage before = Measure();
    before.committedBytes = 0;
    SIZE_T mostAtEnd = 0;
    unsigned faulty = 0;
    for (unsigned n = 0; n < showings; ++n)
    {
        faulty += ShowOnce(certificates, n) ? 0 : 1;
        const SIZE_T committed = CommittedBytes();
        if (n < cycle)
            before.committedBytes = std::max(before.committedBytes, committed);
        if (n >= showings - cycle)
            mostAtEnd = std::max(mostAtEnd, committed);
    }
    Usage after = Measure();
    after.committedBytes = mostAtEnd;

    EXPECT_EQ(faulty, 0u) << "showings that left a reference or an image list behind";
    ReportFigure("showings", showings);
    ReportFigure("gdi-objects-before", before.gdiObjects);
    ReportFigure("gdi-object-growth", after.gdiObjects - before.gdiObjects);
    ReportFigure("window-growth", after.windows - before.windows);
    ReportFigure("committed-bytes-before", static_cast<double>(before.committedBytes));
    ReportFigure("committed-byte-growth", Growth(before.committedBytes, after.committedBytes));
    ReportFigure("heap-bytes-before", static_cast<double>(before.heapBytes));
    ReportFigure("heap-byte-growth", Growth(before.heapBytes, after.heapBytes));

    EXPECT_EQ(after.gdiObjects, before.gdiObjects);
    EXPECT_EQ(after.windows, before.windows);
    // Measured here: no growth at all. The margins leave room for a cache that
    // the system fills once, late, and for a heap that commits a few more
    // pages after fragmenting; a leak of 41 bytes a showing, or one row image
    // list, goes beyond them.
    EXPECT_LE(Growth(before.heapBytes, after.heapBytes), 8.0 * 1024);
    EXPECT_LE(Growth(before.committedBytes, after.committedBytes), 256.0 * 1024);
}

} // namespace
