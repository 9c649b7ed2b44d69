/*
 * Registers the PSD reader and passes its layered result, null included, to FinishLayeredRead
 * along with the target.
 */
#include "formats/ImportImageRead.h"
#include "formats/psd/PsdFile.h"
#include "image/ImageFormatRegistry.h"

namespace {

ImageReadResult read_psd_for_image(const char* path, CDibImage& target)
{
    return FinishLayeredRead(ReadPsdFile(path), target);
}

} // namespace

void RegisterPsdFormat()
{
    RegisterImageReader(FILETYPE_PSD, &read_psd_for_image);
}
