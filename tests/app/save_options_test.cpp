// The options a file was opened with in the running program: Save writes them back without
// asking, and the format's options window starts from them and changes them.

#include <filesystem>
#include <fstream>
#include <iterator>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "dialogs/FormDlgView.h"
#include "dialogs/SaveImageDlg.h"
#include "dialogs/modal_script.h"
#include "document/ImageDoc.h"
#include "document/OptimizeDlg.h"
#include "document/SpriteList.h"
#include "formats/jpeg/JpegFile.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "res/file_type_codes.h"
#include "res/save_dialogs.h"
#include "save_scripts.h"
#include "running_app.h"

namespace {

namespace fs = std::filesystem;

using SaveOptionsTest = RunningAppTest;

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, in which a
// search finds nothing.
std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A JPEG of a flat picture; each of `app2` becomes an APP2 marker behind the JFIF marker.
void WriteJpeg(const std::string& path, BOOL progressive, const std::vector<std::string>& app2)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(16, 12, 24));
    image.FillRGB(40, 80, 120);
    ASSERT_EQ(WriteJpegFile(image.GetHandle(), path.c_str(), 90, progressive, nullptr, 72, 72), 1);
    std::string bytes = Contents(path);
    // Position 2 lies just behind the two start bytes. If an APP0 marker follows, its length at
    // bytes 4 and 5 counts those two bytes as well, so the next marker begins at 4 + length: a
    // length of 16 gives 20.
    std::size_t at = 2;
    if (bytes.compare(0, 4, "\xFF\xD8\xFF\xE0") == 0)
        at = 4 + (std::size_t(BYTE(bytes[4])) << 8 | BYTE(bytes[5]));
    for (const std::string& data : app2) {
        // The stored length includes its own two bytes and is written high byte first. Data of 26
        // bytes gives 28, written as 00 1C. Data beyond 65533 bytes would not fit the field.
        const std::size_t length = data.size() + 2;
        const std::string marker =
            std::string("\xFF\xE2", 2) + char(length >> 8) + char(length & 0xFF) + data;
        bytes.insert(at, marker);
        // Moves past the marker just inserted, so the markers stand in the file in the order of
        // the list.
        at += marker.size();
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

// The APP2 markers of a camera's sound: four plain ones, the sound in the fifth.
std::vector<std::string> CameraApp2Markers(const std::string& sound)
{
    std::vector<std::string> app2;
    // Each plain marker holds 26 bytes, "FPXR-1" and so on plus 20 filler characters. The numbers
    // keep them distinct, so a search for the first cannot match another.
    for (int i = 1; i <= 4; ++i)
        app2.push_back("FPXR-" + std::to_string(i) + std::string(20, 'x'));
    // The sound begins after 41 filler bytes. The search for the sound text in a saved file
    // therefore looks for this fifth marker, and the search for the first element looks for a
    // plain one.
    app2.push_back(std::string(41, 'h') + sound);
    return app2;
}

// Answers the options window about to open: notes how the check `id` started, clicks it
// when it should change to `checked`, and presses OK.
void AnswerOptionsWindow(int id, bool checked, int* started)
{
    // Armed before the command that opens the window, as the modal loop runs the timer. `started`
    // is copied as a pointer, so the caller's integer must live until the window has been
    // answered. The box must also be visible in the form, not merely exist.
    QTimer::singleShot(0, [=] {
        auto* view = dynamic_cast<FormDlgView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        auto* box = dynamic_cast<QAbstractButton*>(view->Item(id));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisibleTo(view));
        *started = box->isChecked();
        if (box->isChecked() != checked)
            box->click();
        view->accept();
    });
}

