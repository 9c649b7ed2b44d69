// Copying rectangles between images: work copies of a selection, undo areas, pasting back,
// blending a block into another image, and trimming an image to its opaque area.

#include "image/DibImageCopy.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "image/dib.h"
#include "image/dib_bits_scope.h"
#include "platform/message_box.h"
#include "res/image_strings.h"

namespace {

// The colour table of a palette image as 0x00BBGGRR values; entries past the table are black.
struct ColorTable {
    COLORREF colors[256] = {};

    // Each early return leaves the table all black, so lookups still work for 24-bit images or
    // when the lock fails.
    explicit ColorTable(const CDibImage& image)
    {
        if (!image.IsIndexed() || !image.GetHandle())
            return;
        GlobalLockGuard lock(image.GetHandle());
        if (!lock)
            return;
        const BYTE* header = lock.get();
        // The quads are read directly after a BITMAPINFOHEADER; with another header size that
        // offset would be wrong.
        if (*reinterpret_cast<const DWORD*>(header) != sizeof(BITMAPINFOHEADER))
            return;
        const auto* quads = reinterpret_cast<const RGBQUAD*>(header + sizeof(BITMAPINFOHEADER));
        const int count = std::min<int>(dib_info_color_count(header), 256);
        for (int i = 0; i < count; ++i)
            colors[i] = RGB(quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue);
    }
};

// The colour of a pixel value: itself at 24 bits, its table entry for palette images.
COLORREF color_of(const CDibImage& image, const ColorTable& table, DWORD value)
{
    // The mask keeps the lookup inside the 256 entries whatever the value holds.
    return image.IsIndexed() ? table.colors[value & 0xFF] : value;
}

// The value that shows a colour: itself at 24 bits, the nearest palette index otherwise.
DWORD value_for(const CDibImage& image, COLORREF color)
{
    return image.IsIndexed() ? GetNearestPaletteIndex(image.GetPalette(), color) : color;
}

BYTE* row_ptr(const CDibImage& image, BYTE* bits, int y)
{
    return image.GetPixelPtr(0, y, bits);
}

// a x s + (255 - a) x d per channel, divided by 255 and truncated.
COLORREF blend_colors(COLORREF s, COLORREF d, int a)
{
    // For a = 128, s = 200 and d = 100 this is (25600 + 12700) / 255 = 150. At a = 255 the result
    // is exactly s, at 0 exactly d.
    auto mix = [a](int sc, int dc) { return (a * sc + (255 - a) * dc) / 255; };
    return RGB(mix(GetRValue(s), GetRValue(d)), mix(GetGValue(s), GetGValue(d)),
               mix(GetBValue(s), GetBValue(d)));
}

// Composites a 24-bit row over white by its alpha: c x a / 255 + 255 x (255 - a) / 255.
void flatten_row_over_white(BYTE* row, const BYTE* alpha, int width)
{
    for (int i = 0; i < width; ++i, row += 3) {
        const int a = alpha[i];
        if (a == 255)
            continue;
        // The white part is exactly 255 - a, so the sum cannot pass 255. A channel of 100 at alpha
        // 128 becomes 50 + 127 = 177.
        for (int k = 0; k < 3; ++k)
            row[k] = static_cast<BYTE>(row[k] * a / 255 + 255 * (255 - a) / 255);
    }
}

} // namespace

// CreateDIB sets up depth, size and palette; for palette images the raw colour table is then
// copied over the new one, so that the same index shows the same colour in both. A FALSE from the
// second step leaves `dst` already created.
BOOL create_image_like(const CDibImage& src, CDibImage& dst, int width, int height,
                       CDibImage::NewPixels pixels)
{
    if (!dst.CreateDIB(width, height, static_cast<WORD>(src.GetBitCount()), src.GetPalette(),
                       pixels))
        return FALSE;
    if (!src.IsIndexed())
        return TRUE;
    GlobalLockGuard from(src.GetHandle());
    GlobalLockGuard to(dst.GetHandle());
    if (!from || !to) {
        AfxMessageBox(IDS_IMAGE_LOW_MEMORY, MB_OK);
        return FALSE;
    }
    const DWORD headerSize = *reinterpret_cast<const DWORD*>(from.get());
    // Equal header sizes put both tables at the same offset. Taking the smaller table size keeps
    // the copy inside both blocks.
    if (headerSize == *reinterpret_cast<const DWORD*>(to.get())) {
        const DWORD tableSize = std::min(dib_palette_size(from.get()), dib_palette_size(to.get()));
        std::memcpy(to.get() + headerSize, from.get() + headerSize, tableSize);
    }
    return TRUE;
}

