// Return in an adjustment or filter dialog, each opened through its command from the program's
// active window. Right after the opening Return presses the default button, OK, and leaves one
// step. The focus starts in the first number edit with its text selected, so a typed value
// replaces the old one; Return then previews and keeps the dialog open, and Return again
// applies once with the typed value. Levels and Curves start on OK. A value typed into one
// edit is previewed by Return in another, also after the window was hidden and shown again.
// Whatever previewed the values the edits hold (a slider, the Preview tick, a pick in the
// image), Return then applies them at once, also when the pick was a click that a window manager
// gave to the image's window: the dialog takes the keyboard back.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "adjust/curves.h"
#include "adjust_dialog_fixture.h"
#include "controls/MySliderControl.h"
#include "dialogs/CurveDlgView.h"
#include "dialogs/EffectDlgView.h"
#include "dialogs/LevelDlgView.h"
#include "dialogs/RemoveRedEyesDlgView.h"
#include "dialogs/SliderStripView.h"
#include "dialogs/ThresholdDlgView.h"
#include "document/Channel.h"
#include "filter_dialog_rows.h"
#include "image_mouse.h"
#include "real_input.h"
#include "res/command_ids.h"
#include "started_program.h"

namespace {

class ReturnKeyDialogs : public StartedProgramTest {
protected:
    CImageDoc* OpenPhoto()
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(48, 32, 24));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x)
                image.SetPixelRGB(x, y, RGB(40 + x * 4, 60 + y * 5, 200 - x * 2 - (x ^ y) % 13));
        return OpenAsBmp(image, "photo.bmp");
    }

    // The dialog the command opens, active; null when none came.
    QDialog* OpenDialog(UINT id)
    {
        CMainFrame* frame = app->GetMainFrame();
        frame->activateWindow();
        if (!QTest::qWaitFor([frame] { return QApplication::activeWindow() == frame; }) ||
            !Run(id) || !QTest::qWaitFor([] {
                return qobject_cast<QDialog*>(QApplication::activeWindow()) != nullptr;
            }))
            return nullptr;
        return qobject_cast<QDialog*>(QApplication::activeWindow());
    }

    // The key goes where the user's would: to the control with the keyboard focus.
    static void PressReturn(QDialog* dialog)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : dialog, Qt::Key_Return);
        QApplication::processEvents();
    }

    // Types `typed` into the number edit that has the focus as the dialog opens.
    static QWidget* TypeIntoFirstEdit(const char* typed)
    {
        QWidget* focus = QApplication::focusWidget();
        if (focus)
            QTest::keyClicks(focus, typed);
        return focus;
    }

    // The user clicks the dialog's window and presses Return: the key goes to the control that
    // kept the dialog's focus.
    static void ReturnInDialog(QDialog* dialog)
    {
        dialog->activateWindow();
        QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; });
        QWidget* focus = dialog->focusWidget();
        QTest::keyClick(focus ? focus : dialog, Qt::Key_Return);
        QApplication::processEvents();
    }

    // A click on image pixel (x, y), which picks for a dialog that picks colours.
    static void ClickImage(CImageDoc* doc, int x, int y)
    {
        auto* view = dynamic_cast<CImageObjectView*>(doc->GetImageView());
        ASSERT_NE(view, nullptr);
        view->Canvas()->grab(); // the pick samples what the view has drawn
        SendImageMouse(view, QEvent::MouseButtonPress, x, y);
        SendImageMouse(view, QEvent::MouseButtonRelease, x, y);
    }

    static void Click(QWidget* widget, QPoint at = {})
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? QPoint() : at);
    }

    static QString EditText(const QWidget* edit)
    {
        if (const auto* line = qobject_cast<const QLineEdit*>(edit))
            return line->text();
        if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(edit))
            return spin->text();
        return {};
    }

    // What a step changes: the active image's pixels and alpha, and the selection.
    static std::vector<LONG> Result(CImageDoc* doc)
    {
        std::vector<LONG> values;
        CDibImage* image = doc->GetActiveImage();
        if (!image)
            return values;
        const CChannel* selection = doc->GetSelection();
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x) {
                values.push_back(image->GetPixelValue(x, y));
                values.push_back(image->HasAlpha() ? image->GetAlpha(x, y) : 255);
                values.push_back(selection ? selection->GetValueAt(x, y) : -1);
            }
        return values;
    }
};

