#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "document/DocumentServices.h"
#include "document/ImageDoc.h"
#include "document/ImageDocSave.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "image/dib.h"
#include "platform/command_router.h"
#include "res/command_ids.h"
#include "res/file_type_codes.h"
#include "test_support_layers.h"
#include "tests/document/document_file_test_base.h"
#include "tests/document/paper_fixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::vector<std::string>> g_mailed;
// SetUp does not reset this one, so a test that sets it to 0 must put it back to 1.
int g_printSheetAnswer = 1;
// What the printer was given: the path, and the size and top row of the packed DIB.
struct PrintedDib {
    std::string path;
    int width = 0;
    int height = 0;
    std::vector<COLORREF> row;
};
std::vector<PrintedDib> g_printed;
// Empty means that the user cancels Save As.
std::optional<std::string> g_saveAsPath;

class FileCommands : public DocumentFileTest {
protected:
    void SetUp() override
    {
        DocumentFileTest::SetUp();
        g_mailed.clear();
        g_printed.clear();
        g_saveAsPath.reset();
        DocumentServices& services = TheDocumentServices();
        services.sendFilesByMail = [](const std::vector<std::string>& paths) {
            g_mailed.push_back(paths);
            return 1;
        };
        services.runPrintSheet = []() -> BOOL { return g_printSheetAnswer; };
        services.printImage = [](HGLOBAL dib, const char* path) {
            // The pixels are copied out under the lock, so the record does not depend on the
            // handle after the call returns.
            GlobalLockGuard lock(dib);
            const auto* bytes = static_cast<const BYTE*>(lock.get());
            // A DIB stored from the top down has a negative height, hence the absolute value.
            PrintedDib printed{path, dib_width(bytes), std::abs(dib_height(bytes)), {}};
            for (int x = 0; x < printed.width; ++x) {
                DWORD value = 0;
                dib_get_pixel(x, 0, &value, bytes);
                printed.row.push_back(value);
            }
            g_printed.push_back(printed);
        };
        m_previousChooser = SetSaveAsChooser(
            [](CImageDoc&, int, const std::string&) -> std::optional<SaveAsChoice> {
                if (!g_saveAsPath)
                    return std::nullopt;
                return SaveAsChoice{*g_saveAsPath, 2};
            });
    }
    void TearDown() override
    {
        SetSaveAsChooser(m_previousChooser);
        TheDocumentServices() = DocumentServices{};
        DocumentFileTest::TearDown();
    }

    CSprite* AddLayer(CImageDoc& doc, BYTE grey, int width = 6, int height = 4, int x = 0,
                      int y = 0)
    {
        // Only the first layer sets the canvas, so later layers of other sizes leave it alone.
        if (doc.GetWidth() == 0)
            doc.SetCanvasSize(6, 4);
        CSprite* layer = NewImageLayer("layer", width, height, grey, x, y);
        layer->GetImage()->SetDocument(&doc);
        doc.GetLayerList().AddTop(layer);
        doc.SetActiveLayer(layer);
        return layer;
    }

    // Asks the document's update handler, which decides whether the command is available, without
    // executing it.
    static bool Enabled(CImageDoc& doc, UINT id)
    {
        CCmdUI ui(id);
        doc.UpdateCommand(&ui);
        return ui.enabled;
    }

    SaveAsChooser m_previousChooser = nullptr;
};

} // namespace

