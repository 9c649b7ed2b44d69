// The Raw Format dialog on its window: Reset and OK store the decoding settings, Cancel
// keeps them, and the dialog locks the document commands while it lives.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include "app/qt_app_support.h"
#include "base/settings/app_settings.h"
#include "dialogs/FormDlgView.h"
#include "dialogs/RawDlg.h"
#include "document/CommandLock.h"
#include "platform/message_box.h"
#include "res/save_dialogs.h"

namespace {

// Each setting starts at a value other than the one Reset gives, for example quality 1 against 3,
// so a setting that Reset missed would show.
class RawFormatDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        saved = g_appSettings;
        g_appSettings.rawQuality = 1;
        g_appSettings.rawHighlight = 2;
        g_appSettings.rawWhiteBalance = 1;
        g_appSettings.rawCameraMatrix = 0;
        g_appSettings.rawAutoExposure = 1;
    }
    // The settings are global, so the saved copy is put back for later tests.
    void TearDown() override { g_appSettings = saved; }

    // Finds the dialog only while DoModal is running; the result is null when no modal window is
    // open or it is of another type.
    static FormDlgView* OpenView()
    {
        return dynamic_cast<FormDlgView*>(QApplication::activeModalWidget());
    }

    AppSettings saved;
};

TEST_F(RawFormatDialog, ResetThenOkStoresTheResetValues)
{
    // Queued before DoModal, which blocks until the dialog closes; the lambda then runs inside the
    // dialog's own event loop and has to close it.
    QTimer::singleShot(0, [] {
        FormDlgView* view = OpenView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle(), "Raw Format");
        EXPECT_EQ(view->GetListIndex(IDC_RAW_QUALITY), 1);
        EXPECT_EQ(view->GetListIndex(IDC_RAW_HIGHLIGHT), 2);
        EXPECT_EQ(view->GetCheck(IDC_RAW_AUTO_EXPOSURE), 1);
        EXPECT_TRUE(IsCommandLocked());
        // The Reset button is found by its label, so changing that text would leave it unclicked
        // and fail the next check.
        for (QPushButton* button : view->findChildren<QPushButton*>())
            if (button->text() == "Reset")
                button->click();
        EXPECT_EQ(view->GetListIndex(IDC_RAW_QUALITY), 3);
        view->accept();
    });
    {
        // The inner scope destroys the dialog before the lock is checked, as the lock lasts as
        // long as the dialog object.
        CRawDlg dlg("shot.dng");
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
    EXPECT_FALSE(IsCommandLocked());
    EXPECT_EQ(g_appSettings.rawQuality, 3);
    EXPECT_EQ(g_appSettings.rawHighlight, 0);
    EXPECT_EQ(g_appSettings.rawWhiteBalance, 0);
    EXPECT_EQ(g_appSettings.rawCameraMatrix, 1);
    EXPECT_EQ(g_appSettings.rawAutoExposure, 0);
}

TEST_F(RawFormatDialog, CancelKeepsTheSettings)
{
    QTimer::singleShot(0, [] {
        FormDlgView* view = OpenView();
        ASSERT_NE(view, nullptr);
        // Both values differ from the 1 that SetUp stored, so a change that slipped through Cancel
        // would be noticed.
        view->SetListIndex(IDC_RAW_QUALITY, 0);
        view->SetListIndex(IDC_RAW_WHITE_BALANCE, 2);
        view->reject();
    });
    CRawDlg dlg("shot.dng");
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(g_appSettings.rawQuality, 1);
    EXPECT_EQ(g_appSettings.rawWhiteBalance, 1);
}

} // namespace
