// The dialogs that work on their own: object size with its proportion lock, the rotate-angle
// strip, the image picker and the progress box.

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include "app/qt_app_support.h"
#include "base/settings/profile.h"
#include "controls/RoundSliderCtrl.h"
#include "dialogs/FormDlgView.h"
#include "dialogs/ObjectSizeDlg.h"
#include "dialogs/ProgressDlg.h"
#include "dialogs/RotateCanvasDlg.h"
#include "dialogs/ThumbnailImage.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/warning_beep.h"
#include "res/unopened_dialogs.h"

namespace {

class UnopenedDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        SetMessagePrompter(prompts);
        // Counts the beeps, so a refusal that shows no message can still be checked.
        SetBeepHandler([this] { ++beeps; });
    }
    void TearDown() override
    {
        SetBeepHandler(nullptr);
        SetMessagePrompter(nullptr);
        // Settings stored under this key would otherwise reach the next test.
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }
    std::shared_ptr<RecordingPrompter> prompts = std::make_shared<RecordingPrompter>();
    int beeps = 0;
};

TEST_F(UnopenedDialogs, ObjectSizeFollowsTheLockAndConvertsUnits)
{
    CObjectSizeDlg dlg(200, 100, 0, 0, TRUE);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_strWidth, "200");

    // Width in percent drives the height.
    dlg.OnWidthUnit(CObjectSizeDlg::kPercent);
    EXPECT_EQ(dlg.m_strWidth, "100.000");
    ASSERT_TRUE(dlg.OnLockChanged(CObjectSizeDlg::kLockWidth));
    // 50 percent of 200 is 100 pixels, half the width, so the locked height drops from 100 to 50
    // pixels. The height's own unit is still pixels.
    ASSERT_TRUE(dlg.OnWidthEdited("50"));
    EXPECT_EQ(dlg.m_strHeight, "50");

    // A zero size is refused with a beep and keeps what was there.
    EXPECT_FALSE(dlg.OnWidthEdited("0"));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(dlg.m_strWidth, "50");

    // An edited side keeps its number in the new unit.
    dlg.OnWidthUnit(CObjectSizeDlg::kPixels);
    // The typed 50 now means 50 pixels, not the 100 pixels that 50 percent stood for.
    EXPECT_EQ(dlg.m_strWidth, "50");
    // The height, never edited, converts.
    dlg.OnHeightUnit(CObjectSizeDlg::kPercent);
    // 50 pixels of the original 100 are 50 percent; converted values carry three decimals, typed
    // ones stay as typed.
    EXPECT_EQ(dlg.m_strHeight, "50.000");

    dlg.m_nQuality = 1;
    ASSERT_TRUE(dlg.OnOK());
    EXPECT_EQ(GetProfileInt("Default", "object quality", 0), 1);
    EXPECT_EQ(GetProfileInt("Default", "object proportion", 0), 1);
    // Set directly, past the check made on editing, to show that OnOK refuses a zero by itself,
    // with a message instead of a beep.
    dlg.m_strHeight = "0";
    EXPECT_FALSE(dlg.OnOK());
    ASSERT_EQ(prompts->prompts.size(), 1u);
    EXPECT_EQ(prompts->prompts[0].text, "No zero width or height");
}

TEST_F(UnopenedDialogs, ObjectSizeWindowTakesTypedSizes)
{
    QTimer::singleShot(0, [] {
        auto* view = dynamic_cast<FormDlgView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle(), "Object Location and Size");
        auto* lock = static_cast<QComboBox*>(view->Item(IDC_OBJECT_LOCK));
        lock->setCurrentIndex(CObjectSizeDlg::kLockHeight);
        // Qt sends activated only for a user's choice, not for setCurrentIndex(), so it is emitted
        // by hand; the same goes for editingFinished below.
        emit lock->activated(CObjectSizeDlg::kLockHeight);
        auto* height = static_cast<QLineEdit*>(view->Item(IDC_OBJECT_HEIGHT));
        height->setText("25");
        emit height->editingFinished();
        // The lock keeps 200 : 100, so a height of 25 gives a width of 25 * 200 / 100 = 50.
        EXPECT_EQ(view->GetItemText(IDC_OBJECT_WIDTH), "50");
        view->accept();
    });
    CObjectSizeDlg dlg(200, 100, 3, 4, FALSE);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strWidth, "50");
    EXPECT_EQ(dlg.m_x, 3);
}

