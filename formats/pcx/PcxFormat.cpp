#include "formats/ImageFormatRegistry.h"
#include "formats/ImageSaveRequest.h"
#include "formats/pcx/PcxFile.h"
#include "image/DibImage.h"

namespace {

ImageReadResult read_pcx_for_image(const char* path, CDibImage& target)
{
    ImageReadResult result;
    result.dib = ReadPcxFile(nullptr, path, nullptr);
    return result;
}

int write_pcx_request(ImageSaveRequest& request)
{
    return WritePcxFile(request.dib, request.path.c_str());
}

} // namespace

void RegisterPcxFormat()
{
    RegisterImageReader(FILETYPE_PCX, &read_pcx_for_image);
    RegisterImageWriter(kSaveFormatPcx, &write_pcx_request);
}
