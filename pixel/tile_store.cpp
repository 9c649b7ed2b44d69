/*
 * Keeps each image as a row-major array of tiles, made on first use, and lets several images map
 * the same tile until one of them writes. Two counts govern a tile's life: share_count for the
 * places mapping it and ref_count for the locks on it; the release or detach that leaves both at
 * zero destroys it. Access runs through tiled_image_get_tile_by_index, which unshares a tile
 * before writing and then calls tile_lock to bring in its pixels. Each lock needs one
 * tile_release, which hands an idle tile to the tile cache. The rectangle calls and
 * tiled_image_write_pixel do this pairing themselves, while tiled_image_read_pixel leaves one tile
 * per image locked between calls.
 */
#include "pixel/tile_store.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "pixel/pixel_region.h"
#include "pixel/pixel_region_scale.h"
#include "pixel/swap_file.h"
#include "pixel/temp_buffer.h"
#include "pixel/tile_cache.h"

namespace {

// Tiles of one image at most: keeps the tile array's size well inside an int.
constexpr long long kMaxTiles = 1LL << 24;

// The sum of ref_count over all tiles, including the locks images hold through cached_tile.
int g_lockedTiles = 0;

// Callers make sure that no image maps the tile and no lock is left. The cache and the swap file
// are told first, while the tile's fields are still there to read.
void tile_destroy(Tile* tile)
{
    tile_cache_flush(tile);
    tile_swap_delete(tile);
    delete[] tile->row_hints;
    delete[] tile->data;
    delete tile;
}

// Makes the pixels of a tile that has none: read back from the swap file when they were
// written there, else made by the first image it is mapped into, else zeros.
bool tile_make_pixels(Tile* tile)
{
    // Pixels already in memory are kept; swap_offset is tested against 0 because slot 0 is a real
    // slot and -1 means none.
    if (!tile->data) {
        if (tile->swap_offset >= 0) {
            tile_cache_note_activity();
            if (!tile_swap_in(tile))
                return false;
        } else {
            // The trailing () zeroes the block, so an image without a validate callback starts at
            // zero in every byte. The length is tile->size, which must be set before the first
            // lock.
            tile->data = new (std::nothrow) BYTE[tile->size]();
            if (!tile->data)
                return false;
        }
    }
    if (!(tile->flags & TILE_VALID)) {
        // Set before the callback runs, so a lock taken on this tile inside the callback does not
        // call it again.
        tile->flags |= TILE_VALID;
        // tile_attach puts new links at the head, so the image asked is the one at the head of the
        // list.
        TiledImage* owner = tile->links ? tile->links->image : nullptr;
        if (owner && owner->validate)
            owner->validate(owner, tile, owner->validate_data);
    }
    return true;
}

// The side of the tile in a column or row: 64, less for the last one.
int tile_side(int index, int count, int size)
{
    // A width of 130 gives three columns of 64, 64 and 130 - 2 * 64 = 2; a width of 128 gives two,
    // the last a full 64.
    return index == count - 1 ? size - index * kTileSide : kTileSide;
}

// Unmaps every tile made so far and drops the array.
void free_tile_array(TiledImage* image)
{
    // Entries can be null when make_tile_array stopped halfway. Tiles that other images map, or
    // that are still locked, outlive the detach.
    for (int i = 0; i < image->tile_rows * image->tile_columns; ++i)
        if (image->tiles[i])
            tile_detach(image->tiles[i], image, i);
    delete[] image->tiles;
    image->tiles = nullptr;
}

// Makes all Tile records at once but no pixels, which wait for the first lock. On failure the
// image is back to having no array, so a later call can try again.
bool make_tile_array(TiledImage* image)
{
    // Fits an int because tiled_image_new refuses more than kMaxTiles tiles.
    const int count = image->tile_rows * image->tile_columns;
    image->tiles = new (std::nothrow) Tile*[count]();
    if (!image->tiles)
        return false;
    for (int i = 0; i < count; ++i) {
        Tile* tile = tile_new(image->bytes);
        if (!tile) {
            free_tile_array(image);
            return false;
        }
        // tile_new assumes a full 64 x 64 tile; the real sides and size replace that here, before
        // any lock allocates pixels from them.
        tile->width = static_cast<unsigned short>(
            tile_side(i % image->tile_columns, image->tile_columns, image->width));
        tile->height = static_cast<unsigned short>(
            tile_side(i / image->tile_columns, image->tile_rows, image->height));
        tile->size = tile->width * tile->height * tile->bytes;
        tile_attach(tile, image, i);
        image->tiles[i] = tile;
    }
    return true;
}

// A tile of the same shape as `model`, without pixels.
Tile* tile_like(const Tile* model)
{
    Tile* tile = tile_new(model->bytes);
    if (!tile)
        return nullptr;
    // The flags stay clear, so the tile counts as not yet made until its first lock or until the
    // caller marks it valid.
    tile->width = model->width;
    tile->height = model->height;
    tile->size = model->size;
    return tile;
}

// Puts `tile` at `index` of `image` in place of the tile there.
void replace_tile(TiledImage* image, int index, Tile* tile)
{
    Tile* old = image->tiles[index];
    // The new tile is attached before the old one is detached. If both are the same tile,
    // share_count goes 1, 2, 1; the other order would reach 0 and destroy it.
    tile_attach(tile, image, index);
    image->tiles[index] = tile;
    if (old)
        tile_detach(old, image, index);
}

// Gives back the lock tiled_image_read_pixel keeps. It must run before the tile at cached_index is
// replaced, written or forgotten, or later reads would use the old tile.
void release_cached_pixel(TiledImage* image)
{
    if (image->cached_tile)
        tile_release(image->cached_tile, false);
    image->cached_tile = nullptr;
    image->cached_index = -1;
}

// A private copy of a shared tile put in its place at `index` of `image`.
Tile* unshare_tile(TiledImage* image, int index)
{
    Tile* shared = image->tiles[index];
    Tile* copy = tile_like(shared);
    if (!copy)
        return nullptr;
    // Only validity is copied: the cache flag and the swap slot belong to the original. A tile not
    // yet valid is copied without pixels, and the next lock makes them for this image.
    copy->flags = shared->flags & TILE_VALID;
    // A swapped-out original is read back for the copy, then goes back to the cache.
    const bool locked = (shared->flags & TILE_VALID) && tile_lock(shared);
    if (locked) {
        copy->data = new (std::nothrow) BYTE[copy->size];
        if (copy->data)
            std::memcpy(copy->data, shared->data, copy->size);
        // Failing to get memory for the hints does no harm, as missing hints read as unknown.
        if (shared->row_hints && (copy->row_hints = new (std::nothrow) BYTE[kTileSide]))
            std::memcpy(copy->row_hints, shared->row_hints, kTileSide);
        tile_release(shared, false);
    }
    // Covers both a failed lock and a failed allocation; the image still maps the shared tile, so
    // nothing has changed for it.
    if ((shared->flags & TILE_VALID) && !copy->data) {
        tile_destroy(copy);
        return nullptr;
    }
    replace_tile(image, index, copy);
    return copy;
}

// Lets transfer_rect serve both copies with one walk over the tiles.
enum class Direction { Read, Write };

// Visits each tile the clipped rectangle touches once, locks it, copies row by row and releases
// it. Both corners are inclusive.
void transfer_rect(TiledImage* image, int x1, int y1, int x2, int y2, BYTE* buffer, int stride,
                   Direction direction)
{
    const int left = std::max(x1, 0), top = std::max(y1, 0);
    const int right = std::min(x2, image->width - 1), bottom = std::min(y2, image->height - 1);
    const int bytes = image->bytes;
    // Steps to the start of the next tile, not by 64 from y. For x from 10 to 130 the inner loop
    // likewise takes runs 10-63, 64-127 and 128-130.
    for (int y = top; y <= bottom; y = (y / kTileSide + 1) * kTileSide) {
        const int rowEnd = std::min(bottom, (y / kTileSide + 1) * kTileSide - 1);
        for (int x = left; x <= right; x = (x / kTileSide + 1) * kTileSide) {
            const int columnEnd = std::min(right, (x / kTileSide + 1) * kTileSide - 1);
            const bool write = direction == Direction::Write;
            Tile* tile = tiled_image_get_tile(image, x, y, true, write);
            // A tile that cannot be locked is passed over; on a read its part of the buffer keeps
            // what it held.
            if (!tile)
                continue;
            const std::size_t runBytes = static_cast<std::size_t>(columnEnd - x + 1) * bytes;
            for (int row = y; row <= rowEnd; ++row) {
                BYTE* pixels = tile_data_pointer(tile, x % kTileSide, row % kTileSide);
                // Measured from the unclipped corner, so the layout does not shift when the
                // rectangle starts outside the image: with x1 = -5, pixel 0 lands 5 pixels into
                // the row, and the bytes before it are left alone.
                BYTE* place = buffer + static_cast<std::ptrdiff_t>(row - y1) * stride +
                              static_cast<std::ptrdiff_t>(x - x1) * bytes;
                if (write)
                    std::memcpy(pixels, place, runBytes);
                else
                    std::memcpy(place, pixels, runBytes);
            }
            tile_release(tile, write);
        }
    }
}

} // namespace

