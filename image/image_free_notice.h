#pragma once
// Code above the image that keeps a pointer to an image it does not own (the clone and heal
// tools' sources) hears when that image frees its pixels, so that it never paints from freed
// memory.

class CDibImage;

using ImageFreeListener = void (*)(CDibImage* image);

// Adds the listener; adding one that listens already changes nothing.
void ListenForImageFree(ImageFreeListener listener);
// Tells every listener that `image` frees its pixels (CDibImage::Free).
void NotifyImageFree(CDibImage* image);
