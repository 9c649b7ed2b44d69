/*
 * Connects the BMP reader and writer to the image, picture and save registries. An image load
 * returns either the DIB as read or, when its pixels carry alpha, a finished image with an alpha
 * plane. It also records the file's compression and depth in the target and passes its resolution
 * to the document.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "formats/bmp/BmpFile.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "image/ImageSaveRequest.h"
#include "image/dib.h"
#include "image/dib_unpack.h"
#include "image/image_document_sink.h"
#include "image/picture_loader.h"

namespace {

// The picture of a DIB whose pixels carry alpha, with that alpha as its plane; null when
// memory is short.
CDibImage* image_with_alpha(HGLOBAL dib, const std::vector<BYTE>& alpha)
{
    HGLOBAL plain = ConvertDibToPlain(dib);
    auto image = std::make_unique<CDibImage>();
    if (!plain || !image->Attach(plain)) {
        // After a failed Attach the plain DIB is still ours to free; GlobalFree accepts null.
        // After a successful one the image owns it, so the later exit frees nothing itself.
        GlobalFree(plain);
        return nullptr;
    }
    BYTE* plane = image->CreateAlpha(255);
    if (!plane)
        return nullptr;
    // The vector must not hold more bytes than the plane, since the copy has no bound of its own.
    std::copy(alpha.begin(), alpha.end(), plane);
    return image.release();
}

ImageReadResult read_bmp_for_image(const char* path, CDibImage& target)
{
    UINT compression = 0;
    int bitCount = 0;
    DWORD alphaMask = 0;
    ImageReadResult result;
    result.dib = ReadBmpFile(path, &compression, &bitCount, &alphaMask);
    if (!result.dib)
        return result;
    const std::vector<BYTE> alpha = DibAlphaPlane(result.dib, alphaMask);
    if (!alpha.empty()) {
        result.image = image_with_alpha(result.dib, alpha);
        // The image was built from a widened copy, so the DIB can go. Clearing the handle leaves
        // one picture in the result, or an empty result if the image failed.
        GlobalFree(std::exchange(result.dib, nullptr));
        if (!result.image)
            return result;
    }
    target.m_nCompression = compression;
    target.m_nOrigBitCount = bitCount;
    BITMAPINFOHEADER header;
    CImageDoc* doc = target.GetDocument();
    HGLOBAL picture = result.dib ? result.dib : result.image->GetHandle();
    if (doc && dib_get_info_header(picture, &header) && header.biXPelsPerMeter != 0) {
        // A file that gives only the horizontal resolution means it for both.
        const LONG vertical = header.biYPelsPerMeter > 0 ? header.biYPelsPerMeter
                                                         : header.biXPelsPerMeter;
        // Pixels per metre become dots per inch: 2835 * 2.54 / 100 is 72.009, which rounds to 72.
        image_document_sink().set_resolution(doc,
                                             int(std::lround(header.biXPelsPerMeter * 2.54 / 100)),
                                             int(std::lround(vertical * 2.54 / 100)));
        image_document_sink().set_bit_depth(doc, bitCount);
    }
    return result;
}

HGLOBAL read_bmp_picture(const char* path)
{
    return ReadBmpFile(path, nullptr, nullptr);
}

int write_bmp_request(ImageSaveRequest& request)
{
    return WriteBmpFile(request.dib, request.path.c_str(), request.document);
}

} // namespace

void RegisterBmpFormat()
{
    RegisterImageReader(FILETYPE_BMP, &read_bmp_for_image);
    RegisterPictureReader(FILETYPE_BMP, &read_bmp_picture);
    for (int format : {kSaveFormatBmp, kSaveFormatDib, kSaveFormatRle})
        RegisterImageWriter(format, &write_bmp_request);
}
