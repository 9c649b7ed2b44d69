/*
 * Exercises a cache of scaled-down copies of an image, kept as a list ordered from the largest to
 * the smallest. Asking for a size that is not there scales it from a larger copy and stores the
 * result, so a lookup can change the list. The functions take the address of the list pointer: the
 * first add creates the list and freeing sets the pointer back to null. Copies handed to the cache
 * belong to it, and the pointers it returns stay its property.
 */
#include "image/preview_cache.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "image/DibImage.h"

namespace {

// Returns a raw pointer on purpose: each caller passes it to preview_cache_add, which takes it
// over, so it must not be deleted in the test.
CDibImage* make_preview(int width, int height)
{
    auto* image = new CDibImage;
    EXPECT_TRUE(image->CreateDIB(width, height, 24));
    return image;
}

// Lists the sizes in the cache's own order, which makes order and contents comparable at once. The
// callback is a plain function pointer and cannot capture, so the vector travels through the void
// pointer.
std::vector<std::pair<int, int>> sizes_of(CPtrList* cache)
{
    std::vector<std::pair<int, int>> sizes;
    preview_cache_foreach(
        cache,
        [](CDibImage* preview, void* data) {
            static_cast<std::vector<std::pair<int, int>>*>(data)->emplace_back(
                preview->GetWidth(), preview->GetHeight());
        },
        &sizes);
    return sizes;
}

} // namespace

TEST(PreviewCache, OrderedLargestFirstAndScaledFromTheLargest)
{
    CPtrList* cache = nullptr;
    CDibImage* big = make_preview(200, 100);
    // Each pixel stores its coordinates, so a scaled copy shows where its pixels were taken from.
    // The 100 x 50 copy gets no such pattern and would give itself away as the source.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            big->SetPixel(x, y, RGB(x, y, 7));
    preview_cache_add(&cache, make_preview(100, 50));
    preview_cache_add(&cache, big);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(sizes_of(cache), (std::vector<std::pair<int, int>>{{200, 100}, {100, 50}}));

    CDibImage* small = preview_cache_get(&cache, 50, 25);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(sizes_of(cache), (std::vector<std::pair<int, int>>{{200, 100}, {100, 50}, {50, 25}}));
    // Scaled from the 200 x 100 copy: pixel (x, y) comes from (4x, 4y).
    EXPECT_EQ(small->GetPixelValue(3, 2), LONG(RGB(12, 8, 7)));
    // A second request returns the stored copy itself, not an equal new one.
    EXPECT_EQ(preview_cache_get(&cache, 50, 25), small);
    EXPECT_EQ(preview_cache_get(&cache, 100, 50), preview_cache_get(&cache, 100, 50));
    // No copy is 300 wide, and the cache does not scale up: the result is null and the list keeps
    // its three entries.
    EXPECT_EQ(preview_cache_get(&cache, 300, 10), nullptr);
    EXPECT_EQ(sizes_of(cache).size(), 3u);

    preview_cache_free(&cache);
    EXPECT_EQ(cache, nullptr);
}

// The cache holds six copies. The sizes are added out of order, so the test also covers sorted
// insertion; adding 70 as the seventh pushes out 10, the smallest and not the oldest.
TEST(PreviewCache, SeventhCopyDropsTheSmallest)
{
    CPtrList* cache = nullptr;
    const int sides[] = {60, 10, 50, 40, 30, 20};
    for (int side : sides)
        preview_cache_add(&cache, make_preview(side, side));
    ASSERT_EQ(cache->GetCount(), 6);
    preview_cache_add(&cache, make_preview(70, 70));
    EXPECT_EQ(sizes_of(cache), (std::vector<std::pair<int, int>>{
                                   {70, 70}, {60, 60}, {50, 50}, {40, 40}, {30, 30}, {20, 20}}));
    preview_cache_free(&cache);
}

// Scaling from 8 to 4 takes every second pixel: (3, 3) comes from (6, 6), and the alpha at (2, 1)
// from (4, 2). The scaled copy keeps the depth of its source and has an alpha plane if the source
// has one.
TEST(PreviewCache, GreyStaysGreyAndAlphaComesAlong)
{
    CPtrList* cache = nullptr;
    auto* grey = new CDibImage;
    ASSERT_TRUE(grey->CreateGrayDIB(8, 8));
    grey->SetPixel(6, 6, 99);
    preview_cache_add(&cache, grey);
    CDibImage* small = preview_cache_get(&cache, 4, 4);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->GetBitCount(), 8);
    EXPECT_FALSE(small->HasAlpha());
    EXPECT_EQ(small->GetPixelValue(3, 3), 99);
    preview_cache_free(&cache);

    CDibImage* layer = make_preview(8, 8);
    ASSERT_TRUE(layer->CreateAlpha(255));
    layer->SetAlpha(4, 2, 30);
    preview_cache_add(&cache, layer);
    // The earlier grey copy was deleted with its cache, so small has to be fetched again from the
    // new list.
    small = preview_cache_get(&cache, 4, 4);
    ASSERT_NE(small, nullptr);
    ASSERT_TRUE(small->HasAlpha());
    EXPECT_EQ(small->GetAlpha(2, 1), 30);
    EXPECT_EQ(small->GetAlpha(0, 0), 255);
    preview_cache_free(&cache);
}

TEST(PreviewCache, TheImageFreesItsCache)
{
    // An image owns its cache: freeing the image deletes the copies (checked by the leak
    // sanitizer).
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(8, 8, 24));
    // The image's own list pointer is passed by address, so the new list hangs on the image from
    // here on.
    preview_cache_add(&image.m_pPreviewCache, make_preview(4, 4));
    ASSERT_NE(preview_cache_get(&image.m_pPreviewCache, 2, 2), nullptr);
    image.Free();
    EXPECT_EQ(image.m_pPreviewCache, nullptr);
}
