#include "formats/tiff/tiff_page_decode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include "formats/ImportImage.h"
#include "image/DibImage.h"
#include "image/rgb_row_order.h"
#include "pixel/pixel_region.h"

namespace {

constexpr int kBandRows = 64;
// Strip bands and tiles larger than this are refused rather than allocated.
constexpr std::uint64_t kMaxBlockBytes = std::uint64_t(1) << 28;

// Reads samples of `bits` bits one after the other from a row, most significant bits first;
// 16-bit samples whole.
class SampleReader {
public:
    SampleReader(const BYTE* row, int bits) : m_row(row), m_bits(bits) {}

    unsigned Next()
    {
        if (m_bits == 8)
            return *m_row++;
        if (m_bits == 16) {
            std::uint16_t value;
            std::memcpy(&value, m_row, 2); // libtiff hands over samples in host order
            m_row += 2;
            return value;
        }
        unsigned value = 0;
        for (int i = 0; i < m_bits; ++i) {
            const unsigned bit = (m_row[m_bitPos >> 3] >> (7 - (m_bitPos & 7))) & 1;
            value = value << 1 | bit;
            ++m_bitPos;
        }
        return value;
    }

private:
    const BYTE* m_row;
    int m_bits;
    std::size_t m_bitPos = 0;
};

// A colour premultiplied by an alpha of the same depth, divided out to 0..255.
BYTE unpremultiply(unsigned colour, unsigned alpha)
{
    return alpha ? BYTE(std::min(colour, alpha) * 255 / alpha) : 0;
}

// Turns the samples of a page into layer bytes: colour samples by the photometric, alpha and
// extra samples as they are (the high byte of 16-bit ones). Premultiplied colours are divided
// by the alpha at the samples' full depth, before either is cut to 8 bits.
class SampleConverter {
public:
    explicit SampleConverter(const TiffPageLayout& layout) : m_layout(layout)
    {
        const int bits = layout.bits;
        m_scaledGrey = bits != 8 && bits != 16 && !layout.Bilevel();
        m_greyMax = (1u << std::min(bits, 8)) - 1;
        // Rows whose samples are exactly the layer's bytes are copied as they are.
        m_plainCopy = bits == 8 && !layout.premultiplied && layout.extraCount == 0 &&
                      layout.photometric != PHOTOMETRIC_MINISWHITE &&
                      layout.samples == layout.LayerBytes();
    }

    // Alpha and extra samples.
    BYTE Plain(unsigned sample) const
    {
        return BYTE(m_layout.bits == 16 ? sample >> 8 : sample);
    }

    // A grey, red, green or blue sample, or a palette index; `alpha` is the pixel's alpha
    // sample (used when the colours are premultiplied).
    BYTE Colour(unsigned sample, unsigned alpha) const
    {
        const TiffPageLayout& L = m_layout;
        switch (L.photometric) {
        case PHOTOMETRIC_RGB:
            return L.premultiplied ? unpremultiply(sample, alpha) : Plain(sample);
        case PHOTOMETRIC_MINISWHITE:
        case PHOTOMETRIC_MINISBLACK:
            break;
        default: // palette indices
            return Plain(sample);
        }
        if (L.Bilevel())
            return BYTE(sample); // an index into the two-entry colour map
        const bool whiteIsZero = L.photometric == PHOTOMETRIC_MINISWHITE;
        if (m_scaledGrey) {
            unsigned value = sample * 255 / m_greyMax;
            if (whiteIsZero)
                value = 255 - value;
            return L.premultiplied ? unpremultiply(value, alpha) : BYTE(value);
        }
        if (L.premultiplied)
            return unpremultiply(whiteIsZero ? alpha - std::min(sample, alpha) : sample, alpha);
        return whiteIsZero ? BYTE(255 - Plain(sample)) : Plain(sample);
    }

