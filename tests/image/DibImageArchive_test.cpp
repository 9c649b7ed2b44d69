/*
 * Pins down the archive record of CDibImage: its byte layout, the round trip, the older version 3
 * form and the rejection of damaged data. The tests store an image with store, sometimes patch the
 * bytes through put_dword, and load them into a fresh image with the same Serialize method. A
 * version 4 record starts with the marker 4, while a version 3 record starts directly with the DIB
 * size. Offsets in the patches follow from the sizes of the parts before them, so a layout change
 * moves them.
 */
#include "image/DibImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/archive.h"

namespace {

std::vector<BYTE> dib_bytes(const CDibImage& image)
{
    // The whole memory block is taken, header and row padding included, so the comparison is
    // stricter than one of pixels.
    GlobalLockGuard lock(image.GetHandle());
    return std::vector<BYTE>(lock.get(), lock.get() + GlobalSize(image.GetHandle()));
}

std::vector<PALETTEENTRY> palette_entries(HPALETTE palette)
{
    // With a count of 0 and no buffer, GetPaletteEntries returns the number of entries, which
    // sizes the vector for the second call.
    std::vector<PALETTEENTRY> entries(GetPaletteEntries(palette, 0, 0, nullptr));
    GetPaletteEntries(palette, 0, static_cast<UINT>(entries.size()), entries.data());
    return entries;
}

std::vector<BYTE> store(const CDibImage& image)
{
    CArchive ar;
    // Serialize both loads and stores and is therefore not const; the archive made without data is
    // a storing one.
    const_cast<CDibImage&>(image).Serialize(ar);
    EXPECT_TRUE(ar.IsOk());
    return ar.TakeStoredBytes();
}

DWORD dword_at(const std::vector<BYTE>& bytes, std::size_t offset)
{
    // Copying avoids an unaligned read: fields after a 6-byte alpha plane do not fall on multiples
    // of four. The offset must leave four bytes in the vector.
    DWORD value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

void put_dword(std::vector<BYTE>& bytes, std::size_t offset, DWORD value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

// A 3 x 2 24-bit image with distinct pixels, an alpha plane, a placement and reserved values.
void make_layer(CDibImage& image)
{
    // An ASSERT only leaves this helper, not the test that called it, and needs a function
    // returning void.
    ASSERT_TRUE(image.CreateDIB(3, 2, 24));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.SetPixel(x, y, RGB(10 * x + 1, 20 * y + 2, 30 + x + y));
    ASSERT_TRUE(image.CreateAlpha(255));
    image.SetAlpha(1, 0, 0);
    image.SetAlpha(2, 1, 77);
    image.SetOffset(-5, 9);
    image.SetOwnerKind(kOwnerLayerMask);
    image.SetVisible(FALSE);
    // The values differ from one another, so fields stored or loaded in the wrong order are
    // noticed.
    image.m_nReserved1 = 11;
    image.m_nReserved3 = 33;
    image.m_nReserved4 = 44;
    image.m_nCompression = 1;
    image.m_nOrigBitCount = 8;
}

void expect_same_image(const CDibImage& a, const CDibImage& b)
{
    EXPECT_EQ(dib_bytes(a), dib_bytes(b));
    // These comparisons must be fatal: the memcmp calls below need both planes or both palettes to
    // exist and, for palettes, to have equal length.
    ASSERT_EQ(a.HasAlpha(), b.HasAlpha());
    if (a.HasAlpha())
        EXPECT_EQ(0, std::memcmp(a.GetAlphaPlane(), b.GetAlphaPlane(), a.GetAlphaSize()));
    ASSERT_EQ(a.GetPalette() != nullptr, b.GetPalette() != nullptr);
    if (a.GetPalette()) {
        const auto pa = palette_entries(a.GetPalette());
        const auto pb = palette_entries(b.GetPalette());
        ASSERT_EQ(pa.size(), pb.size());
        EXPECT_EQ(0, std::memcmp(pa.data(), pb.data(), pa.size() * sizeof(PALETTEENTRY)));
    }
    int ax, ay, bx, by;
    a.GetOffset(ax, ay);
    b.GetOffset(bx, by);
    EXPECT_EQ(ax, bx);
    EXPECT_EQ(ay, by);
    EXPECT_EQ(a.GetOwnerKind(), b.GetOwnerKind());
    EXPECT_EQ(a.IsVisible(), b.IsVisible());
    EXPECT_EQ(a.m_nOrigBitCount, b.m_nOrigBitCount);
    EXPECT_EQ(a.m_nCompression, b.m_nCompression);
    EXPECT_EQ(a.m_nReserved1, b.m_nReserved1);
    EXPECT_EQ(a.m_nReserved2, b.m_nReserved2);
    EXPECT_EQ(a.m_nReserved3, b.m_nReserved3);
    EXPECT_EQ(a.m_nReserved4, b.m_nReserved4);
}

} // namespace

TEST(DibImageArchive, ImageWithAlphaAndPaletteComesBackIdentical)
{
    CDibImage layer;
    make_layer(layer);
    layer.SetPalette(CreateHalftonePalette());

    CDibImage indexed;
    ASSERT_TRUE(indexed.CreateGrayDIB(5, 3));
    indexed.SetPixel(4, 2, 200);
    indexed.SetPalette(CreateHalftonePalette());
    ASSERT_TRUE(indexed.CreateAlpha(128));

    for (CDibImage* image : {&layer, &indexed}) {
        SCOPED_TRACE(image->GetBitCount());
        const std::vector<BYTE> bytes = store(*image);
        CArchive in(bytes.data(), bytes.size());
        CDibImage back;
        back.Serialize(in);
        EXPECT_TRUE(in.IsOk());
        // The loader must consume exactly its own record, as another object may follow in the
        // archive.
        EXPECT_EQ(in.BytesLeft(), 0u);
        EXPECT_EQ(back.m_nVersion, 4);
        expect_same_image(*image, back);
        // Stored again, the record is the same byte for byte.
        EXPECT_EQ(store(back), bytes);
    }
}

TEST(DibImageArchive, RecordLayoutOfASmallImage)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(2, 2, 24));
    image.SetPixel(0, 0, RGB(1, 2, 3));
    image.SetOffset(7, 8);
    const std::vector<BYTE> bytes = store(image);

