/*
 * Checks how a chooser's remembered state is turned into stored form and back: a key into a
 * section name, certificate thumbprints into hex text, and a window size into a 12-byte record.
 * Thumbprints and sizes are written, read back and compared, and damaged input has to be refused
 * as a whole. The last test takes a remembered size and fits it to the current DPI, a minimum and
 * the work area.
 */
#include "RememberedChoice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using pellavin::Extent;
using pellavin::RememberedSize;
using pellavin::Thumbprint;

namespace
{

// Fills first and sets byte 0 afterwards; the other way round the fill would overwrite it.
Thumbprint Filled(std::uint8_t first, std::uint8_t rest)
{
    Thumbprint thumbprint{};
    thumbprint.fill(rest);
    thumbprint[0] = first;
    return thumbprint;
}

// Forty hex digits for the 20 bytes of a thumbprint. These two must stay above the tables that use
// them, because objects in one file are initialised in the order of their definition.
const std::string kA = "0A" + std::string(38, 'F');
const std::string kB = "FF" + std::string(38, '0');

struct SectionCase
{
    const char* what;
    std::string key;
    std::string section;
};

// A byte that could be taken for syntax becomes a percent sign and two hex digits, while blanks
// stay. The percent sign is escaped too; otherwise the keys a\b and a%5Cb would share one section.
// The control-character key is given its length of 5, since a plain literal would end at the NUL.
const SectionCase kSectionCases[] = {
    {"plain", "VPN client", "Pellavin Chooser\\VPN client"},
    {"a backslash is no subkey", "a\\b", "Pellavin Chooser\\a%5Cb"},
    {"INI syntax", "[x]=y;z", "Pellavin Chooser\\%5Bx%5D%3Dy%3Bz"},
    {"the escape itself", "100%", "Pellavin Chooser\\100%25"},
    {"UTF-8 bytes", "Zo\xC3\xAB", "Pellavin Chooser\\Zo%C3%AB"},
    {"control characters", std::string("a\tb\0c", 5), "Pellavin Chooser\\a%09b%00c"},
    {"empty", "", "Pellavin Chooser\\"},
};

TEST(RememberedSection, KeysNeverMixOrNest)
{
    for (const SectionCase& c : kSectionCases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.section, pellavin::RememberSectionName(c.key));
    }
}

TEST(RememberedThumbprints, WrittenAsHexAndReadBack)
{
    // Writing uses upper-case digits and a comma between entries, with none at the end. An empty
    // list gives an empty text, which reading accepts as nothing remembered.
    const std::vector<Thumbprint> two = {Filled(0x0A, 0xFF), Filled(0xFF, 0x00)};
    EXPECT_EQ(kA + "," + kB, pellavin::FormatThumbprints(two));
    std::vector<Thumbprint> read;
    ASSERT_TRUE(pellavin::ParseThumbprints(pellavin::FormatThumbprints(two), read));
    EXPECT_EQ(two, read);
    EXPECT_EQ("", pellavin::FormatThumbprints({}));
}

struct ParseCase
{
    const char* what;
    std::string text;
    bool valid;
    std::size_t count;
};

// Lower-case digits are accepted even though writing doesn't produce them. The entries with a G, a
// NUL or a byte above ASCII keep the full 40 characters, so a check of the length alone would let
// them through.
const ParseCase kParseCases[] = {
    {"empty: nothing remembered", "", true, 0},
    {"one", kA, true, 1},
    {"two", kA + "," + kB, true, 2},
    {"lower-case digits", "0a" + std::string(38, 'f'), true, 1},
    {"one digit short", kA.substr(1), false, 0},
    {"one digit long", kA + "0", false, 0},
    {"not hex", "0G" + std::string(38, '0'), false, 0},
    {"a trailing comma", kA + ",", false, 0},
    {"a leading comma", "," + kA, false, 0},
    {"two commas", kA + ",," + kB, false, 0},
    {"a space", kA + ", " + kB, false, 0},
    {"another separator", kA + ";" + kB, false, 0},
    {"a NUL inside", kA.substr(0, 20) + std::string(1, '\0') + kA.substr(21), false, 0},
    {"a byte above ASCII", kA.substr(0, 39) + "\xC3", false, 0},
};

TEST(RememberedThumbprints, DamagedEntriesAreIgnoredWhole)
{
    for (const ParseCase& c : kParseCases)
    {
        SCOPED_TRACE(c.what);
        std::vector<Thumbprint> read = {Filled(1, 2)}; // replaced, never kept
        EXPECT_EQ(c.valid, pellavin::ParseThumbprints(c.text, read));
        EXPECT_EQ(c.count, read.size());
    }
}