    void Convert(const BYTE* source, std::size_t sourceStride, int width, int rows, BYTE* layerOut,
                 const std::vector<BYTE*>& extraOut) const
    {
        const int layerBytes = m_layout.LayerBytes();
        for (int r = 0; r < rows; ++r) {
            const BYTE* row = source + std::size_t(r) * sourceStride;
            BYTE* out = layerOut + std::size_t(r) * width * layerBytes;
            if (m_plainCopy) {
                std::memcpy(out, row, std::size_t(width) * layerBytes);
                continue;
            }
            SampleReader reader(row, m_layout.bits);
            for (int x = 0; x < width; ++x, out += layerBytes) {
                ConvertPixel(reader, out);
                for (std::size_t e = 0; e < extraOut.size(); ++e)
                    extraOut[e][std::size_t(r) * width + x] = Plain(reader.Next());
            }
        }
    }

private:
    void ConvertPixel(SampleReader& reader, BYTE* out) const
    {
        const int colours = m_layout.ColourSamples();
        unsigned samples[3] = {0, 0, 0};
        for (int c = 0; c < colours; ++c)
            samples[c] = reader.Next();
        const unsigned alpha = m_layout.alpha ? reader.Next() : 0;
        for (int c = 0; c < colours; ++c)
            out[c] = Colour(samples[c], alpha);
        if (m_layout.alpha)
            out[colours] = Plain(alpha);
    }

    const TiffPageLayout& m_layout;
    bool m_scaledGrey = false;
    bool m_plainCopy = false;
    unsigned m_greyMax = 255;
};

// Receives one decoded block: `rows` rows of `stride` bytes covering (x, y, w, h) of the page,
// holding all samples (contiguous) or one sample plane.
using BlockSink = std::function<void(const BYTE* data, std::size_t stride, int x, int y, int w,
                                     int h, int sample)>;

std::uint64_t packed_row_bytes(int pixels, int samplesPerPixel, int bits)
{
    return (std::uint64_t(pixels) * samplesPerPixel * bits + 7) / 8;
}

// Reads the page's strips (or tiles, below) plane by plane in the order `planes` gives; one
// plane 0 for contiguous samples.
bool read_strips(TIFF* tiff, const TiffPageLayout& layout, const std::vector<int>& planes,
                 const BlockSink& sink)
{
    const tmsize_t stride = TIFFScanlineSize(tiff);
    const int samplesInRow = layout.planar ? 1 : layout.samples;
    if (stride <= 0 ||
        std::uint64_t(stride) < packed_row_bytes(layout.width, samplesInRow, layout.bits) ||
        std::uint64_t(stride) * kBandRows > kMaxBlockBytes)
        return false;
    std::unique_ptr<BYTE[]> band(new (std::nothrow) BYTE[std::size_t(stride) * kBandRows]);
    if (!band)
        return false;
    for (const int sample : planes) {
        for (int y = 0; y < layout.height; y += kBandRows) {
            const int rows = std::min(kBandRows, layout.height - y);
            for (int r = 0; r < rows; ++r)
                if (TIFFReadScanline(tiff, band.get() + std::size_t(r) * stride, uint32_t(y + r),
                                     uint16_t(sample)) < 0)
                    return false;
            sink(band.get(), std::size_t(stride), 0, y, layout.width, rows, sample);
        }
    }
    return true;
}

bool read_tiles(TIFF* tiff, const TiffPageLayout& layout, const std::vector<int>& planes,
                const BlockSink& sink)
{
    uint32_t tileWidth = 0;
    uint32_t tileLength = 0;
    if (!TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth) ||
        !TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileLength) || tileWidth == 0 || tileLength == 0)
        return false;
    const tmsize_t tileBytes = TIFFTileSize(tiff);
    const tmsize_t stride = TIFFTileRowSize(tiff);
    const int samplesInRow = layout.planar ? 1 : layout.samples;
    if (tileBytes <= 0 || stride <= 0 || std::uint64_t(tileBytes) > kMaxBlockBytes ||
        std::uint64_t(stride) < packed_row_bytes(int(std::min<uint32_t>(tileWidth, INT32_MAX)),
                                                 samplesInRow, layout.bits) ||
        std::uint64_t(stride) * tileLength > std::uint64_t(tileBytes))
        return false;
    std::unique_ptr<BYTE[]> tile(new (std::nothrow) BYTE[std::size_t(tileBytes)]);
    if (!tile)
        return false;
    for (const int sample : planes) {
        for (std::uint64_t y = 0; y < std::uint64_t(layout.height); y += tileLength) {
            for (std::uint64_t x = 0; x < std::uint64_t(layout.width); x += tileWidth) {
                if (TIFFReadTile(tiff, tile.get(), uint32_t(x), uint32_t(y), 0, uint16_t(sample)) <
                    0)
                    return false;
                const int w = int(std::min<std::uint64_t>(tileWidth, layout.width - x));
                const int h = int(std::min<std::uint64_t>(tileLength, layout.height - y));
                sink(tile.get(), std::size_t(stride), int(x), int(y), w, h, sample);
            }
        }
    }
    return true;
}

