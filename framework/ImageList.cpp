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

HIMAGELIST LoadStrip(HINSTANCE hInstance, UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    return ::ImageList_LoadImage(hInstance, MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask,
                                 IMAGE_BITMAP, 0);
}

// The image list flag for the colour depth of a loaded list's bitmap; 0 for
// a depth whose pictures are not kept (1 bit, and 32 bits, which may carry
// an alpha channel that a copy through GDI would not keep).
UINT ColourFlag(HIMAGELIST hLoaded)
{
    IMAGEINFO info = {};
    BITMAP image = {};
    if (!::ImageList_GetImageInfo(hLoaded, 0, &info) ||
        ::GetObject(info.hbmImage, sizeof(image), &image) != sizeof(image))
        return 0;
    switch (image.bmBitsPixel)
    {
    case 4:
        return ILC_COLOR4;
    case 8:
        return ILC_COLOR8;
    case 16:
        return ILC_COLOR16;
    case 24:
        return ILC_COLOR24;
    default:
        return 0;
    }
}

// A bitmap resource cut as ImageList_Add takes it: the picture in exact
// colours with its mask-coloured pixels black, and a monochrome mask set where
// the picture has the mask colour. Nothing is left made when a step fails.
class CMaskedBitmap
{
public:
    CMaskedBitmap() = default;
    CMaskedBitmap(const CMaskedBitmap&) = delete;
    CMaskedBitmap& operator=(const CMaskedBitmap&) = delete;
    ~CMaskedBitmap() { Delete(); }

