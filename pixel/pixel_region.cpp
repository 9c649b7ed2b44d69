/*
 * Copies pixels between a caller's packed array and a window's source, and sets up, moves and
 * clips such windows. Row, column and rectangle transfers clip with clip_run, find their pixels
 * through a PixelRegionAccess and end in transfer_run, which serves both directions. The access
 * holds an image's lock for as long as it lives. Tiled sources go to the tiled_ functions before
 * an access is made, since an access refuses them. For buffers, data and alpha must keep pointing
 * at the window corner (x, y), as all addresses are counted from there.
 */
#include "pixel/pixel_region.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "pixel/pixel_image.h"
#include "pixel/pixel_region_tiles.h"
#include "pixel/temp_buffer.h"
#include "platform/global_memory.h"

namespace {

// The element indices [first, end) of a run start, start + step, ... below start + length
// that fall inside [0, limit).
struct ClippedRun {
    int first;
    int end;
    bool empty() const { return end <= first; }
};

// Both bounds are divisions rounded up, in 64 bits so that start + length cannot overflow. Start
// -3, length 10, step 2 and limit 5 give stop 5, first 2 and end 4: elements 2 and 3, at positions
// 1 and 3. step must be at least 1.
ClippedRun clip_run(int start, int length, int step, int limit)
{
    long long stop = std::min<long long>(static_cast<long long>(start) + length, limit);
    long long first = start < 0 ? (-static_cast<long long>(start) + step - 1) / step : 0;
    long long end = stop > start ? (stop - start + step - 1) / step : 0;
    // Raising end to first keeps the count of an empty run from going negative.
    return {static_cast<int>(first), static_cast<int>(std::max(end, first))};
}

int packed_size(const PixelRegion* pr)
{
    return pixel_region_pixel_bytes(pr);
}

// Stored colour bytes from packed input, reversed for RGB-order input of 3-byte pixels.
void store_colour(BYTE* dst, const BYTE* src, int bytes, bool rgbOrder)
{
    if (rgbOrder && bytes == 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
    } else {
        std::memcpy(dst, src, bytes);
    }
}

enum class Direction { Read, Write };

// Moves the pixels k in [run.first, run.end) of a row or column between the source, starting
// at colour / alpha and stepping by the given amounts, and the caller's packed array.
void transfer_run(BYTE* colour, std::ptrdiff_t colourStep, BYTE* alpha, std::ptrdiff_t alphaStep,
                  int bytes, BYTE* packed, int packedSize, ClippedRun run, Direction direction,
                  bool rgbOrder)
{
    // colour and alpha already point at element run.first, while packed is the start of the
    // caller's array, so only the packed side is moved on here.
    int count = run.end - run.first;
    BYTE* p = packed + static_cast<std::ptrdiff_t>(run.first) * packedSize;
    // A block copy needs the same layout on both sides: alpha makes a packed pixel one byte
    // longer, subsampling leaves gaps, and RGB order needs a swap.
    if (!alpha && colourStep == bytes && !rgbOrder) {
        // The common case: one block copy of the row.
        if (direction == Direction::Read)
            std::memcpy(p, colour, static_cast<std::size_t>(count) * bytes);
        else
            std::memcpy(colour, p, static_cast<std::size_t>(count) * bytes);
        return;
    }
    for (int k = 0; k < count; ++k, colour += colourStep, p += packedSize) {
        if (direction == Direction::Read) {
            std::memcpy(p, colour, bytes);
            if (alpha)
                p[bytes] = *alpha;
        } else {
            store_colour(colour, p, bytes, rgbOrder);
            if (alpha)
                *alpha = p[bytes];
        }
        if (alpha)
            alpha += alphaStep;
    }
}

void transfer_row(const PixelRegion* pr, const PixelRegionAccess& access, int x, int y, int w,
                  BYTE* packed, int subsample, Direction direction, bool rgbOrder)
{
    // The subsample test has to come before clip_run, which divides by it.
    if (!access.ok() || y < 0 || y >= pr->source_height || subsample < 1)
        return;
    ClippedRun run = clip_run(x, w, subsample, pr->source_width);
    if (run.empty())
        return;
    // With x = -3 and subsample 2, run.first is 2 and the first pixel touched is 1.
    int firstX = x + run.first * subsample;
    BYTE* colour = access.pixel(firstX, y);
    if (!colour)
        return;
    BYTE* alpha = pixel_region_has_alpha(pr) ? access.alpha(firstX, y) : nullptr;
    // The colour step is in bytes; the alpha plane has one byte per pixel, so its step is
    // subsample itself.
    transfer_run(colour, static_cast<std::ptrdiff_t>(subsample) * pr->bytes, alpha, subsample,
                 pr->bytes, packed, packed_size(pr), run, direction, rgbOrder);
}

void transfer_column(const PixelRegion* pr, int x, int y, int h, BYTE* packed, int subsample,
                     Direction direction)
{
    PixelRegionAccess access(pr);
    if (!access.ok() || x < 0 || x >= pr->source_width || subsample < 1)
        return;
    ClippedRun run = clip_run(y, h, subsample, pr->source_height);
    bool hasAlpha = pixel_region_has_alpha(pr);
    int size = packed_size(pr);
    for (int k = run.first; k < run.end; ++k) {
        int row = y + k * subsample;
        // The address is asked for anew on each row, so it does not matter here whether rows run
        // up or down in memory.
        BYTE* colour = access.pixel(x, row);
        if (!colour)
            continue;
        // packed is already moved on to element k, hence the run of just element 0.
        transfer_run(colour, pr->bytes, hasAlpha ? access.alpha(x, row) : nullptr, 1, pr->bytes,
                     packed + static_cast<std::ptrdiff_t>(k) * size, size, {0, 1}, direction,
                     false);
    }
}

void transfer_rect(const PixelRegion* pr, int x, int y, int w, int h, BYTE* packed,
                   Direction direction, bool rgbOrder)
{
    // One access serves all rows, so an image is locked once per rectangle and not once per row.
    PixelRegionAccess access(pr);
    if (w <= 0)
        return;
    ClippedRun rows = clip_run(y, h, 1, pr->source_height);
    std::ptrdiff_t rowSize = static_cast<std::ptrdiff_t>(w) * packed_size(pr);
    // r counts from the top row asked for: with y = -2 the first row copied is source row 0, and
    // it uses the third row of packed.
    for (int r = rows.first; r < rows.end; ++r)
        transfer_row(pr, access, x, y + r, w, packed + r * rowSize, 1, direction, rgbOrder);
}

} // namespace

