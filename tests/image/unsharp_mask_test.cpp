/*
 * Checks the unsharp mask from its arithmetic up to the undoable document operation. A line blur,
 * with an exact kernel below radius 10 and three box passes from there on, runs over the rows and
 * then the columns of a rectangle, and each byte is then merged with its source by amount and
 * threshold. The tests rebuild that path slowly from line blurs or plain definitions and demand
 * identical bytes, so a change in rounding or in the order of the passes shows. Others cover
 * selections, undo, progress, worker counts and the form that hands finished rows to a callback.
 */
#include "image/ops/unsharp_mask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <vector>

#include "document/ImageDoc.h"
#include "document_ops_fixture.h"
#include "image/DibImage.h"
#include "platform/parallel_for.h"

using namespace ops_test;

namespace {

constexpr int kUnsharpMaskName = 1039;

// Output p of the line blur as stated, one pixel and one byte at a time.
BYTE blur_reference(const std::vector<double>& k, const std::vector<BYTE>& in, int len, int bytes,
                    int p, int b)
{
    const int n = int(k.size()), m = n / 2;
    // Where the kernel fits inside the line the sum is taken as it is; elsewhere it is divided by
    // the weights that hit the line. The split matters because the weights add up to 1 only
    // nearly, and a division could tip a rounding. With 5 taps and 9 pixels, outputs 2..6 are
    // whole.
    const bool whole = n <= len && p >= m && p < len - m;
    double sum = 0, weights = 0;
    for (int j = 0; j < len; ++j) {
        // Tap t falls on input j when t = j + m - p, so the middle tap m lies on the output pixel
        // itself.
        const int t = j + m - p;
        if (t < 0 || t >= n)
            continue;
        sum += k[t] * in[j * bytes + b];
        weights += k[t];
    }
    return BYTE(round_half_away(whole ? sum : sum / weights));
}

std::vector<BYTE> noisy_bytes(int count)
{
    std::vector<BYTE> v(count);
    for (int i = 0; i < count; ++i)
        v[i] = GetBValue(noisy(i, 3));
    return v;
}

} // namespace

