/*
 * Connects the raw decoder to the image registry, returning the loaded image in the result and
 * leaving the target image unused.
 */
#include "formats/raw/RawDecoder.h"
#include "formats/raw/RawFormat.h"
#include "image/ImageFormatRegistry.h"

namespace {

ImageReadResult read_raw_for_image(const char* path, CDibImage& /*target*/)
{
    ImageReadResult result;
    RawDecoder decoder;
    result.image = decoder.Load(path);
    return result;
}

} // namespace

void RegisterRawFormat()
{
    RegisterImageReader(FILETYPE_RAW, &read_raw_for_image);
}