TEST_F(SaveOptionsTest, OpenedApp2DataIsSavedBackUntilTheUserUnticksIt)
{
    Start();
    const std::string sound = "sound-data-" + std::string(60, 's');
    const std::vector<std::string> app2 = CameraApp2Markers(sound);
    const std::string camera = folder / "camera.jpg";
    WriteJpeg(camera, FALSE, app2);
    CImageDoc* doc = Open(camera);
    ASSERT_NE(doc, nullptr);
    // Proves that opening recognised the sound. Otherwise its later absence from a saved file
    // would say nothing about the box.
    ASSERT_NE(doc->FindMetadataBlock("Wave", nullptr), nullptr);

    // No options answer is armed, so this Save must write the data back without asking.
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE));
    EXPECT_NE(Contents(camera).find(sound), std::string::npos) << "Save keeps the APP2 data";
    EXPECT_NE(Contents(camera).find(app2[0]), std::string::npos);

    const std::string silent = folder / "silent.jpg";
    SaveAsScript chooser(silent, 5);
    int started = -1;
    AnswerOptionsWindow(IDC_SAVE_SOUND, false, &started);
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE_AS));
    EXPECT_EQ(started, 1);
    // Comes before the searches because a missing file would read as empty and pass both of them.
    ASSERT_TRUE(fs::exists(silent));
    EXPECT_EQ(Contents(silent).find(sound), std::string::npos);
    EXPECT_EQ(Contents(silent).find(app2[0]), std::string::npos);
    // The choice holds for the document's next Save, which asks nothing, and the options
    // window starts from it.
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE));
    EXPECT_EQ(Contents(silent).find(sound), std::string::npos);
    {
        const std::string again = folder / "again.jpg";
        SaveAsScript chooserAgain(again, 5);
        AnswerOptionsWindow(IDC_SAVE_SOUND, false, &started);
        ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE_AS));
        EXPECT_EQ(started, 0) << "as the user left it";
        EXPECT_EQ(Contents(again).find(app2[0]), std::string::npos);
    }

    // Layered, Save flattens behind the Save Image step and asks the options, and a batch
    // saves without them: neither brings the data back until the user ticks the box.
    ModalScript<CSaveImageDlg> preview([](CSaveImageDlg&) { return IDOK; });
    // Duplicating the layer gives two, so a JPEG can no longer be written without flattening. That
    // is why the Save commands below need an answer for the options, while the earlier ones did
    // not.
    ASSERT_TRUE(TheCommandRouter().Execute(ID_LAYER_DUPLICATE));
    ASSERT_EQ(doc->GetLayerList().GetCount(), 2);
    AnswerOptionsWindow(IDC_SAVE_SOUND, false, &started);
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE));
    EXPECT_EQ(started, 0);
    RunAndSaveActiveImage(ID_IMAGE_FLIP);
    Settle();
    EXPECT_EQ(Contents(doc->GetPathName()).find(sound), std::string::npos);
    EXPECT_EQ(Contents(doc->GetPathName()).find(app2[0]), std::string::npos);
    // The box starts unticked from the user's earlier choice, and ticking it brings the sound
    // back. The document therefore kept the data all the while it was left out of the files.
    AnswerOptionsWindow(IDC_SAVE_SOUND, true, &started);
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE));
    EXPECT_EQ(started, 0);
    EXPECT_NE(Contents(doc->GetPathName()).find(sound), std::string::npos);
    EXPECT_TRUE(PromptTexts().empty());
}

TEST_F(SaveOptionsTest, ADuplicateKeepsTheSourcesChoiceForTheApp2Data)
{
    Start();
    const std::string sound = "sound-data-" + std::string(60, 's');
    const std::vector<std::string> app2 = CameraApp2Markers(sound);
    // `kept` is both the setup and the expected result: true leaves the source as opened, false
    // first saves it once with the box unticked.
    const struct {
        const char* name;
        bool kept; // the box as the user left it on the source
    } rows[] = {{"as opened", true}, {"unticked before", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string camera = folder / (std::string(row.name) + ".jpg");
        WriteJpeg(camera, FALSE, app2);
        CImageDoc* source = Open(camera);
        ASSERT_NE(source, nullptr);
        int started = -1;
        if (!row.kept) {
            SaveAsScript chooser(folder / (std::string(row.name) + " silent.jpg"), 5);
            AnswerOptionsWindow(IDC_SAVE_SOUND, false, &started);
            ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE_AS));
        }

        ASSERT_TRUE(TheCommandRouter().Execute(ID_IMAGE_DUPLICATE));
        // The duplicate is taken from the window that is active after the command. The check
        // against `source` makes sure that the steps below work on the copy.
        auto* copy =
            dynamic_cast<CImageDoc*>(app->GetMainFrame()->MDIGetActive()->GetActiveDocument());
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy, source);
        const std::string saved = folder / (std::string(row.name) + " copy.jpg");
        SaveAsScript chooser(saved, 5);
        // The answer asked for equals the expected start, so no click is made when the copy has
        // inherited the choice, and the file then shows that inherited choice.
        AnswerOptionsWindow(IDC_SAVE_SOUND, row.kept, &started);
        ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE_AS));
        EXPECT_EQ(started, row.kept) << "the options start from the source's choice";
        EXPECT_EQ(Contents(saved).find(sound) != std::string::npos, row.kept);
        EXPECT_EQ(Contents(saved).find(app2[0]) != std::string::npos, row.kept);
    }
    EXPECT_TRUE(PromptTexts().empty());
}

