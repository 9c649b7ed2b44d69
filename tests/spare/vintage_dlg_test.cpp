// The plain vintage photo dialog the program never opens: it still shows its stored opacities
// and Reset brings back 17, 20 and 59 with the bleach-bypass layer on.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

#include "app/qt_app_support.h"
#include "base/settings/profile.h"
#include "dialogs/EffectDlgView.h"
#include "document/ImageDoc.h"
#include "res/photo_effect_dialogs.h"
#include "settings_test_support.h"
#include "spare/VintageDlg.h"

namespace {

class SpareVintageDlg : public FreshProfileTest {};

TEST_F(SpareVintageDlg, ShowsItsOpacitiesAndResets)
{
    TestQtApp();
    CImageDoc doc;
    int runs = 0;
    // Counts its calls and returns FALSE, so any run the dialog starts on its own shows up in the
    // final count.
    auto routine = [&runs](CImageDoc&, HWND, CProgressCtrl*) {
        ++runs;
        return FALSE;
    };
    // Stored before the dialog opens, so the second field must show 44. The test stores nothing
    // for the other two, which show 17 and 59.
    WriteProfileInt("vintage", "magenta opacity", 44);
    QPointer<EffectDlgView> view = EffectDlgView::Open(
        std::make_unique<CVintageDlg>(nullptr, &doc, routine), CVintageDlg::kCaption);
    const auto text = [&view](int id) {
        return qobject_cast<QLineEdit*>(view->Item(id))->text().toStdString();
    };
    EXPECT_EQ(text(IDC_PHOTO_EDIT_1), "17");
    EXPECT_EQ(text(IDC_PHOTO_EDIT_2), "44");
    EXPECT_EQ(text(IDC_PHOTO_EDIT_3), "59");
    auto* bleach = qobject_cast<QCheckBox*>(view->Item(IDC_VINTAGE_BLEACH_BYPASS));
    ASSERT_NE(bleach, nullptr);
    EXPECT_TRUE(bleach->isChecked());
    // The box was just seen checked, so this click clears it and the later check can only pass if
    // the reset sets it again.
    bleach->click();
    view->Dialog().OnReset();
    EXPECT_EQ(text(IDC_PHOTO_EDIT_2), "20");
    EXPECT_TRUE(bleach->isChecked());
    // The profile held 44 until the reset, so reading 20 shows that OnReset stores the value as
    // well as showing it.
    EXPECT_EQ(GetProfileInt("vintage", "magenta opacity", -1), 20);
    EXPECT_EQ(runs, 0); // Preview is off
    view->Dialog().OnCancel();
    QApplication::processEvents();
}

} // namespace
