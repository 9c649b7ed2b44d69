/*
 * Checks how a document is filled from an image file, a camera raw file, a work file, a layered
 * import or the new-image settings, and what state it is left in: layers, size, path, modified
 * flag and undo history. The opening tests write real files into a folder, set the file type on
 * the document and then call OnOpenDocument. New documents take their settings from the global
 * program state instead, so those tests fill it first. Recorded prompts show whether the user was
 * told of a failure.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "base/state/program_state.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/WorkFile.h"
#include "formats/ImportImage.h"
#include "formats/MetadataBlock.h"
#include "formats/bmp/BmpFile.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "res/command_ids.h"
#include "res/file_type_codes.h"
#include "tests/document/document_file_test_base.h"
#include "tests/formats/raw_test_files.h"

namespace {

namespace fs = std::filesystem;

// File-writing helpers on top of the base fixture: each puts its file into the test folder and
// returns the full path that OnOpenDocument takes.
class DocumentOpening : public DocumentFileTest {
protected:
    // A 24-bit BMP of the size, every pixel the colour.
    std::string WriteBmp(const std::string& name, int width, int height, COLORREF colour)
    {
        CDibImage image;
        // ASSERT macros only work in functions returning void, so this helper uses EXPECT: a
        // failure is recorded and the path is still returned.
        EXPECT_TRUE(image.CreateDIB(width, height, 24));
        image.FillRGB(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        const std::string path = (folder / name).string();
        EXPECT_TRUE(WriteBmpFile(image.GetHandle(), path.c_str(), nullptr));
        return path;
    }
    std::string WriteBytes(const std::string& name, const std::string& bytes)
    {
        const std::string path = (folder / name).string();
        // The temporary stream is destroyed at the end of the statement, which closes the file
        // before its path is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

TEST_F(DocumentOpening, PlainBmpBecomesOneLayerNamedLikeTheFileWithNoUndoStep)
{
    const std::string path = WriteBmp("sunset.bmp", 5, 3, RGB(10, 20, 30));
    CImageDoc doc;
    doc.SetFileType(FILETYPE_BMP);
    ASSERT_TRUE(doc.OnOpenDocument(path));

    ASSERT_EQ(doc.GetLayerList().GetCount(), 1);
    const CSprite* layer = doc.GetLayerList().GetAt(0);
    EXPECT_EQ(layer->GetName(), "sunset.bmp");
    EXPECT_EQ(layer->GetOpacity(), 100);
    EXPECT_EQ(layer->GetBlendMode(), 0);
    EXPECT_EQ(doc.GetActiveLayer(), layer);
    EXPECT_EQ(doc.GetWidth(), 5);
    EXPECT_EQ(doc.GetHeight(), 3);
    // The selection object must exist after opening even though nothing is selected.
    ASSERT_NE(doc.GetSelection(), nullptr);
    EXPECT_FALSE(doc.HasSelection());
    EXPECT_EQ(doc.GetFileSize(), static_cast<int>(fs::file_size(path)));
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_FALSE(doc.IsModified());
    // An undo step left here would let the user undo the opening itself.
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(doc.GetFileType(), FILETYPE_BMP);
    EXPECT_TRUE(prompts->prompts.empty());
}

// Camera raw files have no pattern in the file-type catalogue, so they reach the document
// with type 0; named as raw they are developed, whatever their case.
TEST_F(DocumentOpening, FileNamedAsCameraRawIsDevelopedAsRaw)
{
    for (const char* name : {"shot.dng", "SHOT.NEF"}) {
        const std::string path = (folder / name).string();
        ASSERT_TRUE(WriteTestDng(path, TestDng{}));
        CImageDoc doc;
        doc.SetFileType(0);
        ASSERT_TRUE(doc.OnOpenDocument(path)) << name;
        // 64 x 48 is the size of the picture that a default TestDng describes.
        EXPECT_EQ(doc.GetWidth(), 64) << name;
        EXPECT_EQ(doc.GetHeight(), 48) << name;
        EXPECT_EQ(doc.GetFileType(), FILETYPE_RAW) << name;
    }
    EXPECT_TRUE(prompts->prompts.empty());
}

TEST_F(DocumentOpening, UnreadableImageFileFailsWithTheMessageAndLeavesNothing)
{
    // The text starts with BM, the mark of a bitmap file, but no valid header follows, so matching
    // the first two bytes is not enough to open it.
    const std::string path = WriteBytes("broken.bmp", "BM this is not a bitmap at all");
    CImageDoc doc;
    doc.SetFileType(FILETYPE_BMP);
    EXPECT_FALSE(doc.OnOpenDocument(path));
    ASSERT_EQ(prompts->prompts.size(), 1u);
    EXPECT_EQ(prompts->prompts[0].text, "Cannot open " + path + ": its data is damaged.");
    EXPECT_EQ(doc.GetLayerList().GetCount(), 0);
}

TEST_F(DocumentOpening, WorkFileReopensAsWorkFileWhateverTypeItWasSavedUnder)
{
    const std::string bmp = WriteBmp("layer.bmp", 4, 2, RGB(200, 0, 0));
    CImageDoc source;
    source.SetFileType(FILETYPE_BMP);
    ASSERT_TRUE(source.OnOpenDocument(bmp));
    const std::string work = (folder / "kept.zjw").string();
    // The source still has the BMP type when it is written, so the work-file type expected after
    // reopening cannot have been taken over from it.
    ASSERT_TRUE(SaveWorkFile(source, work));

    CImageDoc doc;
    doc.SetFileType(FILETYPE_ZJW);
    ASSERT_TRUE(doc.OnOpenDocument(work));
    EXPECT_EQ(doc.GetFileType(), FILETYPE_ZJW);
    EXPECT_EQ(doc.GetWidth(), 4);
    EXPECT_EQ(doc.GetHeight(), 2);
    EXPECT_EQ(doc.GetLayerList().GetCount(), 1);
    EXPECT_EQ(doc.GetActivationList().size(), 1u);
    EXPECT_EQ(doc.GetPathName(), work);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.CanUndo());

    // A damaged work file opens nothing and leaves the document empty.
    std::string bytes;
    {
        std::ifstream in(work, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Half the bytes keep the start of the file intact and cut its data off.
    const std::string damaged = WriteBytes("damaged.zjw", bytes.substr(0, bytes.size() / 2));
    CImageDoc other;
    other.SetFileType(FILETYPE_ZJW);
    EXPECT_FALSE(other.OnOpenDocument(damaged));
    EXPECT_EQ(other.GetLayerList().GetCount(), 0);
    EXPECT_FALSE(prompts->prompts.empty());
}

TEST_F(DocumentOpening, LayeredImportGivesItsLayersChannelsAndBlocksBottomUp)
{
    // WriteBmp writes a bitmap whatever the extension says, and the type below is BMP too; the odd
    // name only serves to recognise the file's own layer later.
    const std::string path = WriteBmp("layers.tif", 6, 4, RGB(1, 2, 3));
    CImageDoc doc;
    doc.SetFileType(FILETYPE_BMP);
    ASSERT_TRUE(doc.OnOpenDocument(path));

    ImportImage* import = import_image_new(6, 4, IMPORT_BASE_RGB);
    // Middle and Top differ in size, pixel type, opacity and blend mode, so a value given to the
    // wrong layer shows up in the checks below.
    ImportLayer* middle = import_layer_new(import, 6, 4, IMPORT_RGB, "Middle", 60, 3);
    ImportLayer* top = import_layer_new(import, 2, 2, IMPORT_RGBA, "Top", 100, 0);
    top->preserveTransparency = 1;
    import_image_add_layer(import, middle, 0);
    import_image_add_layer(import, top, 0);
    import->activeLayer = middle;
    const BYTE red[3] = {255, 0, 0};
    ImportChannel* channel = import_channel_new(import, 6, 4, "Spot", 0, red);
    import_image_add_channel(import, channel, 0);
    import->activeChannel = channel;
    // The length 3 leaves out the closing zero of "abc", and the document must report the same 3
    // bytes.
    import_image_add_metadata(
        import, metadata_block_new("tif_icc_profile", 0, 3, "abc", METADATA_KIND_BYTES));

    // As the open does it: the layers and channels of the file are no steps to undo.
    doc.DisableUndo();
    doc.AddImportLayers(import);
    doc.EnableUndo();

    const CSpriteList& layers = doc.GetLayerList();
    ASSERT_EQ(layers.GetCount(), 3);
    // Bottom up in the order the reader added them: the file's own image stays at the bottom.
    EXPECT_EQ(layers.GetAt(0)->GetName(), "Top");
    // Index 0 is the top of the stack: Top, added last, is at 0, Middle at 1 and the layer of the
    // opened file at 2.
    EXPECT_EQ(layers.GetAt(1)->GetName(), "Middle");
    EXPECT_EQ(layers.GetAt(2)->GetName(), "layers.tif");
    // The import names Middle as its active layer, so the choice must follow that mark and not the
    // topmost layer.
    EXPECT_EQ(doc.GetActiveLayer(), layers.GetAt(1));
    EXPECT_EQ(layers.GetAt(1)->GetOpacity(), 60);
    EXPECT_EQ(layers.GetAt(1)->GetBlendMode(), 3);
    EXPECT_TRUE(layers.GetAt(0)->GetLockTransparency());
    EXPECT_FALSE(layers.GetAt(1)->GetLockTransparency());
    ASSERT_EQ(doc.GetAlphaChannels().size(), 1u);
    // The active channel of the import becomes the channel being edited.
    EXPECT_EQ(doc.GetEditedChannel(), doc.GetAlphaChannels()[0]);
    int size = 0;
    EXPECT_NE(doc.FindMetadataBlock("tif_icc_profile", &size), nullptr);
    EXPECT_EQ(size, 3);
    EXPECT_FALSE(doc.CanUndo());
}

class NewDocument : public DocumentOpening {
protected:
    // OnNewDocument takes no arguments and reads these globals. They keep their values from one
    // test to the next, so a test that creates a document sets them all. A transparentColour of -1
    // stands for no such colour.
    void Ask(int width, int height, WORD source, BOOL transparent, int transparentColour)
    {
        g_pProgramState->newImageWidth = width;
        g_pProgramState->newImageHeight = height;
        g_pProgramState->openFilterIndex = source;
        g_pProgramState->currentFileType = FILETYPE_ZJW;
        g_pProgramState->currentFileName = "Untitled-1";
        g_pProgramState->imageParams.newImageTransparent = transparent;
        g_pProgramState->imageParams.newImageBackground = transparentColour;
        g_pProgramState->imageParams.newImageResolution = 96;
    }
};

TEST_F(NewDocument, BlankImageIsOneBackgroundLayerWithTheCommentAndStaysModified)
{
    Ask(7, 5, 0, FALSE, -1);
    CImageDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_EQ(doc.GetLayerList().GetCount(), 1);
    const CSprite* layer = doc.GetLayerList().GetAt(0);
    EXPECT_EQ(layer->GetName(), "Background");
    EXPECT_EQ(doc.GetWidth(), 7);
    EXPECT_EQ(doc.GetHeight(), 5);
    COLORREF pixel = 0;
    ASSERT_TRUE(layer->GetImage()->GetPixelRGB(3, 2, &pixel));
    // The mask drops the top byte of the COLORREF, leaving white as 0xFFFFFF.
    EXPECT_EQ(pixel & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_FALSE(layer->GetImage()->HasAlpha());
    EXPECT_EQ(doc.GetResolutionX(), 96);
    EXPECT_EQ(doc.GetPathName(), "Untitled-1");
    EXPECT_EQ(doc.GetWebName(), "webUntitled-1");
    // A new image has never been saved, so it counts as modified even though there is nothing to
    // undo.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.CanUndo());
    ASSERT_NE(doc.GetSelection(), nullptr);

    int size = 0;
    const char* comment = static_cast<const char*>(doc.FindMetadataBlock("comment", &size));
    ASSERT_NE(comment, nullptr);
    // The text has 20 characters and the block also stores its closing zero, which makes 21.
    EXPECT_EQ(size, 21);
    EXPECT_EQ(std::string(comment, size), std::string("Created with Velmora", 21));
}

TEST_F(NewDocument, TransparentBackgroundOnlyWithoutATransparentColour)
{
    Ask(3, 3, 0, TRUE, -1);
    CImageDoc clear;
    ASSERT_TRUE(clear.OnNewDocument());
    const CDibImage* image = clear.GetLayerList().GetAt(0)->GetImage();
    ASSERT_TRUE(image->HasAlpha());
    // An alpha of 0 is fully transparent.
    EXPECT_EQ(image->GetAlphaPlane()[4], 0);

    // The same request with a colour in place of -1 gives an opaque layer without an alpha plane.
    Ask(3, 3, 0, TRUE, RGB(255, 255, 255));
    CImageDoc opaque;
    ASSERT_TRUE(opaque.OnNewDocument());
    EXPECT_FALSE(opaque.GetLayerList().GetAt(0)->GetImage()->HasAlpha());
}

TEST_F(NewDocument, ReloadReadsTheFileAgain)
{
    const std::string path = WriteBmp("again.bmp", 2, 2, RGB(0, 0, 255));
    CImageDoc doc;
    doc.SetFileType(FILETYPE_BMP);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // The second picture is 3 x 1 instead of 2 x 2, so the width tells which version was read, and
    // the layer count of 1 shows that the old layer was replaced.
    WriteBmp("again.bmp", 3, 1, RGB(0, 255, 0));
    ASSERT_TRUE(doc.Reload(path));
    EXPECT_EQ(doc.GetWidth(), 3);
    EXPECT_EQ(doc.GetLayerList().GetCount(), 1);

    // Without the file the command does nothing; without a path it is disabled.
    fs::remove(path);
    // The command still reports itself as handled, and the picture loaded before stays.
    EXPECT_TRUE(doc.ExecuteCommand(ID_FILE_RELOAD));
    EXPECT_EQ(doc.GetWidth(), 3);
    CImageDoc unnamed;
    CCmdUI ui(ID_FILE_RELOAD);
    unnamed.UpdateCommand(&ui);
    EXPECT_FALSE(ui.enabled);
}

} // namespace
