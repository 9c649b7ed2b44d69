// Edit > Fill and Layer > Location end to end: from the command router through their
// dialogs to the active image's pixels and layers.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "base/settings/profile.h"
#include "controls/MySliderControl.h"
#include "controls/NumSpinCtrl.h"
#include "dialogs/FormDlgView.h"
#include "dialogs/ObjectOptionDlgView.h"
#include "dialogs/ResetColorDlg.h"
#include "dialogs/modal_script.h"
#include "document/Channel.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "platform/command_router.h"
#include "platform/help_topic.h"
#include "res/command_ids.h"
#include "res/document_dialogs.h"
#include "res/picker_controls.h"
#include "running_app.h"
#include "tools/patterns.h"

namespace {

// Runs Fill and Layer Location through the command router against a 20 x 12 picture opened for
// each test. Both commands block until their dialog closes, so the answer is prepared beforehand
// in one of two ways. A ModalScript takes the dialog's place and edits its fields, while a zero
// timer fires inside the real dialog's event loop and works its controls. Such a timer has to end
// the dialog, or the command would not return. Results are read from the pixels, layer positions,
// undo names and recorded prompts.
class FillAndLocation : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        Start();
        doc = Open(Bmp("photo.bmp", 20, 12));
        // A fatal failure in SetUp keeps the test body from running, so the tests use doc without
        // checking it.
        ASSERT_NE(doc, nullptr);
    }

    // Static, so that the timer callbacks, which capture nothing, can call it too.
    static bool Enabled(UINT id) { return TheCommandRouter().Update(id).enabled; }
    static bool Run(UINT id) { return TheCommandRouter().Execute(id); }
    COLORREF Pixel(int x, int y) const
    {
        COLORREF value = 0;
        doc->GetActiveImage()->GetPixelRGB(x, y, &value);
        return value;
    }
    static int X(const CSprite* layer)
    {
        int x = 0, y = 0;
        layer->GetPosition(&x, &y);
        return x;
    }
    static int Y(const CSprite* layer)
    {
        int x = 0, y = 0;
        layer->GetPosition(&x, &y);
        return y;
    }
    void SelectRect(int x, int y, int width, int height)
    {
        // The selection's size has to match the 20 x 12 picture that SetUp opens.
        doc->SetSelection(CChannel::NewSelection(20, 12, doc));
        doc->GetSelection()->CombineRect(CHANNEL_OP_ADD, x, y, width, height);
    }

    CImageDoc* doc = nullptr;
};

