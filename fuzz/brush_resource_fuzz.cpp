// The built-in brush resource reader.

#include <cstdint>

#include "tools/brush_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CGBrush brush;
    brush.LoadFromMemory(data, size);
    return 0;
}
