// PCX files: the reader on the bytes as they come, alpha of four planes included.

#include <cstdint>
#include <vector>

#include "formats/pcx/PcxFile.h"
#include "platform/global_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> alpha;
    if (HGLOBAL dib = ReadPcxBytes(data, size, nullptr, &alpha))
        GlobalFree(dib);
    return 0;
}
