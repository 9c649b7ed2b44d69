// The Resize, Canvas Size, Fit Image and Trim dialogs.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/qt_app_support.h"
#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "dialogs/CanvasDlgView.h"
#include "dialogs/FitTrimDlgs.h"
#include "dialogs/FormDlgView.h"
#include "dialogs/ImageSizeDlgView.h"
#include "document/DocumentDialogs.h"
#include "image/ops/trim_frame.h"
#include "platform/message_box.h"
#include "platform/warning_beep.h"
#include "tests/settings_test_support.h"

namespace {

// Runs the size dialogs on a fresh profile, with message boxes recorded and beeps counted. The
// base class sets up first and tears down last, so the profile is there for as long as the hooks
// are.
class SizeDialogsTest : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        TestQtApp();
        SetMessagePrompter(prompts);
        // The handler captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        SetBeepHandler([this] { ++beeps; });
    }
    void TearDown() override
    {
        SetBeepHandler(nullptr);
        SetMessagePrompter(nullptr);
        FreshProfileTest::TearDown();
    }

    // Types `text` into `edit` as the user would.
    static void Type(QLineEdit* edit, const char* text)
    {
        // Inserting over a full selection replaces the text in one edit, so "50" never passes
        // through "5". Unlike setText, insert also emits textEdited.
        edit->selectAll();
        edit->insert(QString::fromUtf8(text));
    }
    static void Choose(QComboBox* box, int index)
    {
        // setCurrentIndex alone does not emit activated, which Qt keeps for choices made by the
        // user, so the signal is sent by hand.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    int beeps = 0;
    std::shared_ptr<RecordingPrompter> prompts = std::make_shared<RecordingPrompter>();
};

TEST_F(SizeDialogsTest, ResizeWithTheWidthLockedMakesTheHeightFollow)
{
    struct Case {
        unsigned width, height;
        int unit;
        const char* typed;
        long long newWidth, newHeight;
        float percent;
    };
    // Half of 800 x 600 is 400 x 300. In the second case 100 / 333 is 30.03003 percent, and 101 *
    // 0.3003 = 30.33 truncates to 30. The percent expected is the exact ratio of the widths, not
    // the 29.7 that 30 / 101 would give.
    const Case cases[] = {
        {800, 600, CImageSizeDlg::kPercent, "50", 400, 300, 50.0f},
        {333, 101, CImageSizeDlg::kPixels, "100", 100, 30, 30.03003f},
    };
    for (const Case& c : cases) {
        CImageSizeDlg dlg(nullptr, c.width, c.height, 0, 72);
        ImageSizeDlgView view(dlg);
        Choose(view.LockBox(), CImageSizeDlg::kLockWidth);
        Choose(view.WidthUnitBox(), c.unit);
        Type(view.WidthEdit(), c.typed);
        EXPECT_EQ(dlg.m_nWidth, c.newWidth);
        EXPECT_EQ(dlg.m_nHeight, c.newHeight);
        EXPECT_NEAR(dlg.m_fHeightPercent, c.percent, 1e-4);
        EXPECT_EQ(view.HeightEdit()->text().toStdString(), std::to_string(c.newHeight));
    }
    // Accepted typing must stay silent; the beep is for refused input.
    EXPECT_EQ(beeps, 0);
}

TEST_F(SizeDialogsTest, ResizeRefusesALockedOutEditZeroAndLettersWithABeep)
{
    CImageSizeDlg dlg(nullptr, 800, 600, 0, 72);
    ImageSizeDlgView view(dlg);
    Choose(view.LockBox(), CImageSizeDlg::kLockWidth);
    // With the width locked the height only follows, so typing there is refused just like a zero
    // or letters. Each case leaves the edit with its former text.
    const struct {
        QLineEdit* edit;
        const char* typed;
        const char* kept;
    } cases[] = {{view.HeightEdit(), "300", "600"},
                 {view.WidthEdit(), "0", "800"},
                 {view.WidthEdit(), "abc", "800"}};
    int expectedBeeps = 0;
    for (const auto& c : cases) {
        Type(c.edit, c.typed);
        // The counter goes up by one for each case, so a second beep for one edit fails as much as
        // a missing one.
        EXPECT_EQ(beeps, ++expectedBeeps) << c.typed;
        EXPECT_EQ(c.edit->text(), c.kept) << c.typed;
    }
    EXPECT_EQ(dlg.m_nWidth, 800);
    EXPECT_EQ(dlg.m_nHeight, 600);
}

