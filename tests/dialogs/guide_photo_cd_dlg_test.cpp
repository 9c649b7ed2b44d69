// The New Guide and Photo CD size dialogs on their windows.

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include "app/qt_app_support.h"
#include "controls/NumSpinCtrl.h"
#include "dialogs/FormDlgView.h"
#include "dialogs/NewGuideDlg.h"
#include "dialogs/PCDDlg.h"
#include "platform/message_box.h"
#include "res/document_dialogs.h"

namespace {

// DoModal does not return until its window closes, so each test queues a zero-delay timer before
// calling it. The callback then runs inside the dialog's own event loop, finds the window, works
// its controls and has to finish with accept or reject to let DoModal return.
class GuidePhotoCdDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        SetMessagePrompter(prompts);
    }
    void TearDown() override { SetMessagePrompter(nullptr); }

    // Gives null when no modal window is open or when it is of another class, which is why the
    // callers check it before use.
    static FormDlgView* OpenView()
    {
        return dynamic_cast<FormDlgView*>(QApplication::activeModalWidget());
    }

    std::shared_ptr<RecordingPrompter> prompts = std::make_shared<RecordingPrompter>();
};

TEST_F(GuidePhotoCdDialogs, NewGuideTakesAnOrientationAndAPositionRefusingOthers)
{
    CNewGuideDlg dlg(640);
    QTimer::singleShot(0, [this] {
        FormDlgView* view = OpenView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle(), "New Guide");
        EXPECT_EQ(view->GetRadioIndex(IDC_GUIDE_ORIENTATION), CNewGuideDlg::kHorizontal);
        auto* position = qobject_cast<QLineEdit*>(view->Item(IDC_GUIDE_POSITION));
        ASSERT_NE(position, nullptr);
        EXPECT_EQ(position->text(), "0");
        // The buttons are reached by their order in the window; the second one is the vertical
        // orientation, as the check after DoModal confirms.
        view->findChildren<QRadioButton*>().at(1)->click();
        // Letters, an empty text and a negative number each raise one prompt and leave the window
        // open, hence the three prompts counted after the loop.
        for (const char* refused : {"12a", "", "-1"}) {
            position->setText(QString::fromUtf8(refused));
            view->accept();
            EXPECT_TRUE(view->isVisible()) << refused;
        }
        EXPECT_EQ(prompts->prompts.size(), 3u);
        position->setText("120");
        view->accept();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nOrientation, CNewGuideDlg::kVertical);
    EXPECT_EQ(dlg.m_nPosition, 120);
}

TEST_F(GuidePhotoCdDialogs, NewGuideArrowsStepThePositionWithinTheBound)
{
    // A bound of 3 lets a few steps reach both ends: down from 0 stays at 0, four steps up show 1,
    // 2, 3 and 3 again, and one step down leaves the 2 that OK stores.
    CNewGuideDlg dlg(3);
    QTimer::singleShot(0, [] {
        FormDlgView* view = OpenView();
        ASSERT_NE(view, nullptr);
        auto* spin = dynamic_cast<CNumSpinCtrl*>(view->Item(IDC_GUIDE_POSITION_SPIN));
        ASSERT_NE(spin, nullptr);
        auto* position = qobject_cast<QLineEdit*>(view->Item(IDC_GUIDE_POSITION));
        EXPECT_EQ(spin->GetBuddy(), position);
        spin->OnDeltaPos(-1);
        EXPECT_EQ(position->text(), "0");
        for (const char* shown : {"1", "2", "3", "3"}) {
            spin->OnDeltaPos(1);
            EXPECT_EQ(position->text(), shown);
        }
        spin->OnDeltaPos(-1);
        view->accept();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nPosition, 2);
}

TEST_F(GuidePhotoCdDialogs, NewGuideBoundDefaultsTo1000)
{
    // Zero stands for no bound given, and 1000 takes its place; any other value here is used as it
    // is.
    EXPECT_EQ(CNewGuideDlg(0).UpperBound(), 1000);
    EXPECT_EQ(CNewGuideDlg(800).UpperBound(), 800);
}

TEST_F(GuidePhotoCdDialogs, PhotoCdListsTheSevenSizesAndOpensOn512x768EveryTime)
{
    // The first round accepts entry 1. If the dialog remembered its last answer, the second round
    // would open on 1 instead of 3.
    for (const int answer : {1, 6}) {
        CPCDDlg dlg;
        QTimer::singleShot(0, [answer] {
            FormDlgView* view = OpenView();
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->windowTitle(), "Kodak Photo CD");
            auto* sizes = qobject_cast<QComboBox*>(view->Item(IDC_PHOTO_CD_SIZE));
            ASSERT_NE(sizes, nullptr);
            ASSERT_EQ(sizes->count(), 7);
            EXPECT_EQ(sizes->itemText(0), " 64 x 96");
            EXPECT_EQ(sizes->itemText(6), " 4096 x 6144");
            EXPECT_EQ(sizes->currentIndex(), 3);
            sizes->setCurrentIndex(answer);
            view->accept();
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nSize, answer);
    }
    CPCDDlg cancelled;
    QTimer::singleShot(0, [] { OpenView()->reject(); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    // Cancel leaves the opening choice in m_nSize.
    EXPECT_EQ(cancelled.m_nSize, 3);
}

} // namespace
