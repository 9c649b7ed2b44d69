#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "formats/pcx/PcxFile.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "image/ImageSaveRequest.h"
#include "image/dib.h"
#include "image/image_document_sink.h"
#include "platform/message_box.h"

namespace {

// A DIB with the alpha of the file's fourth plane, as a new image.
CDibImage* image_with_alpha(HGLOBAL dib, const std::vector<BYTE>& alpha)
{
    auto image = std::make_unique<CDibImage>();
    if (!image->Attach(dib)) {
        if (image->GetHandle() != dib)
            GlobalFree(dib);
        return nullptr;
    }
    BYTE* plane = image->CreateAlphaUnset();
    if (!plane)
        return nullptr;
    std::copy(alpha.begin(), alpha.end(), plane);
    return image.release();
}

ImageReadResult read_pcx_for_image(const char* path, CDibImage& target)
{
    ImageReadResult result;
    std::vector<BYTE> alpha;
    HGLOBAL dib = ReadPcxFile(nullptr, path, nullptr, &alpha);
    BITMAPINFOHEADER header;
    CImageDoc* doc = target.GetDocument();
    if (doc && dib && dib_get_info_header(dib, &header) && header.biXPelsPerMeter > 0 &&
        header.biYPelsPerMeter > 0)
        image_document_sink().set_resolution(doc,
                                             int(std::lround(header.biXPelsPerMeter * 2.54 / 100)),
                                             int(std::lround(header.biYPelsPerMeter * 2.54 / 100)));
    if (dib && !alpha.empty())
        result.image = image_with_alpha(dib, alpha);
    else
        result.dib = dib;
    return result;
}

int write_pcx_request(ImageSaveRequest& request)
{
    BITMAPINFOHEADER header;
    if (!dib_get_info_header(request.dib, &header))
        return 0;
    if (!PcxWidthFits(int(header.biWidth), header.biBitCount)) {
        AfxMessageBox("A PCX file cannot hold an image " + std::to_string(header.biWidth) +
                          " pixels wide (65,534 at most for 8 and 24 bits per pixel).",
                      MB_OK | MB_ICONWARNING);
        return 0;
    }
    const CImageDoc* doc = request.document;
    return WritePcxFile(request.dib, request.path.c_str(),
                        doc ? image_document_sink().resolution_x(doc) : 0,
                        doc ? image_document_sink().resolution_y(doc) : 0);
}

} // namespace

void RegisterPcxFormat()
{
    RegisterImageReader(FILETYPE_PCX, &read_pcx_for_image);
    RegisterImageWriter(kSaveFormatPcx, &write_pcx_request);
}
