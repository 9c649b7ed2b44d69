// The raw palette file, read into the program's custom palette.

#include <cstdint>

#include "fuzz/fuzz_input_file.h"
#include "image/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputFile file(data, size, ".pal");
    palette_load_raw_file(file.String().c_str());
    return 0;
}
