// The Panorama dialog on its window.

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include "app/qt_app_support.h"
#include "base/settings/profile.h"
#include "controls/MySliderControl.h"
#include "dialogs/FormDlgView.h"
#include "dialogs/PanoramaDlg.h"
#include "platform/message_box.h"
#include "tests/settings_test_support.h"

namespace {

// Fixture for the modal dialog. It adds an application, which widgets need, and a recorder that
// receives the messages the dialog would otherwise show.
class PanoramaDlgTest : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        TestQtApp();
        SetMessagePrompter(prompts);
    }
    void TearDown() override
    {
        // Detached before the base class tears down, so the recorder does not stay installed for
        // the next test.
        SetMessagePrompter(nullptr);
        FreshProfileTest::TearDown();
    }

    std::shared_ptr<RecordingPrompter> prompts = std::make_shared<RecordingPrompter>();
};

TEST_F(PanoramaDlgTest, TypingLeavesTheSliderTheSliderWritesTheEditOkChecksTheRange)
{
    CPanoramaDlg dlg;
    // DoModal blocks, so the steps are queued first and run inside its event loop, once the dialog
    // is the active modal widget.
    QTimer::singleShot(0, [this] {
        auto* view = dynamic_cast<FormDlgView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetRadioIndex(CPanoramaDlg::IDC_PANORAMA_ARRANGEMENT), 1);
        auto* overlap = qobject_cast<QLineEdit*>(view->Item(CPanoramaDlg::IDC_PANORAMA_OVERLAP));
        auto* slider =
            dynamic_cast<CMySliderControl*>(view->Item(CPanoramaDlg::IDC_PANORAMA_SLIDER));
        ASSERT_NE(overlap, nullptr);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(overlap->text(), "40");
        EXPECT_EQ(slider->value(), 40);

        overlap->selectAll();
        overlap->insert("70");
        EXPECT_EQ(slider->value(), 40);
        slider->setValue(25);
        // setValue does not emit sliderReleased, so the end of a drag is signalled by hand.
        emit slider->sliderReleased();
        EXPECT_EQ(overlap->text(), "25");
        // A page click shows the new overlap; an arrow key changes nothing.
        slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(overlap->text(), QString::number(25 + slider->pageStep()));
        slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(overlap->text(), QString::number(25 + slider->pageStep()));

        // 101 is over the range. Typing it and accepting raise one message between them and the
        // dialog stays open; 60 is then accepted, which lets DoModal return.
        overlap->setText("101");
        view->accept();
        EXPECT_TRUE(view->isVisible());
        EXPECT_EQ(prompts->prompts.size(), 1u);
        overlap->setText("60");
        view->accept();
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(GetProfileInt("panorama", "overlap", -1), 60);
    EXPECT_EQ(GetProfileInt("panorama", "top on right", -1), 1);
}

} // namespace
