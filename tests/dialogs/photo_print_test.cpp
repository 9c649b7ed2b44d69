/*
 * Checks photo printing from the geometry of a sheet up to whole print jobs, with a recorder in
 * place of a printer. PhotoPlace gives the rectangle of a picture on the sheet and FitPhoto fits
 * an image into it; both are tested on plain numbers. The other tests hand the dialog documents
 * that the fixture owns, let it read the recorder's metrics with UpdatePrinterInfo, in most cases
 * choose a layout, and then print. Results are read from the recorder's log of jobs, pages and
 * pixels, and from the preview surface.
 */
#include "dialogs/print/PrintImageDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "base/state/frame_globals.h"
#include "base/state/program_state.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "app/qt_app_support.h"
#include "recording_printer.h"
#include "tests/document/paper_fixture.h"

namespace {

// RECT is a plain struct without a comparison. The tests use this inside EXPECT_TRUE because the
// templates behind EXPECT_EQ would not find an operator declared in an unnamed namespace.
bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Letter paper of 8.5 x 11 inches: 8.5 * 300 = 2550 and 11 * 300 = 3300 device pixels, swapped for
// landscape. The offset of 75 is a quarter of an inch.
PrinterMetrics Letter300(int orientation = kOrientationPortrait)
{
    PrinterMetrics m;
    m.dpi = 300;
    m.paperWidth = orientation == kOrientationPortrait ? 2550 : 3300;
    m.paperHeight = orientation == kOrientationPortrait ? 3300 : 2550;
    m.offsetX = 75;
    m.offsetY = 75;
    m.orientation = orientation;
    return m;
}

// Documents of one canvas-size grey layer each.
class PhotoPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateProgramState());
        g_pProgramState->printCopies = 1;
        // Kept because one test changes this global; TearDown puts it back for the tests that
        // follow.
        m_background = g_backgroundColor;
    }
    void TearDown() override
    {
        g_backgroundColor = m_background;
        DestroyProgramState();
    }

    // Returns plain pointers; the documents belong to m_owned and live until the fixture goes, so
    // they outlast a dialog that is local to the test body.
    std::vector<CImageDoc*> Documents(int count, int width = 60, int height = 40)
    {
        std::vector<CImageDoc*> list;
        for (int i = 0; i < count; ++i) {
            auto doc = std::make_unique<CImageDoc>();
            doc->SetCanvasSize(width, height);
            auto* image = new CDibImage;
            // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
            // method has to return the list.
            EXPECT_TRUE(image->CreateDIB(width, height, 24));
            // The red value differs from document to document. With the largest count used here,
            // 43, it reaches 42 * 5 = 210, so it does not wrap around in a byte.
            image->FillRGB(BYTE(i * 5), 100, 200);
            auto* layer = new CSprite;
            layer->m_pImage = image;
            layer->AttachImageAtView(nullptr, nullptr);
            image->SetDocument(doc.get());
            doc->GetLayerList().AddTop(layer);
            doc->SetActiveLayer(layer);
            list.push_back(doc.get());
            m_owned.push_back(std::move(doc));
        }
        return list;
    }

    // Documents of the three-layer paper fixture.
    std::vector<CImageDoc*> PaperDocuments(int count)
    {
        std::vector<CImageDoc*> list;
        for (int i = 0; i < count; ++i) {
            // The document is stored first and filled in place, so it has its owner before the
            // fixture is built.
            m_owned.push_back(std::make_unique<CImageDoc>());
            BuildPaperFixture(*m_owned.back());
            list.push_back(m_owned.back().get());
        }
        return list;
    }

    std::vector<std::unique_ptr<CImageDoc>> m_owned;
    COLORREF m_background = 0;
};

// The middle of each canvas column of a picture drawn at `dest` shows that column's colour
// on paper; `pixel` reads 0x00RRGGBB at a point of the target.
template <typename Pixel>
void ExpectPaperColumns(const RECT& dest, double scale, Pixel pixel)
{
    // The added half below moves each sample to the middle of its column, away from the edges
    // where scaling mixes neighbouring colours.
    const double columnWidth = (dest.right - dest.left) / double(kPaperWidth);
    // `dest` is in sheet pixels, and dividing by `scale` gives pixels of the target: 1 for the
    // printed page, 10 for a preview at a tenth of the size.
    const int y = int((dest.top + dest.bottom) / 2 / scale);
    for (int column = 0; column < kPaperWidth; ++column) {
        const int x = int((dest.left + columnWidth * (column + 0.5)) / scale);
        const uint32_t got = pixel(x, y);
        const PaperColour& want = kPaperColumns[column];
        EXPECT_LE(std::abs(int(got >> 16 & 0xFF) - want.r), kPaperTolerance) << column;
        EXPECT_LE(std::abs(int(got >> 8 & 0xFF) - want.g), kPaperTolerance) << column;
        EXPECT_LE(std::abs(int(got & 0xFF) - want.b), kPaperTolerance) << column;
    }
}

} // namespace

