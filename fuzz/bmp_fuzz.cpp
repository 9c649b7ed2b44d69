// BMP files: the reader, then the widening of the packed DIB it hands back, as loading
// does.

#include <cstdint>

#include "formats/bmp/BmpFile.h"
#include "fuzz/fuzz_input_file.h"
#include "image/dib_unpack.h"
#include "platform/global_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputFile file(data, size, ".bmp");
    HGLOBAL dib = ReadBmpFile(file.String().c_str(), nullptr, nullptr);
    if (!dib)
        return 0;
    if (HGLOBAL plain = ConvertDibToPlain(dib))
        GlobalFree(plain);
    GlobalFree(dib);
    return 0;
}
