/*
 * Writes a small BMP to a temporary folder, opens it through a document, shows it in a dock frame
 * and compares grabbed canvas pixels and status bar texts with worked-out values. The program
 * state has to exist before the document opens the file, and the document must be loaded before
 * the view and frame are built around it. The settings are global, so both tests copy them first
 * and put them back once the frame is gone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>
#include <unistd.h>

#include <QLabel>
#include <QStatusBar>

#include "base/settings/app_settings.h"
#include "app/shell/DockChildWnd.h"
#include "base/state/program_state.h"
#include "document/ImageDoc.h"
#include "formats/bmp/BmpFile.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "res/file_type_codes.h"
#include "tests/app/qt_app_support.h"
#include "view/ImageObjectView.h"

namespace {

namespace fs = std::filesystem;

// A BMP opened the way the program opens files: the document reads it before its window
// and view exist, then the window shows it.
TEST(ImageWindow, OpenedFileIsShownWithItsZoomAndSizeInTheStatusBar)
{
    TestQtApp();
    ASSERT_TRUE(CreateProgramState());
    const AppSettings saved = g_appSettings;
    g_appSettings.fitOnOpen = 0;
    // The process id in the folder name keeps test runs going on at the same time out of each
    // other's files.
    const fs::path folder =
        fs::temp_directory_path() / ("velmora-view-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "green.bmp").string();
    {
        // The image lives only in this block, so what the view shows later must have come from the
        // file.
        CDibImage image;
        ASSERT_TRUE(image.CreateDIB(30, 20, 24));
        image.FillRGB(0, 200, 0);
        ASSERT_TRUE(WriteBmpFile(image.GetHandle(), path.c_str(), nullptr));
    }

    auto document = std::make_unique<CImageDoc>();
    document->SetFileType(FILETYPE_BMP);
    ASSERT_TRUE(document->OnOpenDocument(path));
    // The frame takes over the unique_ptr below; this plain pointer stays usable only as long as
    // the frame keeps the document.
    CImageDoc* doc = document.get();
    auto* view = new CImageObjectView(doc);
    {
        // The frame has its own block so that it is destroyed before the settings are restored and
        // the program state goes.
        CDockChildWnd frame(std::move(document), view);
        frame.resize(300, 200);
        frame.show();
        view->OnInitialUpdate();
        view->ExecuteCommand(ID_VIEW_ZOOM_3_1);

        const QImage shot = view->Canvas()->grab().toImage();
        const RECT image = view->GetImageRect();
        // 30 pixels at 3:1 make 90. The right and bottom edges lie outside the image, hence the -
        // 1 for its last pixel.
        EXPECT_EQ(image.right - image.left, 90);
        EXPECT_EQ(shot.pixelColor(image.left, image.top), QColor(0, 200, 0));
        EXPECT_EQ(shot.pixelColor(image.right - 1, image.bottom - 1), QColor(0, 200, 0));

        QStringList panes;
        for (QLabel* label : frame.EditorStatusBar()->findChildren<QLabel*>())
            panes << label->text();
        EXPECT_TRUE(panes.contains("Image"));
        EXPECT_TRUE(panes.contains("300.00%"));
        EXPECT_TRUE(panes.contains("(30, 20)"));
        // Only the fixed start of this text is matched, so the test does not depend on how the
        // size is written.
        EXPECT_EQ(panes.filter("Original Size: ").size(), 1);
        EXPECT_EQ(doc->GetImageView(), view);
    }
    g_appSettings = saved;
    DestroyProgramState();
    fs::remove_all(folder);
}

// The grid of a 20 x 20 canvas reaches its last column and row: spacing 10 at 100 % draws
// lines at 9 and 19, spacing 0.5 at 400 % every second screen pixel up to 79.
TEST(ImageWindow, GridShowsItsLastLinesAtTheCanvasEdges)
{
    TestQtApp();
    ASSERT_TRUE(CreateProgramState());
    const AppSettings saved = g_appSettings;
    g_appSettings.fitOnOpen = 0;
    g_appSettings.showGrid = 1;
    g_appSettings.gridUnit = 0;
    g_appSettings.gridStyle = 0;
    // Blue cannot be mistaken for the green image, so a pixel tells plainly whether a line covers
    // it.
    g_appSettings.gridColor = RGB(0, 0, 255);
    const fs::path folder =
        fs::temp_directory_path() / ("velmora-grid-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "square.bmp").string();
    {
        CDibImage image;
        ASSERT_TRUE(image.CreateDIB(20, 20, 24));
        image.FillRGB(0, 200, 0);
        ASSERT_TRUE(WriteBmpFile(image.GetHandle(), path.c_str(), nullptr));
    }
    auto document = std::make_unique<CImageDoc>();
    document->SetFileType(FILETYPE_BMP);
    ASSERT_TRUE(document->OnOpenDocument(path));
    // The view needs the document's address now, because the next block moves the pointer into the
    // frame and leaves it empty.
    auto* view = new CImageObjectView(document.get());
    {
        CDockChildWnd frame(std::move(document), view);
        frame.resize(300, 200);
        frame.show();
        view->OnInitialUpdate();
        struct Case {
            double spacing;
            UINT zoom;
            std::vector<int> lines;   // screen offsets from the canvas's corner
            std::vector<int> between; // offsets without a line
        } cases[] = {
            {10.0, ID_VIEW_ZOOM_1_1, {9, 19}, {0, 10, 18}},
            {0.5, ID_VIEW_ZOOM_4_1, {1, 3, 77, 79}, {0, 2, 76, 78}},
        };
        const QColor grid(0, 0, 255);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.spacing);
            // The spacing changes before the zoom command and the grab, so the grabbed picture is
            // drawn with this case's value.
            g_appSettings.gridSpacing = c.spacing;
            view->ExecuteCommand(c.zoom);
            const QImage shot = view->Canvas()->grab().toImage();
            const RECT image = view->GetImageRect();
            // The last line sits on the last pixel, so its offset plus one is the image's size: 19
            // + 1 = 20 at 1:1, 79 + 1 = 80 at 4:1.
            ASSERT_EQ(image.right - image.left, c.lines.back() + 1);
            ASSERT_EQ(image.bottom - image.top, c.lines.back() + 1);
            // Offset 4 is free of lines in both cases: the first has them at 9 and 19, the second
            // at odd offsets only.
            const int across = 4; // crosses the lines between two of the other direction
            for (int at : c.lines) {
                EXPECT_EQ(shot.pixelColor(image.left + at, image.top + across), grid) << at;
                EXPECT_EQ(shot.pixelColor(image.left + across, image.top + at), grid) << at;
            }
            for (int at : c.between) {
                // The point lies on the diagonal, so one look rules out both a column and a row at
                // this offset.
                const QColor shown = shot.pixelColor(image.left + at, image.top + at);
                EXPECT_EQ(shown, QColor(0, 200, 0)) << at;
            }
        }
    }
    g_appSettings = saved;
    DestroyProgramState();
    fs::remove_all(folder);
}

} // namespace
