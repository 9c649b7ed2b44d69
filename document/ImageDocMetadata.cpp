// The document's metadata blocks and the commands that work on them.

#include <cstdio>
#include <strings.h>

#include "base/settings/profile.h"
#include "base/text/path_utils.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "formats/MetadataBlock.h"
#include "platform/message_box.h"

namespace {
// Case is ignored and the first match wins; a null name matches nothing.
MetadataBlock* FindBlock(const std::vector<MetadataBlock*>& blocks, const char* name)
{
    for (MetadataBlock* block : blocks)
        if (name && strcasecmp(block->name, name) == 0)
            return block;
    return nullptr;
}

// Frees what the block's data owns and leaves the block without data.
void ReleaseBlockData(MetadataBlock* block)
{
    // The record's own arrays go first, because the pointers to them lie in the memory freed next.
    if (block->kind == METADATA_KIND_RECORD && block->data) {
        auto* record = static_cast<MetadataRecord*>(block->data);
        delete[] record->name;
        delete[] record->bytes;
    }
    // A record is freed as a byte array too, so block data of either kind has to be allocated as
    // one.
    delete[] static_cast<BYTE*>(block->data);
    block->data = nullptr;
    block->size = 0;
}
} // namespace

// Keeps the pointer itself, not a copy. Blocks with the same name may stand side by side, and
// lookups then find the first.
void CImageDoc::AddMetadataBlock(MetadataBlock* block)
{
    if (block)
        m_metadata.push_back(block);
}

void* CImageDoc::FindMetadataBlock(const char* name, int* size) const
{
    const MetadataBlock* block = FindBlock(m_metadata, name);
    if (!block)
        return nullptr;
    if (size)
        *size = static_cast<int>(block->size);
    // This is the block's own storage, which SetMetadataBlockData frees for the same name. When no
    // block is found, size is left untouched.
    return block->data;
}

// Changes each block of that name and adds none if there is no match. The data must not point into
// such a block, because the old content is released before the copy is made.
void CImageDoc::SetMetadataBlockData(const char* name, const void* data, int size)
{
    for (MetadataBlock* block : m_metadata) {
        if (!name || strcasecmp(block->name, name) != 0)
            continue;
        ReleaseBlockData(block);
        // The new data is plain bytes, whatever the block held before.
        block->kind = METADATA_KIND_BYTES;
        block->data = metadata_bytes_dup(data, size);
        // If no copy was made, the size stays at the 0 set by ReleaseBlockData.
        if (block->data)
            block->size = static_cast<DWORD>(size);
    }
}

void CImageDoc::CopyMetadataBlocksTo(std::vector<MetadataBlock*>& list) const
{
    for (const MetadataBlock* block : m_metadata)
        if (MetadataBlock* copy = metadata_block_copy(block))
            list.push_back(copy);
}

BOOL CImageDoc::ExtractSoundTo(const std::string& path) const
{
    const MetadataBlock* wave = FindBlock(m_metadata, "Wave");
    BOOL written = FALSE;
    if (wave && wave->kind == METADATA_KIND_RECORD && wave->data) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) {
            char text[1024];
            std::snprintf(text, sizeof text, "Unable to open file %s", path.c_str());
            AfxMessageBox(text, MB_OK);
            return FALSE;
        }
        const auto* record = static_cast<const MetadataRecord*>(wave->data);
        // A length of zero or less writes an empty file and counts as success.
        const std::size_t length = record->length > 0 ? std::size_t(record->length) : 0;
        written = length == 0 || std::fwrite(record->bytes, 1, length, file) == length;
        // fclose stands first so that the file is closed even after a failed write; its result
        // counts because buffered bytes may only reach the disk then.
        written = std::fclose(file) == 0 && written;
    }
    // The folder is remembered even when there was no sound to write, but not when the file could
    // not be opened.
    std::string folder = path;
    StripFileName(folder);
    WriteProfileString("wav", "dir", folder.c_str());
    return written;
}

void CImageDoc::OnUpdateExtractSound(CCmdUI* ui) const
{
    ui->Enable(!IsCommandLocked() && FindBlock(m_metadata, "Wave") != nullptr);
}
