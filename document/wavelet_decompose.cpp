// Wavelet decomposition into layers. Each level's 3 x 3 smoothing is separable and summed in
// integers before one rounding division, so the column pass runs first, row against row, and
// the row pass then finishes each row in place.

#include "document/wavelet_decompose.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "pixel/layer_modes.h"
#include "pixel/pixel_region.h"
#include "platform/parallel_for.h"
#include "platform/progress.h"
#include "platform/vector_clones.h"

namespace {

using Plane = std::vector<std::int16_t>;

// Index k mirrored about both ends of a line of n until it lies inside.
int reflect(int k, int n)
{
    if (n == 1)
        return 0;
    const int period = 2 * (n - 1);
    k %= period;
    if (k < 0)
        k = -k;
    return k < n ? k : period - k;
}

bool allocate_planes(std::vector<Plane>& planes, int count, std::size_t size)
{
    if (!try_resize(planes, std::size_t(count)))
        return false;
    for (Plane& plane : planes)
        if (!try_resize(plane, size))
            return false;
    return true;
}

// The middle of a line of adjacent values, where the compiler can use vectors.
VELMORA_VECTOR_CLONES void hat_middle(std::int16_t* __restrict dst, const std::int16_t* src,
                                      int begin, int end, int step)
{
    for (int i = begin; i < end; ++i)
        dst[i] = std::int16_t(src[i - step] + 2 * src[i] + src[i + step]);
}

// One level's column pass into `high`, rows [begin, end).
VELMORA_VECTOR_CLONES void column_pass(const std::int16_t* low, std::int16_t* __restrict high,
                                       int width, int height, int step, int begin, int end)
{
    for (int r = begin; r < end; ++r) {
        const std::int16_t* above = low + std::size_t(reflect(r - step, height)) * width;
        const std::int16_t* here = low + std::size_t(r) * width;
        const std::int16_t* below = low + std::size_t(reflect(r + step, height)) * width;
        std::int16_t* out = high + std::size_t(r) * width;
        for (int x = 0; x < width; ++x)
            out[x] = std::int16_t(above[x] + 2 * here[x] + below[x]);
    }
}

// The row of the smoothing rounded from its sum of 16, and the detail it took away.
VELMORA_VECTOR_CLONES void finish_row(const std::int16_t* line, std::int16_t* __restrict smooth,
                                      std::int16_t* __restrict detail, int width)
{
    for (int x = 0; x < width; ++x) {
        smooth[x] = std::int16_t((line[x] + 8) / 16);
        detail[x] = std::int16_t(std::clamp(detail[x] - smooth[x] + 128, 0, 255));
    }
}

// The low bytes of the first `colours` planes into a row of `pixelBytes`-byte pixels, for
// the common depths where the compiler knows both.
template <int colours, int pixelBytes>
void interleave_row(const std::int16_t* const* planes, std::size_t start, int width, BYTE* row)
{
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < colours; ++c)
            row[std::size_t(x) * pixelBytes + c] = BYTE(planes[c][start + x]);
}

} // namespace

void wavelet_hat_line(std::int16_t* dst, const std::int16_t* src, int stride, int length, int step)
{
    auto x = [&](int k) { return int(src[std::ptrdiff_t(stride) * reflect(k, length)]); };
    auto mirrored = [&](int i) { dst[i] = std::int16_t(x(i - step) + 2 * x(i) + x(i + step)); };
    // Only the ends reach past the line; the middle reads its neighbours directly.
    const int middle = std::min(step, length);
    const int end = std::max(middle, length - step);
    const std::ptrdiff_t offset = std::ptrdiff_t(stride) * step;
    for (int i = 0; i < middle; ++i)
        mirrored(i);
    if (stride == 1) {
        hat_middle(dst, src, middle, end, step);
    } else {
        for (int i = middle; i < end; ++i) {
            const std::int16_t* p = src + std::ptrdiff_t(stride) * i;
            dst[i] = std::int16_t(p[-offset] + 2 * p[0] + p[offset]);
        }
    }
    for (int i = end; i < length; ++i)
        mirrored(i);
}

