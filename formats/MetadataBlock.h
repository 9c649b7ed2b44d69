#pragma once
// Named data blocks that travel with an image: the comment, ICC and IPTC profiles, JPEG
// application segments, PSD resources and a sound clip. A document and an import image each
// keep a list of them.

#include <memory>

#include "platform/win_types.h"

inline constexpr int METADATA_KIND_BYTES = 0;
inline constexpr int METADATA_KIND_RECORD = 1;

// The data of a kind 1 block: a named byte buffer. The block owns the record and both of
// its buffers.
struct MetadataRecord {
    char* name;
    int length;
    BYTE* bytes;
};

struct MetadataBlock {
    char* name;
    DWORD flags; // only the low byte is kept
    DWORD size;  // bytes of data
    void* data;  // null when size is 0
    int kind;
};

// A new block with a copy of `name` and of `size` bytes of `data`; null without a name.
// For kind 1 `data` is a MetadataRecord whose two buffers pass to the block (the caller
// frees only its own record); the block's size is then that of the record.
MetadataBlock* metadata_block_new(const char* name, DWORD flags, DWORD size, const void* data,
                                  int kind);
// A deep copy: a kind 1 block gets a record of its own with copies of both buffers.
MetadataBlock* metadata_block_copy(const MetadataBlock* block);
// Frees the block, its name and data, and for kind 1 the record's two buffers. Null is fine.
void metadata_block_free(MetadataBlock* block);
// Buffers for a MetadataRecord that a block can own and free.
char* metadata_strdup(const char* text);
BYTE* metadata_bytes_dup(const void* bytes, int length);

struct MetadataBlockDeleter {
    void operator()(MetadataBlock* block) const { metadata_block_free(block); }
};
using MetadataBlockPtr = std::unique_ptr<MetadataBlock, MetadataBlockDeleter>;
