/*
 * Checks tiled images from single tiles up to the cache that moves their pixels to a swap file.
 * Images are filled and read back through pixel and rectangle calls, while the tests look at tile
 * pointers, swap offsets and the count of locked tiles to see what happened underneath. The cache
 * and swap file are shared by the whole process, so each cache test sets its own limit once the
 * fixture has set up the clock and swap file. Time moves only when a test advances the manual
 * clock.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "pixel/swap_file.h"
#include "pixel/tile_cache.h"
#include "pixel/tile_levels.h"
#include "pixel/tile_store.h"
#include "platform/timers.h"

namespace {

// A tiled image of `tiles` 64 x 64 tiles in a row, pixel bytes numbered through.
TiledImage* NumberedImage(int tiles, int bytes)
{
    TiledImage* image = tiled_image_new(tiles * kTileSide, kTileSide, bytes);
    std::vector<BYTE> pixels(std::size_t(tiles) * kTileSide * kTileSide * bytes);
    // The i / 251 term breaks the 256-byte cycle of i * 31. Without it, four-byte tiles, whose
    // rows are 64 * 4 = 256 bytes, would all hold the same pixels and a mixed-up tile would go
    // unseen.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<BYTE>(i * 31 + i / 251);
    tiled_image_write_rect(image, 0, 0, image->width - 1, kTileSide - 1, pixels.data(),
                           image->width * bytes);
    return image;
}

std::vector<BYTE> ReadAll(TiledImage* image)
{
    std::vector<BYTE> pixels(std::size_t(image->width) * image->height * image->bytes);
    tiled_image_read_rect(image, 0, 0, image->width - 1, image->height - 1, pixels.data(),
                          image->width * image->bytes);
    return pixels;
}

TEST(TileStore, RowHintsFollowAlpha)
{
    TiledImage* image = tiled_image_new(64, 64, 4);
    std::vector<BYTE> rows(64 * 4 * 3, 0);
    for (int x = 0; x < 64; ++x) {
        rows[(64 + x) * 4 + 3] = 255;               // row 1 opaque
        rows[(128 + x) * 4 + 3] = x == 5 ? 255 : 0; // row 2 mixed
    }
    tiled_image_write_rect(image, 0, 0, 63, 2, rows.data(), 64 * 4);
    Tile* tile = tiled_image_get_tile(image, 0, 0, true, false);
    tile_update_rowhints(tile, 0, 3);
    EXPECT_EQ(tile_get_rowhint(tile, 0), TILE_ROWHINT_TRANSPARENT);
    EXPECT_EQ(tile_get_rowhint(tile, 1), TILE_ROWHINT_OPAQUE);
    EXPECT_EQ(tile_get_rowhint(tile, 2), TILE_ROWHINT_MIXED);
    EXPECT_EQ(tile_get_rowhint(tile, 3), TILE_ROWHINT_UNKNOWN);
    tile_release(tile, true); // a write forgets the hints
    tile = tiled_image_get_tile(image, 0, 0, true, false);
    EXPECT_EQ(tile_get_rowhint(tile, 1), TILE_ROWHINT_UNKNOWN);
    tile_release(tile, false);
    tiled_image_unref(image);

    TiledImage* colour = tiled_image_new(10, 10, 3);
    tile = tiled_image_get_tile(colour, 0, 0, true, false);
    // Asking for 64 rows of a 10-row image is allowed, and without an alpha byte a row counts as
    // opaque.
    tile_update_rowhints(tile, 0, 64);
    EXPECT_EQ(tile_get_rowhint(tile, 9), TILE_ROWHINT_OPAQUE);
    tile_release(tile, false);
    tiled_image_unref(colour);
}

TEST(TileStore, PixelReadsHoldOneTile)
{
    TiledImage* image = NumberedImage(2, 3);
    BYTE pixel[3], again[3];
    ASSERT_TRUE(tiled_image_read_pixel(image, 1, 1, pixel));
    EXPECT_EQ(tile_locked_count(), 1);
    // Column 70 lies in the second tile; the count stays at 1 because the first tile is let go
    // when the next is held.
    ASSERT_TRUE(tiled_image_read_pixel(image, 70, 1, again));
    EXPECT_EQ(tile_locked_count(), 1);
    const BYTE white[3] = {255, 255, 255};
    ASSERT_TRUE(tiled_image_write_pixel(image, 70, 1, white)); // lets the cached tile go
    ASSERT_TRUE(tiled_image_read_pixel(image, 70, 1, again));
    EXPECT_EQ(std::memcmp(again, white, 3), 0);
    EXPECT_FALSE(tiled_image_read_pixel(image, 128, 0, again));
    tiled_image_unref(image);
    EXPECT_EQ(tile_locked_count(), 0);
}

TEST(TileStore, InvalidatingUnsharesAndForgets)
{
    TiledImage* original = NumberedImage(2, 3);
    const std::vector<BYTE> before = ReadAll(original);
    TiledImage* copy = tiled_image_duplicate(original);
    // The duplicate shares its tiles with the original, so the first one must be unshared before
    // it is forgotten, or the original would lose its pixels too. The area is x, y, width and
    // height, unlike the rectangle calls, which take the last column and row.
    tiled_image_invalidate_area(copy, 0, 0, 64, 64);
    EXPECT_EQ(ReadAll(original), before);
    const std::vector<BYTE> forgotten = ReadAll(copy);
    EXPECT_EQ(forgotten[0], 0);                                   // made again: zeros
    EXPECT_EQ(forgotten[64 * 3], before[64 * 3]);                 // second tile untouched
    EXPECT_NE(original->tiles[0], copy->tiles[0]);
    EXPECT_EQ(original->tiles[1], copy->tiles[1]);
    tiled_image_unref(copy);
    tiled_image_unref(original);
    EXPECT_EQ(tile_locked_count(), 0);
}

TEST(TileLevels, PickLevel)
{
    EXPECT_EQ(tile_levels_pick_level(1000, 1000, 1.0), 0);
    // Level 1 is half size; level 2, at 0.25, would already be too small for 0.3.
    EXPECT_EQ(tile_levels_pick_level(1000, 1000, 0.3), 1);
    EXPECT_EQ(tile_levels_pick_level(1000, 1000, 0.01), 3); // stops at 125 x 125
}

TEST(TileLevels, FirstLevelWeightsByAlpha)
{
    TileLevels* levels = tile_levels_new(TILE_LEVELS_RGBA, 128, 2);
    // Three 2 x 2 blocks: all transparent, all opaque, half opaque.
    const BYTE rows[2][6][4] = {
        {{10, 20, 30, 0}, {50, 60, 70, 0}, {10, 20, 30, 255}, {50, 60, 70, 255},
         {200, 0, 0, 255}, {0, 200, 0, 0}},
        {{10, 20, 30, 0}, {50, 60, 70, 0}, {11, 21, 31, 255}, {51, 61, 71, 255},
         {200, 0, 0, 255}, {0, 200, 0, 0}}};
    tiled_image_write_rect(levels->levels[0], 0, 0, 5, 1, &rows[0][0][0], 6 * 4);
    bool reduced = false;
    TiledImage* half = tile_levels_get_level(levels, 1, &reduced);
    ASSERT_TRUE(reduced);
    ASSERT_EQ(half->width, 64);
    BYTE p[4];
    tiled_image_read_pixel(half, 0, 0, p);
    EXPECT_EQ(std::vector<BYTE>(p, p + 4), (std::vector<BYTE>{0, 0, 0, 0}));
    tiled_image_read_pixel(half, 1, 0, p);
    // Red is (10 + 50 + 11 + 51) / 4 = 30.5, rounded up to 31.
    EXPECT_EQ(std::vector<BYTE>(p, p + 4), (std::vector<BYTE>{31, 41, 51, 255}));
    tiled_image_read_pixel(half, 2, 0, p);
    // Colour comes out multiplied by its share of alpha: red is (200 + 200) / 4 = 100, not 200,
    // and the transparent green adds nothing. Alpha is 510 / 4 = 127.5, rounded to 128.
    EXPECT_EQ(std::vector<BYTE>(p, p + 4), (std::vector<BYTE>{100, 0, 0, 128}));
    // Nothing smaller than 32 on both sides is made.
    EXPECT_EQ(tile_levels_get_level(levels, 9, &reduced), half);
    tile_levels_free(levels);
    EXPECT_EQ(tile_locked_count(), 0);
}

class TileCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before tile_cache_init in the test body, so that the cache's idle timers run
        // on this clock.
        SetTimerClock(clock);
        swap_file_init();
    }
    void TearDown() override
    {
        // The cache keeps tiles in the swap file, so it is shut down first.
        tile_cache_exit();
        swap_file_exit();
        SetTimerClock(nullptr);
        EXPECT_EQ(tile_locked_count(), 0);
    }
    std::shared_ptr<ManualTimerClock> clock = std::make_shared<ManualTimerClock>();
};

TEST_F(TileCacheTest, SmallCacheSwapsTilesOutAndBack)
{
    const int tileBytes = kTileSide * kTileSide * 3;
    tile_cache_init(4 * tileBytes, 0);
    TiledImage* image = NumberedImage(16, 3);
    EXPECT_LE(tile_cache_size(), 4u * tileBytes);
    int swapped = 0;
    // A tile counts as swapped when its pixels are out of memory and it has a place in the file:
    // 16 tiles less the 4 that fit leaves 12.
    for (int i = 0; i < 16; ++i)
        swapped += image->tiles[i]->data == nullptr && image->tiles[i]->swap_offset >= 0;
    EXPECT_EQ(swapped, 12);
    std::vector<BYTE> expected(std::size_t(16) * kTileSide * kTileSide * 3);
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<BYTE>(i * 31 + i / 251);
    EXPECT_EQ(ReadAll(image), expected);
    tiled_image_unref(image);
    EXPECT_EQ(tile_cache_size(), 0u);
}

TEST_F(TileCacheTest, IdleStepsWriteAheadTenTilesAtATime)
{
    // The limit is far above the 25 * 4096 = 102400 bytes used, so tiles are written because of
    // idle time and not for lack of room.
    tile_cache_init(0xFFFFFFFF, 0);
    TiledImage* image = NumberedImage(25, 1);
    const std::uint64_t tileBytes = kTileSide * kTileSide;
    EXPECT_EQ(tile_cache_dirty_size(), 25 * tileBytes);
    clock->Advance(1000); // activity since the start: wait another second
    EXPECT_EQ(tile_cache_dirty_size(), 25 * tileBytes);
    clock->Advance(1000); // quiet: the write-ahead steps begin
    clock->Advance(20);
    EXPECT_EQ(tile_cache_dirty_size(), 15 * tileBytes);
    // Two more steps take the 15 left to 5 and then 0, after which no timer is left running.
    clock->Advance(20);
    clock->Advance(20);
    EXPECT_EQ(tile_cache_dirty_size(), 0u);
    EXPECT_EQ(clock->RunningCount(), 0);
    // Written tiles keep their pixels until the cache needs the room.
    EXPECT_NE(image->tiles[0]->data, nullptr);
    tiled_image_unref(image);
}

TEST_F(TileCacheTest, SwapGapsMergeAndTrailingGapsAreCut)
{
    const std::int64_t slot = 4 * kTileSide * kTileSide;
    tile_cache_init(slot, 0); // room for one tile: the three released before it are swapped
    TiledImage* image = NumberedImage(4, 4);
    // The file is 16 MiB long though three slots need only 49152 bytes; the rest is a single gap
    // starting there.
    EXPECT_EQ(swap_file_end(), 16 * 1024 * 1024);
    SwapGap gaps[4];
    ASSERT_EQ(swap_file_gaps(gaps, 4), 1);
    EXPECT_EQ(gaps[0].start, 3 * slot);

    // Freeing slot 0 also cuts the file's unused tail after slot 2.
    tiled_image_invalidate_area(image, 0, 0, 64, 64);
    // Slot 2 is still in use, so the file can't be cut below its end, 3 * 16384 = 49152.
    EXPECT_EQ(swap_file_end(), 3 * slot);
    tiled_image_invalidate_area(image, 64, 0, 64, 64); // slot 1 merges with slot 0's gap
    ASSERT_EQ(swap_file_gaps(gaps, 4), 1);
    EXPECT_EQ(gaps[0].start, 0);
    EXPECT_EQ(gaps[0].end, 2 * slot);
    tiled_image_invalidate_area(image, 128, 0, 64, 64); // all free: the file is cut to 0
    EXPECT_EQ(swap_file_gaps(gaps, 4), 0);
    EXPECT_EQ(swap_file_end(), 0);
    tiled_image_unref(image);
}

} // namespace