TEST_F(SizeDialogsTest, ResizeShowsAnEstimateOnlyWithAFile)
{
    {
        CImageSizeDlg dlg(nullptr, 100, 100, 0, 72);
        ImageSizeDlgView view(dlg);
        Type(view.WidthEdit(), "50");
        EXPECT_TRUE(view.EstimateLabel()->text().isEmpty());
    }
    // The fourth argument is the file size in bytes: 40960 / 1024 gives 40KB, while the 0 above
    // means no file and an empty label.
    CImageSizeDlg dlg(nullptr, 100, 100, 40960, 72);
    ImageSizeDlgView view(dlg);
    EXPECT_EQ(view.EstimateLabel()->text(), "40KB");
    Choose(view.LockBox(), CImageSizeDlg::kLockWidth);
    // On a 100 pixel side 50 means half, in percent and in pixels alike. The locked height follows
    // to 50, which leaves a quarter of the pixels and so 10KB.
    Type(view.WidthEdit(), "50");
    EXPECT_EQ(view.EstimateLabel()->text(), "10KB");
}

TEST_F(SizeDialogsTest, ResizeInInchesFollowsANewResolution)
{
    CImageSizeDlg dlg(nullptr, 800, 600, 0, 72);
    ImageSizeDlgView view(dlg);
    Choose(view.LockBox(), CImageSizeDlg::kLockNone);
    Choose(view.WidthUnitBox(), CImageSizeDlg::kInches);
    Type(view.WidthEdit(), "2");
    // 2 inches * 72 dpi = 144 pixels. At 300 dpi the same 2 inches become 600, because the typed
    // length is kept and the pixels are worked out again.
    EXPECT_EQ(dlg.m_nWidth, 144);
    Type(view.ResolutionEdit(), "300");
    EXPECT_EQ(dlg.m_nWidth, 600);
    EXPECT_EQ(view.WidthEdit()->text(), "2");
    EXPECT_EQ(dlg.m_nHeight, 600) << "pixels stay";
}

TEST_F(SizeDialogsTest, ResizeOkRefusesASizeOfNothingAndKeepsItsChoices)
{
    // The dialog takes its starting quality from this global while it is constructed, so it is set
    // first, and put back at the end because it outlives the test.
    g_appSettings.interpolation = 3;
    CImageSizeDlg dlg(nullptr, 333, 101, 0, 72);
    EXPECT_EQ(dlg.m_nQuality, 3);
    ImageSizeDlgView view(dlg);
    Choose(view.LockBox(), CImageSizeDlg::kLockNone);
    Choose(view.WidthUnitBox(), CImageSizeDlg::kPercent);
    // 0.1 percent of 333 is 0.333.
    Type(view.WidthEdit(), "0.1"); // truncates to 0 pixels
    view.accept();
    ASSERT_EQ(prompts->prompts.size(), 1u);
    EXPECT_EQ(prompts->prompts[0].text, "No zero width or height");
    // The default of -1 comes back only when nothing is stored, so a refused OK has written no
    // choices.
    EXPECT_EQ(GetProfileInt("image size", "wunit", -1), -1);

    Type(view.WidthEdit(), "50");
    view.QualityBox()->setCurrentIndex(1);
    // The same window can be accepted after a refusal; only now are the choices written to the
    // profile.
    view.accept();
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nQuality, 1);
    EXPECT_EQ(GetProfileInt("Default", "image size quality1", -1), 1);
    EXPECT_EQ(GetProfileInt("Default", "image proportion", -1), CImageSizeDlg::kLockNone);
    EXPECT_EQ(GetProfileInt("image size", "wunit", -1), CImageSizeDlg::kPercent);
    g_appSettings.interpolation = 2;
}