class ReturnKeyDialogsUnderWindowManager : public UnderWindowManager<ReturnKeyDialogs> {
protected:
    // Where image pixel (x, y) shows on the screen.
    static QPoint OnScreen(CImageDoc* doc, int x, int y)
    {
        auto* view = dynamic_cast<CImageObjectView*>(doc->GetImageView());
        int cx = 0, cy = 0;
        view->Mapping().ImageToClient(x, y, &cx, &cy);
        return view->Canvas()->mapToGlobal(QPoint(cx, cy));
    }

    // To the top right corner of the screen, out of the picture's way.
    static void MoveAside(QDialog* dialog)
    {
        const QRect screen = dialog->screen()->availableGeometry();
        dialog->move(screen.right() + 1 - dialog->frameGeometry().width(), screen.top());
    }
};

// Restored after being minimised, the dialog still counts a number typed before as typed.
TEST_F(ReturnKeyDialogs, ANumberTypedBeforeTheWindowWasHiddenAndShownIsPreviewedFirst)
{
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    app->GetMainFrame()->show();
    const int steps = doc->GetUndoStepCount();
    QPointer<QDialog> dialog = OpenDialog(ID_FILTER_UNSHARP_MASK);
    ASSERT_NE(dialog, nullptr);
    QWidget* edit = TypeIntoFirstEdit("5");
    ASSERT_NE(edit, nullptr);
    const QString typed = EditText(edit);
    dialog->hide();
    dialog->show();
    QApplication::processEvents();
    ASSERT_EQ(EditText(edit), typed);
    // The offscreen platform does not make the shown window active again: the key goes to the
    // edit that kept the dialog's focus, as it would once the user clicks the window.
    ASSERT_EQ(dialog->focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(dialog && dialog->isVisible()) << "Return previews the typed value first";
    EXPECT_EQ(doc->GetUndoStepCount(), steps);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    EXPECT_EQ(doc->GetUndoStepCount(), steps + 1);
    if (dialog && dialog->isVisible())
        dialog->reject();
    QApplication::processEvents();
}

} // namespace

TEST_F(ReturnKeyDialogs, ReturnAppliesAtOnceAndPreviewsATypedValueFirst)
{
    struct Row {
        UINT id;
        const char* caption;
        const char* undoName;
        const char* typed; // null: the dialog has no number edit to start in
    };
    std::vector<Row> rows = {
        {ID_ADJUST_LEVELS, "Levels", "Level", nullptr},
        {ID_ADJUST_CURVES, "Curves", "Curve", nullptr},
        {ID_ADJUST_POSTERIZE, "Posterize", "Posterize", "2"},
        {ID_ADJUST_THRESHOLD, "Threshold", "Threshold", "200"},
        {ID_SELECT_BY_COLOR_RANGE, "Select By Color Range", "Select", "255"},
        {ID_SELECT_CREATE_BY_COLOR, "Create Transparency", "Create Transparency By Color", "255"},
    };
    for (const FilterDialogRow& filter : kFilterDialogRows)
        rows.push_back({filter.id, filter.caption, filter.undoName, filter.typed});
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    app->GetMainFrame()->show();
    const std::vector<LONG> original = Result(doc);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        const int steps = doc->GetUndoStepCount();
        QPointer<QDialog> dialog = OpenDialog(row.id);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), row.caption);
        PressReturn(dialog);
        EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
        EXPECT_EQ(doc->GetUndoStepCount(), steps + 1);
        EXPECT_EQ(doc->GetUndoName(), row.undoName);
        // A dialog the key left open must not hold the next command.
        if (dialog && dialog->isVisible())
            dialog->reject();
        QApplication::processEvents();
        const std::vector<LONG> stored = Result(doc);
        ASSERT_TRUE(Run(ID_EDIT_UNDO));
        ASSERT_EQ(Result(doc), original);

        dialog = OpenDialog(row.id);
        ASSERT_NE(dialog, nullptr);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (!row.typed) {
            auto* button = qobject_cast<QPushButton*>(focus);
            EXPECT_TRUE(button && button->isDefault());
            dialog->reject();
            QApplication::processEvents();
            continue;
        }
        QTest::keyClicks(focus, row.typed);
        EXPECT_EQ(EditText(focus), row.typed) << "the typed value replaces the old one";
        PressReturn(dialog);
        ASSERT_TRUE(dialog && dialog->isVisible()) << "Return after typing previews";
        EXPECT_EQ(doc->GetUndoStepCount(), steps);
        PressReturn(dialog);
        EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
        EXPECT_EQ(doc->GetUndoStepCount(), steps + 1);
        EXPECT_EQ(doc->GetUndoName(), row.undoName);
        EXPECT_NE(Result(doc), stored) << "applied with the typed value";
        if (dialog && dialog->isVisible())
            dialog->reject();
        QApplication::processEvents();
        ASSERT_TRUE(Run(ID_EDIT_UNDO));
    }
}