void attach_whole(PixelRegion* region, CDibImage* pixels)
{
    pixel_region_attach_image(region, pixels, 0, 0, pixels->GetWidth(), pixels->GetHeight(), true);
}

// Rows whose samples are the layer's bytes (8-bit colour or grey, nothing else in the pixel,
// or 8-bit colour and unassociated alpha) are decoded straight into the layer's rows, colour
// turned to blue, green, red in place; alpha goes through one row to the alpha plane.
bool rows_fit_layer(TIFF* tiff, const TiffPageLayout& layout, const TiffPageTargets& targets)
{
    const CDibImage* pixels = targets.layer->pixels;
    const int bytes = layout.LayerBytes();
    const bool layerMatches = layout.alpha ? bytes == 4 && !layout.premultiplied &&
                                                 pixels->GetBitCount() == 24 && pixels->HasAlpha()
                                           : (bytes == 1 || bytes == 3) &&
                                                 pixels->GetBitCount() == 8 * bytes &&
                                                 !pixels->HasAlpha();
    return layerMatches && layout.bits == 8 && layout.samples == bytes &&
           layout.extraCount == 0 && layout.photometric != PHOTOMETRIC_MINISWHITE &&
           pixels->GetWidth() == layout.width && pixels->GetHeight() == layout.height &&
           TIFFScanlineSize(tiff) == tmsize_t(layout.width) * bytes;
}

bool decode_rows_in_place(TIFF* tiff, const TiffPageLayout& layout, const TiffPageTargets& targets)
{
    PixelRegion region;
    attach_whole(&region, targets.layer->pixels);
    const PixelRegionAccess access(&region);
    if (!access.ok())
        return false;
    const std::size_t width = std::size_t(layout.width);
    std::vector<BYTE> rgba(layout.alpha ? width * 4 : 0);
    for (int y = 0; y < layout.height; ++y) {
        BYTE* row = access.pixel(0, y);
        BYTE* alpha = layout.alpha ? access.alpha(0, y) : nullptr;
        if (!row || (layout.alpha && !alpha) ||
            TIFFReadScanline(tiff, layout.alpha ? rgba.data() : row, uint32_t(y), 0) < 0)
            return false;
        if (layout.alpha)
            split_rgba_row(rgba.data(), width, row, alpha);
        else if (layout.LayerBytes() == 3)
            swap_red_blue_row(row, width);
    }
    return true;
}

// Contiguous samples: every block converted and written into the layer and channels.
bool decode_contiguous(TIFF* tiff, const TiffPageLayout& layout, const TiffPageTargets& targets,
                       bool tiled)
{
    if (!tiled && rows_fit_layer(tiff, layout, targets))
        return decode_rows_in_place(tiff, layout, targets);
    const SampleConverter converter(layout);
    const int layerBytes = layout.LayerBytes();
    PixelRegion layerRegion;
    attach_whole(&layerRegion, targets.layer->pixels);
    std::vector<PixelRegion> channelRegions(targets.channels.size());
    for (std::size_t c = 0; c < targets.channels.size(); ++c)
        attach_whole(&channelRegions[c], targets.channels[c]->pixels);
    std::vector<BYTE> layerOut;
    std::vector<std::vector<BYTE>> extraOut(targets.channels.size());
    std::vector<BYTE*> extraRows(targets.channels.size());
    const BlockSink sink = [&](const BYTE* data, std::size_t stride, int x, int y, int w, int h,
                               int) {
        const std::size_t pixels = std::size_t(w) * h;
        layerOut.resize(pixels * layerBytes);
        for (std::size_t c = 0; c < extraOut.size(); ++c) {
            extraOut[c].resize(pixels);
            extraRows[c] = extraOut[c].data();
        }
        converter.Convert(data, stride, w, h, layerOut.data(), extraRows);
        pixel_region_write_rect_rgb(&layerRegion, x, y, w, h, layerOut.data());
        for (std::size_t c = 0; c < extraOut.size(); ++c)
            pixel_region_write_rect(&channelRegions[c], x, y, w, h, extraOut[c].data());
    };
    return tiled ? read_tiles(tiff, layout, {0}, sink) : read_strips(tiff, layout, {0}, sink);
}

