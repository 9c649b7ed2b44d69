/*
 * Checks the crop tool from both sides: the options page with its typed fields and buttons, and
 * the mouse on a real view. A plain test covers the unit arithmetic in CropFieldValues. The
 * fixture builds a document, a view and the bar, then chooses the tool by its command, so that
 * page, tool and view are connected as in use. A drag opens a crop, which enables the commit
 * button and locks commands; committing, closing or losing the view ends it and releases both.
 */
#include "tooloptions/CropPage.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "base/settings/profile.h"
#include "controls/dialog_items.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "tool_bar_fixture.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"
#include "view/ImageObjectView.h"
#include "view/ViewToolId.h"

namespace {

// Pixels are the stored form, and the other units are worked out through the resolution: 101 / 72
// is 1.403 inches, and times 2.54 is 3.563 cm.
TEST(CropFieldValues, UnitsConvertTogetherAndTruncateBackToPixels)
{
    CropFieldValues values;
    values.resolution = 72;
    values.Parse(0, CropFieldValues::Pixels, "101");
    EXPECT_EQ(values.Text(0, CropFieldValues::Inches), "1.403");
    EXPECT_EQ(values.Text(0, CropFieldValues::Centimetres), "3.563");
    values.Parse(0, CropFieldValues::Inches, "1.403");
    EXPECT_EQ(values.pixels[0], 101); // 72 x 1.403 = 101.016
    // 2.54 cm is one inch, so at 72 pixels per inch it gives exactly 72 pixels.
    values.Parse(1, CropFieldValues::Centimetres, "2.54");
    EXPECT_EQ(values.pixels[1], 72);
    EXPECT_EQ(values.Text(1, CropFieldValues::Inches), "1.000");
    // Text that is not a number counts as 0.
    values.Parse(2, CropFieldValues::Pixels, "many");
    EXPECT_EQ(values.pixels[2], 0);

    values.resolution = 0; // counts as 1 pixel per inch
    values.Parse(3, CropFieldValues::Pixels, "3");
    EXPECT_EQ(values.Text(3, CropFieldValues::Inches), "3.000");
    EXPECT_EQ(values.Text(3, CropFieldValues::Centimetres), "7.620");
}

// A 100 x 80 white canvas with a red 20 x 10 block at (30, 20), in a real view beside the
// tool options bar, with the crop tool chosen.
class CropPageTest : public ToolBarFixture {
protected:
    void SetUp() override
    {
        ToolBarFixture::SetUp();
        page = PageOf<CCropDlg>(IDD_CROP_PAGE);
        ASSERT_NE(page, nullptr);
        doc.SetCanvasSize(100, 80);
        doc.SetResolution(72, 72);
        auto* image = new CDibImage;
        image->CreateDIB(100, 80, 24);
        image->FillRGB(255, 255, 255);
        for (int y = 20; y < 30; ++y)
            for (int x = 30; x < 50; ++x)
                image->SetPixelRGB(x, y, RGB(255, 0, 0));
        doc.GetLayerList().AddTop(
            CreateLayerFromImage(nullptr, image, "layer", 100, 0, nullptr, &doc));
        doc.SetActiveLayerMember(doc.GetLayerList().GetTop());
        image->SetDocument(&doc);
        view = new CImageObjectView(&doc);
        // The window takes ownership of the view, so the fixture never deletes it and TearDown
        // only replaces it.
        window->setCentralWidget(view);
        window->resize(600, 400);
        window->show();
        view->OnInitialUpdate();
        QApplication::processEvents();
        // The view tool is program-wide: a test before may have left the crop tool chosen.
        SetViewToolId(VIEW_TOOL_NONE);
        // Asks for the command's state first, as a menu would, so a disabled tool fails here and
        // not in a later check.
        CCmdUI crop(ID_TOOL_CROP);
        ASSERT_TRUE(view->UpdateCommand(&crop));
        ASSERT_TRUE(crop.enabled);
        ASSERT_TRUE(view->ExecuteCommand(ID_TOOL_CROP));
        // With no current tool the value is -1, so the check fails without following a null
        // pointer.
        ASSERT_EQ(current_tool ? current_tool->type : -1, TOOL_TYPE_CROP);
    }
    void TearDown() override
    {
        // The view is replaced before the tool is destroyed. The tool and the command lock are
        // program-wide, so both are cleared even when a test stopped with a crop still open.
        window->setCentralWidget(new QWidget);
        tools_destroy_current();
        SetCommandLock(FALSE);
        ToolBarFixture::TearDown();
    }

