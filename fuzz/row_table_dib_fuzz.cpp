// The BMP reader of the colour picker's bitmap.

#include <cstdint>

#include "image/RowTableDib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDIB dib;
    CDIB indexed;
    if (dib.ReadBmp(data, size) && indexed.Create(dib.GetWidth(), dib.GetHeight(), 8)) {
        indexed.ConvertFrom(dib);
    }
    return 0;
}
