// The texts of a row's cells, as both choosers write them. Internal to the
// component: not installed.
#pragma once

#include <afxwin.h>

#include <string>

#include "CertServices.h"
#include "DialogRules.h"

class CPellavinDlg;

namespace pellavin
{

// The certificate's simple display name (dwFlags CERT_NAME_ISSUER_FLAG: its
// issuer's), or the empty string.
CString GetCertificateName(PCCERT_CONTEXT pCertificate, DWORD dwFlags);

// How the purposes cell joins the names of a certificate's usages: every
// identifier's, an unknown one's empty name between its separators (the
// base's cell), or only the names it shows (the ready-made chooser's).
enum class PurposeJoin
{
    kEveryIdentifier,
    kNamedOnly,
};

// The names of the certificate's usages joined by the user's list separator,
// or "<All>" when it names none.
CString GetPurposesText(PCCERT_CONTEXT pCertificate,
                        PurposeJoin join = PurposeJoin::kEveryIdentifier);

// The friendly-name property; false when there is none.
bool GetFriendlyName(PCCERT_CONTEXT pCertificate, CString& text);

// Which columns the dialog's five hide options leave out.
HideFlags GetHideFlags(const CPellavinDlg& dlg);

// Folds texts to one case as the user's language does, for a search that
// ignores case: each cell once, as the rows are filled, and the query at
// every keystroke.
class CaseFolder
{
public:
    CaseFolder();
    CString Fold(const CString& text) const;

private:
    static const DWORD kFoldFlags = LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING;
    bool m_bPlainAscii;
};

// Sort keys of texts in the order of the user's language, as CompareString
// orders them for LOCALE_USER_DEFAULT with case ignored: bytes whose order,
// compared as unsigned bytes, is that order (LCMapString's LCMAP_SORTKEY).
class SortKeyMaker
{
public:
    // The key of the text; empty for an empty text, and for one the platform
    // cannot key, which then sorts with the empty ones.
    std::string Key(const CString& text) const;

private:
    static const DWORD kKeyFlags = LCMAP_SORTKEY | NORM_IGNORECASE;
};

} // namespace pellavin
