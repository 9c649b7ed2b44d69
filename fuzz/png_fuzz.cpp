// PNG files: the reader with every out value and a document for the resolution.

#include <cstdint>
#include <memory>

#include "document/ImageDoc.h"
#include "formats/png/PngFile.h"
#include "fuzz/fuzz_input_file.h"
#include "image/DibImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputFile file(data, size, ".png");
    CImageDoc doc;
    BOOL interlaced = FALSE;
    COLORREF transparent = 0;
    int depth = 0;
    std::unique_ptr<CDibImage> image(
        ReadPngFile(file.String().c_str(), &interlaced, &transparent, &depth, &doc));
    return 0;
}
