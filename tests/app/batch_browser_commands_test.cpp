// The filters and styles browser and the batch dialog in the running program: reached from
// the menus, previewing and applying, running and saving, stopping a run while a file of it is
// busy, a Stop let go after the run's end, and the folder chooser behind "Browse" and "Batch
// for F&older...".

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "app/shell/DockChildWnd.h"
#include "base/settings/profile.h"
#include "controls/BitmapCtrl.h"
#include "dialogs/BatchDlgView.h"
#include "dialogs/BrowseForFolderDlgView.h"
#include "dialogs/CommandTreeWidget.h"
#include "dialogs/HistogramDlgView.h"
#include "dialogs/PreviewFilterDlgView.h"
#include "document/CommandLock.h"
#include "res/batch_dialogs.h"
#include "res/command_ids.h"
#include "started_program.h"
#include "while_busy.h"

namespace fs = std::filesystem;

namespace {

class BatchAndBrowserCommands : public StartedProgramTest {
protected:
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* batch = dynamic_cast<BatchDlgView*>(w))
                batch->Dialog().OnClose();
        QApplication::processEvents();
        StartedProgramTest::TearDown();
    }
    CImageDoc* OpenStripes(const std::string& name)
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(80, 60, 24));
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x)
                image.SetPixelRGB(x, y, x / 8 % 2 ? RGB(230, 230, 230) : RGB(20, 40, 160));
        return OpenAsBmp(image, name);
    }
    void Trigger(UINT id)
    {
        ASSERT_TRUE(MenuEnabled(id)) << id;
        app->GetMainFrame()->Actions().ActionsFor(id).front()->trigger();
    }
    template <class View> View* Find()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* view = dynamic_cast<View*>(w); view && view->isVisible())
                return view;
        return app->GetMainFrame()->findChild<View*>();
    }
    // Answers the folder chooser that is about to open: types the folder and presses OK.
    void ChooseFolderWhenAsked(const std::string& path)
    {
        QTimer::singleShot(0, [path] {
            auto* chooser = dynamic_cast<BrowseForFolderDlgView*>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            EXPECT_EQ(chooser->windowTitle(), "Select Folder");
            chooser->PathEdit()->setFocus();
            chooser->PathEdit()->clear();
            QTest::keyClicks(chooser->PathEdit(), QString::fromStdString(path));
            QTest::mouseClick(chooser->OkButton(), Qt::LeftButton);
        });
    }
    static void Add(BatchDlgView* view, UINT id)
    {
        view->CommandTree()->setCurrentItem(FindCommandTreeRow(view->CommandTree(), int(id)));
        view->Button(IDC_BATCH_ADD)->click();
    }
};

TEST_F(BatchAndBrowserCommands, TheFiltersBrowserPreviewsAndAppliesOneStep)
{
    EXPECT_FALSE(MenuEnabled(ID_FILTERS_BROWSER));
    CImageDoc* doc = OpenStripes("stripes.bmp");
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(MenuEnabled(ID_FILTERS_BROWSER));
    Trigger(ID_FILTERS_BROWSER);
    QPointer<PreviewFilterDlgView> view = Find<PreviewFilterDlgView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(IsCommandLocked());
    EXPECT_FALSE(MenuEnabled(ID_FILTERS_BROWSER));
    EXPECT_FALSE(MenuEnabled(ID_FILE_BATCH_ACTIVE_IMAGE));

    EXPECT_EQ(FindCommandTreeRow(view->Tree(), ID_ADJUST_INVERT), nullptr)
        << "Invert is a batch command only";
    view->Tree()->setCurrentItem(FindCommandTreeRow(view->Tree(), ID_EFFECT_INVERT_LUMINOSITY));
    ASSERT_EQ(view->ShownSize(), QSize(80, 60));
    // The preview shows the changed stripes, centred in the area.
    const QImage shown = view->PreviewArea()->grab().toImage();
    const QPoint origin((shown.width() - 80) / 2, (shown.height() - 60) / 2);
    EXPECT_NE(shown.pixelColor(origin + QPoint(2, 30)), QColor(20, 40, 160));
    const int steps = doc->GetUndoStepCount();
    view->Button(IDC_COMMAND_RUN)->click();
    EXPECT_EQ(doc->GetUndoStepCount(), steps + 1);
    EXPECT_EQ(doc->GetUndoName(), "Invert Luminosity");
    view->Button(IDCANCEL)->click();
    QApplication::processEvents();
    EXPECT_EQ(view, nullptr);
    EXPECT_FALSE(IsCommandLocked());

    // The styles browser wants a layer with alpha.
    EXPECT_FALSE(MenuEnabled(ID_STYLES_BROWSER));
}

