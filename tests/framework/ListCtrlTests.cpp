// CListCtrl on a real list view, and CImageList from a bitmap resource.
#include "Probes.h"
#include "StringPrinters.h"
#include "TestResources.h"
#include "TestWindows.h"

#include <gtest/gtest.h>

#include <string>

namespace pellavin::test
{
namespace
{

// The mask colour for the strip: pixels of this colour become the transparent part of an image.
const COLORREF kMagenta = RGB(255, 0, 255);

// A real report view inside a parent window. The control is subclassed by a CProbeList, so its
// messages pass through that class's map first. The list is declared after the parent and is
// therefore destructed before it.
class ListCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list view class has to be registered before CreateWindowExA can find it by name.
        INITCOMMONCONTROLSEX init = {sizeof(init), ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&init);
        ASSERT_TRUE(parent.Attach(CreateTestWindow(WS_OVERLAPPEDWINDOW)));
        // Shared image lists stay ours when the list goes.
        HWND hList = CreateWindowExA(0, WC_LISTVIEWA, "",
                                     WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHAREIMAGELISTS, 0, 0,
                                     280, 180, parent.m_hWnd, nullptr, nullptr, nullptr);
        // From here on LVM_INSERTCOLUMN reaches CProbeList::OnInsertColumn, which fills
        // lastColumn.
        ASSERT_TRUE(list.SubclassWindow(hList));
    }

    CWnd parent;
    CProbeList list;
};

// A width or sub-item of -1 means not given, and its mask bit must then be absent, so that the
// control does not read the field. The format and text bits are expected in all three cases.
TEST_F(ListCtrlTest, InsertColumnNamesOnlyWhatItIsGiven)
{
    struct Case
    {
        // Serves both as the trace label and as the column's heading.
        const char* what;
        int nWidth;
        int nSubItem;
        UINT expectedMask;
    };
    const Case cases[] = {
        {"neither width nor sub-item", -1, -1, LVCF_FMT | LVCF_TEXT},
        {"a width", 120, -1, LVCF_FMT | LVCF_TEXT | LVCF_WIDTH},
        {"a width and a sub-item", 80, 2, LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM},
    };
    int nCol = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(list.InsertColumn(nCol, CString(c.what), LVCFMT_LEFT, c.nWidth, c.nSubItem),
                  nCol);
        EXPECT_EQ(list.lastColumn.mask, c.expectedMask);
        EXPECT_EQ(list.lastColumn.fmt, LVCFMT_LEFT);
        // The fields cx and iSubItem carry a meaning only together with their mask bits, so they
        // are compared just where a value was passed.
        if (c.nWidth != -1)
        {
            EXPECT_EQ(list.lastColumn.cx, c.nWidth);
        }
        if (c.nSubItem != -1)
        {
            EXPECT_EQ(list.lastColumn.iSubItem, c.nSubItem);
        }

        // The heading is asked of the control itself: the pszText in lastColumn is a copied
        // pointer to text that need not outlive the InsertColumn call.
        TCHAR heading[64] = {};
        LVCOLUMN column = {};
        column.mask = LVCF_TEXT;
        column.pszText = heading;
        column.cchTextMax = _countof(heading);
        ASSERT_TRUE(SendMessage(list.m_hWnd, LVM_GETCOLUMN, nCol, (LPARAM)&column));
        EXPECT_EQ(CString(heading), CString(c.what));
        ++nCol;
    }
}

TEST_F(ListCtrlTest, ItemsAndTheirTexts)
{
    list.InsertColumn(0, _T("First"));
    list.InsertColumn(1, _T("Second"));
    EXPECT_EQ(list.InsertItem(0, _T("row 0")), 0);
    // The form with a third argument, the image index; the index returned is that of the new row,
    // as in the shorter form.
    EXPECT_EQ(list.InsertItem(1, _T("row 1"), 0), 1);
    EXPECT_EQ(list.GetItemCount(), 2);

    // 100 times 10 characters, 1000 in all.
    std::string longText;
    for (int i = 0; i < 100; ++i)
        longText += "0123456789";
    EXPECT_TRUE(list.SetItemText(1, 1, CString(longText.c_str())));
    EXPECT_EQ(list.GetItemText(0, 0), "row 0");
    EXPECT_EQ(list.GetItemText(1, 1), CString(longText.c_str())) << "longer than a first buffer";
    // This cell was never given a text, and reads back as empty.
    EXPECT_EQ(list.GetItemText(0, 1), "");
}

