/*
 * Builds Photo CD packs in memory from a formula and checks that the decoder gives back the pixels
 * the formula predicts. make_pack lays out the signature, the orientation byte and the planes;
 * ycc_at supplies the stored samples, and expected_rgb turns the same samples into the colour to
 * expect, so both sides of a comparison share one source. The PhotoCdReader tests mainly decode
 * from memory, while the PhotoCdLoad tests write a pack to a folder and go through
 * CDibImage::LoadFile. Those loads get their resolution from g_chosenResolution through an
 * installed chooser, so a test must set it before loading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "format_test_folder.h"
#include "formats/photocd/PhotoCdFile.h"
#include "image/DibImage.h"
#include "platform/message_box.h"

namespace {

constexpr std::size_t kSector = 0x800;
// At 1.5 bytes per pixel the 192 x 128 planes fill 36864 bytes, from 8192 to 45056, which ends
// before the next picture starts at 47104.
constexpr std::size_t kBase16Offset = 4 * kSector;
constexpr std::size_t kBase4Offset = 23 * kSector;
constexpr std::size_t kBaseOffset = 96 * kSector;
constexpr int kBase16Width = 192;
constexpr int kBase16Height = 128;

struct Ycc {
    BYTE y, c1, c2;
};

// The pixel each stored (x, y) gets: luma varies per pixel, the chroma per 2 x 2 block
// (the chroma planes hold one sample per block).
Ycc ycc_at(int x, int y)
{
    // The moduli keep C1 within 96 to 215 and C2 within 80 to 189, so neither wraps in a byte.
    // Halving x and y first makes all four pixels of a block share one chroma pair.
    return {BYTE((x * 7 + y * 3) & 0xFF), BYTE(96 + (x / 2) % 120), BYTE(80 + (y / 2) % 110)};
}

// Red, green, blue of the Photo YCC definition, worked out in doubles.
COLORREF expected_rgb(Ycc p)
{
    // Chroma of 156 and 137 makes u and v zero and leaves a grey: luma 100 gives 135.84, rounded
    // to 136.
    const double l = 1.3584 * p.y;
    const double u = p.c1 - 156.0;
    const double v = p.c2 - 137.0;
    auto clamp = [](double c) { return BYTE(std::clamp(std::lround(c), 0L, 255L)); };
    return RGB(clamp(l + 1.8215 * v), clamp(l - 0.4303 * u - 0.9271 * v), clamp(l + 2.2179 * u));
}

// A pack of `planesEnd` bytes whose planes, for every resolution that fits, come from ycc_at.
std::vector<BYTE> make_pack(std::size_t planesEnd, BYTE orientation)
{
    // Bytes not written below stay zero. planesEnd must be above 0xE02, or the orientation byte
    // falls outside the vector.
    std::vector<BYTE> pack(planesEnd, 0);
    std::copy_n("PCD_IPI", 7, pack.begin() + kSector);
    pack[0xE02] = orientation;
    const struct {
        std::size_t offset;
        int width, height;
    } planes[] = {{kBase16Offset, 192, 128}, {kBase4Offset, 384, 256}, {kBaseOffset, 768, 512}};
    for (const auto& plane : planes) {
        const std::size_t size = std::size_t(plane.width) * plane.height * 3 / 2;
        // The table runs from the smallest picture to the largest, so once one does not fit, the
        // later ones cannot either.
        if (plane.offset + size > planesEnd)
            break;
        BYTE* at = pack.data() + plane.offset;
        // Planes are interleaved by row pair: two full luma rows, then a half-width C1 row and a
        // half-width C2 row. At width 192 that is 192 + 192 + 96 + 96 = 576 bytes, and 64 pairs
        // make the 36864 bytes.
        for (int pair = 0; pair < plane.height / 2; ++pair) {
            for (int row = 0; row < 2; ++row)
                for (int x = 0; x < plane.width; ++x)
                    *at++ = ycc_at(x, pair * 2 + row).y;
            for (int x = 0; x < plane.width / 2; ++x)
                *at++ = ycc_at(x * 2, pair * 2).c1;
            for (int x = 0; x < plane.width / 2; ++x)
                *at++ = ycc_at(x * 2, pair * 2).c2;
        }
    }
    return pack;
}

std::size_t base16_end()
{
    return kBase16Offset + kBase16Width * kBase16Height * 3 / 2;
}

// Takes over the handle: the image holds it after a successful Attach, otherwise it is freed here
// and the caller gets null to assert on.
std::unique_ptr<CDibImage> image_of(HGLOBAL dib)
{
    auto image = std::make_unique<CDibImage>();
    if (!dib || !image->Attach(dib)) {
        GlobalFree(dib);
        return nullptr;
    }
    return image;
}

COLORREF pixel(const CDibImage& image, int x, int y)
{
    // Preset so that a GetPixel that stores nothing reads as black rather than as an undefined
    // value.
    DWORD value = 0;
    image.GetPixel(x, y, &value);
    return value;
}

// One level of difference per channel is allowed, because the expected colour is rounded from
// doubles and the decoder may round differently.
bool near(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= 1 &&
           std::abs(GetGValue(a) - GetGValue(b)) <= 1 && std::abs(GetBValue(a) - GetBValue(b)) <= 1;
}

// The chooser takes no arguments, so the tests hand it their choice through this variable. The
// fixture does not reset it between tests.
int g_chosenResolution = kPhotoCdResolutionBase;
int choose_resolution()
{
    return g_chosenResolution;
}

class PhotoCdLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The earlier chooser is kept so that TearDown can put it back for tests that run later in
        // the same process.
        m_previous = SetPhotoCdResolutionChooser(&choose_resolution);
        // The test keeps its own reference to the prompter, so it can count and read the messages
        // raised during a load.
        m_prompter = std::make_shared<RecordingPrompter>();
        SetMessagePrompter(m_prompter);
    }
    void TearDown() override
    {
        SetPhotoCdResolutionChooser(m_previous);
        SetMessagePrompter(nullptr);
    }

    FormatTestFolder m_folder{"photocd"};
    std::shared_ptr<RecordingPrompter> m_prompter;
    PhotoCdResolutionChooser m_previous = nullptr;
};

} // namespace

TEST(PhotoCdReader, DecodesEveryPixelOfTheSmallestResolution)
{
    const std::vector<BYTE> pack = make_pack(base16_end(), 0);
    auto image = image_of(DecodePhotoCdMemory(pack.data(), pack.size(), kPhotoCdResolutionBase16));
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->GetWidth(), kBase16Width);
    ASSERT_EQ(image->GetHeight(), kBase16Height);
    ASSERT_EQ(image->GetBitCount(), 24);
    // Mismatches are counted, so a broken conversion gives one failure instead of up to 24576.
    int wrong = 0;
    for (int y = 0; y < kBase16Height; ++y)
        for (int x = 0; x < kBase16Width; ++x)
            wrong += !near(pixel(*image, x, y), expected_rgb(ycc_at(x, y)));
    EXPECT_EQ(wrong, 0);
}

TEST(PhotoCdReader, GreyAndPrimaryValuesComeOutExactly)
{
    std::vector<BYTE> pack = make_pack(base16_end(), 0);
    BYTE* planes = pack.data() + kBase16Offset;
    // First row pair: luma 100 everywhere, neutral chroma in the first block, strong blue
    // chroma (C1 = 206) with luma 0 in the second.
    std::fill_n(planes, 2 * kBase16Width, 100);
    // Columns 2 and 3 of both luma rows make up the second 2 x 2 block, the one that chroma sample
    // 1 belongs to.
    planes[2] = planes[3] = planes[kBase16Width + 2] = planes[kBase16Width + 3] = 0;
    BYTE* c1 = planes + 2 * kBase16Width;
    BYTE* c2 = c1 + kBase16Width / 2;
    c1[0] = 156, c2[0] = 137;
    c1[1] = 206, c2[1] = 137;
    auto image = image_of(DecodePhotoCdMemory(pack.data(), pack.size(), kPhotoCdResolutionBase16));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixel(*image, 0, 0), RGB(136, 136, 136));
    EXPECT_EQ(pixel(*image, 1, 1), RGB(136, 136, 136));
    // C1 of 206 gives u = 50, so blue is 2.2179 * 50 = 110.9, rounded to 111, while green comes to
    // -21.5 and is clamped to 0.
    EXPECT_EQ(pixel(*image, 2, 0), RGB(0, 0, 111));
}

TEST(PhotoCdReader, TurnsThePictureUprightAsThePackSays)
{
    // The stored picture's top-left 2 x 2 block is marked bright; where it lands after the
    // turn shows the direction.
    struct Case {
        BYTE orientation;
        int width, height;
        POINT marked;
    };
    const Case cases[] = {
        {0, 192, 128, {0, 0}},     {1, 128, 192, {0, 191}}, // a quarter turn counter-clockwise
        {2, 192, 128, {191, 127}},                          // a half turn
        {3, 128, 192, {127, 0}},                            // a quarter turn clockwise
        {0xFC, 192, 128, {0, 0}},                           // only the low two bits count
    };
    for (const Case& c : cases) {
        std::vector<BYTE> pack(base16_end(), 0);
        std::copy_n("PCD_IPI", 7, pack.begin() + kSector);
        pack[0xE02] = c.orientation;
        BYTE* planes = pack.data() + kBase16Offset;
        planes[0] = 180;
        // One picture width of bytes covers both chroma rows of the first pair, 96 of C1 and 96 of
        // C2.
        std::fill_n(planes + 2 * kBase16Width, kBase16Width, 156); // neutral chroma
        auto image =
            image_of(DecodePhotoCdMemory(pack.data(), pack.size(), kPhotoCdResolutionBase16));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), c.width) << int(c.orientation);
        EXPECT_EQ(image->GetHeight(), c.height) << int(c.orientation);
        // The limit of 200 tells the mark from the background: the rows left with zero chroma have
        // a green of 0.4303 * 156 + 0.9271 * 137, about 194, while the marked pixel comes to about
        // 227.
        EXPECT_GT(GetGValue(pixel(*image, c.marked.x, c.marked.y)), 200) << int(c.orientation);
    }
}

TEST(PhotoCdReader, DamagedPacksAndUnreadableResolutionsFail)
{
    const std::vector<BYTE> pack = make_pack(base16_end(), 0);
    std::vector<BYTE> unsigned_pack = pack;
    unsigned_pack[kSector] = 'X';
    struct Case {
        const char* name;
        // Passed apart from the bytes, so one pack can be presented cut off at different lengths.
        // At 0xE02 the data stops just before the orientation byte; at 0xE03 it includes that byte
        // but no planes.
        std::size_t size;
        const std::vector<BYTE>* bytes;
        int resolution;
    } cases[] = {
        {"one byte short of the planes", base16_end() - 1, &pack, kPhotoCdResolutionBase16},
        {"header only", 0xE03, &pack, kPhotoCdResolutionBase16},
        {"shorter than the header", 0xE02, &pack, kPhotoCdResolutionBase16},
        {"empty", 0, &pack, kPhotoCdResolutionBase16},
        {"no signature", unsigned_pack.size(), &unsigned_pack, kPhotoCdResolutionBase16},
        {"larger resolution not present", pack.size(), &pack, kPhotoCdResolutionBase4},
        {"64 x 96", pack.size(), &pack, kPhotoCdResolutionBase64},
        {"1024 x 1536", pack.size(), &pack, 4},
        {"4096 x 6144", pack.size(), &pack, kPhotoCdResolution64Base},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodePhotoCdMemory(c.bytes->data(), c.size, c.resolution), nullptr) << c.name;
    EXPECT_EQ(ReadPhotoCdImage("/nonexistent/velmora/image.pcd", kPhotoCdResolutionBase16),
              nullptr);
}

TEST_F(PhotoCdLoad, LoadsAtTheChosenResolutionThroughTheFileType)
{
    const std::string path = m_folder.Path("pack.pcd");
    // Ends with the 768 x 512 planes, so all three resolutions can be read from this one file.
    FormatTestFolder::Write(path, make_pack(kBaseOffset + 768 * 512 * 3 / 2, 0));
    const struct {
        int chosen;
        int width;
    } cases[] = {{kPhotoCdResolutionBase16, 192},
                 {kPhotoCdResolutionBase4, 384},
                 {kPhotoCdResolutionBase, 768}};
    for (const auto& c : cases) {
        g_chosenResolution = c.chosen;
        CDibImage image;
        ASSERT_EQ(image.LoadFile(path.c_str(), 204), 1) << c.chosen;
        EXPECT_EQ(image.GetWidth(), c.width);
        EXPECT_EQ(image.GetBitCount(), 24);
        // ycc_at does not depend on the resolution, so the same pixel has the same expected colour
        // in all three pictures.
        EXPECT_TRUE(near(pixel(image, 5, 3), expected_rgb(ycc_at(5, 3))));
    }
    // Any other index reads the 512 x 768 picture.
    auto fallback = image_of(ReadPhotoCdImage(path.c_str(), 9));
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetWidth(), 768);
    EXPECT_TRUE(m_prompter->prompts.empty());
}

TEST_F(PhotoCdLoad, CancelAndUnreadableSizesFailTheLoadTheLatterWithAMessage)
{
    const std::string path = m_folder.Path("pack.pcd");
    FormatTestFolder::Write(path, make_pack(base16_end(), 0));
    // A negative choice stands for cancelling: the load fails, but the user is told nothing.
    g_chosenResolution = -1;
    CDibImage cancelled;
    EXPECT_EQ(cancelled.LoadFile(path.c_str(), 204), 0);
    EXPECT_TRUE(m_prompter->prompts.empty());

    g_chosenResolution = 5;
    CDibImage large;
    EXPECT_EQ(large.LoadFile(path.c_str(), 204), 0);
    // The cancelled load left the list empty, so the single message must come from this second
    // load.
    ASSERT_EQ(m_prompter->prompts.size(), 1u);
    EXPECT_NE(m_prompter->prompts[0].text.find("Photo CD"), std::string::npos);
}
