// The navigator, the selection tray and the preferences in the running program: reached from
// the menus, following the open images, and acting on their windows.

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

#include "base/settings/app_settings.h"
#include "controls/ColorSwatchButton.h"
#include "dialogs/BatchDlgView.h"
#include "dialogs/PreferencePageView.h"
#include "dialogs/PreferencesSheetView.h"
#include "dialogs/modal_script.h"
#include "dialogs/print/PrintImageDlgView.h"
#include "image/TransparencyTile.h"
#include "palettes/NavigatorDlg.h"
#include "palettes/PalettePanes.h"
#include "palettes/TrayDlg.h"
#include "res/command_ids.h"
#include "res/palette_controls.h"
#include "res/preference_pages.h"
#include "running_app.h"
#include "view/ImageObjectView.h"

namespace {

// Fixture for tests that work the running program through its command router, as the menus do. The
// program is started in SetUp, so a test begins by opening images; StartProgram's main window
// stays in `frame`. Palettes follow the open images during idle passes, so a test calls Idle after
// a change before it looks at a palette.
class PalettesInTheProgram : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        frame = StartProgram();
    }

    // A BMP whose left half is red and right half blue.
    std::string TwoColourBmp(const std::string& name, int width, int height)
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(width, height, 24));
        image.FillRGB(200, 0, 0);
        // The blue part is width - width / 2 wide, so an odd width leaves no red column at the
        // right edge: a width of 5 gives 2 red and 3 blue columns.
        image.FillRect(width / 2, 0, width - width / 2, height, RGB(0, 0, 200));
        const std::string path = folder / name;
        EXPECT_TRUE(WriteBmpFile(image.GetHandle(), path.c_str(), nullptr));
        return path;
    }
    CImageObjectView* ActiveView() const
    {
        // Needs an open image window, since the active window is used unchecked. A view of another
        // class gives null.
        return dynamic_cast<CImageObjectView*>(frame->MDIGetActive()->GetActiveView());
    }
    void Idle()
    {
        // Queued Qt events go first, so the idle pass sees the windows as those events left them.
        QApplication::processEvents();
        app->OnIdle(0);
    }

    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(PalettesInTheProgram, NavigatorRectangleDraggedScrollsTheImageWindow)
{
    // Start-up made the transparency tile the thumbnails blend over.
    ASSERT_NE(g_pTransparencyTile, nullptr);
    EXPECT_EQ(g_pTransparencyTile->GetWidth(), kTransparencyTileSide);
    EXPECT_TRUE(TheCommandRouter().Update(ID_VIEW_NAVIGATOR).enabled);
    CImageDoc* doc = Open(TwoColourBmp("wide.bmp", 1200, 300));
    ASSERT_NE(doc, nullptr);
    CDockChildWnd* window = frame->MDIGetActive();
    window->showNormal();
    // 400 is far narrower than the image's 1200 columns, so there is something to scroll sideways.
    window->resize(400, 300);
    ASSERT_TRUE(TheCommandRouter().Execute(ID_VIEW_NAVIGATOR));
    ASSERT_NE(g_pNavigatorPalette, nullptr);
    g_pNavigatorPalette->window()->resize(900, 700);
    Idle();
    Idle();
    ASSERT_EQ(g_pNavigatorPalette->Document(), doc);
    ASSERT_NE(g_pNavigatorPalette->Thumbnail(), nullptr);

    CImageObjectView* view = ActiveView();
    const QImage before = view->Canvas()->grab().toImage();
    EXPECT_EQ(before.pixelColor(10, 10), QColor(200, 0, 0));
    // Held by reference, so the checks after the drag read the moved rectangle.
    const CNavigatorMap& map = g_pNavigatorPalette->Map();
    ASSERT_LT(map.RectWidth(), map.ThumbnailWidth()) << "the window shows part of the image";
    // The middle of the rectangle, moved from the thumbnail's coordinates into those of the frame
    // widget that gets the mouse events.
    const QPoint grip = g_pNavigatorPalette->FrameClientOrigin() +
                        QPoint(map.RectX() + map.RectWidth() / 2, map.RectY() + map.RectHeight() / 2);
    QWidget* frameWidget = g_pNavigatorPalette->Frame();
    const QImage mapBefore = frameWidget->grab().toImage();
    QTest::mousePress(frameWidget, Qt::LeftButton, {}, grip);
    // 1000 pixels is more than the whole palette window's 900, so the rectangle has to stop at the
    // thumbnail's right edge instead of following the mouse.
    QTest::mouseMove(frameWidget, grip + QPoint(1000, 0));
    QTest::mouseRelease(frameWidget, Qt::LeftButton, {}, grip + QPoint(1000, 0));
    Idle();

    const QImage after = view->Canvas()->grab().toImage();
    // At most 400 of the 1200 columns fit in the window, so the end position starts at column 800
    // or later, well past column 600 where red ends.
    EXPECT_EQ(after.pixelColor(10, 10), QColor(0, 0, 200)) << "scrolled to the right half";
    EXPECT_EQ(view->GetScrollPosition().x + view->GetVisibleScrollSize().cx, 1200);
    EXPECT_NE(frameWidget->grab().toImage(), mapBefore) << "the rectangle moved";
    EXPECT_EQ(map.RectX() + map.RectWidth(), map.ThumbnailWidth());
}

