#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "formats/tiff/TiffFile.h"
#include "formats/tiff/tiff_session.h"
#include "image/dib.h"
#include "image/dib_palette.h"
#include "image/image_document_sink.h"

namespace {

constexpr int kStripBytes = 8192;
constexpr double kSmallestResolution = 0.00001;
constexpr int kNewDocumentCompression = COMPRESSION_LZW;

// The compression the page is written with: the document's, except where libtiff cannot
// code this page with it (fax codes need 1-bit pages, JPEG needs colour without alpha), which
// would fail every save of a document opened from such a file.
uint16_t usable_compression(int compression, bool notPlainColour)
{
    const bool fax = compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3 ||
                     compression == COMPRESSION_CCITTFAX4;
    if (fax || (notPlainColour && compression == COMPRESSION_JPEG))
        return kNewDocumentCompression;
    return uint16_t(compression);
}

uint32_t rows_per_strip(uint16_t compression, std::size_t rowBytes)
{
    uint32_t rows = uint32_t(std::max<std::size_t>(kStripBytes / rowBytes, 1));
    // JPEG codes whole blocks of 8 rows: every strip but the last must hold whole blocks.
    if (compression == COMPRESSION_JPEG)
        rows = std::max<uint32_t>(rows / 8 * 8, 8);
    return rows;
}

std::string text_block(CImageDoc* doc, const char* name)
{
    int size = 0;
    const auto* data =
        doc ? static_cast<const char*>(image_document_sink().find_metadata_block(doc, name, &size))
            : nullptr;
    return data && size > 0 ? std::string(data, strnlen(data, std::size_t(size))) : std::string();
}

// How the page's pixels are stored.
struct PageKind {
    int bits = 24;           // of the DIB
    bool palette = false;    // indices and a colour map
    bool grey = false;       // a palette of greys only: stored as grey values
    bool alpha = false;      // an unassociated alpha sample follows the pixel
    BYTE greys[256] = {};    // the grey value of each index
    int Samples() const { return (bits <= 8 ? 1 : 3) + (alpha ? 1 : 0); }
};

PageKind page_kind(const BYTE* dib, bool alpha)
{
    PageKind kind;
    kind.bits = dib_info_bit_count(dib);
    kind.alpha = alpha;
    if (kind.bits > 8)
        return kind;
    kind.palette = true;
    std::vector<BYTE> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    auto* table = reinterpret_cast<LOGPALETTE*>(block.data());
    dib_get_color_table(const_cast<BYTE*>(dib), table);
    // A grey picture with transparency is stored as grey and alpha (palette pages with an
    // extra sample are rarely read elsewhere); without alpha the palette page stands.
    const int entries = std::min<int>(table->palNumEntries, 256);
    kind.grey = alpha && entries > 0;
    for (int i = 0; i < entries; ++i) {
        const PALETTEENTRY& e = table->palPalEntry[i];
        kind.grey = kind.grey && e.peRed == e.peGreen && e.peGreen == e.peBlue;
        kind.greys[i] = e.peRed;
    }
    return kind;
}

void write_tags(TIFF* tiff, const char* path, int width, int height, uint16_t compression,
                const PageKind& kind, uint32_t stripRows, const BYTE* dib, CImageDoc* doc)
{
    const bool colourMap = kind.palette && !kind.grey;
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    if (!kind.palette && (compression == COMPRESSION_LZW || compression == COMPRESSION_DEFLATE))
        TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    // The colours are stored as they are, not multiplied by the alpha: they come back exactly.
    if (kind.alpha) {
        const uint16_t unassociated = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &unassociated);
    }
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, colourMap     ? PHOTOMETRIC_PALETTE
                                            : kind.grey ? PHOTOMETRIC_MINISBLACK
                                                        : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_DOCUMENTNAME, path);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, kind.Samples());
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, stripRows);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (doc && image_document_sink().resolution_x(doc) > kSmallestResolution &&
        image_document_sink().resolution_y(doc) > kSmallestResolution) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(image_document_sink().resolution_x(doc)));
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(image_document_sink().resolution_y(doc)));
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    }
    const std::string comment = text_block(doc, "comment");
    if (!comment.empty())
        TIFFSetField(tiff, TIFFTAG_IMAGEDESCRIPTION, comment.c_str());
    int profileSize = 0;
    const void* profile =
        doc ? image_document_sink().find_metadata_block(doc, "tif_icc_profile", &profileSize)
            : nullptr;
    if (profile && profileSize > 0)
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, uint32_t(profileSize), profile);
    if (colourMap) {
        std::vector<uint16_t> map(3 * 256, 0);
        std::vector<BYTE> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
        auto* table = reinterpret_cast<LOGPALETTE*>(block.data());
        dib_get_color_table(dib, table);
        for (int i = 0; i < std::min<int>(table->palNumEntries, 256); ++i) {
            const PALETTEENTRY& e = table->palPalEntry[i];
            map[i] = uint16_t(e.peRed * 65535 / 255);
            map[256 + i] = uint16_t(e.peGreen * 65535 / 255);
            map[512 + i] = uint16_t(e.peBlue * 65535 / 255);
        }
        TIFFSetField(tiff, TIFFTAG_COLORMAP, map.data(), map.data() + 256, map.data() + 512);
    }
}