TEST(UnsharpMask, MergeTable)
{
    struct Case {
        int source, blurred;
        double amount;
        int threshold;
        int expected;
    };
    // The value is source + amount x (source - blurred), cut to an integer and clamped to 0..255:
    // 100 + 1.5 x 10 = 115, and 250 + 2 x 50 = 350 becomes 255. The threshold is held against
    // twice the difference without its sign.
    const Case cases[] = {
        {100, 90, 1.5, 0, 115},  {10, 20, 1.5, 0, 0}, // 10 - 15 = -5, stored as 0
        {100, 96, 1.0, 10, 100},                      // |2 x 4| = 8 is below 10: unchanged
        {100, 95, 1.0, 10, 105},                      // |2 x 5| = 10 is not: sharpened
        {95, 100, 1.0, 10, 90},  {250, 200, 2.0, 0, 255}, {100, 99, 0.7, 0, 100}, // 100.7 truncates
        {100, 101, 0.7, 0, 99}, // 99.3 truncates toward zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(unsharp_merge_value(c.source, c.blurred, c.amount, c.threshold), c.expected)
            << c.source << " " << c.blurred << " " << c.threshold;
}

TEST(UnsharpMask, BlurMethodSwitchesToBoxesAtRadiusTen)
{
    // Width 0 tells that the radius still uses the exact kernel.
    EXPECT_EQ(unsharp_box_width(9.9), 0);
    EXPECT_EQ(unsharp_box_width(10), 19); // round(18.80)
    EXPECT_EQ(unsharp_box_width(12), 23); // round(22.56)
    EXPECT_EQ(round_half_away(2.5), 3);
    EXPECT_EQ(round_half_away(-2.5), -3);
    EXPECT_EQ(round_half_away(-2.4), -2);

    const auto kernel = MakeGaussKernel(9.9);
    // The reach is rounded up to 22 taps on each side of the middle one, 2 x 22 + 1 = 45, which
    // puts the peak at index 22. Radius 0 still has sigma 1 and reach 2, hence 5 taps and not an
    // identity.
    EXPECT_EQ(kernel.size(), 45u); // sigma 10.9, reach 21.8
    EXPECT_NEAR(std::accumulate(kernel.begin(), kernel.end(), 0.0), 1.0, 1e-12);
    for (std::size_t i = 0; i < kernel.size(); ++i)
        EXPECT_EQ(kernel[i], kernel[kernel.size() - 1 - i]);
    EXPECT_GT(kernel[22], kernel[21]);
    EXPECT_EQ(MakeGaussKernel(0).size(), 5u);
}

TEST(UnsharpMask, GaussLineMatchesThePerPixelSums)
{
    // The kernels have 5, 11 and 21 taps, so lengths 1 and 4 are shorter than each of them, 9
    // holds just the first and 40 holds all three; both the whole and the divided sums get
    // compared.
    for (double radius : {0.0, 1.5, 4.0})
        for (int len : {1, 4, 9, 40})
            for (int bytes : {1, 4}) {
                SCOPED_TRACE(testing::Message() << radius << " " << len << " " << bytes);
                const auto kernel = MakeGaussKernel(radius);
                const auto in = noisy_bytes(len * bytes);
                std::vector<BYTE> out(in.size());
                std::vector<double> scratch(2 * in.size());
                GaussBlurLine(kernel.data(), int(kernel.size()), in.data(), out.data(), len, bytes,
                              scratch.data());
                for (int p = 0; p < len; ++p)
                    for (int b = 0; b < bytes; ++b)
                        ASSERT_EQ(out[p * bytes + b], blur_reference(kernel, in, len, bytes, p, b))
                            << p << "," << b;
            }
}

TEST(UnsharpMask, KernelRegionBlursRowsThenColumnsThenMerges)
{
    // Rectangles lower and narrower than the kernel (25 taps at radius 5), as long as it and
    // longer, at an offset in the image; the expected bytes come from whole-line blurs and the
    // per-byte merge. Amount 0.07 is one that whole-number arithmetic cannot merge exactly.
    struct Case {
        int width, height;
        RECT rect;
        double radius, amount;
        int threshold;
        bool alpha;
    };
    // The rectangles are 34 x 20, 60 x 70, 25 x 25, 20 x 78 and 45 x 26. The last one has 43 taps,
    // so its rows hold the kernel and its columns do not.
    const Case cases[] = {
        {40, 30, {3, 4, 37, 24}, 5, 1.5, 4, false},   {60, 70, {0, 0, 60, 70}, 5, 0.07, 0, true},
        {50, 40, {10, 2, 35, 27}, 5, 0.8, 9, false},  {30, 80, {6, 1, 26, 79}, 2.5, 1.5, 4, true},
        {45, 45, {0, 9, 45, 35}, 9.5, 2.2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.right - c.rect.left << " x "
                                        << c.rect.bottom - c.rect.top << ", radius " << c.radius);
        const auto source = make_rgb(c.width, c.height, noisy);
        if (c.alpha) {
            source->CreateAlpha(255);
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    source->SetAlpha(x, y, BYTE(x * 29 + y * 53));
        }
        CDibImage result(*source, TRUE);
        // The bounds go in as left, right, top, bottom, which is not the field order of RECT.
        ASSERT_TRUE(UnsharpRegion(*source, result, c.radius, c.amount, c.threshold, c.rect.left,
                                  c.rect.right, c.rect.top, c.rect.bottom, nullptr));
        const int w = c.rect.right - c.rect.left, h = c.rect.bottom - c.rect.top;
        const auto kernel = MakeGaussKernel(c.radius);
        const int n = int(kernel.size());
        // COLORREF keeps red in the low byte, so k = 0, 1, 2 picks red, green, blue, and 3 the
        // alpha.
        const auto channel = [&](const CDibImage& image, int x, int y, int k) {
            return k == 3 ? image.GetAlpha(x, y) : BYTE(pixel(image, x, y) >> (8 * k));
        };
        for (int k = 0; k < (c.alpha ? 4 : 3); ++k) {
            // The plane holds just the rectangle, so the blur sees no pixel beyond its edges;
            // lines are cut off there as at an image border.
            std::vector<BYTE> plane(w * h), line(std::max(w, h)), blurred(std::max(w, h));
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x)
                    line[x] = channel(*source, c.rect.left + x, c.rect.top + y, k);
                GaussBlurLine(kernel.data(), n, line.data(), blurred.data(), w, 1, nullptr);
                std::copy_n(blurred.begin(), w, plane.begin() + y * w);
            }
            // The columns read bytes already rounded by the row pass. Swapping the passes, or
            // keeping fractions between them, could change the result by a step.
            for (int x = 0; x < w; ++x) {
                for (int y = 0; y < h; ++y)
                    line[y] = plane[y * w + x];
                GaussBlurLine(kernel.data(), n, line.data(), blurred.data(), h, 1, nullptr);
                for (int y = 0; y < h; ++y)
                    plane[y * w + x] = blurred[y];
            }
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    // The merge takes the untouched source byte and the plane at the position
                    // relative to the rectangle; outside it the byte must be the source's own.
                    const BYTE before = channel(*source, x, y, k);
                    const BYTE expected =
                        inside(c.rect, x, y)
                            ? unsharp_merge_value(before,
                                                  plane[(y - c.rect.top) * w + x - c.rect.left],
                                                  c.amount, c.threshold)
                            : before;
                    ASSERT_EQ(channel(result, x, y, k), expected) << x << "," << y << " " << k;
                }
        }
    }
}

