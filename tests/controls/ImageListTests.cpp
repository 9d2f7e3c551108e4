// The row icon and its image list, and what the dialog leaves behind in the
// process once it is gone.
#include "PellavinDlg.h"
#include "resource.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

#include "DialogHarness.h"
#include "TestSupport.h"

using namespace pellavin::test;

namespace
{

// Filled in by the callback while the dialog is up and checked after ShowDialog returns. The
// starting values can't pass for real answers: if the callback never ran, list stays null and the
// test stops at its ASSERT_NE.
struct IconFacts
{
    // Borrowed: LVM_GETIMAGELIST hands over no ownership, so the tests never destroy this handle.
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
    // Made from the screen DC, since a new memory DC holds a 1x1 monochrome bitmap and a bitmap
    // compatible with that would have no colours to read back.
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
    // A bitmap can't be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(RowIcon, EveryRowShowsTheOneMaskedImageUntilTheDialogIsGone)
{
    UniqueStore store = MakeMemoryStore({"alice", "bob", "carol"});
    // Declared outside the dialog's block so that the handle can still be asked about once dlg has
    // been destroyed.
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
    // Must stay below the inner block's closing brace: it is the end of dlg's life, not the end of
    // ShowDialog, that the list is tested against.
    EXPECT_FALSE(IsImageListAlive(facts.list)) << "the row image list outlived the dialog";
    EXPECT_TRUE(CloseStoreChecked(std::move(store)));
}

// What an image list shows: every image drawn in one style over the
// background, and the colour depth of its bitmaps.
struct Drawn
{
    // One DWORD per pixel, top row first, with the images side by side: three 20x20 images give
    // rows of 60 and 1200 values.
    std::vector<DWORD> pixels;
    int imageBits = 0;
    int maskBits = 0;
    int count = 0;
    int cx = 0;
    int cy = 0;

