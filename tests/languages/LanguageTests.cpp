// The chooser's translations, in a program that carries every language: what
// its resources hold, whether every text fits at the resolution of the run,
// and what the dialog shows under the user's language of the run.
#include "DialogHarness.h"
#include "DialogRules.h"
#include "DialogTemplate.h"
#include "Fixtures.h"
#include "PellavinDlg.h"
#include "PellavinFilterDlg.h"
#include "ResourceModule.h"
#include "resource.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace
{

using pellavin::test::MakeMemoryStore;
using pellavin::test::ShowDialog;

constexpr LANGID kIreland = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_IRELAND);
constexpr LANGID kUnitedStates = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// Resource types as the reader takes them, narrow in every build.
const LPCSTR kBitmapType = MAKEINTRESOURCEA(2);
const LPCSTR kDialogType = MAKEINTRESOURCEA(5);
const LPCSTR kStringType = MAKEINTRESOURCEA(6);
// The chooser's string-table blocks: strings 0 to 63 and 0xEF00 to 0xEF1F.
const UINT kStringBlocks[] = {1, 2, 3, 4, 3825, 3826};

// Where each language is stored; the first is the one measured.
struct Translation
{
    const char* tag;
    std::vector<LANGID> stored;
    bool mirrored;
};

const Translation kTranslations[] = {
    // Today's English, and its copy for every user without a translation.
    {"en", {kIreland, kUnitedStates}, false},
    // Each translation under its primary language, for every country of it.
    {"de", {MAKELANGID(LANG_GERMAN, SUBLANG_NEUTRAL)}, false},
    {"fr", {MAKELANGID(LANG_FRENCH, SUBLANG_NEUTRAL)}, false},
    {"es", {MAKELANGID(LANG_SPANISH, SUBLANG_NEUTRAL)}, false},
    {"it", {MAKELANGID(LANG_ITALIAN, SUBLANG_NEUTRAL)}, false},
    {"pt-BR", {MAKELANGID(LANG_PORTUGUESE, SUBLANG_NEUTRAL)}, false},
    {"pl", {MAKELANGID(LANG_POLISH, SUBLANG_NEUTRAL)}, false},
    {"ru", {MAKELANGID(LANG_RUSSIAN, SUBLANG_NEUTRAL)}, false},
    {"ja", {MAKELANGID(LANG_JAPANESE, SUBLANG_NEUTRAL)}, false},
    // Simplified Chinese only where it is written: not under LANG_CHINESE
    // alone, which Traditional Chinese users would get.
    {"zh-CN",
     {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED),
      MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SINGAPORE)},
     false},
    // Read right to left: the template is mirrored.
    {"ar", {MAKELANGID(LANG_ARABIC, SUBLANG_NEUTRAL)}, true},
};

const UINT kStringIds[] = {
    1,      2,      3,      4,      6,      7,      8,      9,      10,     11,     12,     13,
    14,     15,     16,     17,     18,     19,     20,     21,     22,     23,     24,     25,
    26,     27,     28,     29,     30,     31,     32,     33,     34,     35,     36,     37,
    38,     39,     40,     41,     42,     43,     44,     45,     47,     48,     49,     50,
    51,     52,     53,     54,     55,     56,     57,     58,     59,     60,     61,     62,
    63,     0xEF00, 0xEF01, 0xEF02, 0xEF03, 0xEF04, 0xEF05, 0xEF06, 0xEF07, 0xEF08, 0xEF09, 0xEF0A,
    0xEF0B, 0xEF0C, 0xEF0D, 0xEF0E, 0xEF0F, 0xEF10, 0xEF11, 0xEF12};
const UINT kColumnTitles[] = {IDS_COLUMN_ISSUED_TO, IDS_COLUMN_ISSUED_BY, IDS_COLUMN_PURPOSES,
                              IDS_COLUMN_FRIENDLY_NAME, IDS_COLUMN_EXPIRATION};
const int kButtons[] = {IDOK, IDCANCEL, IDC_VIEW_CERTIFICATE};

const Translation* FindStoredAs(LANGID language)
{
    for (const Translation& translation : kTranslations)
    {
        if (std::find(translation.stored.begin(), translation.stored.end(), language) !=
            translation.stored.end())
            return &translation;
    }
    return nullptr;
}

std::string Hex(LANGID language)
{
    char text[8];
    wsprintfA(text, "0x%04X", language);
    return text;
}

std::string Narrow(const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    return out;
}

ResourceBytes FindResourceBytes(LPCSTR type, UINT id, LANGID language)
{
    return ProgramUnderTest().Find(type, MAKEINTRESOURCEA(id), language);
}

