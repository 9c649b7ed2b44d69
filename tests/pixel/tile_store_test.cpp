/*
 * Tests an image stored as separate tiles through its rectangle calls, its row and column regions,
 * its duplicates and its previews. PatternImage fills an image with bytes computed from their
 * position, so a later read can be checked against Pattern without a second copy of the pixels.
 * The expected tile sizes put the tile edge at 64 pixels, and many coordinates sit close to 64 or
 * 128 to fall on both sides of an edge. TiledImagePtr drops the image reference at the end of a
 * test, and two tests also check that no tile stays locked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pixel/pixel_region.h"
#include "pixel/temp_buffer.h"
#include "pixel/tile_store.h"
#include "pixel_fixtures.h"

namespace {

struct TiledImageDeleter {
    void operator()(TiledImage* image) const { tiled_image_unref(image); }
};
using TiledImagePtr = std::unique_ptr<TiledImage, TiledImageDeleter>;

BYTE Pattern(int x, int y, int c)
{
    // The sum wraps to a byte: Pattern(129, 120, 1) is 903 + 1560 + 31 = 2494, stored as 190.
    return static_cast<BYTE>(x * 7 + y * 13 + c * 31);
}

// A tiled image of the size whose byte c of pixel (x, y) is Pattern(x, y, c).
TiledImagePtr PatternImage(int width, int height, int bytes)
{
    TiledImagePtr image(tiled_image_new(width, height, bytes));
    std::vector<BYTE> pixels(static_cast<std::size_t>(width) * height * bytes);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < bytes; ++c)
                pixels[(static_cast<std::size_t>(y) * width + x) * bytes + c] = Pattern(x, y, c);
    // The corners are inclusive, hence the - 1, and the last argument is the distance in bytes
    // between two source rows.
    tiled_image_write_rect(image.get(), 0, 0, width - 1, height - 1, pixels.data(), width * bytes);
    return image;
}

} // namespace

TEST(TileStore, RectanglesCrossTileEdges)
{
    TiledImagePtr image = PatternImage(130, 70, 3);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->tile_columns, 3);
    EXPECT_EQ(image->tile_rows, 2);
    // Tiles are numbered row by row: 130 = 64 + 64 + 2 makes index 2 the narrow end of the first
    // row, and 70 = 64 + 6 makes index 5 a tile of the second row, six pixels high.
    EXPECT_EQ(image->tiles[2]->width, 2) << "the last column is narrower";
    EXPECT_EQ(image->tiles[5]->height, 6);

    // A window over the corner where four tiles meet, starting left of the image.
    std::vector<BYTE> out(8 * 4 * 3, 0xEE);
    // The window covers x -2 to 5 and y 62 to 65, so it crosses the tile edge at y = 64. The two
    // columns left of the image have no pixels, and their bytes must keep the 0xEE fill.
    tiled_image_read_rect(image.get(), -2, 62, 5, 65, out.data(), 8 * 3);
    for (int y = 62; y <= 65; ++y) {
        for (int x = -2; x <= 5; ++x) {
            const BYTE* p = &out[((y - 62) * 8 + (x + 2)) * 3];
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(p[c], x < 0 ? 0xEE : Pattern(x, y, c)) << x << "," << y;
        }
    }
    EXPECT_EQ(tile_locked_count(), 0);
}

TEST(TileStore, NewTilesComeFromTheValidateCallback)
{
    TiledImagePtr image(tiled_image_new(100, 10, 1));
    // The callback fills a tile with its own width. A width of 100 splits into 64 and 36, so
    // reading x = 63 and x = 64 shows which tile each value came from.
    tiled_image_set_validate(
        image.get(),
        [](TiledImage*, Tile* tile, void*) {
            std::fill(tile->data, tile->data + tile->size, BYTE(tile->width));
        },
        nullptr);
    BYTE values[2];
    PixelRegion pr;
    pixel_region_attach_tiles(&pr, image.get(), 0, 0, 100, 10, false);
    pixel_region_read_row(&pr, 63, 9, 2, values, 1);
    EXPECT_EQ(values[0], 64);
    EXPECT_EQ(values[1], 36);
}

TEST(TileStore, DuplicatesShareTilesUntilOneWrites)
{
    TiledImagePtr image = PatternImage(70, 10, 1);
    TiledImagePtr copy(tiled_image_duplicate(image.get()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(image->tiles[0], copy->tiles[0]);
    EXPECT_EQ(image->tiles[0]->share_count, 2);

    const BYTE mark = 0xAB;
    // The pixel lies in tile 0, which must be split off before the write: the source keeps 73
    // there while the copy gets 0xAB.
    tiled_image_write_rect(copy.get(), 3, 4, 3, 4, &mark, 1);
    EXPECT_NE(image->tiles[0], copy->tiles[0]);
    EXPECT_EQ(image->tiles[1], copy->tiles[1]) << "only the written tile is copied";
    BYTE original = 0, copied = 0, neighbour = 0;
    tiled_image_read_rect(image.get(), 3, 4, 3, 4, &original, 1);
    tiled_image_read_rect(copy.get(), 3, 4, 3, 4, &copied, 1);
    // The pixel beside the mark shows that the split carried the old contents over instead of
    // starting a blank tile.
    tiled_image_read_rect(copy.get(), 4, 4, 4, 4, &neighbour, 1);
    EXPECT_EQ(original, Pattern(3, 4, 0));
    EXPECT_EQ(copied, mark);
    EXPECT_EQ(neighbour, Pattern(4, 4, 0));

    // x = 66 lies in tile 1, which both images still shared, so its pixels have to outlive the
    // source.
    image.reset();
    tiled_image_read_rect(copy.get(), 66, 1, 66, 1, &copied, 1);
    EXPECT_EQ(copied, Pattern(66, 1, 0)) << "the copy keeps tiles its source dropped";
}

TEST(TileStore, RegionRowsAndColumnsWalkTileByTile)
{
    TiledImagePtr image = PatternImage(130, 140, 2);
    PixelRegion pr;
    pixel_region_attach_tiles(&pr, image.get(), 0, 0, 130, 140, true);
    EXPECT_TRUE(pixel_region_has_alpha(&pr));
    EXPECT_EQ(pixel_region_pixel_bytes(&pr), 2);

    // Samples 60, 63, ..., 129: they cross two tile edges; the row ends at the image.
    std::vector<BYTE> row(2 * 30, 0);
    // A width of 100 at step 3 would be 34 samples or 68 bytes, more than the 60 in the buffer, so
    // the call relies on the row being cut at x = 130, after 24 samples.
    pixel_region_read_row(&pr, 60, 70, 100, row.data(), 3);
    for (int k = 0; k < 24; ++k)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(row[2 * k + c], Pattern(60 + 3 * k, 70, c)) << k;
    EXPECT_EQ(row[2 * 24], 0) << "nothing past the right edge";

    std::vector<BYTE> column(2 * 5, 0);
    // Step 2 over 10 rows samples y = 120, 122, 124, 126 and 128, the last one in the next row of
    // tiles.
    pixel_region_read_column(&pr, 129, 120, 10, column.data(), 2);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(column[2 * k + 1], Pattern(129, 120 + 2 * k, 1));

    const std::vector<BYTE> written = {1, 2, 3, 4, 5, 6, 7, 8};
    pixel_region_write_column(&pr, 64, 62, 4, written.data());
    std::vector<BYTE> back(8, 0);
    pixel_region_read_column(&pr, 64, 62, 4, back.data(), 1);
    EXPECT_EQ(back, written);
    // The row holds x = 63 and x = 64, so back[2] is the first byte of pixel (64, 63), the second
    // pixel of the column just written.
    pixel_region_read_row(&pr, 63, 63, 2, back.data(), 1);
    EXPECT_EQ(back[2], 3);
    std::vector<BYTE> edge(4, 0xEE);
    pixel_region_read_row(&pr, -1, 63, 2, edge.data(), 1);
    EXPECT_EQ(edge[0], 0xEE);
    EXPECT_EQ(edge[2], Pattern(0, 63, 0)) << "pixel 0 is element 1 of a read from x = -1";
    EXPECT_EQ(tile_locked_count(), 0);
}

TEST(TileStore, PreviewAveragesTheImage)
{
    // Left half white, right half black, alpha 255 and 0: the preview's left half is white
    // and opaque, its right half empty.
    TiledImagePtr image(tiled_image_new(200, 100, 2));
    std::vector<BYTE> row(200 * 2);
    for (int x = 0; x < 200; ++x) {
        row[2 * x] = x < 100 ? 255 : 0;
        row[2 * x + 1] = x < 100 ? 255 : 0;
    }
    for (int y = 0; y < 100; ++y)
        tiled_image_write_rect(image.get(), 0, y, 199, y, row.data(), 400);

    // One preview pixel stands for a 10 by 10 block: column 3 covers x 30 to 39 and column 15
    // covers x 150 to 159.
    TempBufferPtr preview = make_temp_buffer_ptr(tiled_image_preview(image.get(), 20, 10));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->bytes, 1);
    ASSERT_NE(preview->alpha, nullptr);
    EXPECT_EQ(buffer_pixel(preview.get(), 3, 5), (std::vector<int>{255, 255}));
    EXPECT_EQ(buffer_pixel(preview.get(), 15, 5), (std::vector<int>{0, 0}));

    TempBufferPtr part =
        make_temp_buffer_ptr(tiled_image_preview_rect(image.get(), 90, 0, 20, 100, 2, 10));
    ASSERT_TRUE(part);
    EXPECT_EQ(buffer_pixel(part.get(), 0, 0), (std::vector<int>{255, 255}));
    // Half a white sample among transparent ones: white, one fifth as opaque.
    EXPECT_EQ(buffer_pixel(part.get(), 1, 0), (std::vector<int>{255, 51}));
}

TEST(TileStore, RefusesBadSizes)
{
    EXPECT_EQ(tiled_image_new(0, 10, 1), nullptr);
    EXPECT_EQ(tiled_image_new(10, 10, 5), nullptr);
    // 2^30 by 2^30 pixels would be 2^60 bytes, a count that does not fit in an int.
    EXPECT_EQ(tiled_image_new(1 << 30, 1 << 30, 1), nullptr);
    TiledImagePtr image(tiled_image_new(10, 10, 1));
    EXPECT_EQ(tiled_image_get_tile(image.get(), 10, 0, true, false), nullptr);
    EXPECT_EQ(tiled_image_get_tile(image.get(), -1, 0, true, false), nullptr);
}