TEST_F(ReturnKeyDialogs, ReturnPreviewsAValueTypedIntoAnyEdit)
{
    enum class Then { Tab, ClickAnotherEdit };
    struct Row {
        const char* name;
        UINT id;
        const char* typed;
        Then then;
    };
    const Row rows[] = {
        {"Unsharp Mask, Tab to the next edit", ID_FILTER_UNSHARP_MASK, "5", Then::Tab},
        {"Unsharp Mask, a click into another edit", ID_FILTER_UNSHARP_MASK, "5",
         Then::ClickAnotherEdit},
        {"Threshold, Tab to the next edit", ID_ADJUST_THRESHOLD, "200", Then::Tab},
    };
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    app->GetMainFrame()->show();
    const std::vector<LONG> original = Result(doc);
    const int steps = doc->GetUndoStepCount();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The typed value previewed and applied where it was typed.
        QPointer<QDialog> dialog = OpenDialog(row.id);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(TypeIntoFirstEdit(row.typed), nullptr);
        PressReturn(dialog);
        PressReturn(dialog);
        ASSERT_TRUE(dialog.isNull() || !dialog->isVisible());
        const std::vector<LONG> typed = Result(doc);
        EXPECT_NE(typed, original);
        ASSERT_TRUE(Run(ID_EDIT_UNDO));

        dialog = OpenDialog(row.id);
        ASSERT_NE(dialog, nullptr);
        QWidget* first = TypeIntoFirstEdit(row.typed);
        ASSERT_NE(first, nullptr);
        switch (row.then) {
        case Then::Tab:
            QTest::keyClick(first, Qt::Key_Tab);
            break;
        case Then::ClickAnotherEdit: {
            const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
            ASSERT_GE(edits.size(), 2);
            QTest::mouseClick(edits.back(), Qt::LeftButton);
            break;
        }
        }
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(focus != first && !first->isAncestorOf(focus) && dialog->isAncestorOf(focus) &&
                    (qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus)))
            << "in another number edit";
        PressReturn(dialog);
        ASSERT_TRUE(dialog && dialog->isVisible()) << "Return previews the typed value first";
        EXPECT_EQ(doc->GetUndoStepCount(), steps);
        PressReturn(dialog);
        EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
        EXPECT_EQ(doc->GetUndoStepCount(), steps + 1);
        EXPECT_EQ(Result(doc), typed) << "applied with the typed value";
        if (dialog && dialog->isVisible())
            dialog->reject();
        QApplication::processEvents();
        ASSERT_TRUE(Run(ID_EDIT_UNDO));
    }
}

