/*
 * Checks a name-entry dialog on two levels: the dialog object, whose OnOK receives the text
 * directly, and its Qt view, whose line edit supplies that text on accept. Message boxes go to a
 * recording prompter, so a refused name shows up as an entry in a list instead of a window. Tests
 * that build the view call TestQtApp first, and the last test lets a script answer DoModal in
 * place of a user.
 */
#include "dialogs/GetNameDlg.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "app/qt_app_support.h"
#include "dialogs/GetNameDlgView.h"
#include "dialogs/modal_script.h"
#include "platform/message_box.h"

namespace {

// Records the prompts of one test and puts the default prompter back afterwards.
class PromptRecorder {
public:
    // The recorder keeps its own share of the prompter, so the entries stay readable while the
    // prompter is installed.
    PromptRecorder() : m_prompter(std::make_shared<RecordingPrompter>())
    {
        SetMessagePrompter(m_prompter);
    }
    ~PromptRecorder() { SetMessagePrompter(nullptr); }
    const std::vector<RecordingPrompter::Entry>& Prompts() const { return m_prompter->prompts; }

private:
    std::shared_ptr<RecordingPrompter> m_prompter;
};

} // namespace

TEST(GetNameDlg, EmptyNameIsRefusedAndBlanksAreAccepted)
{
    PromptRecorder recorder;
    CGetNameDlg dlg;
    dlg.m_strName = "Layer 1";
    EXPECT_FALSE(dlg.OnOK(""));
    ASSERT_EQ(recorder.Prompts().size(), 1u);
    EXPECT_EQ(recorder.Prompts()[0].text, "Please enter a name");
    // The low four bits of a message box type hold the button set; the mask drops the icon and
    // other flags.
    EXPECT_EQ(recorder.Prompts()[0].type & 0xF, MB_OK);
    EXPECT_EQ(dlg.m_strName, "Layer 1");

    // Only the empty string is refused. Blanks count as a name and nothing is trimmed, so the
    // prompt count stays at the one from the first refusal.
    EXPECT_TRUE(dlg.OnOK("  "));
    EXPECT_EQ(dlg.m_strName, "  ");
    EXPECT_TRUE(dlg.OnOK(" Sky "));
    EXPECT_EQ(dlg.m_strName, " Sky ");
    EXPECT_EQ(recorder.Prompts().size(), 1u);
}

TEST(GetNameDlg, EmptyCaptionAndPromptKeepTheTemplatesTexts)
{
    CGetNameDlg dlg;
    EXPECT_EQ(dlg.WindowTitle(), "Get Folder Name");
    EXPECT_EQ(dlg.PromptText(), "Name:");
    dlg.m_strCaption = "Get Layer Name";
    dlg.m_strPrompt = "Layer:";
    EXPECT_EQ(dlg.WindowTitle(), "Get Layer Name");
    EXPECT_EQ(dlg.PromptText(), "Layer:");
}

TEST(GetNameDlgView, ShowsThePresetsAndClosesOnlyWithAName)
{
    TestQtApp();
    PromptRecorder recorder;
    CGetNameDlg dlg;
    dlg.m_strCaption = "Change Path Name";
    dlg.m_strName = "Path 1";
    GetNameDlgView view(dlg);
    EXPECT_EQ(view.windowTitle(), "Change Path Name");
    EXPECT_EQ(view.PromptLabel()->text(), "Name:");
    EXPECT_EQ(view.NameEdit()->text(), "Path 1");

    view.NameEdit()->clear();
    view.accept();
    // A refused accept leaves the window unaccepted and the preset in m_strName.
    EXPECT_NE(view.result(), QDialog::Accepted);
    EXPECT_EQ(recorder.Prompts().size(), 1u);
    EXPECT_EQ(dlg.m_strName, "Path 1");

    view.NameEdit()->setText("Outline");
    view.accept();
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strName, "Outline");
}

TEST(GetNameDlgView, CancelKeepsThePresetAndTheEditHoldsAtMost260Characters)
{
    TestQtApp();
    CGetNameDlg dlg;
    dlg.m_strName = std::string(300, 'n');
    GetNameDlgView view(dlg);
    EXPECT_EQ(view.NameEdit()->text().size(), 260);
    view.NameEdit()->setText("Other");
    view.reject();
    EXPECT_EQ(view.result(), QDialog::Rejected);
    EXPECT_EQ(dlg.m_strName, std::string(300, 'n'));

    // The limit counts characters, not bytes: each of these takes two bytes in UTF-8, yet 260 of
    // the 280 remain.
    view.NameEdit()->setText(QString(280, QChar(0x00E9)));
    EXPECT_EQ(view.NameEdit()->text().size(), 260);
}

TEST(GetNameDlg, DoModalHandsTheDialogToAnInstalledScript)
{
    CGetNameDlg dlg;
    dlg.m_strName = "Layer 2";
    {
        ModalScript<CGetNameDlg> script([](CGetNameDlg& d) {
            EXPECT_EQ(d.m_strName, "Layer 2");
            return d.OnOK("Background") ? IDOK : IDCANCEL;
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    EXPECT_EQ(dlg.m_strName, "Background");
    // The script is uninstalled when its scope ends, so a later DoModal would not meet it.
    EXPECT_FALSE(ModalScript<CGetNameDlg>::Current());
}