// The planes in the order they are read: the alpha plane before the colours, so that
// premultiplied colours can be divided by it; then the extra samples.
std::vector<int> plane_order(const TiffPageLayout& layout, int planes)
{
    const int colours = layout.ColourSamples();
    std::vector<int> order;
    if (layout.alpha)
        order.push_back(colours);
    for (int sample = 0; sample < planes; ++sample)
        if (!layout.alpha || sample != colours)
            order.push_back(sample);
    return order;
}

// Separate planes: each plane's samples, converted as the contiguous ones are, go into their
// byte of the layer's pixels or into their channel; the rest of each pixel is read back first
// so the planes add up.
bool decode_planes(TIFF* tiff, const TiffPageLayout& layout, const TiffPageTargets& targets,
                   bool tiled)
{
    const SampleConverter converter(layout);
    const int layerBytes = layout.LayerBytes();
    const int colours = layout.ColourSamples();
    const int planes = std::min(layout.samples, layerBytes + int(targets.channels.size()));
    // The alpha samples at their full depth, for the colour planes that follow.
    std::vector<std::uint16_t> alphaSamples;
    if (layout.premultiplied && layout.alpha)
        alphaSamples.resize(std::size_t(layout.width) * std::size_t(layout.height));
    PixelRegion layerRegion;
    attach_whole(&layerRegion, targets.layer->pixels);
    std::vector<BYTE> pixels;
    const BlockSink sink = [&](const BYTE* data, std::size_t stride, int x, int y, int w, int h,
                               int sample) {
        PixelRegion channelRegion;
        const PixelRegion* region = &layerRegion;
        int bytes = layerBytes;
        int position = sample;
        if (sample >= layerBytes) {
            attach_whole(&channelRegion,
                         targets.channels[std::size_t(sample - layerBytes)]->pixels);
            region = &channelRegion;
            bytes = 1;
            position = 0;
        } else if (colours == 3 && sample < 3) {
            position = 2 - sample; // stored blue, green, red
        }
        const bool alphaPlane = layout.alpha && sample == colours;
        pixels.resize(std::size_t(w) * h * bytes);
        pixel_region_read_rect(region, x, y, w, h, pixels.data());
        for (int r = 0; r < h; ++r) {
            SampleReader reader(data + std::size_t(r) * stride, layout.bits);
            BYTE* out = pixels.data() + std::size_t(r) * w * bytes + position;
            std::uint16_t* alpha =
                alphaSamples.empty()
                    ? nullptr
                    : alphaSamples.data() + std::size_t(y + r) * layout.width + x;
            for (int i = 0; i < w; ++i, out += bytes) {
                const unsigned value = reader.Next();
                if (sample < colours)
                    *out = converter.Colour(value, alpha ? alpha[i] : 0);
                else
                    *out = converter.Plain(value);
                if (alphaPlane && alpha)
                    alpha[i] = std::uint16_t(value);
            }
        }
        pixel_region_write_rect(region, x, y, w, h, pixels.data());
    };
    const std::vector<int> order = plane_order(layout, planes);
    return tiled ? read_tiles(tiff, layout, order, sink)
                 : read_strips(tiff, layout, order, sink);
}

} // namespace

bool DecodeTiffPage(TIFF* tiff, const TiffPageLayout& layout, const TiffPageTargets& targets)
{
    const bool tiled = TIFFIsTiled(tiff) != 0;
    return layout.planar ? decode_planes(tiff, layout, targets, tiled)
                         : decode_contiguous(tiff, layout, targets, tiled);
}

bool DecodeTiffPageRgba(TIFF* tiff, int width, int height, ImportLayer* layer)
{
    const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
    if (pixels >= (std::uint64_t(1) << 30))
        return false;
    std::unique_ptr<uint32_t[]> raster(new (std::nothrow) uint32_t[pixels]);
    if (!raster)
        return false;
    if (!TIFFReadRGBAImage(tiff, uint32_t(width), uint32_t(height), raster.get(), 0))
        return false;
    PixelRegion region;
    attach_whole(&region, layer->pixels);
    std::vector<BYTE> row(std::size_t(width) * 4);
    // libtiff's rows run from the bottom up.
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = raster.get() + std::size_t(height - 1 - y) * width;
        for (int x = 0; x < width; ++x) {
            row[4 * x] = BYTE(TIFFGetR(in[x]));
            row[4 * x + 1] = BYTE(TIFFGetG(in[x]));
            row[4 * x + 2] = BYTE(TIFFGetB(in[x]));
            row[4 * x + 3] = BYTE(TIFFGetA(in[x]));
        }
        pixel_region_write_row_rgb(&region, 0, y, width, row.data());
    }
    return true;
}
