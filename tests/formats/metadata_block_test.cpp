/*
 * Checks how metadata blocks take in, own, copy and release their contents, both as plain bytes
 * and as a record pointing to further buffers. Tests change or release the source first and then
 * read the block, so a shared buffer would show up.
 */
#include "formats/MetadataBlock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The record is a local, so the block needs its own copy of the struct. The two duplicated buffers
// pass to the block and are not freed here.
MetadataBlockPtr NewRecordBlock(const char* name, const char* recordName, const char* bytes)
{
    MetadataRecord record{metadata_strdup(recordName), int(std::strlen(bytes)),
                          metadata_bytes_dup(bytes, int(std::strlen(bytes)))};
    return MetadataBlockPtr(metadata_block_new(name, 0x1FF, 12, &record, METADATA_KIND_RECORD));
}

TEST(MetadataBlock, CopiesNameAndBytesAndKeepsTheLowFlagByte)
{
    char data[] = "Created";
    MetadataBlockPtr block(metadata_block_new("comment", 0x301, sizeof data, data, 0));
    ASSERT_TRUE(block);
    data[0] = 'X';
    EXPECT_STREQ(block->name, "comment");
    EXPECT_EQ(block->flags, 0x01u);
    // The size is 8, terminator included, which lets the stored bytes be read as a string below.
    EXPECT_EQ(block->size, sizeof data);
    EXPECT_STREQ(static_cast<const char*>(block->data), "Created");
}

TEST(MetadataBlock, NoNameGivesNoBlockAndSizeZeroGivesNoData)
{
    EXPECT_EQ(metadata_block_new(nullptr, 0, 3, "abc", 0), nullptr);
    MetadataBlockPtr empty(metadata_block_new("empty", 0, 0, "abc", 0));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->data, nullptr);
    metadata_block_free(nullptr);
}

TEST(MetadataBlock, RecordBlockOwnsTheRecordsBuffersWhateverSizeIsGiven)
{
    MetadataBlockPtr block = NewRecordBlock("Wave", "RIFF", "sound");
    ASSERT_TRUE(block);
    EXPECT_EQ(block->flags, 0xFFu);
    const auto* record = static_cast<const MetadataRecord*>(block->data);
    EXPECT_STREQ(record->name, "RIFF");
    EXPECT_EQ(record->length, 5);
    EXPECT_EQ(std::memcmp(record->bytes, "sound", 5), 0);
}

TEST(MetadataBlock, CopyOfARecordBlockOutlivesTheSource)
{
    MetadataBlockPtr source = NewRecordBlock("APP13", "Photoshop", "iptc");
    MetadataBlockPtr copy(metadata_block_copy(source.get()));
    const auto* sourceRecord = static_cast<const MetadataRecord*>(source->data);
    const auto* copyRecord = static_cast<const MetadataRecord*>(copy->data);
    // Compared while both blocks are alive, because a freed address may be reused.
    EXPECT_NE(copyRecord->bytes, sourceRecord->bytes);
    EXPECT_NE(copyRecord->name, sourceRecord->name);
    source.reset();
    EXPECT_STREQ(copyRecord->name, "Photoshop");
    EXPECT_EQ(std::memcmp(copyRecord->bytes, "iptc", 4), 0);
}

} // namespace
