/*
 * Connects the PNG reader and writer to the image registries. A loaded image goes back in the
 * result, while the file's depth, interlacing and transparent colour go to the target and its
 * document, and the plain picture route keeps nothing but the DIB handle.
 */
#include <memory>

#include "formats/png/PngFile.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "image/ImageSaveRequest.h"
#include "image/image_document_sink.h"
#include "image/picture_loader.h"

namespace {

ImageReadResult read_png_for_image(const char* path, CDibImage& target)
{
    // ReadPngFile leaves this alone for a file without interlacing, so it has to start as FALSE.
    BOOL interlaced = FALSE;
    COLORREF transparent = COLORREF(-1);
    int fileDepth = 24;
    CImageDoc* doc = target.GetDocument();
    ImageReadResult result;
    result.image = ReadPngFile(path, &interlaced, &transparent, &fileDepth, doc);
    if (!result.image)
        return result;
    // Reached after a successful read, so a failed one leaves the target's depth unchanged.
    target.m_nOrigBitCount = fileDepth;
    if (doc) {
        image_document_sink().set_bit_depth(doc, fileDepth);
        image_document_sink().set_interlaced(doc, interlaced);
        image_document_sink().set_transparent_colour(doc, int(transparent));
    }
    return result;
}

// The colours alone: a plain picture has no alpha plane.
HGLOBAL read_png_picture(const char* path)
{
    // Detach takes the DIB handle out before the unique_ptr deletes the image around it.
    std::unique_ptr<CDibImage> image(ReadPngFile(path, nullptr, nullptr, nullptr, nullptr));
    return image ? image->Detach() : nullptr;
}

int write_png_request(ImageSaveRequest& request)
{
    return WritePngFile(request.path.c_str(), request.dib, request.alpha, request.interlace,
                        request.keepAlpha, request.matte, request.document);
}

} // namespace

void RegisterPngFormat()
{
    RegisterImageReader(FILETYPE_PNG, &read_png_for_image);
    RegisterPictureReader(FILETYPE_PNG, &read_png_picture);
    RegisterImageWriter(kSaveFormatPng, &write_png_request);
}
