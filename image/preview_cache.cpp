/*
 * Keeps scaled copies of an image in a pointer list that owns them, ordered by size. A lookup
 * returns an exact match or scales a new copy from a cached one and inserts it, so the list also
 * grows through reads. The list stores bare pointers, so every removal has to delete the image as
 * well. Callers must not delete what they get, and a pointer is good only until its copy is
 * dropped or the cache is freed.
 */
#include "image/preview_cache.h"

#include <cstring>

#include "image/DibImage.h"
#include "image/dib_bits_scope.h"
#include "platform/message_box.h"
#include "res/image_strings.h"

namespace {

constexpr int kMaxCachedBeforeAdd = 5;

CDibImage* image_at(POSITION pos, const CPtrList& list)
{
    return static_cast<CDibImage*>(list.GetAt(pos));
}

// This is not a full ordering: of 100 x 50 and 50 x 100, neither is larger in both.
bool larger_in_both(const CDibImage& a, const CDibImage& b)
{
    return a.GetWidth() > b.GetWidth() && a.GetHeight() > b.GetHeight();
}

// Inserts before the first copy smaller in both sides, at the end when there is none.
void insert_ordered(CPtrList& list, CDibImage* image)
{
    // With 100 x 100 and 40 x 40 listed, a 60 x 60 copy goes between them; a copy of equal size
    // goes after the one already there.
    for (POSITION pos = list.GetHeadPosition(); pos; list.GetNext(pos)) {
        if (larger_in_both(*image, *image_at(pos, list))) {
            list.InsertBefore(pos, image);
            return;
        }
    }
    list.AddTail(image);
}

// A width x height copy of `source` by nearest neighbour: the source's depth (grey for 8
// bits), with an opaque alpha plane when the source has one. Null when it cannot be made.
CDibImage* scale_nearest(const CDibImage& source, int width, int height)
{
    auto* scaled = new CDibImage;
    const bool made =
        source.GetBitCount() == 8
            ? scaled->CreateGrayDIB(width, height)
            : scaled->CreateDIB(width, height, WORD(source.GetBitCount()), source.GetPalette());
    if (!made || (source.HasAlpha() && !scaled->CreateAlpha(255))) {
        delete scaled;
        return nullptr;
    }
    // Source pixels per target pixel: scaling 100 down to 40 gives 2.5, so x = 39 reads column 97,
    // and the truncated index stays below the source width.
    const double rx = double(source.GetWidth()) / width;
    const double ry = double(source.GetHeight()) / height;
    DibBitsScope from(source);
    DibBitsScope to(*scaled);
    if (!from.get() || !to.get()) {
        AfxMessageBox(IDS_IMAGE_LOW_MEMORY, MB_OK);
        delete scaled;
        return nullptr;
    }
    const int bpp = source.GetBytesPerPixel();
    const BYTE* sourceAlpha = source.GetAlphaPlane();
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>(y * ry);
        for (int x = 0; x < width; ++x) {
            const int sx = static_cast<int>(x * rx);
            // From 8 bits up a pixel fills whole bytes and can be copied; below that several share
            // a byte, so they go through GetPixel and SetPixel.
            if (source.GetBitCount() >= 8) {
                std::memcpy(scaled->GetPixelPtr(x, y, to.get()),
                            source.GetPixelPtr(sx, sy, from.get()), bpp);
            } else {
                DWORD value = 0;
                source.GetPixel(sx, sy, &value, from.get());
                scaled->SetPixel(x, y, value, to.get());
            }
            // Alpha planes are indexed by plain width, without the row padding of the colour rows.
            if (sourceAlpha)
                scaled->GetAlphaPlane()[y * width + x] = sourceAlpha[sy * source.GetWidth() + sx];
        }
    }
    return scaled;
}

} // namespace

CPtrList* preview_cache_add(CPtrList** cache, CDibImage* image)
{
    // Dropping comes before inserting, so the new image can never be the one removed. Adding to
    // five copies makes six; adding to six drops one first.
    if (*cache && (*cache)->GetCount() > kMaxCachedBeforeAdd)
        preview_cache_remove_smallest(cache);
    if (!*cache)
        *cache = new CPtrList;
    insert_ordered(**cache, image);
    return *cache;
}

CDibImage* preview_cache_get(CPtrList** cache, int width, int height)
{
    if (!*cache || width <= 0 || height <= 0)
        return nullptr;
    CPtrList& list = **cache;
    CDibImage* choice = nullptr;
    // The whole list is searched for an exact size first, since larger copies that would also
    // serve can come before it.
    for (POSITION pos = list.GetHeadPosition(); pos; list.GetNext(pos)) {
        CDibImage* entry = image_at(pos, list);
        if (entry->GetWidth() == width && entry->GetHeight() == height)
            return entry;
    }
    for (POSITION pos = list.GetHeadPosition(); pos; list.GetNext(pos)) {
        CDibImage* entry = image_at(pos, list);
        if (entry->GetWidth() < width || entry->GetHeight() < height)
            continue;
        // The choice is kept only while it is larger in both sides: asked for 50 x 50 with squares
        // of 112, 80 and 60 cached, 112 stays. Among equal or incomparable sizes the later one
        // wins.
        if (!choice || !larger_in_both(*choice, *entry))
            choice = entry;
    }
    if (!choice)
        return nullptr;
    CDibImage* scaled = scale_nearest(*choice, width, height);
    if (scaled)
        insert_ordered(list, scaled);
    return scaled;
}

void preview_cache_remove_smallest(CPtrList** cache)
{
    if (!*cache)
        return;
    CPtrList& list = **cache;
    POSITION smallest = nullptr;
    long long smallestArea = 0;
    for (POSITION pos = list.GetHeadPosition(); pos; list.GetNext(pos)) {
        const CDibImage* entry = image_at(pos, list);
        // Widening before the multiplication keeps large areas from overflowing an int.
        const long long area = (long long)entry->GetWidth() * entry->GetHeight();
        if (!smallest || area <= smallestArea) {
            smallest = pos;
            smallestArea = area;
        }
    }
    if (smallest) {
        // The image is deleted first because its pointer is read through the position that
        // RemoveAt ends.
        delete image_at(smallest, list);
        list.RemoveAt(smallest);
    }
}

void preview_cache_free(CPtrList** cache)
{
    if (!*cache)
        return;
    // GetNext returns the current pointer and moves `pos` on, so the loop needs no step of its
    // own.
    for (POSITION pos = (*cache)->GetHeadPosition(); pos;)
        delete static_cast<CDibImage*>((*cache)->GetNext(pos));
    // Clearing the caller's pointer lets a later preview_cache_add start a new list.
    delete *cache;
    *cache = nullptr;
}

void preview_cache_foreach(CPtrList* list, PreviewCacheFunc func, void* data)
{
    if (!list)
        return;
    // `pos` already refers to the next copy when `func` runs, so `func` must not remove that one
    // from the list.
    for (POSITION pos = list->GetHeadPosition(); pos;)
        func(static_cast<CDibImage*>(list->GetNext(pos)), data);
}