TEST(RememberedThumbprints, TooManyIsDamage)
{
    // Exactly the maximum is still accepted; one more makes the whole text invalid, although each
    // entry in it is well formed.
    std::vector<Thumbprint> many(pellavin::kMaxRememberedCertificates, Filled(3, 4));
    std::vector<Thumbprint> read;
    EXPECT_TRUE(pellavin::ParseThumbprints(pellavin::FormatThumbprints(many), read));
    EXPECT_EQ(many.size(), read.size());
    many.push_back(Filled(5, 6));
    EXPECT_FALSE(pellavin::ParseThumbprints(pellavin::FormatThumbprints(many), read));
    // The list still held the full set from the successful read, so this shows that a failed read
    // clears it.
    EXPECT_TRUE(read.empty());
}

TEST(RememberedSize, StoredLittleEndianAndReadBack)
{
    // Width and height use different bytes, so swapped fields or a reversed byte order would show:
    // 0x0102 is stored as 02 01 00 00.
    const RememberedSize size = {0x0102, 0x0304, 144};
    const std::vector<std::uint8_t> bytes = pellavin::EncodeSize(size);
    const std::vector<std::uint8_t> expected = {0x02, 0x01, 0, 0, 0x04, 0x03, 0, 0, 144, 0, 0, 0};
    EXPECT_EQ(expected, bytes);
    RememberedSize read = {};
    ASSERT_TRUE(pellavin::DecodeSize(bytes.data(), bytes.size(), read));
    EXPECT_EQ(size.width, read.width);
    EXPECT_EQ(size.height, read.height);
    EXPECT_EQ(size.dpi, read.dpi);
}

struct DecodeCase
{
    const char* what;
    std::vector<std::uint8_t> bytes;
    bool valid;
};

// Encodes without judging the values, which lets the table below build records that reading must
// refuse.
std::vector<std::uint8_t> Encoded(std::int32_t cx, std::int32_t cy, std::uint32_t dpi)
{
    return pellavin::EncodeSize({cx, cy, dpi});
}

// The edges are tested from both sides where they matter: a width of 1 passes and 0 fails, 65535
// passes and 65536 fails, a DPI of 960 passes and 961 fails.
const DecodeCase kDecodeCases[] = {
    {"usual", Encoded(700, 400, 96), true},
    {"the smallest and largest", Encoded(1, 65535, 960), true},
    {"empty", {}, false},
    {"one byte short", std::vector<std::uint8_t>(11, 1), false},
    {"one byte long", std::vector<std::uint8_t>(13, 1), false},
    {"zero width", Encoded(0, 400, 96), false},
    {"negative height", Encoded(700, -400, 96), false},
    {"absurdly wide", Encoded(65536, 400, 96), false},
    {"DPI zero", Encoded(700, 400, 0), false},
    {"DPI too low", Encoded(700, 400, 47), false},
    {"DPI too high", Encoded(700, 400, 961), false},
};

TEST(RememberedSize, DamagedRecordsAreRefused)
{
    for (const DecodeCase& c : kDecodeCases)
    {
        SCOPED_TRACE(c.what);
        RememberedSize read = {-1, -1, 0};
        EXPECT_EQ(c.valid, pellavin::DecodeSize(c.bytes.data(), c.bytes.size(), read));
    }
    RememberedSize read = {};
    // The stated length is the right one, so only a check of the pointer itself can refuse this.
    EXPECT_FALSE(pellavin::DecodeSize(nullptr, 12, read));
}

struct FitCase
{
    const char* what;
    RememberedSize remembered;
    std::uint32_t dpi;
    Extent minimum;
    Extent work;
    Extent expected;
};

const FitCase kFitCases[] = {
    {"as remembered", {700, 400, 96}, 96, {500, 300}, {1024, 738}, {700, 400}},
    {"scaled to a higher DPI", {700, 400, 96}, 144, {500, 300}, {2000, 2000}, {1050, 600}},
    {"scaled down, rounded", {701, 401, 192}, 96, {100, 100}, {2000, 2000}, {351, 201}},
    {"never below the minimum", {300, 200, 96}, 96, {500, 300}, {1024, 738}, {500, 300}},
    {"never beyond the work area", {3000, 2000, 96}, 96, {500, 300}, {1024, 738}, {1024, 738}},
    {"the work area wins over the minimum",
     {700, 400, 96},
     96,
     {1200, 900},
     {1024, 738},
     {1024, 738}},
    {"no overflow scaling the largest",
     {65535, 65535, 48},
     960,
     {1, 1},
     {0, 0},
     {1310700, 1310700}},
};

TEST(RememberedSize, FittedToTheScreen)
{
    for (const FitCase& c : kFitCases)
    {
        SCOPED_TRACE(c.what);
        const Extent fitted = pellavin::FitRememberedSize(c.remembered, c.dpi, c.minimum, c.work);
        EXPECT_EQ(c.expected.cx, fitted.cx);
        EXPECT_EQ(c.expected.cy, fitted.cy);
    }
}

} // namespace