TEST_F(FillAndLocation, FillPutsTheChosenContentIntoTheSelectionAsOneStep)
{
    ASSERT_TRUE(Enabled(ID_EDIT_FILL));
    const COLORREF before = Pixel(0, 0);
    SelectRect(5, 4, 6, 4);
    {
        // The block limits the script to this one command. The callback first sees the values the
        // dialog would offer, then changes them as a user would.
        ModalScript<CResetColorDlg> answer([](CResetColorDlg& dlg) {
            EXPECT_EQ(dlg.m_nContent, FILL_CONTENT_WHITE);
            EXPECT_EQ(dlg.m_nOpacity, 100);
            EXPECT_EQ(dlg.m_nBlend, 0);
            EXPECT_EQ(dlg.m_crColor, RGB(255, 255, 255));
            dlg.m_nContent = FILL_CONTENT_BLACK;
            dlg.m_nOpacity = 50;
            return IDOK;
        });
        ASSERT_TRUE(Run(ID_EDIT_FILL));
    }
    // Half black over (40, 80, 120), inside only.
    const COLORREF filled = Pixel(6, 5);
    // At 50% over black, 40, 80 and 120 become 20, 40 and 60; the tolerance of 1 allows for
    // rounding.
    EXPECT_NEAR(GetRValue(filled), 20, 1);
    EXPECT_NEAR(GetGValue(filled), 40, 1);
    EXPECT_NEAR(GetBValue(filled), 60, 1);
    // The selection covers x 5 to 10 and y 4 to 7, so these two points lie just outside its left
    // and right edges.
    EXPECT_EQ(Pixel(4, 4), before);
    EXPECT_EQ(Pixel(11, 7), before);
    EXPECT_EQ(doc->GetUndoName(), "Fill");
    doc->UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(Pixel(6, 5), before);
    // Nothing is left to undo after one undo, so the fill was a single step.
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(FillAndLocation, FillWithoutAPatternSaysSoAndFillsNothing)
{
    // The index is global, so it is put back after the command and later tests find it as it was.
    const int index = current_pattern_index;
    current_pattern_index = PATTERN_SLOT_COUNT + 5; // no pattern there
    const COLORREF before = Pixel(3, 3);
    {
        ModalScript<CResetColorDlg> answer([](CResetColorDlg& dlg) {
            dlg.m_nContent = FILL_CONTENT_PATTERN;
            return IDOK;
        });
        // The command still counts as executed when it has nothing to fill with; the prompt
        // carries the failure.
        ASSERT_TRUE(Run(ID_EDIT_FILL));
    }
    current_pattern_index = index;
    EXPECT_EQ(PromptTexts(), std::vector<std::string>{"Fails to get pattern"});
    EXPECT_EQ(Pixel(3, 3), before);
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(FillAndLocation, FillWindowShowsThePickersBesideTheirChoices)
{
    // Queued before the command runs, because Run does not return until the dialog is closed. The
    // callback then finds the dialog as the active modal widget.
    QTimer::singleShot(0, [] {
        auto* view = dynamic_cast<FormDlgView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        struct {
            int content;
            int control;
        } rows[] = {{FILL_CONTENT_CHOSEN, IDC_FILL_COLOR}, {FILL_CONTENT_PATTERN, IDC_PATTERN_PICKER}};
        for (const auto& row : rows) {
            const QRect choice = view->RadioButton(IDC_FILL_CONTENT, row.content)->geometry();
            QWidget* control = view->Item(row.control);
            ASSERT_NE(control, nullptr) << row.control;
            // QRect::right() is the last pixel inside, so adding 1 gives the first one past the
            // button, and 5 more is the gap. A button at x = 10 that is 80 wide has right() = 89
            // and puts the control at 95.
            EXPECT_EQ(control->x(), choice.right() + 1 + 5) << row.control;
            EXPECT_EQ(control->y(), choice.top()) << row.control;
        }
        EXPECT_EQ(view->Item(IDC_PATTERN_PICKER)->height(), 32);
        EXPECT_EQ(view->Item(IDC_PATTERN_PICKER)->width(), 40);

        // The opacity's arrows step it within 0-100 and the slider follows.
        auto* spin = dynamic_cast<CNumSpinCtrl*>(view->Item(IDC_FILL_OPACITY_SPIN));
        ASSERT_NE(spin, nullptr);
        // The opacity starts at its upper limit of 100, so a step up changes nothing and a step
        // down gives 99.
        spin->OnDeltaPos(1);
        EXPECT_EQ(view->GetItemText(IDC_FILL_OPACITY), "100");
        spin->OnDeltaPos(-1);
        EXPECT_EQ(view->GetItemText(IDC_FILL_OPACITY), "99");
        EXPECT_EQ(dynamic_cast<QSlider*>(view->Item(IDC_FILL_OPACITY_SLIDER))->value(), 99);
        view->reject();
    });
    ASSERT_TRUE(Run(ID_EDIT_FILL));
}

TEST_F(FillAndLocation, OpenedImageIsOfferedWhenAnotherImageIsOpen)
{
    CImageDoc* other = Open(Bmp("other.bmp", 8, 8));
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, doc);
    QTimer::singleShot(0, [] {
        auto* view = dynamic_cast<FormDlgView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        // A second open image enables this choice, but the button stays hidden, so only its
        // enabled state tells the two situations apart.
        QAbstractButton* opened = view->RadioButton(IDC_FILL_CONTENT, kFillContentOpenedImage);
        EXPECT_TRUE(opened->isEnabled());
        EXPECT_TRUE(opened->isHidden());
        view->reject();
    });
    ASSERT_TRUE(Run(ID_EDIT_FILL));
}

TEST_F(FillAndLocation, FillWindowTakesTheSliderRefusesABadOpacityAndKeepsItsChoices)
{
    QTimer::singleShot(0, [this] {
        auto* view = dynamic_cast<FormDlgView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle(), "Fill");
        EXPECT_EQ(view->GetRadioIndex(IDC_FILL_CONTENT), FILL_CONTENT_WHITE);
        EXPECT_TRUE(view->RadioButton(IDC_FILL_CONTENT, kFillContentOpenedImage)->isHidden());
        EXPECT_FALSE(view->RadioButton(IDC_FILL_CONTENT, kFillContentOpenedImage)->isEnabled());
        auto* blend = qobject_cast<QComboBox*>(view->Item(IDC_FILL_BLEND));
        ASSERT_NE(blend, nullptr);
        EXPECT_EQ(blend->currentText(), "Normal");
        auto* opacity = qobject_cast<QLineEdit*>(view->Item(IDC_FILL_OPACITY));
        EXPECT_EQ(opacity->text(), "100");
        // One past the upper limit: accept() has to leave the window open and give one prompt.
        opacity->setText("101");
        view->accept();
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(PromptTexts().size(), 1u);

        auto* slider = dynamic_cast<CMySliderControl*>(view->Item(IDC_FILL_OPACITY_SLIDER));
        ASSERT_NE(slider, nullptr);
        // A click beside the thumb moves it a page and the edit follows.
        slider->triggerAction(QAbstractSlider::SliderPageStepSub);
        EXPECT_EQ(opacity->text(), QString::number(100 - slider->pageStep()));
        // The edit follows a page step but not a single step, so its text stays where the page
        // step left it.
        slider->triggerAction(QAbstractSlider::SliderSingleStepSub);
        EXPECT_EQ(opacity->text(), QString::number(100 - slider->pageStep())) << "arrow keys";
        // setValue() does not emit sliderReleased, so the end of the drag is signalled by hand and
        // the edit takes the value then.
        slider->setValue(30);
        emit slider->sliderReleased();
        EXPECT_EQ(opacity->text(), "30");
        view->RadioButton(IDC_FILL_CONTENT, FILL_CONTENT_TRANSPARENT)->click();
        view->accept();
    });
    ASSERT_TRUE(Run(ID_EDIT_FILL));
    // The default of -1 is none of the expected values, so a setting that was not stored cannot
    // pass, not even the blend of 0.
    EXPECT_EQ(GetProfileInt("fill", "opacity", -1), 30);
    EXPECT_EQ(GetProfileInt("fill", "content", -1), FILL_CONTENT_TRANSPARENT);
    EXPECT_EQ(GetProfileInt("fill", "blend", -1), 0);
    EXPECT_EQ(doc->GetUndoName(), "Fill"); // cleared to transparency
}

