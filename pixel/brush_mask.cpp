/*
 * Derives brush masks from a source mask and keeps the latest results in one program-wide set of
 * caches. A mask can first be scaled or solidified, and the result then passed to
 * brush_mask_pressurize, which shifts it through brush_mask_subsample before applying the
 * pressure. Entries are recognised by the address of their source mask, so a shared stale flag
 * covers changed contents or a reused address. The caches have no locking, so calls must not
 * overlap between threads.
 */
#include "pixel/brush_mask.h"

#include <algorithm>
#include <cmath>

#include "pixel/brush_scale.h"

namespace {

constexpr int kSubsamples = 5;

// Weights in 256ths, by row and column. Each base kernel sums to 254 to 256, so a mask nearly
// keeps its strength.
struct Kernel {
    int w[3][3];
};

// The kernels for sub-pixel indices 0..2; indices 3 and 4 mirror 1 and 0.
constexpr Kernel kBaseKernels[3][3] = {
    {{{{64, 64, 0}, {64, 64, 0}, {0, 0, 0}}},
     {{{25, 102, 0}, {25, 102, 0}, {0, 0, 0}}},
     {{{0, 128, 0}, {0, 128, 0}, {0, 0, 0}}}},
    {{{{25, 25, 0}, {102, 102, 0}, {0, 0, 0}}},
     {{{6, 43, 0}, {43, 162, 0}, {0, 0, 0}}},
     {{{0, 50, 0}, {0, 205, 0}, {0, 0, 0}}}},
    {{{{0, 0, 0}, {128, 128, 0}, {0, 0, 0}}},
     {{{0, 0, 0}, {50, 205, 0}, {0, 0, 0}}},
     {{{0, 0, 0}, {0, 256, 0}, {0, 0, 0}}}},
};

// Indices above 2 read the base kernel backwards along that axis. For xi = 4 the weights of column
// 0 land in column 2, which moves the mask right instead of left.
Kernel subsample_kernel(int yi, int xi)
{
    const Kernel& base = kBaseKernels[yi > 2 ? 4 - yi : yi][xi > 2 ? 4 - xi : xi];
    Kernel k;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            k.w[r][c] = base.w[yi > 2 ? 2 - r : r][xi > 2 ? 2 - c : c];
    return k;
}

// The buffers are owned here; the source pointers are only compared, as their masks may be freed
// already.
struct BrushMaskCaches {
    const TempBuffer* scaledSource = nullptr;
    int scaledWidth = 0;
    int scaledHeight = 0;
    TempBuffer* scaled = nullptr;

    const TempBuffer* subsampleSource = nullptr;
    TempBuffer* subsample[kSubsamples][kSubsamples] = {};

    const TempBuffer* solidSource = nullptr;
    TempBuffer* solid = nullptr;

    TempBuffer* pressure = nullptr;
    // Makes the scaled, subsampled and solid entries count as outdated. Only brush_mask_subsample
    // and brush_masks_exit clear it.
    bool stale = false;

    void free_subsamples()
    {
        for (auto& row : subsample)
            for (TempBuffer*& slot : row) {
                mask_buffer_free(slot);
                // brush_mask_subsample takes a non-null slot for a finished mask.
                slot = nullptr;
            }
    }
};

BrushMaskCaches& caches()
{
    static BrushMaskCaches c;
    return c;
}

int subpixel_index(double v)
{
    // A position of -0.3 has fraction 0.7 and gives 3. The clamp matters for a tiny negative
    // position, whose fraction can round to 1.0 and would give 5.
    return std::clamp(int((v - std::floor(v)) * kSubsamples), 0, 4);
}

// Spreads every source value over its 3 x 3 neighbourhood in a mask one pixel larger around.
TempBuffer* make_subsampled(const TempBuffer* mask, const Kernel& k)
{
    const int outWidth = mask->width + 2;
    // The loops add to this buffer, so it has to start at zero.
    TempBuffer* out = mask_buffer_new(outWidth, mask->height + 2);
    if (!out)
        return nullptr;
    for (int i = 0; i < mask->height; ++i) {
        const BYTE* src = mask->data + static_cast<std::ptrdiff_t>(i) * mask->width;
        for (int r = 0; r < 3; ++r) {
            BYTE* dst = out->data + static_cast<std::ptrdiff_t>(i + r) * outWidth;
            for (int c = 0; c < 3; ++c) {
                const int weight = k.w[r][c];
                if (!weight)
                    continue;
                for (int j = 0; j < mask->width; ++j) {
                    const int add = (src[j] * weight + 128) >> 8;
                    // Each share is rounded on its own, so four neighbours of 255 at weight 64 add
                    // up to 4 * 64 = 256, which would wrap to 0 without the cap.
                    const int sum = dst[j + c] + add;
                    dst[j + c] = static_cast<BYTE>(sum > 255 ? 255 : sum);
                }
            }
        }
    }
    return out;
}

} // namespace

