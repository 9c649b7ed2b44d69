// Photo CD image packs: the reader at each of its three resolutions, from a file as loading
// reads it.

#include <cstdint>

#include "formats/photocd/PhotoCdFile.h"
#include "fuzz/fuzz_input_file.h"
#include "platform/global_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputFile file(data, size, ".pcd");
    for (int resolution :
         {kPhotoCdResolutionBase16, kPhotoCdResolutionBase4, kPhotoCdResolutionBase})
        GlobalFree(ReadPhotoCdImage(file.String().c_str(), resolution));
    return 0;
}
