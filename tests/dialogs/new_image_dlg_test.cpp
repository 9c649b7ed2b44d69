/*
 * Checks the new image dialog by driving its view as a user would and reading the results from the
 * logic object, the profile and the recorded prompts. Typed sizes are turned into pixels and
 * inches through the resolution as they change, and OK checks them before storing them as the next
 * defaults. The view is never run modally: the tests call accept() or reject() on it directly. The
 * profile, the untitled counter and the prompter are shared state, so the fixture resets them
 * around each test. The last test covers the layer mode, which uses its own title, name and
 * profile entry.
 */
#include "dialogs/NewImageDlgView.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "app/qt_app_support.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "base/state/screen_metrics.h"
#include "document/DefaultLayerName.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "tests/settings_test_support.h"

namespace {

// Extends the fresh profile fixture, whose SetUp runs first and whose TearDown runs last, so the
// profile is prepared for as long as the prompter is installed.
class NewImageDlgTest : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        TestQtApp();
        // The counter lives outside the dialogs. Without the reset, the expected "Untitled-1"
        // would depend on which tests ran before.
        ResetUntitledNumbers();
        SetMessagePrompter(prompts);
    }
    void TearDown() override
    {
        SetMessagePrompter(nullptr);
        FreshProfileTest::TearDown();
    }

    // Types `text` into `edit` as the user would.
    static void Type(QLineEdit* edit, const char* text)
    {
        // Inserting over the selection counts as an edit by the user, so textEdited is emitted.
        // setText() would not emit it.
        edit->selectAll();
        edit->insert(QString::fromUtf8(text));
    }
    static void ChooseUnit(QComboBox* box, int unit)
    {
        // The unit constants serve as rows of the box. The activated signal is emitted by hand
        // because setCurrentIndex() doesn't send it.
        box->setCurrentIndex(unit);
        emit box->activated(unit);
    }

    std::shared_ptr<RecordingPrompter> prompts = std::make_shared<RecordingPrompter>();
};

TEST_F(NewImageDlgTest, FirstNewImageHasTheDefaultsAndCancelStillUsesItsNumber)
{
    {
        // The inner block ends this dialog before the next one is made. The second name is still
        // "Untitled-2", so the number is used up without OK.
        CNewImageDlg dlg(nullptr, FALSE, 0, 0, nullptr);
        NewImageDlgView view(dlg);
        EXPECT_EQ(view.NameEdit()->text(), "Untitled-1");
        EXPECT_EQ(view.WidthEdit()->text(), "400");
        EXPECT_EQ(view.HeightEdit()->text(), "300");
        EXPECT_EQ(view.ResolutionEdit()->text().toInt(), GetScreenMetrics().dpiX);
        EXPECT_TRUE(view.ContentButton(CNewImageDlg::kWhite)->isChecked());
        view.reject();
    }
    EXPECT_EQ(GetProfileInt("image", "new w", -1), -1) << "Cancel writes nothing";
    CNewImageDlg next(nullptr, FALSE, 0, 0, nullptr);
    EXPECT_EQ(next.m_strName, "Untitled-2");
}

