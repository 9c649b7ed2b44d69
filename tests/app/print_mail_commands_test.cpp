// Print, Send Mail and File EXIF Information from the running program's menu: the Print
// sheet answered on screen with a PDF printer, a recorded mail program and a camera file.

#include <cstdio>
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "base/files/RunProgram.h"
#include "dialogs/print/PrintImageDlgView.h"
#include "dialogs/print/QtPrinterDC.h"
#include "formats/raw_test_files.h"
#include "res/command_ids.h"
#include "running_app.h"

namespace {

namespace fs = std::filesystem;

// The number of pages qpdf counts in the file; -1 when it cannot tell.
int PdfPages(const std::string& path)
{
    const std::string command = "qpdf --show-npages '" + path + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    int pages = -1;
    if (std::fscanf(pipe, "%d", &pages) != 1)
        pages = -1;
    pclose(pipe);
    return pages;
}

class PrintMailCommands : public RunningAppTest {
protected:
    QAction* Command(CMainFrame* frame, UINT id)
    {
        frame->UpdateCommandStates();
        const std::vector<QAction*> actions = frame->Actions().ActionsFor(id);
        return actions.empty() ? nullptr : actions.front();
    }
    void TearDown() override
    {
        SetProgramRunner(nullptr);
        SetPrintToFile({});
        RunningAppTest::TearDown();
    }
};

} // namespace

TEST_F(PrintMailCommands, PrintSheetOkPrintsTheImageToThePdfPrinter)
{
    CMainFrame* frame = Start();
    ASSERT_NE(Open(Bmp("photo.bmp", 60, 40)), nullptr);
    const std::string pdf = folder / "printed.pdf";
    SetPrintToFile(pdf);
    QAction* print = Command(frame, ID_FILE_PRINT);
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(print->isEnabled());

    bool sheetSeen = false;
    QTimer::singleShot(0, [&sheetSeen] {
        auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        sheetSeen = true;
        EXPECT_EQ(sheet->windowTitle(), "Print");
        EXPECT_FALSE(sheet->grab().isNull());
        auto* copies = sheet->findChild<QSpinBox*>("3714");
        ASSERT_NE(copies, nullptr);
        EXPECT_EQ(copies->value(), 1);
        sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    print->trigger();
    EXPECT_TRUE(sheetSeen);
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_EQ(PdfPages(pdf), 1);
    EXPECT_EQ(g_pProgramState->printCopies, 1);
}

TEST_F(PrintMailCommands, SendMailHandsTheFileToTheMailProgram)
{
    CMainFrame* frame = Start();
    const std::string path = Bmp("mail me.bmp");
    ASSERT_NE(Open(path), nullptr);
    std::vector<std::vector<std::string>> runs;
    SetProgramRunner([&runs](const std::vector<std::string>& argv) {
        runs.push_back(argv);
        return 4; // the mail program failed
    });
    QAction* mail = Command(frame, ID_FILE_SEND_MAIL);
    ASSERT_NE(mail, nullptr);
    ASSERT_TRUE(mail->isEnabled());
    mail->trigger();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"xdg-email", "--attach", path}));
    EXPECT_EQ(PromptTexts(), std::vector<std::string>{"Send Mail failed to send message."});
}

TEST_F(PrintMailCommands, ExifInformationOfACameraFile)
{
    CMainFrame* frame = Start();
    const std::string dng = folder / "camera.dng";
    TestDng camera;
    camera.exposureTime = 0.004;
    ASSERT_TRUE(WriteTestDng(dng, camera));
    ASSERT_NE(Open(dng), nullptr);
    QAction* exif = Command(frame, ID_FILE_EXIF_INFORMATION);
    ASSERT_NE(exif, nullptr);
    ASSERT_TRUE(exif->isEnabled());
    prompts->prompts.clear();
    exif->trigger();
    ASSERT_EQ(prompts->prompts.size(), 1u);
    EXPECT_EQ(prompts->prompts[0].caption, "camera.dng");
    EXPECT_NE(prompts->prompts[0].text.find("Camera model : Test Body\n"), std::string::npos);
    EXPECT_NE(prompts->prompts[0].text.find(" (1/250)"), std::string::npos);

    // A BMP is no camera file: the command is off.
    ASSERT_NE(Open(Bmp("plain.bmp")), nullptr);
    EXPECT_FALSE(Command(frame, ID_FILE_EXIF_INFORMATION)->isEnabled());
}

TEST_F(PrintMailCommands, PhotoPrintPrintsAllPagesOfTheOpenImagesAndClosesItself)
{
    CMainFrame* frame = Start();
    std::vector<CImageDoc*> documents;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        documents.push_back(Open(Bmp(name, 30, 20)));
    const std::string pdf = folder / "photos.pdf";
    SetPrintToFile(pdf);
    QAction* photoPrint = Command(frame, ID_FILE_PHOTO_PRINT);
    ASSERT_NE(photoPrint, nullptr);
    ASSERT_TRUE(photoPrint->isEnabled());
    photoPrint->trigger();
    PrintImageDlgView* dialog = OpenPhotoPrintDialog();
    ASSERT_NE(dialog, nullptr);
    photoPrint->trigger(); // a second one is not opened
    EXPECT_EQ(OpenPhotoPrintDialog(), dialog);
    EXPECT_EQ(dialog->Logic().Documents().size(), 3u);
    EXPECT_FALSE(dialog->grab().isNull());

    // A document closed meanwhile leaves the dialog's list.
    frame->MDIGetActive()->close(); // the last opened, c.bmp
    Settle();
    ASSERT_EQ(OpenPhotoPrintDialog(), dialog);
    EXPECT_EQ(dialog->Logic().Documents().size(), 2u);

    dialog->findChild<QRadioButton*>("981")->click(); // 4 x 6: two a page
    EXPECT_EQ(dialog->findChild<QLabel*>("1511")->text(), "Page 1 of 1");
    dialog->findChild<QRadioButton*>("980")->click(); // full page: one a page
    EXPECT_EQ(dialog->findChild<QLabel*>("1511")->text(), "Page 1 of 2");
    dialog->findChild<QPushButton*>("1")->click(); // Print All
    Settle();
    EXPECT_EQ(OpenPhotoPrintDialog(), nullptr);
    EXPECT_EQ(PdfPages(pdf), 1); // each page is a job of its own; the file holds the last
    EXPECT_TRUE(prompts->prompts.empty());
}

TEST_F(PrintMailCommands, PhotoPrintWithoutAPrinterSaysSo)
{
    CMainFrame* frame = Start();
    ASSERT_NE(Open(Bmp("a.bmp")), nullptr);
    Command(frame, ID_FILE_PHOTO_PRINT)->trigger();
    PrintImageDlgView* dialog = OpenPhotoPrintDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton*>("9022")->click(); // Print
    EXPECT_EQ(PromptTexts(), std::vector<std::string>{
                                 "Can not find printer. Please check installed/default printers."});
    dialog->findChild<QPushButton*>("2")->click();
    Settle();
    EXPECT_EQ(OpenPhotoPrintDialog(), nullptr);
}
