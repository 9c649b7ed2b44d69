// Print, Send Mail and File EXIF Information from the running program's menu: the Print
// sheet answered on screen with a PDF printer whose pages are rasterised and looked at, Photo
// Print, a recorded mail program and a camera file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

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
#include "dialogs/print/PrintCore.h"
#include "dialogs/print/PrintImageDlg.h"
#include "dialogs/print/PrintImageDlgView.h"
#include "dialogs/print/PrinterDC.h"
#include "dialogs/print/QtPrinterDC.h"
#include "document/WorkFile.h"
#include "formats/png/PngFile.h"
#include "formats/raw_test_files.h"
#include "res/command_ids.h"
#include "running_app.h"
#include "tests/document/paper_fixture.h"

namespace {

namespace fs = std::filesystem;

// The number of pages qpdf counts in the file; -1 when it cannot tell.
int PdfPages(const std::string& path)
{
    // The quotes keep a path with spaces in one piece, and error output is dropped so that only
    // the number arrives in the pipe.
    const std::string command = "qpdf --show-npages '" + path + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    int pages = -1;
    // If qpdf is not there or prints no number, nothing is converted and the result stays -1,
    // which no expected page count equals.
    if (std::fscanf(pipe, "%d", &pages) != 1)
        pages = -1;
    pclose(pipe);
    return pages;
}

// A page of a PDF file rasterised by pdftoppm at `dpi`: 0x00RRGGBB pixels, rows from the top.
struct RasterPage {
    // A width of 0 marks a page that could not be rasterised; callers check it before they look at
    // pixels.
    int width = 0;
    int height = 0;
    int dpi = 0;
    std::vector<uint32_t> pixels;
    // There is no range check here, so the caller has to keep x and y inside the page. Widening y
    // first makes the whole product a size_t.
    uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// pdftoppm writes the page as a binary PPM beside the PDF, and this reads it back. With
// -singlefile the name carries no page number, so each call for the same PDF overwrites the
// previous picture; it has been read completely by then.
RasterPage Rasterise(const std::string& pdf, int dpi, int pageNumber = 1)
{
    const std::string prefix = pdf + "-page";
    const std::string number = std::to_string(pageNumber);
    const std::string command = "pdftoppm -r " + std::to_string(dpi) + " -f " + number +
                                " -l " + number + " -singlefile '" + pdf + "' '" + prefix + "'";
    RasterPage page;
    if (std::system(command.c_str()) != 0)
        return page;
    std::ifstream file(prefix + ".ppm", std::ios::binary);
    std::string magic;
    int maximum = 0;
    file >> magic >> page.width >> page.height >> maximum;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more could
    // swallow pixel bytes that happen to have the value of a space or newline.
    file.get();
    // An empty page is returned instead of the one being filled, because its width and height may
    // already be set and would make it look usable.
    if (magic != "P6" || maximum != 255 || page.width <= 0 || page.height <= 0)
        return {};
    // Three bytes per pixel: a page of 100 x 50 needs 15000. A file that ends early fails the read
    // and also gives the empty page.
    std::vector<unsigned char> bytes(std::size_t(page.width) * page.height * 3);
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!file)
        return {};
    page.dpi = dpi;
    // Red, green and blue are packed into one number: bytes 200, 30, 30 become 0x00C81E1E.
    for (std::size_t i = 0; i < bytes.size(); i += 3)
        page.pixels.push_back(uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 |
                              bytes[i + 2]);
    return page;
}

// The middle of each column of a picture of `columns` whose place on the printer is `dest`
// (device pixels from the printable area) shows the column's colour on the page.
void ExpectColumnsOnPage(const RasterPage& page, const RECT& dest,
                         const std::vector<PaperColour>& columns)
{
    // Nothing is printed through this context; it only supplies the printer's resolution and
    // margins.
    std::unique_ptr<PrinterDC> dc = CreatePrinterDC();
    ASSERT_NE(dc, nullptr);
    // Converts device pixels to raster pixels: a 600 dpi printer and a 60 dpi raster, for example,
    // give 0.1.
    const double scale = double(page.dpi) / dc->GetDeviceCaps(LOGPIXELSX);
    // The raster shows the whole sheet of paper while dest counts from the printable area, so the
    // unprintable margin has to be added before scaling.
    const int offX = dc->GetDeviceCaps(PHYSICALOFFSETX);
    const int offY = dc->GetDeviceCaps(PHYSICALOFFSETY);
    // The division is done in double so that columns that are not a whole number of pixels wide do
    // not drift. For a width of 480 and three columns, each is 160 wide and the middles lie at 80,
    // 240 and 400.
    const double columnWidth = (dest.right - dest.left) / double(columns.size());
    const int y = int((offY + (dest.top + dest.bottom) / 2.0) * scale);
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // With a margin of 100, dest.left 0, columns 160 wide and a scale of 0.1, column 1 is
        // sampled at (100 + 240) * 0.1 = 34. The middle is furthest from the neighbouring colours,
        // where scaling and encoding blend the edges.
        const int x = int((offX + dest.left + columnWidth * (double(c) + 0.5)) * scale);
        // A failed ASSERT leaves this function, so At() is not reached with a point to the right
        // of or below the page.
        ASSERT_LT(x, page.width);
        ASSERT_LT(y, page.height);
        const uint32_t got = page.At(x, y);
        // The page's own image encoding may move a level or two.
        const int tolerance = kPaperTolerance + 2;
        // Each channel is made an int before the subtraction, since a difference of unsigned
        // values would wrap instead of going below zero: 28 against 30 must count as 2.
        EXPECT_LE(std::abs(int(got >> 16 & 0xFF) - columns[c].r), tolerance) << c;
        EXPECT_LE(std::abs(int(got >> 8 & 0xFF) - columns[c].g), tolerance) << c;
        EXPECT_LE(std::abs(int(got & 0xFF) - columns[c].b), tolerance) << c;
    }
}