TEST(UnsharpMask, InPlaceBandsGiveTheBytesOfTheRegionIntoACopy)
{
    // Tall enough for several bands, whose rows either side of each boundary are read by
    // the neighbouring band after it may have written them.
    for (bool alpha : {false, true})
        for (int workers : {1, 3}) {
            SCOPED_TRACE(testing::Message() << "alpha " << alpha << ", workers " << workers);
            SetParallelWorkerCount(workers);
            const RECT bounds{2, 5, 38, 420};
            CImageDoc doc;
            select_rect(doc, 40, 430, bounds);
            auto image = make_rgb(40, 430, noisy);
            if (alpha)
                image->CreateAlpha(180);
            // UnsharpRegion gets a separate source here, so no band can read a row that another
            // has already written; that makes it the reference for the in-place run.
            const CDibImage source(*image, TRUE);
            CDibImage expected(*image, TRUE);
            ASSERT_TRUE(UnsharpRegion(source, expected, 4, 1.3, 2, bounds.left, bounds.right,
                                      bounds.top, bounds.bottom, nullptr));
            image->SetDocument(&doc);
            ASSERT_TRUE(UnsharpMask(&doc, image.get(), 4, 1.3, 2, 0, nullptr));
            image->SetDocument(nullptr);
            // The worker count set above outlasts the call, so it goes back to 0 after the run.
            SetParallelWorkerCount(0);
            EXPECT_EQ(bytes_of(*image), bytes_of(expected));
        }
}

TEST(UnsharpMask, BoxLineAveragesWhatItCovers)
{
    // Odd box 3 centred; its coverage shrinks at the ends.
    const std::vector<BYTE> in{0, 30, 60, 90, 0, 0};
    std::vector<BYTE> out(6);
    BoxBlurLine(3, 0, in.data(), out.data(), 6, 1);
    // The ends divide by what is covered: (0 + 30) / 2 = 15 at x = 0, while x = 3 takes (60 + 90 +
    // 0) / 3 = 50.
    EXPECT_EQ(out, (std::vector<BYTE>{15, 30, 60, 50, 30, 0}));
    // Even box 2 shifted left (-1) and right (1).
    BoxBlurLine(2, -1, in.data(), out.data(), 6, 1);
    // Shifted by -1, output x covers x and x + 1, so x = 2 is (60 + 90) / 2 = 75 and the last
    // output has one input. Shifted by 1 it covers x - 1 and x, and the 75 moves to x = 3.
    EXPECT_EQ(out, (std::vector<BYTE>{15, 45, 75, 45, 0, 0}));
    BoxBlurLine(2, 1, in.data(), out.data(), 6, 1);
    EXPECT_EQ(out, (std::vector<BYTE>{0, 15, 45, 75, 45, 0}));
    // A box far longer than the line averages the whole line everywhere.
    BoxBlurLine(19, 0, in.data(), out.data(), 6, 1);
    EXPECT_EQ(out, (std::vector<BYTE>(6, 30)));
}

