#pragma once
// Whether an image's pixels sit in the block a new 24-bit image of its size would have, so
// that work which would otherwise write a new image can write into this one in place.

class CDibImage;

// True when the image's block is the one CreateDIB makes for a 24-bit image of its size: the
// same header, no colour table and nothing after the rows, with no palette on the image or
// the display. The bytes that pad its rows may differ.
bool image_has_plain_rgb_block(const CDibImage& image);
