// Icon group 128 and its twelve images.
#include "ResourceModule.h"

#include "host/resource.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

struct ExpectedImage
{
    int size;
    int bits;
    WORD id;
};

// In group order: 4 and 8 bits interleaved by size, then 32 bits with alpha.
const ExpectedImage kImages[] = {
    {16, 4, 1}, {16, 8, 2}, {24, 4, 3},  {24, 8, 4},   {32, 4, 5},   {32, 8, 6},
    {48, 4, 7}, {48, 8, 8}, {16, 32, 9}, {24, 32, 10}, {32, 32, 11}, {48, 32, 12},
};

// Three words: reserved, type and count. The entries follow directly, so a group of twelve takes 6
// + 12 * 14 = 174 bytes.
constexpr DWORD kGroupHeaderSize = 6;
// The packed size in the resource. sizeof(GroupEntry) cannot stand in for it: alignment pads that
// structure to 16 bytes, and every entry after the first would be read from the wrong place.
constexpr DWORD kGroupEntrySize = 14;

// One GRPICONDIRENTRY, read from its packed bytes.
struct GroupEntry
{
    BYTE width, height, colourCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInRes;
    WORD id;
};

// Needs 14 readable bytes at p. The values fill GroupEntry by position, so the fields of the
// structure and the offsets here must keep the same order.
GroupEntry ReadGroupEntry(const BYTE* p)
{
    return {p[0],
            p[1],
            p[2],
            p[3],
            ReadWord(p + 4),
            ReadWord(p + 6),
            ReadDword(p + 8),
            ReadWord(p + 12)};
}

// Takes the bits of one row, not the bits of a pixel, and rounds up to whole 32-bit units as DIB
// rows require. A mask row of 48 pixels gives (48 + 31) / 32 * 4 = 8 bytes, not 6.
DWORD RowBytes(int bits)
{
    return (bits + 31) / 32 * 4;
}

ResourceBytes Group()
{
    return ProgramUnderTest().Find(RT_GROUP_ICON, MAKEINTRESOURCEA(IDR_MAINFRAME), kEnglishIreland);
}

// A missing image comes back with null data and size 0, so callers check the data before they read
// it.
ResourceBytes Image(WORD id)
{
    return ProgramUnderTest().Find(RT_ICON, MAKEINTRESOURCEA(id), kEnglishIreland);
}

TEST(ApplicationIcon, GroupExistsOnlyInEnglishIreland)
{
    // Comparing the whole list catches both faults: a missing group gives an empty list, a second
    // language a longer one.
    EXPECT_EQ(ProgramUnderTest().Languages(RT_GROUP_ICON, MAKEINTRESOURCEA(IDR_MAINFRAME)),
              std::vector<LANGID>{kEnglishIreland});
}

TEST(ApplicationIcon, GroupHeader)
{
    ResourceBytes group = Group();
    ASSERT_TRUE(group.data);
    ASSERT_GE(group.size, kGroupHeaderSize);
    EXPECT_EQ(ReadWord(group.data), 0) << "reserved";
    EXPECT_EQ(ReadWord(group.data + 2), 1) << "type: icon";
    EXPECT_EQ(ReadWord(group.data + 4), std::size(kImages));
    EXPECT_EQ(group.size, kGroupHeaderSize + std::size(kImages) * kGroupEntrySize);
}

TEST(ApplicationIcon, GroupEntriesInOrder)
{
    ResourceBytes group = Group();
    ASSERT_TRUE(group.data);
    // The exact size is asserted first because it keeps the reads below in bounds: the last entry
    // starts at 6 + 11 * 14 = 160 and ends at 174.
    ASSERT_EQ(group.size, kGroupHeaderSize + std::size(kImages) * kGroupEntrySize);
    for (size_t i = 0; i < std::size(kImages); ++i)
    {
        const ExpectedImage& want = kImages[i];
        SCOPED_TRACE(testing::Message() << "entry " << i + 1 << ": " << want.size << "x"
                                        << want.size << ", " << want.bits << " bits");
        GroupEntry entry = ReadGroupEntry(group.data + kGroupHeaderSize + i * kGroupEntrySize);
        EXPECT_EQ(entry.width, want.size);
        EXPECT_EQ(entry.height, want.size);
        // The field is one byte, so the 256 colours of an 8-bit image do not fit and are written
        // as 0, as they are for 32 bits.
        EXPECT_EQ(entry.colourCount, want.bits == 4 ? 16 : 0);
        EXPECT_EQ(entry.reserved, 0);
        EXPECT_EQ(entry.planes, 1);
        EXPECT_EQ(entry.bitCount, want.bits);
        EXPECT_EQ(entry.id, want.id);
        EXPECT_EQ(entry.bytesInRes, Image(want.id).size) << "the image's own size";
    }
}