TEST_F(PhotoPrint, PlacesOfTheLayoutsOnALetterSheetAt300Dpi)
{
    PhotoSheet sheet{2550, 3300, 300, 300, 75, 75, true};
    // The place is 6 x 4 inches, 1800 x 1200 pixels, centred: (2550 - 1800) / 2 = 375. Two places
    // with a gap of 60 take 2460 of the height, so the first starts at (3300 - 2460) / 2 = 420 and
    // the second at 420 + 1200 + 60 = 1680.
    EXPECT_TRUE(PhotoPlace(kPhoto4x6, 0, sheet) == (RECT{375, 420, 2175, 1620}));
    EXPECT_TRUE(PhotoPlace(kPhoto4x6, 1, sheet) == (RECT{375, 1680, 2175, 2880}));
    // Places are 1050 x 1500, two across and two down. Index 3 is the second column of the second
    // row: 195 + 1050 + 60 = 1305 and 120 + 1500 + 60 = 1680.
    EXPECT_TRUE(PhotoPlace(kPhoto3x5, 3, sheet) == (RECT{1305, 1680, 2355, 3180}));
    // Contact sheet: 6 x 7 cells of 395 x 441 with a tenth of an inch between them.
    EXPECT_TRUE(PhotoPlace(kPhotoContactSheet, 0, sheet) == (RECT{0, 0, 395, 441}));
    // With six columns, index 7 is column 1 of row 1: left is 395 + 30 = 425 and top is 441 + 30 =
    // 471.
    EXPECT_TRUE(PhotoPlace(kPhotoContactSheet, 7, sheet) == (RECT{425, 471, 820, 912}));
    // The full page keeps the 75 pixel offset on all four sides: 2550 - 75 = 2475 and 3300 - 75 =
    // 3225.
    EXPECT_TRUE(PhotoPlace(kPhotoFullPage, 0, sheet, true) == (RECT{75, 75, 2475, 3225}));

    // Landscape: 4 x 6 places stand side by side; the contact sheet has 7 columns, 6 rows.
    PhotoSheet wide{3300, 2550, 300, 300, 75, 75, false};
    EXPECT_TRUE(PhotoPlace(kPhoto4x6, 0, wide) == (RECT{420, 375, 1620, 2175}));
    EXPECT_TRUE(PhotoPlace(kPhoto4x6, 1, wide) == (RECT{1680, 375, 2880, 2175}));
    // With seven columns, index 7 starts the second row: left is 0 and top is 395 + 30 = 425. The
    // cell's sides are swapped against portrait.
    EXPECT_TRUE(PhotoPlace(kPhotoContactSheet, 7, wide) == (RECT{0, 425, 441, 820}));
}

TEST_F(PhotoPrint, CropAndScaleToFit)
{
    const RECT place = {0, 0, 100, 50};
    // Larger both ways: its centre at one image pixel per device pixel.
    PhotoPicture big = FitPhoto(place, 300, 150, kPhotoCropToFit);
    EXPECT_TRUE(big.dest == place);
    // The cut is centred: (300 - 100) / 2 = 100 from the left and (150 - 50) / 2 = 50 from the
    // top.
    EXPECT_TRUE(big.source == (RECT{100, 50, 200, 100}));
    // Wider only: the strip keeps the image's height and is stretched to the place.
    PhotoPicture wide = FitPhoto(place, 300, 20, kPhotoCropToFit);
    EXPECT_TRUE(wide.dest == place);
    EXPECT_TRUE(wide.source == (RECT{100, 0, 200, 20}));
    // Smaller: scaled up to fit, as with Scale to fit.
    PhotoPicture small = FitPhoto(place, 20, 20, kPhotoCropToFit);
    // The height limits the scale: 50 / 20 = 2.5 makes a 50 x 50 picture, centred in the width of
    // 100 at 25.
    EXPECT_TRUE(small.dest == (RECT{25, 0, 75, 50}));
    EXPECT_TRUE(small.source == (RECT{0, 0, 20, 20}));
}