    // Marker, DIB size, 56 DIB bytes, no palette, then fields 6 to 19.
    ASSERT_EQ(bytes.size(), 120u);
    EXPECT_EQ(dword_at(bytes, 0), 4u);
    EXPECT_EQ(dword_at(bytes, 4), 56u);
    EXPECT_EQ(dword_at(bytes, 8), 40u); // biSize
    EXPECT_EQ(dword_at(bytes, 12), 2u); // biWidth
    // Pixel (0, 0) is the first pixel of the top row, stored last: blue, green, red.
    EXPECT_EQ(bytes[8 + 40 + 8], 3);
    EXPECT_EQ(bytes[8 + 40 + 10], 1);
    // The first DWORD is the palette size, 0 here; the third is the alpha size, also 0, with no
    // plane after it. The last three are the placement: offset 7, 8 and the owner kind.
    const DWORD fields[] = {0, 24, 0, 0, 1, 0, 24, 0, DWORD(-1), 0, 0, 7, 8, 0};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dword_at(bytes, 64 + 4 * i), fields[i]);
    }

    // A palette adds its size and the 1032-byte block.
    image.SetPalette(CreateHalftonePalette());
    const std::vector<BYTE> withPalette = store(image);
    // Only the block is added, because the size field was already present as 0. 1032 is
    // sizeof(LOGPALETTE), 8, plus 256 * 4.
    ASSERT_EQ(withPalette.size(), 120u + 1032u);
    EXPECT_EQ(dword_at(withPalette, 64), 1032u);
    EXPECT_EQ(dword_at(withPalette, 68), 0x300u | (256u << 16));

    // Through the object mechanism the class tag comes first.
    CArchive ar;
    ar.WriteObject(&image);
    // This is a reference into `ar`, so the archive has to stay alive while the bytes are read
    // back.
    const std::vector<BYTE>& tagged = ar.GetStoredBytes();
    // 0xFFFF announces a new class, followed by a 16-bit schema number 0, the name length 9 and
    // the name.
    const BYTE tag[] = {0xFF, 0xFF, 0, 0, 9, 0, 'C', 'D', 'i', 'b', 'I', 'm', 'a', 'g', 'e'};
    ASSERT_EQ(tagged.size(), sizeof tag + withPalette.size());
    EXPECT_EQ(0, std::memcmp(tagged.data(), tag, sizeof tag));
    EXPECT_EQ(0, std::memcmp(tagged.data() + sizeof tag, withPalette.data(), withPalette.size()));

    CArchive in(tagged.data(), tagged.size());
    // The archive creates the object and the caller owns it from here on.
    std::unique_ptr<CDibImage> back(in.ReadObjectOf<CDibImage>());
    ASSERT_TRUE(back);
    expect_same_image(image, *back);
}

TEST(DibImageArchive, EmptyImageIsASingleZero)
{
    CDibImage empty;
    const std::vector<BYTE> bytes = store(empty);
    EXPECT_EQ(bytes, std::vector<BYTE>(4, 0));

    CArchive in(bytes.data(), bytes.size());
    CDibImage back;
    back.Serialize(in);
    EXPECT_TRUE(in.IsOk());
    EXPECT_EQ(back.GetHandle(), nullptr);
    // The leading 0 is not the marker 4, so it is read as a DIB size of zero in a version 3
    // record.
    EXPECT_EQ(back.m_nVersion, 3);
}

