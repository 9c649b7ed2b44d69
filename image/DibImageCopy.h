#pragma once
// Helpers shared by the image's copy and rotation code: new images that keep an image's
// depth and colours, and clipped block copies between images.

#include "image/DibImage.h"

// Makes `dst` a width x height image of `src`'s depth with its own copy of `src`'s palette
// and colour table, its pixels zeroed or left unset. FALSE when it cannot be made.
BOOL create_image_like(const CDibImage& src, CDibImage& dst, int width, int height,
                       CDibImage::NewPixels pixels = CDibImage::NewPixels::Zeroed);

// Copies the width x height block at (sx, sy) of `src` to (dx, dy) of `dst`, clipped to both
// images; alpha values come along where both have planes. Both images' bits are locked by
// the caller.
void copy_image_block(const CDibImage& src, BYTE* srcBits, int sx, int sy, CDibImage& dst,
                      BYTE* dstBits, int dx, int dy, int width, int height);
