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
// A search box above the list narrows the rows as the user types, and a click
// on a column title sorts by it. Entry i of the accessors is the i-th
// certificate listed, in store order, whichever row shows it; without a
// preselection the first one listed starts selected. What OK gives back is
// what the user saw selected.
//
// A line under the list says how many certificates the filters leave out and
// why; its button lists them too, grey, with their reason, and not to be
// chosen. Rows that share a name show what tells them apart after it, a row's
// tip says where it stands in words, and F5 reads the store again.
#pragma once

#include "DialogLayout.h"
#include "PellavinDlg.h"

#include <memory>
#include <string>
#include <tchar.h>
#include <vector>

#include "ChooserExplain.h"
#include "ChooserRows.h"
#include "RememberedChoice.h"

namespace pellavin
{
class CaseFolder;
class ColumnFitter;
class SortKeyMaker;
} // namespace pellavin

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

    // Remembering, off while empty: with a key, OK stores the chosen
    // certificates (by SHA-1 thumbprint) and the dialog's size in the
    // application's profile (the registry after CWinApp::SetRegistryKey, its
    // INI file otherwise), in a section of the chooser's own for the key; the
    // next showing with the key selects those still listed, unless the
    // caller preselected one, and opens at that size. Cancel stores nothing.
    // Keys are compared without regard to case, as profile sections are.
    CString m_strRememberKey;
    // Removes what was remembered under the key, for a settings page's
    // "forget my choices". Nothing happens without an application object.
    static void ForgetRemembered(LPCTSTR lpszKey);
    // A valid certificate that ends within this many days shows a cue of its
    // own and its days left; 0 turns that off. 30 unless set.
    int m_nExpiresSoonDays;
    // When exactly one certificate passes the filters, DoModal returns IDOK
    // with it selected and shows nothing. Off unless set.
    bool m_bChooseSingleAutomatically;

    virtual INT_PTR DoModal();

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
        kImageExpiresSoon,
    };

    // What the row's tip says of the certificate that an entry shows, one
    // line each: names, validity in words, purposes, key, private key (and
    // why it cannot be chosen, for a row that "Show all" added). Empty for
    // an entry that is not there.
    CString GetEntryTip(int nEntry) const;
    // The reasons the filters that are on give for leaving it out; none: it
    // is listed.
    pellavin::HiddenReasons GetHiddenReasons(PCCERT_CONTEXT pCertificate) const;

