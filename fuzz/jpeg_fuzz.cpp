// JPEG files: the pixel decoder from memory, then the metadata markers read into a document,
// as opening does.

#include <cstdint>

#include "document/ImageDoc.h"
#include "formats/jpeg/JpegFile.h"
#include "fuzz/fuzz_input_file.h"
#include "platform/global_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int progressive = 0;
    if (HGLOBAL dib = DecodeJpegMemory(data, size, &progressive))
        GlobalFree(dib);
    FuzzInputFile file(data, size, ".jpg");
    CImageDoc doc;
    ReadJpegMarkers(file.String().c_str(), &doc);
    return 0;
}
