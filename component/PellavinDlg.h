// CPellavinDlg: a modal dialog that lists the certificates of a CryptoAPI store
// and lets the user select one or several of them.
//
//   CPellavinDlg dlg(this);
//   dlg.m_hStore = hStore;            // the caller opens and closes the store
//   dlg.m_bMultiSelect = true;
//   INT_PTR result = dlg.DoModal();
//   int pos = 0;
//   while (PCCERT_CONTEXT pCert = dlg.GetNextSelectedCertificate(pos))
//   {
//       ...                           // use it, then
//       CertFreeCertificateContext(pCert);
//       ++pos;
//   }
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include <vector>

#include "CertServices.h"
#include "DialogRules.h"
#include "resource.h"

class CPellavinDlg : public CDialog
{
public:
    explicit CPellavinDlg(CWnd* pParent = NULL);
    virtual ~CPellavinDlg();

    enum
    {
        IDD = IDD_PICK_CERTIFICATE
    };

    // Options, written between construction and DoModal
    bool m_bHideIssuedTo;
    bool m_bHideIssuedBy;
    bool m_bHidePurposes;
    bool m_bHideFriendlyName;
    bool m_bHideExpiration;
    HCERTSTORE m_hStore; // not owned: the caller opens and closes it
    CString m_strTitle;  // empty keeps the template's caption
    CString m_strPrompt; // empty keeps the template's prompt
    DWORD m_dwViewFlags; // handed to the certificate viewer unchanged
    bool m_bMultiSelect;
    bool m_bHideViewButton;

protected:
    CStatic m_wndPrompt;
    CListCtrl m_wndList;
    CImageList m_imageList; // owned: the list shares it and does not destroy it
    // Entry i of both sequences belongs to list row i. Each certificate is an
    // owned reference, freed in the destructor.
    std::vector<PCCERT_CONTEXT> m_certificates;
    std::vector<bool> m_selected;
    PCCERT_CONTEXT m_pPreselected; // owned: freed when replaced and in the destructor

public:
    // Keeps a duplicate of pCertificate to select initially; null clears it.
    // Returns whether a preselection is held. Call it before DoModal.
    bool SetSelectedCertificate(PCCERT_CONTEXT pCertificate);

    // Results of the last showing (each DoModal starts afresh). Each returned
    // context is a new reference that the caller frees.
    int GetCertificateCount() const;
    PCCERT_CONTEXT GetCertificate(int nIndex, bool* pbSelected) const;
    // Finds the first selected entry at or after nPosition and sets nPosition
    // to it, or to -1 when there is none.
    PCCERT_CONTEXT GetNextSelectedCertificate(int& nPosition) const;

protected:
    // Overrides
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();

    // Steps a derived class may replace, in slot order. AddCertificate and
    // InsertCertificateRow receive the certificate's reference: they pass it
    // on (in the end to m_certificates) or free it.
    virtual void ApplyCustomText();
    virtual void InsertColumns();
    virtual void AddCertificate(PCCERT_CONTEXT pCertificate, int nPosition);
    virtual void InsertCertificateRow(PCCERT_CONTEXT pCertificate, bool bSelected);
    virtual void FillFromStore(HCERTSTORE hStore);
    virtual void InitListControl();
    virtual void ArrangeButtons();

    // Shows the certificate in the platform's viewer, with m_dwViewFlags.
    void ViewCertificate(PCCERT_CONTEXT pCertificate);

    // Message handlers
    afx_msg void OnDestroy();
    afx_msg LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);

    // Command handlers
    afx_msg void OnViewCertificate();
    afx_msg void OnUpdateViewCertificate(CCmdUI* pCmdUI);

    DECLARE_MESSAGE_MAP()

private:
    // Frees every row's reference and empties both sequences.
    void ReleaseRows();
    bool HasTemplateControls();
    RECT GetChildRect(CWnd* pChild);
};

// The date in the locale's format, or the empty string.
CString FormatDateString(LCID locale, DWORD dwFlags, const SYSTEMTIME* pDate);
// The locale's information text, or the empty string.
CString GetLocaleInfoString(LCID locale, LCTYPE type);
