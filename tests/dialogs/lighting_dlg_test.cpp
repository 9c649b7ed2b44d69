// The lighting dialog: where the preview sits, the defaults at every opening, the handle's
// grab distance, the timer that coalesces changes, OK as one "Lighting" step, and a replay
// that lights with the stored colour rather than the one chosen in the dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>

#include "adjust/adjust_fixtures.h"
#include "app/qt_app_support.h"
#include "base/settings/profile.h"
#include "controls/ColorSwatchButton.h"
#include "controls/PercentageCtrl.h"
#include "dialogs/LightingDlgView.h"
#include "effects/lighting_engine.h"
#include "effects/lighting_routine.h"
#include "image/DibImage.h"
#include "res/filter_dialogs.h"
#include "settings_test_support.h"

namespace {

// The view with a colour chooser that always picks red.
class RedChoosingView : public LightingDlgView {
public:
    using LightingDlgView::LightingDlgView;
    // Answers in place of a modal colour window, which would otherwise wait for a user; true means
    // that a colour was chosen.
    bool ChooseColor(COLORREF& colour) override
    {
        colour = RGB(255, 0, 0);
        return true;
    }
};

class LightingDlgTest : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        TestQtApp();
    }
    // The dialog works on the fixture's document and image through pointers. The view must be gone
    // before the fixture is, which holds because each test keeps it in a local variable.
    std::unique_ptr<RedChoosingView> Open()
    {
        auto view = std::make_unique<RedChoosingView>(
            std::make_unique<CLightingDlg>(nullptr, &m_photo.doc, m_photo.image));
        view->show();
        return view;
    }
    // Keeps handling events for the given time instead of sleeping, because Qt timers fire only
    // while events are processed.
    static void Wait(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Copies the pixels row by row, so snapshots taken before and after a step can be compared as
    // a whole.
    std::vector<Rgba> Pixels() const
    {
        std::vector<Rgba> pixels;
        for (int y = 0; y < m_photo.image->GetHeight(); ++y)
            for (int x = 0; x < m_photo.image->GetWidth(); ++x)
                pixels.push_back(m_photo.At(x, y));
        return pixels;
    }

    AdjustDocument m_photo{30, 20, ramp_pixel, false};
};

TEST(LightingPreviewRect, TallAndWideImagesFillTheAreaLess40)
{
    struct Case {
        int w, h;
        LightingPreviewRect rect;
    };
    // The area is 320 x 240. For 100 x 200 the height becomes 240 - 40 = 200, the width 100 and x
    // (320 - 100) / 2 = 110. For 50 x 50 the width becomes 320 - 40 = 280, so the height is 280
    // too and y is (240 - 280) / 2 = -20.
    const Case cases[] = {
        {100, 200, {110, 20, 100, 200}}, // tall: the height less 40
        {200, 100, {20, 50, 280, 140}},  // wide: the width less 40
        {50, 50, {20, -20, 280, 280}},   // square counts as wide, taller than the area
        {3, 7, {117, 20, 86, 200}},      // 85.71 wide: placed at 117.14, rounded to 86
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const LightingPreviewRect r = lighting_preview_rect(c.w, c.h, 320, 240);
        EXPECT_EQ(r.x, c.rect.x);
        EXPECT_EQ(r.y, c.rect.y);
        EXPECT_EQ(r.width, c.rect.width);
        EXPECT_EQ(r.height, c.rect.height);
    }
}

TEST_F(LightingDlgTest, EveryOpeningStartsFromTheDefaultsWithTheStoredColour)
{
    WriteProfileInt("lighting", "color", RGB(10, 20, 30));
    for (int opening = 0; opening < 2; ++opening) {
        auto view = Open();
        const std::pair<int, UINT> bars[] = {{IDC_LIGHT_INTENSITY, 10},
                                             {IDC_LIGHT_AMBIENCE, 3},
                                             {IDC_LIGHT_DIFFUSE, 4},
                                             {IDC_LIGHT_MIRROR, 6},
                                             {IDC_LIGHT_GLOSSY, 27}};
        for (const auto& [id, value] : bars) {
            EXPECT_EQ(view->Bar(id)->GetSegmentValue(0), value) << id;
            // The two segments of a bar share a total of 50, so an intensity of 10 leaves 40 for
            // the second one.
            EXPECT_EQ(view->Bar(id)->GetSegmentValue(1), 50 - value) << id;
        }
        EXPECT_EQ(view->TypeCombo()->currentIndex(), 0);
        EXPECT_EQ(view->Dialog().LightColor(), RGB(10, 20, 30));
        // This opening's changes are gone at the next.
        view->Dialog().OnBarChanged(IDC_LIGHT_GLOSSY, 40);
        view->Dialog().OnTypeChange(1);
        // The change lands in settings that are reached without the dialog and remain after it, so
        // the second opening passes only if opening resets them.
        EXPECT_DOUBLE_EQ(lighting_settings().highlight, 40);
        view->Dialog().OnCancel();
    }
}

