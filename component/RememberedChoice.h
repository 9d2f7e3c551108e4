// What the ready-made chooser keeps of a choice between showings, and how it is
// written: certificates by SHA-1 thumbprint, the dialog's size with the DPI it
// was measured at. The stored forms are plain ASCII and little-endian bytes, so
// a narrow and a wide build of one program read each other's entries; anything
// that does not parse exactly is treated as absent, never trusted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pellavin
{

using Thumbprint = std::array<std::uint8_t, 20>;

// The most thumbprints one entry may hold: more is taken as damage.
constexpr std::size_t kMaxRememberedCertificates = 1000;

// Upper-case hexadecimal, one thumbprint after another, separated by commas.
std::string FormatThumbprints(const std::vector<Thumbprint>& thumbprints);

// Reads what FormatThumbprints wrote (either case of hex digits). False, with
// `thumbprints` empty, when any part is not 40 hex digits or there are too
// many; an empty text is a valid empty list.
bool ParseThumbprints(const std::string& text, std::vector<Thumbprint>& thumbprints);

// The profile section that holds what is remembered under a caller's key
// (given in UTF-8): "Pellavin Chooser\" and the key, where every byte that a
// registry key name or an INI section name would read otherwise (a
// backslash, brackets, '=', ';', '%', control characters, anything above
// ASCII) is written as %XX. Keys differing only in case name one section, as
// registry keys and INI sections do.
std::string RememberSectionName(const std::string& utf8Key);

struct RememberedSize
{
    std::int32_t width; // the dialog's window, in pixels at `dpi`
    std::int32_t height;
    std::uint32_t dpi;
};

// The stored form: width, height and DPI as three little-endian 32-bit numbers.
constexpr std::size_t kRememberedSizeBytes = 12;
std::vector<std::uint8_t> EncodeSize(const RememberedSize& size);

// False for a record of another length, a DPI outside 48 to 960, or a width
// or height outside 1 to 65535 pixels.
bool DecodeSize(const std::uint8_t* data, std::size_t length, RememberedSize& size);

struct Extent
{
    std::int32_t cx;
    std::int32_t cy;
};

// The size to open at: the remembered one scaled to the current DPI, then
// kept between the minimum and the work area, the work area winning where
// the two disagree so that nothing opens off the screen.
Extent FitRememberedSize(const RememberedSize& size, std::uint32_t currentDpi, Extent minimum,
                         Extent workArea);

} // namespace pellavin
