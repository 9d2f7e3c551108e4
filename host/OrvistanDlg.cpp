#include "OrvistanDlg.h"

#include "PellavinDlg.h"

// clang-format off
BEGIN_MESSAGE_MAP(COrvistanDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_BN_CLICKED(IDC_SHOW_PICKER, &COrvistanDlg::OnShowCertificateDialog)
END_MESSAGE_MAP()
// clang-format on

COrvistanDlg::COrvistanDlg(CWnd* pParent) : CDialog(IDD_HOST_MAIN, pParent)
{
    m_hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
}

void COrvistanDlg::DoDataExchange(CDataExchange*)
{
    // Binds no control and exchanges no value.
}

BOOL COrvistanDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    return TRUE;
}

void COrvistanDlg::OnPaint()
{
    if (!IsIconic())
    {
        CDialog::OnPaint();
        return;
    }

    CPaintDC dc(this);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    RECT rect;
    GetClientRect(&rect);
    // Division truncates toward zero, also for a client area smaller than the icon.
    const int x = (rect.right - rect.left - cxIcon + 1) / 2;
    const int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
    dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR COrvistanDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_hIcon);
}

void COrvistanDlg::OnShowCertificateDialog()
{
    // A store that cannot be opened gives a null handle, which the dialog
    // shows as an empty list and which is not closed.
    HCERTSTORE hStore =
        CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                      CERT_SYSTEM_STORE_LOCAL_MACHINE | CERT_STORE_MAXIMUM_ALLOWED_FLAG, L"My");
    CPellavinDlg dlg(this);
    dlg.m_hStore = hStore;
    dlg.m_bMultiSelect = true;
    dlg.DoModal();
    // The dialog's certificate references stay valid after the store is closed.
    if (hStore != NULL)
        CertCloseStore(hStore, 0);
}
