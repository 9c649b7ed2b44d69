/*
 * Renders an area pixel by pixel through a caller's callback, spending extra samples where colours
 * change sharply. adaptive_supersample_area keeps one block of samples for the current pixel and
 * calls render_sub_pixel on it, which fills in samples on demand and recurses into quarters. The
 * `ready` flag is what prevents double work: edges are carried from pixel to pixel inside the
 * block, and from row to row through `top` and `bottom`. Pixels must therefore be visited left to
 * right and top to bottom, and each flag reset before its slot stands for a new point.
 */
#include "tools/adaptive_supersample.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "platform/progress.h"

namespace {

// Mixes the four corner colours: alpha is their mean; with a clear corner the colour comes
// from the others alone, halving the weight for each one that counts.
ColorRGBA mix_corners(const ColorRGBA* const c[4])
{
    ColorRGBA out{0, 0, 0, (c[0]->a + c[1]->a + c[2]->a + c[3]->a) / 4};
    // If all four corners are clear, the sums stay 0 and the result is transparent black.
    const bool anyClear = c[0]->a == 0 || c[1]->a == 0 || c[2]->a == 0 || c[3]->a == 0;
    if (anyClear) {
        double weight = 2.0;
        for (int i = 0; i < 4; ++i)
            if (c[i]->a != 0) {
                out.r += c[i]->r;
                out.g += c[i]->g;
                out.b += c[i]->b;
                weight /= 2;
            }
        out.r *= weight;
        out.g *= weight;
        out.b *= weight;
    } else {
        out.r = (c[0]->r + c[1]->r + c[2]->r + c[3]->r) / 4;
        out.g = (c[0]->g + c[1]->g + c[2]->g + c[3]->g) / 4;
        out.b = (c[0]->b + c[1]->b + c[2]->b + c[3]->b) / 4;
    }
    return out;
}

} // namespace

unsigned long render_sub_pixel(int maxDepth, int depth, SupersampleSample** block, int x, int y,
                               int x1, int y1, int x3, int y3, double threshold, int sub,
                               SupersampleRenderFunc render, ColorRGBA* color, void* renderData)
{
    // Block indexes become offsets around the pixel's coordinate. With sub 4, index 0 gives -0.5,
    // index 2 gives 0 and index 4 gives 0.5, so the right edge of pixel x and the left edge of x +
    // 1 are the same point.
    const int half = sub / 2;
    const double dx1 = static_cast<double>(x1 - half) / sub;
    const double dx3 = static_cast<double>(x3 - half) / sub;
    const double dy1 = static_cast<double>(y1 - half) / sub;
    const double dy3 = static_cast<double>(y3 - half) / sub;
    const struct {
        int bx, by;
        double dx, dy;
    } corners[4] = {{x1, y1, dx1, dy1}, {x3, y1, dx3, dy1}, {x1, y3, dx1, dy3}, {x3, y3, dx3, dy3}};

    unsigned long samples = 0;
    ColorRGBA c[4];
    for (int i = 0; i < 4; ++i) {
        // Neighbouring quarters meet in the same slots, so a corner rendered by one is found ready
        // by the next. Splitting a pixel once needs 5 new samples, not 16: the centre and four
        // edge middles.
        SupersampleSample& s = block[corners[i].by][corners[i].bx];
        if (!s.ready) {
            render(x + corners[i].dx, y + corners[i].dy, &s.color, renderData);
            s.ready = 1;
            ++samples;
        }
        c[i] = s.color;
    }

    // Depth starts at 1 with a span of sub and the span halves at each level. At depth maxDepth it
    // is still 2, so the midpoints are exact; one level deeper it is 1 and must not be split.
    if (depth <= maxDepth) {
        bool differ = false;
        for (int i = 0; i < 4 && !differ; ++i)
            for (int j = i + 1; j < 4 && !differ; ++j)
                differ = color_distance_rgba(&c[i], &c[j]) >= threshold;
        if (differ) {
            const int xm = (x1 + x3) / 2;
            const int ym = (y1 + y3) / 2;
            const int quarters[4][4] = {
                {x1, y1, xm, ym}, {xm, y1, x3, ym}, {x1, ym, xm, y3}, {xm, ym, x3, y3}};
            // Each quarter's mixed colour replaces the corner colour in c[i]. That is harmless to
            // the later quarters, because they read their corners from the block and not from c.
            for (int i = 0; i < 4; ++i)
                samples += render_sub_pixel(maxDepth, depth + 1, block, x, y, quarters[i][0],
                                            quarters[i][1], quarters[i][2], quarters[i][3],
                                            threshold, sub, render, &c[i], renderData);
        }
    }
    const ColorRGBA* corner[4] = {&c[0], &c[1], &c[2], &c[3]};
    *color = mix_corners(corner);
    return samples;
}

