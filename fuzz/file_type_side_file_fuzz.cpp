// The file-type side file, read into the catalogue groups and the extension table built
// from them.

#include <cstdint>

#include "base/files/FileTypeGroups.h"
#include "fuzz/fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputFile file(data, size, ".fbn");
    if (ReadFileTypeSideFile(file.String()))
        BuildFileTypePatterns(0);
    for (int group = 0; group < kFileTypeGroupCount; ++group)
        FreeFileTypeGroup(static_cast<WORD>(group));
    FreeFileTypePatterns();
    return 0;
}
