/*
 * Keeps a table from file type to picture reader and opens a file by comparing its first bytes
 * with the known signatures. Readers must be registered before a load can find them.
 */
#include "image/picture_loader.h"

#include <map>

#include "image/file_sniff.h"

namespace {

std::map<FileTypeCode, ImagePictureReader>& picture_readers()
{
    // Built on first use, so registering during static initialisation elsewhere works too.
    static std::map<FileTypeCode, ImagePictureReader> readers;
    return readers;
}

} // namespace

ImagePictureReader RegisterPictureReader(FileTypeCode code, ImagePictureReader reader)
{
    auto& readers = picture_readers();
    auto it = readers.find(code);
    const ImagePictureReader previous = it == readers.end() ? nullptr : it->second;
    if (reader)
        readers[code] = reader;
    else if (it != readers.end())
        readers.erase(it);
    return previous;
}

HGLOBAL LoadPictureAsDib(const char* path)
{
    const std::string head = ReadFileHead(path);
    for (const FileSignature& signature : FileSignatures()) {
        if (!StartsWithSignature(head, signature))
            continue;
        auto it = picture_readers().find(signature.type);
        // A matching signature without a reader lets the search go on; the first one with a reader
        // settles the result, even a null one.
        if (it != picture_readers().end())
            return it->second(path);
    }
    return nullptr;
}
