/*
 * Tests the tolerance dialog through its real edit, slider and arrows. The value lives in a
 * program-wide setting that the view shows when it is built and OK writes back, so the setting has
 * to be 32 before the dialog is created. A refused or cancelled dialog must leave that 32 alone.
 */
#include "dialogs/ToleranceDlgView.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSlider>
#include <QTimer>

#include "base/settings/app_settings.h"
#include "controls/NumSpinCtrl.h"
#include "platform/message_box.h"
#include "app/qt_app_support.h"

namespace {

class ToleranceDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        g_appSettings.transparencyTolerance = 32;
        SetMessagePrompter(prompts);
    }
    void TearDown() override
    {
        SetMessagePrompter(nullptr);
        // Put back to 0 so that the 32 doesn't carry over into other tests.
        g_appSettings.transparencyTolerance = 0;
    }

    std::shared_ptr<RecordingPrompter> prompts = std::make_shared<RecordingPrompter>();
};

TEST_F(ToleranceDlgTest, OkTakesValuesUpTo256AndRefusesTheRestWithTheDialogOpen)
{
    struct Case {
        const char* typed;
        bool taken;
        // Null means that no prompt may appear.
        const char* message;
    };
    const Case cases[] = {
        {"256", true, nullptr},
        {"0", true, nullptr},
        {"257", false, "Enter an integer between 0 and 256."},
        {"-1", false, "Enter an integer between 0 and 256."},
        {"many", false, "Enter an integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Repeated for each row, because an accepted row has changed the setting: after the first
        // it is 256.
        g_appSettings.transparencyTolerance = 32;
        prompts->prompts.clear();
        CToleranceDlg dlg;
        ToleranceDlgView view(dlg);
        EXPECT_EQ(view.ValueEdit()->text(), "32");
        view.ValueEdit()->setText(c.typed);
        view.accept();
        EXPECT_EQ(view.result() == QDialog::Accepted, c.taken);
        // The text is converted only for accepted rows, so std::stoi never sees "many", on which
        // it would throw.
        EXPECT_EQ(g_appSettings.transparencyTolerance, c.taken ? std::stoi(c.typed) : 32);
        if (c.message) {
            ASSERT_EQ(prompts->prompts.size(), 1u);
            EXPECT_EQ(prompts->prompts[0].text, c.message);
        } else {
            EXPECT_TRUE(prompts->prompts.empty());
        }
    }
}

TEST_F(ToleranceDlgTest, EditAndSliderFollowEachOtherAndCancelKeepsTheTolerance)
{
    CToleranceDlg dlg;
    ToleranceDlgView view(dlg);
    view.ValueEdit()->setText("");
    // insert() adds at the cursor as typing does, so the 9 below makes 1209 and doesn't replace
    // the 120.
    view.ValueEdit()->insert("120");
    EXPECT_EQ(view.Slider()->value(), 120);
    view.ValueEdit()->insert("9");  // 1209 is no tolerance: the slider stays
    EXPECT_EQ(view.Slider()->value(), 120);

    view.Slider()->setValue(77);
    // setValue() alone doesn't send the release signal, so the end of the drag is emitted by hand.
    emit view.Slider()->sliderReleased();
    EXPECT_EQ(view.ValueEdit()->text(), "77");

    // The arrows step the edit within 0..256, and the slider follows.
    view.Spin()->OnDeltaPos(1);
    EXPECT_EQ(view.ValueEdit()->text(), "78");
    EXPECT_EQ(view.Slider()->value(), 78);
    view.ValueEdit()->setText("256");
    // A step up at the upper limit stays at 256 and doesn't wrap round to 0.
    view.Spin()->OnDeltaPos(1);
    EXPECT_EQ(view.ValueEdit()->text(), "256");

    // Posted before exec(), which returns only when the dialog closes.
    QTimer::singleShot(0, &view, &QDialog::reject);
    EXPECT_EQ(view.exec(), QDialog::Rejected);
    EXPECT_EQ(g_appSettings.transparencyTolerance, 32);
    EXPECT_TRUE(prompts->prompts.empty());
}

} // namespace
