// The canvas geometry commands in the running program: enabled on their menus once an image is
// open, turning what the window shows, and Canvas Size and Scale Image typed into their
// dialogs.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "dialogs/CanvasDlgView.h"
#include "dialogs/ImageSizeDlgView.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "started_program.h"
#include "view/ImageObjectView.h"

namespace {

// All but the menu-state test open a small bitmap, trigger a geometry command through its menu
// action and read the result twice, from the active layer's pixels and from a grab of the window's
// canvas. The single blue row on red shows orientation and position, so a turn or shift the wrong
// way changes a checked pixel. The two dialog commands block inside the trigger, so their input is
// queued beforehand and runs in the dialog's own event loop.
constexpr COLORREF kRed = RGB(220, 20, 20);
constexpr COLORREF kBlue = RGB(20, 20, 220);

class CanvasCommands : public StartedProgramTest {
protected:
    // Opens a 6 x 4 image, red with a blue top row.
    CImageDoc* OpenRedWithBlueTop()
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(6, 4, 24));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                image.SetPixelRGB(x, y, y == 0 ? kBlue : kRed);
        return OpenAsBmp(image, "turn.bmp");
    }
    // A disabled action ignores its trigger: the menu states are brought up to date first.
    void Trigger(UINT id)
    {
        // A failed assertion returns from this helper only; the calling test carries on to its own
        // checks.
        ASSERT_TRUE(MenuEnabled(id));
        app->GetMainFrame()->Actions().ActionsFor(id).front()->trigger();
    }
    // Takes image coordinates and lets the view's mapping turn them into canvas coordinates, so a
    // check doesn't depend on zoom or scroll. The active window must hold an image view, because
    // the cast result is used unchecked.
    QColor Shown(int x, int y)
    {
        auto* view = dynamic_cast<CImageObjectView*>(
            app->GetMainFrame()->MDIGetActive()->GetActiveView());
        view->Canvas()->repaint();
        int cx = 0, cy = 0;
        view->Mapping().ImageToClient(x, y, &cx, &cy);
        return view->Canvas()->grab().toImage().pixelColor(cx, cy);
    }
    static COLORREF LayerPixel(CImageDoc* doc, int x, int y)
    {
        // Zero is neither kRed nor kBlue, so a read that stores nothing can't pass for either.
        COLORREF value = 0;
        doc->GetActiveLayer()->GetImage()->GetPixelRGB(x, y, &value);
        return value;
    }
    static void Type(QLineEdit* edit, const char* text)
    {
        // Selecting first makes the typed text replace the old value. Key clicks act as a user's
        // typing does, where setText would not emit textEdited.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

TEST_F(CanvasCommands, GeometryCommandsAreEnabledOnceAnImageIsOpen)
{
    const UINT ids[] = {ID_IMAGE_CANVAS_SIZE,  ID_IMAGE_SCALE,         ID_IMAGE_FIT_IMAGE,
                        ID_IMAGE_AUTO_CROP,    ID_IMAGE_TRIM,          ID_IMAGE_FIT_CANVAS_TO_LAYERS,
                        ID_IMAGE_ROTATE_90_CW, ID_IMAGE_ROTATE_90_CCW, ID_IMAGE_ROTATE_180,
                        ID_IMAGE_FLIP,         ID_IMAGE_MIRROR,        ID_LAYER_TO_CANVAS_SIZE,
                        ID_LAYER_AUTO_CROP};
    for (UINT id : {ID_IMAGE_CANVAS_SIZE, ID_IMAGE_ROTATE_90_CW})
        EXPECT_FALSE(MenuEnabled(id)) << id;
    ASSERT_NE(OpenRedWithBlueTop(), nullptr);
    for (UINT id : ids)
        EXPECT_TRUE(MenuEnabled(id)) << id;
    EXPECT_FALSE(MenuEnabled(ID_IMAGE_CROP)); // nothing selected
}

TEST_F(CanvasCommands, RotateClockwiseTurnsTheWindowsImage)
{
    CImageDoc* doc = OpenRedWithBlueTop();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Shown(0, 0), ToQColor(kBlue));
    Trigger(ID_IMAGE_ROTATE_90_CW);
    EXPECT_EQ(doc->GetWidth(), 4);
    EXPECT_EQ(doc->GetHeight(), 6);
    // The blue top row is now the right column.
    EXPECT_EQ(LayerPixel(doc, 3, 0), kBlue);
    EXPECT_EQ(LayerPixel(doc, 0, 0), kRed);
    // Row 5 lies below the old height of 4, so the window must have taken up the new size to show
    // it.
    EXPECT_EQ(Shown(3, 5), ToQColor(kBlue));
    EXPECT_EQ(Shown(0, 5), ToQColor(kRed));
}