TEST_F(PhotoPrint, PagesAndPrintingThroughTheRecorder)
{
    RecordingPrinter printer(Letter300());
    CPrintImageDlg dlg(Documents(5));
    dlg.UpdatePrinterInfo();
    EXPECT_EQ(dlg.m_strResolution, "300 dpi");
    EXPECT_EQ(dlg.m_strPaperSize, "8.5 x 11.0");
    EXPECT_EQ(dlg.m_strOrientation, "Portrait");
    dlg.OnLayout(kPhoto4x6);
    // Five documents at two to a page need three pages, the last with one picture.
    EXPECT_EQ(dlg.m_nPageCount, 3);
    EXPECT_EQ(dlg.PageText(), "Page 1 of 3");
    dlg.OnNextPage();
    dlg.OnNextPage();
    // One step more than there are pages; the dialog stays on the last, index 2, whose first image
    // is 2 * 2 = 4.
    dlg.OnNextPage();
    EXPECT_EQ(dlg.m_nCurrentPage, 2);
    EXPECT_EQ(dlg.m_nFirstImage, 4);
    dlg.m_nCopies = 2;
    EXPECT_EQ(dlg.OnPrint(), 0u);
    ASSERT_EQ(printer.log.jobs.size(), 1u);
    EXPECT_EQ(printer.log.jobs[0].name, "Printing: 4 x 6");
    // OnPrint sends the current page only, so two copies make two pages in one job.
    EXPECT_EQ(printer.log.jobs[0].pages, 2);
    // The sheet is composed as a whole and sent as one picture that covers the paper.
    EXPECT_TRUE(printer.log.blits[0] == (RECT{0, 0, 2550, 3300}));

    // The preview draws the sheet white on the grey face.
    dlg.DrawPreview(120, 150);
    cairo_surface_t* preview = dlg.Preview();
    const auto pixel = [preview](int x, int y) {
        const BYTE* row = cairo_image_surface_get_data(preview) +
                          y * cairo_image_surface_get_stride(preview);
        // Cairo's stride is in bytes and a pixel takes four of them; the mask drops the top byte
        // and leaves 0xRRGGBB.
        return *reinterpret_cast<const uint32_t*>(row + 4 * x) & 0xFFFFFF;
    };
    // Fitted to the height of 150, the sheet is about 116 pixels wide. That leaves some two pixels
    // of the 120 grey at either side, where the next check looks, while this point lies on the
    // paper above the first picture.
    EXPECT_EQ(pixel(60, 2), 0xFFFFFFu);
    EXPECT_EQ(pixel(1, 75), 0xF0F0F0u);

    printer.absent = true;
    EXPECT_EQ(dlg.PrintPage(0), 48003u);
}

TEST_F(PhotoPrint, PrintAllSendsEveryPageInOneJobAndCancelStopsAfterThePageBeingSent)
{
    TestQtApp(); // the "Printing" dialog lets events through between pages
    PrinterMetrics letter30 = Letter300();
    letter30.dpi = 30; // small sheets compose quickly
    letter30.paperWidth = 255;
    letter30.paperHeight = 330;
    RecordingPrinter printer(letter30);
    CPrintImageDlg dlg(Documents(5));
    dlg.UpdatePrinterInfo();
    dlg.OnLayout(kPhoto4x6);
    dlg.m_nCopies = 2;
    // PrintAllPages is called directly here, so the test takes the settings and raises the
    // printing flag itself first.
    ASSERT_TRUE(dlg.TakeSettings());
    dlg.m_bPrinting = TRUE;
    EXPECT_EQ(dlg.PrintAllPages(), 0u);
    ASSERT_EQ(printer.log.jobs.size(), 1u);
    EXPECT_EQ(printer.log.jobs[0].name, "Printing: 4 x 6");
    EXPECT_EQ(printer.log.jobs[0].pages, 6); // three pages, two copies each
    EXPECT_TRUE(printer.log.jobs[0].ended);
    // A run that reaches its end leaves the flag set; only a cancel clears it, as the cases below
    // show.
    EXPECT_TRUE(dlg.m_bPrinting);

    // Cancel pressed while the first page is sent: its copies go, the job ends there.
    printer.log = {};
    dlg.m_bPrinting = TRUE;
    // Fires when PrintAllPages first lets events through. The page under way still gets both its
    // copies and the job ends normally, unlike the aborted jobs further down.
    QTimer::singleShot(0, [&dlg] { dlg.m_bPrinting = FALSE; });
    EXPECT_EQ(dlg.PrintAllPages(), 0u);
    ASSERT_EQ(printer.log.jobs.size(), 1u);
    EXPECT_EQ(printer.log.jobs[0].pages, 2);
    EXPECT_TRUE(printer.log.jobs[0].ended);

    // The "Printing" dialog's Cancel, its close box or Escape: nothing prints, the run is over.
    const struct {
        const char* name;
        void (*cancel)(QDialog* printing);
    } cancels[] = {
        {"Cancel", [](QDialog* printing) {
             QTest::mouseClick(printing->findChild<QPushButton*>("2"), Qt::LeftButton);
         }},
        {"close box", [](QDialog* printing) { printing->close(); }},
        {"Escape", [](QDialog* printing) { QTest::keyClick(printing, Qt::Key_Escape); }},
    };
    for (const auto& row : cancels) {
        SCOPED_TRACE(row.name);
        printer.log = {};
        dlg.m_bPrinting = TRUE;
        bool cancelled = false;
        QTimer::singleShot(0, [&] {
            // The "Printing" window is made inside PrintAllPages and not handed out, so it is
            // looked up by title among the visible windows.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->windowTitle() == "Printing") {
                    row.cancel(qobject_cast<QDialog*>(window));
                    cancelled = true;
                }
        });
        EXPECT_EQ(dlg.PrintAllPages(), 0u);
        // Shows that the window was found and the cancel really sent, so the checks below speak of
        // a cancelled run.
        EXPECT_TRUE(cancelled);
        ASSERT_EQ(printer.log.jobs.size(), 1u);
        EXPECT_TRUE(printer.log.jobs[0].aborted);
        EXPECT_FALSE(printer.log.jobs[0].ended);
        EXPECT_FALSE(dlg.m_bPrinting);
    }
}

