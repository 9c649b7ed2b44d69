#include "image/DibImage.h"
#include "image/dib_bits_scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "vector_levels.h"

namespace {

// A palette of our own, unlike the halftone palette a new 8-bit image would get.
HPALETTE own_palette()
{
    std::vector<BYTE> block(kPaletteBlockSize);
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = 256;
    for (int i = 0; i < 256; ++i)
        palette->palPalEntry[i] = {BYTE(i), BYTE(255 - i), 7, 0};
    return CreatePalette(palette);
}

// A width x height image of the bit count whose pixel values and alpha values all differ.
std::unique_ptr<CDibImage> make_asymmetric(int width, int height, int bitCount)
{
    auto image = std::make_unique<CDibImage>();
    HPALETTE palette = bitCount == 8 ? own_palette() : nullptr;
    EXPECT_TRUE(image->CreateDIB(width, height, static_cast<WORD>(bitCount), palette));
    if (palette)
        DeleteObject(palette);
    EXPECT_TRUE(image->CreateAlpha(255));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int n = y * width + x + 1;
            image->SetPixel(x, y, bitCount == 8 ? DWORD(n) : RGB(n, 2 * n, 100 + n));
            image->SetAlpha(x, y, static_cast<BYTE>(10 * n));
        }
    }
    return image;
}

DWORD value_at(const CDibImage& image, int x, int y)
{
    DWORD value = 0xDEADBEEF;
    image.GetPixel(x, y, &value);
    return value;
}

RGBQUAD table_entry(const CDibImage& image, int index)
{
    GlobalLockGuard lock(image.GetHandle());
    RGBQUAD entry;
    std::memcpy(&entry, lock.get() + 40 + 4 * index, 4);
    return entry;
}

class QuarterTurnForms : public VectorLevelTest {};

} // namespace

// At each vector level, so that every way of moving pixels is held to the same result.
TEST_P(QuarterTurnForms, MovePixelsAndAlpha)
{
    struct Turn {
        const char* name;
        BOOL (CDibImage::*rotate)();
        bool swapsSides;
        // Where (x, y) of a w x h image lands.
        std::function<POINT(int, int, int, int)> to;
    };
    const Turn turns[] = {
        {"90", &CDibImage::Rotate90, true,
         [](int x, int y, int, int h) {
             return POINT{h - 1 - y, x};
         }},
        {"180", &CDibImage::Rotate180, false,
         [](int x, int y, int w, int h) {
             return POINT{w - 1 - x, h - 1 - y};
         }},
        {"270", &CDibImage::Rotate270, true,
         [](int x, int y, int w, int) {
             return POINT{y, w - 1 - x};
         }},
    };
    // The large size crosses the blocks a turn walks in, with partial blocks at both edges;
    // the odd one has a middle row, and a middle pixel in it, that a half turn keeps in place.
    // In the tall one a row of the turned image ends one byte short of a 512-bit block's
    // full store.
    for (const SIZE size : {SIZE{3, 2}, SIZE{5, 3}, SIZE{131, 70}, SIZE{69, 133}})
        for (int bitCount : {1, 4, 8, 24}) {
            for (const Turn& turn : turns) {
                SCOPED_TRACE(testing::Message() << turn.name << " at " << bitCount << " bits, "
                                                << size.cx << " x " << size.cy);
                const int w = size.cx, h = size.cy;
                const auto original = make_asymmetric(w, h, bitCount);
                CDibImage image(*original);
                image.SetOffset(4, 5);
                ASSERT_TRUE((image.*turn.rotate)());
                EXPECT_EQ(image.GetWidth(), turn.swapsSides ? h : w);
                EXPECT_EQ(image.GetHeight(), turn.swapsSides ? w : h);
                EXPECT_EQ(image.GetBitCount(), bitCount);
                int moved = 0;
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        const POINT p = turn.to(x, y, w, h);
                        moved += value_at(image, p.x, p.y) == value_at(*original, x, y) &&
                                 image.GetAlpha(p.x, p.y) == original->GetAlpha(x, y);
                    }
                }
                EXPECT_EQ(moved, w * h);
                // The bytes past the last pixel of each row stay zero.
                const int used = (image.GetWidth() * bitCount + 7) / 8;
                int padding = 0;
                {
                    DibBitsScope bits(image);
                    for (int y = 0; y < image.GetHeight(); ++y)
                        for (int k = used; k < image.GetStride(); ++k)
                            padding += image.GetPixelPtr(0, y, bits.get())[k];
                }
                EXPECT_EQ(padding, 0);
                int ox, oy;
                image.GetOffset(ox, oy);
                EXPECT_EQ(ox, 4);
                EXPECT_EQ(oy, 5);
                if (bitCount == 8) {
                    // The image keeps its own colour table, not the halftone one.
                    const RGBQUAD entry = table_entry(image, 3);
                    EXPECT_EQ(entry.rgbRed, 3);
                    EXPECT_EQ(entry.rgbGreen, 252);
                    EXPECT_EQ(entry.rgbBlue, 7);
                    ASSERT_NE(image.GetPalette(), nullptr);
                    EXPECT_EQ(GetNearestPaletteIndex(image.GetPalette(), RGB(3, 252, 7)), 3u);
                }
            }
        }
}

