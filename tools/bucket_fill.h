#pragma once
// The bucket fill: an area of an image filled with a colour, the current pattern or
// transparency, composited with an opacity and paint mode as one "Fill" undo step. The area
// is the connected region of colours like the seed's, a mask the caller made, or the
// selection. The bucket fill tool, the document's Fill command and its pattern style call it.

#include "platform/win_types.h"

class CChannel;
class CDibImage;
class CImageDoc;
struct PixelRegion;

// Fill kinds of bucket_fill_region.
inline constexpr int BUCKET_FILL_FOREGROUND = 0;
inline constexpr int BUCKET_FILL_BACKGROUND = 1;
inline constexpr int BUCKET_FILL_PATTERN = 2;
inline constexpr int BUCKET_FILL_COLOR = 3; // the given COLORREF
inline constexpr int BUCKET_FILL_CLEAR = 4; // to transparency

// How the region mask was made.
inline constexpr int BUCKET_MASK_COLOR = 0;       // colour closeness, or the selection
inline constexpr int BUCKET_MASK_TRANSPARENT = 1; // the seed pixel was fully transparent

// Fills `image`. With `seedFill` the region grows from (x, y) (in a layered document; other
// modes fill the selection bounds); without it `mask` (layered documents) or the selection
// limits the fill. Opacity is in percent, `threshold` 0..255. Reports "Fails to get pattern"
// for a pattern fill without pattern and "Function is not supported." for clearing an image
// of 8 bits or fewer; then nothing changes.
void bucket_fill_region(CImageDoc* doc, CDibImage* image, int fillKind, int paintMode,
                        double opacity, double threshold, double x, double y, COLORREF color,
                        int seedFill, CDibImage* pattern, CChannel* mask, int maskKind,
                        int antialias);

// Paints `color` over the channel's area of the image in paint mode 13 at full opacity,
// without undo.
void bucket_fill_channel_color(CImageDoc* doc, CDibImage* image, CChannel* channel, COLORREF color);

// A new unnamed mask channel of the image's size selecting its nearly transparent pixels,
// connected or not: with antialias and a threshold t, f = 1.5 - alpha / t gives 0 for f <= 0,
// f x 512 below 0.5, else 255; otherwise 255 where alpha <= t. The rectangle form looks only
// at x1..x2-1, y1..y2-1. Null when memory is short.
CChannel* bucket_mask_transparent(CDibImage* image, int antialias, int threshold, CImageDoc* doc);
CChannel* bucket_mask_transparent_in_rect(CDibImage* image, int antialias, int threshold,
                                          CImageDoc* doc, int x1, int y1, int x2, int y2);

// Writes the fill into `dest` row by row: colour bytes and an alpha of the mask value (255
// without a mask) for the colour and pattern kinds, the pattern tiled from the image's origin
// with (x1, y1) the region's corner; clearing lowers `dest`'s own alpha: a mask value m leaves
// alpha x (255 - m) / 255, rounded, and no mask clears it all. `fillPixel` and the pattern's
// pixels are in the pixel format of `target`, the image being filled.
void bucket_fill_rows(const PixelRegion* dest, const PixelRegion* mask, const BYTE* fillPixel,
                      CDibImage* pattern, int x1, int y1, int hasAlpha, int fillKind, int maskKind,
                      const CDibImage* target);

// The row writers: `width` pixels of `bytes` colour bytes into `colour` and `alpha`.
void bucket_fill_row_color(BYTE* colour, BYTE* alpha, const BYTE* mask, const BYTE* fillPixel,
                           int bytes, int width);
// `tile` is one pattern row already in the destination's format, `tileWidth` pixels long;
// `phase` is the pattern column of the first pixel.
void bucket_fill_row_pattern(BYTE* colour, BYTE* alpha, const BYTE* mask, const BYTE* tile,
                             int tileWidth, int phase, int bytes, int width);
void bucket_fill_row_clear(BYTE* alpha, const BYTE* mask, int width);