void pixel_region_attach_image(PixelRegion* pr, PixelImage* image, int x, int y, int w, int h,
                               bool writable)
{
    *pr = {};
    // data and alpha stay null for an image; its addresses are asked for when a transfer or walk
    // needs them.
    pr->image = image;
    pr->bytes = image->GetBitCount() / 8;
    pr->rowstride = image->GetStride();
    pr->source_width = image->GetWidth();
    pr->source_height = image->GetHeight();
    pr->x = x;
    pr->y = y;
    pr->w = w;
    pr->h = h;
    pr->writable = writable;
}

void pixel_region_attach_temp_buffer(PixelRegion* pr, TempBuffer* buffer, int x, int y, int w,
                                     int h)
{
    *pr = {};
    pr->bytes = buffer->bytes;
    pr->source_width = buffer->width;
    pr->source_height = buffer->height;
    pr->rowstride = buffer->width * buffer->bytes;
    // For a buffer 10 wide with 3 bytes per pixel, corner (2, 1) puts data 36 bytes in and alpha
    // 12 bytes in.
    pr->data = buffer->data + static_cast<std::ptrdiff_t>(y) * pr->rowstride +
               static_cast<std::ptrdiff_t>(x) * pr->bytes;
    if (buffer->alpha)
        pr->alpha = buffer->alpha + static_cast<std::ptrdiff_t>(y) * buffer->width + x;
    pr->x = x;
    pr->y = y;
    pr->w = w;
    pr->h = h;
}

