// CDialogLayout: the layout of a resizable dialog, kept as a table of which
// edges of each control follow the dialog's (see LayoutRules.h) and applied
// as the dialog is resized. It also puts a size grip in the corner, keeps the
// dialog from being made smaller than it was laid out at, and holds its first
// showing within the work area.
//
//   static const pellavin::LayoutRule kLayout[] = {
//       {IDC_CERT_LIST, pellavin::kSizeX | pellavin::kSizeY},
//       {IDOK, pellavin::kMoveX | pellavin::kMoveY},
//   };
//   m_layout.Init(this, kLayout, _countof(kLayout));  // in OnInitDialog
//   m_layout.OnSize(nType, cx, cy);                   // from OnSize
//   m_layout.OnGetMinMaxInfo(pMMI);                   // from WM_GETMINMAXINFO
//
// Rectangles are read and set in the dialog's client coordinates, mapped as
// one piece, so a mirrored dialog lays out in its own direction.
#pragma once

#include <afxwin.h>

#include <cstddef>
#include <vector>

#include "LayoutRules.h"
#include "resource.h"

class CDialogLayout
{
public:
    CDialogLayout();

    // Notes where each listed control stands now and the client size it
    // stands in, the window's size as its minimum, and adds the size grip in
    // the corner. Controls the dialog lacks are left out. Call it once the
    // controls are where they start; again, it starts over.
    // lpszTemplateName names the dialog's template: its size is the client
    // size the controls were placed for, even where the system made the
    // window smaller (a template wider than the screen); without one, or when
    // it cannot be read, the client size now.
    void Init(CWnd* pDialog, const pellavin::LayoutRule* pRules, std::size_t nRules,
              LPCTSTR lpszTemplateName = NULL);
    bool IsInitialized() const { return m_hDialog != NULL; }

    // Moves every control for the new client size (WM_SIZE's cx and cy).
    void OnSize(UINT nType, int cx, int cy);
    // The window's size at Init as its smallest, held within the work area
    // of the monitor it is on.
    void OnGetMinMaxInfo(MINMAXINFO* pMMI) const;
    // Shrinks the window, where it is larger, to the work area of the
    // monitor nearest hNear (the dialog itself when null).
    void FitWorkArea(HWND hNear);

    // The window's size at Init: what it may not be made smaller than.
    SIZE GetMinimumSize() const;

private:
    struct Entry
    {
        HWND hWnd; // not owned: a control of the dialog
        unsigned edges;
        pellavin::LayoutRect original;
    };

    static pellavin::LayoutRect ChildRect(HWND hDialog, HWND hChild);
    static RECT WorkArea(HWND hNear);
    static bool ReadTemplateSize(LPCTSTR lpszTemplateName, short* pcx, short* pcy);

    HWND m_hDialog; // not owned
    HWND m_hGrip;   // not owned: a child of the dialog, destroyed with it
    std::vector<Entry> m_entries;
    pellavin::LayoutSize m_client;
    pellavin::LayoutSize m_minimum;
};
