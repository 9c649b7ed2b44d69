// The selection modification, quick mask options and channel properties dialogs: their
// checks on OK, what they write, and their windows.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include "app/qt_app_support.h"
#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "controls/FooButton.h"
#include "controls/NumSpinCtrl.h"
#include "dialogs/DataExchange.h"
#include "dialogs/FormDlgView.h"
#include "dialogs/MaskOptionDlgs.h"
#include "dialogs/SelectionModifyDlgs.h"
#include "dialogs/SelectionOperationDlgs.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "res/mask_dialogs.h"

namespace {

// Controls that hold typed texts by id.
class TypedControls : public DataExchangeControls {
public:
    // An id with no typed text reads as an empty string. The lookup uses find() because operator[]
    // would insert an entry and can't be called from a const method.
    std::string GetItemText(int id) const override
    {
        const auto it = texts.find(id);
        return it == texts.end() ? std::string() : it->second;
    }
    void SetItemText(int id, const std::string& text) override { texts[id] = text; }
    // A box that was never set reads as unchecked, so a case fills in just the ids it cares about.
    int GetCheck(int id) const override { return checks.count(id) ? checks.at(id) : 0; }
    void SetCheck(int id, int checked) override { checks[id] = checked; }
    // Radio groups and lists are stubs: reads give -1, which is "nothing chosen", and writes are
    // dropped. A choice that survives OnOK in these tests must therefore already be in the
    // dialog's member, not come from the controls.
    int GetRadioIndex(int) const override { return -1; }
    void SetRadioIndex(int, int) override {}
    int GetListIndex(int) const override { return -1; }
    void SetListIndex(int, int) override {}
    void FocusItem(int id) override { focused = id; }

    std::map<int, std::string> texts;
    std::map<int, int> checks;
    // Id given to the last FocusItem call. 0 stands for "no control was focused", which the range
    // test expects after an accepted entry.
    int focused = 0;
};

// Runs each test with the settings key removed and a recording prompter in place of real message
// boxes, so a refused entry can be checked by its text without anything blocking.
class MaskDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        // The key is removed here as well as in TearDown. The checks that read a value with a
        // default of -1 rely on nothing being stored yet, even if an earlier run stopped halfway.
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
        SetMessagePrompter(prompts);
    }
    void TearDown() override
    {
        SetMessagePrompter(nullptr);
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }
    // Gives an empty string when nothing was prompted, so an accepted case can be compared with ""
    // in the same way as a refused one with its message.
    std::string LastPrompt() const
    {
        return prompts->prompts.empty() ? std::string() : prompts->prompts.back().text;
    }

    // Shared with the message box code through SetMessagePrompter. The fixture keeps its own
    // pointer so that it can read and clear the recorded prompts.
    std::shared_ptr<RecordingPrompter> prompts = std::make_shared<RecordingPrompter>();
};

