/*
 * Creates, copies and frees named data blocks. Each buffer comes from new[], so
 * metadata_block_free can release it with delete[]. A record's data is copied flat, pointers
 * included, which is why copying and freeing treat that kind separately.
 */
#include "formats/MetadataBlock.h"

#include <cstring>

char* metadata_strdup(const char* text)
{
    if (!text)
        return nullptr;
    const std::size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

BYTE* metadata_bytes_dup(const void* bytes, int length)
{
    // A negative length would turn into a huge size in the cast below.
    if (!bytes || length <= 0)
        return nullptr;
    BYTE* copy = new BYTE[static_cast<std::size_t>(length)];
    std::memcpy(copy, bytes, static_cast<std::size_t>(length));
    return copy;
}

MetadataBlock* metadata_block_new(const char* name, DWORD flags, DWORD size, const void* data,
                                  int kind)
{
    if (!name)
        return nullptr;
    // A record is copied whole whatever size the caller gives, so that its two buffer
    // pointers always arrive intact.
    if (kind == METADATA_KIND_RECORD)
        size = data ? sizeof(MetadataRecord) : 0;
    auto* block = new MetadataBlock{metadata_strdup(name), flags & 0xFF, size, nullptr, kind};
    if (size > 0 && data) {
        BYTE* copy = new BYTE[size];
        std::memcpy(copy, data, size);
        block->data = copy;
    } else {
        // A size given without data drops to 0, so a nonzero size implies a buffer.
        block->size = 0;
    }
    return block;
}

MetadataBlock* metadata_block_copy(const MetadataBlock* block)
{
    if (!block)
        return nullptr;
    if (block->kind != METADATA_KIND_RECORD || !block->data)
        return metadata_block_new(block->name, block->flags, block->size, block->data, block->kind);
    const auto* source = static_cast<const MetadataRecord*>(block->data);
    // The fresh buffers pass to the new block with the flat copy of this local record, so they are
    // not freed here.
    MetadataRecord record{metadata_strdup(source->name), source->length,
                          metadata_bytes_dup(source->bytes, source->length)};
    return metadata_block_new(block->name, block->flags, sizeof record, &record, block->kind);
}

void metadata_block_free(MetadataBlock* block)
{
    if (!block)
        return;
    delete[] block->name;
    // The inner buffers go first, as their pointers live in the bytes deleted below.
    if (block->kind == METADATA_KIND_RECORD && block->data) {
        auto* record = static_cast<MetadataRecord*>(block->data);
        delete[] record->name;
        delete[] record->bytes;
    }
    delete[] static_cast<BYTE*>(block->data);
    delete block;
}
