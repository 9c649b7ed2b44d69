/*
 * Keeps one owned image between calls; readers only borrow it.
 */
#include "document/LocalClipboard.h"

#include <memory>

#include "image/DibImage.h"

namespace {
std::unique_ptr<CDibImage>& Held()
{
    static std::unique_ptr<CDibImage> image;
    return image;
}
} // namespace

void SetLocalClipboardImage(CDibImage* image)
{
    // Resetting to the pointer already held would delete the image and keep it dangling.
    if (Held().get() != image)
        Held().reset(image);
}

CDibImage* GetLocalClipboardImage()
{
    return Held().get();
}
