// The older PSD reader: header, resources, layer records, masks, the composite in every
// colour mode and the document's extra channels.

#include <cstdint>
#include <memory>

#include "document/ImageDoc.h"
#include "formats/psd_old/PsdFlattened.h"
#include "fuzz/fuzz_input_file.h"
#include "image/DibImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputFile file(data, size, ".psd");
    CImageDoc doc;
    std::unique_ptr<CDibImage> image(psd_load_flattened(file.String().c_str(), &doc));
    return 0;
}
