// The filter dialogs from the running program: each command is enabled on an image layer and
// opens its dialog; Preview and a moved slider change the view, OK leaves one named step and
// Cancel puts the bytes back. Red eye is picked by a drag on the view, and the modal lighting
// dialog lights the layer on OK.

#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "base/settings/profile.h"
#include "controls/MySliderControl.h"
#include "controls/StatusProgressControl.h"
#include "dialogs/EffectDlgView.h"
#include "dialogs/LightingDlgView.h"
#include "dialogs/RemoveRedEyesDlgView.h"
#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/Sprite.h"
#include "filter_dialog_rows.h"
#include "res/command_ids.h"
#include "res/trackbar_codes.h"
#include "started_program.h"
#include "view/ImageObjectView.h"
#include "view/ImageViewWidget.h"

namespace {

// Opens a small picture in a started program and works the filter dialogs as a user would. Trigger
// runs a command, ShownDialog finds the dialog it opened, and Close presses one of its buttons.
// Results are compared on three levels: LayerPixels for the stored bytes, Shot for the view, and
// the undo array for the history. Most checks are relative to a snapshot, so it has to be taken
// before the dialog or command that changes the image.
constexpr int kWidth = 48;
constexpr int kHeight = 32;

class FilterDialogsMenu : public StartedProgramTest {
protected:
    // A photo-like picture with a red eye in it.
    CImageDoc* OpenPhoto()
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(kWidth, kHeight, 24));
        // Each channel stays within 0 to 255 without clamping: the last pixel, (47, 31), gets red
        // 228, green 215 and blue 200 - 94 - 48 % 13 = 97. The xor term adds fine texture to the
        // smooth ramps.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                image.SetPixelRGB(x, y, RGB(40 + x * 4, 60 + y * 5, 200 - x * 2 - (x ^ y) % 13));
        // The 6 x 6 red patch covers x 20 to 25 and y 10 to 15; the drag in the red eye test is
        // laid around it.
        for (int y = 10; y < 16; ++y)
            for (int x = 20; x < 26; ++x)
                image.SetPixelRGB(x, y, RGB(200, 50, 40));
        return OpenAsBmp(image, "photo.bmp");
    }
    // Through the menu where the command has an entry (enabled there), else as the router
    // runs it. `armed` runs just before, once the frame is active again.
    void Trigger(UINT id, const std::function<void()>& armed = {})
    {
        // A closed dialog leaves no window active: the frame takes the commands again.
        app->GetMainFrame()->activateWindow();
        // Activation arrives as events, so they are delivered before the command states are
        // computed.
        QApplication::processEvents();
        app->GetMainFrame()->UpdateCommandStates();
        const std::vector<QAction*> actions = app->GetMainFrame()->Actions().ActionsFor(id);
        // Comes after processEvents, so a zero timer started by `armed` cannot fire before the
        // command has run.
        if (armed)
            armed();
        if (actions.empty()) {
            EXPECT_TRUE(Run(id));
            return;
        }
        EXPECT_TRUE(actions.front()->isEnabled());
        actions.front()->trigger();
    }
    static CImageObjectView* ViewOf(CImageDoc* doc)
    {
        return dynamic_cast<CImageObjectView*>(doc->GetImageView());
    }
    // Reads the layer row by row into one vector, so that a single comparison covers size of the
    // data, colour and alpha.
    static std::vector<COLORREF> LayerPixels(CImageDoc* doc)
    {
        std::vector<COLORREF> pixels;
        const CDibImage* image = doc->GetActiveLayer()->GetImage();
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x) {
                COLORREF c = 0;
                // A COLORREF keeps its colour in the low three bytes, which leaves the top one
                // free: RGB(200, 50, 40) with alpha 255 becomes 0xFF2832C8.
                image->GetPixelRGB(x, y, &c);
                // The alpha in the top byte: round corners clear the corners' alpha.
                pixels.push_back(c | COLORREF(image->GetAlpha(x, y)) << 24);
            }
        return pixels;
    }
    static void Close(QDialog* dialog, QPushButton* button)
    {
        // click() does not move the focus as a mouse press can, so it is moved here; an edit that
        // had it gets its focus-out before the button acts.
        button->setFocus();
        button->click();
        QApplication::processEvents();
        (void)dialog;
    }
};

} // namespace