TEST_F(LightingDlgTest, ThePreviewShowsTheLitLayerInAGreyBorder)
{
    auto view = Open();
    const QImage shot = view->PreviewArea()->grab().toImage();
    // Grabbing the area paints it, and that painting accounts for the single computation.
    EXPECT_EQ(view->Dialog().PreviewComputations(), 1);
    const LightingPreviewRect r = view->Dialog().PreviewRect();
    EXPECT_EQ(r.width, 280); // 30 x 20 is wide
    EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(200, 200, 200));
    // A point a third of the way across and halfway down lies inside the picture, where the
    // border's grey must not appear.
    EXPECT_NE(QColor(shot.pixel(r.x + r.width / 3, r.y + r.height / 2)), QColor(200, 200, 200));
}

TEST_F(LightingDlgTest, APressEightPixelsFromTheHandleDragsNothing)
{
    auto view = Open();
    CLightingDlg& dlg = view->Dialog();
    const POINT at = dlg.Handle().at;
    // The distance to the handle is measured in a straight line and rounded: 8 misses, while 5
    // across and 5 down still takes hold.
    dlg.OnLButtonDown(at.x + 8, at.y);
    EXPECT_FALSE(dlg.IsDragging());
    // 7.07 rounds to 7.
    dlg.OnLButtonDown(at.x + 5, at.y + 5);
    ASSERT_TRUE(dlg.IsDragging());
    const LightingVector before = lighting_settings().lightPosition;
    const LightingPreviewRect r = dlg.PreviewRect();
    dlg.OnMouseMove(r.x + r.width / 2, r.y + r.height / 2);
    EXPECT_NE(lighting_settings().lightPosition.x, before.x);
    // A drag moves the light across the picture and leaves its height z as it was.
    EXPECT_EQ(lighting_settings().lightPosition.z, before.z);
    dlg.OnLButtonUp();
    EXPECT_FALSE(dlg.IsDragging());
}

TEST_F(LightingDlgTest, ABurstOfChangesComputesThePreviewOnce)
{
    auto view = Open();
    view->PreviewArea()->grab();
    // Read after a grab, so the computation for the first painting is already counted.
    const int first = view->Dialog().PreviewComputations();
    const QImage before = view->PreviewArea()->grab().toImage();
    view->Dialog().OnBarChanged(IDC_LIGHT_AMBIENCE, 20);
    view->Dialog().OnBarChanged(IDC_LIGHT_INTENSITY, 30);
    view->Dialog().OnTypeChange(1);
    // The three changes only mark the preview as out of date; the computation waits for the timer,
    // which the wait below lets fire once for all of them.
    EXPECT_EQ(view->Dialog().PreviewComputations(), first);
    Wait(250);
    EXPECT_EQ(view->Dialog().PreviewComputations(), first + 1);
    EXPECT_NE(view->PreviewArea()->grab().toImage(), before);
}

TEST_F(LightingDlgTest, OkLightsTheLayerAsOneStepAndAReplayUsesTheStoredColour)
{
    const std::vector<Rgba> original = Pixels();
    const std::size_t steps = m_photo.doc.GetUndoArray().size();
    {
        auto view = Open();
        view->Dialog().OnCancel();
    }
    // A cancelled dialog leaves neither changed pixels nor an undo step.
    EXPECT_EQ(Pixels(), original);
    EXPECT_EQ(m_photo.doc.GetUndoArray().size(), steps);

    auto view = Open();
    view->ColorButton()->click();
    EXPECT_EQ(view->Dialog().LightColor(), RGB(255, 0, 0));
    view->OkButton()->click();
    EXPECT_EQ(view->result(), QDialog::Accepted);
    EXPECT_EQ(m_photo.doc.GetUndoArray().size(), steps + 1);
    EXPECT_EQ(m_photo.doc.GetUndoName(), "Lighting");
    const std::vector<Rgba> red = Pixels();
    EXPECT_NE(red, original);
    // The chosen colour was this opening's only.
    EXPECT_EQ(GetProfileString("lighting", "color"), "");

    // Undo brings back the unlit layer, so the replay starts from the same pixels as the first run
    // and the two results differ only through the light.
    m_photo.doc.OnEditUndo();
    EXPECT_EQ(Pixels(), original);
    ApplyLighting(nullptr, nullptr, &m_photo.doc);
    const std::vector<Rgba> white = Pixels();
    EXPECT_NE(white, red);
    // Nothing is stored under the colour key, so the replay uses white. The green part tells the
    // two apart, since it is 0 in the chosen red while the red part is full in both.
    EXPECT_EQ(lighting_settings().lightColor.g, 1.0);
}

} // namespace
