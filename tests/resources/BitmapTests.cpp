// Bitmap 130, the row icon: its header, palette and the parts of its picture.
#include "ResourceModule.h"

#include "component/resource.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

constexpr int kSize = 16;
constexpr DWORD kPaletteOffset = sizeof(BITMAPINFOHEADER);
constexpr DWORD kBitsOffset = kPaletteOffset + 16 * sizeof(RGBQUAD);
constexpr DWORD kRowBytes = kSize / 2; // 4 bits a pixel, already a multiple of 4

enum Colour : BYTE
{
    kBlack,
    kMaroon,
    kGreen,
    kOlive,
    kNavy,
    kPurple,
    kTeal,
    kSilver,
    kGrey,
    kRed,
    kLime,
    kYellow,
    kBlue,
    kMagenta,
    kCyan,
    kWhite,
};

struct PaletteEntry
{
    const char* name;
    BYTE red, green, blue;
};

// The standard 16 colours, in index order.
const PaletteEntry kPalette[16] = {
    {"black", 0, 0, 0},       {"maroon", 128, 0, 0},     {"green", 0, 128, 0},
    {"olive", 128, 128, 0},   {"navy", 0, 0, 128},       {"purple", 128, 0, 128},
    {"teal", 0, 128, 128},    {"silver", 192, 192, 192}, {"grey", 128, 128, 128},
    {"red", 255, 0, 0},       {"lime", 0, 255, 0},       {"yellow", 255, 255, 0},
    {"blue", 0, 0, 255},      {"magenta", 255, 0, 255},  {"cyan", 0, 255, 255},
    {"white", 255, 255, 255},
};

ResourceBytes RowIcon()
{
    return ProgramUnderTest().Find(RT_BITMAP, MAKEINTRESOURCEA(IDB_CERTIFICATE), kEnglishIreland);
}

// Palette index at column x, row y from the top; rows are stored bottom-up.
int PixelAt(const ResourceBytes& bitmap, int x, int y)
{
    BYTE pair = bitmap.data[kBitsOffset + (kSize - 1 - y) * kRowBytes + x / 2];
    return x % 2 ? pair & 0x0F : pair >> 4;
}

TEST(RowIconBitmap, ExistsOnlyInEnglishIreland)
{
    EXPECT_EQ(ProgramUnderTest().Languages(RT_BITMAP, MAKEINTRESOURCEA(IDB_CERTIFICATE)),
              std::vector<LANGID>{kEnglishIreland});
}

TEST(RowIconBitmap, HeaderFields)
{
    ResourceBytes bitmap = RowIcon();
    ASSERT_TRUE(bitmap.data);
    ASSERT_EQ(bitmap.size, kBitsOffset + kSize * kRowBytes);

    BITMAPINFOHEADER header;
    std::memcpy(&header, bitmap.data, sizeof header);
    EXPECT_EQ(header.biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(header.biWidth, kSize);
    EXPECT_EQ(header.biHeight, kSize) << "positive: bottom-up";
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 4);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(header.biSizeImage, kSize * kRowBytes);
    EXPECT_EQ(header.biXPelsPerMeter, 0);
    EXPECT_EQ(header.biYPelsPerMeter, 0);
    EXPECT_EQ(header.biClrUsed, 16u);
    EXPECT_EQ(header.biClrImportant, 0u);
}

TEST(RowIconBitmap, StandardPalette)
{
    ResourceBytes bitmap = RowIcon();
    ASSERT_TRUE(bitmap.data);
    ASSERT_GE(bitmap.size, kBitsOffset);
    for (int i = 0; i < 16; ++i)
    {
        SCOPED_TRACE(testing::Message() << "index " << i << ", " << kPalette[i].name);
        const BYTE* quad = bitmap.data + kPaletteOffset + i * sizeof(RGBQUAD);
        EXPECT_EQ(quad[2], kPalette[i].red);
        EXPECT_EQ(quad[1], kPalette[i].green);
        EXPECT_EQ(quad[0], kPalette[i].blue);
        EXPECT_EQ(quad[3], 0);
    }
}

struct Region
{
    const char* what;
    int left, top, right, bottom; // inclusive, from the top left
    BYTE colour;
};