// The user starts in the number edit the dialog opens in, makes a preview another way and
// presses Return there: the previewed values are applied, one step, by that one Return.
TEST_F(ReturnKeyDialogs, ReturnAppliesWhatASliderAnOptionOrAPickPreviewed)
{
    struct Row {
        const char* name;
        UINT id;
        // Makes a preview; `first` is the number edit that had the focus at the opening.
        std::function<void(QDialog* dialog, QWidget* first)> preview;
    };
    const auto effectItem = [](QDialog* dialog, int id) {
        auto* effect = dynamic_cast<EffectDlgView*>(dialog);
        return effect ? effect->Item(id) : nullptr;
    };
    const auto tickPreview = [](QDialog* dialog) {
        for (QCheckBox* check : dialog->findChildren<QCheckBox*>())
            if (check->text() == QStringLiteral("Preview"))
                Click(check);
    };
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    const Row rows[] = {
        {"Unsharp Mask: a number typed, then Preview ticked", ID_FILTER_UNSHARP_MASK,
         [&](QDialog* dialog, QWidget* first) {
             QTest::keyClicks(first, "5");
             tickPreview(dialog);
         }},
        {"Add Noise: Preview ticked, then a click beside the slider's thumb", ID_FILTER_ADD_NOISE,
         [&](QDialog* dialog, QWidget*) {
             tickPreview(dialog);
             auto* slider = qobject_cast<CMySliderControl*>(effectItem(dialog, 1460));
             ASSERT_NE(slider, nullptr);
             const QRect thumb = slider->ThumbRect();
             Click(slider, QPoint(thumb.right() + 10, thumb.center().y()));
         }},
        {"Threshold: Preview ticked, then the strip's low marker dragged", ID_ADJUST_THRESHOLD,
         [&](QDialog* dialog, QWidget*) {
             tickPreview(dialog);
             auto* threshold = dynamic_cast<ThresholdDlgView*>(dialog);
             ASSERT_NE(threshold, nullptr);
             QWidget* strip = threshold->Strip();
             SendMouse(strip, QEvent::MouseButtonPress, QPoint(129, 20)); // the marker at 127
             SendMouse(strip, QEvent::MouseMove, QPoint(52, 20));
             SendMouse(strip, QEvent::MouseButtonRelease, QPoint(52, 20));
         }},
        {"Select By Color Range: Preview ticked, a number typed, then a pick in the image",
         ID_SELECT_BY_COLOR_RANGE,
         [&](QDialog* dialog, QWidget* first) {
             tickPreview(dialog);
             Click(first);
             QTest::keyClicks(first, "40");
             ClickImage(doc, 20, 10);
         }},
        {"Levels: Preview ticked, then a pick with the black-point eyedropper", ID_ADJUST_LEVELS,
         [&](QDialog* dialog, QWidget*) {
             tickPreview(dialog);
             auto* levels = dynamic_cast<LevelDlgView*>(dialog);
             ASSERT_NE(levels, nullptr);
             Click(levels->Eyedropper(0));
             ClickImage(doc, 30, 20);
         }},
        {"Curves: Preview ticked, then a point dragged on the graph", ID_ADJUST_CURVES,
         [&](QDialog* dialog, QWidget*) {
             tickPreview(dialog);
             auto* curves = dynamic_cast<CurveDlgView*>(dialog);
             ASSERT_NE(curves, nullptr);
             QWidget* graph = curves->Graph();
             SendMouse(graph, QEvent::MouseButtonPress, QPoint(130, 130));
             SendMouse(graph, QEvent::MouseMove, QPoint(130, 60));
             SendMouse(graph, QEvent::MouseButtonRelease, QPoint(130, 60));
         }},
    };
    app->GetMainFrame()->show();
    const std::vector<LONG> original = Result(doc);
    const int steps = doc->GetUndoStepCount();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QPointer<QDialog> dialog = OpenDialog(row.id);
        ASSERT_NE(dialog, nullptr);
        QWidget* first = QApplication::focusWidget();
        ASSERT_NE(first, nullptr);
        row.preview(dialog, first);
        QApplication::processEvents();
        ASSERT_TRUE(dialog && dialog->isVisible());
        const std::vector<LONG> previewed = Result(doc);
        EXPECT_NE(previewed, original) << "the action previewed";
        // Back in the edit the dialog opened in, where Return previews a changed number
        // (Levels and Curves open on OK and have none).
        const bool inEdit =
            qobject_cast<QLineEdit*>(first) || qobject_cast<QAbstractSpinBox*>(first);
        if (inEdit && dialog->focusWidget() != first)
            Click(first);
        ASSERT_TRUE(dialog);
        ReturnInDialog(dialog);
        EXPECT_TRUE(dialog.isNull() || !dialog->isVisible()) << "one Return applies";
        EXPECT_EQ(doc->GetUndoStepCount(), steps + 1);
        EXPECT_EQ(Result(doc), previewed) << "applied as previewed";
        if (dialog && dialog->isVisible())
            dialog->reject();
        QApplication::processEvents();
        ASSERT_TRUE(Run(ID_EDIT_UNDO));
        ASSERT_EQ(Result(doc), original);
    }
}

