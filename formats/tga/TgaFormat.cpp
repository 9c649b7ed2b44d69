#include <algorithm>
#include <memory>
#include <vector>

#include "formats/tga/TgaFile.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "image/ImageSaveRequest.h"

namespace {

ImageReadResult read_tga_for_image(const char* path, CDibImage& target)
{
    ImageReadResult result;
    CTga reader;
    std::vector<BYTE> alpha;
    HGLOBAL dib = reader.Read(nullptr, path, nullptr, &alpha);
    if (!dib || alpha.empty()) {
        result.dib = dib;
        return result;
    }
    // The file's alpha stays the image's: opening and saving back keeps its transparency.
    auto image = std::make_unique<CDibImage>();
    if (!image->Attach(dib)) {
        if (image->GetHandle() != dib)
            GlobalFree(dib);
        return result;
    }
    BYTE* plane = image->CreateAlphaUnset();
    if (!plane)
        return result;
    std::copy(alpha.begin(), alpha.end(), plane);
    result.image = image.release();
    return result;
}

// The writer answers 0 for success; the registry's writers answer non-zero.
int write_tga_request(ImageSaveRequest& request)
{
    return WriteTgaFile(request.path.c_str(), request.dib,
                        request.keepAlpha ? request.alpha : nullptr) == 0
               ? 1
               : 0;
}

} // namespace

void RegisterTgaFormat()
{
    RegisterImageReader(FILETYPE_TGA, &read_tga_for_image);
    RegisterImageWriter(kSaveFormatTga, &write_tga_request);
}