// The picture's parts that the list relies on or that make it a certificate.
const Region kRegions[] = {
    // Transparent (the mask colour) around the card.
    {"top row", 0, 0, 15, 0, kMagenta},
    {"two bottom rows", 0, 14, 15, 15, kMagenta},
    {"corner above the shadow", 15, 1, 15, 1, kMagenta},
    {"corner left of the shadow", 0, 13, 0, 13, kMagenta},
    // The card's one-pixel green border, columns 0 to 14, rows 1 to 12.
    {"border, top", 0, 1, 14, 1, kGreen},
    {"border, bottom", 0, 12, 14, 12, kGreen},
    {"border, left", 0, 1, 0, 12, kGreen},
    {"border, right", 14, 1, 14, 12, kGreen},
    // The shadow.
    {"shadow, right", 15, 2, 15, 12, kBlack},
    {"shadow, bottom", 1, 13, 15, 13, kBlack},
    // The seal: olive cross, grey centre, silver corners.
    {"seal centre", 4, 5, 4, 5, kGrey},
    {"seal cross, top", 4, 4, 4, 4, kOlive},
    {"seal cross, bottom", 4, 6, 4, 6, kOlive},
    {"seal cross, left", 3, 5, 3, 5, kOlive},
    {"seal cross, right", 5, 5, 5, 5, kOlive},
    {"seal corner, top left", 3, 4, 3, 4, kSilver},
    {"seal corner, top right", 5, 4, 5, 4, kSilver},
    {"seal corner, bottom left", 3, 6, 3, 6, kSilver},
    {"seal corner, bottom right", 5, 6, 5, 6, kSilver},
    // The line of writing.
    {"navy line", 4, 9, 12, 9, kNavy},
};

TEST(RowIconBitmap, PictureRegions)
{
    ResourceBytes bitmap = RowIcon();
    ASSERT_TRUE(bitmap.data);
    ASSERT_EQ(bitmap.size, kBitsOffset + kSize * kRowBytes);
    for (const Region& region : kRegions)
    {
        SCOPED_TRACE(region.what);
        for (int y = region.top; y <= region.bottom; ++y)
        {
            for (int x = region.left; x <= region.right; ++x)
            {
                EXPECT_EQ(PixelAt(bitmap, x, y), region.colour) << "column " << x << ", row " << y;
            }
        }
    }
}

// Just inside the border: silver dashes broken by grey dots, nothing else.
TEST(RowIconBitmap, InnerFrameIsSilverAndGrey)
{
    ResourceBytes bitmap = RowIcon();
    ASSERT_TRUE(bitmap.data);
    ASSERT_EQ(bitmap.size, kBitsOffset + kSize * kRowBytes);
    int grey = 0;
    for (int y = 2; y <= 11; ++y)
    {
        for (int x = 1; x <= 13; ++x)
        {
            if (y != 2 && y != 11 && x != 1 && x != 13)
            {
                continue;
            }
            int pixel = PixelAt(bitmap, x, y);
            EXPECT_TRUE(pixel == kSilver || pixel == kGrey) << "column " << x << ", row " << y;
            grey += pixel == kGrey;
        }
    }
    EXPECT_GT(grey, 0);
}

// The field: white flecked with yellow, around the seal, dots and line.
TEST(RowIconBitmap, FieldIsWhiteFleckedWithYellow)
{
    ResourceBytes bitmap = RowIcon();
    ASSERT_TRUE(bitmap.data);
    ASSERT_EQ(bitmap.size, kBitsOffset + kSize * kRowBytes);
    int white = 0, yellow = 0;
    for (int y = 3; y <= 10; ++y)
    {
        for (int x = 2; x <= 12; ++x)
        {
            int pixel = PixelAt(bitmap, x, y);
            white += pixel == kWhite;
            yellow += pixel == kYellow;
            EXPECT_TRUE(pixel == kWhite || pixel == kYellow || pixel == kNavy || pixel == kOlive ||
                        pixel == kGrey || pixel == kSilver)
                << "column " << x << ", row " << y;
        }
    }
    EXPECT_GT(yellow, 0);
    EXPECT_GT(white, 4 * yellow);
}

// A few navy dots beside the seal, on its rows.
TEST(RowIconBitmap, NavyDotsRightOfTheSeal)
{
    ResourceBytes bitmap = RowIcon();
    ASSERT_TRUE(bitmap.data);
    ASSERT_EQ(bitmap.size, kBitsOffset + kSize * kRowBytes);
    int navy = 0;
    for (int y = 4; y <= 6; ++y)
    {
        for (int x = 6; x <= 12; ++x)
        {
            navy += PixelAt(bitmap, x, y) == kNavy;
        }
    }
    EXPECT_GE(navy, 2);
}

} // namespace
