// A text layer's text rendered into its text image: coverage of the lines in the text
// colour, or the glyphs laid along the layer's text path.

#include <cairo.h>

#include <memory>
#include <vector>

#include "canvas/TextDraw.h"
#include "canvas/TextMeasure.h"
#include "canvas/TextOnPath.h"
#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/Sprite.h"
#include "document/TextLayerPath.h"
#include "image/DibImage.h"
#include "pixel/pixel_region.h"

namespace {

// Side past which no text image is made: the largest cairo surface.
constexpr int kMaxTextImageSide = 32767;

// Every row of `image` from rows of blue, green, red, alpha.
void WriteRows(CDibImage* image, const std::vector<BYTE>& pixels)
{
    // Expects tightly packed rows of width * 4 bytes with no padding. The row offset is computed
    // as size_t because an image near the side limit holds more bytes than an int can count.
    PixelRegion region;
    int width = image->GetWidth();
    pixel_region_attach_image(&region, image, 0, 0, width, image->GetHeight(), true);
    for (int y = 0; y < image->GetHeight(); ++y)
        pixel_region_write_row(&region, 0, y, width, pixels.data() + std::size_t(y) * width * 4);
}

std::unique_ptr<CDibImage> NewTextImage(int width, int height)
{
    auto image = std::make_unique<CDibImage>();
    // Colour goes into a 24-bit image and coverage into a separate alpha plane that starts fully
    // transparent. If either allocation fails the half-made image is freed and null returned.
    if (!image->CreateDIB(width, height, 24) || !image->CreateAlpha(0))
        return nullptr;
    return image;
}

} // namespace

// Draws the glyphs on a temporary cairo surface and converts the result. The returned image
// belongs to the caller; null means an empty or oversized rectangle, a surface that could not be
// made, or drawing that failed.
CDibImage* CSprite::RenderTextOnPathImage(const RECT& rect) const
{
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0 || width > kMaxTextImageSide || height > kMaxTextImageSide)
        return nullptr;
    // The rectangle's corner is passed along as the origin, since the surface's (0, 0) stands for
    // that point.
    TextOnPathRequest request = MakeTextPathRequest(*this, rect.left, rect.top);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // cairo returns a surface object even on failure, so it is destroyed here as well.
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* context = cairo_create(surface);
    bool drawn = RenderTextOnPath(context, request);
    cairo_destroy(context);
    // cairo requires a flush before the surface's memory is read directly.
    cairo_surface_flush(surface);
    std::unique_ptr<CDibImage> image = drawn ? NewTextImage(width, height) : nullptr;
    if (image) {
        // cairo keeps premultiplied native-endian words; the image wants straight colour.
        std::vector<BYTE> pixels(std::size_t(width) * height * 4);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // Rows are stepped by cairo's own stride, in bytes, which may be larger than width * 4.
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
            BYTE* out = pixels.data() + std::size_t(y) * width * 4;
            for (int x = 0; x < width; ++x, out += 4) {
                std::uint32_t word = row[x];
                unsigned alpha = word >> 24;
                // Divides the alpha back out, rounding to nearest: a stored 64 at alpha 128 gives
                // (64 * 255 + 64) / 128 = 128. Alpha 0 gives 0 and avoids a division by zero.
                auto straight = [alpha](unsigned v) {
                    return static_cast<BYTE>(alpha ? (v * 255 + alpha / 2) / alpha : 0);
                };
                out[0] = straight(word & 0xFF);
                out[1] = straight((word >> 8) & 0xFF);
                out[2] = straight((word >> 16) & 0xFF);
                out[3] = static_cast<BYTE>(alpha);
            }
        }
        WriteRows(image.get(), pixels);
    }
    // Destroyed only after the conversion, because `data` points into the surface's memory.
    cairo_surface_destroy(surface);
    return image.release();
}

// Renders the text and makes the result the layer's text image, which the layer keeps owning; the
// returned pointer is only for use. On any failure the previous text image stays in place.
CDibImage* CSprite::RenderTextImage(CImageDoc* doc, const RECT& rect)
{
    std::unique_ptr<CDibImage> image;
    RECT placed = rect;
    if (m_pTextPath) {
        image.reset(RenderTextOnPathImage(rect));
    } else {
        // Room for the slant of the last letter past the measured box, on the side the text
        // runs to; right-aligned text keeps its end at the anchor.
        if (m_nTextAlign == TEXT_ALIGN_LEFT)
            placed.right += 10;
        else if (m_nTextAlign == TEXT_ALIGN_RIGHT)
            placed.left -= 10;
        // Measured after the widening: a box from 0 to 100 becomes 110 wide, running from 0 to 110
        // for left-aligned text and from -10 to 100 for right-aligned text.
        int width = placed.right - placed.left;
        int height = placed.bottom - placed.top;
        if (width <= 0 || height <= 0 || width > kMaxTextImageSide || height > kMaxTextImageSide)
            return nullptr;
        std::vector<BYTE> coverage(std::size_t(width) * height);
        TextCoverageSource source{m_lfFont, m_strText, m_nTextAlign, m_bAntialias != FALSE,
                                  m_ptTextAnchor};
        if (!RenderTextCoverage(source, placed, coverage.data(), width))
            return nullptr;
        image = NewTextImage(width, height);
        if (!image)
            return nullptr;
        std::vector<BYTE> pixels(coverage.size() * 4);
        // Every pixel gets the full text colour, even where nothing is drawn, and coverage alone
        // goes into alpha. The colour is straight, not premultiplied, so soft edges do not darken.
        for (std::size_t i = 0; i < coverage.size(); ++i) {
            pixels[i * 4] = GetBValue(m_crTextColor);
            pixels[i * 4 + 1] = GetGValue(m_crTextColor);
            pixels[i * 4 + 2] = GetRValue(m_crTextColor);
            pixels[i * 4 + 3] = coverage[i];
        }
        WriteRows(image.get(), pixels);
    }
    if (!image)
        return nullptr;
    // The old image is deleted only now that its replacement exists.
    delete m_pTextImage;
    m_pTextImage = image.release();
    m_pTextImage->SetDocument(doc);
    m_pTextImage->SetOwnerLayer(this);
    // Uses the widened rectangle, so right-aligned text is placed 10 further left and its letters
    // stay where they were measured.
    m_pTextImage->SetOffset(placed.left, placed.top);
    return m_pTextImage;
}

// Tests the layer's rectangle and not the glyphs, so gaps between letters count as hits. The left
// and top edges are inside, the right and bottom ones outside.
BOOL CSprite::HitTestText(int x, int y) const
{
    if (!IsTextLayer() || !m_pTextImage || !IsVisible())
        return FALSE;
    RECT area;
    GetRect(&area);
    return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
}