TEST_F(BatchAndBrowserCommands, BatchForActiveImageRunsSavesAndBrowsesForItsFolder)
{
    EXPECT_FALSE(MenuEnabled(ID_FILE_BATCH_ACTIVE_IMAGE));
    CImageDoc* doc = OpenStripes("stripes.bmp");
    ASSERT_TRUE(MenuEnabled(ID_FILE_BATCH_ACTIVE_IMAGE));
    Trigger(ID_FILE_BATCH_ACTIVE_IMAGE);
    QPointer<BatchDlgView> view = Find<BatchDlgView>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->Dialog().Documents()->size(), 1u);
    EXPECT_EQ(view->Dialog().Documents()->front(), doc);
    EXPECT_FALSE(MenuEnabled(ID_FILE_BATCH_ALL_IMAGES));

    // "Browse" opens the folder chooser; its choice becomes the target folder.
    view->Button(IDC_BATCH_DIFFERENT_FOLDER)->click();
    ASSERT_TRUE(view->Button(IDC_BATCH_BROWSE)->isEnabled());
    const std::string target = folder / "results";
    fs::create_directory(target);
    ChooseFolderWhenAsked(target);
    view->Button(IDC_BATCH_BROWSE)->click();
    EXPECT_EQ(view->GetItemText(IDC_BATCH_FOLDER), target);
    EXPECT_EQ(GetProfileString("batch", "folder", ""), target);

    Add(view, ID_ADJUST_INVERT);
    EXPECT_FALSE(view->grab().isNull());
    view->Button(IDC_COMMAND_RUN_2)->click();
    EXPECT_TRUE(fs::exists(target + "/stripes.jpg"));
    EXPECT_EQ(view->Dialog().Log().back().text, "Done");
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(doc->GetUndoName(), "Invert");
}

TEST_F(BatchAndBrowserCommands, BatchForAllImagesAndForAFolder)
{
    EXPECT_FALSE(MenuEnabled(ID_FILE_BATCH_ALL_IMAGES));
    OpenStripes("one.bmp");
    OpenStripes("two.bmp");
    ASSERT_TRUE(MenuEnabled(ID_FILE_BATCH_ALL_IMAGES));
    Trigger(ID_FILE_BATCH_ALL_IMAGES);
    QPointer<BatchDlgView> all = Find<BatchDlgView>();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->Dialog().Documents()->size(), 2u);
    EXPECT_FALSE(MenuEnabled(ID_FILE_BATCH_FOLDER)) << "one batch at a time";
    all->Dialog().OnClose();
    QApplication::processEvents();

    const std::string source = folder / "in";
    fs::create_directory(source);
    fs::copy_file(folder / "one.bmp", source + "/one.bmp");
    const size_t openBefore = app->GetOpenDocuments().size();
    ASSERT_TRUE(MenuEnabled(ID_FILE_BATCH_FOLDER));
    ChooseFolderWhenAsked(source);
    Trigger(ID_FILE_BATCH_FOLDER);
    EXPECT_EQ(GetProfileString("batch", "folder1", ""), source);
    QPointer<BatchDlgView> view = Find<BatchDlgView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->Dialog().IsFolderRun());
    EXPECT_FALSE(view->Button(IDC_COMMAND_RUN)->isEnabled());
    Add(view, ID_IMAGE_FLIP);
    view->Button(IDC_COMMAND_RUN_2)->click();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(fs::exists(source + "/one.jpg"));
    EXPECT_EQ(app->GetOpenDocuments().size(), openBefore) << "the folder's files are closed again";
    EXPECT_EQ(view->Dialog().Log().back().text, "Done");
}