TEST_F(FileCommands, SendMailSavesWhatTheAnswerSaysThenMailsThePath)
{
    CImageDoc doc;
    AddLayer(doc, 40);
    const fs::path saved = folder / "photo.bmp";
    // The chosen path has no extension; the save adds the .bmp that the mailed path is expected to
    // have.
    g_saveAsPath = (folder / "photo").string();
    // No file yet: Save As first, then the new file is mailed.
    ASSERT_TRUE(doc.ExecuteCommand(ID_FILE_SEND_MAIL));
    ASSERT_EQ(g_mailed.size(), 1u);
    EXPECT_EQ(g_mailed[0], std::vector<std::string>{saved.string()});
    // Kept so that the answer No can be shown to leave the file on disk untouched, not merely to
    // mail the same path.
    const auto savedTime = fs::last_write_time(saved);

    // Modified, answered No: the file as last saved goes, unchanged.
    doc.SetModifiedFlag(TRUE);
    prompts->answers = {IDNO};
    doc.ExecuteCommand(ID_FILE_SEND_MAIL);
    ASSERT_EQ(g_mailed.size(), 2u);
    EXPECT_EQ(prompts->prompts.back().text,
              "The file is modified.  Do you want to save it first?");
    EXPECT_EQ(fs::last_write_time(saved), savedTime);
    EXPECT_TRUE(doc.IsModified());

    // Cancel ends the command; Yes saves first.
    prompts->answers = {IDCANCEL};
    doc.ExecuteCommand(ID_FILE_SEND_MAIL);
    // Still two: Cancel stops the mail as well as the save.
    EXPECT_EQ(g_mailed.size(), 2u);
    prompts->answers = {IDYES};
    doc.ExecuteCommand(ID_FILE_SEND_MAIL);
    EXPECT_EQ(g_mailed.size(), 3u);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(FileCommands, SendMailWithoutAFileAndACancelledSaveAsSendsNothing)
{
    CImageDoc doc;
    AddLayer(doc, 40);
    // A document without a file can still be mailed, because Save As is offered first. The chooser
    // has no path here, so the command ends there.
    EXPECT_TRUE(Enabled(doc, ID_FILE_SEND_MAIL));
    doc.ExecuteCommand(ID_FILE_SEND_MAIL);
    EXPECT_TRUE(g_mailed.empty());
    // Availability depends on there being a mail service, not on the document.
    TheDocumentServices().sendFilesByMail = nullptr;
    EXPECT_FALSE(Enabled(doc, ID_FILE_SEND_MAIL));
}

TEST_F(FileCommands, PrintSendsTheCanvasOnPaperAfterTheSheetSaysOk)
{
    CImageDoc doc;
    BuildPaperFixture(doc);
    doc.SetPathName((folder / "a.zjw").string(), FALSE);
    EXPECT_TRUE(Enabled(doc, ID_FILE_PRINT));
    // Answering 0 stands for cancelling the sheet, and the print service must not be reached.
    g_printSheetAnswer = 0;
    doc.ExecuteCommand(ID_FILE_PRINT);
    EXPECT_TRUE(g_printed.empty());
    g_printSheetAnswer = 1;
    doc.ExecuteCommand(ID_FILE_PRINT);
    ASSERT_EQ(g_printed.size(), 1u);
    EXPECT_EQ(g_printed[0].path, (folder / "a.zjw").string());
    // The composite of the visible layers, not the active (hidden) layer, over white.
    ASSERT_EQ(g_printed[0].width, kPaperWidth);
    ASSERT_EQ(g_printed[0].height, kPaperHeight);
    EXPECT_EQ(g_printed[0].row[0], RGB(255, 255, 255));
    // Red and green of 127 under full blue are what blue at alpha 128 over white comes to: 255 *
    // 127 / 255 = 127.
    EXPECT_EQ(g_printed[0].row[1], RGB(127, 127, 255));
    EXPECT_EQ(g_printed[0].row[4], RGB(0, 0, 255));

    // Nothing visible: nothing is printed.
    doc.GetLayerList().GetAt(1)->SetVisible(FALSE, FALSE);
    doc.GetLayerList().GetAt(2)->SetVisible(FALSE, FALSE);
    doc.ExecuteCommand(ID_FILE_PRINT);
    // The count stays at the one earlier print, and the user is told why.
    EXPECT_EQ(g_printed.size(), 1u);
    EXPECT_EQ(prompts->prompts.back().text, "Layers are not visible.");
}

TEST_F(FileCommands, ExifInformationIsOnlyForCameraRawFiles)
{
    CImageDoc doc;
    AddLayer(doc, 40);
    for (int type : {int(FILETYPE_JPEG), int(FILETYPE_TIFF), int(FILETYPE_RAW)}) {
        doc.SetFileType(type);
        EXPECT_EQ(Enabled(doc, ID_FILE_EXIF_INFORMATION), type == FILETYPE_RAW) << type;
    }
}