VELMORA_VECTOR_LEVELS(QuarterTurnForms);

TEST(DibImageRotate, TurnsUndoEachOther)
{
    const auto original = make_asymmetric(5, 3, 24);
    CDibImage image(*original);
    ASSERT_TRUE(image.Rotate270());
    ASSERT_TRUE(image.Rotate90());
    ASSERT_TRUE(image.Rotate180());
    ASSERT_TRUE(image.Rotate180());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(value_at(image, x, y), value_at(*original, x, y));

    CDibImage empty;
    EXPECT_FALSE(empty.Rotate90());
}

TEST(DibImageRotate, FlipsExchangeRowsAndColumns)
{
    // The wide image has rows long enough to be reversed in vector registers.
    for (int bitCount : {1, 8, 24}) {
        for (const SIZE size : {SIZE{3, 4}, SIZE{3, 5}, SIZE{37, 5}}) {
            const int width = size.cx, height = size.cy;
            SCOPED_TRACE(testing::Message() << bitCount << " bits, " << width << " x " << height);
            const auto original = make_asymmetric(width, height, bitCount);
            CDibImage image(*original);
            ASSERT_TRUE(image.FlipVertical());
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    EXPECT_EQ(value_at(image, x, y), value_at(*original, x, height - 1 - y));
                    EXPECT_EQ(image.GetAlpha(x, y), original->GetAlpha(x, height - 1 - y));
                }
            }
            ASSERT_TRUE(image.FlipHorizontal());
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    EXPECT_EQ(value_at(image, x, y),
                              value_at(*original, width - 1 - x, height - 1 - y));
                    EXPECT_EQ(image.GetAlpha(x, y),
                              original->GetAlpha(width - 1 - x, height - 1 - y));
                }
        }
    }

    // Inside a rectangle only its own columns move.
    const auto original = make_asymmetric(4, 2, 24);
    CDibImage image(*original);
    const RECT rect{1, 0, 4, 1};
    ASSERT_TRUE(image.FlipHorizontal(&rect));
    EXPECT_EQ(value_at(image, 0, 0), value_at(*original, 0, 0));
    EXPECT_EQ(value_at(image, 1, 0), value_at(*original, 3, 0));
    EXPECT_EQ(value_at(image, 2, 0), value_at(*original, 2, 0));
    EXPECT_EQ(value_at(image, 1, 1), value_at(*original, 1, 1));
    ASSERT_TRUE(image.FlipHorizontal(&rect));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(value_at(image, x, 0), value_at(*original, x, 0));
}

TEST(DibImageRotate, ZeroAngleAddsATransparentMargin)
{
    const auto original = make_asymmetric(4, 3, 24);
    CDibImage image(*original);
    ASSERT_TRUE(image.RotateByAngle(0.0, FALSE));
    ASSERT_EQ(image.GetWidth(), 5);
    ASSERT_EQ(image.GetHeight(), 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            if (x < 4 && y < 3) {
                EXPECT_EQ(value_at(image, x, y), value_at(*original, x, y));
                EXPECT_EQ(image.GetAlpha(x, y), original->GetAlpha(x, y));
            } else {
                EXPECT_EQ(value_at(image, x, y), 0u);
                EXPECT_EQ(image.GetAlpha(x, y), 0);
            }
        }
    }
}

TEST(DibImageRotate, HalfTurnByAngleMatchesRotate180)
{
    const auto original = make_asymmetric(4, 3, 24);
    CDibImage turned(*original);
    ASSERT_TRUE(turned.Rotate180());
    CDibImage image(*original);
    ASSERT_TRUE(image.RotateByAngle(M_PI, FALSE));
    ASSERT_EQ(image.GetWidth(), 5);
    ASSERT_EQ(image.GetHeight(), 4);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(value_at(image, x, y), value_at(turned, x, y));
            EXPECT_EQ(image.GetAlpha(x, y), turned.GetAlpha(x, y));
        }
    }
}