// The page's pictures are JPEG-coded: cells of whole 16 x 16 blocks keep their colours.
constexpr int kCell = 16;

// The three-layer paper document as a work file.
std::string PaperWorkFile(const fs::path& folder)
{
    // The document serves only to write the file. The tests open that file through the program, so
    // the layers also pass through saving and loading.
    CImageDoc doc;
    BuildPaperFixture(doc, kCell);
    const std::string path = (folder / "layers.zjw").string();
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns a string.
    EXPECT_TRUE(SaveWorkFile(doc, path));
    return path;
}

// A 2 x 1 PNG of blue pixels: transparent (black under it), then at alpha 128.
const std::vector<PaperColour> kPngOnPaper = {{255, 255, 255}, {127, 127, 255}};

// The colours to expect are those of kPngOnPaper. The first pixel is fully transparent, so white
// paper shows; the second mixes blue at 128 of 255 with white, which leaves red and green at 255 *
// 127 / 255 = 127 and blue at 255.
std::string TransparentPng(const fs::path& folder)
{
    CDibImage image;
    EXPECT_TRUE(image.CreateDIB(2, 1, 24));
    image.FillRGB(0, 0, 255);
    // Black under full transparency makes a lost alpha channel obvious: the column would print
    // black instead of white.
    image.SetPixelRGB(0, 0, RGB(0, 0, 0));
    const BYTE alpha[2] = {0, 128};
    const std::string path = (folder / "soft.png").string();
    EXPECT_TRUE(WritePngFile(path.c_str(), image.GetHandle(), alpha, FALSE, TRUE, 0xFFFFFF,
                             nullptr));
    return path;
}