TEST_F(PalettesInTheProgram, TrayListsActivatesPrintsAndClosesTheOpenImages)
{
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        ASSERT_NE(Open(Bmp(name, 40, 10)), nullptr);
    EXPECT_TRUE(TheCommandRouter().Update(ID_VIEW_SELECTION_TRAY).enabled);
    ASSERT_TRUE(TheCommandRouter().Execute(ID_VIEW_SELECTION_TRAY));
    ASSERT_NE(g_pTrayPalette, nullptr);
    Idle();
    QListWidget* list = g_pTrayPalette->List();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "a.bmp");
    EXPECT_EQ(g_pTrayPalette->ItemAt(0)->thumbnailHeight, 24);

    // A fourth image appears at the next idle pass.
    ASSERT_NE(Open(Bmp("d.bmp", 10, 10)), nullptr);
    Idle();
    ASSERT_EQ(list->count(), 4);

    // Nothing is selected in the tray yet, so the batch command is disabled; the click below
    // selects the first image and enables it.
    EXPECT_FALSE(TheCommandRouter().Update(ID_FILE_BATCH_TRAY_IMAGES).enabled);
    // A click on the first image's picture brings its window to the front.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(frame->MDIGetActive()->GetActiveDocument(), g_pTrayPalette->ItemAt(0)->document);
    Idle();
    EXPECT_TRUE(TheCommandRouter().Update(ID_FILE_BATCH_TRAY_IMAGES).enabled);

    // Print opens Photo Print for the selection.
    list->item(2)->setSelected(true);
    // The clicked row stays selected, so the selection is now a.bmp and c.bmp. That is why both
    // dialogs get 2 documents and why b.bmp and d.bmp remain after Close.
    g_pTrayPalette->OnCommand(ID_TRAY_PRINT);
    PrintImageDlgView* print = OpenPhotoPrintDialog();
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->Logic().Documents().size(), 2u);
    static_cast<QDialog*>(print)->reject();
    Settle();

    // Batch opens the batch dialog over the selection.
    g_pTrayPalette->OnCommand(ID_TRAY_BATCH);
    Settle();
    BatchDlgView* batch = nullptr;
    // The tray command gives the test no pointer to the dialog, so it is looked up by its class
    // among the top-level windows.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<BatchDlgView*>(window))
            batch = found;
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->Dialog().Documents()->size(), 2u);
    batch->Dialog().OnClose();
    Settle();

    // Close takes the selected windows with their documents.
    g_pTrayPalette->OnCommand(ID_TRAY_CLOSE);
    Settle();
    // The windows are gone after Settle, but the tray drops their rows in the idle pass, so its
    // list is read only after this.
    Idle();
    EXPECT_EQ(frame->ImageWindows().size(), 2u);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "b.bmp");
    EXPECT_EQ(list->item(1)->text(), "d.bmp");
}

TEST_F(PalettesInTheProgram, ANewGridColourShowsInTheActiveView)
{
    EXPECT_TRUE(TheCommandRouter().Update(ID_FILE_PREFERENCES).enabled);
    ASSERT_NE(Open(Bmp("grid.bmp", 200, 200)), nullptr);
    CImageObjectView* view = ActiveView();
    view->ShowGrid(TRUE);
    // Spacing, unit and style are set here, so the number of grid pixels counted below does not
    // hang on the defaults.
    g_appSettings.gridSpacing = 10.0;
    g_appSettings.gridUnit = 0;
    g_appSettings.gridStyle = 0;
    const COLORREF newColour = RGB(250, 20, 160);
    // The script has to exist before the command runs, because the command returns only once the
    // sheet has been answered. The `view` inside is the sheet's own and hides the image view
    // outside.
    ModalScript<CPreferencesSheet> script([newColour](CPreferencesSheet& sheet) {
        PreferencesSheetView view(sheet);
        view.Tabs()->setCurrentIndex(2);
        PreferencePageView* page = view.PageView(2);
        page->SetCheck(IDC_SHOW_GRID, 1);
        sheet.m_grid.m_crGridColor = newColour;
        view.accept();
        // The answer is read back from the dialog, so if accept does not end it as Accepted the
        // script reports a cancel.
        return view.result() == QDialog::Accepted ? IDOK : IDCANCEL;
    });
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_PREFERENCES));
    EXPECT_EQ(g_appSettings.gridColor, newColour);
    QApplication::processEvents();
    const QImage shot = view->Canvas()->grab().toImage();
    int gridPixels = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            gridPixels += shot.pixelColor(x, y) == QColor(250, 20, 160) ? 1 : 0;
    // The threshold rules out a few stray pixels of that colour, while a single unbroken line
    // across the 200-pixel image would already give 200.
    EXPECT_GT(gridPixels, 100);
}
