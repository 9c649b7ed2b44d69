/*
 * Checks the named metadata blocks a document carries: lookup by name, replacing their data, deep
 * copies and writing an embedded sound clip to disk. Blocks hold either plain bytes or a record
 * with its own buffers, and the kind decides how they are copied and freed. The sound test also
 * follows the menu state, the remembered folder and the message shown when the file can't be
 * opened.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "base/settings/profile.h"
#include "document/ImageDoc.h"
#include "formats/MetadataBlock.h"
#include "platform/message_box.h"
#include "res/document_commands.h"

namespace {

MetadataBlock* NewWaveBlock(const char* bytes)
{
    // The length leaves out the terminating zero, so "RIFFdata" gives 8 bytes.
    const int length = int(std::strlen(bytes));
    MetadataRecord record{metadata_strdup("Wave"), length, metadata_bytes_dup(bytes, length)};
    return metadata_block_new("Wave", 0, sizeof record, &record, METADATA_KIND_RECORD);
}

TEST(DocumentMetadata, LookupIgnoresCaseAndFindsTheFirstOfAName)
{
    CImageDoc doc;
    // A value no lookup would return, to show that a failed search leaves the size alone.
    int size = -5;
    EXPECT_EQ(doc.FindMetadataBlock("comment", &size), nullptr);
    EXPECT_EQ(size, -5);

    doc.AddMetadataBlock(metadata_block_new("comment", 1, 6, "first", 0));
    doc.AddMetadataBlock(metadata_block_new("Comment", 1, 7, "second", 0));
    const void* data = doc.FindMetadataBlock("COMMENT", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(static_cast<const char*>(data), "first");
    EXPECT_EQ(size, 6);

    // Replaces the data of each block whose name matches regardless of case, so both change. The
    // size 4 is three letters and the terminating zero.
    doc.SetMetadataBlockData("comment", "new", 4);
    for (const MetadataBlock* block : doc.GetMetadataBlocks()) {
        EXPECT_STREQ(static_cast<const char*>(block->data), "new");
        EXPECT_EQ(block->size, 4u);
    }
}

TEST(DocumentMetadata, NewDataTurnsARecordBlockIntoPlainBytes)
{
    CImageDoc doc;
    doc.AddMetadataBlock(NewWaveBlock("RIFFdata"));
    doc.SetMetadataBlockData("Wave", "raw", 3);
    const MetadataBlock* block = doc.GetMetadataBlocks().front();
    EXPECT_EQ(block->kind, METADATA_KIND_BYTES);
    // Compared by length, since these three bytes carry no terminating zero.
    EXPECT_EQ(std::memcmp(block->data, "raw", 3), 0);
}

TEST(DocumentMetadata, CopiesAreDeepAndInOrder)
{
    CImageDoc doc;
    doc.AddMetadataBlock(metadata_block_new("comment", 1, 3, "hi", 0));
    doc.AddMetadataBlock(NewWaveBlock("sound"));
    std::vector<MetadataBlock*> copies;
    doc.CopyMetadataBlocksTo(copies);
    ASSERT_EQ(copies.size(), 2u);
    // Clearing the document first means that copies sharing memory with the originals wouldn't
    // survive the checks below.
    doc.DeleteContents();

    EXPECT_STREQ(static_cast<const char*>(copies[0]->data), "hi");
    const auto* record = static_cast<const MetadataRecord*>(copies[1]->data);
    EXPECT_EQ(copies[1]->kind, METADATA_KIND_RECORD);
    EXPECT_EQ(std::memcmp(record->bytes, "sound", 5), 0);
    // The copies belong to the caller and must be freed here.
    for (MetadataBlock* copy : copies)
        metadata_block_free(copy);
}

TEST(DocumentMetadata, ExtractSoundWritesTheClipOrSaysWhyNot)
{
    namespace fs = std::filesystem;
    CImageDoc doc;
    CCmdUI disabled(ID_FILE_EXTRACT_SOUND);
    doc.UpdateCommand(&disabled);
    EXPECT_FALSE(disabled.enabled);

    doc.AddMetadataBlock(NewWaveBlock("RIFF1234WAVE"));
    // A new object, so the enabled state can't be left over from the first query.
    CCmdUI enabled(ID_FILE_EXTRACT_SOUND);
    doc.UpdateCommand(&enabled);
    EXPECT_TRUE(enabled.enabled);

    const fs::path path = fs::temp_directory_path() / "velmora-extract-sound.wav";
    ASSERT_TRUE(doc.ExtractSoundTo(path.string()));
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(written, "RIFF1234WAVE");
    fs::remove(path);
    EXPECT_EQ(GetProfileString("wav", "dir"), path.parent_path().string());

    // Records the error message instead of showing it, so the test doesn't wait for a user.
    auto prompter = std::make_shared<RecordingPrompter>();
    SetMessagePrompter(prompter);
    EXPECT_FALSE(doc.ExtractSoundTo("/nonexistent-folder/x.wav"));
    // Reset before the assertions, so that a failure can't leave the recorder installed for later
    // tests.
    SetMessagePrompter(nullptr);
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text, "Unable to open file /nonexistent-folder/x.wav");
    // The failed attempt must not replace the folder remembered from the successful one.
    EXPECT_EQ(GetProfileString("wav", "dir"), path.parent_path().string());
}

} // namespace
