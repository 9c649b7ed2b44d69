// The image archive record, as the work file and the clipboard carry it.

#include <cstdint>

#include "image/DibImage.h"
#include "platform/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CArchive in(data, size);
    CDibImage image;
    image.Serialize(in);
    return 0;
}