TEST_F(SizeDialogsTest, CanvasSizeDefaultsUnitsAndTheContentRadios)
{
    CCanvasDlg dlg(nullptr, 100, 50, 72);
    CanvasDlgView view(dlg);
    EXPECT_EQ(view.WidthEdit()->text(), "100");
    EXPECT_EQ(view.WidthUnitBox()->currentText(), "pixels");
    EXPECT_EQ(view.PositionBox()->currentText(), "Upper Left Corner");
    EXPECT_TRUE(view.ContentButton(CCanvasDlg::kWhite)->isChecked());
    EXPECT_TRUE(view.AllLayersBox()->isChecked());

    // 2.54 cm is 1 inch, which is 72 pixels at 72 dpi. The width keeps its own unit and value.
    Choose(view.HeightUnitBox(), kLengthCm);
    Type(view.HeightEdit(), "2.54");
    EXPECT_EQ(dlg.m_nHeight, 72);
    EXPECT_DOUBLE_EQ(dlg.m_dHeightInch, 1.0);
    EXPECT_EQ(dlg.m_nWidth, 100);
    Choose(view.HeightUnitBox(), kLengthInches);
    // A change of unit rewrites the text from the stored length, here with three decimals, and
    // leaves the size alone.
    EXPECT_EQ(view.HeightEdit()->text(), "1.000");

    // The content choice is open only while all layers are resized.
    view.AllLayersBox()->setChecked(false);
    EXPECT_FALSE(view.ContentButton(0)->isEnabled());
    EXPECT_FALSE(view.ContentButton(1)->isEnabled());
    view.AllLayersBox()->setChecked(true);
    EXPECT_TRUE(view.ContentButton(1)->isEnabled());
}

TEST_F(SizeDialogsTest, CanvasSizeOkRefusesZeroAndNegativeSizesAndWritesItsChoices)
{
    CCanvasDlg dlg(nullptr, 100, 50, 72);
    CanvasDlgView view(dlg);
    // Each bad width costs one prompt and leaves the window unaccepted, which makes three prompts
    // after the loop.
    for (const char* typed : {"0", "-5", "x"}) {
        Type(view.WidthEdit(), typed);
        view.accept();
        EXPECT_NE(view.result(), QDialog::Accepted) << typed;
    }
    ASSERT_EQ(prompts->prompts.size(), 3u);
    EXPECT_EQ(prompts->prompts[0].text, "No zero width or height");
    Type(view.WidthEdit(), "120");
    view.PositionBox()->setCurrentIndex(4);
    view.ContentButton(CCanvasDlg::kBackground)->setChecked(true);
    view.accept();
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_nWidth, 120);
    EXPECT_EQ(GetProfileInt("canvas", "canvas position", -1), 4);
    EXPECT_EQ(GetProfileInt("canvas", "new canvas", -1), CCanvasDlg::kBackground);
    EXPECT_EQ(GetProfileInt("canvas", "all layers", -1), 1);
}

// The controls of the small dialogs, held by id.
class FakeControls : public DataExchangeControls {
public:
    std::string GetItemText(int id) const override
    {
        const auto it = texts.find(id);
        return it == texts.end() ? std::string() : it->second;
    }
    void SetItemText(int id, const std::string& text) override { texts[id] = text; }
    // An item that was never set reads as unchecked here, but as -1, no button chosen, when asked
    // for as a radio group. Both kinds share one map, so their ids must differ.
    int GetCheck(int id) const override { return checks.count(id) ? checks.at(id) : 0; }
    void SetCheck(int id, int checked) override { checks[id] = checked; }
    int GetRadioIndex(int id) const override { return checks.count(id) ? checks.at(id) : -1; }
    void SetRadioIndex(int id, int index) override { checks[id] = index; }
    int GetListIndex(int) const override { return -1; }
    void SetListIndex(int, int) override {}
    void FocusItem(int) override {}

    // Public so that tests can index them directly. Indexing an id the dialog never filled adds an
    // empty text or a 0.
    std::map<int, std::string> texts;
    std::map<int, int> checks;
};