TEST_F(PhotoPrint, ContactSheetOf43AndClosedDocumentsLeaveTheList)
{
    RecordingPrinter printer(Letter300(kOrientationLandscape));
    std::vector<CImageDoc*> documents = Documents(43, 8, 6);
    CPrintImageDlg dlg(documents);
    dlg.UpdatePrinterInfo();
    EXPECT_FALSE(dlg.m_sheet.portrait);
    dlg.OnLayout(kPhotoContactSheet);
    // A contact sheet holds 6 * 7 = 42 pictures, so the 43rd document needs a second page.
    EXPECT_EQ(dlg.m_nPageCount, 2);
    dlg.OnNextPage();
    EXPECT_EQ(dlg.PageText(), "Page 2 of 2");
    // Only the notice is given; the fixture still owns the document. With the sole picture of page
    // 2 gone, the dialog has to step back to page 1.
    dlg.DocumentClosing(documents[42]);
    EXPECT_EQ(dlg.m_nPageCount, 1);
    EXPECT_EQ(dlg.PageText(), "Page 1 of 1");
    EXPECT_EQ(dlg.Documents().size(), 42u);
}

TEST_F(PhotoPrint, ASheetTooBigToComposeIsAPrintingError)
{
    PrinterMetrics huge = Letter300();
    huge.paperWidth = 40000;
    huge.paperHeight = 40000;
    RecordingPrinter printer(huge);
    CPrintImageDlg dlg(Documents(1));
    dlg.UpdatePrinterInfo();
    dlg.CountPages();
    EXPECT_EQ(dlg.PrintPage(0), 48007u);
    // The error, 48007, comes before a job is opened, so nothing has to be aborted at the printer.
    EXPECT_TRUE(printer.log.jobs.empty());
}

TEST_F(PhotoPrint, PicturesAreTheCanvasAsShownOverWhitePaper)
{
    // Paper is white whatever the background colour of the tools.
    g_backgroundColor = RGB(0, 0, 0);
    RecordingPrinter printer(Letter300());
    CPrintImageDlg dlg(PaperDocuments(2));
    dlg.UpdatePrinterInfo();
    dlg.OnLayout(kPhoto4x6);
    ASSERT_EQ(dlg.OnPrint(), 0u);
    ASSERT_EQ(printer.log.page.size(), std::size_t(2550) * 3300);
    const auto page = [&printer](int x, int y) {
        return printer.log.page[std::size_t(y) * printer.log.pageWidth + x];
    };
    for (int k = 0; k < 2; ++k) {
        // The expected rectangle comes from the same two functions tested above, so this test is
        // about the colours that land there.
        const PhotoPicture picture = FitPhoto(PhotoPlace(kPhoto4x6, k, dlg.m_sheet),
                                              kPaperWidth, kPaperHeight, kPhotoScaleToFit);
        ExpectPaperColumns(picture.dest, 1, page);
    }

    // The preview at a tenth of the sheet shows the same.
    dlg.DrawPreview(255, 330);
    cairo_surface_t* preview = dlg.Preview();
    const auto shown = [preview](int x, int y) {
        const BYTE* row = cairo_image_surface_get_data(preview) +
                          y * cairo_image_surface_get_stride(preview);
        return *reinterpret_cast<const uint32_t*>(row + 4 * x) & 0xFFFFFF;
    };
    const PhotoPicture first = FitPhoto(PhotoPlace(kPhoto4x6, 0, dlg.m_sheet, true),
                                        kPaperWidth, kPaperHeight, kPhotoScaleToFit);
    ExpectPaperColumns(first.dest, 10, shown);
}