TEST(DibImageArchive, VersionThreeRecordHasNoPlacement)
{
    CDibImage image;
    make_layer(image);
    std::vector<BYTE> bytes = store(image);
    // Drop the marker and the three placement fields; make the two loaded bit counts differ.
    bytes.erase(bytes.begin(), bytes.begin() + 4);
    // The three placement fields are the last 12 bytes.
    bytes.resize(bytes.size() - 12);
    // With the marker gone the DIB size is at offset 0: 40 + 2 * 12 = 64 bytes, so the DIB ends at
    // 68. Palette size, field 6, alpha size and 6 alpha bytes follow, which puts alphaEnd at 86.
    const std::size_t dibEnd = 4 + dword_at(bytes, 0);
    const std::size_t alphaEnd = dibEnd + 4 + 4 + 4 + 6;
    put_dword(bytes, dibEnd + 4, 1);    // field 6
    put_dword(bytes, alphaEnd + 12, 4); // field 12
    bytes.push_back(0xEE);              // the next record's first byte

    CArchive in(bytes.data(), bytes.size());
    CDibImage back;
    back.Serialize(in);
    EXPECT_TRUE(in.IsOk());
    // Exactly the extra byte must be left: a loader that looked for placement fields would run
    // into the next record.
    EXPECT_EQ(in.BytesLeft(), 1u);
    EXPECT_EQ(back.m_nVersion, 3);
    int x, y;
    back.GetOffset(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(back.GetOwnerKind(), kOwnerLayerImage);
    // Fields 6 and 12 now hold 1 and 4, and the later one decides.
    EXPECT_EQ(back.m_nOrigBitCount, 4);
    EXPECT_EQ(back.GetAlpha(2, 1), 77);
    EXPECT_EQ(back.m_nReserved4, 44);
}

TEST(DibImageArchive, DamagedRecordsAreRejected)
{
    CDibImage image;
    make_layer(image);
    const std::vector<BYTE> good = store(image);
    // Offsets here include the marker: the DIB starts at 8 and its width is at 12. The palette
    // size comes right after the DIB, then field 6, then the alpha size.
    const std::size_t dibSize = dword_at(good, 4);
    const std::size_t paletteAt = 8 + dibSize;
    const std::size_t alphaSizeAt = paletteAt + 8;
    const std::size_t ownerKindAt = good.size() - 4;

    struct Case {
        const char* name;
        std::size_t offset;
        DWORD value;
    };
    const Case cases[] = {
        {"DIB larger than the record", 4, 0xFFFFFFF0},
        {"DIB smaller than its header", 4, 12},
        {"DIB header with a negative width", 12, DWORD(-3)},
        {"DIB header wider than the block", 12, 4000},
        {"palette of one byte", paletteAt, 1},
        {"palette larger than its block", paletteAt, 2064},
        {"alpha of the wrong size", alphaSizeAt, 5},
        {"alpha larger than the record", alphaSizeAt, 0x7FFFFFFF},
        {"unknown owner kind", ownerKindAt, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh copy in one place, so the rejection can be put down to that
        // field.
        std::vector<BYTE> bytes = good;
        put_dword(bytes, c.offset, c.value);
        CArchive in(bytes.data(), bytes.size());
        CDibImage back;
        back.Serialize(in);
        EXPECT_EQ(in.GetError(), ArchiveError::Corrupt);
    }

    // A palette block whose entry count is beyond its room.
    CDibImage withPalette;
    make_layer(withPalette);
    withPalette.SetPalette(CreateHalftonePalette());
    std::vector<BYTE> bytes = store(withPalette);
    // Bytes 2 and 3 of the block are the entry count. Setting both to 1 makes it 0x0101 = 257, one
    // more than the 256 entries stored. paletteAt still applies because this image has the same
    // DIB size.
    bytes[paletteAt + 4 + 2] = 0x01;
    bytes[paletteAt + 4 + 3] = 0x01;
    CArchive in(bytes.data(), bytes.size());
    CDibImage back;
    back.Serialize(in);
    EXPECT_EQ(in.GetError(), ArchiveError::Corrupt);
}

TEST(DibImageArchive, EveryTruncationFailsCleanly)
{
    CDibImage image;
    make_layer(image);
    image.SetPalette(CreateHalftonePalette());
    const std::vector<BYTE> good = store(image);
    // Runs from no data at all to one byte short. Cutting exactly the 12 placement bytes must fail
    // too, since the marker 4 promises them.
    for (std::size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        CArchive in(good.data(), length);
        CDibImage back;
        back.Serialize(in);
        EXPECT_FALSE(in.IsOk());
    }
}
