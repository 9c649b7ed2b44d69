// Spherize, Glass, Wavelet Decompose and Make a Collage from Layers in the running program:
// enabled on their menus, the two distortions previewing on the image window as their
// sliders move, and the collage opening in a window of its own.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>

#include "app/shell/DockChildWnd.h"
#include "base/settings/profile.h"
#include "controls/MySliderControl.h"
#include "dialogs/CollageDlgView.h"
#include "dialogs/EffectDlgView.h"
#include "document/Sprite.h"
#include "res/command_ids.h"
#include "res/effect_dialogs.h"
#include "res/trackbar_codes.h"
#include "started_program.h"
#include "tools/tool_view.h"
#include "view/ImageObjectView.h"

namespace {

// Drives the distortion and collage commands through their menu actions on a generated picture,
// and judges them by grabs of the image canvas and by the length of the undo array. A test opens
// the picture first: the helpers go through the main frame, and a grab needs an active image
// window. Effect and collage dialogs stay open after the trigger returns, so the tests find them
// as children of the frame, press their buttons and then process events before checking that they
// are gone.
class DistortionCommands : public StartedProgramTest {
protected:
    // Opens a 120 x 90 picture whose every pixel differs from its neighbours.
    CImageDoc* OpenPicture()
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(120, 90, 24));
        // Red and green stay within a byte without wrapping: red ends at 2 * 119 = 238, green at 2
        // * 89 = 178. Only blue's product is wrapped at 256.
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 120; ++x)
                image.SetPixelRGB(x, y, RGB(2 * x, 2 * y, (x * y) % 256));
        CImageDoc* doc = OpenAsBmp(image, "picture.bmp");
        // A normal window of a fixed size, larger than the picture, keeps later grabs comparable.
        // The resize has to be processed before the first grab, hence the event pass that follows.
        if (CDockChildWnd* window = app->GetMainFrame()->MDIGetActive()) {
            window->showNormal();
            window->resize(400, 300);
        }
        QApplication::processEvents();
        return doc;
    }
    void Trigger(UINT id) { app->GetMainFrame()->Actions().ActionsFor(id).front()->trigger(); }
    QImage ViewShot()
    {
        QApplication::processEvents();
        // A view of another kind gives a null image, which differs from a real grab.
        auto* view = dynamic_cast<CImageObjectView*>(
            app->GetMainFrame()->MDIGetActive()->GetActiveView());
        return view ? view->Canvas()->grab().toImage() : QImage();
    }
};

TEST_F(DistortionCommands, TheFourCommandsAreOnTheMenusEnabledByTheDocument)
{
    const UINT ids[] = {ID_EFFECT_SPHERIZE, ID_EFFECT_GLASS, ID_EFFECT_WAVELET_DECOMPOSE,
                        ID_LAYER_MAKE_COLLAGE};
    for (const UINT id : ids)
        EXPECT_FALSE(MenuEnabled(id)) << id;
    CImageDoc* doc = OpenPicture();
    ASSERT_NE(doc, nullptr);
    for (const UINT id : {ID_EFFECT_SPHERIZE, ID_EFFECT_GLASS, ID_EFFECT_WAVELET_DECOMPOSE})
        EXPECT_TRUE(MenuEnabled(id)) << id;
    // The collage wants a second layer.
    EXPECT_FALSE(MenuEnabled(ID_LAYER_MAKE_COLLAGE));
    // A duplicate of the only layer is enough, as the collage command depends here on the layer
    // count.
    doc->AddLayer(doc->GetActiveLayer()->DuplicateLayer(FALSE), -1, TRUE, TRUE);
    for (const UINT id : ids)
        EXPECT_TRUE(MenuEnabled(id)) << id;
}