protected:
    // Overrides
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // Overrides of the chooser's steps
    virtual void InitListControl();
    virtual void InsertColumns();
    virtual void AddCertificate(PCCERT_CONTEXT pCertificate, int nPosition);
    // Appends the certificate to the entries with the cells of every shown
    // column. An override that writes texts of its own calls this one and
    // then SetEntryText; the list shows the entries, so rows written to it
    // directly do not show.
    virtual void InsertCertificateRow(PCCERT_CONTEXT pCertificate, bool bSelected);

    // The entry (of m_certificates and the accessors) that a row of the list
    // shows, or -1: rows follow the search and the sort, entries store order.
    int GetRowEntry(int nRow) const;
    // Replaces the text of an entry's cell in a column (pellavin::kIssuedTo
    // and on); the search and the sort go by it from their next change.
    void SetEntryText(int nEntry, pellavin::Column column, const CString& text);

    // Sets the column widths from what the rows hold, once they are filled.
    void FitColumns();
    // Centres the dialog over its owner, or the work area without one, and
    // keeps it on that monitor.
    void PlaceOverOwner();

    // Message handlers
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    // Command handlers
    afx_msg void OnChangeSearch();
    afx_msg void OnViewCertificate();
    afx_msg void OnUpdateOK(CCmdUI* pCmdUI);
    afx_msg void OnShowAll();
    // Reads the store again (F5), keeping the selection and the top row of
    // the certificates still in it.
    afx_msg void OnRefresh();

    // Notification handlers
    afx_msg void OnCustomDrawList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGetDispInfoList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnColumnClickList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGetInfoTipList(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnODFindItemList(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

    // Which edges of each control follow the dialog's as it is resized: a
    // derived class that adds controls lays them out by Init-ing it again
    // with a table of its own at the end of its OnInitDialog.
    CDialogLayout m_layout;
    // Whether this showing has been brought to the front and activated.
    bool m_bBroughtToFront;

private:
    using Text = std::basic_string<TCHAR>;

    bool IsListed(PCCERT_CONTEXT pCertificate) const;
    // Selects the remembered certificates still listed, where nothing was
    // preselected, and notes the remembered size for the showing.
    void RestoreRememberedChoice();
    // Opens at the remembered size, within the minimum and the work area.
    void RestoreRememberedSize();
    void RememberChoice();
    // The certificate an entry shows: a listed one (of m_certificates) or,
    // past them, one that "Show all" added; null for neither.
    PCCERT_CONTEXT GetEntryCertificate(int nEntry) const;
    bool IsListedEntry(int nEntry) const;
    int CountSelectedListed() const;
    // The reasons joined by the list separator, each with its count.
    CString DescribeHidden() const;
    CString LoadCounted(UINT nId, long long count) const;
    // Writes the line under the list and its button from the tally.
    void UpdateHiddenLine();
    // Rebuilds the entries from the certificates held (the hidden ones too
    // while "Show all" is on), keeping the search, the sort and the selection.
    void RebuildEntries();
    // After the listed entries are in: what tells look-alikes apart, the
    // hidden entries while "Show all" is on (hiddenSelected: which start
    // selected), then the search and the sort, and the rows shown.
    void FinishEntries(const Text& query, pellavin::Column sortColumn, bool bAscending,
                       const std::vector<bool>& hiddenSelected);
    // Adds what tells look-alike listed rows apart after their names.
    void ApplyDistinctions();
    void ReleaseHidden();
    // Asks the store to signal an event when it changes, where it can.
    void WatchStore();
    // bStoreOpen: the store may still be asked to stop signalling.
    void StopWatchingStore(bool bStoreOpen);
    bool CreateRowImages(CImageList& images) const;
    // Adds an entry with the chooser's cells for a certificate already in
    // m_certificates, and notes how wide its texts are.
    void AddEntry(PCCERT_CONTEXT pCertificate, bool bSelected);
    // Makes the list show the model's rows: their number, and the selection
    // of the entries they show. CaptureSelection takes the list's selection
    // back into the model before the rows change.
    void ShowRows();
    void CaptureSelection();
    void ScrollToFocus();
    void SetRowCount(int nRows);
    void SetSortArrow();
    void DrawSelectedIcon(const NMLVCUSTOMDRAW& draw, int nEntry);
    void DrawNoMatches(const NMLVCUSTOMDRAW& draw);

    // The rows and their order, in the build's character set.
    pellavin::ChooserRows<TCHAR> m_rows;
    std::unique_ptr<pellavin::CaseFolder> m_pFolder;     // owned
    std::unique_ptr<pellavin::SortKeyMaker> m_pSortKeys; // owned
    std::unique_ptr<pellavin::ColumnFitter> m_pFitter;   // owned
    // The column each sub-item of the list shows.
    std::vector<pellavin::Column> m_subItemColumns;
    // Whether the list is made owner-data (LVS_OWNERDATA), as in template
    // 135; a template of a derived class's own may give a list that stores
    // its items, each a callback to the same rows.
    bool m_bOwnerData;
    // While the margins are measured the list shows one sample row.
    bool m_bServingSample;
    HWND m_hSearch; // not owned: the search box of the template, or null
    // The size remembered under m_strRememberKey, for this showing.
    bool m_bHasRememberedSize;
    pellavin::RememberedSize m_rememberedSize;

    // Certificates the filters left out, each an owned reference freed when
    // the store is read again and in the destructor, with their reasons.
    std::vector<PCCERT_CONTEXT> m_hidden;
    std::vector<pellavin::HiddenReasons> m_hiddenReasons;
    pellavin::HiddenTally m_tally;
    bool m_bShowAll;
    // While the store is read again: the thumbprints of the certificates
    // selected before, which start selected.
    bool m_bRefreshing;
    std::vector<std::vector<std::uint8_t>> m_refreshSelection;
    // Set by the store when it changes (CERT_STORE_CTRL_NOTIFY_CHANGE); owned,
    // closed in OnDestroy. Null where the store cannot tell.
    HANDLE m_hStoreChanged;
};
