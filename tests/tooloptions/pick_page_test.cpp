/*
 * Checks the pick page's sample radius, which is stored on each change and goes back to 1 on a
 * reset. It also checks the page's special state during a point pick. The tool dialog receives the
 * message that starts or ends such a pick, and the page answers by hiding the radius and
 * withholding its menu until the pick is over.
 */
#include "tooloptions/PickPage.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "base/settings/profile.h"
#include "controls/SliderButton.h"
#include "controls/dialog_items.h"
#include "tool_bar_fixture.h"

namespace {

class PickPageTest : public ToolBarFixture {
protected:
    void SetUp() override
    {
        ToolBarFixture::SetUp();
        page = PageOf<PickDlg>(IDD_PICK_PAGE);
        ASSERT_NE(page, nullptr);
    }
    wcSliderButton* Sample() const
    {
        return qobject_cast<wcSliderButton*>(GetDlgItem(page, IDC_PICK_SAMPLE));
    }
    // Clicks the icon button and reports whether a menu opened (closing it at once).
    bool IconButtonOpensMenu()
    {
        bool opened = false;
        // Queued before the click because an open popup menu may run its own event loop and hold
        // up click(). The callback then runs inside that loop and closes the menu.
        QTimer::singleShot(0, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                opened = true;
                menu->close();
            }
        });
        page->IconButton()->click();
        // If no menu opened, the callback is still waiting. It has to run before this function
        // returns, because it refers to the local variable opened.
        QApplication::processEvents();
        return opened;
    }

    PickDlg* page = nullptr;
};

TEST_F(PickPageTest, SampleRadiusIsWrittenAtOnceAndReset)
{
    EXPECT_EQ(Sample()->GetPos(), 1);
    Sample()->SetPos(7);
    EXPECT_EQ(GetProfileInt("pick", "sample", 0), 7);
    EXPECT_EQ(page->SampleRadius(), 7);

    EXPECT_EQ(SendMessage(page, WM_TOOLPAGE_RESET, 1, 0), 1);
    EXPECT_EQ(Sample()->GetPos(), 1);
    EXPECT_EQ(GetProfileInt("pick", "sample", 0), 1);
}

TEST_F(PickPageTest, APointPickHidesTheRadiusAndTheMenuUntilItEnds)
{
    g_pToolDlg->SetActivePage(IDD_PICK_PAGE);
    EXPECT_TRUE(IconButtonOpensMenu());

    // Sent to the dialog, not to the page, so the forwarding is tested too. A wParam of 1 begins
    // the point pick and 0 ends it.
    EXPECT_EQ(SendMessage(g_pToolDlg, WM_COLOR_PICKED, 1, 0), 0);
    EXPECT_EQ(page->PointPickState(), 1);
    EXPECT_TRUE(GetDlgItem(page, IDC_PICK_SAMPLE_LABEL)->isHidden());
    EXPECT_TRUE(Sample()->isHidden());
    EXPECT_FALSE(IconButtonOpensMenu());

    SendMessage(g_pToolDlg, WM_COLOR_PICKED, 0, 0);
    EXPECT_FALSE(GetDlgItem(page, IDC_PICK_SAMPLE_LABEL)->isHidden());
    EXPECT_FALSE(Sample()->isHidden());
    EXPECT_TRUE(IconButtonOpensMenu());
}

} // namespace
