#pragma once
// The preview cache of an image (CDibImage::m_pPreviewCache): scaled copies that palettes and
// lists show, largest first, so that a size asked for at every repaint is found without
// scaling and a new size is scaled from a cached copy instead of the full image. The list
// holds the copies themselves (CDibImage*, owned by the cache); CDibImage::FreePreviewCache
// and preview_cache_free delete them.

#include "platform/pointer_list.h"

class CDibImage;

// The side of the largest preview the palettes show; a stale cache makes it first so that
// the smaller sizes derive from it.
inline constexpr int kPreviewCacheSide = 112;

// Adds `image` (the cache takes it over), dropping the smallest copy first when more than
// five are cached. A copy goes right before the first one smaller in both sides. Makes the
// list when there is none; returns it.
CPtrList* preview_cache_add(CPtrList** cache, CDibImage* image);
// The cached copy of exactly width x height, else a new one scaled (nearest neighbour) from
// the largest cached copy at least that large, added to the cache. The cache keeps it. Null
// when no copy is large enough, or when pixels cannot be locked (message 165).
CDibImage* preview_cache_get(CPtrList** cache, int width, int height);
// Drops the copy of the smallest area (the later one of equal areas).
void preview_cache_remove_smallest(CPtrList** cache);
// Deletes every copy and the list; the pointer becomes null.
void preview_cache_free(CPtrList** cache);

using PreviewCacheFunc = void (*)(CDibImage* preview, void* data);
// Calls `func` with each cached copy in list order.
void preview_cache_foreach(CPtrList* list, PreviewCacheFunc func, void* data);

// The image reduced to width x height (sizes below 1 count as 1) by BoxScaleRegion, reading
// every s-th pixel of every s-th row with the largest s that still leaves twice the samples
// needed; grey images give grey previews, an alpha plane gives the preview one. Taken from
// the image's cache while it is valid; a stale cache is emptied first and then marked valid.
// The cache owns the result; null when it cannot be made.
CDibImage* preview_cache_make(CDibImage* image, int width, int height);
