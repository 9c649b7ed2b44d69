#include "document/ImageDoc.h"
#include "formats/ImageFormatRegistry.h"
#include "formats/ImageSaveRequest.h"
#include "formats/bmp/BmpFile.h"
#include "image/DibImage.h"
#include "image/dib.h"

namespace {

ImageReadResult read_bmp_for_image(const char* path, CDibImage& target)
{
    UINT compression = 0;
    int bitCount = 0;
    ImageReadResult result;
    result.dib = ReadBmpFile(path, &compression, &bitCount);
    if (!result.dib)
        return result;
    target.m_nCompression = compression;
    target.m_nOrigBitCount = bitCount;
    BITMAPINFOHEADER header;
    CImageDoc* doc = target.GetDocument();
    if (doc && dib_get_info_header(result.dib, &header) && header.biXPelsPerMeter != 0) {
        const int dotsPerInch = int(header.biXPelsPerMeter * 2.54 / 100);
        doc->SetResolution(dotsPerInch, dotsPerInch);
        doc->SetBitDepth(bitCount);
    }
    return result;
}

int write_bmp_request(ImageSaveRequest& request)
{
    return WriteBmpFile(request.dib, request.path.c_str(), request.document);
}

} // namespace

void RegisterBmpFormat()
{
    RegisterImageReader(FILETYPE_BMP, &read_bmp_for_image);
    for (int format : {kSaveFormatBmp, kSaveFormatDib, kSaveFormatRle})
        RegisterImageWriter(format, &write_bmp_request);
}