// The folder's images open and change while the run goes on; a Histogram the user closed
// before stays closed.
TEST_F(BatchAndBrowserCommands, AClosedHistogramStaysClosedThroughAFolderRun)
{
    OpenStripes("one.bmp");
    const struct {
        const char* name;
        void (*close)(HistogramDlgView* histogram);
    } rows[] = {
        {"Escape", [](HistogramDlgView* histogram) { QTest::keyClick(histogram, Qt::Key_Escape); }},
        {"Close", [](HistogramDlgView* histogram) { histogram->CloseButton()->click(); }}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Run(ID_ADJUST_HISTOGRAM));
        HistogramDlgView* histogram = ShownDialog<HistogramDlgView>();
        ASSERT_NE(histogram, nullptr);
        row.close(histogram);
        ASSERT_FALSE(histogram->isVisible());

        const std::string source = folder / row.name;
        fs::create_directory(source);
        fs::copy_file(folder / "one.bmp", source + "/one.bmp");
        fs::copy_file(folder / "one.bmp", source + "/two.bmp");
        ChooseFolderWhenAsked(source);
        Trigger(ID_FILE_BATCH_FOLDER);
        QPointer<BatchDlgView> batch = Find<BatchDlgView>();
        ASSERT_NE(batch, nullptr);
        Add(batch, ID_IMAGE_FLIP);
        batch->Button(IDC_COMMAND_RUN_2)->click();
        QApplication::processEvents();
        EXPECT_EQ(batch->Dialog().Log().back().text, "Done");
        EXPECT_FALSE(histogram->isVisible());
        batch->Dialog().OnClose();
        QApplication::processEvents();
    }
}

TEST_F(BatchAndBrowserCommands, AnotherImageWindowClosesTheBrowserButNotTheBatch)
{
    OpenStripes("one.bmp");
    OpenStripes("two.bmp");
    const std::vector<CDockChildWnd*> windows = app->GetMainFrame()->ImageWindows();
    ASSERT_EQ(windows.size(), 2u);
    Trigger(ID_FILTERS_BROWSER);
    QPointer<PreviewFilterDlgView> browser = Find<PreviewFilterDlgView>();
    ASSERT_NE(browser, nullptr);
    CDockChildWnd* other =
        app->GetMainFrame()->MDIGetActive() == windows[0] ? windows[1] : windows[0];
    other->ActivateFrame(0);
    QApplication::processEvents();
    EXPECT_EQ(browser, nullptr);
    EXPECT_FALSE(IsCommandLocked());

    Trigger(ID_FILE_BATCH_ACTIVE_IMAGE);
    QPointer<BatchDlgView> batch = Find<BatchDlgView>();
    ASSERT_NE(batch, nullptr);
    (other == windows[0] ? windows[1] : windows[0])->ActivateFrame(0);
    QApplication::processEvents();
    EXPECT_NE(batch, nullptr);
}

// Stopping a run at the first moment it is busy: the first file loading (a folder run) or the
// first image's command working (a run over the open images), each a large picture. The
// window's close box and its "Stop" stop the run after that file, with nothing saved (no copy:
// a save would overwrite the originals), and the window stays with its log.
struct StopRow {
    const char* name;
    bool folderRun;
    std::function<void(BatchDlgView*)> stop;
};

void PrintTo(const StopRow& row, std::ostream* out)
{
    *out << row.name;
}

