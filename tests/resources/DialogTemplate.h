// An extended dialog template (DLGTEMPLATEEX and its DLGITEMTEMPLATEEX items)
// read field by field from resource bytes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A field that holds either nothing, a 16-bit ordinal or a string.
struct NameOrOrdinal
{
    enum class Kind
    {
        None,
        Ordinal,
        Name
    } kind = Kind::None;
    WORD ordinal = 0;
    std::wstring name;
};

struct DialogItem
{
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    NameOrOrdinal windowClass;
    NameOrOrdinal title;
    WORD creationDataSize = 0;
};

struct DialogTemplate
{
    WORD version = 0;
    WORD signature = 0;
    DWORD helpId = 0;
    DWORD exStyle = 0;
    DWORD style = 0;
    WORD itemCount = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    NameOrOrdinal menu;
    NameOrOrdinal windowClass;
    std::wstring caption;
    bool hasFont = false;
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charSet = 0;
    std::wstring typeface;
    std::vector<DialogItem> items;
    DWORD bytesRead = 0; // where the last item ends
};

// False when the bytes end before the template does, or it is not extended.
bool ReadDialogTemplate(const BYTE* data, DWORD size, DialogTemplate* dialog);
