// PCX files: the reader on the bytes as they come.

#include <cstdint>

#include "formats/pcx/PcxFile.h"
#include "platform/global_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (HGLOBAL dib = ReadPcxBytes(data, size, nullptr))
        GlobalFree(dib);
    return 0;
}
