/*
 * Identifies files by their leading bytes in two independent ways: callers can match a head read
 * from disk against a signature table, or ask for a direct probe that knows only GIF and JPEG.
 */
#include "image/file_sniff.h"

#include <cstdio>
#include <cstring>

namespace {

// Lengths are explicit because the TIFF signatures contain zero bytes, where a string comparison
// would stop.
constexpr FileSignature kSignatures[] = {
    {FILETYPE_BMP, "BMP", "BM", 2},
    {FILETYPE_GIF, "GIF", "GIF8", 4},
    {FILETYPE_JPEG, "JPEG", "\xFF\xD8\xFF", 3},
    {FILETYPE_PNG, "PNG", "\x89PNG\r\n\x1A\n", 8},
    {FILETYPE_TIFF, "TIFF", "II*\0", 4},
    {FILETYPE_TIFF, "TIFF", "MM\0*", 4},
    {FILETYPE_PSD, "PSD", "8BPS", 4},
    {FILETYPE_PCX, "PCX", "\x0A", 1},
};

// Must be no less than the longest length in the table, or that signature could never match a
// head.
constexpr std::size_t kLongestSignature = 8;

} // namespace

std::span<const FileSignature> FileSignatures()
{
    return kSignatures;
}

bool StartsWithSignature(const std::string& head, const FileSignature& signature)
{
    return head.size() >= signature.length &&
           std::memcmp(head.data(), signature.bytes, signature.length) == 0;
}

std::string ReadFileHead(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return {};
    std::string head(kLongestSignature, '\0');
    // A shorter file leaves a shorter head, which the length test then refuses for longer
    // signatures.
    head.resize(std::fread(head.data(), 1, head.size(), file));
    std::fclose(file);
    return head;
}

int SniffFileType(const char* path, FileTypeCode* code)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return 0;
    unsigned char head[3];
    const std::size_t read = std::fread(head, 1, sizeof(head), file);
    std::fclose(file);
    if (read < sizeof(head))
        return 0;
    // Looser than the table, which also wants the 8 after GIF.
    if (std::memcmp(head, "GIF", 3) == 0) {
        *code = FILETYPE_GIF;
        return 1;
    }
    if (head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
        *code = FILETYPE_JPEG;
        return 1;
    }
    return 0;
}
