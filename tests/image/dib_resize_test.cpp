/*
 * Builds small bitmaps with known pixels, resizes them, and checks the stored result three ways:
 * against values worked out by hand, against pinned digests, and against a slow formula written
 * out here. The hand-made cases fill an image through one helper and read single pixels back
 * through another, both counting rows in storage order. The digest and formula cases instead walk
 * the locked bits row by row. The formula resamples across, cuts to bytes, then resamples down,
 * and the fast colour code must match it byte for byte at each vector level and thread count
 * tried. Handles are held by a small owner that frees them when a scope ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "image/dib.h"
#include "image/dib_resample_lists.h"
#include "image/dib_resize.h"
#include "platform/parallel_for.h"
#include "vector_levels.h"

namespace {

// A DIB whose pixel at stored row r, column c holds value(c, r); palette depths get a grey
// ramp as colour table.
template <typename Value>
HGLOBAL MakeDib(int width, int height, int bitCount, Value value)
{
    // The caller owns the returned handle and has to free it; the tests hand it straight to a
    // DibHolder.
    HGLOBAL dib = dib_create_plain(width, height, bitCount);
    GlobalLockGuard lock(dib);
    if (bitCount <= 8) {
        auto* table = reinterpret_cast<RGBQUAD*>(lock.get() + sizeof(BITMAPINFOHEADER));
        const int count = 1 << bitCount;
        for (int i = 0; i < count; ++i) {
            // The ramp runs from 0 to 255 whatever the depth: at 4 bits entry i is 17 * i, at 8
            // bits it is i itself, so there an index can be read as a brightness.
            const BYTE v = static_cast<BYTE>(i * 255 / (count - 1));
            table[i] = RGBQUAD{v, v, v, 0};
        }
    }
    // dib_set_pixel counts rows from the other end than storage does, hence height - 1 - r.
    // StoredPixel flips the same way, and the two must stay in step or each expected row is
    // mirrored.
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            dib_set_pixel(c, height - 1 - r, value(c, r), lock.get());
    return dib;
}

DWORD StoredPixel(HGLOBAL dib, int c, int r)
{
    GlobalLockGuard lock(dib);
    // Starting at 0 gives a defined result even if the read stores nothing.
    DWORD value = 0;
    dib_get_pixel(c, dib_height(lock.get()) - 1 - r, &value, lock.get());
    return value;
}

// Frees its handle at scope end, so a handle belongs in exactly one holder. A GlobalLockGuard on
// the same handle is declared after the holder, which makes it unlock before the free.
struct DibHolder {
    HGLOBAL dib;
    ~DibHolder() { GlobalFree(dib); }
};

TEST(DibResize, NearestShrinkTakesEvenRowsAndColumns)
{
    for (int bits : {4, 8, 24}) {
        // The values run from 0 to 15, so they fit a 4-bit index and name their own position: 10
        // can only come from row 2, column 2.
        DibHolder source{MakeDib(4, 4, bits, [](int c, int r) { return DWORD(r * 4 + c); })};
        DibHolder half{dib_resize(source.dib, 2, 2, 0)};
        ASSERT_NE(half.dib, nullptr) << bits;
        EXPECT_EQ(StoredPixel(half.dib, 0, 0), 0u) << bits;
        EXPECT_EQ(StoredPixel(half.dib, 1, 0), 2u) << bits;
        EXPECT_EQ(StoredPixel(half.dib, 0, 1), 8u) << bits;
        EXPECT_EQ(StoredPixel(half.dib, 1, 1), 10u) << bits;
    }
    // Three rows holding 1, 2, 3 shrink to two by keeping the outer ones; the middle value 2 is
    // dropped.
    DibHolder three{MakeDib(1, 3, 8, [](int, int r) { return DWORD(r + 1); })};
    DibHolder two{dib_scale_nearest(three.dib, 1, 2)};
    EXPECT_EQ(StoredPixel(two.dib, 0, 0), 1u);
    EXPECT_EQ(StoredPixel(two.dib, 0, 1), 3u);
}

TEST(DibResize, NearestEnlargeFillsEveryPixel)
{
    DibHolder source{MakeDib(2, 2, 24, [](int c, int r) { return DWORD(0x10 + r * 2 + c); })};
    DibHolder big{dib_scale_nearest(source.dib, 5, 5)};
    // The source index is the target pixel's centre scaled back, (r + 0.5) * 2 / 5, in whole
    // numbers (2r + 1) / 5. Rows 0 to 4 thus read 0, 0, 1, 1, 1, and the far corner holds 0x10 + 2
    // + 1 = 0x13.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(StoredPixel(big.dib, c, r),
                      DWORD(0x10 + ((2 * r + 1) / 5) * 2 + (2 * c + 1) / 5))
                << c << "," << r;
}

TEST(DibResize, NearestLeavesUnaddressableDepthsZero)
{
    for (int bits : {16, 32}) {
        // The source is white so that a pixel copied by mistake would show up as nonzero bytes.
        HGLOBAL source = dib_create_white(4, 4, bits);
        DibHolder holder{source};
        DibHolder half{dib_scale_nearest(source, 2, 2)};
        GlobalLockGuard lock(half.dib);
        const BYTE* bits0 = dib_bits(lock.get());
        // Counts zeros over both whole rows, any padding included, so one nonzero byte makes the
        // count fall short.
        EXPECT_EQ(std::count(bits0, bits0 + dib_stride(2, bits) * 2, 0), dib_stride(2, bits) * 2);
    }
}

TEST(DibResize, RefusesEmptyAndHugeSizes)
{
    DibHolder source{MakeDib(2, 2, 24, [](int, int) { return DWORD(0); })};
    // The first element spells out std::pair because the loop's type is deduced from it; the
    // others can then be bare braces. The last size asks for 2^40 pixels, far past what 32-bit
    // byte counts can hold.
    for (auto [w, h] : {std::pair{0, 2}, {2, -1}, {1 << 20, 1 << 20}}) {
        EXPECT_EQ(dib_resize(source.dib, w, h, 0), nullptr);
        EXPECT_EQ(dib_resize(source.dib, w, h, kResizeFiltered), nullptr);
    }
}

double PlusMinusTwo(double x)
{
    // Comparing doubles exactly works because the tests using this kernel keep the size across and
    // down, so the distances passed in are whole numbers.
    return x == 2.0 || x == -2.0 ? 1.0 : 0.0;
}

TEST(DibResize, FilteredMirrorsAtTheBorders)
{
    // Each destination pixel sums the source two to the left and two to the right; the one
    // row, mirrored both ways, then counts twice.
    DibHolder source{MakeDib(10, 1, 24, [](int c, int) { return DWORD(5 * c); })};
    DibHolder same{dib_resample(source.dib, PlusMinusTwo, 2.0, 10, 1)};
    EXPECT_EQ(StoredPixel(same.dib, 0, 0) & 0xFF, 40u);  // -2 reads column 2: (10 + 10) x 2
    EXPECT_EQ(StoredPixel(same.dib, 9, 0) & 0xFF, 150u); // 7, and 11 reads 8: (35 + 40) x 2
}

double MinusOne(double x)
{
    return x == 0.0 ? -1.0 : 0.0;
}

TEST(DibResize, FilteredClampsAndHandlesOneColumn)
{
    DibHolder bright{MakeDib(4, 1, 24, [](int, int) { return DWORD(0xC8C8C8); })};
    DibHolder over{dib_resample(bright.dib, PlusMinusTwo, 2.0, 4, 1)}; // 200 x 4
    EXPECT_EQ(StoredPixel(over.dib, 1, 0), 0xFFFFFFu);
    // Shows that clamping happens between the passes too: across gives -200, which becomes 0, and
    // down then gives 0. Left unclamped, the second -1 would turn -200 back into 200.
    DibHolder under{dib_resample(bright.dib, MinusOne, 1.0, 4, 1)}; // -200 across
    EXPECT_EQ(StoredPixel(under.dib, 1, 0), 0u);

    DibHolder column{MakeDib(1, 1, 24, [](int, int) { return DWORD(0x404040); })};
    // By ReferenceList's formula the target column 1 is centred at 1/3 and reaches source columns
    // 0 and 1. Column 1 does not exist and mirrors to 0, so the weights 2/3 and 1/3 both fall on
    // the single column.
    DibHolder spread{dib_resize(column.dib, 3, 1, kResizeFiltered | kResizeTriangle)};
    for (int c = 0; c < 3; ++c)
        EXPECT_NE(StoredPixel(spread.dib, c, 0), 0u);
}

TEST(DibResize, FilteredPaletteImageKeepsItsEntries)
{
    DibHolder source{MakeDib(4, 4, 8, [](int c, int) { return c < 2 ? 0u : 255u; })};
    DibHolder half{dib_resize(source.dib, 3, 2, kResizeFiltered | kResizeTriangle)};
    ASSERT_NE(half.dib, nullptr);
    // With ReferenceList's weights the three columns come to 0, about 95 (0.375 x 255) and about
    // 239 (0.9375 x 255). The bounds leave room around these for the choice of palette entry.
    EXPECT_LT(StoredPixel(half.dib, 0, 0), 20u);
    EXPECT_GT(StoredPixel(half.dib, 2, 0), 220u);
    // The middle column blends black and white and takes the grey entry nearest the mix.
    const DWORD middle = StoredPixel(half.dib, 1, 0);
    EXPECT_GT(middle, 60u);
    EXPECT_LT(middle, 200u);
}

TEST(DibResize, Kernels)
{
    // The box is open at one end only, so a source pixel lying exactly between two targets is
    // counted once, not twice.
    EXPECT_EQ(filter_box(0.5), 1.0);
    EXPECT_EQ(filter_box(-0.5), 0.0);
    EXPECT_EQ(filter_triangle(0.25), 0.75);
    EXPECT_EQ(filter_lanczos3(0.0), 1.0);
    EXPECT_EQ(filter_lanczos3(3.0), 0.0);
    // The shortened pi is part of the expected value: it gives about 2e-7, where a full-precision
    // pi would give practically 0 and miss the 1e-15 tolerance.
    EXPECT_NEAR(filter_sinc(1.0), std::sin(3.141592) / 3.141592, 1e-15);
    EXPECT_NEAR(filter_hermite(0.5), 0.5, 1e-12);
    EXPECT_NEAR(filter_bell(1.0), 0.125, 1e-12);
    EXPECT_NEAR(filter_bspline(0.0), 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(filter_mitchell(0.0), 16.0 / 18.0, 1e-12);
}

TEST(DibResize, ScaleSize)
{
    SIZE size{};
    ASSERT_TRUE(dib_scale_size(200, 100, &size, 50, 0, 0x10 | 0x100));
    EXPECT_EQ(size.cx, 50);
    EXPECT_EQ(size.cy, 0);
    // Here the two numbers act as factors: 200 x 0.5 = 100 and 100 x 0.25 = 25. In the call above
    // they come back as the size itself, the 0 included.
    ASSERT_TRUE(dib_scale_size(200, 100, &size, 0.5, 0.25, 0x1));
    EXPECT_EQ(size.cx, 100);
    EXPECT_EQ(size.cy, 25);
    EXPECT_FALSE(dib_scale_size(200, 100, &size, 1, 1, 0));
}

} // namespace

// The filtered resampler's exact output, pinned: noisy images shrunk, enlarged and squeezed
// past the kernel's reach, at 24, 32, 8 and 4 bits, by both kernels. Values as the pass over
// a whole intermediate image gave them, on one thread or several; any change of one byte
// changes a digest.
TEST(DibResize, FilteredKeepsItsExactValues)
{
    struct Case {
        int bitCount;
        int width, height, toWidth, toHeight;
        bool triangle;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {24, 37, 29, 25, 19, false, 2238480710148176885ull},
        {24, 37, 29, 61, 43, false, 13279916779860796672ull},
        {24, 9, 5, 2, 13, false, 1960518276228868491ull},
        {24, 37, 29, 16, 30, true, 1043786236587573947ull},
        {32, 23, 17, 15, 11, false, 8525868967404057265ull},
        {8, 23, 17, 15, 31, false, 11459891142671275743ull},
        {4, 23, 17, 11, 8, true, 2786248199988798894ull},
        // Tall enough that several bands of rows are resampled side by side.
        {24, 40, 420, 27, 280, false, 11315985152926429623ull},
        {8, 30, 300, 45, 450, false, 2094735089178027509ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitCount << " bits to " << c.toWidth << " x "
                                        << c.toHeight << (c.triangle ? " triangle" : ""));
        // At 32 bits the fourth byte stays out of the test data, as it does out of the digest.
        const DWORD mask = c.bitCount >= 24 ? 0xFFFFFF : (1u << c.bitCount) - 1;
        DibHolder source{MakeDib(c.width, c.height, c.bitCount, [mask](int x, int y) {
            // The product wraps in unsigned arithmetic, which is well defined, and so gives the
            // same noise on each run. The formula and the mask feed the pinned digests, so
            // changing either invalidates them.
            return DWORD(unsigned(x * 7919 + y * 104729) * 2654435761u >> 7) & mask;
        })};
        DibHolder resized{dib_resize(source.dib, c.toWidth, c.toHeight,
                                     kResizeFiltered | (c.triangle ? kResizeTriangle : 0))};
        ASSERT_NE(resized.dib, nullptr);
        GlobalLockGuard lock(resized.dib);
        // The start value, the multiplier, the three bytes a pixel and the order of rows and
        // columns are all baked into the expected numbers; altering one means computing each
        // digest anew.
        std::uint64_t hash = 1469598103934665603ull;
        auto add = [&hash](DWORD v) {
            for (int i = 0; i < 3; ++i, v >>= 8) {
                hash ^= v & 0xFF;
                hash *= 1099511628211ull;
            }
        };
        ASSERT_EQ(dib_width(lock.get()), c.toWidth);
        ASSERT_EQ(dib_height(lock.get()), c.toHeight);
        // Comes to 0 at 4 bits and 1 at 8, so both palette depths take the branch that reads an
        // index and hashes it as a value with two zero upper bytes.
        const int bytes = c.bitCount / 8;
        for (int y = 0; y < c.toHeight; ++y) {
            const BYTE* row = dib_pixel_ptr(lock.get(), 0, y);
            for (int x = 0; x < c.toWidth; ++x) {
                DWORD value = 0;
                if (bytes >= 3)
                    value = row[x * bytes] | row[x * bytes + 1] << 8 | row[x * bytes + 2] << 16;
                else
                    dib_row_get_pixel(x, &value, row, c.bitCount);
                add(value);
            }
        }
        EXPECT_EQ(hash, c.expected);
    }
}

namespace {

// The filtered resampler's formula, plainly: per destination pixel the weighted sum of its
// list's source values in list order, in double, clamped to 0..255 and truncated, the
// columns' pass first and its bytes then summed down the rows.
std::vector<std::pair<int, double>> ReferenceList(int sourceSize, int destSize, int i,
                                                  ResizeKernel kernel, double support)
{
    const double scale = static_cast<double>(destSize) / sourceSize;
    // When shrinking, the reach grows by 1 / scale so that no source pixel is skipped, and the
    // weights below are multiplied by scale to keep their sum near 1. Halving 4 pixels with the
    // triangle, target 1 has centre 2 and reads columns 0 to 4 with weights 0, 0.25, 0.5, 0.25, 0.
    const double width = scale < 1.0 ? support / scale : support;
    const double centre = i / scale;
    std::vector<std::pair<int, double>> list;
    for (int j = static_cast<int>(std::ceil(centre - width));
         j <= static_cast<int>(std::floor(centre + width)); ++j) {
        // The two borders mirror differently: -1 reads column 1, passing over the edge pixel,
        // while sourceSize reads sourceSize - 1, repeating it. The fast code is held to exactly
        // this.
        int mirrored = j < 0 ? -j : j >= sourceSize ? 2 * sourceSize - 1 - j : j;
        // Needed when the source is narrower than the kernel's reach: with one column, -2 mirrors
        // to 2, which is still outside, and ends at 0.
        mirrored = std::clamp(mirrored, 0, sourceSize - 1);
        // A column met twice through mirroring stays as two entries. Merging or sorting them would
        // change the order of the double additions, and with it the last bits of a sum.
        list.push_back(
            {mirrored, scale < 1.0 ? kernel((centre - j) * scale) * scale : kernel(centre - j)});
    }
    return list;
}

BYTE ReferenceByte(double sum)
{
    // The cast truncates, so 99.999 becomes 99. A sum that lands a hair below a whole number
    // therefore costs a full step, which is why the order of summing matters.
    return static_cast<BYTE>(std::clamp(sum, 0.0, 255.0));
}

// Rows of width x 3 bytes (blue, green, red) resized by the formula above.
std::vector<BYTE> ReferenceResample(const std::vector<BYTE>& source, int width, int height,
                                    int toWidth, int toHeight, ResizeKernel kernel, double support)
{
    std::vector<BYTE> across(std::size_t(toWidth) * 3 * height);
    for (int x = 0; x < toWidth; ++x) {
        const auto list = ReferenceList(width, toWidth, x, kernel, support);
        for (int y = 0; y < height; ++y)
            for (int c = 0; c < 3; ++c) {
                double sum = 0;
                for (const auto& [j, w] : list)
                    sum += w * source[(std::size_t(y) * width + j) * 3 + c];
                // Cutting to a byte here, between the passes, is part of the formula; carrying
                // doubles into the second pass would give other results.
                across[(std::size_t(y) * toWidth + x) * 3 + c] = ReferenceByte(sum);
            }
    }
    std::vector<BYTE> out(std::size_t(toWidth) * 3 * toHeight);
    for (int y = 0; y < toHeight; ++y) {
        const auto list = ReferenceList(height, toHeight, y, kernel, support);
        // Going down, the colours need no separate loop, since each byte of a row is summed only
        // with the bytes at the same offset in other rows.
        for (int i = 0; i < toWidth * 3; ++i) {
            double sum = 0;
            for (const auto& [j, w] : list)
                sum += w * across[std::size_t(j) * toWidth * 3 + i];
            out[std::size_t(y) * toWidth * 3 + i] = ReferenceByte(sum);
        }
    }
    return out;
}

class ResizeForms : public VectorLevelTest {};

} // namespace

// The colour depths' fast sums against the plain formula: random images, some in flat
// blocks (whose sums sit at a fixed distance from whole numbers), shrunk and enlarged by
// several kernels at each vector level on one thread, and at the machine's own on three and
// all threads too. Every byte must match.
TEST_P(ResizeForms, FilteredColourMatchesThePlainFormula)
{
    struct Kernel {
        ResizeKernel kernel;
        double support;
    };
    // Each support is the distance beyond which its kernel is zero; a smaller one would cut off
    // part of the weights.
    const Kernel kernels[] = {{filter_lanczos3, 3.0}, {filter_triangle, 1.0},
                              {filter_mitchell, 2.0}, {filter_bspline, 2.0},
                              {filter_hermite, 1.0},  {filter_bell, 1.5}};
    struct Size {
        int width, height, toWidth, toHeight;
    };
    // The last three are wide enough to be worked through in several pieces of columns, the
    // widest so wide that its scratch rows are not kept between calls.
    const Size sizes[] = {{150, 100, 100, 67},  {61, 47, 140, 90},   {300, 37, 157, 300},
                          {7, 5, 3, 11},        {1, 9, 4, 2},        {3, 300, 2, 200},
                          {260, 140, 255, 131}, {40, 30, 39, 31},    {1500, 24, 1100, 19},
                          {700, 16, 2300, 21},  {20000, 3, 44000, 2}};
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    std::vector<int> runs = {1};
    // Thread counts other than one are tried at a single level only, which keeps the running time
    // down; 0 gives the choice of count back to the library.
    if (GetParam() == MachineVectorLevel())
        runs.insert(runs.end(), {3, 0});
    long long compared = 0;
    int sizeIndex = 0;
    for (const Size& size : sizes) {
        for (int bitCount : {24, 32}) {
            for (bool blocks : {false, true}) {
                std::vector<BYTE> pixels(std::size_t(size.width) * size.height * 3);
                for (int y = 0; y < size.height; ++y)
                    for (int x = 0; x < size.width; ++x)
                        for (int c = 0; c < 3; ++c)
                            pixels[(std::size_t(y) * size.width + x) * 3 + c] =
                                blocks ? BYTE((x / 9 * 37 + y / 7 * 91 + c * 50) % 256)
                                       : BYTE(next());
                DibHolder source{dib_create_plain(size.width, size.height, bitCount)};
                {
                    // The inner scope ends the lock before the resampler is given the handle.
                    GlobalLockGuard lock(source.dib);
                    const int step = bitCount / 8;
                    for (int y = 0; y < size.height; ++y) {
                        // Rows are written in storage order and read back the same way below, so
                        // row y of the reference matches stored row y without a flip.
                        BYTE* row = dib_bits(lock.get()) +
                                    std::size_t(dib_stride(size.width, bitCount)) * y;
                        for (int x = 0; x < size.width; ++x) {
                            std::copy_n(&pixels[(std::size_t(y) * size.width + x) * 3], 3,
                                        row + step * x);
                            if (step == 4)
                                row[step * x + 3] = BYTE(next()); // never read
                        }
                    }
                }
                // bitCount / 8 is 3 or 4 and blocks adds 0 or 1, so the four variants of a size
                // use three neighbouring kernels. The first size gets index 3 for 24-bit noise, 4
                // for the next two and 5 for 32-bit blocks.
                const Kernel& k = kernels[(sizeIndex + bitCount / 8 + blocks) % 6];
                SCOPED_TRACE(testing::Message()
                             << size.width << "x" << size.height << " to " << size.toWidth << "x"
                             << size.toHeight << " at " << bitCount << " bits, kernel "
                             << (&k - kernels) << (blocks ? " blocks" : " noise"));
                const std::vector<BYTE> expected =
                    ReferenceResample(pixels, size.width, size.height, size.toWidth, size.toHeight,
                                      k.kernel, k.support);
                for (const int workers : runs) {
                    SetParallelWorkerCount(workers);
                    DibHolder resized{
                        dib_resample(source.dib, k.kernel, k.support, size.toWidth, size.toHeight)};
                    // Reset before the first ASSERT, which returns from the test on failure and
                    // would otherwise leave the worker count set for later tests.
                    SetParallelWorkerCount(0);
                    ASSERT_NE(resized.dib, nullptr);
                    GlobalLockGuard lock(resized.dib);
                    const BYTE* bits = dib_bits(lock.get());
                    const LONG stride = dib_stride(size.toWidth, bitCount);
                    // Mismatches are counted and reported once per image, as a check per byte
                    // could print many thousands of failures.
                    int differing = 0;
                    for (int y = 0; y < size.toHeight; ++y)
                        for (int x = 0; x < size.toWidth; ++x) {
                            const BYTE* got = bits + std::size_t(stride) * y + x * bitCount / 8;
                            const BYTE* want = &expected[(std::size_t(y) * size.toWidth + x) * 3];
                            for (int c = 0; c < 3; ++c)
                                differing += got[c] != want[c];
                            // The source's fourth byte was filled with noise, so a zero here also
                            // shows that it was not carried over.
                            if (bitCount == 32)
                                differing += got[3] != 0;
                        }
                    EXPECT_EQ(differing, 0) << workers << " workers";
                    compared += 3LL * size.toWidth * size.toHeight;
                }
            }
        }
        ++sizeIndex;
    }
    // Guards against loops that compare nothing. One pass over all sizes with a single worker
    // count already compares 3,103,860 bytes.
    EXPECT_GT(compared, 1000000);
}

VELMORA_VECTOR_LEVELS(ResizeForms);
