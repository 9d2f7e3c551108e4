// CImageList.
#include "FrameworkState.h"

#include <algorithm>
#include <vector>

namespace
{

HIMAGELIST SafeHandle(const CImageList* pImageList)
{
    return pImageList != nullptr ? pImageList->m_hImageList : nullptr;
}

// Image lists loaded from bitmap resources, kept for the process: a dialog
// shown again gets a copy of the one loaded the first time, which costs a
// small fraction of loading and cutting the bitmap again. A strip is known by
// the bytes of its resource, not by the module's address, so a module
// unloaded and another loaded in its place cannot hand out the old pictures.
class CLoadedStrips
{
public:
    // At the module's end; a static object destroyed after this one that
    // still makes an image list then loads its bitmap anew.
    ~CLoadedStrips()
    {
        s_bGone = true;
        for (const Strip& strip : m_strips)
            ::ImageList_Destroy(strip.hImageList);
    }

    static bool IsGone() { return s_bGone; }

    // A new image list, the caller's to destroy, as ImageList_LoadImage
    // makes it from the bitmap; null when the bitmap cannot be loaded.
    HIMAGELIST Load(HINSTANCE hInstance, LPCTSTR lpszBitmap, int cx, int nGrow, COLORREF crMask)
    {
        HRSRC hResource = ::FindResource(hInstance, lpszBitmap, RT_BITMAP);
        const void* pBits =
            hResource != nullptr ? ::LockResource(::LoadResource(hInstance, hResource)) : nullptr;
        const DWORD nSize = hResource != nullptr ? ::SizeofResource(hInstance, hResource) : 0;
        if (pBits == nullptr || nSize == 0)
            return LoadAnew(hInstance, lpszBitmap, cx, nGrow, crMask);

        const auto* pBegin = static_cast<const BYTE*>(pBits);
        ::AcquireSRWLockExclusive(&m_lock);
        HIMAGELIST hCopy = nullptr;
        bool bKnown = false;
        for (const Strip& strip : m_strips)
        {
            if (strip.cx == cx && strip.nGrow == nGrow && strip.crMask == crMask &&
                strip.bits.size() == nSize &&
                std::equal(pBegin, pBegin + nSize, strip.bits.begin()))
            {
                // Copying reads the original's bitmaps, which one thread at a time may do.
                hCopy = ::ImageList_Duplicate(strip.hImageList);
                bKnown = true;
                break;
            }
        }
        ::ReleaseSRWLockExclusive(&m_lock);
        if (bKnown)
            return hCopy != nullptr ? hCopy : LoadAnew(hInstance, lpszBitmap, cx, nGrow, crMask);

        HIMAGELIST hLoaded = LoadAnew(hInstance, lpszBitmap, cx, nGrow, crMask);
        if (hLoaded == nullptr)
            return nullptr;
        HIMAGELIST hKept = ::ImageList_Duplicate(hLoaded);
        if (hKept == nullptr)
            return hLoaded;
        ::AcquireSRWLockExclusive(&m_lock);
        const bool bRoom = m_strips.size() < kMostStrips;
        if (bRoom)
            m_strips.push_back(
                Strip{std::vector<BYTE>(pBegin, pBegin + nSize), cx, nGrow, crMask, hKept});
        ::ReleaseSRWLockExclusive(&m_lock);
        if (!bRoom)
            ::ImageList_Destroy(hKept);
        return hLoaded;
    }

private:
    // A program with more bitmaps than this loads the rest each time.
    static const size_t kMostStrips = 32;

    struct Strip
    {
        std::vector<BYTE> bits; // the resource's bytes
        int cx;
        int nGrow;
        COLORREF crMask;
        HIMAGELIST hImageList; // owned: destroyed with the cache
    };

    static HIMAGELIST LoadAnew(HINSTANCE hInstance, LPCTSTR lpszBitmap, int cx, int nGrow,
                               COLORREF crMask)
    {
        return ::ImageList_LoadImage(hInstance, lpszBitmap, cx, nGrow, crMask, IMAGE_BITMAP, 0);
    }

    static bool s_bGone; // trivially destructible: readable at any time

    SRWLOCK m_lock = SRWLOCK_INIT;
    std::vector<Strip> m_strips;
};

bool CLoadedStrips::s_bGone = false;

HIMAGELIST LoadBitmapStrip(HINSTANCE hInstance, LPCTSTR lpszBitmap, int cx, int nGrow,
                           COLORREF crMask)
{
    if (CLoadedStrips::IsGone())
        return ::ImageList_LoadImage(hInstance, lpszBitmap, cx, nGrow, crMask, IMAGE_BITMAP, 0);
    static CLoadedStrips strips;
    return strips.Load(hInstance, lpszBitmap, cx, nGrow, crMask);
}

} // namespace

CImageList::~CImageList()
{
    DeleteImageList();
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    LPCTSTR lpszBitmap = MAKEINTRESOURCE(nBitmapID);
    return Attach(LoadBitmapStrip(AfxFindResourceHandle(lpszBitmap, RT_BITMAP), lpszBitmap, cx,
                                  nGrow, crMask));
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