// Goes through each row twice, once to preview and cancel and once to accept and undo. The rows
// share one document, so both passes must bring the layer back to `before`, or the next row would
// start from a changed picture.
TEST_F(FilterDialogsMenu, EachFrameDialogPreviewsRunsOnOkAndCancelsBack)
{
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    for (const FilterDialogRow& row : kFilterDialogRows) {
        SCOPED_TRACE(row.caption);
        const std::vector<COLORREF> before = LayerPixels(doc);
        const QImage shot = Shot(doc);
        const std::size_t steps = doc->GetUndoArray().size();
        EXPECT_TRUE(Enabled(row.id));
        Trigger(row.id);
        auto* dialog = ShownDialog<EffectDlgView>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), row.caption);
        EXPECT_TRUE(IsCommandLocked());
        dialog->PreviewCheck()->click();
        // Kept apart from `shot`, so the slider has to alter the preview itself and not just
        // differ from the unfiltered view.
        const QImage previewed = Shot(doc);
        EXPECT_NE(previewed, shot);
        if (row.sliderId) {
            auto* slider = qobject_cast<CMySliderControl*>(dialog->Item(row.sliderId));
            ASSERT_NE(slider, nullptr);
            slider->setValue(row.sliderTo);
            // Replays a drag as a trackbar reports it: tracking while the thumb moves, then the
            // final position on release.
            emit slider->scrolled(TB_THUMBTRACK, row.sliderTo);
            emit slider->scrolled(TB_THUMBPOSITION, row.sliderTo);
            EXPECT_NE(Shot(doc), previewed);
        }
        Close(dialog, dialog->CancelButton());
        EXPECT_EQ(ShownDialog<EffectDlgView>(), nullptr);
        EXPECT_FALSE(IsCommandLocked());
        EXPECT_EQ(LayerPixels(doc), before);
        EXPECT_EQ(doc->GetUndoArray().size(), steps);

        // This time neither preview nor slider is touched, so OK alone has to run the filter.
        Trigger(row.id);
        dialog = ShownDialog<EffectDlgView>();
        ASSERT_NE(dialog, nullptr);
        Close(dialog, dialog->OkButton());
        EXPECT_EQ(doc->GetUndoName(), row.undoName);
        EXPECT_NE(LayerPixels(doc), before);
        // One step, however many layers the routine made on the way.
        app->GetMainFrame()->activateWindow();
        QApplication::processEvents();
        ASSERT_TRUE(Run(ID_EDIT_UNDO));
        EXPECT_EQ(LayerPixels(doc), before);
        // The undone step leaves the array, so its size returns to the count taken before the
        // dialog.
        EXPECT_EQ(doc->GetUndoArray().size(), steps);
    }
}