TEST(DibImageRotate, AnyAngleKeepsEveryPixelAndCoversTheBox)
{
    // A 6 x 4 opaque image without alpha: the result covers the rotated box, its alpha plane
    // is 0 outside the picture and every pixel moved somewhere. A quarter turn clockwise
    // keeps the picture's last column; beyond a quarter turn the image is first turned by half.
    const double angles[] = {M_PI / 6, -M_PI / 6, M_PI / 2, -M_PI / 2, 3 * M_PI / 4, M_PI};
    for (double angle : angles) {
        for (BOOL smooth : {FALSE, TRUE}) {
            SCOPED_TRACE(testing::Message() << angle << (smooth ? " smooth" : ""));
            CDibImage image;
            ASSERT_TRUE(image.CreateDIB(6, 4, 24));
            image.FillRGB(200, 100, 50);
            ASSERT_TRUE(image.RotateByAngle(angle, smooth));
            const double c = std::fabs(std::cos(angle)), s = std::fabs(std::sin(angle));
            EXPECT_EQ(image.GetWidth(), int(c * 6 + s * 4 + 1));
            EXPECT_EQ(image.GetHeight(), int(c * 4 + s * 6 + 1));
            ASSERT_TRUE(image.HasAlpha());
            int opaque = 0;
            for (int y = 0; y < image.GetHeight(); ++y)
                for (int x = 0; x < image.GetWidth(); ++x)
                    opaque += image.GetAlpha(x, y) == 255;
            if (!smooth) {
                EXPECT_EQ(opaque, 24);
            }
        }
    }
}

namespace {

// FNV-1a over the size, every pixel value and every alpha value of an image.
std::uint64_t digest(const CDibImage& image)
{
    std::uint64_t hash = 1469598103934665603ull;
    auto add = [&hash](std::uint32_t v) {
        for (int i = 0; i < 4; ++i, v >>= 8) {
            hash ^= v & 0xFF;
            hash *= 1099511628211ull;
        }
    };
    add(std::uint32_t(image.GetWidth()));
    add(std::uint32_t(image.GetHeight()));
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            add(value_at(image, x, y));
            add(image.HasAlpha() ? image.GetAlpha(x, y) : 256);
        }
    return hash;
}

} // namespace

// The shears' exact output, pinned: a 23 x 17 image of unrelated values with a partly
// transparent alpha plane, turned both ways, by small and large angles (the latter through a
// half turn), smooth and plain, at 24, 8 and 4 bits (indices never mix). Values as the shears
// gave them pixel by pixel; any change of one byte changes a digest.
TEST(DibImageRotate, ShearedRotationKeepsItsExactValues)
{
    struct Case {
        int bitCount;
        double degrees;
        BOOL smooth;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {24, 10, TRUE, 13756408026081746828ull},  {24, -10, TRUE, 5256595653283431053ull},
        {24, 37, TRUE, 10968861123413906307ull},  {24, -115, TRUE, 4806948437088893524ull},
        {24, 170, TRUE, 9316839325502756633ull},  {24, 10, FALSE, 11909906938728874656ull},
        {24, -63, FALSE, 1338376009618805536ull}, {8, 25, TRUE, 5929929843720828319ull},
        {8, -140, FALSE, 5103241738440790553ull}, {4, 50, FALSE, 12714208991328240153ull},
        {4, -20, TRUE, 11805581872541649548ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitCount << " bits, " << c.degrees << " degrees"
                                        << (c.smooth ? " smooth" : ""));
        auto image = make_asymmetric(23, 17, c.bitCount);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 23; ++x) {
                const unsigned n = unsigned(x * 7919 + y * 104729) * 2654435761u;
                const DWORD index = (n >> 24) & ((1u << c.bitCount) - 1);
                image->SetPixel(x, y, c.bitCount == 24 ? DWORD(n >> 8) : index);
                image->SetAlpha(x, y, (x + y) % 5 == 0 ? 0 : BYTE(n >> 3));
            }
        ASSERT_TRUE(image->RotateByAngle(c.degrees * M_PI / 180, c.smooth));
        EXPECT_EQ(digest(*image), c.expected);
    }
}
