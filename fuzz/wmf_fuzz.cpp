// Windows metafile files: the reader from a file, then the picture's placement and its
// archive record written and read back.

#include <cstdint>
#include <memory>

#include "base/files/FileEx.h"
#include "fuzz/fuzz_input_file.h"
#include "image/MetaFile.h"
#include "platform/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInputFile input(data, size, ".wmf");
    CFileEx file;
    if (!file.Open(input.String(), CFileEx::modeRead))
        return 0;
    wmf_is_valid(file);
    CMetaFile metafile;
    if (!metafile.ReadWmf(file))
        return 0;
    metafile.Play(nullptr, {0, 0, 640, 480}, kMetaFitKeepAspect);
    CArchive out;
    out.WriteObject(&metafile);
    const std::vector<BYTE> bytes = out.TakeStoredBytes();
    CArchive in(bytes.data(), bytes.size());
    std::unique_ptr<CMetaFile> back(in.ReadObjectOf<CMetaFile>());
    return 0;
}