// The tile starts with both counts at zero and belongs to the caller until it is attached.
Tile* tile_new(int bytes)
{
    if (bytes < 1 || bytes > 4)
        return nullptr;
    Tile* tile = new (std::nothrow) Tile{};
    if (!tile)
        return nullptr;
    tile->bytes = static_cast<BYTE>(bytes);
    // Tile{} would leave 0 here, which tile_make_pixels would take for a slot to read back.
    tile->swap_offset = -1;
    tile->width = kTileSide;
    tile->height = kTileSide;
    tile->size = kTileSide * kTileSide * bytes;
    return tile;
}

// Only the step from zero locks to one touches the cache: a tile already locked has left it. The
// tile is flushed from there before its pixels are used.
bool tile_lock(Tile* tile)
{
    if (tile->ref_count == 0)
        tile_cache_flush(tile);
    if (!tile_make_pixels(tile)) {
        // The failed lock took the tile out of the cache, so a mapped one goes back.
        if (tile->ref_count == 0 && tile->share_count > 0)
            tile_cache_insert(tile);
        return false;
    }
    ++g_lockedTiles;
    ++tile->ref_count;
    return true;
}

// Pass dirty only for a lock that tiled_image_get_tile_by_index gave for writing: that is where
// write_count goes up, while tile_lock leaves it alone. The tile may be gone after this call.
void tile_release(Tile* tile, bool dirty)
{
    --g_lockedTiles;
    --tile->ref_count;
    if (dirty) {
        --tile->write_count;
        tile->flags |= TILE_DIRTY;
        // The alpha may have changed, so all hints are forgotten and tile_update_rowhints has to
        // work them out again.
        if (tile->row_hints)
            std::memset(tile->row_hints, TILE_ROWHINT_UNKNOWN, kTileSide);
    }
    if (tile->ref_count > 0)
        return;
    // Reached when the tile was unmapped while locked: tile_detach left it alive for this last
    // release.
    if (tile->share_count == 0)
        tile_destroy(tile);
    else
        tile_cache_insert(tile);
}

