// Path text files: every section read into a document.

#include <cstdint>
#include <string_view>

#include "document/ImageDoc.h"
#include "document/paths/path_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CImageDoc doc;
    doc.SetCanvasSize(100, 100);
    ReadPathText(std::string_view(reinterpret_cast<const char*>(data), size), &doc, "fuzz.pth");
    return 0;
}