TEST_F(UnopenedDialogs, RotateAngleStoredAsTextAndShownOnTheDial)
{
    WriteProfileString("Default", "rotate angle", "-30.5");
    QTimer::singleShot(0, [] {
        auto* view = dynamic_cast<FormDlgView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        auto* knob = static_cast<CRoundSliderCtrl*>(view->Item(IDC_ROTATE_KNOB));
        // The dial holds whole degrees, and halves round away from zero: -30.5 gives -31 and 12.5
        // below gives 13.
        EXPECT_EQ(knob->GetPos(), -31);
        auto* angle = static_cast<QLineEdit*>(view->Item(IDC_ROTATE_ANGLE));
        angle->clear();
        // Real key presses, so the dial has to follow while the angle is being typed.
        QTest::keyClicks(angle, "12.5");
        EXPECT_EQ(knob->GetPos(), 13);
        view->SetCheck(IDC_ROTATE_ANTIALIAS, 1);
        view->accept();
    });
    CRotateCanvasDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_dAngle, 12.5);
    // The angle is stored with two decimals and a trailing space, which the comparison has to
    // include.
    EXPECT_EQ(GetProfileString("Default", "rotate angle", ""), "12.50 ");
    EXPECT_EQ(GetProfileInt("Default", "rotate antialias", 0), 1);
}

TEST_F(UnopenedDialogs, PickerListsTheOtherImagesAndWantsAChoice)
{
    CImageDoc first, second;
    for (CImageDoc* doc : {&first, &second}) {
        auto* image = new CDibImage;
        ASSERT_TRUE(image->CreateDIB(300, 150, 24));
        image->FillRGB(200, 0, 0);
        doc->InitFromImage(image, "Background");
    }
    CThumbnailImage alone({&first}, &first, nullptr);
    // The current document is left out of the list, so with no other document open there is
    // nothing to pick.
    EXPECT_EQ(alone.List()->count(), 0);
    alone.accept();
    // Accepting without a selection gives a message and no document.
    EXPECT_EQ(alone.Chosen(), nullptr);
    ASSERT_EQ(prompts->prompts.size(), 1u);
    EXPECT_EQ(prompts->prompts[0].text, "Nothing selected or entered");

    CThumbnailImage picker({&first, &second}, &first, nullptr);
    ASSERT_EQ(picker.List()->count(), 1);
    picker.List()->item(0)->setSelected(true);
    picker.accept();
    EXPECT_EQ(picker.Chosen(), &second);

    // 300 x 150 fits 96 x 48, centred in the frame.
    const QImage cell = ThumbnailCell(second);
    // The scale is 96 / 300 = 0.32, and 150 * 0.32 = 48. Centred in 100 rows the picture starts at
    // (100 - 48) / 2 = 26, so row 50 shows the image and row 10 the white above it.
    EXPECT_EQ(cell.size(), QSize(100, 100));
    EXPECT_EQ(cell.pixel(50, 50), qRgb(200, 0, 0));
    EXPECT_EQ(cell.pixel(50, 10), qRgb(255, 255, 255));
    // The frame is lighter at the top left than at the bottom right.
    EXPECT_EQ(cell.pixel(0, 0), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(cell.pixel(99, 99), qRgb(0x80, 0x80, 0x80));
}

TEST_F(UnopenedDialogs, ProgressBoxPumpsWaitingEvents)
{
    CProgressDlg box(nullptr);
    EXPECT_EQ(box.Text()->text(), "Loading....");
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    // No event loop runs in this test, so the waiting timer can fire only if this call handles
    // events itself.
    box.PumpMessages();
    EXPECT_TRUE(ran);
}

} // namespace
