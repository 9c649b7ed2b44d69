#include "document/ImageDoc.h"
#include "formats/ImageFormatRegistry.h"
#include "formats/ImageSaveRequest.h"
#include "formats/png/PngFile.h"
#include "image/DibImage.h"

namespace {

ImageReadResult read_png_for_image(const char* path, CDibImage& target)
{
    BOOL interlaced = FALSE;
    COLORREF transparent = COLORREF(-1);
    int fileDepth = 24;
    CImageDoc* doc = target.GetDocument();
    ImageReadResult result;
    result.image = ReadPngFile(path, &interlaced, &transparent, &fileDepth, doc);
    if (!result.image)
        return result;
    target.m_nOrigBitCount = fileDepth;
    if (doc) {
        doc->SetBitDepth(fileDepth);
        doc->SetInterlaced(interlaced);
        doc->SetTransparentColor(int(transparent));
    }
    return result;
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
    RegisterImageWriter(kSaveFormatPng, &write_png_request);
}
