/*
 * Takes the clipboard's picture as a new image. The installed reader is asked for the program's
 * own format first, and the bitmap is pasted when it gives null. Both read functions share this
 * order and differ in how they finish the image.
 */
#include "document/ClipboardPicture.h"

#include <memory>

#include "image/DibImage.h"

namespace {

OwnClipboardImageReader g_ownReader = nullptr;

CDibImage* ReadOwnImage(CImageDoc* doc)
{
    return g_ownReader ? g_ownReader(doc) : nullptr;
}

// The clipboard's bitmap as a new image for `doc`; null when there is none.
std::unique_ptr<CDibImage> ReadBitmap(CImageDoc* doc)
{
    auto image = std::make_unique<CDibImage>();
    if (!image->PasteFromClipboard())
        return nullptr;
    image->SetDocument(doc);
    return image;
}

} // namespace

void SetOwnClipboardImageReader(OwnClipboardImageReader reader)
{
    g_ownReader = reader;
}

CDibImage* ReadClipboardForNewImage(CImageDoc* doc)
{
    if (CDibImage* own = ReadOwnImage(doc)) {
        own->SetOffset(0, 0);
        return own;
    }
    return ReadBitmap(doc).release();
}

CDibImage* ReadClipboardAsImage(CImageDoc* doc)
{
    if (CDibImage* own = ReadOwnImage(doc))
        return own;
    std::unique_ptr<CDibImage> image = ReadBitmap(doc);
    // An opaque plane is added where the bitmap has none; if that fails, the image is freed and
    // the caller gets null.
    if (image && !image->HasAlpha() && !image->CreateAlpha(255))
        return nullptr;
    return image.release();
}