// Runs boundary values through OnOK of four dialogs. The dialog objects are shared by the cases
// while the controls are new for each one, so the final member checks also show that a refused
// entry writes nothing.
TEST_F(MaskDialogs, RangesOfTheRadiusAndOpacityEntries)
{
    struct Case {
        const char* name;
        // Wraps the OnOK of one dialog, so that unrelated dialog classes fit in one table.
        std::function<BOOL(DataExchangeControls&)> ok;
        int id;
        const char* typed;
        const char* message; // empty: accepted
    };
    CSelectShrinkDlg shrink;
    CFeatherDlg feather;
    CQMaskDlg qmask;
    CChannelOption channel;
    // The lambdas capture the dialogs by reference. With copies, the amounts accepted in the loop
    // would not reach the members checked after it.
    const auto shrinkOk = [&](DataExchangeControls& c) { return shrink.OnOK(c); };
    const auto featherOk = [&](DataExchangeControls& c) { return feather.OnOK(c); };
    const auto qmaskOk = [&](DataExchangeControls& c) { return qmask.OnOK(c); };
    const auto channelOk = [&](DataExchangeControls& c) { return channel.OnOK(c); };
    const char* range1 = "Enter an integer between 1 and 100.";
    const char* range0 = "Enter an integer between 0 and 100.";
    const Case cases[] = {
        {"ShrinkZero", shrinkOk, IDC_SELECT_AMOUNT, "0", range1},
        {"ShrinkOne", shrinkOk, IDC_SELECT_AMOUNT, "1", ""},
        {"ShrinkHundred", shrinkOk, IDC_SELECT_AMOUNT, "100", ""},
        {"ShrinkPastHundred", shrinkOk, IDC_SELECT_AMOUNT, "101", range1},
        {"ShrinkText", shrinkOk, IDC_SELECT_AMOUNT, "five", "Enter an integer."},
        {"FeatherZero", featherOk, IDC_SELECT_AMOUNT, "0", ""},
        {"FeatherPastHundred", featherOk, IDC_SELECT_AMOUNT, "101", range0},
        {"QuickMaskZero", qmaskOk, IDC_MASK_OPACITY, "0", ""},
        {"QuickMaskPastHundred", qmaskOk, IDC_MASK_OPACITY, "101", range0},
        {"ChannelHundred", channelOk, IDC_MASK_OPACITY, "100", ""},
        {"ChannelPastHundred", channelOk, IDC_MASK_OPACITY, "101", range0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts->prompts.clear();
        TypedControls controls;
        controls.texts[c.id] = c.typed;
        // The message column decides the outcome: an empty one means OnOK succeeds, prompts
        // nothing and moves no focus. Otherwise OnOK fails, shows that text and puts the focus on
        // the entry at fault.
        const bool accepted = *c.message == 0;
        EXPECT_EQ(c.ok(controls) != FALSE, accepted);
        EXPECT_EQ(LastPrompt(), c.message);
        EXPECT_EQ(controls.focused, accepted ? 0 : c.id);
    }
    // The shrink cases accept 1 and then 100, after which "101" and "five" are refused, so 100
    // remains. The feather radius keeps the accepted 0 after its refused 101.
    EXPECT_EQ(shrink.m_nAmount, 100);
    EXPECT_EQ(feather.m_nRadius, 0);
}

TEST_F(MaskDialogs, ShrinkTitleAndEdgeOption)
{
    CSelectShrinkDlg shrink;
    EXPECT_EQ(shrink.WindowTitle(), "Shrink Selection");
    EXPECT_TRUE(shrink.ShowsEdgeOption());
    TypedControls controls;
    controls.texts[IDC_SELECT_AMOUNT] = "7";
    controls.checks[IDC_SHRINK_FROM_EDGE] = 1;
    ASSERT_TRUE(shrink.OnOK(controls));
    EXPECT_EQ(shrink.m_bEdge, 1);

    // Another title turns the same dialog class into the grow variant, which has no edge option.
    CSelectShrinkDlg grow;
    grow.m_strTitle = "Grow Selection";
    EXPECT_EQ(grow.WindowTitle(), "Grow Selection");
    EXPECT_FALSE(grow.ShowsEdgeOption());
    // The controls still hold a checked IDC_SHRINK_FROM_EDGE from the shrink part. The edge flag
    // has to end at 0 all the same, because a hidden option must not take effect.
    ASSERT_TRUE(grow.OnOK(controls));
    EXPECT_EQ(grow.m_bEdge, 0);
}

TEST_F(MaskDialogs, ChannelPropertiesWritesDefaultsOnlyOnOk)
{
    // These globals are set before a dialog is constructed, since a new dialog takes its starting
    // opacity from them. 50 here is what the first dialog must show.
    g_appSettings.channelOpacity = 50;
    g_appSettings.channelColor = 0;
    g_foregroundColor = RGB(9, 8, 7);
    g_backgroundColor = RGB(1, 2, 3);

    CChannelOption cancelled;
    EXPECT_EQ(cancelled.m_strName, "Alpha Channel");
    EXPECT_EQ(cancelled.m_nOpacity, 50);
    cancelled.m_nOpacity = 10; // what a Cancel leaves behind is never stored
    // The default of -1 is not a valid opacity, so getting it back proves that no value is stored.
    EXPECT_EQ(GetProfileInt("channel", "opacity", -1), -1);

    CChannelOption dlg;
    // Source 0 copies the foreground colour and source 1 the background colour into m_crColor at
    // the moment of the choice.
    dlg.OnColorSourceChosen(0);
    EXPECT_EQ(dlg.m_crColor, RGB(9, 8, 7));
    dlg.OnColorSourceChosen(1);
    EXPECT_EQ(dlg.m_crColor, RGB(1, 2, 3));
    // A colour picked afterwards stays; the list keeps its choice.
    dlg.m_crColor = RGB(200, 100, 0);
    TypedControls controls;
    controls.texts[IDC_MASK_OPACITY] = "30";
    controls.texts[IDC_CHANNEL_NAME] = "Sky";
    ASSERT_TRUE(dlg.OnOK(controls));
    EXPECT_EQ(dlg.m_strName, "Sky");
    // The stub controls report list index -1, so the 1 seen here is the choice made through
    // OnColorSourceChosen, which OnOK left alone.
    EXPECT_EQ(dlg.m_nColorSource, 1);
    EXPECT_EQ(GetProfileInt("channel", "opacity", -1), 30);
    // The colour is stored as a plain integer with red in the low byte: RGB(200, 100, 0) is 200 +
    // 100 * 256 = 25800.
    EXPECT_EQ(GetProfileInt("channel", "color", -1), static_cast<int>(RGB(200, 100, 0)));
    EXPECT_EQ(g_appSettings.channelOpacity, 30);
    EXPECT_EQ(g_appSettings.channelColor, RGB(200, 100, 0));
    // OnOK changed these globals, and they outlive the test. TearDown clears just the registry, so
    // they are set back by hand.
    g_appSettings.channelOpacity = 50;
    g_appSettings.channelColor = 0;
}

// The real windows: filled from the members, refusing a bad entry, OK with a good one.
TEST_F(MaskDialogs, WindowsFillFromMembersAndCheckOnOk)
{
    CFeatherDlg feather;
    feather.m_nRadius = 12;
    // DoModal blocks until the window closes, so the script is queued first. The zero timer fires
    // inside the dialog's own event loop, when the window is already the active modal widget.
    QTimer::singleShot(0, [] {
        auto* view = dynamic_cast<FormDlgView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        auto* edit = qobject_cast<QLineEdit*>(view->Item(IDC_SELECT_AMOUNT));
        EXPECT_EQ(edit->text(), "12");
        edit->setText("101");
        // 101 is past the limit, so accept() must leave the window open. That lets the same script
        // correct the entry and accept again.
        view->accept();
        EXPECT_TRUE(view->isVisible());
        edit->setText("0");
        view->accept();
    });
    EXPECT_EQ(feather.DoModal(), IDOK);
    EXPECT_EQ(feather.m_nRadius, 0);
    // The message is the one from the refused 101. The accepted 0 added no prompt after it.
    EXPECT_EQ(LastPrompt(), "Enter an integer between 0 and 100.");

    CChannelOption channel;
    channel.m_strName = "Mask";
    QTimer::singleShot(0, [] {
        auto* view = dynamic_cast<FormDlgView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(qobject_cast<QLineEdit*>(view->Item(IDC_CHANNEL_NAME))->text(), "Mask");
        auto* list = qobject_cast<QComboBox*>(view->Item(IDC_CHANNEL_COLOR_SOURCE));
        // The list has entries but opens with none selected.
        EXPECT_EQ(list->currentIndex(), -1);
        EXPECT_EQ(list->itemText(0), "Foreground");
        view->reject();
    });
    EXPECT_EQ(channel.DoModal(), IDCANCEL);
    EXPECT_EQ(GetProfileInt("channel", "opacity", -1), -1);
}

// The spins beside the Feather radius and the channel opacity step their edits within the
// range; the quick mask slider is followed while dragged and on page steps only.
TEST_F(MaskDialogs, SpinsStepTheirEditsAndTheQuickMaskSliderIsFollowedLive)
{
    // Looks the window up on every call, because three different dialogs become the active modal
    // widget in turn.
    const auto view = [] { return dynamic_cast<FormDlgView*>(QApplication::activeModalWidget()); };
    const auto text = [&view](int id) { return qobject_cast<QLineEdit*>(view()->Item(id))->text(); };

    CFeatherDlg feather;
    feather.m_nRadius = 100;
    // Capturing by reference works here because DoModal returns only after the script has run,
    // while the locals are still alive.
    QTimer::singleShot(0, [&] {
        ASSERT_NE(view(), nullptr);
        auto* spin = dynamic_cast<CNumSpinCtrl*>(view()->Item(IDC_FEATHER_SPIN));
        ASSERT_NE(spin, nullptr);
        // The radius starts at the upper limit: a step up stays at 100, and a step down gives 99,
        // which the slider must show too.
        spin->OnDeltaPos(1);
        EXPECT_EQ(text(IDC_SELECT_AMOUNT), "100");
        spin->OnDeltaPos(-1);
        EXPECT_EQ(text(IDC_SELECT_AMOUNT), "99");
        EXPECT_EQ(static_cast<QAbstractSlider*>(view()->Item(IDC_SELECT_AMOUNT_SLIDER))->value(),
                  99);
        view()->accept();
    });
    EXPECT_EQ(feather.DoModal(), IDOK);
    EXPECT_EQ(feather.m_nRadius, 99);

    CChannelOption channel;
    channel.m_nOpacity = 0;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(view(), nullptr);
        auto* spin = dynamic_cast<CNumSpinCtrl*>(view()->Item(IDC_CHANNEL_OPACITY_SPIN));
        ASSERT_NE(spin, nullptr);
        // The same check at the lower limit: a step down stays at 0 and a step up gives 1.
        spin->OnDeltaPos(-1);
        EXPECT_EQ(text(IDC_MASK_OPACITY), "0");
        spin->OnDeltaPos(1);
        EXPECT_EQ(text(IDC_MASK_OPACITY), "1");
        view()->reject();
    });
    EXPECT_EQ(channel.DoModal(), IDCANCEL);

    CQMaskDlg qmask;
    qmask.m_nOpacity = 50;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(view(), nullptr);
        auto* slider = static_cast<QAbstractSlider*>(view()->Item(IDC_MASK_OPACITY_SLIDER));
        // A page step moves the slider and the entry together. The second check makes sure that
        // the slider really left 50, as two unchanged values would also agree.
        slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(text(IDC_MASK_OPACITY), QString::number(slider->value()));
        EXPECT_NE(text(IDC_MASK_OPACITY), "50");
        // With the slider held down, Qt treats a new position as a drag, and the entry must follow
        // before the release.
        slider->setSliderDown(true);
        slider->setSliderPosition(70);
        EXPECT_EQ(text(IDC_MASK_OPACITY), "70");
        slider->setSliderDown(false);
        // A single step is not followed: the entry stays at 70, and 70 is also what OK stores.
        slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(text(IDC_MASK_OPACITY), "70");
        view()->accept();
    });
    EXPECT_EQ(qmask.DoModal(), IDOK);
    EXPECT_EQ(qmask.m_nOpacity, 70);
}

