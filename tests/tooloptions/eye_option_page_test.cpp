/*
 * Checks that the red-eye options page keeps three places in step: its controls, the globals the
 * tool reads and the "red eye" section of the profile. Each test starts from the page the fixture
 * has already built and moves a control or sends a page message. It then compares the globals, the
 * stored keys and the controls. Tolerance and radius survive into a new page, while the colour
 * source lasts no longer than the page that set it.
 */
#include "tooloptions/EyeOptionPage.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include "base/settings/profile.h"
#include "controls/SliderButton.h"
#include "controls/dialog_items.h"
#include "document/ImageDoc.h"
#include "tool_bar_fixture.h"
#include "view/RedEyeToolValues.h"

namespace {

class EyeOptionPageTest : public ToolBarFixture {
protected:
    void SetUp() override
    {
        ToolBarFixture::SetUp();
        page = PageOf<EyeOptionDlg>(IDD_RED_EYE_PAGE);
        ASSERT_NE(page, nullptr);
    }
    wcSliderButton* Slider(int id) const
    {
        // The cast gives null for an id that is no slider button, and the tests use the result
        // unchecked, so pass slider ids here.
        return qobject_cast<wcSliderButton*>(GetDlgItem(page, id));
    }
    QComboBox* ColorList() const
    {
        return qobject_cast<QComboBox*>(GetDlgItem(page, IDC_RED_EYE_COLOR));
    }

    EyeOptionDlg* page = nullptr;
};

TEST_F(EyeOptionPageTest, FirstRunGivesTheToolItsDefaults)
{
    EXPECT_EQ(g_nRedEyeTolerance, 30);
    EXPECT_EQ(g_nRedEyeRadius, 25);
    EXPECT_EQ(g_nRedEyeColorSource, RED_EYE_REMOVE_RED);
    EXPECT_EQ(Slider(IDC_RED_EYE_TOLERANCE)->GetPos(), 30);
    EXPECT_EQ(Slider(IDC_RED_EYE_RADIUS)->GetPos(), 25);
    ASSERT_EQ(ColorList()->count(), 3);
    EXPECT_EQ(ColorList()->itemText(0), "Red Reduction");
    EXPECT_EQ(ColorList()->itemText(2), "Background");
    EXPECT_EQ(ColorList()->currentIndex(), 0);
    EXPECT_EQ(SendMessage(page, WM_TOOLPAGE_ACTIVATED, 0, 0), 1);
}

TEST_F(EyeOptionPageTest, ChangesReachTheToolAndOnlyTheSlidersAreStored)
{
    Slider(IDC_RED_EYE_TOLERANCE)->SetPos(70);
    Slider(IDC_RED_EYE_RADIUS)->SetPos(8);
    EXPECT_EQ(g_nRedEyeTolerance, 70);
    EXPECT_EQ(g_nRedEyeRadius, 8);
    EXPECT_EQ(GetProfileInt("red eye", "tolerance", -1), 70);
    EXPECT_EQ(GetProfileInt("red eye", "size", -1), 8);
    ColorList()->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt sends for a user's choice, so the test
    // emits it by hand.
    emit ColorList()->activated(2);
    EXPECT_EQ(g_nRedEyeColorSource, RED_EYE_FILL_BACKGROUND);

    // A new page (the next start) reads the stored sliders; the colour starts over.
    EyeOptionDlg next;
    EXPECT_EQ(g_nRedEyeTolerance, 70);
    EXPECT_EQ(g_nRedEyeRadius, 8);
    EXPECT_EQ(g_nRedEyeColorSource, RED_EYE_REMOVE_RED);

    // Building the second page already put the colour back, so it is moved off its default again;
    // otherwise the check after the reset would prove nothing.
    g_nRedEyeColorSource = RED_EYE_FILL_FOREGROUND;
    EXPECT_EQ(SendMessage(page, WM_TOOLPAGE_RESET, 0, 0), 1);
    EXPECT_EQ(g_nRedEyeTolerance, 30);
    EXPECT_EQ(g_nRedEyeRadius, 25);
    EXPECT_EQ(g_nRedEyeColorSource, RED_EYE_REMOVE_RED);
    EXPECT_EQ(GetProfileInt("red eye", "size", -1), 25);
    EXPECT_EQ(Slider(IDC_RED_EYE_RADIUS)->GetPos(), 25);
    EXPECT_EQ(ColorList()->currentIndex(), 0);
}

} // namespace
