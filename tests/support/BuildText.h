// Texts as the tests compare them. A cell of a narrow build holds bytes of the
// ANSI code page; a cell of a wide build holds UTF-16, which the tests carry
// as UTF-8 with a lone surrogate kept as three bytes of its own, so that
// nothing is lost or merged. ASCII reads the same in both builds, so literals
// compare in either.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace pellavin::test
{

// UTF-16 as UTF-8; a surrogate without its partner is encoded by itself.
std::string Utf8(const std::wstring& text);

// The wide text in the ANSI code page, as the narrow functions convert it.
std::string AnsiText(const std::wstring& text);

// What a cell of this build holds for the wide text: the ANSI code page's
// conversion in a narrow build, the text itself in a wide one.
std::string ShownText(const std::wstring& text);

// A text of either character type as the tests carry it: narrow bytes as they
// stand, wide text as UTF-8. Given a TCHAR buffer it takes the build's form.
std::string BuildText(const char* text, std::size_t length);
std::string BuildText(const wchar_t* text, std::size_t length);

} // namespace pellavin::test
