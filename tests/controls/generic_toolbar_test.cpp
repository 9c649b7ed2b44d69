// The toolbar with labels from the command strings and modes shared by every such toolbar.

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QToolButton>

#include <memory>

#include "app/qt_app_support.h"
#include "controls/NGenericToolBar.h"
#include "controls/toolbar_labels.h"
#include "platform/command_router.h"
#include "platform/string_table.h"

namespace {

// The label is the third line of a command string, up to the next line break; without a third line
// there is none. The letter after & is the key, in upper case whatever the text has, and & itself
// stays in the text. An & at the very end has no letter after it, so the key is 0.
TEST(ToolbarLabels, TheThirdLineAndItsKey)
{
    struct Case {
        const char* string;
        bool hasLabel;
        const char* text;
        int key;
    } cases[] = {
        {"Prompt\nTip\n&x", true, "&x", 'X'},
        {"Prompt\nTip\nOpen &file", true, "Open &file", 'F'},
        {"Prompt\nTip\nPlain", true, "Plain", 0},
        {"Prompt\nTip\nEnd&", true, "End&", 0},
        {"Prompt\nTip\nOne\nmore", true, "One", 0},
        {"Prompt\nTip", false, "", 0},
        {"Prompt only", false, "", 0},
    };
    for (const Case& c : cases) {
        const std::optional<ToolbarLabel> label = ToolbarLabelOf(c.string);
        ASSERT_EQ(label.has_value(), c.hasLabel) << c.string;
        if (!label)
            continue;
        EXPECT_EQ(label->text, c.text);
        EXPECT_EQ(label->key, c.key) << c.string;
    }
}

// Counts the restyles it is asked for.
class CountingToolBar : public CNGenericToolBar {
public:
    // Counting works because the toolbar calls UpdateStyle virtually. The base call has to stay,
    // since the tests check the resulting button style along with the count.
    void UpdateStyle() override
    {
        ++restyles;
        CNGenericToolBar::UpdateStyle();
    }
    int restyles = 0;
};

// A command whose string has a third line, and two without.
constexpr UINT kLabelled = 37320;
constexpr UINT kPlainA = 8717;
constexpr UINT kPlainB = 8719;

// Each test gets a shown frame with one toolbar. Buttons() counts the separator too: 0 is kPlainA,
// 1 the separator, 2 kLabelled and 3 kPlainB. The frame owns the toolbar once it is added, so
// nothing deletes bar here.
class GenericToolbarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame.resize(600, 200);
        bar = new CountingToolBar;
        ASSERT_TRUE(bar->Create(&frame, CBRS_BORDER_TOP | CBRS_BORDER_BOTTOM, 0xE800));
        frame.addToolBar(bar);
        ASSERT_TRUE(bar->LoadToolBar({{kPlainA, 0, ButtonStyle::Button},
                                      {0, -1, ButtonStyle::Separator},
                                      {kLabelled, 1, ButtonStyle::Button},
                                      {kPlainB, 2, ButtonStyle::Button}}));
        frame.show();
    }
    // Gives null for index 1, since the separator's widget isn't a QToolButton.
    QToolButton* Tool(int index) const
    {
        return qobject_cast<QToolButton*>(bar->widgetForAction(bar->Buttons()[index]));
    }

    // Members are built in the order they are declared, and the application must exist before a
    // QMainWindow, so app has to stay above frame.
    QApplication& app = TestQtApp();
    QMainWindow frame;
    CountingToolBar* bar = nullptr;
};