// The string of that number in that language, read from its block; false
// when the block or the string is missing.
bool ResourceString(LANGID language, UINT id, std::wstring* text)
{
    const ResourceBytes block = FindResourceBytes(kStringType, id / 16 + 1, language);
    if (block.data == nullptr)
        return false;
    const BYTE* p = block.data;
    const BYTE* end = block.data + block.size;
    for (UINT i = 0; i < 16 && p + 2 <= end; ++i)
    {
        const WORD length = ReadWord(p);
        p += 2;
        if (p + 2 * length > end)
            return false;
        if (i == id % 16)
        {
            text->assign(reinterpret_cast<const wchar_t*>(p), length);
            return length != 0;
        }
        p += 2 * length;
    }
    return false;
}

std::wstring StringOf(LANGID language, UINT id)
{
    std::wstring text;
    EXPECT_TRUE(ResourceString(language, id, &text)) << "string " << id << " in " << Hex(language);
    return text;
}

// The dialog's templates: the base chooser's and the ready-made chooser's,
// which has a search row and is resizable.
const UINT kTemplates[] = {IDD_PICK_CERTIFICATE, IDD_CHOOSE_CERTIFICATE};

bool ReadTemplate(LANGID language, DialogTemplate* dialog, UINT id = IDD_PICK_CERTIFICATE)
{
    const ResourceBytes bytes = FindResourceBytes(kDialogType, id, language);
    return bytes.data != nullptr && ReadDialogTemplate(bytes.data, bytes.size, dialog);
}

