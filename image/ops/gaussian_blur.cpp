// CDibImage::GaussianBlur, its shared pass frame and the alpha premultiplication.

#include "image/ops/gaussian_blur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "image/DibImage.h"
#include "image/image_document_sink.h"
#include "image/ops/gaussian_blur_frame.h"
#include "image/ops/gaussian_blur_vectors.h"
#include "image/ops/image_lanes.h"
#include "image/ops/image_lines.h"
#include "image/ops/op_frame.h"
#include "platform/progress.h"
#include "platform/vector_clones.h"

double blur_sigma(double v)
{
    return std::sqrt(-v * v / (2 * std::log(1.0 / 255)));
}

namespace {

using ByteTable = std::array<std::array<BYTE, 256>, 256>;

// unpremultiplied[a][c] = min(round(c * (255 / a)), 255); rows 0 and 255 are not used.
const ByteTable& unpremultiplied()
{
    static const ByteTable table = [] {
        ByteTable t{};
        for (int a = 1; a < 255; ++a)
            for (int c = 0; c < 256; ++c)
                t[a][c] = static_cast<BYTE>(std::min(int(c * (255.0 / a) + 0.5), 255));
        return t;
    }();
    return table;
}

} // namespace

BlurProgress::BlurProgress(CProgressCtrl* control, double total)
    : m_control(control), m_total(total)
{
    if (m_control)
        m_control->SetRange(0, 100);
}

std::function<void(int)> BlurProgress::Pass(double work)
{
    if (!m_control)
        return {};
    const double before = m_done;
    return [this, before, work](int lines) {
        m_done = before + lines * work;
        m_control->SetPos(static_cast<int>(100 * m_done / m_total));
    };
}

namespace {

// round(c * (a / 255)), the colour byte c of a pixel of alpha a premultiplied: for every pair
// of bytes the same as (x + (x >> 8)) >> 8 with x = c * a + 128, in integers that vectors take.
inline BYTE premultiplied_byte(unsigned c, unsigned a)
{
    const unsigned x = c * a + 128;
    return BYTE((x + (x >> 8)) >> 8);
}

// The pixel size fixed for the common lines (colour and alpha, grey and alpha), so that the
// loop runs in vectors; Bytes 0 takes it from the arguments.
template <int Bytes>
VELMORA_VECTOR_CLONES_TEMPLATE void premultiply_line(BYTE* __restrict line, int n, int bytes)
{
    const int b = Bytes ? Bytes : bytes;
    for (int i = 0; i < n; ++i) {
        BYTE* p = line + std::size_t(i) * b;
        const unsigned a = p[b - 1];
        for (int k = 0; k < b - 1; ++k)
            p[k] = premultiplied_byte(p[k], a);
    }
}

// Pixels looked at together on the way back: a stretch whose alphas are all 0 or 255 is left
// as it is, found without a branch a pixel.
constexpr int kUnpremultiplyStretch = 16;

template <int Bytes> inline bool stretch_all_hard(const BYTE* alpha, int bytes)
{
    const int b = Bytes ? Bytes : bytes;
    bool soft = false;
    for (int i = 0; i < kUnpremultiplyStretch; ++i)
        soft |= BYTE(alpha[std::size_t(i) * b] + 1) > 1;
    return !soft;
}

template <int Bytes>
VELMORA_VECTOR_CLONES_TEMPLATE void unpremultiply_line(BYTE* line, int n, int bytes)
{
    const ByteTable& table = unpremultiplied();
    const int b = Bytes ? Bytes : bytes;
    for (int start = 0; start < n; start += kUnpremultiplyStretch) {
        const int count = std::min(kUnpremultiplyStretch, n - start);
        BYTE* const stretch = line + std::size_t(start) * b;
        if (count == kUnpremultiplyStretch && stretch_all_hard<Bytes>(stretch + b - 1, b))
            continue;
        for (BYTE* p = stretch; p < stretch + std::size_t(count) * b; p += b) {
            const BYTE a = p[b - 1];
            if (a == 0 || a == 255)
                continue;
            for (int k = 0; k < b - 1; ++k)
                p[k] = table[a][p[k]];
        }
    }
}

} // namespace

void blur_premultiply_alpha(BYTE* line, int n, int bytes)
{
    if (bytes == 4) {
        const int done = blur_premultiply_four_vectors(line, n);
        premultiply_line<4>(line + std::size_t(done) * 4, n - done, bytes);
    } else if (bytes == 2)
        premultiply_line<2>(line, n, bytes);
    else
        premultiply_line<0>(line, n, bytes);
}