// SetUp doesn't set the shared modes, so this test needs both to be on when it starts.
// GetLabelMode takes 1 for labels and 0 for images.
TEST_F(GenericToolbarTest, LabelsFromTheCommandStringsUnderTheIcons)
{
    ASSERT_TRUE(ToolbarLabelOf(LoadResString(kLabelled)));
    ASSERT_FALSE(ToolbarLabelOf(LoadResString(kPlainA)));
    EXPECT_TRUE(bar->HasLabels());
    EXPECT_TRUE(CNGenericToolBar::GetLabelMode(1));
    EXPECT_TRUE(CNGenericToolBar::GetLabelMode(0));
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(bar->Buttons()[0]->text(), "") << "before the first label";
    EXPECT_EQ(bar->Buttons()[2]->text().toStdString(), ToolbarLabelOf(LoadResString(kLabelled))->text);
    EXPECT_EQ(bar->Buttons()[3]->text(), " ") << "after it";
    EXPECT_TRUE(bar->Accelerators().empty());
    EXPECT_EQ(Tool(0)->size(), Tool(2)->size()) << "all buttons as large as the largest";

    // The labelled button: its picture above, dark text below it.
    const QImage shot = Tool(2)->grab().toImage();
    // A pixel near the bottom left corner gives the face colour. inkRows counts the rows with at
    // least one dark pixel that isn't face; the break counts a row once, however wide the text is.
    const QColor face = shot.pixelColor(1, shot.height() - 2);
    auto inkRows = [&](int from, int to) {
        int rows = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qGray(shot.pixel(x, y)) < 100 && shot.pixelColor(x, y) != face) {
                    ++rows;
                    break;
                }
        return rows;
    };
    EXPECT_GT(shot.height(), 16 + Tool(2)->fontMetrics().height());
    EXPECT_GT(inkRows(shot.height() / 2 + 4, shot.height()), 3) << "the label";
    EXPECT_EQ(Tool(2)->iconSize(), QSize(16, 16));

    // The first argument is for images, the second for labels. Without labels the button's text is
    // emptied, so its wanted height falls below that of the earlier picture.
    CNGenericToolBar::SetLabelMode(TRUE, FALSE);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(bar->Buttons()[2]->text(), "");
    EXPECT_LT(Tool(2)->sizeHint().height(), shot.height());
    CNGenericToolBar::SetLabelMode(FALSE, TRUE);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextOnly);
}

TEST_F(GenericToolbarTest, ModesSwitchEveryToolbarOnlyWhenTheyChange)
{
    // Being on the stack, second is gone before the fixture's frame, which would otherwise delete
    // it as a child.
    CountingToolBar second;
    ASSERT_TRUE(second.Create(&frame, 0, 0xE801));
    // Both off turns images on.
    EXPECT_EQ(CNGenericToolBar::SetLabelMode(FALSE, FALSE), 2);
    EXPECT_FALSE(CNGenericToolBar::GetLabelMode(1));
    EXPECT_TRUE(CNGenericToolBar::GetLabelMode(0));

    // The toolbars may have been restyled already, so these counts are the base. A command sent to
    // one toolbar changes the modes for both.
    const int before = bar->restyles;
    const int secondBefore = second.restyles;
    SendMessage(bar, WM_COMMAND, ID_TOOLBAR_IMAGES_ONLY);
    EXPECT_EQ(bar->restyles, before) << "already so: nothing is sent";
    SendMessage(bar, WM_COMMAND, ID_TOOLBAR_LABELS_ONLY);
    EXPECT_EQ(bar->restyles, before + 1);
    EXPECT_EQ(second.restyles, secondBefore + 1) << "every toolbar";
    EXPECT_TRUE(CNGenericToolBar::GetLabelMode(1));
    EXPECT_FALSE(CNGenericToolBar::GetLabelMode(0));
    SendMessage(&second, WM_COMMAND, ID_TOOLBAR_IMAGES_AND_LABELS);
    EXPECT_EQ(bar->restyles, before + 2);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);

    // A toolbar with its own images off shows labels only.
    bar->m_bShowImages = FALSE;
    // The shared modes are both on here, yet the toolbar's own flag still takes its images away.
    SendMessage(bar, WM_COMMAND, ID_TOOLBAR_APPLY_STYLE);
    EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextOnly);
}

