// CStringA and CStringW: searching, cutting, changing and formatting, with the
// platform class library's documented results as the expected values.
#include <afxwin.h>

#include "StringPrinters.h"
#include "TestResources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>
#include <type_traits>

namespace
{

// Converts character by character, without a code page, so it suits the plain ASCII text of the
// tables. For char it is a simple copy.
template <typename XCHAR> std::basic_string<XCHAR> Widen(const std::string& text)
{
    return std::basic_string<XCHAR>(text.begin(), text.end());
}

// Takes the length from the string object and not from the terminator, so a wrong GetLength or a
// stray null character shows in the comparison.
template <typename XCHAR> std::basic_string<XCHAR> Text(const CStringT<XCHAR>& str)
{
    return std::basic_string<XCHAR>(str.GetString(), static_cast<size_t>(str.GetLength()));
}

// Carries no state; it exists so that each typed test below is built and run once for char and
// once for wchar_t.
template <typename XCHAR> class StringFunctionTest : public ::testing::Test
{
};

using CharacterTypes = ::testing::Types<char, wchar_t>;
// Has to come before the first TYPED_TEST, which takes its list of types from here.
TYPED_TEST_SUITE(StringFunctionTest, CharacterTypes);

// The order matters: DocumentedResults treats the range from Trim to MakeLower as the functions
// that return the string itself. A new operation belongs inside that range only if it does the
// same.
enum class Op
{
    FindChar,     // Find(arg[0], n1)
    FindString,   // Find(arg, n1)
    ReverseFind,  // ReverseFind(arg[0])
    FindOneOf,    // FindOneOf(arg)
    Mid,          // Mid(n1)
    MidCount,     // Mid(n1, n2)
    Left,         // Left(n1)
    Right,        // Right(n1)
    Trim,         // Trim()
    TrimChar,     // Trim(arg[0])
    TrimSet,      // Trim(arg)
    TrimLeft,     // TrimLeft()
    TrimLeftSet,  // TrimLeft(arg)
    TrimLeftChar, // TrimLeft(arg[0])
    TrimRight,    // TrimRight()
    TrimRightSet, // TrimRight(arg)
    TrimRightChar,
    // The set lies in the buffer being trimmed, so these three cases fail if the function changes
    // the text before it has finished reading the set.
    TrimSetInside,      // Trim(str.GetString() + n1): the set is the string's own tail
    TrimLeftSetInside,  // TrimLeft(str.GetString() + n1)
    TrimRightSetInside, // TrimRight(str.GetString() + n1)
    MakeUpper,
    MakeLower,
    ReplaceChar,   // Replace(arg[0], arg2[0])
    ReplaceString, // Replace(arg, arg2)
    Remove,        // Remove(arg[0])
    InsertChar,    // Insert(n1, arg[0])
    InsertString,  // Insert(n1, arg)
    Delete,        // Delete(n1, n2)
    CompareNoCase, // the sign of CompareNoCase(arg)
    GetAt,         // GetAt(n1) and operator[]
    SetAt,         // SetAt(n1, arg[0])
    Repeat,        // CStringT(arg[0], n1), the string's old text replaced
};

// One call and its outcome, kept in narrow text so that the same table serves both character
// types. Arguments an operation does not use are "" or 0.
struct FunctionCase
{
    const char* what;
    Op op;
    const char* initial;
    const char* arg;
    const char* arg2;
    int n1;
    int n2;
    // Zero for the operations that return a string, to match the 0 that Apply returns for them.
    int result;           // what the function returns, where it returns a number
    // For searches and comparisons, which must leave the string alone, this repeats the initial
    // text.
    const char* expected; // the function's string result, or the string afterwards
};

// An example with a start position: in "one two two" the matches for "two" begin at 4 and 8, so a
// search from 5 gives 8. Replacing "aa" in "aaa" takes the first two characters and goes on after
// them, which leaves "xa" and a count of 1.
const FunctionCase kFunctionCases[] = {
    {"Find a character", Op::FindChar, "abcabc", "c", "", 0, 0, 2, "abcabc"},
    {"Find a character from a position", Op::FindChar, "abcabc", "c", "", 3, 0, 5, "abcabc"},
    {"Find a character not there", Op::FindChar, "abcabc", "x", "", 0, 0, -1, "abcabc"},
    {"Find a character past the end", Op::FindChar, "abc", "a", "", 9, 0, -1, "abc"},
    {"Find in an empty string", Op::FindChar, "", "a", "", 0, 0, -1, ""},
    {"Find a string", Op::FindString, "one two two", "two", "", 0, 0, 4, "one two two"},
    {"Find a string from a position", Op::FindString, "one two two", "two", "", 5, 0, 8,
     "one two two"},
    {"Find a string not there", Op::FindString, "one two", "three", "", 0, 0, -1, "one two"},
    {"Find a string longer than the rest", Op::FindString, "abc", "bcd", "", 0, 0, -1, "abc"},
    {"Find a string at the very end", Op::FindString, "abc", "c", "", 2, 0, 2, "abc"},
    {"Find a string past the end", Op::FindString, "abc", "a", "", 4, 0, -1, "abc"},
    {"Find an empty string", Op::FindString, "abc", "", "", 1, 0, 1, "abc"},
    {"ReverseFind", Op::ReverseFind, "a\\b\\c", "\\", "", 0, 0, 3, "a\\b\\c"},
    {"ReverseFind not there", Op::ReverseFind, "abc", "x", "", 0, 0, -1, "abc"},
    {"ReverseFind in an empty string", Op::ReverseFind, "", "x", "", 0, 0, -1, ""},
    {"FindOneOf", Op::FindOneOf, "abcdef", "fed", "", 0, 0, 3, "abcdef"},
    {"FindOneOf none there", Op::FindOneOf, "abc", "xyz", "", 0, 0, -1, "abc"},
    {"FindOneOf of an empty set", Op::FindOneOf, "abc", "", "", 0, 0, -1, "abc"},
    {"Mid to the end", Op::Mid, "abcdef", "", "", 2, 0, 0, "cdef"},
    {"Mid past the end", Op::Mid, "abc", "", "", 7, 0, 0, ""},
    {"Mid from before the start", Op::Mid, "abc", "", "", -2, 0, 0, "abc"},
    {"Mid with a count", Op::MidCount, "abcdef", "", "", 1, 3, 0, "bcd"},
    {"Mid with a count past the end", Op::MidCount, "abcdef", "", "", 4, 10, 0, "ef"},
    {"Mid with a negative count", Op::MidCount, "abcdef", "", "", 1, -1, 0, ""},
    {"Left", Op::Left, "abcdef", "", "", 2, 0, 0, "ab"},
    {"Left longer than the string", Op::Left, "ab", "", "", 5, 0, 0, "ab"},
    {"Left of a negative count", Op::Left, "ab", "", "", -1, 0, 0, ""},
    {"Right", Op::Right, "abcdef", "", "", 2, 0, 0, "ef"},
    {"Right longer than the string", Op::Right, "ab", "", "", 5, 0, 0, "ab"},
    {"Right of a negative count", Op::Right, "ab", "", "", -3, 0, 0, ""},
    {"Trim white space", Op::Trim, " \t\r\n a b \t\n", "", "", 0, 0, 0, "a b"},
    {"Trim all white space", Op::Trim, " \t ", "", "", 0, 0, 0, ""},
    {"Trim an empty string", Op::Trim, "", "", "", 0, 0, 0, ""},
    {"Trim a character", Op::TrimChar, "xxaxbxx", "x", "", 0, 0, 0, "axb"},
    {"Trim a set", Op::TrimSet, "-=a=b-=", "=-", "", 0, 0, 0, "a=b"},
    {"TrimLeft white space", Op::TrimLeft, "  a  ", "", "", 0, 0, 0, "a  "},
    {"TrimLeft a set", Op::TrimLeftSet, "0012300", "0", "", 0, 0, 0, "12300"},
    {"TrimLeft a character", Op::TrimLeftChar, "..a.", ".", "", 0, 0, 0, "a."},
    {"TrimRight white space", Op::TrimRight, "  a  ", "", "", 0, 0, 0, "  a"},
    {"TrimRight a set", Op::TrimRightSet, "a;, ;", " ;,", "", 0, 0, 0, "a"},
    {"TrimRight a character", Op::TrimRightChar, ".a..", ".", "", 0, 0, 0, ".a"},
    {"Trim a set inside the string", Op::TrimSetInside, "abxab", "", "", 3, 0, 0, "x"},
    {"Trim with the whole string as the set", Op::TrimSetInside, "abc", "", "", 0, 0, 0, ""},
    {"TrimLeft a set inside the string", Op::TrimLeftSetInside, "abxab", "", "", 3, 0, 0, "xab"},
    {"TrimRight a set inside the string", Op::TrimRightSetInside, "abxab", "", "", 3, 0, 0, "abx"},
    {"MakeUpper", Op::MakeUpper, "Mixed Case 123", "", "", 0, 0, 0, "MIXED CASE 123"},
    {"MakeLower", Op::MakeLower, "Mixed Case 123", "", "", 0, 0, 0, "mixed case 123"},
    {"MakeUpper of an empty string", Op::MakeUpper, "", "", "", 0, 0, 0, ""},
    {"Replace a character", Op::ReplaceChar, "a.b.c", ".", "/", 0, 0, 2, "a/b/c"},
    {"Replace a character not there", Op::ReplaceChar, "abc", "x", "y", 0, 0, 0, "abc"},
    {"Replace a string", Op::ReplaceString, "one two one", "one", "three", 0, 0, 2,
     "three two three"},
    {"Replace with a shorter string", Op::ReplaceString, "aaaa", "aa", "b", 0, 0, 2, "bb"},
    {"Replace with an empty string", Op::ReplaceString, "a, b, c", ", ", "", 0, 0, 2, "abc"},
    {"Replace overlapping matches", Op::ReplaceString, "aaa", "aa", "x", 0, 0, 1, "xa"},
    {"Replace an empty string", Op::ReplaceString, "abc", "", "x", 0, 0, 0, "abc"},
    {"Replace in an empty string", Op::ReplaceString, "", "a", "b", 0, 0, 0, ""},
    {"Remove", Op::Remove, "a-b--c-", "-", "", 0, 0, 4, "abc"},
    {"Remove not there", Op::Remove, "abc", "x", "", 0, 0, 0, "abc"},
    {"Insert a character", Op::InsertChar, "ac", "b", "", 1, 0, 3, "abc"},
    {"Insert a character past the end", Op::InsertChar, "ab", "c", "", 10, 0, 3, "abc"},
    {"Insert a string at the start", Op::InsertString, "def", "abc", "", 0, 0, 6, "abcdef"},
    {"Insert a string before the start", Op::InsertString, "def", "abc", "", -4, 0, 6, "abcdef"},
    {"Insert into an empty string", Op::InsertString, "", "abc", "", 0, 0, 3, "abc"},
    {"Delete", Op::Delete, "abcdef", "", "", 1, 2, 4, "adef"},
    {"Delete past the end", Op::Delete, "abcdef", "", "", 4, 10, 4, "abcd"},
    {"Delete from past the end", Op::Delete, "abc", "", "", 5, 1, 3, "abc"},
    {"Delete nothing", Op::Delete, "abc", "", "", 1, 0, 3, "abc"},
    {"CompareNoCase equal", Op::CompareNoCase, "Hello", "hELLO", "", 0, 0, 0, "Hello"},
    {"CompareNoCase less", Op::CompareNoCase, "apple", "Banana", "", 0, 0, -1, "apple"},
    {"CompareNoCase greater", Op::CompareNoCase, "b", "A", "", 0, 0, 1, "b"},
    {"CompareNoCase with an empty string", Op::CompareNoCase, "", "a", "", 0, 0, -1, ""},
    {"GetAt", Op::GetAt, "abc", "", "", 1, 0, 'b', "abc"},
    {"SetAt", Op::SetAt, "abc", "X", "", 2, 0, 0, "abX"},
    {"A character repeated", Op::Repeat, "old", "x", "", 3, 0, 0, "xxx"},
    {"A character once", Op::Repeat, "old", "y", "", 1, 0, 0, "y"},
    {"A character no times", Op::Repeat, "old", "x", "", 0, 0, 0, ""},
    {"A character a negative number of times", Op::Repeat, "old", "x", "", -2, 0, 0, ""},
};

// Makes the call the case names. A number comes back as the return value and a string through
// strResult, while changes stay in str for the caller to inspect.
template <typename XCHAR>
int Apply(const FunctionCase& c, CStringT<XCHAR>& str, CStringT<XCHAR>& strResult)
{
    const std::basic_string<XCHAR> arg = Widen<XCHAR>(c.arg);
    const std::basic_string<XCHAR> arg2 = Widen<XCHAR>(c.arg2);
    // Points into arg, which has to outlive the call that uses it; that is why the converted texts
    // are named locals.
    const XCHAR* psz = arg.c_str();
    // An empty argument gives the null character, so the first element can be taken for each case,
    // including those whose operation ignores it.
    const XCHAR ch = arg.empty() ? XCHAR(0) : arg[0];
    const XCHAR ch2 = arg2.empty() ? XCHAR(0) : arg2[0];
    // Operations that return a number leave this copy of the original text in place, and it is
    // what the caller then compares with the expected text.
    strResult = str;
    switch (c.op)
    {
    case Op::FindChar:
        return str.Find(ch, c.n1);
    case Op::FindString:
        return str.Find(psz, c.n1);
    case Op::ReverseFind:
        return str.ReverseFind(ch);
    case Op::FindOneOf:
        return str.FindOneOf(psz);
    case Op::Mid:
        // Mid, Left and Right build a new string, so str must still hold the initial text
        // afterwards.
        strResult = str.Mid(c.n1);
        return 0;
    case Op::MidCount:
        strResult = str.Mid(c.n1, c.n2);
        return 0;
    case Op::Left:
        strResult = str.Left(c.n1);
        return 0;
    case Op::Right:
        strResult = str.Right(c.n1);
        return 0;
    case Op::Trim:
        // Trim changes str and returns a reference to it; the assignment copies the text after the
        // change, so the caller can compare the two.
        strResult = str.Trim();
        return 0;
    case Op::TrimChar:
        strResult = str.Trim(ch);
        return 0;
    case Op::TrimSet:
        strResult = str.Trim(psz);
        return 0;
    case Op::TrimLeft:
        strResult = str.TrimLeft();
        return 0;
    case Op::TrimLeftSet:
        strResult = str.TrimLeft(psz);
        return 0;
    case Op::TrimLeftChar:
        strResult = str.TrimLeft(ch);
        return 0;
    case Op::TrimRight:
        strResult = str.TrimRight();
        return 0;
    case Op::TrimRightSet:
        strResult = str.TrimRight(psz);
        return 0;
    case Op::TrimRightChar:
        strResult = str.TrimRight(ch);
        return 0;
    case Op::TrimSetInside:
        // In "abxab" the pointer at offset 3 makes the set "ab", and trimming both ends leaves
        // "x". At offset 0 the string is its own set and nothing remains.
        strResult = str.Trim(str.GetString() + c.n1);
        return 0;
    case Op::TrimLeftSetInside:
        // With the same set as above, trimming the left end alone turns "abxab" into "xab".
        strResult = str.TrimLeft(str.GetString() + c.n1);
        return 0;
    case Op::TrimRightSetInside:
        // Here the set is the very part cut off: its two characters go and "abx" remains.
        strResult = str.TrimRight(str.GetString() + c.n1);
        return 0;
    case Op::MakeUpper:
        strResult = str.MakeUpper();
        return 0;
    case Op::MakeLower:
        strResult = str.MakeLower();
        return 0;
    case Op::ReplaceChar:
        // The result is the number of replacements, not the new length.
        return str.Replace(ch, ch2);
    case Op::ReplaceString:
        return str.Replace(psz, arg2.c_str());
    case Op::Remove:
        // Counts the characters taken out: "a-b--c-" loses four and becomes "abc".
        return str.Remove(ch);
    case Op::InsertChar:
        // Insert returns the new length. A position past the end appends, so "c" put at 10 in "ab"
        // gives 3.
        return str.Insert(c.n1, ch);
    case Op::InsertString:
        // A negative position counts as the start, so "abc" at -4 in "def" gives "abcdef" and 6.
        return str.Insert(c.n1, psz);
    case Op::Delete:
        // Returns the length left. Deleting ten characters from position 4 of "abcdef" stops at
        // the end and gives 4.
        return str.Delete(c.n1, c.n2);
    case Op::CompareNoCase:
    {
        // The size of a nonzero result is not specified, so it is reduced to -1, 0 or 1 before it
        // is compared with the table.
        const int n = str.CompareNoCase(psz);
        return n < 0 ? -1 : n > 0 ? 1 : 0;
    }
    case Op::GetAt:
        // The operator and the function have to agree before the function's answer is compared
        // with the table; the character widens to int there.
        EXPECT_EQ(str[c.n1], str.GetAt(c.n1));
        return str.GetAt(c.n1);
    case Op::SetAt:
        str.SetAt(c.n1, ch);
        return 0;
    case Op::Repeat:
        // Only asked for: a character or a number is never a string by itself.
        static_assert(!std::is_convertible<XCHAR, CStringT<XCHAR>>::value, "implicit repeat");
        // Were an int convertible, a number given by mistake where a string is expected would
        // compile and make a string.
        static_assert(!std::is_convertible<int, CStringT<XCHAR>>::value, "implicit repeat");
        // The count's default is one.
        str = c.n1 == 1 ? CStringT<XCHAR>(ch) : CStringT<XCHAR>(ch, c.n1);
        return 0;
    }
    // Not reached for the listed operations, since each case above returns; it gives the function
    // a value on its last path.
    return 0;
}

// Functions that change the string are checked on what it holds afterwards
// and on the reference they return; the others on their result.
bool ChangesTheString(Op op)
{
    // An operation not listed falls to the default and counts as changing the string. A new const
    // function has to be added to the list, or its result would not be looked at.
    switch (op)
    {
    case Op::Mid:
    case Op::MidCount:
    case Op::Left:
    case Op::Right:
    case Op::FindChar:
    case Op::FindString:
    case Op::ReverseFind:
    case Op::FindOneOf:
    case Op::CompareNoCase:
    case Op::GetAt:
        return false;
    default:
        return true;
    }
}

// Runs the whole table for one character type, with a fresh string for each row so that no row
// depends on another.
TYPED_TEST(StringFunctionTest, DocumentedResults)
{
    using XCHAR = TypeParam;
    for (const FunctionCase& c : kFunctionCases)
    {
        SCOPED_TRACE(c.what);
        CStringT<XCHAR> str(Widen<XCHAR>(c.initial).c_str());
        CStringT<XCHAR> strResult;
        // Apply has to run first, because it fills both strings that the checks below read.
        EXPECT_EQ(Apply(c, str, strResult), c.result);
        const bool bChanges = ChangesTheString(c.op);
        // For a changing function the expected text is what str now holds, for the others what was
        // returned in strResult.
        EXPECT_EQ(Text(bChanges ? str : strResult), Widen<XCHAR>(c.expected));
        // Replace, Remove, Insert, Delete, SetAt and Repeat lie outside this range: for them
        // strResult still holds the text from before the call.
        if (c.op >= Op::Trim && c.op <= Op::MakeLower)
        {
            EXPECT_EQ(Text(strResult), Text(str)) << "the string returned is the string itself";
        }
        if (!bChanges)
        {
            EXPECT_EQ(Text(str), Widen<XCHAR>(c.initial)) << "a const function changed the string";
        }
        // Shortening a string has to move its terminator too; otherwise the old tail would still
        // be seen through GetString.
        EXPECT_EQ(str.GetString()[str.GetLength()], XCHAR(0)) << "terminated";
    }
}

// The tokens are std::string so that one table serves both character types; they are widened when
// compared.
struct TokenizeCase
{
    const char* what;
    const char* text;
    const char* delimiters;
    std::vector<std::string> tokens; // every token until the empty one
};

TYPED_TEST(StringFunctionTest, TokenizeUntilTheEnd)
{
    using XCHAR = TypeParam;
    // Runs of delimiters and those at the ends produce no empty tokens: ",,a,,b," gives just "a"
    // and "b". Without delimiters the whole text is one token.
    const TokenizeCase cases[] = {
        {"the documented example", "%First Second#Third", "% #", {"First", "Second", "Third"}},
        {"delimiters in a row and at both ends", ",,a,,b,", ",", {"a", "b"}},
        {"no delimiter in the text", "whole", ";", {"whole"}},
        {"only delimiters", ";;;", ";", {}},
        {"an empty text", "", ";", {}},
        {"no delimiters given", "a b", "", {"a b"}},
    };
    for (const TokenizeCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Const, because Tokenize leaves the text as it is and keeps its progress in iStart alone.
        const CStringT<XCHAR> str(Widen<XCHAR>(c.text).c_str());
        const std::basic_string<XCHAR> delimiters = Widen<XCHAR>(c.delimiters);
        // Passed by reference: each call starts where the last one left off, so it must not be
        // reset between calls.
        int iStart = 0;
        std::vector<std::basic_string<XCHAR>> tokens;
        // An empty token ends the loop. The limit of ten keeps the test from running forever if
        // Tokenize stopped moving forward.
        for (CStringT<XCHAR> strToken = str.Tokenize(delimiters.c_str(), iStart);
             !strToken.IsEmpty() && tokens.size() < 10;
             strToken = str.Tokenize(delimiters.c_str(), iStart))
            tokens.push_back(Text(strToken));
        // The position becomes -1 once the text is used up, even when it was empty from the start.
        EXPECT_EQ(iStart, -1);
        // Stops the test on a mismatch, since the loop below indexes both lists by the size of the
        // first.
        ASSERT_EQ(tokens.size(), c.tokens.size());
        for (size_t i = 0; i < tokens.size(); ++i)
            EXPECT_EQ(tokens[i], Widen<XCHAR>(c.tokens[i]));
        // Once at the end it stays there.
        EXPECT_TRUE(str.Tokenize(delimiters.c_str(), iStart).IsEmpty());
        EXPECT_EQ(iStart, -1);
    }
}

// Which string a conversion of the case is given.
enum class Arg
{
    None,
    Own,    // of the format's character type
    Other,  // of the other character type
    Narrow, // always char
    Wide,   // always wchar_t
    Int,
};

// The arg member decides which type is passed through "...", which must match the conversion in
// format; nothing converts it on the way.
struct FormatCase
{
    const char* what;
    const char* format;
    Arg arg;
    const char* text; // the string argument, or the integer's digits
    std::string expected;
};

// A variable argument keeps the type it is passed with, so one call cannot serve for all kinds:
// each needs its own, with a pointer or integer of the right type.
template <typename XCHAR> void FormatCaseInto(const FormatCase& c, CStringT<XCHAR>& str)
{
    using YCHAR = typename CStringT<XCHAR>::YCHAR;
    // The text is converted to each width up front and kept in named strings, so that the pointer
    // handed to Format stays valid during the call.
    const std::basic_string<XCHAR> format = Widen<XCHAR>(c.format);
    const std::basic_string<XCHAR> own = Widen<XCHAR>(c.text);
    const std::basic_string<YCHAR> other = Widen<YCHAR>(c.text);
    const std::string narrow = c.text;
    const std::wstring wide = Widen<wchar_t>(c.text);
    switch (c.arg)
    {
    case Arg::None:
        str.Format(format.c_str());
        break;
    case Arg::Own:
        str.Format(format.c_str(), own.c_str());
        break;
    case Arg::Other:
        str.Format(format.c_str(), other.c_str());
        break;
    case Arg::Narrow:
        str.Format(format.c_str(), narrow.c_str());
        break;
    case Arg::Wide:
        str.Format(format.c_str(), wide.c_str());
        break;
    case Arg::Int:
        // The table holds digits as text, so "-42" is turned into the int that %d reads.
        str.Format(format.c_str(), std::atoi(c.text));
        break;
    }
}

TYPED_TEST(StringFunctionTest, FormatWithThePlatformsConversions)
{
    using XCHAR = TypeParam;
    // Declared before the table, because a row keeps a pointer to its characters.
    const std::string longText(5000, 'x');
    // The last two rows need far more room than their formats suggest: 5000 characters between
    // angle brackets, and the single digit 7 padded with 2999 spaces to 3000.
    const FormatCase cases[] = {
        {"%s is of the format's width", "[%s]", Arg::Own, "wide or not", "[wide or not]"},
        {"%S is of the other width", "[%S]", Arg::Other, "other", "[other]"},
        {"%hs is narrow", "[%hs]", Arg::Narrow, "narrow", "[narrow]"},
        {"%ls is wide", "[%ls]", Arg::Wide, "wide", "[wide]"},
        {"an integer", "%d items", Arg::Int, "-42", "-42 items"},
        {"width and padding", "[%05d]", Arg::Int, "42", "[00042]"},
        {"a percent sign", "100%%", Arg::None, "", "100%"},
        {"an empty format", "", Arg::None, "", ""},
        {"longer than any fixed buffer", "<%s>", Arg::Own, longText.c_str(), "<" + longText + ">"},
        {"a field wider than any fixed buffer", "%3000d", Arg::Int, "7",
         std::string(2999, ' ') + "7"},
    };
    for (const FormatCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts with other text so that the rows also show Format replacing it; the empty format
        // has to leave an empty string.
        CStringT<XCHAR> str(Widen<XCHAR>("old text").c_str());
        FormatCaseInto(c, str);
        EXPECT_EQ(Text(str), Widen<XCHAR>(c.expected));
    }
}

// The steps build on one string, so each expected text includes what the earlier calls left.
TYPED_TEST(StringFunctionTest, FormatAppendsAndReadsItsOwnText)
{
    using XCHAR = TypeParam;
    const std::basic_string<XCHAR> percentS = Widen<XCHAR>("%s!");
    const std::basic_string<XCHAR> percentD = Widen<XCHAR>(" %d");

    // The argument is the string being formatted.
    CStringT<XCHAR> str(Widen<XCHAR>("self").c_str());
    // The argument points into the string's own buffer, so the result has to be complete before
    // the old text is overwritten or released.
    str.Format(percentS.c_str(), str.GetString());
    EXPECT_EQ(Text(str), Widen<XCHAR>("self!"));
    // The old "self!" stays in front, and the formatted "self!" with one more "!" follows it,
    // giving "self!self!!".
    str.AppendFormat(percentS.c_str(), str.GetString());
    EXPECT_EQ(Text(str), Widen<XCHAR>("self!self!!"));
    str.AppendFormat(percentD.c_str(), 12);
    EXPECT_EQ(Text(str), Widen<XCHAR>("self!self!! 12"));

    // From the string table; a missing entry leaves the string alone.
    const std::basic_string<XCHAR> name = Widen<XCHAR>("The list");
    // The overload that takes a resource ID: the format comes from the string table in the
    // string's own character type, so name is passed in that type as well.
    str.Format(IDS_TEST_FORMAT, name.c_str(), 3);
    EXPECT_EQ(Text(str), Widen<XCHAR>("The list holds 3"));
    str.AppendFormat(IDS_TEST_FORMAT, name.c_str(), 4);
    EXPECT_EQ(Text(str), Widen<XCHAR>("The list holds 3The list holds 4"));
    // No text can be loaded for this ID, so the call must not clear the string before it knows
    // that it has a format.
    str.Format(IDS_TEST_MISSING_BLOCK, 1);
    EXPECT_EQ(Text(str), Widen<XCHAR>("The list holds 3The list holds 4"));
}

// What a formatting function made of string objects and other arguments.
template <typename XCHAR> struct ObjectFormatCase
{
    const char* what;
    CStringT<XCHAR> (*format)();
    const char* expected;
};

// Returns a string object and not a pointer, since passing objects to the formatting functions is
// what the cases below are about.
template <typename XCHAR> CStringT<XCHAR> S(const char* psz)
{
    return CStringT<XCHAR>(Widen<XCHAR>(psz).c_str());
}

// String objects pass through "..." as their text, as they do with the
// platform's compiler, in the functions that take them.
TYPED_TEST(StringFunctionTest, StringObjectsPassAsTheirText)
{
    using XCHAR = TypeParam;
    using YCHAR = typename CStringT<XCHAR>::YCHAR;
    using String = CStringT<XCHAR>;
    // Each row makes its string in a lambda and returns it, because the calls differ in the number
    // and types of their arguments and no common table of values would fit.
    const ObjectFormatCase<XCHAR> cases[] = {
        {"a string of the format's width",
         []
         {
             String str;
             // Both the format and the argument are temporaries; they live until the call is over,
             // which is as long as their text is needed.
             str.Format(S<XCHAR>("Issued to: %s"), S<XCHAR>("Zoe"));
             return str;
         },
         "Issued to: Zoe"},
        {"a string of the other width with %S",
         []
         {
             String str;
             // %S reads the other width, so the object has to be built on YCHAR for its characters
             // to match.
             str.Format(S<XCHAR>("[%S]"), CStringT<YCHAR>(Widen<YCHAR>("other").c_str()));
             return str;
         },
         "[other]"},
        {"strings, numbers and pointers mixed",
         []
         {
             String str;
             const String strName = S<XCHAR>("list");
             const std::basic_string<XCHAR> text = Widen<XCHAR>("text");
             // String objects stand before and after an int, a pointer, a character and a double.
             // An object that did not pass as a single pointer would put the later arguments out
             // of place.
             str.Format(S<XCHAR>("%s=%d %s %c %.1f %s"), strName, 42, text.c_str(), XCHAR('x'), 2.5,
                        strName + S<XCHAR>("!"));
             return str;
         },
         "list=42 text x 2.5 list!"},
        {"the string itself",
         []
         {
             String str = S<XCHAR>("self");
             // The target is also both arguments, so its old text has to be read twice before it
             // is replaced.
             str.Format(S<XCHAR>("%s, %s"), str, str);
             return str;
         },
         "self, self"},
        {"appended",
         []
         {
             String str = S<XCHAR>("a");
             str.AppendFormat(S<XCHAR>("+%s"), S<XCHAR>("b"));
             // Here str already holds "a+b", which is appended to itself after a plus sign:
             // "a+b+a+b".
             str.AppendFormat(S<XCHAR>("+%s"), str);
             return str;
         },
         "a+b+a+b"},
        {"with a string-table format",
         []
         {
             String str;
             str.Format(IDS_TEST_FORMAT, S<XCHAR>("The list"), 3);
             // Uses the same entry again with other arguments, and the result goes after the
             // first: "The list holds 3" and then ", one holds 1".
             str.AppendFormat(IDS_TEST_FORMAT, S<XCHAR>(", one"), 1);
             return str;
         },
         "The list holds 3, one holds 1"},
        {"FormatMessage's inserts in any order",
         []
         {
             String str;
             // The inserts are chosen by number and not by position, so the second argument comes
             // out first and the first one twice.
             str.FormatMessage(S<XCHAR>("%2 before %1, %1 again"), S<XCHAR>("one"),
                               S<XCHAR>("two"));
             return str;
         },
         "two before one, one again"},
        {"FormatMessage's typed inserts",
         []
         {
             String str;
             // The part between exclamation marks gives the type of the insert, as in printf: !d!
             // reads the 7 as an int and !s! the string.
             str.FormatMessage(S<XCHAR>("%1!d! of %2!s!"), 7, S<XCHAR>("ten"));
             return str;
         },
         "7 of ten"},
        {"FormatMessage with a string-table format",
         []
         {
             String str;
             // The entry names its inserts by number, so the text can show the second argument,
             // 12, before the first.
             str.FormatMessage(IDS_TEST_MESSAGE, S<XCHAR>("the store"), 12);
             return str;
         },
         "12 in the store"},
        {"FormatMessage without the entry leaves the string",
         []
         {
             String str = S<XCHAR>("kept");
             // The ID has no text to load, so the object passed is not used and "kept" has to
             // remain.
             str.FormatMessage(IDS_TEST_MISSING_BLOCK, S<XCHAR>("x"));
             return str;
         },
         "kept"},
    };
    for (const ObjectFormatCase<XCHAR>& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The lambda runs here, inside the trace, so a failure is reported with the name of its
        // row.
        EXPECT_EQ(Text(c.format()), Widen<XCHAR>(c.expected));
    }
}

// The global functions, in the build's character set.
TEST(StringGlobalTest, FormatStringInsertsAndExtractSubString)
{
    CString str = _T("old");
    // With one text given, both places of %1 are filled, while %2 and %3 stay as they are written.
    AfxFormatString1(str, IDS_TEST_INSERTS, _T("one"));
    EXPECT_EQ(str, _T("one of %2, one again; %3 stays"));
    // The first text is itself "%2". It has to appear unchanged, with "two" only where the entry
    // had its own %2.
    AfxFormatString2(str, IDS_TEST_INSERTS, CString(_T("%2")), _T("two"));
    EXPECT_EQ(str, _T("%2 of two, %2 again; %3 stays")) << "inserted text is not read again";
    AfxFormatString2(str, IDS_TEST_MISSING_BLOCK, _T("x"), _T("y"));
    EXPECT_EQ(str, _T("%2 of two, %2 again; %3 stays")) << "a missing entry leaves the string";

    // The strings here are LPCTSTR because the function works in the build's character set and is
    // not a template.
    struct ExtractCase
    {
        const char* what;
        LPCTSTR full;
        int index;
        TCHAR separator;
        BOOL result;
        LPCTSTR expected;
    };
    // Indexes start at zero. A piece that is there but empty gives TRUE, as after the separator in
    // "a;" at index 1; an index beyond the last piece, or a negative one, gives FALSE.
    const ExtractCase cases[] = {
        {"the first piece", _T("a\nbc\nd"), 0, '\n', TRUE, _T("a")},
        {"a middle piece", _T("a\nbc\nd"), 1, '\n', TRUE, _T("bc")},
        {"the last piece", _T("a\nbc\nd"), 2, '\n', TRUE, _T("d")},
        {"past the last piece", _T("a\nbc\nd"), 3, '\n', FALSE, _T("")},
        {"an empty piece", _T("a;;c"), 1, ';', TRUE, _T("")},
        {"after a separator at the end", _T("a;"), 1, ';', TRUE, _T("")},
        {"no separator", _T("whole"), 0, ';', TRUE, _T("whole")},
        {"a negative index", _T("a;b"), -1, ';', FALSE, _T("")},
    };
    for (const ExtractCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Filled beforehand, so the rows that expect FALSE also show that the string is emptied
        // and does not keep its old text.
        CString strPiece = _T("old");
        EXPECT_EQ(AfxExtractSubString(strPiece, c.full, c.index, c.separator), c.result);
        EXPECT_EQ(strPiece, c.expected);
    }
    CString strPiece;
    // Leaves out the separator, so the newline between the two words is what divides them.
    EXPECT_TRUE(AfxExtractSubString(strPiece, _T("first\nsecond"), 1)) << "the newline by default";
    EXPECT_EQ(strPiece, _T("second"));
}

// The standard C++ library of this toolchain reads %s in a wide format as a
// narrow string; the C runtime's functions, which Format uses, do not.
TEST(StringFormatTest, PercentSIsAStringOfTheFormatsWidth)
{
    CStringW str;
    str.Format(L"[%s]", L"wide");
    EXPECT_EQ(str, L"[wide]");
    CStringA narrow;
    // In a narrow format the two conversions change places: %s takes the char string and %S the
    // wide one.
    narrow.Format("[%s|%S]", "narrow", L"wide");
    EXPECT_EQ(narrow, "[narrow|wide]");
}

// A conversion the C runtime cannot make (a wide character that its "C"
// locale has no byte for) fails the whole format: the string is left as it
// was, not cut or filled with the runtime's -1.
TEST(StringFormatTest, AFormatTheRuntimeRejectsLeavesTheString)
{
    CStringA narrow("before");
    narrow.Format("[%S]", L"\u6771\u4EAC");
    EXPECT_EQ(narrow, "before");
    // For appending, "left as it was" includes the text before it: not even the opening bracket
    // may be added.
    narrow.AppendFormat("[%S]", L"\u6771\u4EAC");
    EXPECT_EQ(narrow, "before");
    // Letters the locale can convert still work, so the two failures above left the string fit for
    // further use.
    narrow.AppendFormat("[%S]", L"ok");
    EXPECT_EQ(narrow, "before[ok]");
}

TEST(StringFormatTest, MakeUpperKnowsTheLettersOfTheLanguage)
{
    // Written with escapes so that the letters do not depend on the encoding of the source file.
    // The word mixes them with plain ASCII to show that both kinds change.
    CStringW str(L"zo\u00EB \u00F1and\u00FA");
    str.MakeUpper();
    EXPECT_EQ(str, L"ZO\u00CB \u00D1AND\u00DA");
    // The original text was all in lower case, so going up and down again has to give it back
    // exactly.
    str.MakeLower();
    EXPECT_EQ(str, L"zo\u00EB \u00F1and\u00FA");
}

} // namespace
