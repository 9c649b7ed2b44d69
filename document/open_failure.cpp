/*
 * Builds the sentences shown when an image file fails to load or ends early. The reason comes from
 * reopening the file and testing causes in a fixed order: unreadable, empty, over the size limit,
 * then the signature of the expected type. The first cause that fits is reported.
 */
#include "document/open_failure.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "image/file_sniff.h"
#include "image/image_limits.h"
#include "res/file_type_codes.h"

namespace {

// Why the file could not be read, in a few words.
std::string Reason(const std::string& path, int expectedType, const LoadNotes& notes)
{
    std::ifstream file(path, std::ios::binary);
    // A failed stream open need not set errno, so EACCES stands in to give strerror a real error.
    if (!file)
        return std::strerror(errno ? errno : EACCES);
    std::string head(8, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than eight bytes keeps its true length here, so padding zeros cannot reach
    // the signature test.
    head.resize(static_cast<std::size_t>(file.gcount()));
    if (head.empty())
        return "the file is empty";
    if (notes.refusedWidth > 0)
        return "its size, " + std::to_string(notes.refusedWidth) + " x " +
               std::to_string(notes.refusedHeight) + " pixels, is over the limit of " +
               std::to_string(ImageAreaLimit()) + " pixels";
    const char* expectedName = nullptr;
    for (const FileSignature& signature : FileSignatures()) {
        if (signature.type != expectedType)
            continue;
        if (StartsWithSignature(head, signature))
            return "its data is damaged";
        // Stays null when the table has no entry for the type, which leads to the general answer
        // at the end.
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
