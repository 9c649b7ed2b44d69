// TIFF files: every page into a layered import image.

#include <cstdint>

#include "formats/ImportImage.h"
#include "formats/tiff/TiffFile.h"
#include "fuzz/fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputFile file(data, size, ".tif");
    ImportImagePtr image(ReadTiffFile(file.String().c_str()));
    return 0;
}