namespace {

// The box by its definition: each output the rounded mean of the input it covers, divided
// as a whole number.
std::vector<BYTE> box_by_definition(int boxWidth, int evenOffset, const std::vector<BYTE>& in,
                                    int len, int bytes)
{
    std::vector<BYTE> out(in.size());
    // The output, possibly left of the line, at which input 0 enters the box. Width 3 gives -1, so
    // output x covers x - 1..x + 1; width 2 gives 0 with evenOffset 1 (x - 1..x) and -1 with
    // evenOffset -1 (x..x + 1).
    const int first = boxWidth % 2 ? -(boxWidth - 1) / 2
                                   : (evenOffset == 1 ? 1 - boxWidth / 2 : -boxWidth / 2);
    for (int x = 0; x < len; ++x) {
        // Output x covers inputs lead - boxWidth + 1 .. lead, clipped to the line.
        const int lead = x - first;
        const int from = std::max(lead - boxWidth + 1, 0), to = std::min(lead, len - 1);
        for (int b = 0; b < bytes; ++b) {
            int sum = 0;
            for (int i = from; i <= to; ++i)
                sum += in[i * bytes + b];
            // Output x lies inside its own box for each width, so the coverage is at least 1 and
            // the division is defined. Adding half of it first rounds to nearest: sum 5 over 2
            // gives (5 + 1) / 2 = 3.
            const int coverage = to - from + 1;
            out[x * bytes + b] = BYTE((sum + coverage / 2) / coverage);
        }
    }
    return out;
}

} // namespace

TEST(UnsharpMask, BoxLineMatchesItsDefinitionForEveryWidthAndDepth)
{
    // Widths 113, 114 and 400 against lengths 1, 7 and 40 make the box longer than the line;
    // evenOffset makes no difference for odd widths.
    for (int bytes : {1, 2, 3, 4})
        for (int len : {1, 7, 40, 301})
            for (int boxWidth : {1, 2, 3, 19, 113, 114, 400})
                for (int evenOffset : {-1, 1}) {
                    SCOPED_TRACE(testing::Message() << bytes << " bytes, length " << len << ", box "
                                                    << boxWidth << ", offset " << evenOffset);
                    std::vector<BYTE> in(std::size_t(len) * bytes);
                    for (std::size_t i = 0; i < in.size(); ++i)
                        in[i] = BYTE((i * 2654435761u) >> 13);
                    std::vector<BYTE> out(in.size());
                    BoxBlurLine(boxWidth, evenOffset, in.data(), out.data(), len, bytes);
                    EXPECT_EQ(out, box_by_definition(boxWidth, evenOffset, in, len, bytes));
                }
}

TEST(UnsharpMask, RadiusTenBlursWithThreeBoxes)
{
    // Rows all alike: the vertical pass sees columns of one value and keeps them, so each row
    // is three box passes of width 19 and the merge.
    auto image = make_rgb(40, 12, [](int x, int) { return grey(x < 20 ? 40 : 200); });
    std::vector<BYTE> row(40), a(40), c(40);
    for (int x = 0; x < 40; ++x)
        row[x] = x < 20 ? 40 : 200;
    // The passes alternate between two buffers, row to c, c to a, a to c, so the blurred line ends
    // in c and row stays intact for the merge.
    BoxBlurLine(19, 0, row.data(), c.data(), 40, 1);
    BoxBlurLine(19, 0, c.data(), a.data(), 40, 1);
    BoxBlurLine(19, 0, a.data(), c.data(), 40, 1);
    ASSERT_TRUE(UnsharpMask(nullptr, image.get(), 10, 1.0, 0, 0, nullptr));
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(level(*image, x, 5), unsharp_merge_value(row[x], c[x], 1.0, 0)) << x;
}

