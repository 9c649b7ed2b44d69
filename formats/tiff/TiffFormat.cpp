#include "formats/ImportImageRead.h"
#include "formats/tiff/TiffFile.h"
#include "image/ImageFormatRegistry.h"
#include "image/ImageSaveRequest.h"

namespace {

ImageReadResult read_tiff_for_image(const char* path, CDibImage& target)
{
    return FinishLayeredRead(ReadTiffFile(path), target);
}

int write_tiff_request(ImageSaveRequest& request)
{
    // Without the keep flag the export has laid the pixels over the matte already.
    const BYTE* alpha = request.keepAlpha ? request.alpha : nullptr;
    return WriteTiffFile(request.path.c_str(), request.dib, alpha, request.document);
}

} // namespace

void RegisterTiffFormat()
{
    RegisterImageReader(FILETYPE_TIFF, &read_tiff_for_image);
    RegisterImageWriter(kSaveFormatTiff, &write_tiff_request);
}