    bool operator==(const Drawn& other) const
    {
        // Takes in all six fields; a field added to Drawn has to be added here too, or differences
        // in it go unnoticed.
        return pixels == other.pixels && imageBits == other.imageBits &&
               maskBits == other.maskBits && count == other.count && cx == other.cx &&
               cy == other.cy;
    }
};

// Draws the images into a 32-bit memory bitmap and copies the pixels out, so the result stays
// usable after the list is destroyed. A list without images gives a Drawn with no pixels and
// depths of 0.
Drawn Draw(HIMAGELIST list, UINT style = ILD_TRANSPARENT)
{
    Drawn drawn;
    drawn.count = ImageList_GetImageCount(list);
    if (!ImageList_GetIconSize(list, &drawn.cx, &drawn.cy) || drawn.count <= 0)
        return drawn;
    const int width = drawn.cx * drawn.count;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the bitmap top-down, so that pixels[0] is the top left corner.
    info.bmiHeader.biHeight = -drawn.cy;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding, which lets the whole bitmap be copied as width * cy
    // consecutive DWORDs.
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    if (bitmap == nullptr || dc == nullptr)
    {
        ADD_FAILURE() << "no bitmap to draw into";
        return drawn;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(kBackground);
    const RECT all = {0, 0, width, drawn.cy};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    for (int i = 0; i < drawn.count; ++i)
        ImageList_Draw(list, i, dc, i * drawn.cx, 0, style);
    // GDI may batch drawing calls; without the flush, the memory behind bits could be read before
    // the images are in it.
    GdiFlush();
    const auto* first = static_cast<const DWORD*>(bits);
    // Copied before DeleteObject below, because the memory at bits belongs to the bitmap and goes
    // with it.
    drawn.pixels.assign(first, first + static_cast<size_t>(width) * drawn.cy);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    IMAGEINFO images = {};
    // The two bitmaps belong to the image list and are only measured here. Their depths are kept
    // because lists of different depths can still draw the same pixels.
    if (ImageList_GetImageInfo(list, 0, &images))
    {
        BITMAP image = {};
        BITMAP mask = {};
        GetObject(images.hbmImage, sizeof(image), &image);
        GetObject(images.hbmMask, sizeof(mask), &mask);
        drawn.imageBits = image.bmBitsPixel;
        drawn.maskBits = mask.bmBitsPixel;
    }
    return drawn;
}

constexpr COLORREF kMagenta = RGB(255, 0, 255);

struct Strip
{
    // The resource, the width of one image and the mask colour go unchanged to both
    // CImageList::Create and ImageList_LoadImage, so the two cut the bitmap alike.
    UINT id;
    int cx;
    COLORREF mask;
    const char* what;
};

// Bitmaps as the choosers cut them, and the same bitmaps cut otherwise.
const Strip kStrips[] = {
    {IDB_CERTIFICATE, 16, kMagenta, "the row icon"},
    {IDB_ROW_ICONS_16, 16, kMagenta, "the 16-pixel strip"},
    {IDB_ROW_ICONS_20, 20, kMagenta, "the 20-pixel strip"},
    {IDB_ROW_ICONS_24, 24, kMagenta, "the 24-pixel strip"},
    {IDB_ROW_ICONS_32, 32, kMagenta, "the 32-pixel strip"},
    {IDB_CERTIFICATE, 8, kMagenta, "the row icon cut in two"},
    {IDB_CERTIFICATE, 16, RGB(255, 255, 255), "the row icon with white as its mask colour"},
    {IDB_CERTIFICATE, 16, CLR_NONE, "the row icon without a mask"},
    {IDB_ROW_ICONS_20, 16, kMagenta, "a strip that is no whole number of images wide"},
};

// ILD_MASK draws the mask itself and ILD_BLEND50 blends the image with a colour, so a wrong mask
// shows up even where the plain styles look alike.
const UINT kStyles[] = {ILD_TRANSPARENT, ILD_NORMAL, ILD_MASK, ILD_BLEND50};

// One Drawn per style in the order of kStyles, so two results can be compared element by element.
std::vector<Drawn> DrawAll(HIMAGELIST list)
{
    std::vector<Drawn> drawn;
    for (UINT style : kStyles)
        drawn.push_back(Draw(list, style));
    return drawn;
}

struct ImageListDeleter
{
    void operator()(HIMAGELIST list) const { ImageList_Destroy(list); }
};
using UniqueImageList = std::unique_ptr<std::remove_pointer_t<HIMAGELIST>, ImageListDeleter>;

// A failed load is reported here but still returned, as a null pointer; the deleter is not called
// for null.
UniqueImageList ImageListFromFresh(const Strip& strip)
{
    UniqueImageList fresh(ImageList_LoadImage(GetModuleHandle(nullptr), MAKEINTRESOURCE(strip.id),
                                              strip.cx, 1, strip.mask, IMAGE_BITMAP, 0));
    EXPECT_NE(fresh, nullptr);
    return fresh;
}

std::vector<Drawn> DrawFresh(const Strip& strip)
{
    // The temporary owner lives to the end of this statement, so the list is destroyed only after
    // DrawAll has finished with it.
    return DrawAll(ImageListFromFresh(strip).get());
}

// CImageList::Create keeps what it cut from a bitmap for the module; every
// list it makes, the first and those after, is one of its own that draws
// what a list loaded there and then draws, in every style and at its depth.
TEST(ImageListFromBitmap, EveryListDrawsWhatAFreshLoadDraws)
{
    // Entries 0, 5, 6 and 7 cut the same bitmap with different widths or masks, and 2 and 8 share
    // another. Images kept by resource number alone would therefore be drawn wrongly for the later
    // entries.
    for (const Strip& strip : kStrips)
    {
        SCOPED_TRACE(strip.what);
        const std::vector<Drawn> expected = DrawFresh(strip);
        std::vector<HIMAGELIST> made;
        {
            // All three lists stay alive together, so a repeated handle means a shared list and
            // not an address used again after a list was freed.
            CImageList images[3];
            for (int time = 0; time < 3; ++time)
            {
                SCOPED_TRACE(time);
                ASSERT_TRUE(images[time].Create(strip.id, strip.cx, 1, strip.mask));
                const HIMAGELIST list = images[time].GetSafeHandle();
                for (HIMAGELIST before : made)
                    EXPECT_NE(list, before) << "a list handed out twice";
                made.push_back(list);
                EXPECT_TRUE(DrawAll(list) == expected)
                    << "the list draws otherwise than a freshly loaded one";
                // Its owner's changes stay in it: the next list is whole.
                EXPECT_TRUE(ImageList_Remove(list, -1));
            }
        }
        // The CImageList objects went out of scope with the block above and must have destroyed
        // their lists.
        for (HIMAGELIST list : made)
            EXPECT_FALSE(IsImageListAlive(list));
    }

    CImageList missing;
    // With a number that has no bitmap, Create must return false and leave the object without a
    // handle.
    EXPECT_FALSE(missing.Create(IDB_CERTIFICATE + 100, 16, 1, kMagenta));
    EXPECT_EQ(missing.GetSafeHandle(), nullptr);
}

// Threads making lists from the same bitmaps at once each get whole lists.
TEST(ImageListFromBitmap, ThreadsMakingListsAtOnceEachGetTheirOwn)
{
    const Strip& icon = kStrips[0];
    const Strip& strip = kStrips[3];
    const Drawn expectedIcon = Draw(ImageListFromFresh(icon).get());
    const Drawn expectedStrip = Draw(ImageListFromFresh(strip).get());
    // The threads only count; the one expectation is made on the test's own thread after all have
    // been joined.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int time = 0; time < 10; ++time)
                {
                    CImageList first;
                    CImageList second;
                    // The order matters: || stops at the first failure, so a list that was not
                    // created is never drawn. A round adds at most one, which makes 40 the highest
                    // count from 4 threads of 10 rounds.
                    if (!first.Create(icon.id, icon.cx, 1, icon.mask) ||
                        !second.Create(strip.id, strip.cx, 1, strip.mask) ||
                        !(Draw(first.GetSafeHandle()) == expectedIcon) ||
                        !(Draw(second.GetSafeHandle()) == expectedStrip))
                        ++wrong;
                }
            });
    }
    // Joined before the locals captured by reference go away; destroying a thread that is still
    // joinable would also end the process.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0) << "lists missing or drawing otherwise";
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
                       // Drawn inside the callback, while the list is sure to be in use by the row
                       // list.
                       drawn = Draw(lists.back());
                   });
        EXPECT_TRUE(drawn == expected) << "the row icon differs from the bitmap's";
        // ShowDialog has returned but dlg is still in scope, so the list is expected to last as
        // long as the dialog object.
        EXPECT_EQ(ImageList_GetImageCount(lists.back()), 1);
    }
    ASSERT_EQ(lists.size(), 3u);
    // The handles are not compared with each other: each list is gone before the next showing, so
    // an address may come back.
    for (HIMAGELIST list : lists)
        EXPECT_FALSE(IsImageListAlive(list)) << "a showing's image list outlived its dialog";
    EXPECT_TRUE(CloseStoreChecked(std::move(store)));
}

void ShowOnce(HCERTSTORE store)
{
    CPellavinDlg dlg;
    dlg.m_hStore = store;
    // Selects the second row, so the store needs at least two certificates.
    ShowDialog(dlg, [](HWND, HWND list) { SetSelected(list, 1, true); });
}

TEST(Resources, ShowingTheDialogManyTimesLeavesNothingBehind)
{
    UniqueStore store = MakeMemoryStore({"alice", "bob", "carol"});
    // The first showing loads what the process keeps: classes, stock objects, cached DCs.
    ShowOnce(store.get());
    const int gdiBefore = CountGdiObjects();
    const int windowsBefore = CountThreadWindows();

    // Thirty rounds make a small leak plain: one object left per showing would raise the count by
    // 30.
    for (int i = 0; i < 30; ++i)
        ShowOnce(store.get());

    EXPECT_EQ(CountThreadWindows(), windowsBefore);
    // A negative baseline leaves out the GDI comparison; the window count above is compared either
    // way.
    if (gdiBefore >= 0)
    {
        EXPECT_EQ(CountGdiObjects(), gdiBefore) << "GDI objects leaked over 30 showings";
    }
    EXPECT_TRUE(CloseStoreChecked(std::move(store)));
}

} // namespace
