/*
 * Checks the page shared by the drawing shapes, where each shape number has its own profile
 * section, "draw0" onwards, and the arrow's sizes sit in one section of their own. SetShape loads
 * a shape's values into the controls and into the globals the drawing code reads, and an edit goes
 * to both the globals and the current shape's section. The tests therefore choose a shape first,
 * change or reset something, and then compare controls, globals and profile.
 */
#include "tooloptions/DrawPage.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include "base/settings/profile.h"
#include "controls/NumSpinCtrl.h"
#include "controls/SliderButton.h"
#include "controls/dialog_items.h"
#include "tool_bar_fixture.h"
#include "tools/pencil.h"
#include "view/ToolPageValues.h"

namespace {

class DrawPageTest : public ToolBarFixture {
protected:
    void SetUp() override
    {
        // Saved before the base SetUp, because making the bar already writes the first shape's
        // defaults into these globals.
        savedValues = g_toolPageValues;
        savedAntialias = draw_shape_antialias;
        ToolBarFixture::SetUp();
        page = PageOf<CDrawDlg>(IDD_DRAW_PAGE);
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override
    {
        ToolBarFixture::TearDown();
        // Restored after the bar is gone, so nothing the page does while closing can overwrite the
        // saved values.
        g_toolPageValues = savedValues;
        draw_shape_antialias = savedAntialias;
    }
    QWidget* Item(int id) const { return GetDlgItem(page, id); }
    QAbstractButton* Box(int id) const { return qobject_cast<QAbstractButton*>(Item(id)); }
    QLineEdit* Ratio() const { return qobject_cast<QLineEdit*>(Item(IDC_DRAW_RATIO)); }
    wcSliderButton* Slider(int id) const { return qobject_cast<wcSliderButton*>(Item(id)); }

    CDrawDlg* page = nullptr;
    ToolPageValues savedValues;
    int savedAntialias = 0;
};

TEST_F(DrawPageTest, EachShapeEnablesItsControlsAndOnlyTheArrowShowsItsGroup)
{
    struct Row {
        int shape;
        bool fill, equal, ratio, arrow;
    };
    // Fill and equal go together for shapes 1 to 3, the ratio belongs to shape 2 alone, and the
    // arrow group to shape 5 alone.
    const Row rows[] = {{0, false, false, false, false}, {1, true, true, false, false},
                        {2, true, true, true, false},    {3, true, true, false, false},
                        {4, false, false, false, false}, {5, false, false, false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shape);
        page->SetShape(row.shape);
        EXPECT_EQ(Item(IDC_DRAW_FILL)->isEnabled(), row.fill);
        EXPECT_EQ(Item(IDC_DRAW_EQUAL)->isEnabled(), row.equal);
        EXPECT_EQ(Item(IDC_DRAW_RATIO)->isEnabled(), row.ratio);
        EXPECT_EQ(Item(IDC_DRAW_RATIO_SPIN)->isEnabled(), row.ratio);
        for (int id : {IDC_ARROW_LENGTH, IDC_ARROW_NOTCH_PERCENT, IDC_ARROW_DOUBLE_HEADS})
            EXPECT_EQ(Item(id)->isHidden(), !row.arrow) << id;
        EXPECT_TRUE(Item(IDC_DRAW_SOFT)->isEnabled());
        EXPECT_TRUE(Item(IDC_DRAW_NEW_LAYER)->isEnabled());
    }
    // An unknown shape hides the arrow group and leaves the rest.
    page->SetShape(9);
    // The loop ended on shape 5, with the arrow group showing and the fill disabled, so the group
    // must now hide while the fill stays as it was.
    EXPECT_TRUE(Item(IDC_ARROW_LENGTH)->isHidden());
    EXPECT_FALSE(Item(IDC_DRAW_FILL)->isEnabled());

    // The shared paint options are hidden and "Soft" takes the place of "Brush:".
    for (int id : {IDC_BRUSH_LABEL, IDC_MODE_COMBO, IDC_OPACITY_EDIT})
        EXPECT_TRUE(Item(id)->isHidden()) << id;
    EXPECT_EQ(Item(IDC_DRAW_SOFT)->x(), Item(IDC_BRUSH_LABEL)->x());
}

TEST_F(DrawPageTest, EveryShapeKeepsItsOwnValues)
{
    // First run: shape 0's defaults reach the shapes before any shape is chosen.
    EXPECT_EQ(draw_shape_antialias, 1);
    EXPECT_TRUE(g_toolPageValues.drawFill);
    EXPECT_FALSE(g_toolPageValues.drawNewLayer);

    page->SetShape(3);
    // Both boxes start checked, so one click turns each off, and the change is stored under
    // "draw3" because shape 3 is current.
    QTest::mouseClick(Box(IDC_DRAW_FILL), Qt::LeftButton);
    QTest::mouseClick(Box(IDC_DRAW_SOFT), Qt::LeftButton);
    EXPECT_EQ(GetProfileInt("draw3", "fill", -1), 0);
    EXPECT_EQ(GetProfileInt("draw3", "antialias", -1), 0);
    EXPECT_FALSE(g_toolPageValues.drawFill);
    EXPECT_EQ(draw_shape_antialias, 0);

    // Nothing was changed for shape 1, so it brings back the defaults in the boxes and the
    // globals; going back to shape 3 finds its fill still off.
    page->SetShape(1);
    EXPECT_TRUE(Box(IDC_DRAW_FILL)->isChecked());
    EXPECT_TRUE(Box(IDC_DRAW_SOFT)->isChecked());
    EXPECT_TRUE(g_toolPageValues.drawFill);
    EXPECT_EQ(draw_shape_antialias, 1);
    page->SetShape(3);
    EXPECT_FALSE(Box(IDC_DRAW_FILL)->isChecked());
}

TEST_F(DrawPageTest, TheRoundRatioIsStoredWithTwoDecimalsAndANonNumberCountsAsZero)
{
    page->SetShape(2);
    EXPECT_EQ(Ratio()->text(), "1.00");
    struct Case {
        const char* typed;
        double ratio;
        const char* stored;
    };
    // The stored text has two decimals and is padded with spaces to six characters: 2.5 becomes
    // "2.50" and two spaces, while 123.456 rounds to "123.46" and fills all six. The global keeps
    // the unrounded 123.456. 1e999 is too large for a double and counts as 0, like "nan" and
    // "abc".
    for (const Case& c :
         {Case{"2.5", 2.5, "2.50  "}, Case{"1e999", 0.0, "0.00  "}, Case{"nan", 0.0, "0.00  "},
          Case{"abc", 0.0, "0.00  "}, Case{"123.456", 123.456, "123.46"}}) {
        SCOPED_TRACE(c.typed);
        Ratio()->setText(c.typed);
        EXPECT_DOUBLE_EQ(g_toolPageValues.drawRoundRatio, c.ratio);
        EXPECT_EQ(GetProfileString("draw2", "round ratio", ""), c.stored);
    }
    // The spin steps from the typed value.
    Ratio()->setText("2.5");
    // One step adds 0.05, so 2.5 becomes 2.55.
    qobject_cast<CNumSpinCtrl*>(Item(IDC_DRAW_RATIO_SPIN))->OnDeltaPos(1);
    EXPECT_EQ(GetProfileString("draw2", "round ratio", ""), "2.55  ");
}

TEST_F(DrawPageTest, ResetTouchesTheArrowOnlyWhenTheArrowIsCurrent)
{
    page->SetShape(5);
    Slider(IDC_ARROW_LENGTH)->SetPos(60);
    // The test sends the message that reports a finished slider move itself, and the value is then
    // in the profile.
    SendMessage(page, WM_SLIDER_DONE, 60, IDC_ARROW_LENGTH);
    EXPECT_EQ(GetProfileInt("arrow", "wing length", -1), 60);

    page->SetShape(1);
    SendMessage(page, WM_TOOLPAGE_RESET, 0, 0);
    EXPECT_EQ(GetProfileInt("arrow", "wing length", -1), 60);
    // A reset turns "New layer" on, unlike a first run.
    EXPECT_EQ(GetProfileInt("draw1", "new layer", -1), 1);
    EXPECT_TRUE(g_toolPageValues.drawNewLayer);
    EXPECT_EQ(GetProfileString("draw1", "round ratio", ""), "1.00  ");

    page->SetShape(5);
    EXPECT_EQ(Slider(IDC_ARROW_LENGTH)->GetPos(), 60); // the same for every shape
    // With the arrow current, the same message now also puts its sizes back, from 60 to 40 for the
    // length.
    SendMessage(page, WM_TOOLPAGE_RESET, 0, 0);
    EXPECT_EQ(GetProfileInt("arrow", "wing length", -1), 40);
    EXPECT_EQ(GetProfileInt("arrow", "wing notch", -1), 75);
    EXPECT_EQ(Slider(IDC_ARROW_LENGTH)->GetPos(), 40);
}

TEST_F(DrawPageTest, ResetAllWritesEveryShapeAndKeepsTheCurrentOne)
{
    page->SetShape(2);
    // Gives the current shape a value other than the default, so the final checks can tell that
    // its field and global were refreshed too.
    Ratio()->setText("3");
    g_pToolDlg->ResetAllPages();
    // Shapes that were never chosen in this test must have their entries written as well; the
    // fallbacks of -1 and an empty text would reveal one left out.
    for (int shape = 0; shape < kDrawShapeCount; ++shape) {
        const std::string section = "draw" + std::to_string(shape);
        EXPECT_EQ(GetProfileInt(section.c_str(), "new layer", -1), 1) << section;
        EXPECT_EQ(GetProfileString(section.c_str(), "round ratio", ""), "1.00  ") << section;
    }
    EXPECT_EQ(GetProfileInt("arrow", "full head", -1), 1);
    // Writing every section must not leave the page on the last shape: shape 2 is still current,
    // with its ratio enabled and the arrow group hidden.
    EXPECT_EQ(page->Shape(), 2);
    EXPECT_TRUE(Item(IDC_DRAW_RATIO)->isEnabled());
    EXPECT_TRUE(Item(IDC_ARROW_LENGTH)->isHidden());
    EXPECT_DOUBLE_EQ(g_toolPageValues.drawRoundRatio, 1.0);
    EXPECT_EQ(Ratio()->text(), "1.00");
}

TEST_F(DrawPageTest, AnArrowValueOutOfRangeIsRefused)
{
    page->SetShape(5);
    // 95 is refused with a prompt, and the profile still holds 25; the fallback of -1 shows that
    // 25 is a stored value.
    Slider(IDC_ARROW_ANGLE)->setText("95");
    EXPECT_FALSE(prompter->prompts.empty());
    EXPECT_EQ(GetProfileInt("arrow", "wing angle", -1), 25);
}

} // namespace
