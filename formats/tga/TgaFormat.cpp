#include "formats/ImageFormatRegistry.h"
#include "formats/ImageSaveRequest.h"
#include "formats/tga/TgaFile.h"
#include "image/DibImage.h"

namespace {

ImageReadResult read_tga_for_image(const char* path, CDibImage& target)
{
    ImageReadResult result;
    CTga reader;
    result.dib = reader.Read(nullptr, path, nullptr);
    return result;
}

// The writer answers 0 for success; the registry's writers answer non-zero.
int write_tga_request(ImageSaveRequest& request)
{
    return WriteTgaFile(request.path.c_str(), request.dib) == 0 ? 1 : 0;
}

} // namespace

void RegisterTgaFormat()
{
    RegisterImageReader(FILETYPE_TGA, &read_tga_for_image);
    RegisterImageWriter(kSaveFormatTga, &write_tga_request);
}