// Scans alpha only in rows still unknown, so repeated calls are cheap. New hints start at zero,
// which is TILE_ROWHINT_UNKNOWN.
void tile_update_rowhints(Tile* tile, int first, int rows)
{
    if (!tile->row_hints) {
        tile->row_hints = new (std::nothrow) BYTE[kTileSide]();
        if (!tile->row_hints)
            return;
    }
    const int last = std::min<int>(first + rows, tile->height);
    const int bytes = tile->bytes;
    for (int row = std::max(first, 0); row < last; ++row) {
        BYTE& hint = tile->row_hints[row];
        if (hint != TILE_ROWHINT_UNKNOWN)
            continue;
        if (bytes == 1 || bytes == 3) {
            hint = TILE_ROWHINT_OPAQUE;
            continue;
        }
        // Alpha is the last byte of a pixel: offset 3 with 4 bytes, offset 1 with 2.
        const BYTE* alpha = tile_data_pointer(tile, 0, row) + bytes - 1;
        const BYTE first = *alpha;
        bool uniform = true;
        for (int x = 1; x < tile->width && uniform; ++x)
            uniform = alpha[x * bytes] == first;
        // Only 0 and 255 count as uniform answers; a row that is 128 throughout is mixed.
        if (uniform && first == 0)
            hint = TILE_ROWHINT_TRANSPARENT;
        else if (uniform && first == 255)
            hint = TILE_ROWHINT_OPAQUE;
        else
            hint = TILE_ROWHINT_MIXED;
    }
}

// Never computes anything: a row not yet worked out comes back as unknown, which callers must
// treat as possibly anything.
BYTE tile_get_rowhint(Tile* tile, int row)
{
    if (!tile->row_hints || row < 0 || row >= kTileSide)
        return TILE_ROWHINT_UNKNOWN;
    return tile->row_hints[row];
}