// Drives the Layer Location window: each step types a place and presses a button.
struct LocationStep {
    // The place is kept as text so that a step can type what is not a number, such as "1x" or
    // nothing.
    const char* x;
    const char* y;
    // Apply leaves the window open for the next step, while Close and Cancel end it. The last step
    // therefore has to be one of those two.
    enum Button { Apply, Close, Cancel } button;
};

void RunLocationWindow(std::vector<LocationStep> steps)
{
    // The steps are captured by copy because the timer fires after this function has returned,
    // once the command run by the caller has opened the window.
    QTimer::singleShot(0, [steps] {
        auto* view = dynamic_cast<ObjectOptionDlgView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        for (const LocationStep& step : steps) {
            view->XEdit()->setText(QString::fromUtf8(step.x));
            view->YEdit()->setText(QString::fromUtf8(step.y));
            if (step.button == LocationStep::Apply)
                view->ApplyButton()->click();
            else if (step.button == LocationStep::Close)
                view->CloseButton()->click();
            else
                view->reject();
        }
    });
}

TEST_F(FillAndLocation, LocationArrowsStepThePlace)
{
    ASSERT_TRUE(Run(ID_LAYER_DUPLICATE));
    CSprite* layer = doc->GetActiveLayer();
    QTimer::singleShot(0, [] {
        auto* view = dynamic_cast<ObjectOptionDlgView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        // Both edits start at 0: two steps up give 2, one step down gives -1.
        view->XSpin()->OnDeltaPos(1);
        view->XSpin()->OnDeltaPos(1);
        view->YSpin()->OnDeltaPos(-1);
        EXPECT_EQ(view->XEdit()->text(), "2");
        EXPECT_EQ(view->YEdit()->text(), "-1");
        // -32767 is the lowest place the arrows reach, so another step down leaves it there.
        view->YEdit()->setText("-32767");
        view->YSpin()->OnDeltaPos(-1);
        EXPECT_EQ(view->YEdit()->text(), "-32767");
        view->ApplyButton()->click();
        view->CloseButton()->click();
    });
    ASSERT_TRUE(Run(ID_LAYER_LOCATION));
    EXPECT_EQ(X(layer), 2);
    EXPECT_EQ(Y(layer), -32767);
}

TEST_F(FillAndLocation, LocationAppliesMovesAndCancelTakesThemAllBack)
{
    ASSERT_TRUE(Run(ID_LAYER_DUPLICATE));
    CSprite* layer = doc->GetActiveLayer();
    ASSERT_TRUE(Enabled(ID_LAYER_LOCATION));
    // Queued ahead of the moves below, so these checks see the window while it still shows the
    // starting place. This callback must not close the window, as the moves need it open.
    QTimer::singleShot(0, [] {
        auto* view = dynamic_cast<ObjectOptionDlgView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->XEdit()->text(), "0");
        EXPECT_NE(view->findChild<QLabel*>(), nullptr);
        bool sized = false;
        for (const QLabel* label : view->findChildren<QLabel*>())
            sized |= label->text() == "Layer size: 20 x 12";
        EXPECT_TRUE(sized);
        EXPECT_FALSE(Enabled(ID_LAYER_LOCATION)) << "one dialog at a time";
        std::vector<int> topics;
        // The handler refers to the local topics, so it is removed before that goes out of scope.
        SetHelpHandler([&topics](int topic) { topics.push_back(topic); });
        view->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Help)->click();
        SetHelpHandler(nullptr);
        EXPECT_EQ(topics, std::vector<int>{120});
        EXPECT_TRUE(view->isVisible());
    });
    // Both applied moves have to go on Cancel: the layer passes through (10, 20) and (30, 40) and
    // ends at (0, 0).
    RunLocationWindow({{"10", "20", LocationStep::Apply},
                       {"30", "40", LocationStep::Apply},
                       {"", "", LocationStep::Cancel}});
    ASSERT_TRUE(Run(ID_LAYER_LOCATION));
    EXPECT_EQ(X(layer), 0);
    EXPECT_EQ(Y(layer), 0);
    // Cancel works by undoing, so the move it took back is still there to redo.
    EXPECT_EQ(doc->GetRedoName(), "Move");
    EXPECT_TRUE(doc->IsUndoEnabled());
    EXPECT_TRUE(Enabled(ID_LAYER_LOCATION));
}