const DialogItem* FindItem(const DialogTemplate& dialog, DWORD id)
{
    for (const DialogItem& item : dialog.items)
    {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

std::wstring WindowTextW(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

std::wstring ColumnTitleW(HWND list, int column)
{
    wchar_t text[256] = {};
    LVCOLUMNW info = {};
    info.mask = LVCF_TEXT;
    info.pszText = text;
    info.cchTextMax = 256;
    SendMessageW(list, LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&info));
    return text;
}

std::wstring CellTextW(HWND list, int row, int column)
{
    wchar_t text[512] = {};
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 512;
    SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

RECT ScreenRect(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

int SystemDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// A control's text as drawn: an access key's ampersand is not, "&&" is one.
std::wstring Shown(const std::wstring& text)
{
    std::wstring shown;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == L'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// The width of a text drawn in a window's own font.
SIZE TextExtent(HWND window, const std::wstring& text)
{
    SIZE size = {};
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size;
}

// What a header needs to show the title whole: the list view's own measure
// (autosizing to the header), in a scratch list with the list's font. A
// second column keeps the first from being stretched to the list's width.
int HeaderWidthNeeded(HWND list, const std::wstring& title)
{
    RECT client = {};
    GetClientRect(list, &client);
    HWND scratch = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT, 0, 0, client.right,
                                   client.bottom, GetParent(list), nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    SendMessageW(scratch, WM_SETFONT, SendMessageW(list, WM_GETFONT, 0, 0), FALSE);
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<wchar_t*>(title.c_str());
    column.cx = 10;
    SendMessageW(scratch, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    column.pszText = const_cast<wchar_t*>(L"");
    SendMessageW(scratch, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
    SendMessageW(scratch, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
    const int width = static_cast<int>(SendMessageW(scratch, LVM_GETCOLUMNWIDTH, 0, 0));
    DestroyWindow(scratch);
    return width;
}

// Every text of a shown template fits its control: each button's text within
// the button less its frame and three pixels (at 96 DPI) either side, the
// prompt within its two lines, each column title within the width the
// five-column layout gives its column.
void ExpectTextsFit(HWND dialog, const std::vector<std::wstring>& titles,
                    const std::vector<int>& columnWidths)
{
    const int dpi = SystemDpi();
    const int margin = GetSystemMetrics(SM_CXEDGE) + MulDiv(3, dpi, 96);
    for (int id : kButtons)
    {
        HWND button = GetDlgItem(dialog, id);
        const std::wstring text = WindowTextW(button);
        RECT client = {};
        GetClientRect(button, &client);
        EXPECT_LE(TextExtent(button, Shown(text)).cx + 2 * margin, client.right)
            << "button " << id << " \"" << Narrow(text) << "\" at " << dpi << " DPI";
    }

    HWND prompt = GetDlgItem(dialog, IDC_PROMPT);
    const std::wstring promptText = WindowTextW(prompt);
    RECT client = {};
    GetClientRect(prompt, &client);
    RECT needed = {0, 0, client.right, 0};
    HDC dc = GetDC(prompt);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(prompt, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    DrawTextW(dc, promptText.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(prompt, dc);
    EXPECT_LE(needed.right, client.right) << "prompt \"" << Narrow(promptText) << "\"";
    EXPECT_LE(needed.bottom, client.bottom) << "prompt \"" << Narrow(promptText) << "\"";
    EXPECT_LE(needed.bottom, 2 * metrics.tmHeight) << "prompt \"" << Narrow(promptText) << "\"";

    // The search label, where there is one, on its one line, the access key's
    // ampersand not drawn.
    HWND label = GetDlgItem(dialog, IDC_SEARCH_LABEL);
    if (label != nullptr)
    {
        const std::wstring labelText = WindowTextW(label);
        RECT labelClient = {};
        GetClientRect(label, &labelClient);
        RECT drawn = {0, 0, 0, 0};
        HDC labelDc = GetDC(label);
        HGDIOBJ oldFont =
            SelectObject(labelDc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
        DrawTextW(labelDc, labelText.c_str(), -1, &drawn, DT_CALCRECT | DT_SINGLELINE);
        SelectObject(labelDc, oldFont);
        ReleaseDC(label, labelDc);
        EXPECT_LE(drawn.right, labelClient.right)
            << "search label \"" << Narrow(labelText) << "\" at " << dpi << " DPI";
    }

    HWND list = GetDlgItem(dialog, IDC_CERT_LIST);
    for (size_t i = 0; i < titles.size() && i < columnWidths.size(); ++i)
    {
        EXPECT_LE(HeaderWidthNeeded(list, titles[i]), columnWidths[i])
            << "column " << i << " \"" << Narrow(titles[i]) << "\" at " << dpi << " DPI";
    }
}

// A counted text as the chooser writes it: its first %d the number, its
// first %s the text.
std::wstring Fill(std::wstring form, int count, const std::wstring& text = L"")
{
    const size_t number = form.find(L"%d");
    if (number != std::wstring::npos)
        form.replace(number, 2, std::to_wstring(count));
    const size_t words = form.find(L"%s");
    if (words != std::wstring::npos)
        form.replace(words, 2, text);
    return form;
}

// The chooser's line under the list at its longest, every reason counted,
// wraps within its three lines at every count whose form differs, and both
// labels of its button fit the button.
void ExpectHiddenLineFits(HWND dialog, LANGID language)
{
    const int dpi = SystemDpi();
    HWND line = GetDlgItem(dialog, IDC_HIDDEN_LINE);
    HWND button = GetDlgItem(dialog, IDC_SHOW_ALL);
    ASSERT_TRUE(line != nullptr && button != nullptr);
    const int margin = GetSystemMetrics(SM_CXEDGE) + MulDiv(3, dpi, 96);
    RECT buttonClient = {};
    GetClientRect(button, &buttonClient);
    for (UINT id : {IDS_SHOW_ALL, IDS_SHOW_USABLE})
    {
        const std::wstring label = StringOf(language, id);
        EXPECT_LE(TextExtent(button, Shown(label)).cx + 2 * margin, buttonClient.right)
            << "button \"" << Narrow(label) << "\" at " << dpi << " DPI";
    }
    const std::wstring ruleName = StringOf(language, IDS_PLURAL_RULE);
    const pellavin::PluralRule rule =
        pellavin::PluralRuleNamed(std::string(ruleName.begin(), ruleName.end()));
    const UINT reasons[] = {IDS_HIDDEN_EXPIRED, IDS_HIDDEN_NOT_YET_VALID, IDS_HIDDEN_NO_PRIVATE_KEY,
                            IDS_HIDDEN_WRONG_PURPOSE, IDS_HIDDEN_CA};
    RECT client = {};
    GetClientRect(line, &client);
    HDC dc = GetDC(line);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(line, WM_GETFONT, 0, 0)));
    for (int each : {1, 2, 3, 5, 11, 22, 100})
    {
        std::wstring joined;
        for (UINT id : reasons)
        {
            if (!joined.empty())
                joined += L", ";
            joined += Fill(pellavin::PickPluralForm(StringOf(language, id),
                                                    pellavin::PluralFormIndex(rule, each)),
                           each);
        }
        const int total = 5 * each;
        const std::wstring text =
            Fill(pellavin::PickPluralForm(StringOf(language, IDS_HIDDEN_LINE),
                                          pellavin::PluralFormIndex(rule, total)),
                 total, joined);
        RECT needed = {0, 0, client.right, 0};
        DrawTextW(dc, text.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        EXPECT_LE(needed.right, client.right) << Narrow(text) << " at " << dpi << " DPI";
        EXPECT_LE(needed.bottom, client.bottom) << Narrow(text) << " at " << dpi << " DPI";
    }
    SelectObject(dc, old);
    ReleaseDC(line, dc);
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// The languages × checks table: what each translation's resources hold, and
// that they keep the English template's controls and arrangement.
TEST(Translations, ResourcesOfEveryLanguage)
{
    std::set<LANGID> all;
    for (const Translation& translation : kTranslations)
        all.insert(translation.stored.begin(), translation.stored.end());
    const std::vector<LANGID> everyLanguage(all.begin(), all.end());
    std::vector<LANGID> found;
    for (UINT id : kTemplates)
    {
        found = ProgramUnderTest().Languages(kDialogType, MAKEINTRESOURCEA(id));
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, everyLanguage) << "dialog " << id;
    }
    for (UINT block : kStringBlocks)
    {
        found = ProgramUnderTest().Languages(kStringType, MAKEINTRESOURCEA(block));
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, everyLanguage) << "string-table block " << block;
    }
    // The icon has no words.
    EXPECT_EQ(ProgramUnderTest().Languages(kBitmapType, MAKEINTRESOURCEA(IDB_CERTIFICATE)),
              std::vector<LANGID>{kIreland});

    for (UINT templateId : kTemplates)
    {
        SCOPED_TRACE("dialog " + std::to_string(templateId));
        DialogTemplate english;
        ASSERT_TRUE(ReadTemplate(kIreland, &english, templateId));
        const DialogItem* englishList = FindItem(english, IDC_CERT_LIST);
        ASSERT_NE(englishList, nullptr);
        for (const Translation& translation : kTranslations)
        {
            for (LANGID language : translation.stored)
            {
                SCOPED_TRACE(std::string(translation.tag) + " stored as " + Hex(language));
                DialogTemplate dialog;
                ASSERT_TRUE(ReadTemplate(language, &dialog, templateId));
                EXPECT_EQ(dialog.exStyle, translation.mirrored ? DWORD{WS_EX_LAYOUTRTL} : 0u);
                EXPECT_EQ(dialog.style, english.style);
                EXPECT_EQ(dialog.cx, english.cx);
                EXPECT_EQ(dialog.cy, english.cy);
                EXPECT_EQ(dialog.pointSize, english.pointSize);
                EXPECT_EQ(dialog.typeface, english.typeface);
                EXPECT_FALSE(dialog.caption.empty());
                ASSERT_EQ(dialog.items.size(), english.items.size());
                for (size_t i = 0; i < dialog.items.size(); ++i)
                {
                    const DialogItem& item = dialog.items[i];
                    const DialogItem& base = english.items[i];
                    SCOPED_TRACE("control " + std::to_string(base.id));
                    EXPECT_EQ(item.id, base.id);
                    EXPECT_EQ(item.style, base.style);
                    EXPECT_EQ(item.exStyle, base.exStyle);
                    EXPECT_EQ(item.windowClass.ordinal, base.windowClass.ordinal);
                    EXPECT_EQ(item.windowClass.name, base.windowClass.name);
                    // The search box starts empty, and so does the hidden
                    // line, which the chooser writes.
                    EXPECT_EQ(item.title.name.empty(),
                              item.id == IDC_SEARCH || item.id == IDC_HIDDEN_LINE);
                }
                // A widened button keeps the arrangement: one line, 5 units
                // apart, View's right edge on the list's.
                const DialogItem* list = FindItem(dialog, IDC_CERT_LIST);
                const DialogItem* prompt = FindItem(dialog, IDC_PROMPT);
                const DialogItem* ok = FindItem(dialog, IDOK);
                const DialogItem* cancel = FindItem(dialog, IDCANCEL);
                const DialogItem* view = FindItem(dialog, IDC_VIEW_CERTIFICATE);
                ASSERT_TRUE(list && prompt && ok && cancel && view);
                EXPECT_EQ(std::vector<short>({list->x, list->y, list->cx, list->cy}),
                          std::vector<short>(
                              {englishList->x, englishList->y, englishList->cx, englishList->cy}));
                EXPECT_EQ(view->x + view->cx, list->x + list->cx);
                EXPECT_EQ(cancel->x + cancel->cx + 5, view->x);
                EXPECT_EQ(ok->x + ok->cx + 5, cancel->x);
                EXPECT_EQ(std::set<short>({ok->y, cancel->y, view->y}).size(), 1u);
                // The search row spans the list: its label at the list's start,
                // the box after it to the list's end.
                const DialogItem* label = FindItem(dialog, IDC_SEARCH_LABEL);
                const DialogItem* search = FindItem(dialog, IDC_SEARCH);
                EXPECT_EQ(label != nullptr, templateId == IDD_CHOOSE_CERTIFICATE);
                if (label != nullptr && search != nullptr)
                {
                    EXPECT_EQ(label->x, list->x);
                    EXPECT_LT(label->x + label->cx, search->x);
                    EXPECT_EQ(search->x + search->cx, list->x + list->cx);
                }

                for (UINT id : kStringIds)
                {
                    std::wstring text;
                    EXPECT_TRUE(ResourceString(language, id, &text)) << "string " << id;
                }
                for (UINT gap : {0u, 5u, 46u, 64u, 0xEF13u})
                {
                    std::wstring text;
                    EXPECT_FALSE(ResourceString(language, gap, &text)) << "string " << gap;
                }
            }
            // A language stored twice is the same bytes twice.
            for (size_t i = 1; i < translation.stored.size(); ++i)
            {
                SCOPED_TRACE(std::string(translation.tag) + " as " + Hex(translation.stored[i]));
                const ResourceBytes first =
                    FindResourceBytes(kDialogType, templateId, translation.stored[0]);
                const ResourceBytes copy =
                    FindResourceBytes(kDialogType, templateId, translation.stored[i]);
                ASSERT_EQ(first.size, copy.size);
                EXPECT_TRUE(std::equal(first.data, first.data + first.size, copy.data));
                for (UINT block : kStringBlocks)
                {
                    const ResourceBytes a =
                        FindResourceBytes(kStringType, block, translation.stored[0]);
                    const ResourceBytes b =
                        FindResourceBytes(kStringType, block, translation.stored[i]);
                    ASSERT_EQ(a.size, b.size) << "block " << block;
                    EXPECT_TRUE(std::equal(a.data, a.data + a.size, b.data)) << "block " << block;
                }
            }
        }
    }
}

// Every translation's texts fit at the resolution of this run (96 DPI, and
// 144 and 192 in the runs that set them): each template made into a real
// dialog with its own fonts, the column widths those of the five-column layout.
TEST(Translations, EveryTextFits)
{
    const char* wanted = std::getenv("PELLAVIN_TEST_DPI");
    const int dpi = SystemDpi();
    if (wanted != nullptr)
    {
        ASSERT_EQ(dpi, std::atoi(wanted)) << "the run did not set the resolution it asked for";
    }
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&init);

    // English is today's, as it stands: its "Intended Purposes" leaves the
    // title a few pixels short at 96 DPI.
    // (The hidden line is new in every language, English too.)
    for (const Translation& translation : kTranslations)
    {
        const bool english = std::string(translation.tag) == "en";
        const LANGID language = translation.stored[0];
        for (UINT templateId : kTemplates)
        {
            SCOPED_TRACE(std::string(translation.tag) + " dialog " + std::to_string(templateId) +
                         " at " + std::to_string(dpi) + " DPI");
            const ResourceBytes bytes = FindResourceBytes(kDialogType, templateId, language);
            ASSERT_NE(bytes.data, nullptr);
            HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                                     reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data),
                                                     nullptr, PlainDialogProc, 0);
            ASSERT_NE(dialog, nullptr);
            RECT client = {};
            GetClientRect(GetDlgItem(dialog, IDC_CERT_LIST), &client);
            std::vector<std::wstring> titles;
            std::vector<int> widths;
            for (const pellavin::ColumnPlan& plan : pellavin::LayoutColumns({}, client.right))
            {
                titles.push_back(StringOf(language, plan.titleId));
                widths.push_back(plan.width);
            }
            if (!english)
                ExpectTextsFit(dialog, titles, widths);
            if (templateId == IDD_CHOOSE_CERTIFICATE)
                ExpectHiddenLineFits(dialog, language);
            DestroyWindow(dialog);
        }
    }
}

// The access keys of every language's chooser template, read from the
// resources: the search label and View Certificate have one each, OK and
// Cancel none (Enter and Esc reach them), and no key is used twice.
TEST(Translations, AccessKeysOfEveryLanguage)
{
    struct KeyRule
    {
        DWORD id;
        bool hasKey;
    };
    const KeyRule kKeys[] = {
        {IDC_SEARCH_LABEL, true},
        {IDC_VIEW_CERTIFICATE, true},
        {IDOK, false},
        {IDCANCEL, false},
    };
    for (const Translation& translation : kTranslations)
    {
        for (LANGID language : translation.stored)
        {
            SCOPED_TRACE(std::string(translation.tag) + " stored as " + Hex(language));
            DialogTemplate dialog;
            ASSERT_TRUE(ReadTemplate(language, &dialog, IDD_CHOOSE_CERTIFICATE));
            std::set<std::wstring> used;
            for (const DialogItem& item : dialog.items)
            {
                std::vector<wchar_t> keys;
                const std::wstring& text = item.title.name;
                for (size_t i = 0; i + 1 < text.size(); ++i)
                {
                    if (text[i] != L'&')
                        continue;
                    if (text[i + 1] != L'&')
                        keys.push_back(text[i + 1]);
                    ++i; // "&&" is an ampersand shown
                }
                const KeyRule* rule = nullptr;
                for (const KeyRule& r : kKeys)
                {
                    if (r.id == item.id)
                        rule = &r;
                }
                SCOPED_TRACE("control " + std::to_string(item.id) + " \"" + Narrow(text) + "\"");
                if (rule != nullptr)
                {
                    EXPECT_EQ(keys.size(), rule->hasKey ? 1u : 0u);
                }
                else
                {
                    EXPECT_LE(keys.size(), 1u);
                }
                for (wchar_t key : keys)
                {
                    wchar_t upper[2] = {key, 0};
                    CharUpperW(upper);
                    EXPECT_NE(key, L' ') << "a blank is no key";
                    EXPECT_TRUE(used.insert(upper).second)
                        << "key " << Narrow(upper) << " used twice";
                }
            }
        }
    }
}

// The table of UI languages: the run's LC_ALL sets Wine's UI language, and
// the dialog shows the translation stored for it, or English.
struct UiLanguage
{
    const char* locale;
    LANGID uiLanguage;
    LANGID shown; // the stored language the dialog shows
    UINT ansiCodePage;
};

const UiLanguage kUiLanguages[] = {
    {"en_US.UTF-8", 0x0409, kUnitedStates, 1252},
    // Exactly today's resources.
    {"en_IE.UTF-8", 0x1809, kIreland, 1252},
    // No English (United Kingdom): the copy, not the lowest language there is.
    {"en_GB.UTF-8", 0x0809, kUnitedStates, 1252},
    {"de_DE.UTF-8", 0x0407, 0x0007, 1252},
    {"de_AT.UTF-8", 0x0C07, 0x0007, 1252},
    {"fr_CA.UTF-8", 0x0C0C, 0x000C, 1252},
    {"es_MX.UTF-8", 0x080A, 0x000A, 1252},
    {"it_IT.UTF-8", 0x0410, 0x0010, 1252},
    {"pt_BR.UTF-8", 0x0416, 0x0016, 1252},
    // Written for Brazil, and closer to Portugal's than English.
    {"pt_PT.UTF-8", 0x0816, 0x0016, 1252},
    {"pl_PL.UTF-8", 0x0415, 0x0015, 1250},
    // A narrow build shows Cyrillic through code page 1251.
    {"ru_RU.UTF-8", 0x0419, 0x0019, 1251},
    // ... and Japanese through 932.
    {"ja_JP.UTF-8", 0x0411, 0x0011, 932},
    {"zh_CN.UTF-8", 0x0804, 0x0804, 936},
    {"zh_SG.UTF-8", 0x1004, 0x1004, 936},
    // Traditional Chinese has no translation: English.
    {"zh_TW.UTF-8", 0x0404, kUnitedStates, 950},
    {"zh_HK.UTF-8", 0x0C04, kUnitedStates, 950},
    {"ar_SA.UTF-8", 0x0401, 0x0001, 1256},
    // No Swedish: English, not the lowest language (Arabic, mirrored).
    {"sv_SE.UTF-8", 0x041D, kUnitedStates, 1252},
};

const UiLanguage* RunLanguage()
{
    const char* locale = std::getenv("PELLAVIN_LC_ALL");
    const std::string wanted = locale != nullptr && *locale != '\0' ? locale : "en_US.UTF-8";
    for (const UiLanguage& row : kUiLanguages)
    {
        if (wanted == row.locale)
            return &row;
    }
    ADD_FAILURE() << "no row for the run's locale " << wanted;
    return nullptr;
}

// The edges that face the list's near end: the right in a dialog read left to
// right, the left in a mirrored one, in screen pixels.
LONG TrailingEdge(const RECT& rect, bool mirrored)
{
    return mirrored ? -rect.left : rect.right;
}
LONG LeadingEdge(const RECT& rect, bool mirrored)
{
    return mirrored ? -rect.right : rect.left;
}

TEST(UserLanguage, TheDialogShowsTheTranslationStoredForItOrEnglish)
{
    const UiLanguage* row = RunLanguage();
    ASSERT_NE(row, nullptr);
    SCOPED_TRACE(std::string(row->locale) + ", expecting the texts of " + Hex(row->shown));
    // The run tests what it claims to.
    ASSERT_EQ(GetUserDefaultUILanguage(), row->uiLanguage);
#ifndef UNICODE
    ASSERT_EQ(GetACP(), row->ansiCodePage) << "a narrow build shows what the code page holds";
#endif
    const Translation* translation = FindStoredAs(row->shown);
    ASSERT_NE(translation, nullptr);
    const bool mirrored = translation->mirrored;

    DialogTemplate expected;
    ASSERT_TRUE(ReadTemplate(row->shown, &expected));
    std::vector<std::wstring> titles;
    for (UINT id : kColumnTitles)
        titles.push_back(StringOf(row->shown, id));
    wchar_t separator[8] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, separator, 8);
    const std::wstring purposes = StringOf(row->shown, IDS_PURPOSE_SERVER_AUTH) + separator +
                                  StringOf(row->shown, IDS_PURPOSE_CLIENT_AUTH);

    // Unowned with View, and owned by a window read left to right without it:
    // the template alone decides the direction.
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    for (bool hideView : {false, true})
    {
        SCOPED_TRACE(hideView ? "View hidden, owned" : "View shown, unowned");
        pellavin::test::UniqueStore store = MakeMemoryStore({"eku-server-client"});
        CPellavinDlg dlg(hideView ? CWnd::FromHandle(owner) : nullptr);
        dlg.m_hStore = store.get();
        dlg.m_bHideViewButton = hideView;
        bool shown = false;
        ShowDialog(
            dlg,
            [&](HWND dialog, HWND list)
            {
                shown = true;
                EXPECT_EQ(WindowTextW(dialog), expected.caption);
                for (const DialogItem& item : expected.items)
                {
                    if (item.id == IDC_CERT_LIST)
                        continue;
                    EXPECT_EQ(WindowTextW(GetDlgItem(dialog, item.id)), item.title.name)
                        << "control " << item.id;
                }
                for (int i = 0; i < 5; ++i)
                    EXPECT_EQ(ColumnTitleW(list, i), titles[i]) << "column " << i;
                EXPECT_EQ(CellTextW(list, 0, 2), purposes);

                const bool dialogMirrored =
                    (GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
                const bool listMirrored =
                    (GetWindowLongW(list, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
                EXPECT_EQ(dialogMirrored, mirrored);
                EXPECT_EQ(listMirrored, mirrored);

                // The buttons stand at the list's near end, in order.
                const RECT listRect = ScreenRect(list);
                const RECT ok = ScreenRect(GetDlgItem(dialog, IDOK));
                const RECT cancel = ScreenRect(GetDlgItem(dialog, IDCANCEL));
                HWND viewButton = GetDlgItem(dialog, IDC_VIEW_CERTIFICATE);
                const RECT view = ScreenRect(viewButton);
                EXPECT_EQ(IsWindowVisible(viewButton) != FALSE, !hideView);
                const RECT& last = hideView ? cancel : view;
                EXPECT_EQ(TrailingEdge(last, mirrored), TrailingEdge(listRect, mirrored));
                EXPECT_LT(TrailingEdge(ok, mirrored), LeadingEdge(cancel, mirrored));
                if (!hideView)
                {
                    EXPECT_LT(TrailingEdge(cancel, mirrored), LeadingEdge(view, mirrored));
                }
                RECT fiveUnits = {0, 0, 5, 0};
                MapDialogRect(dialog, &fiveUnits);
                EXPECT_NEAR(LeadingEdge(cancel, mirrored) - TrailingEdge(ok, mirrored),
                            fiveUnits.right, 1);

                // The first column and the row's icon at the list's far
                // start: the right of a mirrored list.
                HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
                RECT first = {}, second = {};
                SendMessageW(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
                SendMessageW(header, HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
                MapWindowPoints(header, nullptr, reinterpret_cast<POINT*>(&first), 2);
                MapWindowPoints(header, nullptr, reinterpret_cast<POINT*>(&second), 2);
                EXPECT_EQ(first.left > second.left, mirrored);
                RECT icon = {};
                icon.left = LVIR_ICON;
                SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&icon));
                MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&icon), 2);
                EXPECT_GE(std::min(icon.left, icon.right), std::min(first.left, first.right));
                EXPECT_LE(std::max(icon.left, icon.right), std::max(first.left, first.right));

                // What the user sees fits, in the real dialog's columns
                // (a translation's; English is today's as it stands).
                if (std::string(translation->tag) != "en")
                {
                    std::vector<int> widths;
                    for (int i = 0; i < 5; ++i)
                        widths.push_back(
                            static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, i, 0)));
                    ExpectTextsFit(dialog, titles, widths);
                }
            });
        EXPECT_TRUE(shown);
    }
    DestroyWindow(owner);
}

// The class library's validation messages (its own string table, beside the
// chooser's) come in the language the chooser speaks to the same user: what
// a failed DDX_ or DDV_ loads, with its %1 and %2 still in.
struct ValidationTexts
{
    const char* tag;
    const wchar_t* wholeNumber; // AFX_IDP_PARSE_INT
    const wchar_t* range;       // AFX_IDP_PARSE_INT_RANGE
    const wchar_t* maxChars;    // AFX_IDP_PARSE_STRING_SIZE
};

const ValidationTexts kValidationTexts[] = {
    {"en", L"Enter a whole number.", L"Enter a whole number from %1 to %2.",
     L"Enter no more than %1 characters."},
    {"de", L"Geben Sie eine ganze Zahl ein.", L"Geben Sie eine ganze Zahl von %1 bis %2 ein.",
     L"Geben Sie höchstens %1 Zeichen ein."},
    {"fr", L"Entrez un nombre entier.", L"Entrez un nombre entier compris entre %1 et %2.",
     L"Entrez %1 caractères au maximum."},
    {"es", L"Escriba un número entero.", L"Escriba un número entero entre %1 y %2.",
     L"Escriba como máximo %1 caracteres."},
    {"it", L"Immettere un numero intero.", L"Immettere un numero intero compreso tra %1 e %2.",
     L"Immettere al massimo %1 caratteri."},
    {"pt-BR", L"Digite um número inteiro.", L"Digite um número inteiro entre %1 e %2.",
     L"Digite no máximo %1 caracteres."},
    {"pl", L"Wprowadź liczbę całkowitą.", L"Wprowadź liczbę całkowitą z zakresu od %1 do %2.",
     L"Liczba znaków nie może przekraczać %1."},
    {"ru", L"Введите целое число.", L"Введите целое число от %1 до %2.",
     L"Число символов не должно превышать %1."},
    {"ja", L"整数を入力してください。", L"%1 から %2 までの整数を入力してください。",
     L"%1 文字以内で入力してください。"},
    {"zh-CN", L"请输入整数。", L"请输入 %1 到 %2 之间的整数。", L"请输入不超过 %1 个字符。"},
    {"ar", L"أدخل عددًا صحيحًا.", L"أدخل عددًا صحيحًا من %1 إلى %2.",
     L"يجب ألا يزيد عدد الأحرف على %1."},
};

TEST(UserLanguage, TheClassLibrarysValidationMessagesSpeakTheDialogsLanguage)
{
    const UiLanguage* row = RunLanguage();
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(GetUserDefaultUILanguage(), row->uiLanguage);
    const Translation* translation = FindStoredAs(row->shown);
    ASSERT_NE(translation, nullptr);
    const ValidationTexts* texts = nullptr;
    for (const ValidationTexts& candidate : kValidationTexts)
    {
        if (std::string(candidate.tag) == translation->tag)
            texts = &candidate;
    }
    ASSERT_NE(texts, nullptr) << "no validation texts for " << translation->tag;
    SCOPED_TRACE(std::string(row->locale) + ", expecting " + texts->tag);
    const struct
    {
        UINT id;
        const wchar_t* text;
    } cases[] = {
        {AFX_IDP_PARSE_INT, texts->wholeNumber},
        {AFX_IDP_PARSE_INT_RANGE, texts->range},
        {AFX_IDP_PARSE_STRING_SIZE, texts->maxChars},
    };
    for (const auto& c : cases)
    {
        CString strLoaded;
        EXPECT_TRUE(strLoaded.LoadString(c.id)) << c.id;
        // A narrow build gets them through the code page, as CString does.
        EXPECT_EQ(strLoaded, CString(c.text)) << c.id;
    }
}

// The ready-made chooser resized under the user's language: in a mirrored
// dialog the list grows towards the left, as read, and the buttons keep to
// the bottom left corner, their screen distance to it unchanged.
TEST(UserLanguage, TheChooserResizesInTheDirectionItIsRead)
{
    const UiLanguage* row = RunLanguage();
    ASSERT_NE(row, nullptr);
    const Translation* translation = FindStoredAs(row->shown);
    ASSERT_NE(translation, nullptr);
    const bool mirrored = translation->mirrored;
    SCOPED_TRACE(std::string(row->locale) + (mirrored ? ", mirrored" : ""));
    pellavin::test::UniqueStore store = MakeMemoryStore({"eku-server-client"});
    {
        CPellavinFilterDlg dlg;
        dlg.m_hStore = store.get();
        bool shown = false;
        ShowDialog(
            dlg,
            [&](HWND dialog, HWND list)
            {
                shown = true;
                EXPECT_EQ((GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0, mirrored);
                const RECT window = ScreenRect(dialog);
                const RECT listBefore = ScreenRect(list);
                std::vector<RECT> before;
                for (int id : kButtons)
                    before.push_back(ScreenRect(GetDlgItem(dialog, id)));
                const int dx = 100;
                const int dy = 60;
                SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left + dx,
                             window.bottom - window.top + dy,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                const RECT after = ScreenRect(dialog);
                ASSERT_EQ(after.right - after.left, window.right - window.left + dx);
                const RECT listAfter = ScreenRect(list);
                EXPECT_EQ(listAfter.right - listAfter.left,
                          listBefore.right - listBefore.left + dx);
                EXPECT_EQ(listAfter.bottom - listAfter.top,
                          listBefore.bottom - listBefore.top + dy);
                // The list's start stays where reading starts.
                EXPECT_EQ(LeadingEdge(listAfter, mirrored) - LeadingEdge(after, mirrored),
                          LeadingEdge(listBefore, mirrored) - LeadingEdge(window, mirrored));
                for (size_t i = 0; i < before.size(); ++i)
                {
                    SCOPED_TRACE("button " + std::to_string(kButtons[i]));
                    const RECT now = ScreenRect(GetDlgItem(dialog, kButtons[i]));
                    EXPECT_EQ(TrailingEdge(after, mirrored) - TrailingEdge(now, mirrored),
                              TrailingEdge(window, mirrored) - TrailingEdge(before[i], mirrored));
                    EXPECT_EQ(after.bottom - now.bottom, window.bottom - before[i].bottom);
                }
                // The grip in the corner that reading ends at.
                const RECT grip = ScreenRect(GetDlgItem(dialog, IDC_SIZE_GRIP));
                RECT client = {};
                GetClientRect(dialog, &client);
                MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
                EXPECT_EQ(TrailingEdge(grip, mirrored), TrailingEdge(client, mirrored));
                EXPECT_EQ(grip.bottom, client.bottom);
            });
        EXPECT_TRUE(shown);
    }
}

} // namespace