void brush_scale_size(const TempBuffer* mask, double scale, int* width, int* height)
{
    const double ratio = std::sqrt(std::max(scale, 0.0));
    *width = std::max(1, static_cast<int>(mask->width * ratio + 0.5));
    *height = std::max(1, static_cast<int>(mask->height * ratio + 0.5));
}

TempBuffer* brush_mask_scale_cached(TempBuffer* mask, double scale)
{
    if (scale <= 0.0)
        return nullptr;
    if (scale == 1.0)
        return mask;
    int width, height;
    brush_scale_size(mask, scale, &width, &height);
    BrushMaskCaches& c = caches();
    // The size is compared, not the scale, so nearby scales that round to the same size share one
    // mask.
    if (c.scaled && c.scaledSource == mask && c.scaledWidth == width && c.scaledHeight == height &&
        !c.stale)
        return c.scaled;
    // Built before the old entry is freed, so a failure leaves the cache intact.
    TempBuffer* scaled = brush_scale_mask(mask, width, height);
    if (!scaled)
        return nullptr;
    mask_buffer_free(c.scaled);
    c.scaled = scaled;
    c.scaledSource = mask;
    c.scaledWidth = width;
    c.scaledHeight = height;
    // The new mask may sit at the address of a freed one, so a matching address alone must not
    // revive older shifted masks.
    c.stale = true;
    return scaled;
}

TempBuffer* brush_mask_subsample(TempBuffer* mask, double x, double y)
{
    const int xi = subpixel_index(x), yi = subpixel_index(y);
    BrushMaskCaches& c = caches();
    if (c.subsampleSource != mask || c.stale) {
        c.free_subsamples();
        c.subsampleSource = mask;
        c.stale = false;
    } else if (c.subsample[yi][xi]) {
        return c.subsample[yi][xi];
    }
    // Slots are filled on demand; a failed one stays null and is tried again next time.
    c.subsample[yi][xi] = make_subsampled(mask, subsample_kernel(yi, xi));
    return c.subsample[yi][xi];
}

TempBuffer* brush_mask_pressurize(TempBuffer* mask, double x, double y, double pressure)
{
    TempBuffer* soft = brush_mask_subsample(mask, x, y);
    // Pressures that round to 50 percent skip the table.
    if (!soft || std::floor(pressure * 100 + 0.5) == 50)
        return soft;
    BYTE table[256];
    // At pressure 0.75 the factor is 1.5, so 100 becomes 150 and 200 is capped at 255.
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<BYTE>(std::min(255.0, std::floor(pressure / 0.5 * i)));

    BrushMaskCaches& c = caches();
    // The buffer is reused while the size matches, so the next call can overwrite a mask returned
    // earlier.
    if (!c.pressure || c.pressure->width != soft->width || c.pressure->height != soft->height) {
        TempBuffer* fresh = mask_buffer_new(soft->width, soft->height);
        if (!fresh)
            return nullptr;
        mask_buffer_free(c.pressure);
        c.pressure = fresh;
    }
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(soft->width) * soft->height;
    for (std::ptrdiff_t i = 0; i < count; ++i)
        c.pressure->data[i] = table[soft->data[i]];
    return c.pressure;
}

TempBuffer* brush_mask_solidify(TempBuffer* mask)
{
    BrushMaskCaches& c = caches();
    if (c.solid && c.solidSource == mask && !c.stale)
        return c.solid;
    const int outWidth = mask->width + 2;
    TempBuffer* solid = mask_buffer_new(outWidth, mask->height + 2);
    if (!solid)
        return nullptr;
    for (int i = 0; i < mask->height; ++i) {
        const BYTE* src = mask->data + static_cast<std::ptrdiff_t>(i) * mask->width;
        // Starts one row down and one pixel in, leaving the border untouched.
        BYTE* dst = solid->data + static_cast<std::ptrdiff_t>(i + 1) * outWidth + 1;
        for (int j = 0; j < mask->width; ++j)
            dst[j] = src[j] ? 255 : 0;
    }
    mask_buffer_free(c.solid);
    c.solid = solid;
    c.solidSource = mask;
    return solid;
}

void brush_mask_invalidate_mask(const TempBuffer* mask)
{
    BrushMaskCaches& c = caches();
    // The null test keeps an empty cache, whose source is null, from matching.
    if (mask && c.subsampleSource == mask)
        c.stale = true;
}

void brush_masks_init()
{
    BrushMaskCaches& c = caches();
    c.free_subsamples();
    c.subsampleSource = nullptr;
}

void brush_masks_exit()
{
    BrushMaskCaches& c = caches();
    c.free_subsamples();
    c.subsampleSource = nullptr;
    mask_buffer_free(c.pressure);
    mask_buffer_free(c.solid);
    mask_buffer_free(c.scaled);
    // Cleared pointers make later calls build new masks instead of returning freed ones.
    c.pressure = c.solid = c.scaled = nullptr;
    c.solidSource = c.scaledSource = nullptr;
    c.stale = false;
}
