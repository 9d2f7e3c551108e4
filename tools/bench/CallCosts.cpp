/*
 * Times small platform and framework calls one kind at a time, so that their costs can be set side
 * by side. PerCall runs a piece of work in batches between two clock readings and reduces the
 * batches to a median; MeasureCallCosts hands it one lambda per cost and keeps the result in the
 * matching field. What a lambda needs but should not be charged for, such as a resource name or a
 * source image list, is prepared before its PerCall. The certificate name costs come last, as they
 * alone depend on the caller's certificate.
 */
#include "CallCosts.h"

#include "Stopwatch.h"

#include <afxcmn.h>
#include <commctrl.h>

#include "PurposeTable.h"
#include "resource.h"

#include <cstdlib>
#include <vector>

namespace pellavin::bench
{
namespace
{

// The clock is read once before and once after a whole batch, so its own cost is spread over 200
// calls: a batch of 0.001 s gives a sample of 0.000005 s.
const int kCallsPerBatch = 200;

// Keeps the optimiser from dropping work whose result is unused.
volatile int g_sink = 0;

// Needs at least one batch to have a sample. One batch that was interrupted hardly moves the
// median, where it would shift a mean.
template <class Work> double PerCall(int batches, Work work)
{
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(batches));
    for (int i = 0; i < batches; ++i)
    {
        const double start = Now();
        for (int k = 0; k < kCallsPerBatch; ++k)
            work();
        samples.push_back((Now() - start) / kCallsPerBatch);
    }
    return Median(samples);
}

} // namespace

CallCosts MeasureCallCosts(int batches, PCCERT_CONTEXT pCertificate)
{
    CallCosts costs;
    HINSTANCE hInstance = GetModuleHandle(nullptr);
    const UINT id = IDS_PURPOSE_SERVER_AUTH;
    // String resources are stored in blocks of 16, and FindResource wants the block's number,
    // counted from 1, not the string's. An identifier of 100 would give (100 >> 4) + 1 = 7, the
    // block of 96 to 111.
    LPCTSTR block = MAKEINTRESOURCE((id >> 4) + 1);

    costs.loadStringPlatform =
        PerCall(batches,
                [&]
                {
                    TCHAR buffer[256];
                    g_sink = ::LoadString(hInstance, id, buffer, _countof(buffer));
                });
    costs.loadStringFramework = PerCall(batches,
                                        [&]
                                        {
                                            CString text;
                                            text.LoadString(id);
                                            g_sink = text.GetLength();
                                        });
    costs.findResourceHandle =
        PerCall(batches, [&] { g_sink = AfxFindResourceHandle(block, RT_STRING) != nullptr; });
    costs.findResource =
        PerCall(batches, [&] { g_sink = ::FindResource(hInstance, block, RT_STRING) != nullptr; });
    costs.stringAllocation = PerCall(batches,
                                     [&]
                                     {
                                         // Built and destroyed within the lambda, so each call
                                         // pays for both.
                                         CString text("Server Authentication ..");
                                         g_sink = text.GetLength();
                                     });
    costs.heapAllocation = PerCall(batches,
                                   [&]
                                   {
                                       void* p = std::malloc(32);
                                       g_sink = p != nullptr;
                                       std::free(p);
                                   });
    const CStringW wide(L"Bench key 00042");
    costs.wideToNarrow = PerCall(batches,
                                 [&]
                                 {
                                     CString text(wide);
                                     g_sink = text.GetLength();
                                 });
    const COLORREF mask = RGB(255, 0, 255);
    // Image lists get a quarter of the batches, plus one so that a small count still yields a
    // sample: 20 batches become 6, and 3 become 1.
    costs.imageListLoad =
        PerCall(batches / 4 + 1,
                [&]
                {
                    HIMAGELIST h = ImageList_LoadImage(hInstance, MAKEINTRESOURCE(IDB_CERTIFICATE),
                                                       16, 1, mask, IMAGE_BITMAP, 0);
                    g_sink = h != nullptr;
                    ImageList_Destroy(h);
                });
    costs.imageListCreate = PerCall(batches / 4 + 1,
                                    [&]
                                    {
                                        // The destructor deletes the list at the end of each call,
                                        // so its cost is included here too.
                                        CImageList images;
                                        g_sink = images.Create(IDB_CERTIFICATE, 16, 1, mask);
                                    });
    // Loaded once, untimed, as the source of every copy; it has to outlive the last batch.
    HIMAGELIST hMaster = ImageList_LoadImage(hInstance, MAKEINTRESOURCE(IDB_CERTIFICATE), 16, 1,
                                             mask, IMAGE_BITMAP, 0);
    costs.imageListCopy = PerCall(batches / 4 + 1,
                                  [&]
                                  {
                                      HIMAGELIST h = ImageList_Duplicate(hMaster);
                                      g_sink = h != nullptr;
                                      ImageList_Destroy(h);
                                  });
    ImageList_Destroy(hMaster);
    const pellavin::PurposeTable table = pellavin::GetPurposeTable();
    // Relies on the table having at least one row.
    const char* lastOid = table.rows[table.count - 1].oid;
    costs.purposeKnown = PerCall(batches, [&] { g_sink = GetPurposeStringId(lastOid); });
    costs.purposeUnknown =
        PerCall(batches, [&] { g_sink = GetPurposeStringId("1.3.6.1.5.5.7.3.99"); });
    LPCTSTR templateName = MAKEINTRESOURCE(IDD_PICK_CERTIFICATE);
    costs.templateLookup = PerCall(batches,
                                   [&]
                                   {
                                       HINSTANCE h = AfxFindResourceHandle(templateName, RT_DIALOG);
                                       HRSRC r = ::FindResource(h, templateName, RT_DIALOG);
                                       g_sink = ::LockResource(::LoadResource(h, r)) != nullptr;
                                   });
    // The name costs then keep their initial 0, which means not measured.
    if (pCertificate == nullptr)
        return costs;
    DWORD n = 0;
    costs.nameSize = PerCall(batches / 4 + 1,
                             [&] {
                                 // Without a buffer the call returns the length needed,
                                 // terminating null included. The next measurement takes its
                                 // buffer and length from n, so this one must run first.
                                 n = CertGetNameString(pCertificate, CERT_NAME_SIMPLE_DISPLAY_TYPE,
                                                       0, nullptr, nullptr, 0);
                             });
    std::vector<TCHAR> name(n + 1);
    costs.nameText =
        PerCall(batches / 4 + 1,
                [&]
                {
                    g_sink = static_cast<int>(CertGetNameString(
                        pCertificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name.data(), n));
                });
    return costs;
}

} // namespace pellavin::bench