void blur_unpremultiply_alpha(BYTE* line, int n, int bytes)
{
    if (bytes == 4)
        unpremultiply_line<4>(line, n, bytes);
    else if (bytes == 2)
        unpremultiply_line<2>(line, n, bytes);
    else
        unpremultiply_line<0>(line, n, bytes);
}

namespace {

// An opaque pixel premultiplies to itself and the way back leaves it alone, so where a run of
// alpha 255 comes out of the filter as 255 again, a block of opaque pixels can leave its alpha
// out: the colour bytes alone take the filter, each with the same sums, and alpha is put back.
template <int Bytes> bool lanes_all_opaque_of(const BYTE* pixels, std::size_t n, int bytes)
{
    const int b = Bytes ? Bytes : bytes;
    BYTE all = 255;
    for (std::size_t i = 0; i < n; ++i)
        all &= pixels[i * b + b - 1];
    return all == 255;
}

bool lanes_all_opaque(const BYTE* pixels, std::size_t n, int bytes)
{
    return bytes == 4 ? lanes_all_opaque_of<4>(pixels, n, bytes)
                      : lanes_all_opaque_of<0>(pixels, n, bytes);
}

// In place: each pixel's colour bytes moved together, its alpha left out. Four-byte pixels
// move whole, each overwriting the alpha its predecessor brought along; the buffer holds the
// one byte the last of them writes beyond its colours.
template <int Bytes> void drop_opaque_alpha_of(BYTE* pixels, std::size_t n, int bytes)
{
    const int b = Bytes ? Bytes : bytes;
    for (std::size_t i = 0; i < n; ++i) {
        if constexpr (Bytes == 4) {
            BYTE pixel[4];
            std::memcpy(pixel, pixels + i * 4, 4);
            std::memcpy(pixels + i * 3, pixel, 4);
        } else {
            for (int k = 0; k < b - 1; ++k)
                pixels[i * (b - 1) + k] = pixels[i * b + k];
        }
    }
}

// In place, the other way, from the last pixel back: alpha 255 after each pixel's colours.
template <int Bytes> void restore_opaque_alpha_of(BYTE* pixels, std::size_t n, int bytes)
{
    const int b = Bytes ? Bytes : bytes;
    for (std::size_t i = n; i-- > 0;) {
        if constexpr (Bytes == 4) {
            BYTE pixel[4];
            std::memcpy(pixel, pixels + i * 3, 4);
            pixel[3] = 255;
            std::memcpy(pixels + i * 4, pixel, 4);
        } else {
            for (int k = b - 2; k >= 0; --k)
                pixels[i * b + k] = pixels[i * (b - 1) + k];
            pixels[i * b + b - 1] = 255;
        }
    }
}

// Filters the lanes of a block of opaque pixels without their alpha.
template <int Bytes>
void filter_opaque_lanes(BlurLineFilter& filter, BYTE* in, BYTE* out, int steps, int lanes,
                         int bytes)
{
    const int b = Bytes ? Bytes : bytes;
    const std::size_t pixels = std::size_t(steps) * (lanes / b);
    drop_opaque_alpha_of<Bytes>(in, pixels, b);
    filter.FilterLanes(in, out, steps, lanes / b * (b - 1));
    restore_opaque_alpha_of<Bytes>(out, pixels, b);
}

} // namespace

bool blur_filter_keeps_opaque(BlurLineFilter& filter, int steps, BYTE* in, BYTE* out)
{
    std::fill_n(in, steps, BYTE(255));
    filter.FilterLanes(in, out, steps, 1);
    return std::all_of(out, out + steps, [](BYTE v) { return v == 255; });
}