// Each image: a DIB (never PNG) with its AND mask, of exactly the right size.
TEST(ApplicationIcon, ImagesAreDibsWithMasks)
{
    for (const ExpectedImage& want : kImages)
    {
        SCOPED_TRACE(testing::Message() << "icon " << want.id << ": " << want.size << "x"
                                        << want.size << ", " << want.bits << " bits");
        EXPECT_EQ(ProgramUnderTest().Languages(RT_ICON, MAKEINTRESOURCEA(want.id)),
                  std::vector<LANGID>{kEnglishIreland});
        ResourceBytes image = Image(want.id);
        ASSERT_TRUE(image.data);
        ASSERT_GE(image.size, sizeof(BITMAPINFOHEADER));
        EXPECT_NE(std::memcmp(image.data, "\x89PNG", 4), 0);

        BITMAPINFOHEADER header;
        // Copied out rather than read through a cast pointer, so the resource bytes need no
        // particular alignment. The size assertion above guarantees that a whole header is there.
        std::memcpy(&header, image.data, sizeof header);
        EXPECT_EQ(header.biSize, sizeof(BITMAPINFOHEADER));
        EXPECT_EQ(header.biWidth, want.size);
        EXPECT_EQ(header.biHeight, 2 * want.size) << "colour image and AND mask";
        EXPECT_EQ(header.biPlanes, 1);
        EXPECT_EQ(header.biBitCount, want.bits);
        EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));

        // A full palette of four bytes a colour: 64 bytes for 4 bits, 1024 for 8 bits, none for 32
        // bits.
        DWORD paletteSize = want.bits <= 8 ? (1u << want.bits) * sizeof(RGBQUAD) : 0;
        DWORD colourSize = RowBytes(want.size * want.bits) * want.size;
        DWORD maskSize = RowBytes(want.size) * want.size;
        // The parts lie end to end with nothing after them. For 16x16 at 4 bits: header 40,
        // palette 64, colour 8 * 16 = 128, mask 4 * 16 = 64, together 296 bytes.
        EXPECT_EQ(image.size, sizeof(BITMAPINFOHEADER) + paletteSize + colourSize + maskSize);
    }
}

// The 32-bit images carry real alpha, and their masks agree with it.
TEST(ApplicationIcon, TrueColourImagesHaveAlpha)
{
    for (const ExpectedImage& want : kImages)
    {
        if (want.bits != 32)
        {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "icon " << want.id);
        ResourceBytes image = Image(want.id);
        // Rows of 32-bit pixels are multiples of four bytes already, so they need no padding; the
        // mask rows do.
        DWORD colourSize = want.size * want.size * 4;
        DWORD maskRow = RowBytes(want.size);
        ASSERT_EQ(image.size, sizeof(BITMAPINFOHEADER) + colourSize + maskRow * want.size);
        // With no palette at this depth, the pixels start right after the header and the mask
        // right after the pixels. The size assertion above keeps both pointers and the loops
        // within the resource.
        const BYTE* colour = image.data + sizeof(BITMAPINFOHEADER);
        const BYTE* mask = colour + colourSize;
        int clear = 0, opaque = 0, between = 0;
        for (int y = 0; y < want.size; ++y)
        {
            for (int x = 0; x < want.size; ++x)
            {
                // Pixels are stored blue, green, red, alpha, hence the offset of 3. Colour and
                // mask store their rows in the same order, so one y serves both.
                BYTE alpha = colour[(y * want.size + x) * 4 + 3];
                // The mask has one bit a pixel, the leftmost in the highest bit: column 10 is byte
                // 1, bit 0x80 >> 2 = 0x20. A set bit means transparent.
                bool masked = mask[y * maskRow + x / 8] & (0x80 >> (x % 8));
                clear += alpha == 0;
                opaque += alpha == 255;
                between += alpha != 0 && alpha != 255;
                EXPECT_EQ(masked, alpha == 0) << "column " << x << ", row " << y;
            }
        }
        EXPECT_GT(clear, 0);
        EXPECT_GT(opaque, clear);
        EXPECT_GT(between, 0) << "a soft shadow";
    }
}

// The system makes an icon of each image at its own size.
TEST(ApplicationIcon, EveryImageMakesAnIcon)
{
    for (const ExpectedImage& want : kImages)
    {
        SCOPED_TRACE(testing::Message() << "icon " << want.id);
        ResourceBytes image = Image(want.id);
        ASSERT_TRUE(image.data);
        // TRUE asks for an icon rather than a cursor. The cast is there only because the parameter
        // is not declared const.
        HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(image.data), image.size, TRUE,
                                              0x00030000, want.size, want.size, LR_DEFAULTCOLOR);
        ASSERT_TRUE(icon);
        ICONINFO info{};
        // GetIconInfo hands over new bitmaps that the caller must delete, separately from the icon
        // itself.
        EXPECT_TRUE(GetIconInfo(icon, &info));
        BITMAP mask{};
        EXPECT_TRUE(GetObjectA(info.hbmMask, sizeof mask, &mask));
        EXPECT_EQ(mask.bmWidth, want.size);
        // The colour bitmap is null for a black-and-white icon, whose mask bitmap carries both
        // parts.
        if (info.hbmColor)
        {
            DeleteObject(info.hbmColor);
        }
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

} // namespace
