/*
 * Plugs the libjpeg reader and writer into the registries for images, built-in pictures and
 * picture files. Loading decodes the pixels first and, when the target has a document, fills in
 * its interlace flag, bit depth and marker blocks from the same file. Saving looks at the document
 * to pick between the plain writer and the one that carries markers. The callbacks keep no state
 * between calls, and RegisterJpegFormat has to run before the registries can reach them.
 */
#include "base/text/path_parts.h"
#include "formats/jpeg/JpegFile.h"
#include "formats/jpeg/jpeg_markers.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "image/ImageSaveRequest.h"
#include "image/image_document_sink.h"
#include "image/picture_loader.h"
#include "platform/message_box.h"

namespace {

constexpr int kDefaultDpi = 72;

ImageReadResult read_jpeg_for_image(const char* path, CDibImage& target)
{
    int progressive = 0;
    bool damaged = false;
    ImageReadResult result;
    result.dib = ReadJpegFile(path, &progressive, &damaged);
    // A failed decode returns here with a null dib, before the target or its document has been
    // touched.
    if (!result.dib)
        return result;
    if (damaged && target.GetDocument())
        AfxMessageBox("\"" + GetFileNamePart(path) +
                          "\" has damaged data; it was opened as far as it could be read.",
                      MB_OK | MB_ICONINFORMATION);
    target.m_nOrigBitCount = 24;
    if (CImageDoc* doc = target.GetDocument()) {
        // The document's interlace flag: the save settings take it as their progressive
        // choice when the document is set up from the file.
        image_document_sink().set_interlaced(doc, progressive);
        image_document_sink().set_bit_depth(doc, 24);
        // The result is ignored on purpose of the flow: the pixels are already decoded, so the
        // image opens even when its markers cannot be read.
        ReadJpegMarkers(path, doc);
    }
    return result;
}

bool progressive_of(const CImageDoc& doc)
{
    return image_document_sink().progressive(&doc);
}

// Profiles and application markers only libjpeg's writer carries.
bool holds_marker_blocks(const CImageDoc& doc)
{
    // The null size pointer makes this a test for presence alone. A comment block is not looked
    // for, so a comment by itself does not select the marker writer.
    if (image_document_sink().find_metadata_block(&doc, kIccBlockName, nullptr) ||
        image_document_sink().find_metadata_block(&doc, kIptcBlockName, nullptr))
        return true;
    for (int n = 1; n <= 15; ++n) {
        const std::string name = "APP" + std::to_string(n);
        if (image_document_sink().find_metadata_block(&doc, name.c_str(), nullptr))
            return true;
    }
    return false;
}

int write_jpeg_request(ImageSaveRequest& request)
{
    const char* path = request.path.c_str();
    CImageDoc* doc = request.document;
    // This path takes its comment from the document's blocks, while the plain path below takes it
    // from the request.
    if (doc && (progressive_of(*doc) || holds_marker_blocks(*doc)))
        return WriteJpegWithMarkers(path, request.dib, request.quality, progressive_of(*doc), doc,
                                    request.markerOption);
    const int xDpi = doc ? image_document_sink().resolution_x(doc) : kDefaultDpi;
    const int yDpi = doc ? image_document_sink().resolution_y(doc) : kDefaultDpi;
    return WriteJpegFile(request.dib, path, request.quality, FALSE, request.comment, xDpi, yDpi);
}

HGLOBAL read_jpeg_picture(const char* path)
{
    return ReadJpegFile(path, nullptr);
}

// Built-in pictures in memory decode without the file's load fields.
HGLOBAL decode_jpeg_picture(const BYTE* data, std::size_t size)
{
    return DecodeJpegMemory(data, size);
}

} // namespace

void RegisterJpegFormat()
{
    RegisterImageReader(FILETYPE_JPEG, &read_jpeg_for_image);
    RegisterImageWriter(kSaveFormatJpeg, &write_jpeg_request);
    RegisterImageDecoder(FILETYPE_JPEG, &decode_jpeg_picture);
    RegisterPictureReader(FILETYPE_JPEG, &read_jpeg_picture);
}
