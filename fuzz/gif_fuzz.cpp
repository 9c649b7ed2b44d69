// GIF files: the animation probe, then the reader of the first frame with every out value.

#include <cstdint>
#include <string>

#include "formats/gif/GifFile.h"
#include "fuzz/fuzz_input_file.h"
#include "platform/global_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputFile file(data, size, ".gif");
    const std::string path = file.String();
    IsAnimatedGif(path.c_str());
    int transparentIndex = -1;
    BOOL hasTransparency = FALSE, interlaced = FALSE;
    char comment[kGifCommentBufferSize] = {};
    COLORREF transparent = 0;
    HGLOBAL dib = ReadGifFile(path.c_str(), &transparentIndex, &hasTransparency, nullptr,
                              &interlaced, comment, &transparent);
    if (dib)
        GlobalFree(dib);
    return 0;
}