void pixel_region_attach_data(PixelRegion* pr, BYTE* buffer, int x, int y, int w, int h, int bytes,
                              bool writable, int width, int height)
{
    *pr = {};
    pr->bytes = bytes;
    pr->source_width = width;
    pr->source_height = height;
    // Rows must follow each other without padding, as the stride is taken from the width.
    pr->rowstride = bytes * width;
    pr->data = buffer + static_cast<std::ptrdiff_t>(y) * pr->rowstride +
               static_cast<std::ptrdiff_t>(x) * bytes;
    pr->x = x;
    pr->y = y;
    pr->w = w;
    pr->h = h;
    pr->writable = writable;
}

void pixel_region_set_rect(PixelRegion* pr, int x, int y, int w, int h)
{
    if (!pr->image) {
        // The shift is measured from the old corner, so it must be taken before x and y are
        // overwritten below. An image region has no pointers to move.
        std::ptrdiff_t dx = x - pr->x, dy = y - pr->y;
        if (pr->data)
            pr->data += dy * pr->rowstride + dx * pr->bytes;
        if (pr->alpha)
            pr->alpha += dy * pr->source_width + dx;
    }
    pr->x = x;
    pr->y = y;
    pr->w = w;
    pr->h = h;
}

bool pixel_region_has_alpha(const PixelRegion* pr)
{
    // Tiles hold alpha among their own bytes, so the byte count decides, not a plane.
    if (pr->tiles)
        return pr->bytes == 2 || pr->bytes == 4;
    return pr->image ? pr->image->HasAlpha() != FALSE : pr->alpha != nullptr;
}

int pixel_region_pixel_bytes(const PixelRegion* pr)
{
    // An image with 3 colour bytes and an alpha plane gives 4; a 4-byte tile stays at 4, its alpha
    // being counted already.
    return pr->bytes + (!pr->tiles && pixel_region_has_alpha(pr) ? 1 : 0);
}

void pixel_region_read_row(const PixelRegion* pr, int x, int y, int w, BYTE* out, int subsample)
{
    if (pr->tiles)
        return tiled_read_row(pr, x, y, w, out, subsample);
    PixelRegionAccess access(pr);
    transfer_row(pr, access, x, y, w, out, subsample, Direction::Read, false);
}

void pixel_region_write_row(const PixelRegion* pr, int x, int y, int w, const BYTE* in)
{
    if (pr->tiles)
        return tiled_write_row(pr, x, y, w, in);
    PixelRegionAccess access(pr);
    // Direction::Write only reads from the packed array, which is why const can be cast away.
    transfer_row(pr, access, x, y, w, const_cast<BYTE*>(in), 1, Direction::Write, false);
}

void pixel_region_write_row_rgb(const PixelRegion* pr, int x, int y, int w, const BYTE* in)
{
    // There is no tiled branch: for a tiled region the access is not ok and nothing is written.
    PixelRegionAccess access(pr);
    transfer_row(pr, access, x, y, w, const_cast<BYTE*>(in), 1, Direction::Write, true);
}

void pixel_region_read_column(const PixelRegion* pr, int x, int y, int h, BYTE* out, int subsample)
{
    if (pr->tiles)
        return tiled_read_column(pr, x, y, h, out, subsample);
    transfer_column(pr, x, y, h, out, subsample, Direction::Read);
}

void pixel_region_write_column(const PixelRegion* pr, int x, int y, int h, const BYTE* in)
{
    if (pr->tiles)
        return tiled_write_column(pr, x, y, h, in);
    transfer_column(pr, x, y, h, const_cast<BYTE*>(in), 1, Direction::Write);
}

void pixel_region_read_rect(const PixelRegion* pr, int x, int y, int w, int h, BYTE* out)
{
    transfer_rect(pr, x, y, w, h, out, Direction::Read, false);
}

void pixel_region_write_rect(const PixelRegion* pr, int x, int y, int w, int h, const BYTE* in)
{
    transfer_rect(pr, x, y, w, h, const_cast<BYTE*>(in), Direction::Write, false);
}