// For callers that already know the row's alpha. When there is no memory for the hints, the row
// simply stays unknown.
void tile_set_rowhint(Tile* tile, int row, BYTE hint)
{
    if (row < 0 || row >= kTileSide)
        return;
    if (!tile->row_hints && !(tile->row_hints = new (std::nothrow) BYTE[kTileSide]()))
        return;
    tile->row_hints[row] = hint;
}

void tile_attach(Tile* tile, TiledImage* image, int index)
{
    // Every image mapping the tile must see the same pixels, so they are made before the
    // tile is shared.
    if (tile->share_count > 0 && !(tile->flags & TILE_VALID))
        tile_make_pixels(tile);
    // One link stands for one (image, index) place, so a tile mapped twice in the same image
    // counts twice.
    auto* link = new TileLink{tile->links, index, image};
    tile->links = link;
    ++tile->share_count;
}

void tile_detach(Tile* tile, TiledImage* image, int index)
{
    // Walks the pointers to the links, so removing the head needs no special case. It stops at the
    // first match because replace_tile may briefly hold two equal links.
    for (TileLink** link = &tile->links; *link; link = &(*link)->next) {
        if ((*link)->image == image && (*link)->index == index) {
            TileLink* gone = *link;
            *link = gone->next;
            delete gone;
            --tile->share_count;
            break;
        }
    }
    // A tile that is still locked is left for its last tile_release to destroy.
    if (tile->share_count == 0 && tile->ref_count == 0)
        tile_destroy(tile);
}

// Rows are tile->width pixels apart, not 64. In a last column 2 pixels wide with 3 bytes each,
// pixel (1, 5) lies at (5 * 2 + 1) * 3 = 33.
BYTE* tile_data_pointer(const Tile* tile, int x, int y)
{
    return tile->data + (static_cast<std::ptrdiff_t>(y) * tile->width + x) * tile->bytes;
}

int tile_locked_count()
{
    return g_lockedTiles;
}

// Makes only the record; the tile array waits for the first access.
TiledImage* tiled_image_new(int width, int height, int bytes)
{
    if (width <= 0 || height <= 0 || bytes < 1 || bytes > 4)
        return nullptr;
    // Rounds up in 64 bits, so sizes near the int limit do not overflow: a height of 130 gives 193
    // / 64 = 3 rows.
    const long long rows = (static_cast<long long>(height) + kTileSide - 1) / kTileSide;
    const long long columns = (static_cast<long long>(width) + kTileSide - 1) / kTileSide;
    if (rows * columns > kMaxTiles)
        return nullptr;
    // cached_index must start at -1: with 0, the first read in tile 0 would look like a hit and
    // use a null cached_tile.
    return new (std::nothrow) TiledImage{
        1,       width,   height,  bytes, static_cast<int>(rows), static_cast<int>(columns),
        nullptr, nullptr, nullptr, -1,    nullptr};
}

TiledImage* tiled_image_ref(TiledImage* image)
{
    ++image->ref_count;
    return image;
}

void tiled_image_unref(TiledImage* image)
{
    if (!image || --image->ref_count > 0)
        return;
    // The kept lock goes first; otherwise the detach would spare that tile and nobody would be
    // left to release it.
    release_cached_pixel(image);
    if (image->tiles)
        free_tile_array(image);
    delete image;
}

// Copies no pixels, but does make them: attaching a tile that is mapped and not yet valid fills it
// first, through the source's callback. Duplicating an untouched image therefore fills all its
// tiles.
TiledImage* tiled_image_duplicate(TiledImage* image)
{
    TiledImage* copy = tiled_image_new(image->width, image->height, image->bytes);
    if (!copy)
        return nullptr;
    // The source needs its array too, since both images must point at the same Tile records.
    if (!image->tiles && !make_tile_array(image)) {
        tiled_image_unref(copy);
        return nullptr;
    }
    const int count = image->tile_rows * image->tile_columns;
    copy->tiles = new (std::nothrow) Tile*[count]();
    if (!copy->tiles) {
        tiled_image_unref(copy);
        return nullptr;
    }
    copy->validate = image->validate;
    copy->validate_data = image->validate_data;
    for (int i = 0; i < count; ++i) {
        tile_attach(image->tiles[i], copy, i);
        copy->tiles[i] = image->tiles[i];
    }
    return copy;
}

