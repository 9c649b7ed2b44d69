#pragma once
// Bulk operations on pixel regions: fills, copies, swaps, blends, flattening, alpha and mask
// work, extracting a selection, grey to colour and integer convolution. Each walks its regions
// row by row in step over the first region's window (the others are at least as large), with
// the windows clipped to their sources. Colours are byte arrays in storage order (blue, green,
// red for 24-bit regions), followed by the alpha byte for the fills. Masks are 1-byte regions
// (0 outside, 255 inside); a null mask reads as 255. Nothing here reports errors.

#include "platform/win_types.h"

class PixelImage;
struct PixelRegion;

// Each of `width` pixels gets the `bytes` colour bytes; with an alpha row, colour[bytes].
void pixel_row_fill_color(BYTE* dst, BYTE* dstAlpha, const BYTE* color, int width, int bytes);
// pixel_row_fill_color on every row; alpha only where the source has an alpha plane.
void pixel_region_fill_color(const PixelRegion* region, const BYTE* color);
// Tiles the pattern image from pattern pixel ((offX + x) mod width, (offY + y) mod height),
// x and y in source coordinates. Where the region has alpha it gets the mask byte (255
// without a mask), scaled by the pattern's own alpha when the pattern has a plane.
void pixel_region_fill_pattern(const PixelRegion* region, const PixelRegion* mask,
                               const PixelImage* pattern, int offX, int offY);

// Copies the colour bytes, and the alpha bytes when both have alpha.
void pixel_region_copy(const PixelRegion* src, const PixelRegion* dst);
// Copies src's colour bytes and makes dst opaque where it has alpha.
void pixel_region_copy_opaque(const PixelRegion* src, const PixelRegion* dst);
// Exchanges the colour bytes, and the alpha rows when both have alpha.
void pixel_region_swap(const PixelRegion* a, const PixelRegion* b);
// dst = (src1 x (255 - opacity) + src2 x opacity) / 255 per byte, truncated; alpha the same
// way when dst has alpha, a missing source alpha counting as 255.
void pixel_region_blend(const PixelRegion* src1, const PixelRegion* src2, const PixelRegion* dst,
                        int opacity);
// dst colour = src over the background colour by src's alpha; dst alpha is not written. A src
// without alpha leaves dst untouched.
void pixel_region_flatten(const PixelRegion* src, const PixelRegion* dst, const BYTE* background);
// dst (1 byte) = src alpha, times the mask when given. A src without alpha leaves dst alone.
void pixel_region_extract_alpha(const PixelRegion* src, const PixelRegion* mask,
                                const PixelRegion* dst);

// Extract kinds: 0 and 1 copy colour pixels, 2 copies indexed pixels through the colour map.
// Copies the pixels under the mask out of src into dst (dst alpha = mask, times src alpha
// where src has alpha). With `cut`, src loses them: its alpha shrinks by the mask, or without
// alpha its colour fades to the background by the mask (an indexed src takes the background
// index where the mask is at least 128).
void pixel_region_extract(const PixelRegion* src, const PixelRegion* dst, const PixelRegion* mask,
                          const BYTE* colorMap, const BYTE* background, int kind, bool srcHasAlpha,
                          bool cut);

// The alpha values of a region are its alpha plane, or the bytes themselves of a 1-byte
// buffer region without a plane; other regions are left alone. Opacity is 0..255.
// Intersection: alpha = alpha x mask (x opacity).
void pixel_region_apply_mask_to_alpha(const PixelRegion* region, const PixelRegion* mask,
                                      int opacity);
// Difference: alpha = alpha - alpha x mask.
void pixel_region_subtract_mask_from_alpha(const PixelRegion* region, const PixelRegion* mask);
// Union: alpha = alpha + (255 - alpha) x mask (x opacity).
void pixel_region_add_mask_to_alpha(const PixelRegion* region, const PixelRegion* mask,
                                    int opacity);

// Each 1-byte src value into every colour byte of dst; dst alpha 255 where it has alpha.
void pixel_region_gray_to_color(const PixelRegion* src, const PixelRegion* dst);

// Convolution modes.
constexpr int kConvolveNormal = 0;
constexpr int kConvolveAbsolute = 1;
constexpr int kConvolveOffset128 = 2;
// Integer convolution with a size x size row-major kernel (size odd, not flipped): interior
// pixels get sum / divisor (truncated; +128 in offset mode, negated when negative in absolute
// mode) clamped to 0..255; the margin rows and columns are copied. Alpha planes are convolved
// as one more byte when both regions have them. Nothing is written when src is smaller than
// size - 1 in either direction, or the divisor is 0.
void pixel_region_convolve(const PixelRegion* src, const PixelRegion* dst, const int* kernel,
                           int size, int divisor, int mode);

// --- Less used forms ---------------------------------------------------------------------

// Each byte of the row becomes opacity x byte / 255 (255-based product).
void pixel_row_scale_by_opacity(BYTE* row, int count, int opacity);
// Pixel kinds of pixel_to_rgb.
constexpr int kPixelKindColor = 0;
constexpr int kPixelKindGray = 1;
constexpr int kPixelKindIndexed = 2;
// A pixel as three bytes: its colour bytes, the grey byte three times, or the colour-map
// entry of its index.
void pixel_to_rgb(const BYTE* pixel, int kind, const BYTE* colorMap, BYTE* rgb);
// Each colour byte times alpha / 255, rounded.
void pixel_region_multiply_alpha(const PixelRegion* region);
// Where alpha is neither 0 nor 255, each colour byte divided by alpha / 255, rounded, at most
// 255.
void pixel_region_divide_alpha(const PixelRegion* region);
// dst colour = (src x (255 - opacity) + colour x opacity) / 255, truncated; alpha copied where
// both have alpha.
void pixel_region_blend_color(const PixelRegion* src, const PixelRegion* dst, const BYTE* color,
                              int opacity);