TEST_F(FilterDialogsMenu, BumpMapTakesItsMapFromTheClipboard)
{
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    const std::vector<COLORREF> before = LayerPixels(doc);
    // Opens Bump Map with the clipboard as the map's source, previews and closes with OK.
    const auto bumpFromClipboard = [&](bool bumps) {
        // Taken before the dialog opens, as the unfiltered view the preview is compared with. An
        // ASSERT in here leaves only the lambda, not the test.
        const QImage shot = Shot(doc);
        Trigger(ID_FILTER_BUMP_MAP);
        auto* dialog = ShownDialog<EffectDlgView>();
        ASSERT_NE(dialog, nullptr);
        auto* list = qobject_cast<QComboBox*>(dialog->Item(1019));
        ASSERT_NE(list, nullptr);
        list->setCurrentIndex(1);
        emit list->activated(1);
        dialog->PreviewCheck()->click();
        if (bumps)
            EXPECT_NE(Shot(doc), shot);
        else
            EXPECT_EQ(Shot(doc), shot);
        Close(dialog, dialog->OkButton());
        EXPECT_EQ(ShownDialog<EffectDlgView>(), nullptr);
        // The chosen source is stored on OK even when the clipboard was empty and nothing was
        // bumped.
        EXPECT_EQ(GetProfileInt("bumpmap", "bumpmap", -1), 1);
    };
    const auto undo = [&] {
        app->GetMainFrame()->activateWindow();
        QApplication::processEvents();
        ASSERT_TRUE(Run(ID_EDIT_UNDO));
        EXPECT_EQ(LayerPixels(doc), before);
    };
    // The image as its own map, to tell a map from the clipboard by.
    Trigger(ID_FILTER_BUMP_MAP);
    ASSERT_NE(ShownDialog<EffectDlgView>(), nullptr);
    Close(ShownDialog<EffectDlgView>(), ShownDialog<EffectDlgView>()->OkButton());
    // Reference result for the image as its own map. A clipboard run that gave the same pixels
    // would have ignored the clipboard, which the check against `ownMap` below detects.
    const std::vector<COLORREF> ownMap = LayerPixels(doc);
    ASSERT_NE(ownMap, before);
    undo();

    struct Source {
        const char* name;
        std::function<void()> fill;
        bool bumps;
    };
    const Source sources[] = {
        {"copy in the program",
         [doc] {
             doc->GetSelection()->CombineRect(CHANNEL_OP_REPLACE, 4, 4, 20, 12);
             ASSERT_TRUE(Run(ID_EDIT_COPY));
             // The selection serves only the copy and is cleared before the filter runs.
             doc->GetSelection()->Clear(FALSE);
         },
         true},
        {"picture of another program",
         [] {
             QImage stripes(kWidth, kHeight, QImage::Format_RGB32);
             // Columns 0 to 3 of every eight are white and 4 to 7 black, which gives the map sharp
             // edges throughout.
             for (int x = 0; x < kWidth; ++x)
                 for (int y = 0; y < kHeight; ++y)
                     stripes.setPixel(x, y, x % 8 < 4 ? 0xffffffff : 0xff000000);
             QGuiApplication::clipboard()->setImage(stripes);
         },
         true},
        {"empty clipboard", [] { QGuiApplication::clipboard()->clear(); }, false},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        source.fill();
        prompter->prompts.clear();
        // Counted after the source is filled, so that only steps made by the filter are measured.
        const std::size_t steps = doc->GetUndoArray().size();
        bumpFromClipboard(source.bumps);
        if (!source.bumps) {
            ASSERT_FALSE(prompter->prompts.empty());
            // The number of messages is left open, since both the preview and OK may ask for the
            // picture; at least one must appear, and each with this text.
            for (const RecordingPrompter::Entry& prompt : prompter->prompts)
                EXPECT_EQ(prompt.text, "There is no image in local clipboard");
            EXPECT_EQ(LayerPixels(doc), before);
            EXPECT_EQ(doc->GetUndoArray().size(), steps);
            continue;
        }
        EXPECT_TRUE(prompter->prompts.empty());
        EXPECT_EQ(doc->GetUndoName(), "Bump Map");
        const std::vector<COLORREF> bumped = LayerPixels(doc);
        EXPECT_NE(bumped, before);
        EXPECT_NE(bumped, ownMap);
        undo();
        // Repeats the filter without its dialog. The undo before it matters: the pixels can equal
        // `bumped` only when the run starts from the untouched layer.
        ASSERT_TRUE(Run(ID_FILTER_APPLY_LAST));
        EXPECT_TRUE(prompter->prompts.empty());
        EXPECT_EQ(LayerPixels(doc), bumped);
        undo();
    }
}

// The map's source chosen with OK is the one the dialog shows at the next opening, also in a
// program started afresh, where OK right away bumps with the clipboard's picture.
TEST_F(FilterDialogsMenu, BumpMapOpensWithTheSourceLastChosen)
{
    QImage stripes(kWidth, kHeight, QImage::Format_RGB32);
    for (int x = 0; x < kWidth; ++x)
        for (int y = 0; y < kHeight; ++y)
            stripes.setPixel(x, y, x % 8 < 4 ? 0xffffffff : 0xff000000);
    QGuiApplication::clipboard()->setImage(stripes);
    // Opens the dialog and expects the source `shown`; OK after choosing `chosen`.
    const auto bumpMap = [this](int shown, int chosen) {
        Trigger(ID_FILTER_BUMP_MAP);
        auto* dialog = ShownDialog<EffectDlgView>();
        ASSERT_NE(dialog, nullptr);
        auto* list = qobject_cast<QComboBox*>(dialog->Item(1019));
        ASSERT_NE(list, nullptr);
        // Checked before anything is chosen, so it shows what the dialog remembered.
        EXPECT_EQ(list->currentIndex(), shown);
        if (chosen != shown) {
            list->setCurrentIndex(chosen);
            emit list->activated(chosen);
        }
        Close(dialog, dialog->OkButton());
    };
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    // The first run gives the own-map result on a fresh photo. The second still opens with source
    // 0 and switches to 1, and the third must open with 1. None is undone, so the bumps pile up on
    // this document.
    bumpMap(0, 0);
    const std::vector<COLORREF> ownMap = LayerPixels(doc);
    bumpMap(0, 1);
    bumpMap(1, 1);

    // The old program is destroyed before the new one is built; assigning alone would have both
    // alive for a moment. `doc` belongs to the old one and must not be used until it is set again.
    app.reset();
    app = std::make_unique<CZentroApp>();
    ASSERT_TRUE(app->InitInstance({"velmora"}));
    // A fresh copy of the same photo makes the last result comparable with `ownMap`, which also
    // came from a single bump.
    doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    bumpMap(1, 1);
    EXPECT_EQ(doc->GetUndoName(), "Bump Map");
    EXPECT_NE(LayerPixels(doc), ownMap);
}

