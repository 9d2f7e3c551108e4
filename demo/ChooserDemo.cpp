// chooser_demo.exe: the ready-made chooser as a program that ships with
// visual styles and DPI awareness shows it, over a memory store of the demo
// certificates and two more, one expired and one not yet valid, for the
// tour's pictures (tools/run.sh). Ends with 0 however the chooser is closed.
#include <afxwin.h>

#include <cstring>

#include "FixtureData.h"
#include "PellavinFilterDlg.h"

namespace
{

const char* const kCertificates[] = {
    "demo-web",     "demo-person",   "demo-codesign", "demo-email",     "demo-multi",
    "demo-expired", "demo-no-usage", "demo-utf8",     "demo-timestamp", "future-client",
};

// Owns a store handle: closed in the destructor.
class DemoStore
{
public:
    DemoStore() : m_hStore(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, NULL)) {}
    ~DemoStore()
    {
        if (m_hStore != NULL)
            CertCloseStore(m_hStore, 0);
    }
    DemoStore(const DemoStore&) = delete;
    DemoStore& operator=(const DemoStore&) = delete;

    HCERTSTORE Get() const { return m_hStore; }

    void Add(const char* name)
    {
        for (std::size_t i = 0; i < pellavin::test::kFixtureCount; ++i)
        {
            const pellavin::test::Fixture& fixture = pellavin::test::kFixtures[i];
            if (m_hStore == NULL || std::strcmp(fixture.name, name) != 0)
                continue;
            CertAddEncodedCertificateToStore(m_hStore, X509_ASN_ENCODING, fixture.data,
                                             static_cast<DWORD>(fixture.size),
                                             CERT_STORE_ADD_ALWAYS, NULL);
        }
    }

private:
    HCERTSTORE m_hStore; // owned: closed in the destructor
};

class CChooserDemoApp : public CWinApp
{
public:
    BOOL InitInstance() override
    {
        DemoStore store;
        for (const char* name : kCertificates)
            store.Add(name);
        CPellavinFilterDlg dlg;
        dlg.m_hStore = store.Get();
        dlg.m_bMultiSelect = true;
        dlg.DoModal();
        return FALSE;
    }
};

CChooserDemoApp theApp;

} // namespace

int WINAPI _tWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
