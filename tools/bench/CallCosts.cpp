#include "CallCosts.h"

#include "Stopwatch.h"

#include <afxwin.h>

#include "resource.h"

#include <cstdlib>
#include <vector>

namespace pellavin::bench
{
namespace
{

const int kCallsPerBatch = 200;

// Keeps the optimiser from dropping work whose result is unused.
volatile int g_sink = 0;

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
    if (pCertificate == nullptr)
        return costs;
    DWORD n = 0;
    costs.nameSize = PerCall(batches / 4 + 1,
                             [&] {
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