void copy_image_block(const CDibImage& src, BYTE* srcBits, int sx, int sy, CDibImage& dst,
                      BYTE* dstBits, int dx, int dy, int width, int height)
{
    // Clip the left and top edges of both images, then the right and bottom ones.
    const int shiftX = std::max({0, -sx, -dx});
    // The larger overhang of the two images moves both corners by the same amount, so pixels stay
    // paired. With sx -3, dx 2 and width 10 the shift is 3, which gives sx 0, dx 5 and at most 7
    // columns.
    const int shiftY = std::max({0, -sy, -dy});
    sx += shiftX;
    dx += shiftX;
    sy += shiftY;
    dy += shiftY;
    width = std::min({width - shiftX, src.GetWidth() - sx, dst.GetWidth() - dx});
    height = std::min({height - shiftY, src.GetHeight() - sy, dst.GetHeight() - dy});
    if (width <= 0 || height <= 0)
        return;
    // Rows can be copied as bytes when both images have the same depth and whole-byte pixels.
    // Neither path translates colours: values move raw, so two palette images must share a table
    // for the block to look the same.
    const bool rowCopy = src.GetBitCount() == dst.GetBitCount() && src.GetBitCount() >= 8;
    const int bpp = src.GetBytesPerPixel();
    const bool alpha = src.HasAlpha() && dst.HasAlpha();
    for (int r = 0; r < height; ++r) {
        if (rowCopy) {
            std::memcpy(row_ptr(dst, dstBits, dy + r) + std::size_t(dx) * bpp,
                        row_ptr(src, srcBits, sy + r) + std::size_t(sx) * bpp,
                        std::size_t(width) * bpp);
        } else {
            for (int c = 0; c < width; ++c) {
                DWORD value;
                if (src.GetPixel(sx + c, sy + r, &value, srcBits))
                    dst.SetPixel(dx + c, dy + r, value, dstBits);
            }
        }
        // After clipping, the span lies inside both packed planes. If just the target has a plane,
        // its alpha stays as it was.
        if (alpha)
            std::memcpy(dst.GetAlphaPtr(dx, dy + r), src.GetAlphaPtr(sx, sy + r), width);
    }
}

// Makes `dst` exactly the size of `rect`, or of the whole image when it is null. The rectangle may
// reach outside this image: the block copy clips it, and the uncovered part keeps zero pixels,
// with alpha 255 if there is a plane.
BOOL CDibImage::CopyRect(CDibImage* dst, const RECT* rect, BOOL flatten) const
{
    if (!m_hDIB)
        return FALSE;
    const RECT r = rect ? *rect : GetRect();
    const int width = RectWidth(r), height = RectHeight(r);
    if (!create_image_like(*this, *dst, width, height))
        return FALSE;
    if (HasAlpha() && !dst->CreateAlpha(255))
        return FALSE;
    DibBitsScope srcBits(*this);
    DibBitsScope dstBits(*dst);
    if (!srcBits.get() || !dstBits.get())
        return FALSE;
    copy_image_block(*this, srcBits.get(), r.left, r.top, *dst, dstBits.get(), 0, 0, width, height);
    // Flattening works on the copy's pixels and leaves its alpha plane in place. It reads three
    // bytes per pixel, hence the 24-bit test; other depths are copied unflattened.
    if (flatten && HasAlpha() && Is24Bit()) {
        for (int y = 0; y < height; ++y)
            flatten_row_over_white(row_ptr(*dst, dstBits.get(), y), dst->GetAlphaPtr(0, y), width);
    }
    return TRUE;
}

// Puts the top left of `src` at the rectangle's corner and copies up to the rectangle's size,
// without scaling. `src` must not be null, unlike `rect`.
BOOL CDibImage::PasteRect(const CDibImage* src, const RECT* rect)
{
    const RECT r = rect ? *rect : GetRect();
    // The plane is added just when `src` brings alpha, and starts at 255 so that pixels outside
    // the pasted block stay opaque.
    if (src->HasAlpha() && !HasAlpha() && !CreateAlpha(255))
        return FALSE;
    DibBitsScope srcBits(*src);
    DibBitsScope dstBits(*this);
    if (!srcBits.get() || !dstBits.get())
        return FALSE;
    copy_image_block(*src, srcBits.get(), 0, 0, *this, dstBits.get(), r.left, r.top, RectWidth(r),
                     RectHeight(r));
    return TRUE;
}

// Unlike CopyRect, the result keeps this image's full size and the block stays at its own
// coordinates. The rest is zero pixels with alpha 255, and a null `rect` gives a blank image, not
// a full copy.
BOOL CDibImage::CopyRectFullSize(CDibImage* dst, const RECT* rect) const
{
    if (!m_hDIB || !create_image_like(*this, *dst, m_nWidth, m_nHeight) || !dst->CreateAlpha(255))
        return FALSE;
    if (!rect)
        return TRUE;
    DibBitsScope srcBits(*this);
    DibBitsScope dstBits(*dst);
    if (!srcBits.get() || !dstBits.get())
        return FALSE;
    copy_image_block(*this, srcBits.get(), rect->left, rect->top, *dst, dstBits.get(), rect->left,
                     rect->top, RectWidth(*rect), RectHeight(*rect));
    return TRUE;
}