// Shared steps for tests that print or send from the menu. Output goes to a PDF file and programs
// go through a replaceable runner; both settings outlive a single call, so TearDown puts them
// back.
class PrintMailCommands : public RunningAppTest {
protected:
    // The states are refreshed first so that isEnabled() on the result speaks for the document
    // active now. The result is null when no action carries the id.
    QAction* Command(CMainFrame* frame, UINT id)
    {
        frame->UpdateCommandStates();
        const std::vector<QAction*> actions = frame->Actions().ActionsFor(id);
        return actions.empty() ? nullptr : actions.front();
    }
    // Print from the menu into `pdf`, the sheet answered with OK; the page rasterised.
    RasterPage PrintThroughTheSheet(CMainFrame* frame, const std::string& pdf)
    {
        // The target file must be set before the command starts, because the whole print run
        // happens inside trigger().
        SetPrintToFile(pdf);
        // The sheet is modal and holds trigger() until it is answered. The answer is therefore
        // queued beforehand and runs in the sheet's own event loop.
        QTimer::singleShot(0, [] {
            auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        Command(frame, ID_FILE_PRINT)->trigger();
        // By now the sheet has been closed and the file can be read.
        return Rasterise(pdf, 60);
    }
    // The page holds the paper document's columns where Print places a picture of its size.
    void ExpectPaperColumnsPrinted(const RasterPage& page)
    {
        ASSERT_GT(page.width, 0);
        std::unique_ptr<PrinterDC> dc = CreatePrinterDC();
        ASSERT_NE(dc, nullptr);
        // The last field, bottom, goes in as the room for the header: one inch in device pixels
        // when a header is printed, otherwise 0. ComputePrintRect takes the rectangle with that
        // value and turns it into the picture's place.
        RECT dest = {0, 0, 0, g_pProgramState->printHeader ? dc->GetDeviceCaps(LOGPIXELSY) : 0};
        // The picture's size is that of the paper fixture, every cell being kCell pixels wide and
        // high, so the computed place matches the file from PaperWorkFile.
        ComputePrintRect(*dc, &dest, kPrintDibBestFit, kPaperWidth * kCell, kPaperHeight * kCell);
        ExpectColumnsOnPage(page, dest, {std::begin(kPaperColumns), std::end(kPaperColumns)});
    }
    void TearDown() override
    {
        // A test's runner may hold references to its local variables, so it must be gone before
        // anything else could call it. The base class is torn down last.
        SetProgramRunner(nullptr);
        SetPrintToFile({});
        RunningAppTest::TearDown();
    }
};

} // namespace

// The sheet is looked at and answered while it is open; the file and the remembered copy count are
// checked after it has closed.
TEST_F(PrintMailCommands, PrintSheetOkPrintsTheImageToThePdfPrinter)
{
    CMainFrame* frame = Start();
    ASSERT_NE(Open(Bmp("photo.bmp", 60, 40)), nullptr);
    const std::string pdf = folder / "printed.pdf";
    SetPrintToFile(pdf);
    QAction* print = Command(frame, ID_FILE_PRINT);
    ASSERT_NE(print, nullptr);
    ASSERT_TRUE(print->isEnabled());

    // The checks inside the timer's function would be silently missed if it never ran. The flag
    // proves that a sheet was found.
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

// The runner stands in for starting a process, so the test sees the exact arguments and decides
// the outcome itself.
TEST_F(PrintMailCommands, SendMailHandsTheFileToTheMailProgram)
{
    CMainFrame* frame = Start();
    // The space in the name matters: the path must arrive as one argument and not be split in two.
    const std::string path = Bmp("mail me.bmp");
    ASSERT_NE(Open(path), nullptr);
    std::vector<std::vector<std::string>> runs;
    // A result other than zero stands for failure, which must lead to the message checked at the
    // end.
    SetProgramRunner([&runs](const std::vector<std::string>& argv) {
        runs.push_back(argv);
        return 4; // the mail program failed
    });
    QAction* mail = Command(frame, ID_FILE_SEND_MAIL);
    ASSERT_NE(mail, nullptr);
    ASSERT_TRUE(mail->isEnabled());
    mail->trigger();
    // The count is asserted before runs[0] is read, and also shows that the failed program is not
    // started again.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (std::vector<std::string>{"xdg-email", "--attach", path}));
    EXPECT_EQ(PromptTexts(), std::vector<std::string>{"Send Mail failed to send message."});
}

TEST_F(PrintMailCommands, ExifInformationOfACameraFile)
{
    CMainFrame* frame = Start();
    const std::string dng = folder / "camera.dng";
    TestDng camera;
    // 0.004 seconds is 1/250, the fraction looked for in the text below.
    camera.exposureTime = 0.004;
    ASSERT_TRUE(WriteTestDng(dng, camera));
    ASSERT_NE(Open(dng), nullptr);
    QAction* exif = Command(frame, ID_FILE_EXIF_INFORMATION);
    ASSERT_NE(exif, nullptr);
    ASSERT_TRUE(exif->isEnabled());
    // Prompts from opening the file are thrown away, so the count of one belongs to the command
    // alone.
    prompts->prompts.clear();
    exif->trigger();
    ASSERT_EQ(prompts->prompts.size(), 1u);
    EXPECT_EQ(prompts->prompts[0].caption, "camera.dng");
    EXPECT_NE(prompts->prompts[0].text.find("Camera model : Test Body\n"), std::string::npos);
    EXPECT_NE(prompts->prompts[0].text.find(" (1/250)"), std::string::npos);

    // A BMP is no camera file: the command is off.
    ASSERT_NE(Open(Bmp("plain.bmp")), nullptr);
    // The BMP was opened last and is now the active document, so the command's state must follow
    // it although a camera file was opened before.
    EXPECT_FALSE(Command(frame, ID_FILE_EXIF_INFORMATION)->isEnabled());
}

// Follows one dialog through its life: opened once, kept in step with the open documents, laid out
// in two ways, and closed by its own Print All.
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
    // The closing has to be worked off before the dialog's list is counted.
    Settle();
    ASSERT_EQ(OpenPhotoPrintDialog(), dialog);
    EXPECT_EQ(dialog->Logic().Documents().size(), 2u);

    // Two documents are left, so two to a page fill one page and one to a page needs two. The
    // label must follow each change of layout at once.
    dialog->findChild<QRadioButton*>("981")->click(); // 4 x 6: two a page
    EXPECT_EQ(dialog->findChild<QLabel*>("1511")->text(), "Page 1 of 1");
    dialog->findChild<QRadioButton*>("980")->click(); // full page: one a page
    EXPECT_EQ(dialog->findChild<QLabel*>("1511")->text(), "Page 1 of 2");
    dialog->findChild<QPushButton*>("1")->click(); // Print All
    Settle();
    EXPECT_EQ(OpenPhotoPrintDialog(), nullptr);
    // The PDF must agree with the last label, the full-page layout with its two pages.
    EXPECT_EQ(PdfPages(pdf), 2);
    EXPECT_TRUE(prompts->prompts.empty());
}

// Each photo is one flat colour of its own, so a page that is missing, repeated or out of order
// shows the wrong colour.
TEST_F(PrintMailCommands, PhotoPrintAllToAFileHoldsEveryPageInOrder)
{
    CMainFrame* frame = Start();
    const std::vector<PaperColour> colours = {
        {200, 30, 30}, {30, 160, 40}, {40, 60, 210}, {230, 200, 20}};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        CDibImage image;
        // 48 x 32 pixels, whole blocks of 16 in both directions.
        ASSERT_TRUE(image.CreateDIB(3 * kCell, 2 * kCell, 24));
        image.FillRGB(BYTE(colours[i].r), BYTE(colours[i].g), BYTE(colours[i].b));
        const std::string path = folder / ("photo" + std::to_string(i) + ".bmp");
        ASSERT_TRUE(WriteBmpFile(image.GetHandle(), path.c_str(), nullptr));
        ASSERT_NE(Open(path), nullptr);
    }
    const std::string pdf = folder / "all.pdf";
    SetPrintToFile(pdf);
    Command(frame, ID_FILE_PHOTO_PRINT)->trigger();
    PrintImageDlgView* dialog = OpenPhotoPrintDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QRadioButton*>("980")->click(); // full page: one a page
    dialog->findChild<QRadioButton*>("8760")->click(); // scale to fit
    EXPECT_EQ(dialog->findChild<QLabel*>("1511")->text(), "Page 1 of 4");
    // The sheet is copied and the place worked out before Print All, because the dialog closes
    // itself afterwards and its logic can no longer be asked.
    const PhotoSheet sheet = dialog->Logic().m_sheet;
    // All four photos have the same size and each is the first on its page, so one rectangle
    // serves for every page.
    const RECT place = FitPhoto(PhotoPlace(kPhotoFullPage, 0, sheet), 3 * kCell, 2 * kCell,
                                kPhotoScaleToFit).dest;
    dialog->findChild<QPushButton*>("1")->click(); // Print All
    Settle();
    EXPECT_EQ(OpenPhotoPrintDialog(), nullptr);
    ASSERT_EQ(PdfPages(pdf), 4);
    for (int page = 1; page <= 4; ++page) {
        // A coarse raster is enough, as only the middle of the photo is looked at.
        const RasterPage raster = Rasterise(pdf, 30, page);
        ASSERT_GT(raster.width, 0) << page;
        SCOPED_TRACE(page);
        // A single colour makes the whole picture one column, sampled at its centre. Pages count
        // from 1 and colours from 0, so page 1 is compared with colours[0].
        ExpectColumnsOnPage(raster, place, {colours[std::size_t(page - 1)]});
    }
    EXPECT_TRUE(prompts->prompts.empty());
}

