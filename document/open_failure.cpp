#include "document/open_failure.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "image/image_limits.h"
#include "res/file_type_codes.h"

namespace {

struct Signature {
    int type;
    const char* name;
    const char* bytes;  // the file's first bytes
    std::size_t length;
};

// The types whose files start with fixed bytes; the others cannot be told from theirs.
constexpr Signature kSignatures[] = {
    {FILETYPE_BMP, "BMP", "BM", 2},
    {FILETYPE_GIF, "GIF", "GIF8", 4},
    {FILETYPE_JPEG, "JPEG", "\xFF\xD8\xFF", 3},
    {FILETYPE_PNG, "PNG", "\x89PNG\r\n\x1A\n", 8},
    {FILETYPE_TIFF, "TIFF", "II*\0", 4},
    {FILETYPE_TIFF, "TIFF", "MM\0*", 4},
    {FILETYPE_PSD, "PSD", "8BPS", 4},
    {FILETYPE_PCX, "PCX", "\x0A", 1},
};

bool StartsWith(const std::string& head, const Signature& signature)
{
    return head.size() >= signature.length &&
           std::memcmp(head.data(), signature.bytes, signature.length) == 0;
}

// Why the file could not be read, in a few words.
std::string Reason(const std::string& path, int expectedType, const LoadNotes& notes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::strerror(errno ? errno : EACCES);
    std::string head(8, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(file.gcount()));
    if (head.empty())
        return "the file is empty";
    if (notes.refusedWidth > 0)
        return "its size, " + std::to_string(notes.refusedWidth) + " x " +
               std::to_string(notes.refusedHeight) + " pixels, is over the limit of " +
               std::to_string(ImageAreaLimit()) + " pixels";
    const char* expectedName = nullptr;
    for (const Signature& signature : kSignatures) {
        if (signature.type != expectedType)
            continue;
        if (StartsWith(head, signature))
            return "its data is damaged";
        expectedName = signature.name;
    }
    if (expectedName)
        return std::string("it is not a ") + expectedName + " image";
    return "its data is damaged or of a kind this program does not read";
}

} // namespace

std::string CannotOpenMessage(const std::string& path, int expectedType, const LoadNotes& notes)
{
    return "Cannot open " + path + ": " + Reason(path, expectedType, notes) + ".";
}

std::string IncompleteFileMessage(const std::string& path)
{
    return "The file " + path + " is incomplete: only the part it holds was opened.";
}