    // Turns image pixels into canvas positions, so the tests can name image coordinates whatever
    // the view's zoom and offset are.
    QPoint Client(int x, int y) const
    {
        int cx, cy;
        view->GetToolView()->ImageToClient(x, y, &cx, &cy, nullptr);
        return QPoint(cx, cy);
    }
    // With equal points this is a plain click, which the tests use to commit a crop from inside
    // the frame.
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(view->Canvas(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(view->Canvas(), to);
        QTest::mouseRelease(view->Canvas(), Qt::LeftButton, Qt::NoModifier, to);
        QApplication::processEvents();
    }
    QString Text(int id) const { return qobject_cast<QLineEdit*>(GetDlgItem(page, id))->text(); }
    // Selecting everything makes the first key replace the old text. The keys arrive one by one,
    // so the page also sees the unfinished numbers.
    void Type(int id, const QString& text)
    {
        auto* field = qobject_cast<QLineEdit*>(GetDlgItem(page, id));
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    QAbstractButton* Button(int id) const
    {
        return qobject_cast<QAbstractButton*>(GetDlgItem(page, id));
    }
    QImage Shot() const { return view->Canvas()->grab().toImage(); }

    CImageDoc doc;
    CImageObjectView* view = nullptr;
    CCropDlg* page = nullptr;
};

TEST_F(CropPageTest, ChoosingTheToolShowsTheCanvasWithTheCropButtonOff)
{
    EXPECT_EQ(Text(IDC_CROP_X), "0");
    EXPECT_EQ(Text(IDC_CROP_WIDTH), "100");
    EXPECT_EQ(Text(IDC_CROP_HEIGHT), "80");
    EXPECT_FALSE(Button(IDC_CROP_COMMIT)->isEnabled());
    EXPECT_FALSE(IsCommandLocked());
}

TEST_F(CropPageTest, ADragShowsTheFrameAndAnInsideClickCrops)
{
    const QImage before = Shot();
    // From (20, 15) to (60, 35) makes a rectangle of 40 x 20, the far corner not counted.
    Drag(Client(20, 15), Client(60, 35));
    EXPECT_EQ(Text(IDC_CROP_X), "20");
    EXPECT_EQ(Text(IDC_CROP_Y), "15");
    EXPECT_EQ(Text(IDC_CROP_WIDTH), "40");
    EXPECT_EQ(Text(IDC_CROP_HEIGHT), "20");
    EXPECT_TRUE(Button(IDC_CROP_COMMIT)->isEnabled());
    EXPECT_TRUE(IsCommandLocked());
    // The frame's top edge between the handles, in inverting ink over white.
    const QImage framed = Shot();
    const QPoint edge = Client(40, 15);
    EXPECT_EQ(qGreen(before.pixel(edge)), 255);
    EXPECT_EQ(qGreen(framed.pixel(edge)), 0);

    // Pressing and releasing at one point inside the frame commits the crop.
    Drag(Client(40, 25), Client(40, 25));
    EXPECT_EQ(doc.GetWidth(), 40);
    EXPECT_EQ(doc.GetHeight(), 20);
    COLORREF c = 0;
    // The crop moves the origin to (20, 15), so the red block's corner at (30, 20) is now at (10,
    // 5).
    doc.GetActiveLayer()->GetImage()->GetPixelRGB(10, 5, &c);
    EXPECT_EQ(c, RGB(255, 0, 0));
    EXPECT_EQ(doc.GetUndoName(), "Crop");
    EXPECT_FALSE(Button(IDC_CROP_COMMIT)->isEnabled());
    EXPECT_FALSE(IsCommandLocked());
    QApplication::processEvents();
    const QImage cropped = Shot();
    // The block now covers x 10 to 29 and y 5 to 14, so this point is red, with no green, while
    // (35, 2) lies on white.
    EXPECT_EQ(qGreen(cropped.pixel(Client(15, 10))), 0);
    EXPECT_EQ(qGreen(cropped.pixel(Client(35, 2))), 255) << "no frame is left";
}

TEST_F(CropPageTest, TypedCentimetresMoveTheRectangleAndTheButtonCrops)
{
    Drag(Client(10, 10), Client(40, 30));
    auto* unit = qobject_cast<QComboBox*>(GetDlgItem(page, IDC_CROP_UNIT));
    unit->setCurrentIndex(2);
    emit unit->activated(2);
    EXPECT_EQ(GetProfileInt("crop", "wunit", 0), 2);
    EXPECT_EQ(Text(IDC_CROP_X), "0.353"); // 10 px at 72 ppi
    Type(IDC_CROP_X, "2.54");
    // 2.54 cm at 72 ppi is 72 pixels, so the rectangle moves from x 10 to x 72.
    EXPECT_EQ(page->Values().pixels[0], 72);
    EXPECT_EQ(Text(IDC_CROP_WIDTH), "1.058"); // the size stays 30 px

    // In inches the same rectangle shows at once.
    unit->setCurrentIndex(1);
    emit unit->activated(1);
    EXPECT_EQ(Text(IDC_CROP_X), "1.000");

    QTest::mouseClick(Button(IDC_CROP_COMMIT), Qt::LeftButton);
    // The moved rectangle runs from 72 to 102, past the canvas edge at 100, and the result is
    // still the full 30 pixels wide.
    EXPECT_EQ(doc.GetWidth(), 30);
    EXPECT_EQ(doc.GetHeight(), 20);
    EXPECT_FALSE(IsCommandLocked());
}

TEST_F(CropPageTest, ARefusedCropStaysOpenAndLocked)
{
    Drag(Client(10, 10), Client(40, 30));
    // A negative width is refused with the same message as a zero one, and the crop stays open so
    // that the value can be corrected.
    Type(IDC_CROP_WIDTH, "-5");
    QTest::mouseClick(Button(IDC_CROP_COMMIT), Qt::LeftButton);
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text, "No zero width or height");
    EXPECT_EQ(doc.GetWidth(), 100);
    EXPECT_TRUE(Button(IDC_CROP_COMMIT)->isEnabled());
    EXPECT_TRUE(IsCommandLocked());

    // Closing drops the crop without changing the document; the tool stays chosen but inactive.
    QTest::mouseClick(Button(IDC_CROP_CLOSE), Qt::LeftButton);
    EXPECT_FALSE(IsCommandLocked());
    EXPECT_FALSE(Button(IDC_CROP_COMMIT)->isEnabled());
    EXPECT_EQ(current_tool->state, TOOL_INACTIVE);
}

TEST_F(CropPageTest, LayerOnlyIsStoredAndResetClearsIt)
{
    Button(IDC_CROP_LAYER_ONLY)->click();
    // The fallback is the opposite of the expected value here and after the reset, so a missing
    // entry fails both checks.
    EXPECT_EQ(GetProfileInt("crop", "layer only", 0), 1);
    ASSERT_TRUE(page->ExecuteCommand(ID_TOOLOPTIONS_RESET));
    EXPECT_FALSE(Button(IDC_CROP_LAYER_ONLY)->isChecked());
    EXPECT_EQ(GetProfileInt("crop", "layer only", 1), 0);
}

TEST_F(CropPageTest, ClosingTheViewEndsAnOpenCrop)
{
    Drag(Client(10, 10), Client(40, 30));
    ASSERT_TRUE(IsCommandLocked());
    window->setCentralWidget(new QWidget);
    // Replacing the central widget only schedules the old view for deletion; this carries it out
    // at once, so the checks below run with the view gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the view goes
    view = nullptr;
    EXPECT_FALSE(IsCommandLocked());
    EXPECT_FALSE(Button(IDC_CROP_COMMIT)->isEnabled());
    EXPECT_EQ(crop_page, nullptr);
    // The page's buttons find no crop to act on.
    QTest::mouseClick(Button(IDC_CROP_CLOSE), Qt::LeftButton);
    EXPECT_EQ(doc.GetWidth(), 100);
}

} // namespace