// GetNextItem starts after the index it is given: -1 searches from the top, and 2 finds item 3
// rather than item 2 again.
TEST_F(ListCtrlTest, SelectionReadsBack)
{
    list.InsertColumn(0, _T("Only"));
    for (int i = 0; i < 4; ++i)
        list.InsertItem(i, _T("row"));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
    // The last argument is the mask of the bits to change. The list allows multiple selection, so
    // selecting item 3 next does not clear item 2.
    EXPECT_TRUE(list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_TRUE(list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list.GetNextItem(2, LVNI_SELECTED), 3);
    EXPECT_EQ(list.GetItemState(2, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), 0u);
    EXPECT_EQ(list.GetSelectedCount(), 2u);
}

// The second call returns the styles set by the first and drops them: full-row select and grid
// lines do not survive beside the label tip.
TEST_F(ListCtrlTest, SetExtendedStyleReplacesEveryExtendedStyle)
{
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    EXPECT_EQ(list.SetExtendedStyle(LVS_EX_LABELTIP),
              static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES));
    EXPECT_EQ(list.GetExtendedStyle(), static_cast<DWORD>(LVS_EX_LABELTIP));
}

// The list handed back has to be the very object passed in before, so the checks compare addresses
// and not just handles.
TEST_F(ListCtrlTest, SetImageListHandsBackTheOneBefore)
{
    CImageList first;
    CImageList second;
    ASSERT_TRUE(first.Create(IDB_TEST_STRIP, 16, 1, kMagenta));
    ASSERT_TRUE(second.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 1));
    EXPECT_EQ(list.SetImageList(&first, LVSIL_SMALL), nullptr);
    EXPECT_EQ(list.SetImageList(&second, LVSIL_SMALL), &first);
    EXPECT_EQ(list.GetImageList(LVSIL_SMALL), &second);

    // An image list that no object of ours holds comes back in a temporary one.
    HIMAGELIST hForeign = ImageList_Create(16, 16, ILC_COLOR24, 0, 1);
    list.SetImageList(CImageList::FromHandle(hForeign), LVSIL_SMALL);
    // Passing null takes the foreign list off the control. After this the control holds none of
    // the lists made here, so they can all be destroyed.
    CImageList* pForeign = list.SetImageList(nullptr, LVSIL_SMALL);
    ASSERT_NE(pForeign, nullptr);
    EXPECT_EQ(pForeign->m_hImageList, hForeign);
    EXPECT_EQ(CImageList::FromHandlePermanent(hForeign), nullptr);
    // The temporary object does not own the handle, so the test frees it.
    ImageList_Destroy(hForeign);
}

TEST(ImageListTest, CreateFromABitmapResource)
{
    // A plain copy of the handle that outlives the object, to check after the inner block what the
    // destructor did.
    HIMAGELIST hImageList = nullptr;
    {
        CImageList imageList;
        ASSERT_TRUE(imageList.Create(IDB_TEST_STRIP, 16, 1, kMagenta));
        hImageList = imageList;
        EXPECT_EQ(imageList.GetImageCount(), 3) << "a 48-pixel strip in 16-pixel images";
        EXPECT_EQ(CImageList::FromHandle(hImageList), &imageList);

        // The mask colour is transparent: magenta shows the background.
        HDC hScreen = GetDC(nullptr);
        HDC hDC = CreateCompatibleDC(hScreen);
        // Made from the screen's DC, because a new memory DC holds a monochrome bitmap and a
        // bitmap compatible with it would have no colours.
        HBITMAP hBitmap = CreateCompatibleBitmap(hScreen, 16, 16);
        ReleaseDC(nullptr, hScreen);
        HGDIOBJ hOld = SelectObject(hDC, hBitmap);
        RECT rect = {0, 0, 16, 16};
        // White differs from both magenta and the blue expected below, so a pixel tells whether it
        // was masked or drawn.
        FillRect(hDC, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EXPECT_TRUE(ImageList_Draw(imageList, 0, hDC, 0, 0, ILD_TRANSPARENT));
        EXPECT_EQ(GetPixel(hDC, 0, 0), RGB(255, 255, 255));
        // Blue at the middle shows that the image itself was drawn and not masked away as a whole.
        EXPECT_EQ(GetPixel(hDC, 8, 8), RGB(0, 0, 255));
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(hDC, hOld);
        DeleteObject(hBitmap);
        DeleteDC(hDC);
    }
    EXPECT_EQ(ImageList_GetImageCount(hImageList), 0) << "the destructor destroyed it";

    CImageList missing;
    // A failed Create reports FALSE and leaves the object without a handle.
    EXPECT_FALSE(missing.Create(IDB_TEST_MISSING, 16, 1, kMagenta));
    EXPECT_EQ(missing.GetSafeHandle(), nullptr);
}

} // namespace
} // namespace pellavin::test
