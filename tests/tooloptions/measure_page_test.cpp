/*
 * Runs a real measuring drag on an image view and checks that the result reaches the measure page.
 * The page, the view and the tool meet through shared state: the drag sets the distance and angle
 * texts, and the page shows them in the chosen unit. The document needs a layer, and the view has
 * to be shown and initialised, before the tool is chosen and the mouse events are sent.
 */
#include "tooloptions/MeasurePage.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "base/settings/profile.h"
#include "controls/dialog_items.h"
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

namespace {

class MeasurePageTest : public ToolBarFixture {
protected:
    void TearDown() override
    {
        // A plain widget replaces the view before the current tool is destroyed and the bar is
        // taken down. The document is a member of the fixture, so it lives until after this
        // method.
        window->setCentralWidget(new QWidget);
        tools_destroy_current();
        ToolBarFixture::TearDown();
    }
    void PickUnit(CMeasureDlg* page, int unit)
    {
        auto* list = qobject_cast<QComboBox*>(GetDlgItem(page, IDC_MEASURE_UNIT));
        list->setCurrentIndex(unit);
        // The signal is emitted by hand because setCurrentIndex does not send activated.
        emit list->activated(unit);
    }
    QString Text(CMeasureDlg* page, int id)
    {
        return qobject_cast<QLineEdit*>(GetDlgItem(page, id))->text();
    }

    CImageDoc doc;
};

TEST_F(MeasurePageTest, AMeasureDragOnAViewFillsThePage)
{
    auto* page = PageOf<CMeasureDlg>(IDD_MEASURE_PAGE);
    ASSERT_NE(page, nullptr);
    // Before anything is measured a unit is only stored.
    PickUnit(page, 2);
    EXPECT_EQ(GetProfileInt("measure", "unit", 0), 2);
    EXPECT_TRUE(Text(page, IDC_MEASURE_DISTANCE).isEmpty());
    // Back to unit 0, pixels, which the expected "50.0 pixels" below relies on.
    PickUnit(page, 0);

    doc.SetCanvasSize(100, 80);
    auto* image = new CDibImage;
    image->CreateDIB(100, 80, 24);
    doc.GetLayerList().AddTop(CreateLayerFromImage(nullptr, image, "layer", 100, 0, nullptr, &doc));
    doc.SetActiveLayerMember(doc.GetLayerList().GetTop());
    image->SetDocument(&doc);
    auto* view = new CImageObjectView(&doc);
    window->setCentralWidget(view);
    window->resize(600, 400);
    window->show();
    view->OnInitialUpdate();
    ASSERT_TRUE(view->ExecuteCommand(ID_TOOL_MEASURE));
    // Turns image coordinates into canvas points through the view's own mapping, so the drag
    // covers the same image pixels whatever the zoom or offset.
    const auto client = [view](int x, int y) {
        int cx, cy;
        view->GetToolView()->ImageToClient(x, y, &cx, &cy, nullptr);
        return QPoint(cx, cy);
    };
    QTest::mousePress(view->Canvas(), Qt::LeftButton, Qt::NoModifier, client(10, 10));
    // The drag spans 30 pixels across and 40 down: the square root of 900 + 1600 is 50, and the
    // arctangent of 40/30 is 53.13 degrees.
    QTest::mouseMove(view->Canvas(), client(40, 50));
    QTest::mouseRelease(view->Canvas(), Qt::LeftButton, Qt::NoModifier, client(40, 50));
    EXPECT_EQ(Text(page, IDC_MEASURE_DISTANCE), "50.0 pixels");
    EXPECT_EQ(Text(page, IDC_MEASURE_ANGLE), "53.13 degrees");

    // A unit change rewrites the distance only.
    PickUnit(page, 1);
    EXPECT_EQ(page->Distance(), measure_distance_text);
    EXPECT_NE(Text(page, IDC_MEASURE_DISTANCE).toStdString().find("inches"), std::string::npos);
    EXPECT_EQ(Text(page, IDC_MEASURE_ANGLE), "53.13 degrees");
    // Leaves the unit at pixels again, since a choice is written to the profile.
    PickUnit(page, 0);
}

} // namespace