TEST(UnsharpMask, AlphaIsSharpenedLikeAColour)
{
    auto image = make_flat_rgb(20, 20, grey(128));
    image->CreateAlpha(255);
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            image->SetAlpha(x, y, 100);
    ASSERT_TRUE(UnsharpMask(nullptr, image.get(), 2, 1.0, 0, 0, nullptr));
    EXPECT_EQ(image->GetAlpha(9, 10), 255); // clamped at the top
    // Thirteen taps reach 6 columns. Column 10 sees the 255 to its left, so its blur lies above
    // 100 and sharpening drives it lower; column 19 sees 13..19, which hold 100 throughout, and
    // stays.
    EXPECT_LT(image->GetAlpha(10, 10), 100);
    EXPECT_EQ(image->GetAlpha(19, 10), 100);
    EXPECT_EQ(pixel(*image, 9, 10), grey(128));
}

TEST(UnsharpMask, SelectionBoundsClipAndUndoRestores)
{
    const RECT bounds{5, 4, 17, 13};
    CImageDoc doc;
    select_rect(doc, 24, 18, bounds);
    auto image = make_rgb(24, 18, noisy);
    image->CreateAlpha(200);
    image->SetDocument(&doc);
    const CDibImage before(*image, TRUE);
    const auto beforeBytes = bytes_of(*image);
    RecordingProgress progress;
    ASSERT_TRUE(UnsharpMask(&doc, image.get(), 3, 1.2, 4, kUnsharpMaskName, &progress));
    int changed = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 24; ++x) {
            if (inside(bounds, x, y)) {
                // The threshold can leave a pixel of the selection alone, so changed ones are
                // counted, more than 50 of the 12 x 9 = 108, and not demanded one by one.
                changed += pixel(*image, x, y) != pixel(before, x, y);
                continue;
            }
            ASSERT_EQ(pixel(*image, x, y), pixel(before, x, y)) << x << "," << y;
        }
    EXPECT_GT(changed, 50);
    EXPECT_EQ(progress.ranges, (std::vector<std::pair<int, int>>{{0, 100}}));
    EXPECT_EQ(progress.positions.back(), 100);
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(bytes_of(*image), beforeBytes);
    image->SetDocument(nullptr);
}

TEST(UnsharpMask, BoundsNoWiderThanTheRadiusChangeNothingButStillRecordTheStep)
{
    CImageDoc doc;
    select_rect(doc, 20, 20, RECT{4, 4, 9, 15}); // 5 wide
    auto image = make_rgb(20, 20, noisy);
    image->SetDocument(&doc);
    const auto before = bytes_of(*image);
    ASSERT_FALSE(doc.CanUndo());
    // The width 5 is not above the radius 5, so no pixel is sharpened, yet the call succeeds and
    // the document gets a named undo step.
    ASSERT_TRUE(UnsharpMask(&doc, image.get(), 5, 1.0, 0, kUnsharpMaskName, nullptr));
    EXPECT_EQ(bytes_of(*image), before);
    EXPECT_EQ(doc.GetUndoName(), "Unsharp Mask");
    image->SetDocument(nullptr);
}

namespace {

// The rectangle's pixels row by row: blue, green, red and, with a plane, alpha.
std::vector<BYTE> rect_bytes(const CDibImage& image, const RECT& r)
{
    std::vector<BYTE> bytes;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = pixel(image, x, y);
            for (const BYTE b : {GetBValue(c), GetGValue(c), GetRValue(c)})
                bytes.push_back(b);
            if (image.HasAlpha())
                bytes.push_back(image.GetAlpha(x, y));
        }
    return bytes;
}