TEST_F(FillAndLocation, LocationCases)
{
    // The cases share one document and one layer, so each has to leave the layer at (0, 0) for the
    // next.
    struct Case {
        const char* name;
        std::vector<LocationStep> steps;
        int x, y;           // the active layer's place afterwards
        const char* undo;   // the newest undo step
        size_t prompts;
    };
    // Closing on the place already applied adds no second step. In the last case 40000 is out of
    // range and "1x" is not a number, so the two Apply clicks give one prompt each, and the Close
    // on the old place gives none.
    const Case cases[] = {
        {"unchanged, then Cancel: nothing undone", {{"0", "0", LocationStep::Apply},
                                                    {"", "", LocationStep::Cancel}},
         0, 0, "Duplicate Layer", 0},
        {"Apply, then Close: one step", {{"7", "-3", LocationStep::Apply},
                                         {"7", "-3", LocationStep::Close}},
         7, -3, "Move", 0},
        {"out of range and letters move nothing", {{"40000", "0", LocationStep::Apply},
                                                   {"1x", "0", LocationStep::Apply},
                                                   {"0", "0", LocationStep::Close}},
         0, 0, "Duplicate Layer", 2},
    };
    // This step is the newest one whenever a case moves nothing, which is why "Duplicate Layer" is
    // expected there.
    ASSERT_TRUE(Run(ID_LAYER_DUPLICATE));
    CSprite* layer = doc->GetActiveLayer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied so that the count belongs to this case alone.
        prompts->prompts.clear();
        RunLocationWindow(c.steps);
        ASSERT_TRUE(Run(ID_LAYER_LOCATION));
        EXPECT_EQ(X(layer), c.x);
        EXPECT_EQ(Y(layer), c.y);
        EXPECT_EQ(doc->GetUndoName(), c.undo);
        EXPECT_EQ(prompts->prompts.size(), c.prompts);
        EXPECT_TRUE(doc->IsUndoEnabled());
        // Only a case that moved the layer has a step to take back; undoing in the others would
        // remove the duplicated layer itself.
        if (doc->GetUndoName() == "Move")
            doc->UndoLast(TRUE, FALSE, nullptr);
    }
}

TEST_F(FillAndLocation, LocationLeavesAPositionLockedLinkedLayerWithAWarning)
{
    ASSERT_TRUE(Run(ID_LAYER_DUPLICATE));
    // Two duplicates make three layers: the active one, the bottom one and one more, which the
    // loop below finds by ruling out the other two.
    ASSERT_TRUE(Run(ID_LAYER_DUPLICATE));
    CSpriteList& layers = doc->GetLayerList();
    CSprite* active = doc->GetActiveLayer();
    CSprite* locked = layers.GetBottom();
    CSprite* free = nullptr;
    for (int i = 0; i < layers.GetCount(); ++i)
        if (layers.GetAt(i) != active && layers.GetAt(i) != locked)
            free = layers.GetAt(i);
    ASSERT_NE(free, nullptr);
    // The link would carry this layer along with the active one, and the position lock holds it
    // back. The third layer is not linked, so it stays without being counted in the warning.
    locked->SetLinked(TRUE);
    locked->SetPositionLocked(TRUE);
    free->SetLinked(FALSE);
    // Close repeats the place already applied, so nothing moves again and the warning is expected
    // once, not twice.
    RunLocationWindow({{"5", "6", LocationStep::Apply}, {"5", "6", LocationStep::Close}});
    ASSERT_TRUE(Run(ID_LAYER_LOCATION));
    EXPECT_EQ(X(active), 5);
    EXPECT_EQ(Y(active), 6);
    EXPECT_EQ(X(locked), 0);
    EXPECT_EQ(X(free), 0);
    EXPECT_EQ(PromptTexts(),
              std::vector<std::string>{"Warning: 1 layer is locked and is not moved."});
}

} // namespace
