/*
 * Adapts the TGA reader and writer to the registry's signatures, passing alpha along in both
 * directions.
 */
#include <vector>

#include "formats/read_result_with_alpha.h"
#include "formats/tga/TgaFile.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "image/ImageSaveRequest.h"

namespace {

ImageReadResult read_tga_for_image(const char* path, CDibImage& target)
{
    CTga reader;
    std::vector<BYTE> alpha;
    // No cancel flag is given; empty alpha makes the result a plain DIB.
    HGLOBAL dib = reader.Read(nullptr, path, nullptr, &alpha);
    return ReadResultWithAlpha(dib, alpha);
}

// The writer answers 0 for success; the registry's writers answer non-zero.
int write_tga_request(ImageSaveRequest& request)
{
    // A null plane makes the writer store no alpha, even if the request carries some.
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