TEST_F(GenericToolbarTest, ADeletedToolbarLeavesTheList)
{
    auto* second = new CNGenericToolBar;
    ASSERT_TRUE(second->Create(&frame, 0, 0xE801));
    EXPECT_FALSE(second->Create(&frame, 0, 0xE801)) << "once";
    EXPECT_EQ(CNGenericToolBar::Toolbars().size(), 2u);
    delete second;
    EXPECT_EQ(CNGenericToolBar::Toolbars(), std::vector<CNGenericToolBar*>{bar});
    // A toolbar that never had its window shown leaves too.
    { CNGenericToolBar unshown; unshown.Create(nullptr, 0, 1); }
    // The result matches the number of toolbars alive: 1, as only bar is left, against 2 in the
    // test above.
    EXPECT_EQ(CNGenericToolBar::SetLabelMode(TRUE, TRUE), 1);

    // The first argument takes bits away and the second adds them. The result says whether the
    // style changed, so adding 0x10 again gives false.
    EXPECT_TRUE(bar->ModifyExtraStyle(0, 0x10));
    EXPECT_FALSE(bar->ModifyExtraStyle(0, 0x10));
    EXPECT_TRUE(bar->ModifyExtraStyle(0x10, 0));
    EXPECT_EQ(bar->GetExtraStyle(), 0u);
}

TEST_F(GenericToolbarTest, ButtonsFollowTheCommandsUpdatesAndBordersAndGripperShow)
{
    CommandTarget handler;
    handler.OnCommand(kPlainA, [] {});
    handler.OnUpdateCommand(kPlainA, [](CCmdUI* ui) { ui->SetCheck(1); });
    handler.OnCommand(kLabelled, [] {});
    // The router outlives this test and its source holds handler by reference, so the source must
    // be reset before the function ends. Only EXPECT checks stand in between, since a failed
    // ASSERT would return before the reset.
    TheCommandRouter().SetChainSource([&] {
        CommandChain chain;
        chain.mainFrame = &handler;
        return chain;
    });
    bar->OnUpdateCmdUI();
    EXPECT_TRUE(bar->Buttons()[0]->isEnabled());
    EXPECT_TRUE(bar->Buttons()[0]->isChecked()) << "a checked button shows pressed";
    // A command handler is enough to enable a button; it needs no update function.
    EXPECT_TRUE(bar->Buttons()[2]->isEnabled());
    EXPECT_FALSE(bar->Buttons()[2]->isChecked());
    EXPECT_FALSE(bar->Buttons()[3]->isEnabled()) << "nobody handles it";
    handler.OnUpdateCommand(kPlainA, [](CCmdUI* ui) { ui->SetCheck(0); });
    bar->OnUpdateCmdUI();
    EXPECT_FALSE(bar->Buttons()[0]->isChecked());
    TheCommandRouter().SetChainSource(nullptr);

    // Top and bottom borders in highlight and shadow; the gripper's raised bars at the left.
    const QImage shot = bar->grab().toImage();
    const QRgb light = bar->palette().color(QPalette::Light).rgb();
    const QRgb shadow = bar->palette().color(QPalette::Dark).rgb();
    // These two lines are there because SetUp passes the top and bottom border flags to Create.
    EXPECT_EQ(shot.pixel(shot.width() / 2, 0), light);
    EXPECT_EQ(shot.pixel(shot.width() / 2, shot.height() - 1), shadow);
    EXPECT_EQ(shot.pixel(2, shot.height() / 2), light);
    EXPECT_EQ(shot.pixel(4, shot.height() / 2), shadow);
    EXPECT_EQ(shot.pixel(6, shot.height() / 2), light);
}

TEST(GenericToolbarKeys, AnAmpersandAddsItsLetterWithTheButtonsCommand)
{
    TestQtApp();
    QMainWindow frame;
    CNGenericToolBar bar;
    ASSERT_TRUE(bar.Create(&frame, 0, 0xE802));
    // The strings come from the lambda, so the labels and keys here don't depend on the string
    // table.
    ASSERT_TRUE(bar.LoadToolBar({{101, 0, ButtonStyle::Button}, {102, 1, ButtonStyle::Button},
                                 {103, 2, ButtonStyle::Button}},
                                [](UINT command) -> std::string {
                                    switch (command) {
                                    case 101: return "Prompt\nTip\n&x";
                                    case 102: return "Prompt\nTip\nNo key";
                                    default: return "Prompt\nTip";
                                    }
                                }));
    ASSERT_EQ(bar.Accelerators().size(), 1u);
    EXPECT_EQ(bar.Accelerators()[0].key, 'X');
    EXPECT_EQ(bar.Accelerators()[0].command, 101u);
    EXPECT_EQ(bar.Buttons()[0]->toolTip(), "Tip");
    EXPECT_EQ(bar.Buttons()[2]->text(), " ");
}

}  // namespace