// Under a window manager a click on the picture makes the image's window active; offscreen the
// keyboard never moves, so the frame is made active here by hand. A dialog that picks in the
// picture takes the keyboard back once the click is over; one that does not leaves it there.
TEST_F(ReturnKeyDialogs, ADialogThatPicksInThePictureTakesTheKeyboardBackAfterAClickThere)
{
    struct Row {
        UINT id;
        const char* caption;
        // Readies the pick (an eyedropper, the area button); may be empty.
        std::function<void(QDialog* dialog)> arm;
        bool picks;
    };
    const Row rows[] = {
        {ID_SELECT_BY_COLOR_RANGE, "Select By Color Range", {}, true},
        {ID_SELECT_CREATE_BY_COLOR, "Create Transparency", {}, true},
        {ID_ADJUST_LEVELS, "Levels",
         [](QDialog* dialog) {
             auto* levels = dynamic_cast<LevelDlgView*>(dialog);
             ASSERT_NE(levels, nullptr);
             Click(levels->Eyedropper(2));
         },
         true},
        {ID_ADJUST_CURVES, "Curves", {}, true},
        {ID_ADJUST_REMOVE_RED_EYE, "Remove Red Eyes",
         [](QDialog* dialog) {
             auto* redEyes = dynamic_cast<RemoveRedEyesDlgView*>(dialog);
             ASSERT_NE(redEyes, nullptr);
             Click(redEyes->AreaButton());
         },
         true},
        {ID_ADJUST_THRESHOLD, "Threshold", {}, false},
    };
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    CMainFrame* frame = app->GetMainFrame();
    frame->show();
    const std::vector<LONG> original = Result(doc);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        QPointer<QDialog> dialog = OpenDialog(row.id);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->windowTitle(), row.caption);
        if (row.arm)
            row.arm(dialog);
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([frame] { return QApplication::activeWindow() == frame; }));
        ClickImage(doc, 20, 10);
        if (row.picks) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }))
                << "the dialog has the keyboard again";
        } else {
            QTest::qWait(50);
            EXPECT_EQ(QApplication::activeWindow(), frame);
        }
        ASSERT_TRUE(dialog);
        dialog->reject();
        QApplication::processEvents();
        ASSERT_EQ(Result(doc), original);
    }
}

// A modal box that comes up right after a pick (a question or a message of the program) keeps
// the keyboard: the dialog takes it back only while no such box is open.
TEST_F(ReturnKeyDialogs, AModalBoxUpRightAfterAPickKeepsTheKeyboard)
{
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    CMainFrame* frame = app->GetMainFrame();
    frame->show();
    QPointer<QDialog> dialog = OpenDialog(ID_SELECT_BY_COLOR_RANGE);
    ASSERT_NE(dialog, nullptr);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([frame] { return QApplication::activeWindow() == frame; }));
    ClickImage(doc, 20, 10);
    QMessageBox box(QMessageBox::Warning, "Velmora", "Save changes to photo.bmp?",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, frame);
    QWidget* activeWhileBoxIsUp = nullptr;
    QTimer::singleShot(100, &box, [&box, &activeWhileBoxIsUp] {
        activeWhileBoxIsUp = QApplication::activeWindow();
        box.reject();
    });
    box.exec();
    EXPECT_EQ(activeWhileBoxIsUp, &box) << "the pick took the keyboard from the box";
    ASSERT_TRUE(dialog);
    dialog->reject();
    QApplication::processEvents();
}

