// The airbrush and paint brush options as dialogs, run by their commands in the running
// program: the page's changes reach the strokes drawn without the pointer.

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "base/settings/profile.h"
#include "controls/dialog_items.h"
#include "dialogs/PaintOptionsDlg.h"
#include "platform/command_router.h"
#include "res/command_ids.h"
#include "running_app.h"
#include "tools/airbrush.h"
#include "tools/paintbrush.h"
#include "tooloptions/SettingsToolPage.h"

namespace {

// The tests queue work on the event loop and then execute a command that opens a modal dialog, so
// the work runs while the dialog is up. That work edits the page's controls by their ids and
// presses OK or Cancel; afterwards the test reads the option structs the strokes use. Those
// structs are global, so they are freed both before and after each test.
class PaintOptionsCommandTest : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        StartProgram();
        ASSERT_NE(Open(Bmp("canvas.bmp", 20, 10)), nullptr);
        airbrush_options_free();
        paintbrush_options_free();
    }
    void TearDown() override
    {
        airbrush_options_free();
        paintbrush_options_free();
        RunningAppTest::TearDown();
    }

    // Runs `command`; while its dialog is open `act` changes it, then OK or Cancel closes it.
    static void RunDialog(UINT command, const std::function<void(PaintOptionsDlg&)>& act, bool ok)
    {
        bool opened = false;
        // Queued before the command runs, because Execute does not return until the dialog has
        // closed; the timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<PaintOptionsDlg*>(QApplication::activeModalWidget());
            // A failure here leaves only the lambda, so `opened` stays false and the last check of
            // RunDialog fails too.
            ASSERT_NE(dialog, nullptr);
            opened = true;
            act(*dialog);
            dialog->findChild<QDialogButtonBox*>()
                ->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
        });
        ASSERT_TRUE(TheCommandRouter().Update(command).enabled);
        ASSERT_TRUE(TheCommandRouter().Execute(command));
        EXPECT_TRUE(opened);
    }
    static void Type(PaintOptionsDlg& dialog, int id, const char* text)
    {
        // The cast gives null when the control with this id is not a line edit, so a wrong id
        // fails here rather than at setText.
        auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(&dialog.Page(), id));
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
    }
};

TEST_F(PaintOptionsCommandTest, TheAirbrushPressureReachesItsStrokesOnOk)
{
    // Cancel comes first: the typed 35 must reach neither the struct, which SetUp left null, nor
    // the profile.
    RunDialog(ID_STROKE_BLUR_SHARPEN_SMUDGE,
              [](PaintOptionsDlg& dialog) {
                  EXPECT_EQ(dialog.Page().Info().pageId, 30259u);
                  Type(dialog, 1586, "35");
              },
              false);
    EXPECT_EQ(airbrush_options, nullptr);
    // The last argument is the default, so this holds whether the value is absent or stored as 10.
    EXPECT_EQ(GetProfileInt("air brush", "pressure value", 10), 10);

    RunDialog(ID_STROKE_BLUR_SHARPEN_SMUDGE,
              [](PaintOptionsDlg& dialog) { Type(dialog, 1586, "35"); }, true);
    ASSERT_NE(airbrush_options, nullptr);
    EXPECT_EQ(airbrush_options->pressure, 35.0);
}

TEST_F(PaintOptionsCommandTest, TheBrushFadeOutReachesItsStrokesOnOk)
{
    RunDialog(ID_STROKE_DODGE_BURN,
              [](PaintOptionsDlg& dialog) {
                  EXPECT_EQ(dialog.Page().Info().pageId, 30260u);
                  // The click is needed as well as the length: the flag and the number are checked
                  // separately below.
                  qobject_cast<QAbstractButton*>(GetDlgItem(&dialog.Page(), 1543))->click();
                  Type(dialog, 1588, "25");
              },
              true);
    ASSERT_NE(paintbrush_options, nullptr);
    EXPECT_EQ(paintbrush_options->fade, 1);
    EXPECT_EQ(paintbrush_options->fade_length, 25.0);
}

} // namespace
