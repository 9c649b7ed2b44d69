// Saving the image to a file of another format than the work file.

#include "image/DibImage.h"
#include "image/ExportImage.h"
#include "image/ImageFormatRegistry.h"
#include "image/dib.h"
#include "image/image_document_sink.h"
#include "platform/message_box.h"
#include "res/image_strings.h"

namespace {

WORD bits_as_loaded(int saveFormat, int loadedBits)
{
    if ((saveFormat == kSaveFormatPng && loadedBits < 8) ||
        (saveFormat == kSaveFormatGif && loadedBits > 8))
        return 8;
    if (saveFormat == kSaveFormatJpeg)
        return 24;
    return WORD(loadedBits);
}

// The loaded compression where the output can hold it: run-length at its own depth and bit
// fields at 16 or 32 bits, in BMP files only. Elsewhere it would make the conversion fail
// (a run-length BMP could not be saved as JPEG) or reach a writer that cannot take it.
int compression_as_loaded(int saveFormat, UINT compression, WORD bits)
{
    const bool bmp = saveFormat == kSaveFormatBmp || saveFormat == kSaveFormatDib ||
                     saveFormat == kSaveFormatRle;
    const bool fits = (compression == BI_RLE8 && bits == 8) ||
                      (compression == BI_RLE4 && bits == 4) ||
                      (compression == BI_BITFIELDS && (bits == 16 || bits == 32));
    return bmp && fits ? int(compression) : BI_RGB;
}

// Fills the request from the image and its document, lending it the image's DIB (a step
// that changes the pixels copies them first); false (message 165) without a DIB.
bool fill_save_request(const CDibImage& image, const char* path, int saveFormat,
                       ImageSaveRequest& request)
{
    request.dib = image.GetHandle();
    request.dibBorrowed = 1;
    if (!request.dib) {
        AfxMessageBox(IDS_IMAGE_LOW_MEMORY);
        return false;
    }
    request.path = path;
    request.format = saveFormat;
    request.targetBits = WORD(image.GetBitCount());
    request.document = image.GetDocument();
    if (const CImageDoc* doc = image.GetDocument()) {
        image_document_sink().fill_save_request(doc, request);
        if (image.HasAlpha()) {
            request.keepAlpha = 1;
            request.alpha = image.GetAlphaPlane();
        }
    }
    return true;
}

int export_and_free(ImageSaveRequest& request)
{
    const int result = ExportImage(&request);
    if (!request.dibBorrowed)
        GlobalFree(request.dib);
    return result;
}

} // namespace

int CDibImage::SaveToFile(const char* path, int saveFormat)
{
    ImageSaveRequest request;
    if (!fill_save_request(*this, path, saveFormat, request))
        return 0;
    return export_and_free(request);
}

int CDibImage::SaveToFileAsLoaded(const char* path, int saveFormat)
{
    ImageSaveRequest request;
    if (!fill_save_request(*this, path, saveFormat, request))
        return 0;
    request.targetBits = bits_as_loaded(saveFormat, m_nOrigBitCount);
    request.targetCompression =
        compression_as_loaded(saveFormat, m_nCompression, request.targetBits);
    return export_and_free(request);
}