// A real click on the picture picks for the dialog and makes the image's window active, as the
// window manager does with any click; the dialog takes the keyboard back, so the Return key
// pressed next applies what the pick previewed, once.
TEST_F(ReturnKeyDialogsUnderWindowManager, ReturnRightAfterARealPickInThePictureApplies)
{
    struct Row {
        UINT id;
        const char* caption;
        const char* undoName;
        // Readies the pick with the Preview ticked; then tells whether the pick came.
        std::function<void(QDialog* dialog)> arm;
        std::function<bool(QDialog* dialog)> picked;
    };
    CImageDoc* doc = OpenPhoto();
    ASSERT_NE(doc, nullptr);
    std::vector<LONG> beforePick;
    const auto previewChanged = [&](QDialog*) { return Result(doc) != beforePick; };
    const Row rows[] = {
        {ID_SELECT_BY_COLOR_RANGE, "Select By Color Range", "Select", {}, previewChanged},
        {ID_SELECT_CREATE_BY_COLOR,
         "Create Transparency",
         "Create Transparency By Color",
         {},
         previewChanged},
        {ID_ADJUST_LEVELS, "Levels", "Level",
         [](QDialog* dialog) { Click(dynamic_cast<LevelDlgView*>(dialog)->Eyedropper(0)); },
         previewChanged},
        // A point dragged on the graph is previewed; the click reads the picture's value there.
        {ID_ADJUST_CURVES, "Curves", "Curve",
         [](QDialog* dialog) {
             QWidget* graph = dynamic_cast<CurveDlgView*>(dialog)->Graph();
             SendMouse(graph, QEvent::MouseButtonPress, QPoint(130, 130));
             SendMouse(graph, QEvent::MouseMove, QPoint(130, 60));
             SendMouse(graph, QEvent::MouseButtonRelease, QPoint(130, 60));
         },
         [](QDialog* dialog) {
             return dynamic_cast<CurveDlgView*>(dialog)->Dlg().State()->picked_value[0] != 0;
         }},
    };
    CMainFrame* frame = app->GetMainFrame();
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    bool frameActivated = false;
    QObject listening;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &listening,
                     [&](QWindow* window) { frameActivated |= window == frame->windowHandle(); });
    const std::vector<LONG> original = Result(doc);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        const int steps = doc->GetUndoStepCount();
        QPointer<QDialog> dialog = OpenDialog(row.id);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->windowTitle(), row.caption);
        auto* adjust = dynamic_cast<AdjustDlgView*>(dialog.data());
        ASSERT_NE(adjust, nullptr);
        Click(adjust->PreviewCheck());
        if (row.arm)
            row.arm(dialog);
        QApplication::processEvents();
        beforePick = Result(doc);
        frameActivated = false;
        // Far enough from the first pixel that a pick there gives another result.
        const QPoint pixel = OnScreen(doc, 40, 28);
        QWidget* canvas = dynamic_cast<CImageObjectView*>(doc->GetImageView())->Canvas();
        MoveAside(dialog);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::widgetAt(pixel) == canvas; }))
            << "the picture shows there";
        ASSERT_TRUE(RealClick(pixel));
        ASSERT_TRUE(QTest::qWaitFor([&] { return frameActivated; }))
            << "the window manager gave the click to the image's window";
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dialog; }))
            << "the dialog has the keyboard again";
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(row.picked(dialog)) << "the click picked";
        const std::vector<LONG> previewed = Result(doc);
        ASSERT_TRUE(RealKey("Return"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull() || !dialog->isVisible(); }))
            << "Return applied";
        EXPECT_EQ(doc->GetUndoStepCount(), steps + 1);
        EXPECT_EQ(doc->GetUndoName(), row.undoName);
        EXPECT_EQ(Result(doc), previewed) << "applied as previewed";
        if (dialog && dialog->isVisible())
            dialog->reject();
        QApplication::processEvents();
        if (doc->GetUndoStepCount() > steps)
            ASSERT_TRUE(Run(ID_EDIT_UNDO));
        ASSERT_EQ(Result(doc), original);
    }
}
