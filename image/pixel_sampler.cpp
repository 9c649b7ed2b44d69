/*
 * Gives coordinate-based pixel access to an image whose bits stay locked from pixel_sampler_new to
 * pixel_sampler_free. Reads apply the edge mode and may reach beyond the working rectangle in
 * every mode but skip, while writes are confined to that rectangle in all modes. The image must
 * outlive the sampler, because freeing unlocks through the image's handle.
 */
#include "image/pixel_sampler.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "image/DibImage.h"
#include "pixel/color.h"

PixelSampler* pixel_sampler_new(CDibImage* image, CImageDoc* doc)
{
    BYTE* bits = image->GetBits();
    if (!bits)
        return nullptr;
    auto* sampler = new (std::nothrow) PixelSampler{};
    if (!sampler) {
        // The bits are already locked, so this failure path has to release them itself.
        GlobalUnlock(image->GetHandle());
        return nullptr;
    }
    sampler->image = image;
    sampler->bits = bits;
    sampler->width = image->GetWidth();
    sampler->height = image->GetHeight();
    sampler->bytes = image->GetBytesPerPixel();
    image->GetSelectionBounds(doc, &sampler->x1, &sampler->y1, &sampler->x2, &sampler->y2);
    sampler->background[3] = 255;
    sampler->edge_mode = PIXEL_SAMPLER_EDGE_SKIP;
    return sampler;
}

void pixel_sampler_free(PixelSampler* sampler)
{
    if (!sampler)
        return;
    GlobalUnlock(sampler->image->GetHandle());
    delete sampler;
}

PixelSampler* pixel_sampler_set_edge_mode(PixelSampler* sampler, int mode)
{
    sampler->edge_mode = mode;
    return sampler;
}

void pixel_sampler_set_background(PixelSampler* sampler, const ColorRGBA* color)
{
    if (!sampler || !color)
        return;
    BYTE* bg = sampler->background;
    // The larger size of each pair sets its alpha byte, then falls through to share the colour
    // bytes with the smaller.
    switch (sampler->bytes) {
    case 2:
        bg[1] = 255;
        [[fallthrough]];
    case 1:
        bg[0] = color_luminance_uchar(color);
        break;
    case 4:
        bg[3] = 255;
        [[fallthrough]];
    case 3:
        color_get_rgb_uchar(color, &bg[0], &bg[1], &bg[2]);
        break;
    default:
        break;
    }
}

namespace {

bool inside_working_rect(const PixelSampler* s, int x, int y)
{
    return x >= s->x1 && x < s->x2 && y >= s->y1 && y < s->y2;
}

int wrap(int v, int size)
{
    // In C++ the remainder takes the sign of v: with size 10, -1 gives -1 and becomes 9, while -10
    // gives 0 and stays.
    const int r = v % size;
    return r < 0 ? r + size : r;
}

} // namespace

void pixel_sampler_get(const PixelSampler* s, int x, int y, BYTE* out)
{
    // `out` is left untouched here, so the caller should fill it beforehand if it reads it
    // afterwards.
    if (s->edge_mode == PIXEL_SAMPLER_EDGE_SKIP && !inside_working_rect(s, x, y))
        return;
    // The other modes test the image's bounds, not the working rectangle, so pixels just outside a
    // selection are read as they are.
    if (x < 0 || x >= s->width || y < 0 || y >= s->height) {
        switch (s->edge_mode) {
        case PIXEL_SAMPLER_EDGE_WRAP:
            x = wrap(x, s->width);
            y = wrap(y, s->height);
            break;
        case PIXEL_SAMPLER_EDGE_CLAMP:
            x = std::clamp(x, 0, s->width - 1);
            y = std::clamp(y, 0, s->height - 1);
            break;
        case PIXEL_SAMPLER_EDGE_BLACK:
            std::memset(out, 0, s->bytes);
            return;
        case PIXEL_SAMPLER_EDGE_BACKGROUND:
            std::memcpy(out, s->background, s->bytes);
            return;
        default:
            return;
        }
    }
    const BYTE* pixel = s->image->GetPixelPtr(x, y, s->bits);
    if (!pixel)
        return;
    std::memcpy(out, pixel, s->bytes);
    // With an alpha plane, `out` needs room for bytes + 1.
    if (s->image->HasAlpha())
        out[s->bytes] = s->image->GetAlpha(x, y);
}

void pixel_sampler_put(const PixelSampler* s, int x, int y, const BYTE* in)
{
    if (!inside_working_rect(s, x, y))
        return;
    BYTE* pixel = s->image->GetPixelPtr(x, y, s->bits);
    if (!pixel)
        return;
    std::memcpy(pixel, in, s->bytes);
    if (BYTE* alpha = s->image->GetAlphaPtr(x, y))
        *alpha = in[s->bytes];
}