// Takes one of three routes after clipping the left edges: per-pixel compositing when this image
// has alpha, per-pixel transfer for a filter, differing depths or sub-byte pixels, and plain row
// copies otherwise. `background` matters in the first route alone. Rows are not clipped up front;
// unreadable pixels and null row pointers are skipped.
void CDibImage::CopyRectTo(CDibImage* dst, int dx, int dy, int width, int height, int sx, int sy,
                           const CDibImage* background, const CopyPointFilter* filter, int) const
{
    if (width == 0 || height == 0)
        return;
    const ColorTable table(*this);
    if (sx < 0) {
        // Cutting columns on one side has to move the other side too. With sx -4, dx 1 and width
        // 10 this gives sx 0, dx 5, width 6. Both steps can shrink the width below zero, hence the
        // second width test after them.
        dx -= sx;
        width += sx;
        sx = 0;
    }
    if (dx < 0) {
        sx -= dx;
        width += dx;
        dx = 0;
    }
    if (width <= 0)
        return;
    DibBitsScope srcBits(*this);
    DibBitsScope dstBits(*dst);
    if (!srcBits.get() || !dstBits.get())
        return;

    if (HasAlpha()) {
        const ColorTable dstTable(*dst);
        // Held outside the loops so that the background stays locked until the last pixel is done.
        std::optional<DibBitsScope> backBits;
        if (background) {
            backBits.emplace(*background);
            if (!backBits->get())
                return;
        }
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) {
                const int x = sx + c, y = sy + r, tx = dx + c, ty = dy + r;
                DWORD value;
                if ((filter && !filter->Accepts(x, y)) || !GetPixel(x, y, &value, srcBits.get()))
                    continue;
                const int a = GetAlpha(x, y);
                DWORD out;
                if (a == 255) {
                    out = color_of(*this, table, value);
                } else if (background) {
                    // With a background, each pixel that is not fully opaque is replaced by the
                    // background's pixel at the target position, not blended with it.
                    if (!background->GetPixel(tx, ty, &out, backBits->get()))
                        continue;
                } else if (a == 0) {
                    continue;
                } else {
                    DWORD under;
                    if (!dst->GetPixel(tx, ty, &under, dstBits.get()))
                        continue;
                    // Both values are turned into colours before mixing, because mixing palette
                    // indexes would give unrelated colours. The result goes back through value_for
                    // when it is stored.
                    out = blend_colors(color_of(*this, table, value),
                                       color_of(*dst, dstTable, under), a);
                }
                dst->SetPixel(tx, ty, value_for(*dst, out), dstBits.get());
            }
        }
        return;
    }

    const bool sameDepth = GetBitCount() == dst->GetBitCount();
    if (filter || !sameDepth || GetBitCount() < 8) {
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) {
                const int x = sx + c, y = sy + r;
                DWORD value;
                if ((filter && !filter->Accepts(x, y)) || !GetPixel(x, y, &value, srcBits.get()))
                    continue;
                // At equal depth the raw value passes through, so an index stays the same index.
                // Otherwise it is looked up as a colour and matched to the target's palette if it
                // has one.
                if (!sameDepth)
                    value = value_for(*dst, color_of(*this, table, value));
                dst->SetPixel(dx + c, dy + r, value, dstBits.get());
            }
        }
        return;
    }

    // The row copy has no per-pixel bounds test, so the right edges of both images must be cut
    // here or memcpy would run past the row.
    width = std::min({width, m_nWidth - sx, dst->GetWidth() - dx});
    if (width <= 0)
        return;
    const int bpp = GetBytesPerPixel();
    for (int r = 0; r < height; ++r) {
        BYTE* from = GetPixelPtr(sx, sy + r, srcBits.get());
        BYTE* to = dst->GetPixelPtr(dx, dy + r, dstBits.get());
        if (from && to)
            std::memcpy(to, from, std::size_t(width) * bpp);
    }
}

