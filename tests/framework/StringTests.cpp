// CStringA and CStringW: the lent buffer, string-table loading and conversion.
#include <afx.h>

#include "StringPrinters.h"
#include "TestResources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>

namespace
{

// The narrow texts of the cases in the character type under test.
template <typename XCHAR> std::basic_string<XCHAR> Widen(const std::string& text)
{
    return std::basic_string<XCHAR>(text.begin(), text.end());
}

template <typename XCHAR> std::basic_string<XCHAR> Text(const CStringT<XCHAR>& str)
{
    return std::basic_string<XCHAR>(str.GetString(), static_cast<size_t>(str.GetLength()));
}

template <typename XCHAR> class StringBufferTest : public ::testing::Test
{
};

using CharacterTypes = ::testing::Types<char, wchar_t>;
TYPED_TEST_SUITE(StringBufferTest, CharacterTypes);

struct BufferCase
{
    const char* what;
    const char* initial;
    int shrinkTo;        // >= 0: cut the text to this length first, keeping its buffer
    int lend;            // GetBuffer's argument
    std::string written; // what the callee writes from the start, NULs included
    int release;         // ReleaseBuffer's argument
    const char* expected;
};

const BufferCase kBufferCases[] = {
    // The callee writes no NUL: the text ends with the lent buffer, even where
    // older characters still follow in the allocation.
    {"filled without a terminator", "0123456789", 2, 4, "wxyz", -1, "wxyz"},
    {"filled without a terminator, fresh string", "", -1, 6, "abcdef", -1, "abcdef"},
    {"ends at the first NUL", "", -1, 8, std::string("ab\0cd", 5), -1, "ab"},
    {"shorter request keeps the whole text", "hello", -1, 2, "", -1, "hello"},
    {"longer request keeps the text", "hello", -1, 10, "", -1, "hello"},
    {"appending after the old text", "hello", -1, 10, std::string("hello!!\0", 8), -1, "hello!!"},
    {"explicit length", "", -1, 6, "abcdef", 3, "abc"},
    {"explicit length zero", "hello", -1, 5, "", 0, ""},
};

TYPED_TEST(StringBufferTest, ReleaseBufferSetsTheLength)
{
    using XCHAR = TypeParam;
    for (const BufferCase& c : kBufferCases)
    {
        SCOPED_TRACE(c.what);
        CStringT<XCHAR> str(Widen<XCHAR>(c.initial).c_str());
        if (c.shrinkTo >= 0)
        {
            str.GetBuffer(0);
            str.ReleaseBuffer(c.shrinkTo);
        }
        XCHAR* pBuffer = str.GetBuffer(c.lend);
        ASSERT_NE(pBuffer, nullptr);
        const std::basic_string<XCHAR> initialText = Widen<XCHAR>(c.initial).substr(
            0, c.shrinkTo >= 0 ? static_cast<size_t>(c.shrinkTo) : std::string::npos);
        EXPECT_EQ(std::basic_string<XCHAR>(pBuffer, initialText.size()), initialText)
            << "the lent buffer holds the text";
        const std::basic_string<XCHAR> written = Widen<XCHAR>(c.written);
        std::copy(written.begin(), written.end(), pBuffer);
        str.ReleaseBuffer(c.release);
        EXPECT_EQ(Text(str), Widen<XCHAR>(c.expected));
        EXPECT_EQ(str.GetString()[str.GetLength()], XCHAR(0)) << "terminated";
    }
}

struct LoadCase
{
    const char* what;
    UINT nID;
    BOOL found;
    std::string expected; // the string's text afterwards; it held "keep" before
};

// "000-001-002-...", cut to nLength characters when given.
std::string LongText(size_t nLength = std::string::npos)
{
    std::string text;
    char part[8];
    for (int i = 0; i < 150; ++i)
    {
        wsprintfA(part, "%03d-", i);
        text += part;
    }
    return text.substr(0, nLength);
}

TYPED_TEST(StringBufferTest, LoadStringFromTheProgram)
{
    using XCHAR = TypeParam;
    const LoadCase cases[] = {
        {"short entry", IDS_TEST_SHORT, TRUE, "Short text"},
        {"entry longer than a first buffer", IDS_TEST_LONG, TRUE, LongText()},
        {"entry of 254 characters", IDS_TEST_254, TRUE, LongText(254)},
        {"entry of 255 characters", IDS_TEST_255, TRUE, LongText(255)},
        {"entry of 256 characters", IDS_TEST_256, TRUE, LongText(256)},
        {"missing entry of an existing block", IDS_TEST_MISSING_IN_BLOCK, FALSE, "keep"},
        {"entry of a missing block", IDS_TEST_MISSING_BLOCK, FALSE, "keep"},
    };
    for (const LoadCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CStringT<XCHAR> str(Widen<XCHAR>("keep").c_str());
        EXPECT_EQ(str.LoadString(c.nID) != FALSE, c.found != FALSE);
        EXPECT_EQ(Text(str), Widen<XCHAR>(c.expected));
    }
}

// A literal in the character type under test.
template <typename XCHAR> constexpr const XCHAR* Pick(const char* psz, const wchar_t* pwsz)
{
    if constexpr (std::is_same<XCHAR, char>::value)
        return psz;
    else
        return pwsz;
}
#define LIT(text) Pick<XCHAR>(text, L##text)

TYPED_TEST(StringBufferTest, TextOperations)
{
    using XCHAR = TypeParam;
    using CStr = CStringT<XCHAR>;
    CStr str;
    EXPECT_TRUE(str.IsEmpty());
    EXPECT_EQ(Text(str), Widen<XCHAR>(""));

    str = LIT("ab");
    str += str; // the source lies in the buffer that grows
    EXPECT_EQ(str, LIT("abab"));
    str += XCHAR('c');
    str += CStr(LIT("de"));
    str += static_cast<const XCHAR*>(nullptr);
    EXPECT_EQ(str.GetLength(), 7);
    EXPECT_EQ(str, CStr(LIT("ababcde")));
    EXPECT_NE(str, LIT("ababcd"));
    EXPECT_EQ(CStr(LIT("x")) + LIT("y") + XCHAR('z'), LIT("xyz"));

    CStr moved(static_cast<CStr&&>(str));
    EXPECT_EQ(moved, LIT("ababcde"));
    EXPECT_TRUE(str.IsEmpty());

    moved.Empty();
    EXPECT_TRUE(moved.IsEmpty());
    EXPECT_EQ(Text(moved), Widen<XCHAR>(""));
}

// CString is the string of the build's character type.
TEST(StringTest, CStringIsTheBuildsString)
{
    EXPECT_TRUE((std::is_same<CString, CStringT<TCHAR>>::value));
#ifdef UNICODE
    EXPECT_TRUE((std::is_same<CString, CStringW>::value));
#else
    EXPECT_TRUE((std::is_same<CString, CStringA>::value));
#endif
}

TEST(StringTest, WideToNarrowGoesThroughTheAnsiCodePage)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "the expected bytes are those of code page 1252, not " << GetACP();

    const CStringW wide(L"Zo\u00EB \u00D1and\u00FA");
    const CStringA narrow(wide);
    EXPECT_EQ(narrow, "Zo\xEB \xD1"
                      "and\xFA");
    EXPECT_EQ(narrow.GetLength(), 9);

    CStringA assigned;
    assigned = L"\u6771\u4EAC"; // not in the code page: the default character
    EXPECT_EQ(assigned, "??");

    const CStringW back("Zo\xEB");
    EXPECT_EQ(back, L"Zo\u00EB");
}

} // namespace
