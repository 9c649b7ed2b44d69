// Nearest-neighbour scaling of a CDibImage into a new packed DIB.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "image/DibImage.h"
#include "image/dib_bits_scope.h"
#include "image/image_document_sink.h"
#include "image/image_limits.h"

namespace {

// For each of `count` destination positions the source position trunc(source x i / count +
// 0.5), kept inside the source: enlarging reaches `source` itself at the far end.
std::vector<int> nearest_positions(int count, int source)
{
    // Enlarging 2 pixels to 4 gives 0, 1, 1 and 2, the last cut back to 1; shrinking 5 to 2 gives
    // 0 and 3. Multiplying as double keeps source x i from overflowing an int.
    std::vector<int> positions(count);
    for (int i = 0; i < count; ++i)
        positions[i] = std::min(static_cast<int>(double(source) * i / count + 0.5), source - 1);
    return positions;
}

// How many destination columns and rows a layer's image fills: those left of and above its
// layer's right and bottom edges, scaled by the same ratios.
void layer_fill_limits(const CDibImage& image, int newWidth, int newHeight, int sourceWidth,
                       int sourceHeight, int& columns, int& rows)
{
    // An image without an owner layer fills the whole target.
    columns = newWidth;
    rows = newHeight;
    const CSprite* layer = image.GetOwnerLayer();
    if (!layer)
        return;
    const RECT rect = image_document_sink().layer_rect(layer);
    const double right = double(rect.right) * newWidth / sourceWidth;
    const double bottom = double(rect.bottom) * newHeight / sourceHeight;
    // Rounding up keeps a column that the layer's edge only partly covers. Scaling 100 columns to
    // 200 with the layer's right edge at 30 fills 60 columns; an edge left of 0 fills none, and
    // one past the image stops at newWidth.
    columns = static_cast<int>(std::clamp(std::ceil(right), 0.0, double(newWidth)));
    rows = static_cast<int>(std::clamp(std::ceil(bottom), 0.0, double(newHeight)));
}

// The source size may be smaller than the image, and then only its top left part is scaled. Zero
// sizes must be refused because layer_fill_limits divides by them and nearest_positions needs at
// least one source pixel.
bool scale_sizes_valid(const CDibImage& image, int newWidth, int newHeight, int sourceWidth,
                       int sourceHeight)
{
    return image.GetHandle() && sourceWidth > 0 && sourceHeight > 0 &&
           sourceWidth <= image.GetWidth() && sourceHeight <= image.GetHeight() &&
           ImageAreaWithinLimit(newWidth, newHeight);
}

// Fills `target` (already made newWidth x newHeight) from the source's pixels.
HGLOBAL scale_into(const CDibImage& source, CDibImage& target, int newWidth, int newHeight,
                   int sourceWidth, int sourceHeight)
{
    // Both images must have the same depth, since the copy below goes by the source's alone.
    // ScaleNearest creates its target with m_nBitCount, and ScaleGrayNearest accepts only 8-bit
    // sources.
    DibBitsScope from(source);
    DibBitsScope to(target);
    if (!from.get() || !to.get())
        return nullptr;
    int columns, rows;
    layer_fill_limits(source, newWidth, newHeight, sourceWidth, sourceHeight, columns, rows);
    // The positions are worked out once per axis, so the pixel loops only look them up. They cover
    // the full new size even where the layer limits stop the loops earlier.
    const std::vector<int> xs = nearest_positions(newWidth, sourceWidth);
    const std::vector<int> ys = nearest_positions(newHeight, sourceHeight);
    const int bitCount = source.GetBitCount();
    // Columns and rows beyond the limits are not written and keep what the target was created
    // with.
    for (int j = 0; j < rows; ++j) {
        const BYTE* in = source.GetPixelPtr(0, ys[j], from.get());
        BYTE* out = target.GetPixelPtr(0, j, to.get());
        if (bitCount == 24) {
            for (int i = 0; i < columns; ++i)
                std::memcpy(out + 3 * i, in + 3 * xs[i], 3);
        } else if (bitCount == 8) {
            for (int i = 0; i < columns; ++i)
                out[i] = in[xs[i]];
        } else {
            // Pixels below 8 bits share bytes, so they are moved one at a time as raw indices.
            for (int i = 0; i < columns; ++i) {
                DWORD value = 0;
                source.GetPixel(xs[i], ys[j], &value, from.get(), TRUE);
                target.SetPixel(i, j, value, to.get());
            }
        }
    }
    // The handle only signals success here; `target` still owns it until its creator calls Detach.
    return target.GetHandle();
}

} // namespace

// Returns a new DIB that the caller owns, or null if the sizes are refused or memory cannot be
// had. An image 400 wide with sourceWidth 100 has only its left 100 columns scaled.
HGLOBAL CDibImage::ScaleNearest(int newWidth, int newHeight, int sourceWidth,
                                int sourceHeight) const
{
    if (!scale_sizes_valid(*this, newWidth, newHeight, sourceWidth, sourceHeight))
        return nullptr;
    CDibImage scaled;
    // Indices are copied unchanged, so the new DIB is given the same palette to keep their
    // colours.
    if (!scaled.CreateDIB(newWidth, newHeight, static_cast<WORD>(m_nBitCount), m_hPalette) ||
        !scale_into(*this, scaled, newWidth, newHeight, sourceWidth, sourceHeight))
        return nullptr;
    return scaled.Detach();
}

// As ScaleNearest, but for 8-bit images only and without passing on m_hPalette: the bytes are
// copied as they are into a DIB made by CreateGrayDIB.
HGLOBAL CDibImage::ScaleGrayNearest(int newWidth, int newHeight, int sourceWidth,
                                    int sourceHeight) const
{
    if (m_nBitCount != 8 ||
        !scale_sizes_valid(*this, newWidth, newHeight, sourceWidth, sourceHeight))
        return nullptr;
    CDibImage scaled;
    if (!scaled.CreateGrayDIB(newWidth, newHeight) ||
        !scale_into(*this, scaled, newWidth, newHeight, sourceWidth, sourceHeight))
        return nullptr;
    return scaled.Detach();
}
