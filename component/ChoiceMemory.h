// Where the ready-made chooser remembers a choice: the application's profile
// (the registry after CWinApp::SetRegistryKey, its INI file otherwise), in a
// section of the chooser's own for each key. Internal to the component.
#pragma once

#include <afxwin.h>

#include <vector>

#include "CertServices.h"
#include "RememberedChoice.h"

namespace pellavin
{

// The certificate's SHA-1 thumbprint; false when CryptoAPI gives none.
bool GetThumbprint(PCCERT_CONTEXT pCertificate, Thumbprint& thumbprint);

struct RememberedChoice
{
    std::vector<Thumbprint> certificates;
    bool hasSize = false;
    RememberedSize size = {0, 0, 0};
};

// What was remembered under the key; nothing for an empty key, without an
// application object, or where an entry is damaged (that entry alone).
RememberedChoice ReadRememberedChoice(LPCTSTR lpszKey);

// Replaces what is remembered under the key. Nothing without a key or an
// application object.
void WriteRememberedChoice(LPCTSTR lpszKey, const RememberedChoice& choice);

// Removes the key's section, entries and all.
void ForgetRememberedChoice(LPCTSTR lpszKey);

} // namespace pellavin