// Row y (from the top) as the file stores it: indices or grey values, or red, green, blue
// (the DIB's bytes come with red and blue exchanged already), each pixel followed by its
// alpha when there is one.
void pack_row(const BYTE* dib, int y, int width, int height, const PageKind& kind,
              const BYTE* alpha, BYTE* out)
{
    const BYTE* row = dib_stored_pixel_ptr(const_cast<BYTE*>(dib), 0, height - 1 - y);
    const BYTE* a = alpha ? alpha + std::size_t(y) * width : nullptr;
    if (kind.palette) {
        for (int x = 0; x < width; ++x) {
            DWORD index = 0;
            dib_row_get_pixel(x, &index, row, kind.bits);
            *out++ = kind.grey ? kind.greys[index & 0xFF] : BYTE(index);
            if (a)
                *out++ = a[x];
        }
    } else if (!a) {
        std::memcpy(out, row, std::size_t(width) * 3);
    } else {
        for (int x = 0; x < width; ++x, row += 3, out += 4) {
            std::memcpy(out, row, 3);
            out[3] = a[x];
        }
    }
}

// A temporary file beside the target that replaces it only once it is complete.
class ReplacingFile {
public:
    explicit ReplacingFile(const char* path) : m_target(path), m_temp(m_target + ".XXXXXX")
    {
        m_fd = mkstemp(m_temp.data());
        if (m_fd < 0)
            return;
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(m_fd, 0666 & ~mask);
    }
    ~ReplacingFile()
    {
        if (!m_committed && m_fd >= 0)
            unlink(m_temp.c_str());
    }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    int Descriptor() const { return m_fd; }
    bool Commit()
    {
        m_committed = std::rename(m_temp.c_str(), m_target.c_str()) == 0;
        return m_committed;
    }

private:
    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    bool m_committed = false;
};

} // namespace

int WriteTiffFile(const char* path, HGLOBAL dib, const BYTE* alpha, CImageDoc* doc)
{
    if (!path || !dib || !dib_handle_validate(dib))
        return 0;
    GlobalLockGuard lock(dib);
    if (!lock)
        return 0;
    const BYTE* bytes = lock.get();
    const int width = dib_width(bytes);
    const int height = dib_height(bytes);
    const int bits = dib_info_bit_count(bytes);
    if (width <= 0 || height <= 0 || (bits > 8 && bits != 24))
        return 0;
    const PageKind kind = page_kind(bytes, alpha != nullptr);
    const std::size_t rowBytes = std::size_t(width) * kind.Samples();
    const uint16_t compression = usable_compression(
        doc ? image_document_sink().tiff_compression(doc) : kNewDocumentCompression,
        kind.palette || kind.alpha);

    ReplacingFile file(path);
    if (file.Descriptor() < 0)
        return 0;
    TiffSession session(file.Descriptor(), path, "w");
    TIFF* tiff = session.Get();
    if (!tiff)
        return 0;
    const uint32_t stripRows = rows_per_strip(compression, rowBytes);
    write_tags(tiff, path, width, height, compression, kind, stripRows, bytes, doc);
    std::vector<BYTE> row(rowBytes);
    for (int y = 0; y < height; ++y) {
        pack_row(bytes, y, width, height, kind, alpha, row.data());
        if (TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) < 0)
            return 0;
    }
    if (!TIFFFlushData(tiff) || !session.Close())
        return 0;
    return file.Commit() ? 1 : 0;
}
