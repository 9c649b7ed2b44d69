/*
 * Connects the GIF codec to the program's format registry through two readers and a writer, which
 * RegisterGifFormat hands over. The document reader asks about animated files first, then decodes,
 * and passes depth, interlacing, transparent colour and comment to the document. Its result
 * carries the plain DIB, or an image with an alpha plane in its place when the file has a
 * transparent index.
 */
#include <cstring>

#include "formats/MetadataBlock.h"
#include "formats/gif/GifFile.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "image/ImageSaveRequest.h"
#include "image/dib.h"
#include "image/image_document_sink.h"
#include "image/picture_loader.h"
#include "platform/message_box.h"
#include "res/format_file_strings.h"

namespace {

// What LoadFile returns for an open the user declined.
constexpr LRESULT kDeclinedOpen = 2;

void keep_comment(CImageDoc& doc, const char* comment)
{
    // An empty comment adds no block; the stored size includes the terminator.
    const std::size_t length = std::strlen(comment);
    if (length > 0)
        image_document_sink().add_metadata_block(
            &doc,
            metadata_block_new("comment", 1, DWORD(length + 1), comment, METADATA_KIND_BYTES));
}

// The palette image with an alpha plane that is 0 on every pixel of the transparent index.
CDibImage* image_with_transparency(HGLOBAL dib, int transparentIndex)
{
    auto* image = new CDibImage();
    // This function takes over `dib` whatever the outcome. Only a failed Attach leaves it to be
    // freed here; after a successful one it belongs to the image and must not be freed separately.
    if (!image->Attach(dib)) {
        delete image;
        GlobalFree(dib);
        return nullptr;
    }
    BYTE* alpha = image->CreateAlpha(255);
    if (!alpha) {
        delete image;
        return nullptr;
    }
    GlobalLockGuard lock(dib);
    for (int y = 0; y < image->GetHeight(); ++y) {
        // The alpha plane has one byte per pixel and no padding between rows, so the pointer
        // simply runs on from row to row.
        for (int x = 0; x < image->GetWidth(); ++x, ++alpha) {
            DWORD index = 0;
            dib_get_pixel(x, y, &index, lock.get());
            if (int(index) == transparentIndex)
                *alpha = 0;
        }
    }
    return image;
}

ImageReadResult read_gif_for_image(const char* path, CDibImage& target)
{
    ImageReadResult result;
    if (IsAnimatedGif(path)
        && AfxMessageBox(IDS_GIF_ANIMATED_FIRST_FRAME, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        // Marks the open as declined and returns before anything is decoded or the document is
        // touched.
        result.finished = kDeclinedOpen;
        return result;
    }
    int transparentIndex = -1;
    BOOL interlaced = FALSE;
    char comment[kGifCommentBufferSize] = {};
    COLORREF transparent = COLORREF(-1);
    result.dib = ReadGifFile(path, &transparentIndex, nullptr, nullptr, &interlaced, comment,
                             &transparent);
    if (!result.dib)
        return result;
    // Read while the DIB is certain to exist, as image_with_transparency below may free it.
    target.m_nOrigBitCount = dib_handle_bit_count(result.dib);
    if (CImageDoc* doc = target.GetDocument()) {
        image_document_sink().set_bit_depth(doc, target.m_nOrigBitCount);
        image_document_sink().set_interlaced(doc, interlaced);
        image_document_sink().set_transparent_colour(doc,
                                                     transparentIndex >= 0 ? int(transparent) : -1);
        keep_comment(*doc, comment);
    }
    if (transparentIndex >= 0) {
        result.image = image_with_transparency(result.dib, transparentIndex);
        // The DIB now belongs to the image, or is gone if that call failed; keeping the handle
        // would give it two owners. After a failure the result holds neither image nor DIB.
        result.dib = nullptr;
    }
    return result;
}

// The first frame, without the question an animated file asks on open.
HGLOBAL read_gif_picture(const char* path)
{
    return ReadGifFile(path, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// The request's matte serves as the transparent colour, which counts only with keepAlpha.
int write_gif_request(ImageSaveRequest& request)
{
    return WriteGifFile(request.path.c_str(), request.dib, request.interlace, request.keepAlpha,
                        request.matte, request.comment);
}

} // namespace

void RegisterGifFormat()
{
    RegisterImageReader(FILETYPE_GIF, &read_gif_for_image);
    RegisterPictureReader(FILETYPE_GIF, &read_gif_picture);
    RegisterImageWriter(kSaveFormatGif, &write_gif_request);
}