// Runs over large pictures, clicked from the program's own loop.
class BatchRunOfPictures : public BatchAndBrowserCommands {
protected:
    // Large pictures in a folder of their own, with their bytes.
    std::map<fs::path, std::string> WritePictures(const fs::path& source,
                                                  std::initializer_list<const char*> names)
    {
        fs::create_directory(source);
        std::map<fs::path, std::string> pictures;
        for (const char* name : names) {
            CDibImage image;
            EXPECT_TRUE(image.CreateDIB(1200, 900, 24));
            image.FillRGB(200, 60, 30);
            image.SetPixelRGB(0, 0, RGB(10, 10, 10));
            const fs::path path = source / name;
            EXPECT_NE(image.SaveToFile(path.c_str(), kSaveFormatBmp), 0);
            pictures[path] = Bytes(path);
        }
        return pictures;
    }
    static std::string Bytes(const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // Clicks `button` from the program's own loop, and runs the loop on a moment after the
    // click's work: a close held meanwhile is asked again then.
    static void ClickInProgramLoop(QAbstractButton* button)
    {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&loop, button] {
            PlatformClick(button);
            QTimer::singleShot(300, &loop, &QEventLoop::quit);
        });
        loop.exec();
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    void OpenPicture(const fs::path& path)
    {
        g_pProgramState->currentFileName = path;
        g_pProgramState->secondFileName = path;
        ASSERT_NE(app->GetMainFrame()->OpenCurrentFile(FALSE, 0), nullptr);
    }
};

class BatchStop : public BatchRunOfPictures, public ::testing::WithParamInterface<StopRow> {};

TEST_P(BatchStop, TheCloseBoxOrStopWhileAFileIsBusyStopsTheRunAfterThatFile)
{
    const StopRow& row = GetParam();
    const fs::path source = folder / "pictures";
    const std::map<fs::path, std::string> pictures =
        WritePictures(source, {"a.bmp", "b.bmp", "c.bmp", "d.bmp"});
    if (row.folderRun) {
        ChooseFolderWhenAsked(source);
        Trigger(ID_FILE_BATCH_FOLDER);
    } else {
        for (const auto& picture : pictures)
            ASSERT_NO_FATAL_FAILURE(OpenPicture(picture.first));
        Trigger(ID_FILE_BATCH_ALL_IMAGES);
    }
    QPointer<BatchDlgView> view = Find<BatchDlgView>();
    ASSERT_NE(view, nullptr);
    Add(view, ID_IMAGE_FLIP);
    view->Button(IDC_BATCH_SAVE_COPY)->click();
    view->Button(IDC_BATCH_ALL_JPEG)->click();
    ASSERT_FALSE(view->Button(IDC_BATCH_SAVE_COPY)->isChecked());
    ASSERT_FALSE(view->Button(IDC_BATCH_ALL_JPEG)->isChecked());
    const size_t openBefore = app->GetOpenDocuments().size();
    WhenBusy stop([&row, view] { row.stop(view); });
    stop.Arm();

    ClickInProgramLoop(view->Button(IDC_COMMAND_RUN_2));

    EXPECT_TRUE(stop.deliveredWhileBusy);
    for (const auto& [path, bytes] : pictures)
        EXPECT_TRUE(Bytes(path) == bytes) << path << " was saved";
    EXPECT_EQ(std::distance(fs::directory_iterator(source), fs::directory_iterator()), 4)
        << "a copy was saved";
    EXPECT_EQ(app->GetOpenDocuments().size(), openBefore);
    ASSERT_NE(view, nullptr) << "the window closed";
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->Button(IDC_BATCH_CLOSE)->text(), "Close");
    // The log shows the file in hand and the stop, nothing after it.
    QTreeWidget* log = view->LogTree();
    ASSERT_EQ(log->topLevelItemCount(), 2);
    const QTreeWidgetItem* first = log->topLevelItem(0);
    EXPECT_TRUE(pictures.count(first->text(0).toStdString())) << first->text(0).toStdString();
    ASSERT_GT(first->childCount(), 0);
    EXPECT_EQ(first->child(first->childCount() - 1)->text(0), "Cancelled by user");
    EXPECT_EQ(log->topLevelItem(1)->text(0), "Cancelled by user");

    // With the run over, the close box closes the window.
    DesktopClose(view->windowHandle());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    FolderAndOpenImages, BatchStop,
    ::testing::Values(
        StopRow{"FolderCloseBox", true,
                [](BatchDlgView* view) { DesktopClose(view->windowHandle()); }},
        StopRow{"FolderStop", true,
                [](BatchDlgView* view) { PlatformClick(view->Button(IDC_BATCH_CLOSE)); }},
        StopRow{"OpenImagesCloseBox", false,
                [](BatchDlgView* view) { DesktopClose(view->windowHandle()); }},
        StopRow{"OpenImagesStop", false,
                [](BatchDlgView* view) { PlatformClick(view->Button(IDC_BATCH_CLOSE)); }}),
    [](const ::testing::TestParamInfo<StopRow>& info) { return std::string(info.param.name); });