    bool Cut(HINSTANCE hInstance, UINT nBitmapID, COLORREF crMask)
    {
        // A DIB section keeps the resource's colours whatever the screen's depth.
        auto hLoaded = static_cast<HBITMAP>(::LoadImage(hInstance, MAKEINTRESOURCE(nBitmapID),
                                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        BITMAP loaded = {};
        bool bDone = hLoaded != nullptr &&
                     ::GetObject(hLoaded, sizeof(loaded), &loaded) == sizeof(loaded) &&
                     loaded.bmWidth > 0 && loaded.bmHeight > 0;
        if (bDone)
        {
            m_size = {loaded.bmWidth, loaded.bmHeight};
            bDone = Make(hLoaded, crMask);
        }
        if (hLoaded != nullptr)
            ::DeleteObject(hLoaded);
        if (!bDone)
            Delete();
        return bDone;
    }

    // Hands the two bitmaps over; the caller deletes them.
    void Release(HBITMAP& hColour, HBITMAP& hMask)
    {
        hColour = m_hColour;
        hMask = m_hMask;
        m_hColour = nullptr;
        m_hMask = nullptr;
    }

    SIZE GetSize() const { return m_size; }

private:
    bool Make(HBITMAP hLoaded, COLORREF crMask)
    {
        BITMAPINFO colour = {};
        colour.bmiHeader.biSize = sizeof(colour.bmiHeader);
        colour.bmiHeader.biWidth = m_size.cx;
        colour.bmiHeader.biHeight = m_size.cy;
        colour.bmiHeader.biPlanes = 1;
        colour.bmiHeader.biBitCount = 32;
        colour.bmiHeader.biCompression = BI_RGB;
        void* pBits = nullptr;
        m_hColour = ::CreateDIBSection(nullptr, &colour, DIB_RGB_COLORS, &pBits, nullptr, 0);
        m_hMask = ::CreateBitmap(m_size.cx, m_size.cy, 1, 1, nullptr);
        HDC hSource = ::CreateCompatibleDC(nullptr);
        HDC hTarget = ::CreateCompatibleDC(nullptr);
        bool bDone =
            m_hColour != nullptr && m_hMask != nullptr && hSource != nullptr && hTarget != nullptr;
        if (bDone)
        {
            HGDIOBJ hOldSource = ::SelectObject(hSource, hLoaded);
            HGDIOBJ hOldTarget = ::SelectObject(hTarget, m_hMask);
            // Colour to monochrome: pixels of the background colour become 1.
            ::SetBkColor(hSource, crMask);
            bDone = ::BitBlt(hTarget, 0, 0, m_size.cx, m_size.cy, hSource, 0, 0, SRCCOPY) &&
                    ::SelectObject(hTarget, m_hColour) != nullptr &&
                    ::BitBlt(hTarget, 0, 0, m_size.cx, m_size.cy, hSource, 0, 0, SRCCOPY) &&
                    ::SelectObject(hSource, m_hMask) != nullptr;
            // Monochrome to colour: 1 becomes the background colour, black,
            // 0 the text colour, white; ANDed, the masked pixels turn black.
            ::SetBkColor(hTarget, RGB(0, 0, 0));
            ::SetTextColor(hTarget, RGB(255, 255, 255));
            bDone = bDone && ::BitBlt(hTarget, 0, 0, m_size.cx, m_size.cy, hSource, 0, 0, SRCAND);
            ::SelectObject(hSource, hOldSource);
            ::SelectObject(hTarget, hOldTarget);
            ::GdiFlush();
        }
        if (hSource != nullptr)
            ::DeleteDC(hSource);
        if (hTarget != nullptr)
            ::DeleteDC(hTarget);
        return bDone;
    }

    void Delete()
    {
        if (m_hColour != nullptr)
            ::DeleteObject(m_hColour);
        if (m_hMask != nullptr)
            ::DeleteObject(m_hMask);
        m_hColour = nullptr;
        m_hMask = nullptr;
    }

    HBITMAP m_hColour = nullptr; // owned until released
    HBITMAP m_hMask = nullptr;   // owned until released
    SIZE m_size = {0, 0};
};

// The pictures of bitmap strips that image lists were made from, kept for
// the module: a dialog shown again makes its own list from them, which costs
// a fraction of loading and masking the bitmap anew. A strip is known by its
// module, number and resource bytes, so a module unloaded and another loaded
// at its address cannot get the old pictures. Entries stay until the module
// ends, so their bitmaps may be used outside the lock that finds them.
class CKeptStrips
{
public:
    CKeptStrips() = default;
    CKeptStrips(const CKeptStrips&) = delete;
    CKeptStrips& operator=(const CKeptStrips&) = delete;

    // At the module's end; a static object destroyed after this one that
    // still makes an image list loads its bitmap anew.
    ~CKeptStrips()
    {
        s_bGone = true;
        for (const Strip& strip : m_strips)
        {
            ::DeleteObject(strip.pictures.hColour);
            ::DeleteObject(strip.pictures.hMask);
        }
    }

    static bool IsGone() { return s_bGone; }

    // A new image list, the caller's to destroy, showing what ImageList_LoadImage
    // makes of the bitmap; null when the bitmap cannot be loaded.
    HIMAGELIST Make(HINSTANCE hInstance, UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
    {
        // Only a plain colour is a mask colour to keep pictures for.
        if (cx <= 0 || (crMask & 0xFF000000) != 0)
            return LoadStrip(hInstance, nBitmapID, cx, nGrow, crMask);
        HRSRC hResource = ::FindResource(hInstance, MAKEINTRESOURCE(nBitmapID), RT_BITMAP);
        const void* pBits =
            hResource != nullptr ? ::LockResource(::LoadResource(hInstance, hResource)) : nullptr;
        const DWORD nSize = pBits != nullptr ? ::SizeofResource(hInstance, hResource) : 0;
        if (nSize == 0)
            return LoadStrip(hInstance, nBitmapID, cx, nGrow, crMask);
        const Key key = {hInstance, nBitmapID, cx, crMask, static_cast<const BYTE*>(pBits), nSize};

        ::AcquireSRWLockShared(&m_lock);
        const Strip* pStrip = Find(key);
        const Pictures found = pStrip != nullptr ? pStrip->pictures : Pictures{};
        ::ReleaseSRWLockShared(&m_lock);
        if (pStrip != nullptr)
        {
            HIMAGELIST hMade = MakeFrom(found, cx, nGrow);
            return hMade != nullptr ? hMade : LoadStrip(hInstance, nBitmapID, cx, nGrow, crMask);
        }

        HIMAGELIST hLoaded = LoadStrip(hInstance, nBitmapID, cx, nGrow, crMask);
        if (hLoaded != nullptr)
            Keep(key, hLoaded);
        return hLoaded;
    }

private:
    // A program with more bitmaps than this loads the rest each time.
    static const size_t kMostStrips = 32;

    struct Key
    {
        HINSTANCE hInstance;
        UINT nBitmapID;
        int cx;
        COLORREF crMask;
        const BYTE* pBits; // the resource's bytes, in its module
        DWORD nSize;
    };

    struct Pictures
    {
        UINT nColourFlag; // the depth ImageList_LoadImage gave the list
        int cy;
        int nImages;
        HBITMAP hColour; // the picture, masked pixels black
        HBITMAP hMask;   // 1 where the picture has the mask colour
    };

    struct Strip
    {
        HINSTANCE hInstance;
        UINT nBitmapID;
        int cx;
        COLORREF crMask;
        std::vector<BYTE> bits; // a copy of the resource's bytes
        Pictures pictures;      // owned: deleted with the cache
    };

    const Strip* Find(const Key& key) const
    {
        for (const Strip& strip : m_strips)
        {
            if (strip.hInstance == key.hInstance && strip.nBitmapID == key.nBitmapID &&
                strip.cx == key.cx && strip.crMask == key.crMask &&
                strip.bits.size() == key.nSize &&
                std::equal(key.pBits, key.pBits + key.nSize, strip.bits.begin()))
                return &strip;
        }
        return nullptr;
    }

    HIMAGELIST MakeFrom(const Pictures& strip, int cx, int nGrow)
    {
        HIMAGELIST hMade =
            ::ImageList_Create(cx, strip.cy, ILC_MASK | strip.nColourFlag, strip.nImages, nGrow);
        if (hMade == nullptr)
            return nullptr;
        // ImageList_Add copies from the bitmaps, which it selects into a DC:
        // one thread at a time.
        ::AcquireSRWLockExclusive(&m_addLock);
        const int nFirst = ::ImageList_Add(hMade, strip.hColour, strip.hMask);
        ::ReleaseSRWLockExclusive(&m_addLock);
        if (nFirst == 0 && ::ImageList_GetImageCount(hMade) == strip.nImages)
            return hMade;
        ::ImageList_Destroy(hMade);
        return nullptr;
    }

    // Keeps the pictures of a bitmap just loaded into hLoaded, when its depth
    // and size are ones a list made from them reproduces.
    void Keep(const Key& key, HIMAGELIST hLoaded)
    {
        const UINT nColourFlag = ColourFlag(hLoaded);
        int cx = 0;
        int cy = 0;
        const int nImages = ::ImageList_GetImageCount(hLoaded);
        if (nColourFlag == 0 || !::ImageList_GetIconSize(hLoaded, &cx, &cy) || cx != key.cx ||
            nImages <= 0)
            return;
        CMaskedBitmap cut;
        if (!cut.Cut(key.hInstance, key.nBitmapID, key.crMask) ||
            cut.GetSize().cx != cx * nImages || cut.GetSize().cy != cy)
            return;
        Strip strip = {key.hInstance,
                       key.nBitmapID,
                       cx,
                       key.crMask,
                       std::vector<BYTE>(key.pBits, key.pBits + key.nSize),
                       Pictures{nColourFlag, cy, nImages, nullptr, nullptr}};
        cut.Release(strip.pictures.hColour, strip.pictures.hMask);
        ::AcquireSRWLockExclusive(&m_lock);
        // Another thread may have kept the same strip meanwhile.
        const bool bKept = m_strips.size() < kMostStrips && Find(key) == nullptr;
        if (bKept)
            m_strips.push_back(std::move(strip));
        ::ReleaseSRWLockExclusive(&m_lock);
        if (!bKept)
        {
            ::DeleteObject(strip.pictures.hColour);
            ::DeleteObject(strip.pictures.hMask);
        }
    }

    static bool s_bGone; // trivially destructible: readable at any time

    SRWLOCK m_lock = SRWLOCK_INIT;    // guards m_strips
    SRWLOCK m_addLock = SRWLOCK_INIT; // guards the use of the kept bitmaps
    std::vector<Strip> m_strips;
};

bool CKeptStrips::s_bGone = false;

HIMAGELIST MakeStrip(HINSTANCE hInstance, UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    if (CKeptStrips::IsGone())
        return LoadStrip(hInstance, nBitmapID, cx, nGrow, crMask);
    static CKeptStrips strips;
    return strips.Make(hInstance, nBitmapID, cx, nGrow, crMask);
}

} // namespace

CImageList::~CImageList()
{
    DeleteImageList();
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    return Attach(MakeStrip(AfxFindResourceHandle(MAKEINTRESOURCE(nBitmapID), RT_BITMAP), nBitmapID,
                            cx, nGrow, crMask));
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
