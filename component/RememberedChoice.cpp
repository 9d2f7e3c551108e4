/*
 * Turns a remembered choice into stored text and bytes and back again. Thumbprints and sizes each
 * have a writer and a strict reader, and a reader that refuses its input leaves an empty list or
 * the caller's size unchanged. A decoded size then goes to FitRememberedSize, which turns it into
 * pixels for the current screen. The functions share only constants, so none has to be called
 * before another.
 */
#include "RememberedChoice.h"

#include <algorithm>

namespace pellavin
{
namespace
{

const char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool ParseOne(const std::string& text, std::size_t begin, std::size_t end, Thumbprint& thumbprint)
{
    // Checked before any indexing, so the pairs read below stay inside the piece. An empty piece,
    // as between two commas, fails here too.
    if (end - begin != 2 * thumbprint.size())
        return false;
    for (std::size_t i = 0; i < thumbprint.size(); ++i)
    {
        const int high = HexValue(text[begin + 2 * i]);
        const int low = HexValue(text[begin + 2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        thumbprint[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t GetLittleEndian(const std::uint8_t* data)
{
    std::uint32_t value = 0;
    // Starts from the highest byte: 80 07 00 00 gives 0x0780, which is 1920.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | data[i];
    return value;
}

const std::uint32_t kMinDpi = 48;
const std::uint32_t kMaxDpi = 960;
const std::uint32_t kMaxPixels = 65535;

} // namespace

std::string RememberSectionName(const std::string& utf8Key)
{
    std::string section = "Pellavin Chooser\\";
    for (char c : utf8Key)
    {
        // Unsigned, because a negative char would make the shift below index outside kHexDigits.
        const unsigned char byte = static_cast<unsigned char>(c);
        // Escaping '%' itself keeps different keys apart: a backslash becomes %5C, while a literal
        // "%5C" becomes %255C.
        const bool plain = byte > 0x20 && byte < 0x7F && c != '\\' && c != '[' && c != ']' &&
                           c != '=' && c != ';' && c != '%';
        if (plain || c == ' ')
        {
            section += c;
            continue;
        }
        section += '%';
        section += kHexDigits[byte >> 4];
        section += kHexDigits[byte & 0x0F];
    }
    return section;
}

std::string FormatThumbprints(const std::vector<Thumbprint>& thumbprints)
{
    std::string text;
    text.reserve(thumbprints.size() * 41);
    for (const Thumbprint& thumbprint : thumbprints)
    {
        if (!text.empty())
            text += ',';
        for (std::uint8_t byte : thumbprint)
        {
            text += kHexDigits[byte >> 4];
            text += kHexDigits[byte & 0x0F];
        }
    }
    return text;
}

bool ParseThumbprints(const std::string& text, std::vector<Thumbprint>& thumbprints)
{
    thumbprints.clear();
    if (text.empty())
        return true;
    std::vector<Thumbprint> parsed;
    std::size_t begin = 0;
    for (;;)
    {
        const std::size_t comma = text.find(',', begin);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        Thumbprint thumbprint{};
        // The count is tested before adding, so 1000 thumbprints pass and a 1001st fails the whole
        // text.
        if (parsed.size() == kMaxRememberedCertificates || !ParseOne(text, begin, end, thumbprint))
            return false;
        parsed.push_back(thumbprint);
        if (comma == std::string::npos)
            break;
        // After a trailing comma this equals the text's length, so the next round sees an empty
        // piece and fails.
        begin = comma + 1;
    }
    thumbprints.swap(parsed);
    return true;
}

std::vector<std::uint8_t> EncodeSize(const RememberedSize& size)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kRememberedSizeBytes);
    // A negative width wraps to a huge unsigned number, which DecodeSize refuses as above
    // kMaxPixels.
    PutLittleEndian(bytes, static_cast<std::uint32_t>(size.width));
    PutLittleEndian(bytes, static_cast<std::uint32_t>(size.height));
    PutLittleEndian(bytes, size.dpi);
    return bytes;
}

bool DecodeSize(const std::uint8_t* data, std::size_t length, RememberedSize& size)
{
    if (data == nullptr || length != kRememberedSizeBytes)
        return false;
    const std::uint32_t width = GetLittleEndian(data);
    const std::uint32_t height = GetLittleEndian(data + 4);
    const std::uint32_t dpi = GetLittleEndian(data + 8);
    if (width < 1 || width > kMaxPixels || height < 1 || height > kMaxPixels || dpi < kMinDpi ||
        dpi > kMaxDpi)
        return false;
    // Assigned only after every check; the limit of 65535 also keeps these casts from overflowing.
    size.width = static_cast<std::int32_t>(width);
    size.height = static_cast<std::int32_t>(height);
    size.dpi = dpi;
    return true;
}

Extent FitRememberedSize(const RememberedSize& size, std::uint32_t currentDpi, Extent minimum,
                         Extent workArea)
{
    // Scaled in 64 bits: 65535 pixels at 48 DPI shown at 960 would overflow.
    const std::int64_t dpi = size.dpi != 0 ? size.dpi : 96;
    // An unknown current DPI (0) leaves the size unscaled.
    const std::int64_t now = currentDpi != 0 ? currentDpi : dpi;
    auto fit = [&](std::int32_t remembered, std::int32_t least, std::int32_t most)
    {
        // Adding half the divisor rounds to nearest: 801 pixels at 96 DPI become 1202 at 144, not
        // 1201.
        std::int64_t value = (std::int64_t{remembered} * now + dpi / 2) / dpi;
        value = std::max<std::int64_t>(value, least);
        // A work area extent of zero or less sets no upper limit.
        if (most > 0)
            value = std::min<std::int64_t>(value, most);
        return static_cast<std::int32_t>(value);
    };
    return {fit(size.width, minimum.cx, workArea.cx), fit(size.height, minimum.cy, workArea.cy)};
}

} // namespace pellavin