void pixel_region_write_rect_rgb(const PixelRegion* pr, int x, int y, int w, int h, const BYTE* in)
{
    transfer_rect(pr, x, y, w, h, const_cast<BYTE*>(in), Direction::Write, true);
}

void pixel_region_read_pixel(const PixelRegion* pr, BYTE* out, int x, int y)
{
    // Going through the row call gives a single pixel the same clipping and tiled path.
    pixel_region_read_row(pr, x, y, 1, out, 1);
}

void pixel_region_write_pixel(const PixelRegion* pr, const BYTE* in, int x, int y)
{
    pixel_region_write_row(pr, x, y, 1, in);
}

bool pixel_regions_clip_together(PixelRegion* const* regions, int count)
{
    // The bounds are offsets from each window's own corner, shared by all. Windows 10 wide at x =
    // -3 in a source of 20 and x = 5 in a source of 12 give x0 = 3 and x1 = 7, so they become 4
    // wide at x = 0 and x = 8.
    int x0 = 0, y0 = 0, x1 = INT_MAX, y1 = INT_MAX;
    for (int i = 0; i < count; ++i) {
        const PixelRegion* r = regions[i];
        if (!r)
            continue;
        x0 = std::max(x0, -r->x);
        y0 = std::max(y0, -r->y);
        x1 = std::min({x1, r->w, r->source_width - r->x});
        y1 = std::min({y1, r->h, r->source_height - r->y});
    }
    bool any = x1 > x0 && y1 > y0;
    for (int i = 0; i < count; ++i) {
        PixelRegion* r = regions[i];
        // When nothing remains the corners still move and the size becomes 0 x 0; a corner may
        // then lie outside its source, so the windows must not be walked after false.
        if (r)
            pixel_region_set_rect(r, r->x + x0, r->y + y0, any ? x1 - x0 : 0, any ? y1 - y0 : 0);
    }
    return any;
}

PixelRegionAccess::PixelRegionAccess(const PixelRegion* pr) : m_pr(pr)
{
    // m_ok starts out true, so a buffer or a null region passes without any lock.
    if (pr && pr->tiles) {
        m_ok = false;
    } else if (pr && pr->image) {
        m_bits = pr->image->GetBits();
        m_ok = m_bits != nullptr;
    }
}

PixelRegionAccess::~PixelRegionAccess()
{
    // m_bits is set only by a lock that succeeded, so each unlock matches one lock. The region
    // must outlive the access and keep its image until here.
    if (m_bits)
        GlobalUnlock(m_pr->image->GetHandle());
}

PixelRegionRows PixelRegionAccess::rows() const
{
    if (!m_pr)
        return {nullptr, nullptr, 0, 0};
    bool isImage = m_pr->image != nullptr;
    // An image's colour rows lie bottom-up, so one row down on screen is one stride back in
    // memory. The alpha plane lies top-down for either source, so its step stays positive.
    return {pixel(m_pr->x, m_pr->y), alpha(m_pr->x, m_pr->y),
            isImage ? -static_cast<std::ptrdiff_t>(m_pr->rowstride) : m_pr->rowstride,
            m_pr->source_width};
}

BYTE* PixelRegionAccess::pixel(int x, int y) const
{
    if (m_pr->image)
        return m_bits ? m_pr->image->GetPixelPtr(x, y, m_bits) : nullptr;
    // Offsets are relative to the window corner, where data points. No range is checked here;
    // transfers clip before they ask.
    return m_pr->data + static_cast<std::ptrdiff_t>(y - m_pr->y) * m_pr->rowstride +
           static_cast<std::ptrdiff_t>(x - m_pr->x) * m_pr->bytes;
}

BYTE* PixelRegionAccess::alpha(int x, int y) const
{
    if (m_pr->image)
        return m_pr->image->GetAlphaPtr(x, y);
    if (!m_pr->alpha)
        return nullptr;
    // The plane has one byte per pixel and no padding, so a row is source_width bytes, not
    // rowstride.
    return m_pr->alpha + static_cast<std::ptrdiff_t>(y - m_pr->y) * m_pr->source_width +
           (x - m_pr->x);
}