// Tiles already valid keep their pixels; the callback serves those made later or invalidated.
void tiled_image_set_validate(TiledImage* image, TileValidateFunc func, void* data)
{
    image->validate = func;
    image->validate_data = data;
}

Tile* tiled_image_get_tile(TiledImage* image, int x, int y, bool read, bool write)
{
    if (x < 0 || y < 0 || x >= image->width || y >= image->height)
        return nullptr;
    // With 200 pixels across there are 4 columns, so pixel (130, 70) is in tile 1 * 4 + 2 = 6.
    return tiled_image_get_tile_by_index(
        image, (y / kTileSide) * image->tile_columns + x / kTileSide, read, write);
}

// Without `read` the tile comes back unlocked and still shared, even if `write` is set. A locked
// result must be released, with dirty true when it was taken for writing.
Tile* tiled_image_get_tile_by_index(TiledImage* image, int index, bool read, bool write)
{
    if (index < 0 || index >= image->tile_rows * image->tile_columns)
        return nullptr;
    if (!image->tiles && !make_tile_array(image))
        return nullptr;
    Tile* tile = image->tiles[index];
    if (!read)
        return tile;
    // The kept lock may be on a tile about to be unshared; later single-pixel reads would then see
    // the old pixels.
    if (write && image->cached_index == index)
        release_cached_pixel(image);
    // With two images on a tile, the first writer gets a copy and share_count drops to 1, so the
    // second then writes in place.
    if (write && tile->share_count > 1 && !(tile = unshare_tile(image, index)))
        return nullptr;
    if (!tile_lock(tile))
        return nullptr;
    if (write) {
        ++tile->write_count;
        tile->flags |= TILE_DIRTY;
    }
    return tile;
}

Tile* tiled_image_get_tile_at(TiledImage* image, int column, int row, bool read, bool write)
{
    // The column needs its own check: column == tile_columns would otherwise give the first tile
    // of the next row.
    if (column < 0 || row < 0 || column >= image->tile_columns || row >= image->tile_rows)
        return nullptr;
    return tiled_image_get_tile_by_index(image, row * image->tile_columns + column, read, write);
}

void tiled_image_map_tile(TiledImage* image, int x, int y, Tile* tile)
{
    if (x < 0 || y < 0 || x >= image->width || y >= image->height)
        return;
    tiled_image_map_tile_by_index(image, (y / kTileSide) * image->tile_columns + x / kTileSide,
                                  tile);
}

// The tile must have the width, height and bytes of the place it fills, because transfer_rect
// works out its runs from the image.
void tiled_image_map_tile_by_index(TiledImage* image, int index, Tile* tile)
{
    if (index < 0 || index >= image->tile_rows * image->tile_columns || !tile)
        return;
    if (!image->tiles && !make_tile_array(image))
        return;
    if (image->cached_index == index)
        release_cached_pixel(image);
    replace_tile(image, index, tile);
}

// Works on whole tiles: one touched pixel forgets all of its tile. Right and bottom are exclusive
// here, unlike in transfer_rect.
void tiled_image_invalidate_area(TiledImage* image, int x, int y, int width, int height)
{
    if (!image->tiles)
        return;
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + width, image->width), bottom = std::min(y + height, image->height);
    for (int ty = top; ty < bottom; ty = (ty / kTileSide + 1) * kTileSide) {
        for (int tx = left; tx < right; tx = (tx / kTileSide + 1) * kTileSide) {
            const int index = (ty / kTileSide) * image->tile_columns + tx / kTileSide;
            Tile* tile = image->tiles[index];
            if (!(tile->flags & TILE_VALID))
                continue;
            // Without this, the image's own single-pixel lock would make the tile look in use
            // below and keep its old pixels.
            if (image->cached_index == index)
                release_cached_pixel(image);
            if (tile->share_count > 1) {
                // Other images keep their pixels; this one gets a fresh tile.
                if (Tile* fresh = tile_like(tile))
                    replace_tile(image, index, fresh);
                continue;
            }
            if (tile->ref_count > 0)
                continue; // a locked tile's pixels are in use
            tile_cache_flush(tile);
            tile->flags &= ~(TILE_VALID | TILE_DIRTY);
            delete[] tile->data;
            tile->data = nullptr;
            // The slot goes as well, since tile_make_pixels prefers a swapped copy to making
            // pixels anew.
            tile_swap_delete(tile);
        }
    }
}

