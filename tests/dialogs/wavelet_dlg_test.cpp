/*
 * Checks a dialog that asks for one whole number from 1 to 20, first through its model alone, then
 * through its Qt window, and last through the registered question that other code calls. Accepted
 * text goes through OnOK into m_nNumber, while refused text leaves the number alone and produces
 * prompts. A recording prompter takes the place of real message boxes, so the tests can read the
 * texts that were shown.
 */
#include "dialogs/WaveletDlg.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSpinBox>

#include "app/qt_app_support.h"
#include "base/settings/profile.h"
#include "dialogs/WaveletDlgView.h"
#include "dialogs/modal_script.h"
#include "effects/effect_dialogs.h"
#include "platform/message_box.h"
#include "settings_test_support.h"

namespace {

class WaveletDlgTest : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        // The base set-up runs first and the prompter is installed last; TearDown undoes the two
        // in reverse order.
        SetMessagePrompter(prompter);
    }
    void TearDown() override
    {
        SetMessagePrompter(nullptr);
        FreshProfileTest::TearDown();
    }
    std::vector<std::string> Prompts() const
    {
        std::vector<std::string> texts;
        for (const auto& e : prompter->prompts)
            texts.push_back(e.text);
        return texts;
    }
    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
};

TEST_F(WaveletDlgTest, StartsFromTheStoredNumberAndStoresNothing)
{
    // With nothing stored in the profile, the number starts at 5.
    EXPECT_EQ(CWaveletDlg().m_nNumber, 5);
    WriteProfileInt("wavelet", "number", 8);
    CWaveletDlg dlg;
    EXPECT_EQ(dlg.m_nNumber, 8);
    EXPECT_TRUE(dlg.OnOK("3"));
    EXPECT_EQ(dlg.m_nNumber, 3);
    // OnOK changed only the dialog's own number: the profile still holds the 8 written above, not
    // the 3 just accepted.
    EXPECT_EQ(GetProfileInt("wavelet", "number", 0), 8);
}

TEST_F(WaveletDlgTest, OkRefusesNumbersOutsideOneToTwenty)
{
    struct Case {
        const char* text;
        std::vector<std::string> prompts;
    };
    // Zero and negative input bring a second prompt after the range message, while 21, which is
    // too large, brings the range message alone.
    const Case cases[] = {
        {"0", {"Enter an integer between 1 and 20.", "Invalid number!"}},
        {"-4", {"Enter an integer between 1 and 20.", "Invalid number!"}},
        {"21", {"Enter an integer between 1 and 20."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The prompter is shared by all cases, so its list is emptied before each one; the new
        // dialog likewise brings the number back to 5.
        prompter->prompts.clear();
        CWaveletDlg dlg;
        EXPECT_FALSE(dlg.OnOK(c.text));
        EXPECT_EQ(dlg.m_nNumber, 5);
        EXPECT_EQ(Prompts(), c.prompts);
    }
}

TEST_F(WaveletDlgTest, TheWindowShowsTheNumberAndItsOkAccepts)
{
    // Qt needs an application object before the first widget is built, so this comes before the
    // view.
    TestQtApp();
    CWaveletDlg dlg;
    WaveletDlgView view(dlg);
    EXPECT_EQ(view.NumberEdit()->value(), 5);
    view.NumberEdit()->setValue(12);
    view.OkButton()->click();
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nNumber, 12);
}

TEST_F(WaveletDlgTest, TheRegisteredQuestionRunsTheDialog)
{
    RegisterWaveletDialog();
    ModalScript<CWaveletDlg> script([](CWaveletDlg& dlg) {
        dlg.OnOK("7");
        return IDOK;
    });
    int scales = 0;
    ASSERT_NE(FindWaveletScalesAsker(), nullptr);
    EXPECT_TRUE((*FindWaveletScalesAsker())(scales));
    EXPECT_EQ(scales, 7);
    // The asker is global state, so it is taken away again before later tests run.
    SetWaveletScalesAsker(nullptr);
}

} // namespace