TEST_F(NewImageDlgTest, UnitsConvertByTheResolution)
{
    struct Case {
        const char* name;
        int unit;
        const char* resolution;
        const char* typed;
        long long pixels;
        int otherUnit;
        const char* otherText;
    };
    // Worked through: 2.5 in at 100 ppi is 250 pixels, or 2.5 * 2.54 = 6.350 cm. 2.54 cm is
    // exactly 1 inch, so 72 pixels at 72 ppi. 600 pixels at 300 ppi are 2.000 inches.
    const Case cases[] = {
        {"inches at 100 ppi", CNewImageDlg::kInches, "100", "2.5", 250, CNewImageDlg::kCm, "6.350"},
        {"cm at 72 ppi", CNewImageDlg::kCm, "72", "2.54", 72, CNewImageDlg::kInches, "1.000"},
        {"pixels", CNewImageDlg::kPixels, "300", "600", 600, CNewImageDlg::kInches, "2.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNewImageDlg dlg(nullptr, FALSE, 0, 0, nullptr);
        NewImageDlgView view(dlg);
        // Resolution and unit are set before the size is typed, so that the number is read in the
        // intended unit from the start.
        Type(view.ResolutionEdit(), c.resolution);
        ChooseUnit(view.WidthUnitBox(), c.unit);
        Type(view.WidthEdit(), c.typed);
        EXPECT_EQ(dlg.m_nWidth, c.pixels);
        ChooseUnit(view.WidthUnitBox(), c.otherUnit);
        EXPECT_EQ(view.WidthEdit()->text(), c.otherText);
    }
}

TEST_F(NewImageDlgTest, NewResolutionKeepsInchesOrPixelsAsShown)
{
    CNewImageDlg dlg(nullptr, FALSE, 0, 0, nullptr);
    NewImageDlgView view(dlg);
    Type(view.ResolutionEdit(), "100");
    ChooseUnit(view.WidthUnitBox(), CNewImageDlg::kInches);
    Type(view.WidthEdit(), "3");
    ASSERT_EQ(dlg.m_nWidth, 300);
    // The height unit is left at pixels while the width is in inches, so one change of resolution
    // tests both rules.
    Type(view.HeightEdit(), "200");  // shown in pixels

    // The width keeps its 3 inches and becomes 3 * 200 = 600 pixels. The height keeps its 200
    // pixels and becomes 200 / 200 = 1 inch.
    Type(view.ResolutionEdit(), "200");
    EXPECT_EQ(dlg.m_nWidth, 600) << "the inches stay";
    EXPECT_DOUBLE_EQ(dlg.m_dWidthInch, 3.0);
    EXPECT_EQ(dlg.m_nHeight, 200) << "the pixels stay";
    EXPECT_DOUBLE_EQ(dlg.m_dHeightInch, 1.0);
    EXPECT_EQ(view.WidthEdit()->text(), "3") << "the shown texts do not change";

    // 200 pixels per inch are 200 / 2.54 = 78.740 per centimetre.
    ChooseUnit(view.ResolutionUnitBox(), CNewImageDlg::kPixelsPerCm);
    EXPECT_EQ(view.ResolutionEdit()->text(), "78.740");
    // A typed 0 is raised to 1, which keeps the conversion from pixels to inches from dividing by
    // zero.
    Type(view.ResolutionEdit(), "0");
    EXPECT_EQ(dlg.m_nResolution, 1u) << "a resolution is never 0";
}

TEST_F(NewImageDlgTest, OkRefusesSizesThatMakeNoImageAndKeepsTheChoices)
{
    struct Case {
        const char* width;
        const char* height;
        const char* message;
    };
    // Text that is no number and a negative number get the same message as a zero. 20000 x 20000
    // is 400000000 pixels, above the limit of 268435456, though neither side is refused alone. The
    // accepted row has to stay last: the refused ones expect the profile to be still empty.
    const Case cases[] = {
        {"0", "300", "No zero width or height"},
        {"640", "abc", "No zero width or height"},
        {"-5", "300", "No zero width or height"},
        {"20000", "20000",
         "The image would be too large. Width times height may be at most 268435456 pixels."},
        {"640", "480", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        prompts->prompts.clear();
        CNewImageDlg dlg(nullptr, FALSE, 0, 0, nullptr);
        NewImageDlgView view(dlg);
        Type(view.WidthEdit(), c.width);
        Type(view.HeightEdit(), c.height);
        view.ContentButton(CNewImageDlg::kTransparent)->setChecked(true);
        view.accept();
        EXPECT_EQ(view.result() == QDialog::Accepted, c.message == nullptr);
        if (c.message) {
            // An assertion, not an expectation, because the next line reads the first prompt and
            // needs it to exist.
            ASSERT_EQ(prompts->prompts.size(), 1u);
            EXPECT_EQ(prompts->prompts[0].text, c.message);
            EXPECT_EQ(GetProfileInt("image", "new w", -1), -1);
        }
    }
    EXPECT_EQ(GetProfileInt("image", "new w", -1), 640);
    EXPECT_EQ(GetProfileInt("image", "new h", -1), 480);
    EXPECT_EQ(GetProfileInt("image", "new content", -1), CNewImageDlg::kTransparent);
    // A new dialog starts from the stored width instead of the default 400.
    CNewImageDlg again(nullptr, FALSE, 0, 0, nullptr);
    EXPECT_EQ(again.m_nWidth, 640);
}

TEST_F(NewImageDlgTest, LayerModeProposesTheDefaultLayerNameAndHidesTheResolution)
{
    CImageDoc doc;
    doc.SetCanvasSize(50, 40);
    // A document without layers proposes "Background". After the three layers added below, the
    // proposal is "Layer#3".
    EXPECT_EQ(MakeDefaultLayerName(doc), "Background");
    for (int i = 0; i < 3; ++i) {
        auto* layer = new CSprite;
        auto* image = new CDibImage;
        image->CreateDIB(4, 4, 24);
        layer->SetLayerImage(image);
        layer->AttachImageAtView(nullptr, nullptr);
        doc.AddLayer(layer, -1, FALSE, FALSE);
    }
    CNewImageDlg dlg(nullptr, TRUE, 50, 40, &doc);
    NewImageDlgView view(dlg);
    EXPECT_EQ(view.windowTitle(), "New Layer");
    EXPECT_EQ(view.NameEdit()->text(), "Layer#3");
    EXPECT_EQ(view.WidthEdit()->text(), "50");
    EXPECT_TRUE(view.ContentButton(CNewImageDlg::kTransparent)->isChecked());
    // The view is never shown, so isVisible() would be false for any of its fields. isHidden()
    // tells whether this one was hidden explicitly.
    EXPECT_TRUE(view.ResolutionEdit()->isHidden());
    view.accept();
    // The content choice of a layer has its own entry, so it doesn't change the default for new
    // images.
    EXPECT_EQ(GetProfileInt("image", "object new content", -1), CNewImageDlg::kTransparent);
    EXPECT_EQ(GetProfileInt("image", "new w", -1), -1) << "layer mode keeps the document's size settings";
}

} // namespace