BOOL add_wavelet_layer(CImageDoc* doc, CSprite* layer, const std::int16_t* const* planes,
                       const char* name, int layerMode, BOOL recordUndo)
{
    const CDibImage* source = layer->GetImage();
    const int width = source->GetWidth();
    const int height = source->GetHeight();
    const int n = source->GetBytesPerPixel();
    auto image = std::unique_ptr<CDibImage>(new (std::nothrow) CDibImage);
    if (!image)
        return FALSE;
    // Channel and mask images get a grey ramp, so their layers show what they hold.
    const BOOL created = n == 1 ? image->CreateGrayDIB(width, height)
                                : image->CreateDIB(width, height, WORD(8 * n));
    if (!created || (source->HasAlpha() && !image->CreateAlpha(255)))
        return FALSE;

    PixelRegion region;
    pixel_region_attach_image(&region, image.get(), 0, 0, width, height, true);
    const int pixelBytes = pixel_region_pixel_bytes(&region);
    std::vector<BYTE> row;
    if (!try_resize(row, std::size_t(width) * pixelBytes))
        return FALSE;
    // The layers are opaque: the alpha byte stays 255.
    std::fill(row.begin(), row.end(), BYTE(255));
    for (int y = 0; y < height; ++y) {
        const std::size_t start = std::size_t(y) * width;
        if (n == 3 && pixelBytes == 3)
            interleave_row<3, 3>(planes, start, width, row.data());
        else if (n == 3 && pixelBytes == 4)
            interleave_row<3, 4>(planes, start, width, row.data());
        else
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < n; ++c)
                    row[std::size_t(x) * pixelBytes + c] = BYTE(planes[c][start + x]);
        pixel_region_write_row(&region, 0, y, width, row.data());
    }

    CSprite* added = CreateLayerFromImage(doc->GetImageView(), image.get(), name, 100, layerMode,
                                          nullptr, doc);
    if (!added)
        return FALSE;
    image.release();
    doc->InsertLayerAbove(added, layer, recordUndo);
    int x = 0, y = 0;
    source->GetOffset(x, y);
    added->MoveBy(x, y, TRUE, FALSE);
    return TRUE;
}

BOOL wavelet_decompose_channels(CImageDoc* doc, CProgressCtrl* progress, CSprite* layer,
                                std::int16_t* const* planes, int width, int height,
                                int channels, int scales, BOOL recordUndo)
{
    const std::size_t size = std::size_t(width) * height;
    std::vector<Plane> work;
    // One line of sums for each thread.
    std::vector<Plane> lines;
    if (!allocate_planes(work, channels, size) ||
        !allocate_planes(lines, ParallelWorkerCount(), std::size_t(width)))
        return FALSE;
    // L holds the image smoothed so far, H receives its next smoothing; they swap each level.
    std::vector<std::int16_t*> L(planes, planes + channels);
    std::vector<std::int16_t*> H;
    for (Plane& plane : work)
        H.push_back(plane.data());

    if (progress) {
        progress->SetRange(0, scales);
        progress->SetPos(0);
    }
    for (int d = 0; d < scales; ++d) {
        const int step = 1 << std::min(d, 30);
        for (int c = 0; c < channels; ++c) {
            std::int16_t* low = L[c];
            std::int16_t* high = H[c];
            // The row pass of a row reads and writes that row alone, once all columns are
            // summed.
            ParallelFor(height, 32, [&](int begin, int end, int) {
                column_pass(low, high, width, height, step, begin, end);
            });
            ParallelFor(height, 32, [&](int begin, int end, int slot) {
                std::int16_t* line = lines[slot].data();
                for (int r = begin; r < end; ++r) {
                    std::int16_t* smooth = high + std::size_t(r) * width;
                    wavelet_hat_line(line, smooth, 1, width, step);
                    finish_row(line, smooth, low + std::size_t(r) * width, width);
                }
            });
        }
        char name[32];
        std::snprintf(name, sizeof name, "Wavelet scale %i", d + 1);
        if (!add_wavelet_layer(doc, layer, L.data(), name, LAYER_MODE_GRAIN_MERGE, recordUndo))
            return FALSE;
        std::swap(L, H);
        if (progress)
            progress->SetPos(d + 1);
    }
    return add_wavelet_layer(doc, layer, L.data(), "Wavelet residual", LAYER_MODE_NORMAL,
                             recordUndo);
}

BOOL WaveletDecompose(CDibImage& image, CImageDoc* doc, CProgressCtrl* progress, int scales,
                      BOOL recordUndo)
{
    CSprite* layer = doc ? doc->GetActiveLayer() : nullptr;
    if (!layer || !image.GetHandle() || image.GetBitCount() < 8)
        return FALSE;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int colourBytes = image.GetBytesPerPixel();
    const int channels = colourBytes + (image.HasAlpha() ? 1 : 0);
    const std::size_t size = std::size_t(width) * height;
    std::vector<Plane> planes;
    std::vector<BYTE> row;
    if (!allocate_planes(planes, channels, size) ||
        !try_resize(row, std::size_t(width) * channels))
        return FALSE;

    if (progress) {
        progress->SetRange(0, height);
        progress->SetPos(0);
    }
    PixelRegion region;
    pixel_region_attach_image(&region, &image, 0, 0, width, height, false);
    for (int y = 0; y < height; ++y) {
        pixel_region_read_row(&region, 0, y, width, row.data(), 1);
        const std::size_t start = std::size_t(y) * width;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                planes[c][start + x] = row[std::size_t(x) * channels + c];
        if (progress)
            progress->SetPos(y + 1);
    }
    std::vector<std::int16_t*> pointers;
    for (Plane& plane : planes)
        pointers.push_back(plane.data());
    return wavelet_decompose_channels(doc, progress, layer, pointers.data(), width, height,
                                      channels, std::clamp(scales, 1, kWaveletMaxScales),
                                      recordUndo);
}