TEST_F(SaveOptionsTest, AProgressiveJpegStaysProgressive)
{
    Start();
    const std::string path = folder / "progressive.jpg";
    WriteJpeg(path, TRUE, {});
    ASSERT_NE(Open(path), nullptr);
    const auto isProgressive = [](const std::string& file) {
        // Starts at -1, so a reader that never sets the flag does not count as progressive. The
        // bitmap is read only for the flag and is freed again.
        int progressive = -1;
        HGLOBAL dib = ReadJpegFile(file.c_str(), &progressive);
        EXPECT_NE(dib, nullptr);
        GlobalFree(dib);
        return progressive == 1;
    };
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE));
    EXPECT_TRUE(isProgressive(path));

    const std::string copy = folder / "copy.jpg";
    SaveAsScript chooser(copy, 5);
    int started = -1;
    AnswerOptionsWindow(IDC_SAVE_INTERLACE, true, &started);
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE_AS));
    EXPECT_EQ(started, 1) << "Progressive starts ticked";
    EXPECT_TRUE(isProgressive(copy));
}

TEST_F(SaveOptionsTest, TheInterlaceBoxDecidesTheFileAndSaveKeepsTheOpenedFlag)
{
    struct Row {
        const char* name;
        int filter; // counted from 1
        int fileType;
        const char* extension;
    } rows[] = {
        {"GIF", 10, FILETYPE_GIF, ".gif"},
        {"PNG", 9, FILETYPE_PNG, ".png"},
    };
    Start();
    // A GIF export reduces the colours behind the Save Image step, taken as offered.
    ModalScript<CSaveImageDlg> preview([](CSaveImageDlg&) { return IDOK; });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto isInterlaced = [&](const std::string& path) {
            CImageDoc back;
            back.SetFileType(row.fileType);
            EXPECT_TRUE(back.OnOpenDocument(path));
            // The flag comes from a fresh document that has opened the file, so it reflects what
            // was written and not what the dialog was told.
            return back.GetOptimizeDlg()->m_bInterlace != FALSE;
        };
        // The source is a BMP, so the Interlace box is expected to start unticked and the tick
        // made below is what the file must show.
        ASSERT_NE(Open(Bmp(std::string(row.name) + ".bmp")), nullptr);
        const std::string ticked = folder / (std::string("ticked") + row.extension);
        {
            SaveAsScript chooser(ticked, row.filter);
            int started = -1;
            AnswerOptionsWindow(IDC_SAVE_INTERLACE, true, &started);
            ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE_AS));
            EXPECT_EQ(started, 0);
            EXPECT_TRUE(isInterlaced(ticked));
        }

        // Opened interlaced: Save keeps it so (a GIF's options window starts ticked).
        const std::string opened = folder / (std::string("opened") + row.extension);
        // Copies the interlaced file just made, to get a document whose interlace flag comes from
        // opening and not from a choice in the options window.
        fs::copy_file(ticked, opened);
        ASSERT_NE(Open(opened), nullptr);
        int started = -1;
        // Of the two formats, the GIF is the one whose Save opens the options window. For PNG
        // nothing is armed, so `started` keeps its -1, and the expectation below tells the two
        // cases apart.
        if (row.fileType == FILETYPE_GIF)
            AnswerOptionsWindow(IDC_SAVE_INTERLACE, true, &started);
        ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE));
        EXPECT_EQ(started, row.fileType == FILETYPE_GIF ? 1 : -1);
        EXPECT_TRUE(isInterlaced(opened));

        const std::string unticked = folder / (std::string("unticked") + row.extension);
        // The active document is still the one opened interlaced, so the box starts ticked here.
        // Unticking it must override the flag the file was opened with.
        SaveAsScript chooser(unticked, row.filter);
        AnswerOptionsWindow(IDC_SAVE_INTERLACE, false, &started);
        ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE_AS));
        EXPECT_EQ(started, 1);
        EXPECT_FALSE(isInterlaced(unticked));
    }
    EXPECT_TRUE(PromptTexts().empty());
}

} // namespace