TEST_F(FilterDialogsMenu, RedEyeIsPickedByADragAndRetunedByTheSlider)
{
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    const std::vector<COLORREF> before = LayerPixels(doc);
    ASSERT_TRUE(MenuEnabled(ID_ADJUST_REMOVE_RED_EYE));
    Trigger(ID_ADJUST_REMOVE_RED_EYE);
    auto* dialog = ShownDialog<RemoveRedEyesDlgView>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Remove Red Eyes");
    const std::size_t steps = doc->GetUndoArray().size();
    const QImage shot = Shot(doc);

    dialog->AreaButton()->click();
    CImageObjectView* view = ViewOf(doc);
    // The box from (18, 8) to (28, 18) encloses the red patch with a margin. It is given in image
    // pixels and converted, because the canvas takes mouse positions in its own coordinates.
    const POINT from = view->ImageToClientPoint(POINT{18, 8});
    const POINT to = view->ImageToClientPoint(POINT{28, 18});
    QWidget* canvas = view->Canvas();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(from.x, from.y));
    QTest::mouseMove(canvas, QPoint(to.x, to.y));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(to.x, to.y));
    QApplication::processEvents();
    // Releasing the mouse applies the correction at once, while the dialog is still open.
    EXPECT_EQ(doc->GetUndoArray().size(), steps + 1);
    EXPECT_EQ(doc->GetUndoName(), "Red Eye");
    const std::vector<COLORREF> corrected = LayerPixels(doc);
    EXPECT_NE(Shot(doc), shot);

    // Threshold 0 keeps the red: the slider's release re-runs as the same one step.
    dialog->Slider()->setValue(0);
    emit dialog->Slider()->scrolled(TB_THUMBTRACK, 0);
    emit dialog->Slider()->scrolled(TB_THUMBPOSITION, 0);
    // The step stays in the history even though threshold 0 leaves the pixels as they were.
    EXPECT_EQ(doc->GetUndoArray().size(), steps + 1);
    EXPECT_EQ(dialog->ProgressControl()->Text(), "Done");
    EXPECT_EQ(LayerPixels(doc), before);
    dialog->Slider()->setValue(50);
    emit dialog->Slider()->scrolled(TB_THUMBTRACK, 50);
    emit dialog->Slider()->scrolled(TB_THUMBPOSITION, 50);
    // Back at 50 the first result returns without a new drag, so the picked area has to survive
    // the slider's releases.
    EXPECT_EQ(LayerPixels(doc), corrected);

    Close(dialog, dialog->CancelButton());
    EXPECT_EQ(ShownDialog<RemoveRedEyesDlgView>(), nullptr);
    // Cancel has to take back a step already in the history, not just drop a preview.
    EXPECT_EQ(doc->GetUndoArray().size(), steps);
    EXPECT_EQ(LayerPixels(doc), before);
}

TEST_F(FilterDialogsMenu, TheModalLightingDialogLightsTheLayerOnOk)
{
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    const std::vector<COLORREF> before = LayerPixels(doc);
    const QImage shot = Shot(doc);
    ASSERT_TRUE(MenuEnabled(ID_EFFECT_LIGHTING));
    bool seen = false;
    Trigger(ID_EFFECT_LIGHTING, [&] {
        // A modal dialog holds up Trigger until it closes, so the test cannot work it afterwards.
        // The zero timer fires inside the dialog's own event loop, checks it and presses OK, which
        // lets Trigger return.
        QTimer::singleShot(0, [&] {
            auto* dialog = ShownDialog<LightingDlgView>();
            ASSERT_NE(dialog, nullptr);
            seen = true;
            EXPECT_EQ(dialog->windowTitle(), "Lighting");
            // Lighting keeps no command lock: it is modal.
            EXPECT_FALSE(IsCommandLocked());
            dialog->OkButton()->click();
        });
    });
    // Stays false if the timer never found the dialog, so the checks inside the callback cannot be
    // skipped unnoticed.
    EXPECT_TRUE(seen);
    EXPECT_EQ(doc->GetUndoName(), "Lighting");
    EXPECT_NE(LayerPixels(doc), before);
    EXPECT_NE(Shot(doc), shot);
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_EQ(LayerPixels(doc), before);
}