TEST_F(CanvasCommands, CanvasSizeTypedIntoItsDialogGrowsTheCanvas)
{
    CImageDoc* doc = OpenRedWithBlueTop();
    ASSERT_NE(doc, nullptr);
    bool typed = false;
    // The timer has to be set before the trigger, which doesn't return until the dialog closes. If
    // no canvas dialog is active when it fires, typed stays false and the test fails below.
    QTimer::singleShot(0, [&typed] {
        auto* view = dynamic_cast<CanvasDlgView*>(QApplication::activeModalWidget());
        if (!view)
            return;
        Type(view->WidthEdit(), "10");
        Type(view->HeightEdit(), "6");
        view->PositionBox()->setCurrentIndex(8); // "Bottom Right Corner"
        typed = true;
        view->accept();
    });
    Trigger(ID_IMAGE_CANVAS_SIZE);
    ASSERT_TRUE(typed);
    EXPECT_EQ(doc->GetWidth(), 10);
    EXPECT_EQ(doc->GetHeight(), 6);
    EXPECT_EQ(LayerPixel(doc, 0, 0), RGB(255, 255, 255));
    // Anchored at the bottom right, the old image moves by 10 - 6 = 4 and 6 - 4 = 2. It fills x 4
    // to 9 and y 2 to 5, and the rest is new white canvas.
    EXPECT_EQ(LayerPixel(doc, 4, 2), kBlue);
    EXPECT_EQ(LayerPixel(doc, 9, 5), kRed);
    EXPECT_EQ(Shown(4, 2), ToQColor(kBlue));
}

TEST_F(CanvasCommands, ScaleImageTypedIntoTheResizeDialogScalesThePixels)
{
    CImageDoc* doc = OpenRedWithBlueTop();
    ASSERT_NE(doc, nullptr);
    bool typed = false;
    QTimer::singleShot(0, [&typed] {
        auto* view = dynamic_cast<ImageSizeDlgView*>(QApplication::activeModalWidget());
        if (!view)
            return;
        view->LockBox()->setCurrentIndex(1); // "Width"
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
        // sent by hand.
        emit view->LockBox()->activated(1);
        view->QualityBox()->setCurrentIndex(0); // nearest neighbour keeps the colours
        Type(view->WidthEdit(), "12");
        // Only the width is typed. Going from 6 to 12 doubles it, so the dialog itself must turn
        // the height from 4 into 8.
        typed = view->HeightEdit()->text() == "8";
        view->accept();
    });
    Trigger(ID_IMAGE_SCALE);
    ASSERT_TRUE(typed);
    EXPECT_EQ(doc->GetWidth(), 12);
    EXPECT_EQ(doc->GetHeight(), 8);
    // At double size the blue row covers rows 0 and 1, and row 2 is the first red one.
    EXPECT_EQ(LayerPixel(doc, 11, 1), kBlue);
    EXPECT_EQ(LayerPixel(doc, 11, 2), kRed);
    EXPECT_EQ(Shown(11, 1), ToQColor(kBlue));
}

} // namespace
