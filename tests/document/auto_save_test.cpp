// The auto-save copy and the answers to a watched file changing on disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/files/DataFolders.h"
#include "base/settings/app_settings.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/WorkFile.h"
#include "platform/message_box.h"
#include "temp_home.h"
#include "test_support_layers.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a temporary home folder and a recording prompter. The two reload settings are
// global, so TearDown sets them back to 0 and a test that turns them on does not affect the next.
class AutoSaveTest : public ::testing::Test {
protected:
    void SetUp() override { SetMessagePrompter(prompter); }
    void TearDown() override
    {
        SetMessagePrompter(nullptr);
        g_appSettings.notifyChange = 0;
        g_appSettings.autoReload = 0;
    }

    // Makes a document that can be told apart by its single layer's name and by its width.
    static void Fill(CImageDoc& doc, const char* name, int width)
    {
        doc.SetCanvasSize(width, 3);
        doc.AddLayer(NewImageLayer(name, width, 3, 0x40), -1, FALSE, FALSE);
    }

    TempHome home;
    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
};

TEST_F(AutoSaveTest, WritesTheSerialNamedCopyAndLeavesTheDocumentAsItWas)
{
    CImageDoc doc;
    Fill(doc, "Photo", 5);
    // The path, title, file type and modified flag are given distinct values first, so that any of
    // them being replaced by the copy's own would show in the checks after AutoSave.
    doc.SetPathName("/pictures/photo.jpg", FALSE);
    doc.SetTitle("photo.jpg");
    doc.SetFileType(101);
    doc.SetModifiedFlag(TRUE);

    ASSERT_TRUE(doc.AutoSave());
    // The copy is named after the document's serial number and not its title, so a document
    // numbered 3 goes to ZJAuto3.zjw.
    const fs::path copy = fs::path(GetAutoSaveFolder()) /
                          ("ZJAuto" + std::to_string(doc.GetSerialNumber()) + ".zjw");
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(doc.GetPathName(), "/pictures/photo.jpg");
    EXPECT_EQ(doc.GetTitle(), "photo.jpg");
    EXPECT_EQ(doc.GetFileType(), 101);
    // Writing the copy does not count as saving: the document must still be marked as modified.
    EXPECT_TRUE(doc.IsModified());

    CImageDoc reopened;
    ASSERT_TRUE(LoadWorkFile(reopened, copy.string()));
    // Opening makes the copy a work-file document; everything else comes back as it was.
    reopened.SetFileType(doc.GetFileType());
    // Comparing the serialised bytes of both documents covers the whole content that a work file
    // holds, without listing fields.
    EXPECT_EQ(WriteWorkFileBytes(reopened), WriteWorkFileBytes(doc));
    EXPECT_TRUE(prompter->prompts.empty());
}

// The inner folder x keeps the blocking folder from being empty, so a plain remove could not clear
// it away either.
TEST_F(AutoSaveTest, AFailedWriteIsReported)
{
    CImageDoc doc;
    Fill(doc, "Photo", 5);
    // A folder where the copy should go cannot be replaced by it.
    fs::create_directories(fs::path(GetAutoSaveFolder()) /
                           ("ZJAuto" + std::to_string(doc.GetSerialNumber()) + ".zjw") / "x");
    EXPECT_FALSE(doc.AutoSave());
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text, "Failed to save document.");
}

TEST_F(AutoSaveTest, ChangedFilesAreReloadedOrReportedAsTheSettingsSay)
{
    const std::string path = (home.path() / "picture.zjw").string();
    CImageDoc onDisk;
    Fill(onDisk, "Old", 4);
    ASSERT_TRUE(SaveWorkFile(onDisk, path));
    CImageDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    CImageDoc rewritten;
    Fill(rewritten, "New", 7);
    // The file is replaced while doc is open, so doc still holds the layer Old in memory and the
    // disk holds New. The layer's name therefore tells whether a reload took place.
    ASSERT_TRUE(SaveWorkFile(rewritten, path));

    // Off: nothing at all.
    doc.OnFileChanged(FILE_CHANGE_TIME, path);
    EXPECT_TRUE(prompter->prompts.empty());
    EXPECT_EQ(doc.GetLayerList().GetTop()->GetName(), "Old");

    // Asked, and declined.
    g_appSettings.notifyChange = 1;
    // The answer is queued before the call, because the question is put while OnFileChanged runs.
    prompter->answers = {IDNO};
    // Both change bits are set together, yet one question is expected and not one per bit.
    doc.OnFileChanged(FILE_CHANGE_TIME | FILE_CHANGE_SIZE, path);
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text,
              path + "\n\nThis file has been modified outside of Velmora editor.\nDo you want "
                     "to reload it ?");
    EXPECT_EQ(doc.GetLayerList().GetTop()->GetName(), "Old");

    // Reloaded without asking.
    g_appSettings.autoReload = 1;
    doc.OnFileChanged(FILE_CHANGE_TIME, path);
    // The count is still 1 from the declined question, so this reload added no prompt. Automatic
    // reload wins even though notifyChange is still on.
    EXPECT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(doc.GetLayerList().GetTop()->GetName(), "New");

    // A gone file is told of only when reloads are not automatic.
    doc.OnFileChanged(FILE_CHANGE_GONE, path);
    EXPECT_EQ(prompter->prompts.size(), 1u);
    g_appSettings.autoReload = 0;
    doc.OnFileChanged(FILE_CHANGE_GONE, path);
    // With automatic reload off again and notifyChange still 1, the missing file is reported,
    // which makes the second prompt of the test.
    ASSERT_EQ(prompter->prompts.size(), 2u);
    EXPECT_EQ(prompter->prompts[1].text, path + "\n\nThis file has been deleted or renamed.");
}

} // namespace
