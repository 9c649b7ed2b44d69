#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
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
    const fs::path folder =
        fs::temp_directory_path() / ("velmora-view-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "green.bmp").string();
    {
        CDibImage image;
        ASSERT_TRUE(image.CreateDIB(30, 20, 24));
        image.FillRGB(0, 200, 0);
        ASSERT_TRUE(WriteBmpFile(image.GetHandle(), path.c_str(), nullptr));
    }

    auto document = std::make_unique<CImageDoc>();
    document->SetFileType(FILETYPE_BMP);
    ASSERT_TRUE(document->OnOpenDocument(path));
    CImageDoc* doc = document.get();
    auto* view = new CImageObjectView(doc);
    {
        CDockChildWnd frame(std::move(document), view);
        frame.resize(300, 200);
        frame.show();
        view->OnInitialUpdate();
        view->ExecuteCommand(ID_VIEW_ZOOM_3_1);

        const QImage shot = view->Canvas()->grab().toImage();
        const RECT image = view->GetImageRect();
        EXPECT_EQ(image.right - image.left, 90);
        EXPECT_EQ(shot.pixelColor(image.left, image.top), QColor(0, 200, 0));
        EXPECT_EQ(shot.pixelColor(image.right - 1, image.bottom - 1), QColor(0, 200, 0));

        QStringList panes;
        for (QLabel* label : frame.EditorStatusBar()->findChildren<QLabel*>())
            panes << label->text();
        EXPECT_TRUE(panes.contains("Image"));
        EXPECT_TRUE(panes.contains("300.00%"));
        EXPECT_TRUE(panes.contains("(30, 20)"));
        EXPECT_EQ(panes.filter("Original Size: ").size(), 1);
        EXPECT_EQ(doc->GetImageView(), view);
    }
    g_appSettings = saved;
    DestroyProgramState();
    fs::remove_all(folder);
}

} // namespace