// Finds the smallest rectangle around all pixels with non-zero alpha, faint ones included. FALSE
// means there is no plane or no such pixel, and `bounds` then holds the whole image.
BOOL CDibImage::GetOpaqueBounds(RECT* bounds) const
{
    *bounds = GetRect();
    if (!m_pAlpha || m_nWidth <= 0 || m_nHeight <= 0)
        return FALSE;
    const BYTE* last = m_pAlpha + std::size_t(m_nWidth) * m_nHeight - 1;
    // If the first and last pixels both show, the box must span the whole image, so the scan can
    // be skipped.
    if (m_pAlpha[0] && *last)
        return TRUE;
    // Starts inside out, so the first pixel found sets all four sides and a scan without a hit
    // leaves it empty. Right and bottom are exclusive: a lone pixel at (3, 2) gives 3, 2, 4, 3.
    RECT box{m_nWidth, m_nHeight, 0, 0};
    for (int y = 0; y < m_nHeight; ++y) {
        const BYTE* row = m_pAlpha + std::size_t(y) * m_nWidth;
        for (int x = 0; x < m_nWidth; ++x) {
            if (!row[x])
                continue;
            box.left = std::min<LONG>(box.left, x);
            box.right = std::max<LONG>(box.right, x + 1);
            box.top = std::min<LONG>(box.top, y);
            // Rows are visited in rising order, so the latest hit is already the lowest.
            box.bottom = y + 1;
        }
    }
    if (IsRectEmpty(box))
        return FALSE;
    *bounds = box;
    return TRUE;
}

HGLOBAL CDibImage::ToTopDown32() const
{
    if (!m_hDIB)
        return nullptr;
    // The 124-byte header: the 108-byte one and four further zero fields.
    constexpr std::size_t kHeaderSize = 124;
    const std::size_t pixelBytes = std::size_t(m_nWidth) * m_nHeight * 4;
    // GHND zeroes the block, so the 16 header bytes after the 108 copied below are zero. On
    // success the caller owns the block.
    HGLOBAL block = GlobalAlloc(GHND, kHeaderSize + pixelBytes);
    if (!block)
        return nullptr;
    GlobalLockGuard lock(block);
    DibBitsScope bits(*this);
    if (!lock || !bits.get()) {
        GlobalFree(block);
        return nullptr;
    }
    BITMAPV4HEADER header{};
    header.bV4Size = kHeaderSize;
    header.bV4Width = m_nWidth;
    // A negative height marks the rows as top-down, matching the order in which the loop writes
    // them.
    header.bV4Height = -m_nHeight;
    header.bV4Planes = 1;
    header.bV4BitCount = 32;
    header.bV4V4Compression = BI_BITFIELDS;
    header.bV4SizeImage = static_cast<DWORD>(pixelBytes);
    // The masks describe the bytes written below: blue, green, red, alpha in memory, read as one
    // little-endian 32-bit value.
    header.bV4RedMask = 0xFF0000;
    header.bV4GreenMask = 0xFF00;
    header.bV4BlueMask = 0xFF;
    header.bV4AlphaMask = 0xFF000000;
    std::memcpy(lock.get(), &header, sizeof header);
    const ColorTable table(*this);
    BYTE* out = lock.get() + kHeaderSize;
    for (int y = 0; y < m_nHeight; ++y) {
        for (int x = 0; x < m_nWidth; ++x, out += 4) {
            DWORD value = 0;
            GetPixel(x, y, &value, bits.get(), TRUE);
            const COLORREF color = color_of(*this, table, value);
            out[0] = GetBValue(color);
            out[1] = GetGValue(color);
            out[2] = GetRValue(color);
            out[3] = GetAlpha(x, y);
        }
    }
    return block;
}

// Returns `image` itself when there is nothing to trim or add, a new image owned by the caller
// when there is, and null on failure or when no pixel shows. Compare the pointers before deleting
// either; the source is not freed here.
CDibImage* CropImageToOpaqueArea(CDibImage* image, BYTE margin)
{
    RECT box;
    if (!image->GetOpaqueBounds(&box))
        return nullptr;
    const RECT whole = image->GetRect();
    if (margin == 0 && box.left == whole.left && box.top == whole.top && box.right == whole.right &&
        box.bottom == whole.bottom)
        return image;
    // The margin is added on both sides: a box 10 wide with margin 2 gives 14.
    const int width = RectWidth(box) + 2 * margin;
    const int height = RectHeight(box) + 2 * margin;
    auto* cropped = new CDibImage;
    if (!create_image_like(*image, *cropped, width, height) || !cropped->CreateAlpha(255)) {
        delete cropped;
        return nullptr;
    }
    // The margin stays zero pixels and gets alpha 0.
    if (margin > 0) {
        std::memset(cropped->GetAlphaPlane(), 0, cropped->GetAlphaSize());
        cropped->SetAlphaRect(margin, margin, width - margin, height - margin, 255);
    }
    DibBitsScope srcBits(*image);
    DibBitsScope dstBits(*cropped);
    if (!srcBits.get() || !dstBits.get()) {
        delete cropped;
        return nullptr;
    }
    copy_image_block(*image, srcBits.get(), box.left, box.top, *cropped, dstBits.get(), margin,
                     margin, RectWidth(box), RectHeight(box));
    int x, y;
    image->GetOffset(x, y);
    cropped->SetOffset(x + box.left, y + box.top);
    return cropped;
}
