/*
 * Turns UTF-16 text into the byte strings that the tests compare. Utf8 joins surrogate pairs and
 * passes each code point to AppendUtf8, while AnsiText leaves the conversion to the system's code
 * page. ShownText chooses between the two by the build's TCHAR, and BuildText by the overload its
 * argument selects.
 */
#include "BuildText.h"

#include <type_traits>

namespace pellavin::test
{

namespace
{

// Writes the lead byte first, then six bits a byte; the last byte is common to all longer forms.
// U+20AC becomes E2 82 AC. Surrogates are not refused, which lets Utf8 keep a lone one.
void AppendUtf8(std::string& out, unsigned long codePoint)
{
    if (codePoint < 0x80)
    {
        out += static_cast<char>(codePoint);
        return;
    }
    if (codePoint < 0x800)
    {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
    }
    else
    {
        if (codePoint < 0x10000)
        {
            out += static_cast<char>(0xE0 | (codePoint >> 12));
        }
        else
        {
            out += static_cast<char>(0xF0 | (codePoint >> 18));
            out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        }
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
}

} // namespace

std::string Utf8(const std::wstring& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const unsigned long unit = static_cast<unsigned short>(text[i]);
        if (IS_HIGH_SURROGATE(unit) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1]))
        {
            const unsigned long low = static_cast<unsigned short>(text[++i]);
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            continue;
        }
        AppendUtf8(out, unit);
    }
    return out;
}

std::string AnsiText(const std::wstring& text)
{
    // WideCharToMultiByte treats a length of 0 as an error.
    if (text.empty())
        return std::string();
    const int length = static_cast<int>(text.size());
    const int size =
        WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, text.data(), length, &narrow[0], size, nullptr, nullptr);
    return narrow;
}

std::string ShownText(const std::wstring& text)
{
    if constexpr (std::is_same<TCHAR, wchar_t>::value)
        return Utf8(text);
    else
        return AnsiText(text);
}

std::string BuildText(const char* text, std::size_t length)
{
    return std::string(text, length);
}

std::string BuildText(const wchar_t* text, std::size_t length)
{
    return Utf8(std::wstring(text, length));
}

} // namespace pellavin::test
