// CPellavinFilterDlg: the certificate chooser for today's programs, narrowed to
// the certificates a program can use, each filter off until the caller turns
// it on. Its columns fit what the rows hold with no horizontal scroll bar, its
// row icons are drawn at the system's small-icon size, expired and not yet
// valid rows show an icon of their own (and grey text while unselected), a
// double-click on a row chooses it, and it opens centred over its owner.
//
//   CPellavinFilterDlg dlg(this);
//   dlg.m_hStore = hStore;
//   dlg.m_bPrivateKeyOnly = true;
//   dlg.m_purposes.push_back(szOID_PKIX_KP_CLIENT_AUTH);
//   if (dlg.DoModal() == IDOK)
//       ...                           // read the choice as from CPellavinDlg
//
// Rows are numbered as shown: row i is entry i of the accessors, and without a
// preselection the first row listed starts selected.
#pragma once

#include "DialogLayout.h"
#include "PellavinDlg.h"

#include <string>
#include <vector>

class CPellavinFilterDlg : public CPellavinDlg
{
public:
    explicit CPellavinFilterDlg(CWnd* pParent = NULL);
    virtual ~CPellavinFilterDlg();

    enum
    {
        IDD = IDD_CHOOSE_CERTIFICATE
    };

    // Filters, written between construction and DoModal; all off by default
    bool m_bValidNowOnly;   // only certificates valid now: NotBefore <= now <= NotAfter, UTC
    bool m_bPrivateKeyOnly; // only certificates with a private key (CERT_KEY_PROV_INFO_PROP_ID)
    bool m_bExcludeCAs;     // no certificates whose basic constraints say CA
    // Only certificates that allow at least one of these purposes (object
    // identifiers such as szOID_PKIX_KP_CLIENT_AUTH); empty: any purpose. A
    // certificate without usage information allows every purpose.
    std::vector<std::string> m_purposes;

    // The tests behind the filters, for derived classes that filter further.
    // Whether the certificate is valid at this moment (UTC).
    static bool IsTimeValidNow(PCCERT_CONTEXT pCertificate);
    // Whether it names its private key (CERT_KEY_PROV_INFO_PROP_ID); only the
    // reference is checked, not that the key can be opened.
    static bool HasPrivateKey(PCCERT_CONTEXT pCertificate);
    // Whether its enhanced key usages allow at least one of the purposes. No
    // usage information allows all; usages narrowed to none allow none.
    static bool AllowsPurpose(PCCERT_CONTEXT pCertificate,
                              const std::vector<std::string>& purposes);
    // Whether its basic constraints say it is a certification authority.
    static bool IsCertificationAuthority(PCCERT_CONTEXT pCertificate);

    // The row images, in the order of the strips IDB_ROW_ICONS_16 to _32.
    enum RowImage
    {
        kImageValid,
        kImageExpired,
        kImageNotYetValid,
    };

protected:
    // Overrides
    virtual BOOL OnInitDialog();

    // Overrides of the chooser's steps
    virtual void InitListControl();
    virtual void InsertColumns();
    virtual void AddCertificate(PCCERT_CONTEXT pCertificate, int nPosition);
    virtual void InsertCertificateRow(PCCERT_CONTEXT pCertificate, bool bSelected);

    // Sets the column widths from what the rows hold, once they are filled.
    void FitColumns();
    // Centres the dialog over its owner, or the work area without one, and
    // keeps it on that monitor.
    void PlaceOverOwner();

    // Message handlers
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);

    // Notification handlers
    afx_msg void OnCustomDrawList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

    // Which edges of each control follow the dialog's as it is resized: a
    // derived class that adds controls lays them out by Init-ing it again
    // with a table of its own at the end of its OnInitDialog.
    CDialogLayout m_layout;
    // Whether this showing has been brought to the front and activated.
    bool m_bBroughtToFront;

private:
    bool IsListed(PCCERT_CONTEXT pCertificate) const;
    bool CreateRowImages(CImageList& images) const;
    // Writes a cell and notes how wide its text is.
    void SetCellText(int nRow, int nColumn, const CString& text);
    int MeasureText(const CString& text);
    bool BeginMeasuring();
    void EndMeasuring();

    // How wide each column must be, by column, margins included: its title
    // in the header, and besides its text the list's margins (in the first
    // column the icon as well).
    std::vector<int> m_titleWidths;
    std::vector<int> m_textMargins;
    // The widest text of each column written by InsertCertificateRow, and
    // the number of rows it wrote: measured as the texts go in, since asking
    // the list to measure every row costs more than filling it.
    std::vector<int> m_textWidths;
    int m_nMeasuredRows;
    // While the columns and rows are made: a memory DC with the list's font,
    // and the widths of the printable ASCII characters in it (0: not yet).
    HDC m_hMeasureDC;          // owned: deleted by EndMeasuring
    HGDIOBJ m_hMeasureOldFont; // not owned: the DC's font before
    int m_charWidths[0x7F - 0x20];
};