// The box unsharp mask by its definition: every row of the rectangle through the three boxes,
// then every column, then each byte merged with its source; colour bytes and alpha alike.
std::vector<BYTE> box_unsharp_reference(const CDibImage& image, double radius, double amount,
                                        int threshold, const RECT& r)
{
    const int bytes = image.HasAlpha() ? 4 : 3;
    const int width = r.right - r.left, height = r.bottom - r.top;
    const int box = unsharp_box_width(radius);
    // The line comes by value because it doubles as the second buffer of the three passes.
    const auto three_boxes = [box](std::vector<BYTE> line, int len, int bytes) {
        std::vector<BYTE> out(line.size());
        if (box % 2) {
            BoxBlurLine(box, 0, line.data(), out.data(), len, bytes);
            BoxBlurLine(box, 0, out.data(), line.data(), len, bytes);
            BoxBlurLine(box, 0, line.data(), out.data(), len, bytes);
        } else {
            // An even box has no middle, so one pass leans left, the next right, and the two
            // shifts cancel; the third, one wider, is odd and centred. Box 20 thus runs as 20, 20
            // and 21.
            BoxBlurLine(box, -1, line.data(), out.data(), len, bytes);
            BoxBlurLine(box, 1, out.data(), line.data(), len, bytes);
            BoxBlurLine(box + 1, 0, line.data(), out.data(), len, bytes);
        }
        return out;
    };
    // Rows follow one another without padding, so at(0, y + 1) is also the end of row y.
    const auto at = [&](int x, int y) { return (std::size_t(y) * width + x) * bytes; };
    std::vector<BYTE> source = rect_bytes(image, r);
    std::vector<BYTE> blurred(source.size());
    for (int y = 0; y < height; ++y) {
        const auto row =
            three_boxes(std::vector<BYTE>(source.begin() + std::ptrdiff_t(at(0, y)),
                                          source.begin() + std::ptrdiff_t(at(0, y + 1))),
                        width, bytes);
        std::copy(row.begin(), row.end(), blurred.begin() + std::ptrdiff_t(at(0, y)));
    }
    for (int x = 0; x < width; ++x)
        for (int b = 0; b < bytes; ++b) {
            std::vector<BYTE> column(height);
            for (int y = 0; y < height; ++y)
                column[y] = blurred[at(x, y) + b];
            column = three_boxes(column, height, 1);
            for (int y = 0; y < height; ++y)
                blurred[at(x, y) + b] = column[y];
        }
    // The source is overwritten in place; each merge reads just its own index, so no later byte
    // depends on a changed one.
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = unsharp_merge_value(source[i], blurred[i], amount, threshold);
    return source;
}

// Noise in grey or colour, with an alpha that varies across and down when asked for.
ImagePtr noisy_image(int width, int height, bool grey, bool alpha)
{
    auto image = grey ? make_grey(width, height,
                                  [](int x, int y) { return int(GetRValue(noisy(x, y))); })
                      : make_rgb(width, height, noisy);
    if (alpha) {
        image->CreateAlpha(255);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->SetAlpha(x, y, BYTE(x * 11 + y * 5));
    }
    return image;
}

} // namespace

TEST(UnsharpMask, BoxesGiveTheirDefinitionsBytesOnEveryShape)
{
    struct Case {
        int width, height;
        bool grey, alpha;
        double radius, amount;
        int threshold;
        RECT rect;
    };
    // The box is 1.88 x radius rounded: 10.7 gives 20, an even one, 12 gives 23 and 60 gives 113.
    // The amount -0.7 pulls each byte towards its blur instead of away from it.
    const Case cases[] = {
        {53, 41, false, false, 10, 1.0, 0, {0, 0, 53, 41}},   // box 19
        {53, 41, false, true, 10.7, 0.4, 0, {3, 5, 50, 38}},  // box 20, part of the image
        {37, 30, false, true, 20, 2.5, 6, {0, 0, 37, 30}},    // box 38, longer than a column
        {130, 70, false, false, 60, 0.4, 0, {1, 2, 129, 69}}, // box 113, longer than a column
        {67, 129, false, true, 30, -0.7, 0, {0, 0, 67, 129}}, // box 56, longer than a row
        {300, 66, true, false, 12, 1.0, 0, {0, 0, 300, 66}},  // grey, several strips and bands
        {300, 150, true, true, 15, 0.8, 3, {2, 1, 299, 149}}, // grey with alpha
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", radius " << c.radius);
        auto image = noisy_image(c.width, c.height, c.grey, c.alpha);
        const auto expected =
            box_unsharp_reference(*image, c.radius, c.amount, c.threshold, c.rect);
        auto result = std::make_unique<CDibImage>(*image, TRUE);
        ASSERT_TRUE(UnsharpRegion(*image, *result, c.radius, c.amount, c.threshold, c.rect.left,
                                  c.rect.right, c.rect.top, c.rect.bottom, nullptr));
        EXPECT_TRUE(rect_bytes(*result, c.rect) == expected);
        // Outside the rectangle nothing changed.
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                if (!inside(c.rect, x, y))
                    ASSERT_EQ(pixel(*result, x, y), pixel(*image, x, y)) << x << "," << y;
    }
}