// A left click as the mouse makes it: the toggle changes on the release.
void MouseClick(QWidget* button)
{
    // The centre of the button lies inside it whatever its size. The event needs the same point in
    // both widget and screen coordinates.
    const QPointF at(button->width() / 2.0, button->height() / 2.0);
    const QPointF global = button->mapToGlobal(at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // On release Qt names the left button as the cause, while the set of buttons still held no
        // longer contains it. sendEvent delivers at once, so the caller can check the button state
        // right afterwards.
        QMouseEvent event(type, at, global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(button, &event);
    }
}

// The operation buttons open on replace and a click chooses by the button's position.
TEST_F(MaskDialogs, OperationButtonsChooseTheOperation)
{
    CLoadSelectionDlg load;
    // Starts from 3 to show that the window ignores the previous operation: replace is the checked
    // button on opening.
    load.m_nOperation = 3;
    QTimer::singleShot(0, [] {
        auto* view = dynamic_cast<FormDlgView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle(), "Load Selection");
        auto* replace = dynamic_cast<FooButton*>(view->Item(IDC_OPERATION_REPLACE));
        auto* subtract = dynamic_cast<FooButton*>(view->Item(IDC_OPERATION_SUBTRACT));
        ASSERT_TRUE(replace && subtract);
        EXPECT_TRUE(replace->IsChecked());
        MouseClick(subtract);
        EXPECT_FALSE(replace->IsChecked());
        view->accept();
    });
    EXPECT_EQ(load.DoModal(), IDOK);
    // Positions count from 0, so subtract gives 2 here and intersect gives 3 in the path dialog
    // below.
    EXPECT_EQ(load.m_nOperation, 2);

    CFromPathDlg fromPath;
    QTimer::singleShot(0, [] {
        auto* view = dynamic_cast<FormDlgView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle(), "Create Selection From Path");
        qobject_cast<QLineEdit*>(view->Item(IDC_FROM_PATH_FEATHER))->setText("7");
        qobject_cast<QCheckBox*>(view->Item(IDC_FROM_PATH_ANTIALIAS))->setChecked(true);
        MouseClick(view->Item(IDC_OPERATION_INTERSECT));
        view->accept();
    });
    EXPECT_EQ(fromPath.DoModal(), IDOK);
    EXPECT_EQ(fromPath.m_nFeather, 7);
    EXPECT_EQ(fromPath.m_bAntialias, 1);
    EXPECT_EQ(fromPath.m_nOperation, 3);
}

} // namespace
