// A painting tool's options page as a modal dialog: its controls write as on the bar, OK
// keeps what they wrote and Cancel puts back the values it opened with.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/qt_app_support.h"
#include "base/settings/profile.h"
#include "controls/dialog_items.h"
#include "dialogs/PaintOptionsDlg.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "tooloptions/SettingsToolPage.h"
#include "view/ViewToolId.h"

namespace {

constexpr int kBuildUpCheck = 1688;
constexpr int kPressureEdit = 1586;
constexpr int kFadeOutCheck = 1543;
constexpr int kHardEdgesCheck = 1547;

class PaintOptionsDlgTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }
    void TearDown() override { RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr); }

    // Runs the dialog of `tool`; `act` works on it while it is open, then it is closed with
    // OK or Cancel.
    static int Run(int tool, const std::function<void(PaintOptionsDlg&)>& act, bool ok)
    {
        QTimer::singleShot(0, [&act, ok] {
            auto* dialog = dynamic_cast<PaintOptionsDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(*dialog);
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            buttons->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        return RunPaintOptionsDialog(tool);
    }
    static QAbstractButton* Check(PaintOptionsDlg& dialog, int id)
    {
        return qobject_cast<QAbstractButton*>(GetDlgItem(&dialog.Page(), id));
    }
};

TEST_F(PaintOptionsDlgTest, EachToolShowsItsOwnPageUnderItsName)
{
    struct Case {
        int tool;
        const char* title;
        int control;
    };
    for (const Case& c : {Case{VIEW_TOOL_AIRBRUSH, "Air Brush tool", kPressureEdit},
                          Case{VIEW_TOOL_BRUSH, "Paint Brush tool", kFadeOutCheck},
                          Case{VIEW_TOOL_ERASER, "Eraser tool", kHardEdgesCheck}}) {
        SCOPED_TRACE(c.title);
        const int answer = Run(
            c.tool,
            [&c](PaintOptionsDlg& dialog) {
                EXPECT_EQ(dialog.windowTitle().toStdString(), c.title);
                QWidget* control = GetDlgItem(&dialog.Page(), c.control);
                ASSERT_NE(control, nullptr);
                EXPECT_TRUE(control->isVisibleTo(&dialog));
                EXPECT_TRUE(control->isEnabled());
            },
            true);
        EXPECT_EQ(answer, IDOK);
    }
    // Tools without such a page open nothing.
    EXPECT_EQ(RunPaintOptionsDialog(VIEW_TOOL_PENCIL), 0);
}

TEST_F(PaintOptionsDlgTest, OkKeepsTheChangesCancelPutsTheOpeningValuesBack)
{
    const auto untickBuildUp = [](PaintOptionsDlg& dialog) {
        auto* buildUp = Check(dialog, kBuildUpCheck);
        ASSERT_NE(buildUp, nullptr);
        EXPECT_TRUE(buildUp->isChecked());
        buildUp->click();
        // Written at once, as the bar's page does.
        EXPECT_EQ(GetProfileInt("air brush", "build up", -1), 0);
    };
    EXPECT_EQ(Run(VIEW_TOOL_AIRBRUSH, untickBuildUp, false), IDCANCEL);
    EXPECT_EQ(GetProfileInt("air brush", "build up", -1), 1);
    EXPECT_EQ(GetProfileInt("air brush", "pressure value", -1), 10);

    EXPECT_EQ(Run(VIEW_TOOL_AIRBRUSH, untickBuildUp, true), IDOK);
    EXPECT_EQ(GetProfileInt("air brush", "build up", -1), 0);

    // The brush page takes a typed fade-out length on OK.
    EXPECT_EQ(Run(
                  VIEW_TOOL_BRUSH,
                  [](PaintOptionsDlg& dialog) {
                      Check(dialog, kFadeOutCheck)->click();
                      auto* length = qobject_cast<QLineEdit*>(GetDlgItem(&dialog.Page(), 1588));
                      ASSERT_NE(length, nullptr);
                      length->setText("40");
                  },
                  true),
              IDOK);
    EXPECT_EQ(GetProfileInt("brush", "rate", -1), 1);
    EXPECT_EQ(GetProfileInt("brush", "rate value", -1), 40);
}

} // namespace
