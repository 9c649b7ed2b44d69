// PSD files: header, resources, layers with masks and the merged image.

#include <cstdint>

#include "formats/ImportImage.h"
#include "formats/psd/PsdFile.h"
#include "fuzz/fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputFile file(data, size, ".psd");
    ImportImagePtr image(ReadPsdFile(file.String().c_str()));
    return 0;
}