// One large picture with Flip, open or in a folder; "Stop" pressed at the first busy moment of
// the run's last step (the Flip, or the save after it) and let go once the run has ended on
// its own. The press was for the Stop, not for the "Close" the button has become: the window
// stays with the whole log of the run, and the next click on "Close" closes it.
struct LateStopRow {
    const char* name;
    bool folderRun;
    int runButton;
    // The last step's number among the busy steps of the run.
    int lastBusyStep;
    // How the log under the picture ends.
    const char* lastPictureEntry;
};

void PrintTo(const LateStopRow& row, std::ostream* out)
{
    *out << row.name;
}

class BatchLateStop : public BatchRunOfPictures,
                      public ::testing::WithParamInterface<LateStopRow> {};

TEST_P(BatchLateStop, AStopLetGoAfterTheRunsEndLeavesTheWindowWithItsLog)
{
    const LateStopRow& row = GetParam();
    const fs::path source = folder / "pictures";
    const fs::path picture = WritePictures(source, {"large.bmp"}).begin()->first;
    if (row.folderRun) {
        ChooseFolderWhenAsked(source);
        Trigger(ID_FILE_BATCH_FOLDER);
    } else {
        ASSERT_NO_FATAL_FAILURE(OpenPicture(picture));
        Trigger(ID_FILE_BATCH_ALL_IMAGES);
    }
    QPointer<BatchDlgView> view = Find<BatchDlgView>();
    ASSERT_NE(view, nullptr);
    Add(view, ID_IMAGE_FLIP);
    const QString flip = view->CommandList()->item(0)->text();
    QAbstractButton* stop = view->Button(IDC_BATCH_CLOSE);
    WhenBusy press([stop] { PlatformLeftButton(stop, QEvent::MouseButtonPress); },
                   row.lastBusyStep);
    press.Arm();

    ClickInProgramLoop(view->Button(row.runButton));

    EXPECT_TRUE(press.deliveredWhileBusy);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(stop->text(), "Close");
    PlatformLeftButton(stop, QEvent::MouseButtonRelease);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(view, nullptr) << "letting go of Stop closed the window";
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(stop->isDown());
    QTreeWidget* log = view->LogTree();
    ASSERT_EQ(log->topLevelItemCount(), 2);
    const QTreeWidgetItem* logged = log->topLevelItem(0);
    EXPECT_EQ(logged->text(0).toStdString(), picture.string());
    ASSERT_GT(logged->childCount(), 0);
    EXPECT_EQ(logged->child(0)->text(0), flip);
    const QString last = logged->child(logged->childCount() - 1)->text(0);
    EXPECT_TRUE(last.startsWith(row.lastPictureEntry)) << last.toStdString();
    EXPECT_EQ(log->topLevelItem(1)->text(0), "Done");

    PlatformClick(stop);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view, nullptr) << "the next click on Close left the window";
}

INSTANTIATE_TEST_SUITE_P(
    OpenImageAndFolder, BatchLateStop,
    ::testing::Values(LateStopRow{"OpenImageRunTheFlipLast", false, IDC_COMMAND_RUN, 1, "Flip"},
                      LateStopRow{"OpenImageRunAndSaveTheSaveLast", false, IDC_COMMAND_RUN_2, 2,
                                  "Saved "},
                      // The file's load, its Flip and its save.
                      LateStopRow{"FolderTheSaveLast", true, IDC_COMMAND_RUN_2, 3, "Saved "}),
    [](const ::testing::TestParamInfo<LateStopRow>& info) { return std::string(info.param.name); });

} // namespace
