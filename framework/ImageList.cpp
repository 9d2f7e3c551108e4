// CImageList.
#include "FrameworkState.h"

namespace
{

HIMAGELIST SafeHandle(const CImageList* pImageList)
{
    return pImageList != nullptr ? pImageList->m_hImageList : nullptr;
}

} // namespace

CImageList::~CImageList()
{
    DeleteImageList();
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    LPCTSTR lpszBitmap = MAKEINTRESOURCE(nBitmapID);
    return Attach(::ImageList_LoadImage(AfxFindResourceHandle(lpszBitmap, RT_BITMAP), lpszBitmap,
                                        cx, nGrow, crMask, IMAGE_BITMAP, 0));
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    return Attach(::ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    ASSERT(m_hImageList == nullptr);
    ASSERT(FromHandlePermanent(hImageList) == nullptr);
    if (hImageList == nullptr)
        return FALSE;
    AfxGetThreadState().imageLists.SetPermanent(hImageList, this);
    m_hImageList = hImageList;
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST hImageList = m_hImageList;
    if (hImageList != nullptr)
        AfxGetThreadState().imageLists.RemovePermanent(hImageList, this);
    m_hImageList = nullptr;
    return hImageList;
}

BOOL CImageList::DeleteImageList()
{
    if (m_hImageList == nullptr)
        return FALSE;
    return ::ImageList_Destroy(Detach());
}

HIMAGELIST CImageList::GetSafeHandle() const
{
    return SafeHandle(AfxOpaquePointer(this));
}

int CImageList::GetImageCount() const
{
    ASSERT(m_hImageList != nullptr);
    return ::ImageList_GetImageCount(m_hImageList);
}

CImageList* CImageList::FromHandle(HIMAGELIST hImageList)
{
    if (hImageList == nullptr)
        return nullptr;
    AFX_THREAD_STATE& state = AfxGetThreadState();
    if (CImageList* pImageList = state.imageLists.LookupPermanent(hImageList))
        return pImageList;
    if (CImageList* pImageList = state.imageLists.LookupTemporary(hImageList))
        return pImageList;
    auto* pImageList = new CImageList;
    pImageList->m_hImageList = hImageList;
    state.imageLists.AddTemporary(hImageList, pImageList, state.nModalLevel);
    return pImageList;
}

CImageList* CImageList::FromHandlePermanent(HIMAGELIST hImageList)
{
    return hImageList != nullptr ? AfxGetThreadState().imageLists.LookupPermanent(hImageList)
                                 : nullptr;
}