TEST_F(DistortionCommands, ASliderPreviewsOnTheWindowOkKeepsOneStepCancelRestores)
{
    CImageDoc* doc = OpenPicture();
    ASSERT_NE(doc, nullptr);
    const QImage before = ViewShot();
    const struct {
        UINT command;
        int slider;
        int value;
    } rows[] = {{ID_EFFECT_GLASS, IDC_GLASS_SPREAD_SLIDER, 12},
                {ID_EFFECT_SPHERIZE, IDC_SPHERIZE_SLIDER, 60}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        // Cancel is tried first, then OK. Both passes must end with the window looking as it did
        // before, so the next pass or row starts from the same picture.
        for (const bool ok : {false, true}) {
            Trigger(row.command);
            // The QPointer turns null when the dialog is deleted, which is how its closing is
            // checked further down.
            QPointer<EffectDlgView> view = app->GetMainFrame()->findChild<EffectDlgView*>();
            ASSERT_NE(view, nullptr);
            view->PreviewCheck()->click();
            auto* slider = qobject_cast<CMySliderControl*>(view->Item(row.slider));
            slider->setValue(row.value);
            // Setting the value in code does not send the signal of a dragged thumb, so it is
            // emitted by hand with the same value.
            emit slider->scrolled(TB_THUMBPOSITION, row.value);
            EXPECT_NE(ViewShot(), before) << "the preview shows on the window";
            // Counted while the preview is showing, when the array already holds the preview's
            // step. With 1 step here, OK leaves 1 and Cancel leaves 0.
            const std::size_t steps = doc->GetUndoArray().size();
            if (ok) {
                // click() does not move the focus by itself, as a real mouse click may.
                view->OkButton()->setFocus();
                view->OkButton()->click();
            } else {
                view->CancelButton()->click();
            }
            QApplication::processEvents();
            EXPECT_EQ(view, nullptr);
            if (ok) {
                EXPECT_EQ(doc->GetUndoArray().size(), steps);
                EXPECT_NE(ViewShot(), before);
                ASSERT_TRUE(Run(ID_EDIT_UNDO));
            } else {
                EXPECT_EQ(doc->GetUndoArray().size(), steps - 1);
            }
            EXPECT_EQ(ViewShot(), before);
        }
    }
    EXPECT_TRUE(prompter->prompts.empty());
}

TEST_F(DistortionCommands, CollageOkOpensAWindowWithTheDarkGreyBorder)
{
    // The settings have to be stored before the dialog opens, because the test accepts it without
    // touching a field. Two columns and one row of 60-pixel cells with the 40-pixel border give 40
    // + 2 * 60 + 40 = 200 by 40 + 60 + 40 = 140.
    WriteProfileInt("collage", "dimension", 60);
    WriteProfileInt("collage", "column", 2);
    WriteProfileInt("collage", "row", 1);
    WriteProfileInt("collage", "center", 0);
    CImageDoc* doc = OpenPicture();
    ASSERT_NE(doc, nullptr);
    doc->AddLayer(doc->GetActiveLayer()->DuplicateLayer(FALSE), -1, TRUE, TRUE);
    ASSERT_TRUE(MenuEnabled(ID_LAYER_MAKE_COLLAGE));
    Trigger(ID_LAYER_MAKE_COLLAGE);
    QPointer<CollageDlgView> dialog = app->GetMainFrame()->findChild<CollageDlgView*>();
    ASSERT_NE(dialog, nullptr);
    dialog->Button(IDOK)->setFocus();
    dialog->Button(IDOK)->click();
    QApplication::processEvents();
    EXPECT_EQ(dialog, nullptr);

    CDockChildWnd* window = nullptr;
    // The collage's document is not handed back, so its window is found as the one that does not
    // show the source picture.
    for (CDockChildWnd* w : app->GetMainFrame()->findChildren<CDockChildWnd*>())
        if (w->GetActiveDocument() != doc)
            window = w;
    ASSERT_NE(window, nullptr);
    window->showNormal();
    window->resize(400, 300);
    auto* view = dynamic_cast<CImageObjectView*>(window->GetActiveView());
    ASSERT_NE(view, nullptr);
    QApplication::processEvents();
    const QImage shot = view->Canvas()->grab().toImage();
    // The collage is 200 x 140 with a 40-pixel border; its corner is where image (0, 0) shows.
    int x = 0, y = 0;
    // (2, 2) is well inside the border. (70, 70) is the middle of the first cell, 40 + 60 / 2 both
    // ways, far from the cell's edges.
    view->GetToolView()->ImageToClient(2, 2, &x, &y, nullptr);
    ASSERT_TRUE(shot.rect().contains(x, y));
    EXPECT_EQ(QColor(shot.pixel(x, y)), QColor(49, 49, 49));
    view->GetToolView()->ImageToClient(70, 70, &x, &y, nullptr);
    EXPECT_NE(QColor(shot.pixel(x, y)), QColor(49, 49, 49)) << "a photo's cell";
}

} // namespace
