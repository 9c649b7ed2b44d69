#pragma once
// A pixel region: a rectangular window onto one pixel source (a PixelImage, a TempBuffer, a
// raw interleaved buffer or a TiledImage), set up on the stack and owning nothing. Coordinates are
// source coordinates with y = 0 the top row. Transfers exchange packed pixels with the caller: the
// colour bytes (blue, green, red for 24-bit sources) followed by the alpha byte when the
// source has alpha (pixel_region_has_alpha).
//
// Every transfer clips to the source on all four edges: pixels outside it are neither read
// nor written, and the caller's array keeps its layout (element k stays the k-th pixel asked
// for). A region stays valid while its source lives and keeps its size and alpha plane.

#include <cstddef>

#include "platform/win_types.h"

class PixelImage;
struct TempBuffer;
struct Tile;
struct TiledImage;

struct PixelRegion {
    PixelImage* image; // image source, else null
    BYTE* data;        // buffer source: colour bytes of the window's top-left pixel
    BYTE* alpha;       // buffer source: its alpha byte, null without an alpha plane
    int rowstride;     // bytes per stored row of the source
    int source_height; // size of the whole source in pixels
    int source_width;
    int x, y;           // window corner in source coordinates
    int w, h;           // window size
    int bytes;          // colour bytes per pixel, alpha not counted; a tiled source's tile bytes
    bool writable;      // set by callers on destinations; nothing here depends on it
    TiledImage* tiles;  // tiled source, else null
    Tile* current_tile; // tile in use by a tiled walk; null after attaching
};

// Attaching fills every field and allocates nothing.
void pixel_region_attach_image(PixelRegion* pr, PixelImage* image, int x, int y, int w, int h,
                               bool writable);
void pixel_region_attach_temp_buffer(PixelRegion* pr, TempBuffer* buffer, int x, int y, int w,
                                     int h);
// A raw interleaved buffer of width x height pixels of `bytes` bytes, without alpha plane.
void pixel_region_attach_data(PixelRegion* pr, BYTE* buffer, int x, int y, int w, int h, int bytes,
                              bool writable, int width, int height);
// A tiled image, whose pixels hold their alpha (bytes 2 and 4) interleaved. Row and column
// transfers serve it; the RGB-order and rectangle transfers and the bulk walks do not.
void pixel_region_attach_tiles(PixelRegion* pr, TiledImage* tiles, int x, int y, int w, int h,
                               bool writable);
// Moves and resizes the window; a buffer source's data and alpha move with its corner.
void pixel_region_set_rect(PixelRegion* pr, int x, int y, int w, int h);

// True when the source has alpha: a buffer's plane pointer is set, the image has a plane, or
// tiles hold 2 or 4 bytes.
bool pixel_region_has_alpha(const PixelRegion* pr);
// Bytes of one packed pixel as the transfers exchange it: colour bytes, then alpha.
int pixel_region_pixel_bytes(const PixelRegion* pr);

// Pixels x, x + subsample, ... below x + w of row y into out.
void pixel_region_read_row(const PixelRegion* pr, int x, int y, int w, BYTE* out, int subsample);
// Pixels x .. x + w - 1 of row y from in.
void pixel_region_write_row(const PixelRegion* pr, int x, int y, int w, const BYTE* in);
// As pixel_region_write_row for input in red, green, blue order (stored reversed for 3-byte
// sources, unchanged for 1-byte ones).
void pixel_region_write_row_rgb(const PixelRegion* pr, int x, int y, int w, const BYTE* in);
// Rows y, y + subsample, ... below y + h of column x into out.
void pixel_region_read_column(const PixelRegion* pr, int x, int y, int h, BYTE* out, int subsample);
void pixel_region_write_column(const PixelRegion* pr, int x, int y, int h, const BYTE* in);
// A rectangle whose rows are w pixels long in out / in; pixels outside the source are left
// untouched in out and skipped from in.
void pixel_region_read_rect(const PixelRegion* pr, int x, int y, int w, int h, BYTE* out);
void pixel_region_write_rect(const PixelRegion* pr, int x, int y, int w, int h, const BYTE* in);
// As pixel_region_write_rect for input whose colour bytes are in red, green, blue order.
void pixel_region_write_rect_rgb(const PixelRegion* pr, int x, int y, int w, int h, const BYTE* in);
// One pixel; nothing happens outside the source.
void pixel_region_read_pixel(const PixelRegion* pr, BYTE* out, int x, int y);
void pixel_region_write_pixel(const PixelRegion* pr, const BYTE* in, int x, int y);

// Clips the windows of regions that walk together (same size, same offsets) so that each lies
// inside its source, moving all of them alike. Null entries are skipped. False when nothing
// remains.
bool pixel_regions_clip_together(PixelRegion* const* regions, int count);

// Row pointers of a region's window for bulk walks: the window's top-left pixel first, then
// one step per row (upwards in memory for an image, downwards for a buffer).
struct PixelRegionRows {
    BYTE* colour;
    BYTE* alpha; // null without an alpha plane
    std::ptrdiff_t colour_step;
    std::ptrdiff_t alpha_step;

    void next()
    {
        colour += colour_step;
        if (alpha)
            alpha += alpha_step;
    }
};

// Keeps an image source's pixels locked while a routine walks them; a no-op for buffers.
// Use only on windows inside their source (pixel_regions_clip_together). A null region (an
// absent mask) gives null rows.
class PixelRegionAccess {
public:
    explicit PixelRegionAccess(const PixelRegion* pr);
    ~PixelRegionAccess();
    PixelRegionAccess(const PixelRegionAccess&) = delete;
    PixelRegionAccess& operator=(const PixelRegionAccess&) = delete;

    // False when an image's pixels cannot be locked (the image has reported it), and for
    // tiled sources, which have no contiguous rows.
    bool ok() const { return m_ok; }
    PixelRegionRows rows() const;
    // Colour and alpha address of (x, y), source coordinates inside the source; alpha is null
    // without a plane.
    BYTE* pixel(int x, int y) const;
    BYTE* alpha(int x, int y) const;

private:
    const PixelRegion* m_pr;
    BYTE* m_bits = nullptr;
    bool m_ok = true;
};
