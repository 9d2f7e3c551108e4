// The row icon and its image list, and what the dialog leaves behind in the
// process once it is gone.
#include "PellavinDlg.h"
#include "resource.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <vector>

#include "DialogHarness.h"
#include "TestSupport.h"

using namespace pellavin::test;

namespace
{

struct IconFacts
{
    HIMAGELIST list = nullptr;
    int imageCount = -1;
    int width = -1;
    int height = -1;
    std::vector<int> rowImages;
    COLORREF maskedPixel = CLR_INVALID; // top row: magenta in the bitmap
    COLORREF borderPixel = CLR_INVALID; // the card's green border
};

constexpr COLORREF kBackground = RGB(1, 2, 3);

// Draws image 0 with its mask over a known background and reads two pixels.
void ReadDrawnPixels(HIMAGELIST list, IconFacts& facts)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(kBackground);
    const RECT all = {0, 0, 16, 16};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ImageList_Draw(list, 0, dc, 0, 0, ILD_TRANSPARENT);
    facts.maskedPixel = GetPixel(dc, 0, 0);
    facts.borderPixel = GetPixel(dc, 0, 1);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(RowIcon, EveryRowShowsTheOneMaskedImageUntilTheDialogIsGone)
{
    UniqueStore store = MakeMemoryStore({"alice", "bob", "carol"});
    IconFacts facts;
    {
        CPellavinDlg dlg;
        dlg.m_hStore = store.get();
        ShowDialog(dlg,
                   [&](HWND, HWND list)
                   {
                       facts.list = reinterpret_cast<HIMAGELIST>(
                           SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
                       facts.imageCount = ImageList_GetImageCount(facts.list);
                       ImageList_GetIconSize(facts.list, &facts.width, &facts.height);
                       for (int row = 0; row < ItemCount(list); ++row)
                           facts.rowImages.push_back(ItemImage(list, row));
                       ReadDrawnPixels(facts.list, facts);
                   });
        ASSERT_NE(facts.list, nullptr);
        EXPECT_EQ(facts.imageCount, 1);
        EXPECT_EQ(facts.width, 16);
        EXPECT_EQ(facts.height, 16);
        EXPECT_EQ(facts.rowImages, std::vector<int>({0, 0, 0}));
        // Magenta is the mask colour: transparent where the bitmap has it.
        EXPECT_EQ(facts.maskedPixel, kBackground);
        EXPECT_NE(facts.borderPixel, kBackground);
    }
    EXPECT_FALSE(IsImageListAlive(facts.list)) << "the row image list outlived the dialog";
    EXPECT_TRUE(CloseStoreChecked(std::move(store)));
}

// What an image list shows: image 0 drawn with its mask over the background,
// pixel by pixel, and the colour depth of its bitmaps.
struct Drawn
{
    std::vector<COLORREF> pixels;
    int imageBits = 0;
    int maskBits = 0;

    bool operator==(const Drawn& other) const
    {
        return pixels == other.pixels && imageBits == other.imageBits && maskBits == other.maskBits;
    }
};

Drawn Draw(HIMAGELIST list)
{
    Drawn drawn;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(kBackground);
    const RECT all = {0, 0, 16, 16};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ImageList_Draw(list, 0, dc, 0, 0, ILD_TRANSPARENT);
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 16; ++x)
            drawn.pixels.push_back(GetPixel(dc, x, y));
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    IMAGEINFO info = {};
    if (ImageList_GetImageInfo(list, 0, &info))
    {
        BITMAP image = {};
        BITMAP mask = {};
        GetObject(info.hbmImage, sizeof(image), &image);
        GetObject(info.hbmMask, sizeof(mask), &mask);
        drawn.imageBits = image.bmBitsPixel;
        drawn.maskBits = mask.bmBitsPixel;
    }
    return drawn;
}

// The bitmap is loaded once per process; each showing still gets an image
// list of its own, the same as one loaded from the bitmap there and then.
TEST(RowIcon, EachShowingHasItsOwnImageListShowingTheBitmap)
{
    HIMAGELIST fresh =
        ImageList_LoadImage(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDB_CERTIFICATE), 16, 1,
                            RGB(255, 0, 255), IMAGE_BITMAP, 0);
    ASSERT_NE(fresh, nullptr);
    const Drawn expected = Draw(fresh);
    ImageList_Destroy(fresh);

    UniqueStore store = MakeMemoryStore({"alice"});
    std::vector<HIMAGELIST> lists;
    for (int showing = 0; showing < 3; ++showing)
    {
        SCOPED_TRACE(showing);
        CPellavinDlg dlg;
        dlg.m_hStore = store.get();
        Drawn drawn;
        ShowDialog(dlg,
                   [&](HWND, HWND list)
                   {
                       lists.push_back(reinterpret_cast<HIMAGELIST>(
                           SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0)));
                       drawn = Draw(lists.back());
                   });
        EXPECT_TRUE(drawn == expected) << "the row icon differs from the bitmap's";
        EXPECT_EQ(ImageList_GetImageCount(lists.back()), 1);
    }
    ASSERT_EQ(lists.size(), 3u);
    for (HIMAGELIST list : lists)
        EXPECT_FALSE(IsImageListAlive(list)) << "a showing's image list outlived its dialog";
    EXPECT_TRUE(CloseStoreChecked(std::move(store)));
}

void ShowOnce(HCERTSTORE store)
{
    CPellavinDlg dlg;
    dlg.m_hStore = store;
    ShowDialog(dlg, [](HWND, HWND list) { SetSelected(list, 1, true); });
}

TEST(Resources, ShowingTheDialogManyTimesLeavesNothingBehind)
{
    UniqueStore store = MakeMemoryStore({"alice", "bob", "carol"});
    // The first showing loads what the process keeps: classes, stock objects, cached DCs.
    ShowOnce(store.get());
    const int gdiBefore = CountGdiObjects();
    const int windowsBefore = CountThreadWindows();

    for (int i = 0; i < 30; ++i)
        ShowOnce(store.get());

    EXPECT_EQ(CountThreadWindows(), windowsBefore);
    if (gdiBefore >= 0)
    {
        EXPECT_EQ(CountGdiObjects(), gdiBefore) << "GDI objects leaked over 30 showings";
    }
    EXPECT_TRUE(CloseStoreChecked(std::move(store)));
}

} // namespace
