// A TIFF page as a packed DIB.

#include <cmath>
#include <vector>

#include "formats/pdf/TiffPdfSource.h"
#include "formats/pdf/tiff_page_samples.h"
#include "image/dib.h"
#include "image/image_limits.h"

namespace {

LONG pixels_per_metre(float dpi)
{
    return LONG(std::floor(dpi * 10000.0 / 254.0 + 0.5));
}

// Samples of 2 to 4 bits share the 4-bit form and deeper ones take 8 bits. A 16-bit page fits as
// well, because read_page_samples cuts its samples to one byte.
int dib_depth(const TiffPdfSource& source)
{
    if (source.IsColour())
        return 24;
    if (source.BitsPerSample() == 1)
        return 1;
    return source.BitsPerSample() <= 4 ? 4 : 8;
}

void fill_colour_table(BYTE* dib, const std::vector<uint8_t>& rgb)
{
    // The table directly follows the header, and RGBQUAD holds blue first, so each R, G, B triple
    // is reversed.
    auto* table = reinterpret_cast<RGBQUAD*>(dib + sizeof(BITMAPINFOHEADER));
    for (std::size_t i = 0; i < rgb.size() / 3; ++i)
        table[i] = {rgb[i * 3 + 2], rgb[i * 3 + 1], rgb[i * 3], 0};
}

} // namespace

HGLOBAL TiffPdfSource::PageToDib() const
{
    if (!m_tiff || !ImageAreaWithinLimit(m_width, m_height))
        return nullptr;
    const int depth = dib_depth(*this);
    std::vector<uint8_t> pixels;
    // A 1-bit page keeps its raw bits here, because the colour table filled in below gives them
    // their colour and already allows for min-is-white pages.
    const bool read = IsColour() ? read_page_rgb(*this, pixels)
                                 : read_page_samples(*this, BilevelSamples::AsIndex, pixels);
    if (!read)
        return nullptr;
    HGLOBAL dib = dib_create(int(m_width), int(m_height), depth);
    GlobalLockGuard lock(dib);
    if (!lock) {
        GlobalFree(dib);
        return nullptr;
    }
    BYTE* block = lock.get();
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(block);
    header->biXPelsPerMeter = pixels_per_metre(m_xResolution);
    header->biYPelsPerMeter = pixels_per_metre(m_yResolution);
    // A 2-bit page fills only the first 4 entries of its 4-bit table, and its indices stay within
    // them.
    if (depth != 24)
        fill_colour_table(block, page_colour_table(*this, std::min<int>(m_bitsPerSample, 8)));
    const int channels = depth == 24 ? 3 : 1;
    const uint8_t* from = pixels.data();
    for (uint32_t y = 0; y < m_height; ++y) {
        BYTE* row = dib_pixel_ptr(block, 0, int(y));
        for (uint32_t x = 0; x < m_width; ++x, from += channels) {
            const DWORD value = depth == 24 ? RGB(from[0], from[1], from[2]) : from[0];
            dib_row_set_pixel(int(x), value, row, depth);
        }
    }
    return dib;
}
