#pragma once
// The three shears of a rotation by any angle, on top-down working planes. A line (row or
// column) moves by an offset: by its integer part (truncated towards zero) and, when smooth,
// by its fraction too, each pixel then mixed with the one before it (a transparent one is not
// mixed in) and the ends fading against black. Lines are sheared on every core.

#include <memory>
#include <vector>

#include "platform/win_types.h"

class CDibImage;

// A working copy: one value per pixel of `bpp` bytes and an alpha plane, black and
// transparent when made.
struct ShearPlane {
    int width = 0;
    int height = 0;
    int bpp = 0;
    struct Release {
        void operator()(BYTE* p) const;
    };
    std::unique_ptr<BYTE[], Release> pixels;
    std::unique_ptr<BYTE[], Release> alpha;

    // False when memory is short.
    bool make(int w, int h, int bytes);
    BYTE* pixel(int x, int y) const { return pixels.get() + (std::size_t(y) * width + x) * bpp; }
    BYTE* alphaAt(int x, int y) const { return alpha.get() + std::size_t(y) * width + x; }
    // Turns the plane by 180 degrees: the pixel order reversed.
    void turn_half();
};

// The image's values (palette indices below 8 bits) and alpha (255 without a plane).
bool load_plane(const CDibImage& image, BYTE* bits, ShearPlane& plane);

// Row i of `src` into row i of `dst`, moved by offsets[i].
void shear_rows(const ShearPlane& src, const ShearPlane& dst, const std::vector<double>& offsets,
                bool smooth);
// Column j of `src` into column j of `dst`, moved down by offsets[j].
void shear_columns(const ShearPlane& src, const ShearPlane& dst,
                   const std::vector<double>& offsets, bool smooth);
// Row i of `src` moved by offsets[i] into a new image like `like`, `width` columns wide,
// whose pixels `like` then takes. False when memory is short.
bool shear_rows_into_image(CDibImage& like, const ShearPlane& src, int width,
                           const std::vector<double>& offsets, bool smooth);