BOOL blur_rect_separably(CDibImage* image, CProgressCtrl* progress, double horizontalRadius,
                         double verticalRadius, const RECT& rect,
                         const std::function<std::unique_ptr<BlurLineFilter>()>& makeFilter)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return TRUE;
    const int bytes = line_pixel_bytes(*image);
    const bool alpha = image->HasAlpha();
    const bool vertical = verticalRadius > 0;
    const bool horizontal = horizontalRadius > 0;
    const double v = std::fabs(verticalRadius) + 1;
    const double h = std::fabs(horizontalRadius) + 1;

    const int longest = std::max(width, height);
    std::vector<std::unique_ptr<BlurLineFilter>> filters(ParallelWorkerCount());
    for (auto& filter : filters) {
        filter = makeFilter();
        if (!filter->Prepare(bytes, longest, vertical ? v : 0, horizontal ? h : 0))
            return FALSE;
    }
    const bool lanes = filters.front()->TakesLanes();
    LinePasses linePasses;
    LanePasses lanePasses;
    if (lanes ? !lanePasses.Allocate(bytes, longest) : !linePasses.Allocate(bytes, longest))
        return FALSE;
    // Per pass, whether opaque blocks may leave their alpha out.
    bool opaqueKept[2] = {false, false};
    if (lanes && alpha) {
        std::unique_ptr<BYTE[]> in, out;
        if (!blur_allocate(in, longest) || !blur_allocate(out, longest))
            return FALSE;
        for (const bool isVertical : {true, false}) {
            filters.front()->SelectPass(isVertical);
            if (isVertical ? vertical : horizontal)
                opaqueKept[isVertical] = blur_filter_keeps_opaque(
                    *filters.front(), isVertical ? height : width, in.get(), out.get());
        }
    }
    bool alphaLeftOut = false;
    LockedBits bits(*image);
    if (!bits)
        return FALSE;
    const ImageLineAccess access(*image, bits, *image, bits);

    const double area = double(width) * height;
    BlurProgress report(progress, (horizontal ? area * horizontalRadius : 0) +
                                      (vertical ? area * verticalRadius : 0));
    // Alpha premultiplied around each line; pixels keep their bytes together either way.
    auto blurLine = [&](BYTE* in, BYTE* out, int n, int slot) {
        if (alpha)
            blur_premultiply_alpha(in, n, bytes);
        filters[slot]->Filter(in, out, n);
        if (alpha)
            blur_unpremultiply_alpha(out, n, bytes);
    };
    auto blurLanes = [&](BYTE* in, BYTE* out, int steps, int laneCount, int slot) {
        const int pixels = steps * (laneCount / bytes);
        if (alphaLeftOut && lanes_all_opaque(in, std::size_t(pixels), bytes)) {
            if (bytes == 4)
                filter_opaque_lanes<4>(*filters[slot], in, out, steps, laneCount, bytes);
            else
                filter_opaque_lanes<0>(*filters[slot], in, out, steps, laneCount, bytes);
            return;
        }
        if (alpha)
            blur_premultiply_alpha(in, pixels, bytes);
        filters[slot]->FilterLanes(in, out, steps, laneCount);
        if (alpha)
            blur_unpremultiply_alpha(out, pixels, bytes);
    };
    auto pass = [&](bool isVertical, int length, double work) {
        for (auto& filter : filters)
            filter->SelectPass(isVertical);
        alphaLeftOut = opaqueKept[isVertical];
        auto done = report.Pass(work);
        if (lanes && isVertical)
            lanePasses.Columns(access, rect, blurLanes, done);
        else if (lanes)
            lanePasses.Rows(access, rect, blurLanes, done);
        else if (isVertical)
            linePasses.Columns(
                access, rect,
                [&](BYTE* in, BYTE* out, int, int slot) { blurLine(in, out, length, slot); }, done);
        else
            linePasses.Rows(
                access, rect,
                [&](BYTE* in, BYTE* out, int, int slot) { blurLine(in, out, length, slot); }, done);
    };
    if (vertical)
        pass(true, height, height * v);
    if (horizontal)
        pass(false, width, width * h);
    return TRUE;
}

BOOL CDibImage::GaussianBlur(CImageDoc* doc, CProgressCtrl* progress, double horizontalRadius,
                             double verticalRadius, int method)
{
    if (!parameter_within(horizontalRadius, kLargestFilterRadius) ||
        !parameter_within(verticalRadius, kLargestFilterRadius))
        return FALSE;
    if (horizontalRadius <= 1 || verticalRadius <= 1)
        method = 1;
    if (horizontalRadius <= 0 && verticalRadius <= 0)
        return TRUE;
    if (GetBytesPerPixel() < 1 || !m_hDIB)
        return FALSE;
    int left, top, right, bottom;
    GetSelectionBounds(doc, &left, &top, &right, &bottom);
    const int marginX = method == 1 ? 4 : static_cast<int>(std::ceil(horizontalRadius) + 1);
    const int marginY = method == 1 ? 4 : static_cast<int>(std::ceil(verticalRadius) + 1);
    const RECT work{std::max(left - marginX, 0), std::max(top - marginY, 0),
                    std::min(right + marginX, m_nWidth), std::min(bottom + marginY, m_nHeight)};
    const int width = work.right - work.left;
    const int height = work.bottom - work.top;
    const BOOL done = method == 0
                          ? gaussian_blur_iir(this, progress, horizontalRadius, verticalRadius,
                                              work.left, work.top, width, height)
                          : gaussian_blur_rle(this, progress, horizontalRadius, verticalRadius,
                                              work.left, work.top, width, height);
    if (progress)
        progress->SetPos(0);
    if (done && doc && !image_document_sink().is_preview_copy(doc))
        InvalidateRect(work.left, work.top, width, height);
    return done;
}
