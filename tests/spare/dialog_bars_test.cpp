// The resizable dialog pane's sizes and settings, and the pane with an initialisation step.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>

#include "app/qt_app_support.h"
#include "base/settings/profile.h"
#include "controls/dialog_items.h"
#include "platform/command_router.h"
#include "spare/InitDialogBar.h"
#include "spare/ResizableDlgBar.h"

namespace {

// Docking modes return the docked size and change nothing; with LM_STRETCH one side becomes 32767,
// the width with LM_HORZ and otherwise the height. LM_MRUWIDTH returns the floating size and
// ignores the length. In the other modes the length replaces one side of the floating size, the
// height with LM_LENGTHY and otherwise the width, so 90 turns 200 x 80 into 200 x 90. Shared sizes
// copy that one side to the docked size.
TEST(ResizableBarSizes, TheLayoutTable)
{
    const QSize docked(100, 40), floating(200, 80);
    struct Case {
        int length;
        DWORD mode;
        bool shared;
        QSize result, dockedAfter, floatingAfter;
    } cases[] = {
        {0, LM_HORZDOCK, false, docked, docked, floating},
        {0, LM_VERTDOCK | LM_HORZ, false, docked, docked, floating},
        {0, LM_HORZDOCK | LM_STRETCH | LM_HORZ, false, {32767, 40}, docked, floating},
        {0, LM_VERTDOCK | LM_STRETCH, false, {100, 32767}, docked, floating},
        {55, LM_MRUWIDTH, false, floating, docked, floating},
        {90, LM_LENGTHY, false, {200, 90}, docked, {200, 90}},
        {90, LM_LENGTHY, true, {200, 90}, {100, 90}, {200, 90}},
        {150, 0, false, {150, 80}, docked, {150, 80}},
        {150, LM_HORZ, true, {150, 80}, {150, 40}, {150, 80}},
    };
    for (const Case& c : cases) {
        // The call can change the sizes it works on, so each case needs a new object.
        ResizableBarSizes sizes{docked, floating, c.shared};
        EXPECT_EQ(sizes.CalcDynamicLayout(c.length, c.mode), c.result) << c.mode;
        EXPECT_EQ(sizes.docked, c.dockedAfter) << c.mode;
        EXPECT_EQ(sizes.floating, c.floatingAfter) << c.mode;
    }
}

class DialogBars : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A null key removes the whole section. Values left by an earlier run would break the
        // check that nothing is saved yet.
        WriteProfileString("Bars-120", nullptr, nullptr);
        frame.resize(600, 400);
        content = new QWidget;
        content->setMinimumSize(120, 60);
        ASSERT_TRUE(bar->CreateBar(&frame, content, 0, 120, FALSE));
        frame.addDockWidget(Qt::LeftDockWidgetArea, bar);
        frame.show();
    }

    // Declared first because members are built in this order and the widgets below need the
    // application to exist.
    QApplication& app = TestQtApp();
    QMainWindow frame;
    QWidget* content = nullptr;
    // The main window takes the pane over in addDockWidget and deletes it, so the fixture does
    // not.
    CResizableDlgBar* bar = new CResizableDlgBar;
};

TEST_F(DialogBars, FloatingSizeKeptInTheSectionOfNameAndId)
{
    const QSize start = content->sizeHint();
    EXPECT_EQ(bar->Sizes().docked, start);
    EXPECT_EQ(bar->Sizes().floating, start);
    // The refused content is given the frame as parent, so it is still deleted with it.
    EXPECT_FALSE(bar->CreateBar(&frame, new QWidget(&frame), 0, 121, FALSE)) << "once";

    LoadResizableBarSizes(&frame, "Bars");
    EXPECT_EQ(bar->Sizes().floating, start) << "nothing saved: the current size stays";

    // The two calls set one side each: 333 the floating width, 222 the floating height.
    bar->CalcDynamicLayout(333, 0);
    bar->CalcDynamicLayout(222, LM_LENGTHY);
    EXPECT_EQ(bar->Sizes().docked, start) << "not shared";
    SaveResizableBarSizes(&frame, "Bars");
    EXPECT_EQ(GetProfileInt("Bars-120", "szFloatCX", 0), 333);
    EXPECT_EQ(GetProfileInt("Bars-120", "szFloatCY", 0), 222);

    // Only the width is changed in the profile, so loading must combine 250 with the saved height
    // of 222.
    WriteProfileInt("Bars-120", "szFloatCX", 250);
    bar->LoadFloatSize("Bars");
    EXPECT_EQ(bar->Sizes().floating, QSize(250, 222));

    // Floating, the pane takes its floating size; sizing it by hand sets that size.
    bar->setFloating(true);
    EXPECT_EQ(bar->size(), QSize(250, 222));
    bar->resize(260, 230);
    EXPECT_EQ(bar->Sizes().floating, QSize(260, 230));
    EXPECT_EQ(bar->Sizes().docked, start);
    // Grabbing renders the pane, so its painting runs as well.
    EXPECT_FALSE(bar->grab().isNull());
}

// Fills its edit from a member when it starts.
class NamedBar : public CInitDialogBar {
public:
    QString name = "Layer 1";
    QLineEdit* edit = nullptr;

protected:
    // Saving copies from the control to the member, otherwise from the member to the control.
    // Create uses the second direction, which puts "Layer 1" in the edit.
    void DoDataExchange(bool save) override
    {
        if (save)
            name = edit->text();
        else
            edit->setText(name);
    }
};

TEST(InitDialogBar, FillsItsControlsAndFollowsTheCommandHandlers)
{
    TestQtApp();
    QMainWindow frame;
    auto* content = new QWidget;
    auto* bar = new NamedBar;
    // The edit must be set before Create, because the data exchange made there uses the pointer.
    bar->edit = new QLineEdit(content);
    auto* handled = new QPushButton("Handled", content);
    SetDlgCtrlID(handled, 901);
    auto* disabled = new QPushButton("Disabled", content);
    SetDlgCtrlID(disabled, 902);
    auto* orphan = new QPushButton("Orphan", content);
    SetDlgCtrlID(orphan, 903);
    ASSERT_TRUE(bar->Create("Names", &frame, content, 0, 130));
    EXPECT_EQ(bar->windowTitle(), "Names");
    EXPECT_EQ(bar->edit->text(), "Layer 1");

    // The three buttons cover the possible cases: 901 has a command handler, 902 only an update
    // handler that disables it, and 903 neither.
    CommandTarget target;
    target.OnCommand(901, [] {});
    target.OnUpdateCommand(902, [](CCmdUI* ui) { ui->Enable(FALSE); });
    bar->UpdateDialogControls(&target, FALSE);
    EXPECT_TRUE(handled->isEnabled());
    EXPECT_FALSE(disabled->isEnabled());
    EXPECT_TRUE(orphan->isEnabled());
    // The second argument decides about controls without a handler: FALSE leaves the orphan alone,
    // TRUE disables it.
    bar->UpdateDialogControls(&target, TRUE);
    EXPECT_FALSE(orphan->isEnabled());
}

}  // namespace
