/*
 * Reads and stores the comment through the document's metadata blocks, found by one fixed name in
 * both directions.
 */
#include "document/CommentBlock.h"

#include <cstring>

#include "document/ImageDoc.h"
#include "formats/MetadataBlock.h"

namespace {

constexpr char kCommentBlock[] = "comment";
constexpr DWORD kCommentBlockFlags = 1;

} // namespace

std::string ReadCommentBlock(const CImageDoc& doc)
{
    int size = 0;
    const auto* data = static_cast<const char*>(doc.FindMetadataBlock(kCommentBlock, &size));
    if (!data || size <= 0)
        return {};
    // The search for the zero stops at the block's size, so data without a terminator is not read
    // past its end.
    return std::string(data, strnlen(data, static_cast<size_t>(size)));
}

void StoreCommentBlock(CImageDoc& doc, const std::string& text)
{
    // The size counts the terminating zero: "abc" is stored as 4 bytes.
    const int size = static_cast<int>(text.size()) + 1;
    if (doc.FindMetadataBlock(kCommentBlock, nullptr))
        doc.SetMetadataBlockData(kCommentBlock, text.c_str(), size);
    else if (!text.empty())
        if (MetadataBlock* block = metadata_block_new(kCommentBlock, kCommentBlockFlags,
                                                      static_cast<DWORD>(size), text.c_str(),
                                                      METADATA_KIND_BYTES))
            doc.AddMetadataBlock(block);
}
