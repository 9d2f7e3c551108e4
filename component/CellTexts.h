// The texts of a row's cells, as both choosers write them. Internal to the
// component: not installed.
#pragma once

#include <afxwin.h>

#include "CertServices.h"
#include "DialogRules.h"

class CPellavinDlg;

namespace pellavin
{

// The certificate's simple display name (dwFlags CERT_NAME_ISSUER_FLAG: its
// issuer's), or the empty string.
CString GetCertificateName(PCCERT_CONTEXT pCertificate, DWORD dwFlags);

// The names of the certificate's usages joined by the user's list separator,
// or "<All>" when it names none.
CString GetPurposesText(PCCERT_CONTEXT pCertificate);

// The friendly-name property; false when there is none.
bool GetFriendlyName(PCCERT_CONTEXT pCertificate, CString& text);

// Which columns the dialog's five hide options leave out.
HideFlags GetHideFlags(const CPellavinDlg& dlg);

} // namespace pellavin