// SetPrintToFile is not called here, unlike in the other printing tests, so Print has no target
// and must answer with a message.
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
    // The failed print leaves the dialog open, so the test closes it by its other button.
    dialog->findChild<QPushButton*>("2")->click();
    Settle();
    EXPECT_EQ(OpenPhotoPrintDialog(), nullptr);
}

// Printing must flatten layers and alpha onto white. Both ways of printing are checked against the
// same expected columns.
TEST_F(PrintMailCommands, PrintedLayersAndTransparencyAreTheWindowsPictureOnWhitePaper)
{
    CMainFrame* frame = Start();
    ASSERT_NE(Open(PaperWorkFile(folder.path())), nullptr);
    ExpectPaperColumnsPrinted(PrintThroughTheSheet(frame, folder / "layers.pdf"));

    // Photo Print, two 4 x 6 photos on the page: the work file, then the PNG.
    ASSERT_NE(Open(TransparentPng(folder.path())), nullptr);
    const std::string photos = folder / "photos.pdf";
    SetPrintToFile(photos);
    Command(frame, ID_FILE_PHOTO_PRINT)->trigger();
    PrintImageDlgView* dialog = OpenPhotoPrintDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QRadioButton*>("981")->click();
    dialog->findChild<QPushButton*>("9022")->click(); // Print
    // Print, unlike Print All, leaves the dialog open, so its sheet and fit mode can still be read
    // after printing.
    const CPrintImageDlg& logic = dialog->Logic();
    // The expected places come from the dialog's own layout functions: place 0 for the work file
    // opened first, place 1 for the PNG. Each is fitted with its own pixel size, 2 x 1 for the
    // PNG.
    const RECT first = FitPhoto(PhotoPlace(kPhoto4x6, 0, logic.m_sheet), kPaperWidth * kCell,
                                kPaperHeight * kCell, logic.m_nFitMode).dest;
    const RECT second = FitPhoto(PhotoPlace(kPhoto4x6, 1, logic.m_sheet), 2, 1,
                                 logic.m_nFitMode).dest;
    const RasterPage sheet = Rasterise(photos, 60);
    ASSERT_GT(sheet.width, 0);
    ExpectColumnsOnPage(sheet, first, {std::begin(kPaperColumns), std::end(kPaperColumns)});
    ExpectColumnsOnPage(sheet, second, kPngOnPaper);
    EXPECT_TRUE(prompts->prompts.empty());
    dialog->findChild<QPushButton*>("2")->click();
    Settle();
}

TEST_F(PrintMailCommands, QuickMaskStaysOffThePaper)
{
    CMainFrame* frame = Start();
    CImageDoc* doc = Open(PaperWorkFile(folder.path()));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(TheCommandRouter().Execute(ID_SELECT_QUICK_MASK_MODE));
    // Without this check the test would pass for the wrong reason if the mode had never been
    // switched on.
    ASSERT_TRUE(doc->IsQuickMaskOn());
    // The expected colours are the same as without the mask; a veil printed over them would shift
    // them beyond the tolerance.
    ExpectPaperColumnsPrinted(PrintThroughTheSheet(frame, folder / "veiled.pdf"));
    // Printing must not get rid of the veil by leaving the mode switched off.
    EXPECT_TRUE(doc->IsQuickMaskOn());
    EXPECT_TRUE(prompts->prompts.empty());
}