TEST_F(SizeDialogsTest, FitImageChecksTheBoxAndSaveSettingsKeepsIt)
{
    CFitImage dlg;
    FakeControls controls;
    dlg.OnInitDialog(controls);
    EXPECT_EQ(controls.texts[CFitImage::IDC_FIT_WIDTH], "800");
    EXPECT_EQ(controls.texts[CFitImage::IDC_FIT_HEIGHT], "600");
    // Zero, 65533 and a word are each refused with one prompt, and none of them reaches the
    // profile.
    for (const char* bad : {"0", "65533", "wide"}) {
        controls.texts[CFitImage::IDC_FIT_WIDTH] = bad;
        EXPECT_FALSE(dlg.OnOK(controls)) << bad;
    }
    EXPECT_EQ(prompts->prompts.size(), 3u);
    EXPECT_EQ(GetProfileInt("fit image", "x", -1), -1);
    controls.texts[CFitImage::IDC_FIT_WIDTH] = "1024";
    controls.texts[CFitImage::IDC_FIT_HEIGHT] = "768";
    EXPECT_TRUE(dlg.OnSaveSettings(controls));
    EXPECT_EQ(GetProfileInt("fit image", "x", -1), 1024);
    EXPECT_EQ(GetProfileInt("fit image", "y", -1), 768);
    // A new dialog has the stored width straight from its constructor, before OnInitDialog.
    EXPECT_EQ(CFitImage().m_nWidth, 1024);
}

TEST_F(SizeDialogsTest, TrimReadsItsSettingsRefuses250AndGivesItsSides)
{
    // Stored before the dialog exists, so that it starts from them. The top side has no entry and
    // shows the default of 1.
    WriteProfileInt("trim", "left", 0);
    WriteProfileInt("trim", "corner1", 2);
    CTrimDlg dlg;
    FakeControls controls;
    dlg.OnInitDialog(controls);
    EXPECT_EQ(controls.checks[CTrimDlg::IDC_TRIM_BASIS], 2);
    EXPECT_EQ(controls.checks[CTrimDlg::IDC_TRIM_LEFT], 0);
    EXPECT_EQ(controls.checks[CTrimDlg::IDC_TRIM_TOP], 1);
    EXPECT_EQ(controls.texts[CTrimDlg::IDC_TRIM_TOLERANCE], "0");

    // The edit complains as soon as it is changed, and OnOK still refuses the number, so nothing
    // is stored.
    controls.texts[CTrimDlg::IDC_TRIM_TOLERANCE] = "250";
    dlg.OnToleranceEdited(controls);
    ASSERT_EQ(prompts->prompts.size(), 1u);
    EXPECT_FALSE(dlg.OnOK(controls));
    EXPECT_EQ(GetProfileInt("trim", "fuzz1", -1), -1);

    controls.texts[CTrimDlg::IDC_TRIM_TOLERANCE] = "150";
    controls.checks[CTrimDlg::IDC_TRIM_BOTTOM] = 0;
    ASSERT_TRUE(dlg.OnOK(controls));
    EXPECT_EQ(GetProfileInt("trim", "fuzz1", -1), 150);
    EXPECT_EQ(GetProfileInt("trim", "bottom", -1), 0);
    const TrimRequest request = dlg.Request();
    EXPECT_EQ(request.basis, kTrimTransparent);
    // Left was switched off in the profile and bottom just now, which leaves top and right.
    EXPECT_EQ(request.sides, kTrimTop | kTrimRight);
    EXPECT_EQ(request.tolerance, 150);
}

TEST_F(SizeDialogsTest, TrimSliderAndRadiosOnTheFormWindow)
{
    FormDlgView view("Trim", nullptr, nullptr);
    view.AddRadios(CTrimDlg::IDC_TRIM_BASIS, "", {"a", "b", "c"});
    view.AddCheck(CTrimDlg::IDC_TRIM_RIGHT, "&Right");
    QLineEdit* edit = view.AddSliderEdit(CTrimDlg::IDC_TRIM_TOLERANCE, CTrimDlg::IDC_TRIM_SLIDER,
                                         "Tolerance:", 0, 200);
    view.SetRadioIndex(CTrimDlg::IDC_TRIM_BASIS, 1);
    EXPECT_EQ(view.GetRadioIndex(CTrimDlg::IDC_TRIM_BASIS), 1);
    view.SetCheck(CTrimDlg::IDC_TRIM_RIGHT, 1);
    EXPECT_EQ(view.GetCheck(CTrimDlg::IDC_TRIM_RIGHT), 1);
    auto* slider = dynamic_cast<QSlider*>(view.Item(CTrimDlg::IDC_TRIM_SLIDER));
    ASSERT_NE(slider, nullptr);
    slider->setValue(150);
    // setValue does not emit sliderReleased, so the end of the drag is sent by hand before the
    // edit is compared.
    emit slider->sliderReleased();
    EXPECT_EQ(edit->text(), "150");
}

} // namespace