void tiled_image_tile_position(const TiledImage* image, int index, int* column, int* row)
{
    *column = index % image->tile_columns;
    *row = index / image->tile_columns;
}

// x and y first receive the column and row, then are scaled: tile 6 of a 4-column image is column
// 2, row 1, so (128, 64).
void tiled_image_tile_origin(const TiledImage* image, int index, int* x, int* y)
{
    tiled_image_tile_position(image, index, x, y);
    *x *= kTileSide;
    *y *= kTileSide;
}

// Counts as if all tiles were made and unshared, so images sharing tiles each report the full
// amount.
std::size_t tiled_image_memory_size(const TiledImage* image)
{
    return sizeof(TiledImage) +
           std::size_t(image->tile_rows) * image->tile_columns * (sizeof(Tile) + sizeof(Tile*)) +
           std::size_t(image->width) * image->height * image->bytes;
}

// Neighbouring reads in one tile skip the lock and the cache. The kept lock lasts until another
// tile is read, this one is written, replaced or invalidated, or the image goes.
bool tiled_image_read_pixel(TiledImage* image, int x, int y, BYTE* pixel)
{
    if (x < 0 || y < 0 || x >= image->width || y >= image->height)
        return false;
    const int index = (y / kTileSide) * image->tile_columns + x / kTileSide;
    if (image->cached_index != index) {
        release_cached_pixel(image);
        Tile* tile = tiled_image_get_tile_by_index(image, index, true, false);
        if (!tile)
            return false;
        image->cached_tile = tile;
        image->cached_index = index;
    }
    std::memcpy(pixel, tile_data_pointer(image->cached_tile, x % kTileSide, y % kTileSide),
                image->bytes);
    return true;
}

// Locks and releases on each call and resets the tile's row hints; tiled_image_write_rect suits
// many pixels better.
bool tiled_image_write_pixel(TiledImage* image, int x, int y, const BYTE* pixel)
{
    Tile* tile = tiled_image_get_tile(image, x, y, true, true);
    if (!tile)
        return false;
    std::memcpy(tile_data_pointer(tile, x % kTileSide, y % kTileSide), pixel, image->bytes);
    tile_release(tile, true);
    return true;
}

void tiled_image_read_rect(TiledImage* image, int x1, int y1, int x2, int y2, BYTE* buffer,
                           int stride)
{
    transfer_rect(image, x1, y1, x2, y2, buffer, stride, Direction::Read);
}

void tiled_image_write_rect(TiledImage* image, int x1, int y1, int x2, int y2, const BYTE* buffer,
                            int stride)
{
    // The cast only fits the shared signature: in the Write direction the buffer is just read.
    transfer_rect(image, x1, y1, x2, y2, const_cast<BYTE*>(buffer), stride, Direction::Write);
}

TempBuffer* tiled_image_preview_rect(TiledImage* image, int x, int y, int width, int height,
                                     int previewWidth, int previewHeight)
{
    if (width <= 0 || height <= 0 || previewWidth <= 0 || previewHeight <= 0)
        return nullptr;
    TempBufferPtr preview = make_temp_buffer_ptr(
        temp_buffer_new(previewWidth, previewHeight, image->bytes, 0, 0, nullptr, false));
    if (!preview)
        return nullptr;
    // The smallest factor that still reads at least twice the samples needed one way.
    int factor = 1;
    // Both sides must keep more than twice the preview's size. From 1000 x 1000 to 100 x 100 the
    // factor ends at 4, as 200 * 5 is not below 1000. 2LL keeps the products in 64 bits.
    while (2LL * previewWidth * (factor + 1) < width && 2LL * previewHeight * (factor + 1) < height)
        ++factor;
    PixelRegion from, to;
    pixel_region_attach_tiles(&from, image, x, y, width, height, false);
    pixel_region_attach_temp_buffer(&to, preview.get(), 0, 0, previewWidth, previewHeight);
    if (!pixel_region_subsample(&from, &to, factor))
        return nullptr;
    // The smart pointer owns the buffer until here, so the failure return above does not leak it;
    // the caller owns it from now on.
    return preview.release();
}

TempBuffer* tiled_image_preview(TiledImage* image, int previewWidth, int previewHeight)
{
    return tiled_image_preview_rect(image, 0, 0, image->width, image->height, previewWidth,
                                    previewHeight);
}
