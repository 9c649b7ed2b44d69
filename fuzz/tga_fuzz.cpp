// TGA files: the reader on the bytes as they come.

#include <cstdint>

#include "formats/tga/TgaFile.h"
#include "platform/global_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CTga reader;
    if (HGLOBAL dib = reader.ReadBytes(data, size, nullptr))
        GlobalFree(dib);
    return 0;
}