unsigned long adaptive_supersample_area(int x1, int y1, int x2, int y2, int maxDepth,
                                        double threshold, SupersampleRenderFunc render,
                                        void* renderData, SupersamplePutPixelFunc putPixel,
                                        void* putPixelData, CProgressCtrl* progress)
{
    // An empty area returns 0 without calling putPixel. A finished area returns at least 4, the
    // corners of its first pixel, so callers can take 0 to mean that nothing was drawn.
    if (x2 < x1 || y2 < y1)
        return 0;
    const int sub = 1 << maxDepth;
    const std::size_t width = static_cast<std::size_t>(x2 - x1 + 1);
    // Adjacent pixels share an edge sample, hence one extra slot and not one per pixel: 10 pixels
    // at sub 4 need 41.
    const std::size_t rowSize = sub * width + 1;
    // The member initializer of `ready` makes these samples start unrendered, which the first
    // pixel row relies on for its top edge.
    std::unique_ptr<SupersampleSample[]> top(new (std::nothrow) SupersampleSample[rowSize]);
    std::unique_ptr<SupersampleSample[]> bottom(new (std::nothrow) SupersampleSample[rowSize]);
    std::unique_ptr<SupersampleSample[]> cells(
        new (std::nothrow) SupersampleSample[std::size_t(sub + 1) * (sub + 1)]);
    std::unique_ptr<SupersampleSample*[]> block(new (std::nothrow) SupersampleSample*[sub + 1]);
    if (!top || !bottom || !cells || !block)
        return 0;
    for (int i = 0; i <= sub; ++i)
        block[i] = cells.get() + std::size_t(i) * (sub + 1);
    if (progress) {
        progress->SetRange(0, 100);
        progress->SetPos(0);
    }

    unsigned long total = 0;
    for (int y = y1; y <= y2; ++y) {
        for (std::size_t i = 0; i < rowSize; ++i)
            bottom[i].ready = 0;
        // The swap after the previous row's last pixel left that pixel's right edge in column 0.
        // Without this reset the first pixel here would take colours from the other end of the
        // area.
        for (int row = 0; row <= sub; ++row)
            block[row][0].ready = 0;
        for (int x = x1; x <= x2; ++x) {
            // Row 0 and column 0 are left out because they hold samples shared with the pixels
            // above and to the left.
            for (int row = 1; row <= sub; ++row)
                for (int col = 1; col <= sub; ++col)
                    block[row][col].ready = 0;
            const std::size_t at = std::size_t(x - x1) * sub;
            std::copy(top.get() + at, top.get() + at + sub + 1, block[0]);

            ColorRGBA color;
            total += render_sub_pixel(maxDepth, 1, block.get(), x, y, 0, 0, sub, sub, threshold,
                                      sub, render, &color, renderData);
            putPixel(x, y, &color, putPixelData);

            // The next pixel copies its top edge from `top`, starting at this very corner, so a
            // corner rendered just now has to be written back or it would be rendered again.
            top[at + sub] = block[0][sub];
            std::copy(block[sub], block[sub] + sub + 1, bottom.get() + at);
            // This pixel's right edge is the next one's left edge.
            for (int row = 0; row <= sub; ++row)
                std::swap(block[row][0], block[row][sub]);
        }
        // A single row goes straight to 100, which avoids dividing by zero.
        if (progress)
            progress->SetPos(y2 == y1 ? 100 : (y - y1) * 100 / (y2 - y1));
        // The bottom edges gathered along this row become the top edges of the next.
        std::swap(top, bottom);
    }
    return total;
}
