// JPEG headers with Exif blocks: the section reader and the Exif directory parse, then the
// information text of what was read.

#include <cstdint>

#include "formats/exif/ExifReader.h"
#include "fuzz/fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputFile file(data, size, ".jpg");
    if (std::unique_ptr<RawImageInfo> info = ReadExifInfo(file.String().c_str()))
        FormatImageInfo(*info);
    return 0;
}