TEST(UnsharpMask, RowsGoToTheFinishWithTheirSharpenedBytes)
{
    // Each stretch of a row of the bounds comes as it is and as UnsharpMask sharpens it; what
    // the finish writes (here both mixed) is what the image then holds. The exact kernel and
    // the boxes, with and without alpha, grey, the whole image and a selection, and wider
    // than a strip of columns.
    struct Case {
        int width, height;
        bool grey, alpha;
        double radius;
        RECT selection; // empty: none
    };
    const Case cases[] = {
        {45, 38, false, false, 1.5, {}},           {45, 38, false, true, 3, {4, 6, 40, 31}},
        {130, 75, false, false, 60, {}},           {130, 75, false, true, 60, {2, 3, 127, 71}},
        {97, 83, true, false, 12, {9, 5, 70, 61}}, {97, 83, false, false, 60, {9, 5, 80, 75}},
        {600, 70, false, true, 12, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", radius " << c.radius);
        CImageDoc doc;
        const bool selected = c.selection.right > 0;
        if (selected)
            select_rect(doc, c.width, c.height, c.selection);
        auto image = noisy_image(c.width, c.height, c.grey, c.alpha);
        image->SetDocument(&doc);
        CDibImage sharpened(*image, TRUE);
        // Run on a copy with the same document, so the selection limits it in the same way as the
        // callback form.
        ASSERT_TRUE(UnsharpMask(&doc, &sharpened, c.radius, 0.6, 2, 0, nullptr));
        const RECT all{0, 0, c.width, c.height};
        const RECT bounds = selected ? c.selection : all;
        const std::vector<BYTE> source = rect_bytes(*image, all);
        const std::vector<BYTE> sharp = rect_bytes(sharpened, all);
        std::vector<BYTE> expected = source;
        // Mixing the two inputs unequally shows swapped arguments: source 200 and sharpened 100
        // give 200 ^ 50 = 250, while the other way round gives 100 ^ 100 = 0.
        for (std::size_t i = 0; i < expected.size(); ++i)
            expected[i] = BYTE(source[i] ^ (sharp[i] >> 1));

        RecordingProgress progress;
        // Atomic because the callback may run on several workers at once.
        std::atomic<std::size_t> handed = 0;
        ASSERT_TRUE(UnsharpMaskRows(
            &doc, *image, c.radius, 0.6, 2,
            [&handed](const BYTE* in, const BYTE* s, BYTE* out, std::size_t count) {
                // The count is in bytes: grey has 1 per pixel, colour 3, and an alpha plane adds 1
                // more.
                handed += count;
                for (std::size_t i = 0; i < count; ++i)
                    out[i] = BYTE(in[i] ^ (s[i] >> 1));
            },
            &progress));
        // Each pixel of the bounds once.
        EXPECT_EQ(handed, std::size_t(bounds.right - bounds.left) * (bounds.bottom - bounds.top) *
                              ((c.grey ? 1 : 3) + (c.alpha ? 1 : 0)));
        EXPECT_EQ(progress.positions.back(), 100);
        // A grey byte is mixed once but read back three times; as the mix works byte by byte, this
        // matches mixing its three equal copies.
        const std::vector<BYTE> result = rect_bytes(*image, all);
        // rect_bytes gives three colour bytes even for grey: compare pixel by pixel.
        const std::size_t stride = 3 + (c.alpha ? 1 : 0);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const std::size_t at = (std::size_t(y) * c.width + x) * stride;
                // Outside the bounds nothing may have been written, so the source bytes are
                // expected there.
                const bool in = inside(bounds, x, y);
                for (std::size_t b = 0; b < stride; ++b)
                    ASSERT_EQ(result[at + b], in ? expected[at + b] : source[at + b])
                        << x << "," << y << " byte " << b;
            }
        image->SetDocument(nullptr);
    }
}
