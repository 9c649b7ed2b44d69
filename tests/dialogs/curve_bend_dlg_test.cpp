// The Warp dialog driven on screen: drags in the graph and the preview picture, OK as one
// "Warp" group, Cancel leaving image and history alone, the curves of the last OK, point
// files from the dialogs; and the spare Text On Curve dialog on its own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "adjust/adjust_fixtures.h"
#include "app/qt_app_support.h"
#include "base/files/DataFolders.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "dialogs/CurveBendDlgView.h"
#include "dialogs/CurvePointFiles.h"
#include "dialogs/CurveTextDlgView.h"
#include "document/CommandLock.h"
#include "document/Sprite.h"
#include "effects/curve_bend.h"
#include "platform/message_box.h"
#include "settings_test_support.h"
#include "temp_home.h"

namespace {

// Gives each position a repeatable, scattered colour, so that moved or resampled pixels show up in
// comparisons. The unsigned products may wrap, which is well defined. For (0, 1) the value is
// 40503, which gives red 198, green 19 and blue 0.
Rgba Varied(int x, int y)
{
    const unsigned h = unsigned(x) * 2654435761u ^ unsigned(y) * 40503u;
    return {int((h >> 3) & 0xFF), int((h >> 11) & 0xFF), int((h >> 19) & 0xFF), 255};
}

// Takes a copy row by row with alpha included, so it stays valid after the image has been changed
// or replaced.
std::vector<Rgba> Pixels(CDibImage* image)
{
    std::vector<Rgba> pixels;
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x) {
            COLORREF c = 0;
            image->GetPixelRGB(x, y, &c);
            pixels.push_back({GetRValue(c), GetGValue(c), GetBValue(c), image->GetAlpha(x, y)});
        }
    return pixels;
}

std::vector<std::string> UndoNames(const CImageDoc& doc)
{
    std::vector<std::string> names;
    for (const auto& step : doc.GetUndoArray())
        names.push_back(step->m_strName);
    return names;
}

class CurveBendDlgTest : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        TestQtApp();
        // The curves of the last OK are global and outlive a dialog. Without this reset a test
        // would open with the curves an earlier test left behind.
        g_curveBendLastValid = FALSE;
        SetMessagePrompter(prompter);
    }
    void TearDown() override
    {
        // A test may end with its dialog still open. m_view is null once the view is gone, so only
        // a living dialog is cancelled here; the events are then processed so that its closing is
        // finished before the prompter and the globals are reset.
        if (m_view)
            m_view->Dialog().OnCancel();
        QApplication::processEvents();
        SetMessagePrompter(nullptr);
        g_curveBendLastValid = FALSE;
        SetCommandLock(FALSE);
        FreshProfileTest::TearDown();
    }

    // The reference is good only while the dialog is open. After OK or Cancel the tests process
    // events and then look at m_view, which turns null by itself.
    CurveBendDlgView& Open(AdjustDocument& d)
    {
        m_view = curve_bend_open(d.layer->GetImage(), nullptr);
        EXPECT_NE(m_view, nullptr);
        QApplication::processEvents();
        return *m_view;
    }
    QImage PreviewShot() { return m_view->PreviewBox()->grab().toImage(); }
    QImage GraphShot() { return m_view->GraphBox()->grab().toImage(); }
    // A drag in the graph box from `from` to `to`, released at `to`.
    void Drag(QPoint from, QPoint to)
    {
        QWidget* graph = m_view->GraphBox();
        QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, from);
        // The stop halfway makes the graph see a real movement with the button down before the end
        // point arrives.
        QTest::mouseMove(graph, (from + to) / 2);
        QTest::mouseMove(graph, to);
        QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, to);
        QApplication::processEvents();
    }

    // Records the messages so that no test waits for an answer on screen; the test of the point
    // files reads them back.
    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    QPointer<CurveBendDlgView> m_view;
};

TEST_F(CurveBendDlgTest, OpensOverAThumbnailWithTheLockSet)
{
    AdjustDocument d(200, 400, Varied, false);
    CurveBendDlgView& view = Open(d);
    EXPECT_EQ(view.windowTitle(), "Warp");
    EXPECT_TRUE(IsCommandLocked());
    EXPECT_EQ(g_openEffectDialog, &view.Dialog());
    ASSERT_NE(g_curveBend, nullptr);
    // The thumbnail keeps the proportions: 400 high becomes 128, a factor of 0.32, and 200 x 0.32
    // = 64.
    CDibImage* thumb = g_curveBend->thumbnailLayer->GetImage();
    EXPECT_EQ(thumb->GetWidth(), 64);
    EXPECT_EQ(thumb->GetHeight(), 128);
    EXPECT_FALSE(view.PreviewCheck()->isChecked());
    // Hidden controls keep the angle 0 and the smoothing on.
    EXPECT_EQ(view.Dialog().CurveAngle(), 0.0);
    EXPECT_TRUE(view.Dialog().Antialias());
    EXPECT_FALSE(view.Item(IDC_CURVE_KNOB)->isVisible());
    EXPECT_FALSE(view.Item(IDC_CURVE_ANTIALIAS)->isVisible());
    view.Dialog().OnCancel();
    QApplication::processEvents();
    EXPECT_EQ(m_view, nullptr);
    EXPECT_EQ(g_curveBend, nullptr);
    EXPECT_FALSE(IsCommandLocked());
    EXPECT_EQ(g_openEffectDialog, nullptr);
}

TEST_F(CurveBendDlgTest, DragsInTheGraphChangeThePreview)
{
    AdjustDocument d(120, 80, Varied, true);
    CurveBendDlgView& view = Open(d);
    const QImage graphBefore = GraphShot();
    const QImage before = PreviewShot();
    view.PreviewCheck()->click();
    EXPECT_EQ(PreviewShot(), before); // straight outlines bend nothing

    // Starts in the middle of the graph and pulls upward, since y grows downward in the widget. An
    // outline without added points uses two slots, so more than two means that the drag has put in
    // a point.
    Drag(QPoint(131, 131), QPoint(131, 40));
    EXPECT_NE(GraphShot(), graphBefore);
    EXPECT_NE(PreviewShot(), before);
    EXPECT_GT(curve_bend_used_slots(*g_curveBend, kCurveBendUpper), 2);

    // Lower, Mirror: the bent preview changes again; the image itself never does.
    const QImage upperOnly = PreviewShot();
    view.LowerRadio()->click();
    EXPECT_EQ(g_curveBend->currentOutline, kCurveBendLower);
    view.Button(IDC_CURVE_MIRROR)->click();
    EXPECT_NE(PreviewShot(), upperOnly);
    // Previewing, dragging and mirroring must leave no undo step; only OK writes history.
    EXPECT_TRUE(d.doc.GetUndoArray().empty());
}

TEST_F(CurveBendDlgTest, ReleaseOutsideTheGraphDoesNotBendAgain)
{
    AdjustDocument d(120, 80, Varied, true);
    CurveBendDlgView& view = Open(d);
    view.PreviewCheck()->click();
    // The layer's address serves as the mark of a bend: a new bend puts another layer here, so an
    // unchanged pointer means that nothing was computed again.
    const CSprite* bent = g_curveBend->bentPreviewLayer;
    Drag(QPoint(131, 131), QPoint(131, 400));
    EXPECT_EQ(g_curveBend->bentPreviewLayer, bent);
    // The release at y = 400 lies outside the graph, yet it must still end the drag, or later
    // mouse moves would go on pulling the point.
    EXPECT_FALSE(view.Dialog().IsDragging());
    Drag(QPoint(131, 131), QPoint(140, 100));
    EXPECT_NE(g_curveBend->bentPreviewLayer, bent);
}

TEST_F(CurveBendDlgTest, OkIsOneWarpGroupThatUndoesExactly)
{
    AdjustDocument d(101, 30, Varied, false);
    const std::vector<Rgba> before = Pixels(d.layer->GetImage());
    CurveBendDlgView& view = Open(d);
    Drag(QPoint(131, 131), QPoint(131, 105)); // a point at (0.5, 0.6)
    view.Button(IDOK)->click();
    QApplication::processEvents();
    EXPECT_EQ(m_view, nullptr);
    EXPECT_EQ(g_curveBend, nullptr);

    CDibImage* bent = d.layer->GetImage();
    EXPECT_EQ(bent->GetHeight(), 40);
    EXPECT_TRUE(bent->HasAlpha());
    const std::vector<std::string> names = UndoNames(d.doc);
    // front and back below need at least one name.
    ASSERT_FALSE(names.empty());
    // The group has a "Warp" entry at each end, with the steps that do the work, such as "Layer
    // Resize", between them.
    EXPECT_EQ(names.front(), "Warp");
    EXPECT_EQ(names.back(), "Warp");
    EXPECT_NE(std::find(names.begin(), names.end(), "Layer Resize"), names.end());

    // One call has to take back the whole group, not just its last step.
    d.doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_TRUE(d.doc.GetUndoArray().empty());
    // The image is fetched from the layer again, because the pointer taken before the undo may no
    // longer be the layer's image.
    CDibImage* restored = d.layer->GetImage();
    ASSERT_EQ(restored->GetWidth(), 101);
    ASSERT_EQ(restored->GetHeight(), 30);
    EXPECT_FALSE(restored->HasAlpha());
    // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of pixel values.
    EXPECT_TRUE(Pixels(restored) == before);

    // The next opening starts from the curves of that OK.
    Open(d);
    // The release at y = 105 counts as 102 below the top of the graph, and heights are measured
    // from the bottom: (255 - 102) / 255 = 0.6. The middle of the graph falls into slot 8.
    EXPECT_DOUBLE_EQ(g_curveBend->points[kCurveBendUpper][8][1], (255 - 102) / 255.0);
}

TEST_F(CurveBendDlgTest, CancelAfterPreviewsLeavesImageAndHistory)
{
    AdjustDocument d(60, 40, Varied, true);
    const std::vector<Rgba> before = Pixels(d.layer->GetImage());
    CurveBendDlgView& view = Open(d);
    view.PreviewCheck()->click();
    Drag(QPoint(131, 131), QPoint(131, 60));
    view.Button(IDC_CURVE_SWAP)->click();
    // A close from outside is a Cancel.
    SendMessage(g_openEffectDialog, WM_CLOSE, 0, 0);
    QApplication::processEvents();
    EXPECT_EQ(m_view, nullptr);
    EXPECT_TRUE(d.doc.GetUndoArray().empty());
    EXPECT_TRUE(Pixels(d.layer->GetImage()) == before);
    // A cancelled dialog must not pass its curves on to the next opening.
    EXPECT_FALSE(g_curveBendLastValid);
}

TEST_F(CurveBendDlgTest, PointFilesFromTheDialogs)
{
    TempFolder folder;
    CurveBendState s;
    const std::string good = folder / "bend.pnt";
    // Stands in for the file dialog: it hands over a fixed path and returns true, as if the user
    // had chosen it. The path is captured by value because the returned function outlives the
    // argument.
    auto chooser = [](std::string path) {
        return [path](bool, const std::string&, std::string& out) {
            out = path;
            return true;
        };
    };
    // Holds only in the fresh profile. The save that follows stores the chosen file's folder under
    // "textoncurve", "dir".
    EXPECT_EQ(CurvePointsFolder(), GetCurvesFolder());
    ASSERT_TRUE(SaveCurvePoints(s, chooser(good)));
    EXPECT_EQ(GetProfileString("textoncurve", "dir"), folder.path().string());

    const std::string bad = folder.Write("sub_bad.pnt", "not a point file\n");
    // The folder "none" does not exist, so opening this path fails for writing as well as for
    // reading.
    const std::string missing = folder / "none/x.pnt";
    EXPECT_FALSE(LoadCurvePoints(s, chooser(missing)));
    EXPECT_FALSE(LoadCurvePoints(s, chooser(bad)));
    EXPECT_FALSE(SaveCurvePoints(s, chooser(missing)));
    // Three failures give three messages, so the successful save before them gave none. The count
    // must hold before the entries are indexed.
    ASSERT_EQ(prompter->prompts.size(), 3u);
    EXPECT_EQ(prompter->prompts[0].text, "Unable to open file " + missing);
    EXPECT_EQ(prompter->prompts[1].text, "Error in reading file " + bad);
    EXPECT_EQ(prompter->prompts[2].text, "Unable to open file " + missing);
    EXPECT_TRUE(LoadCurvePoints(s, chooser(good)));
    // A chooser that returns false is a cancelled file dialog, and the load reports that nothing
    // was read.
    EXPECT_FALSE(LoadCurvePoints(s, [](bool, const std::string&, std::string&) { return false; }));
}

TEST_F(CurveBendDlgTest, TextOnCurveDrivenAlone)
{
    // With no Warp dialog open there is no state to share, which is why this dialog has to own
    // one.
    ASSERT_EQ(g_curveBend, nullptr);
    QPointer<CurveTextDlgView> view =
        CurveTextDlgView::Open(std::make_unique<CCurveTextDlg>(), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(view->windowTitle(), "Text On Curve");
    EXPECT_TRUE(view->Dialog().OwnsState());
    EXPECT_TRUE(IsCommandLocked());
    const QImage before = view->GraphBox()->grab().toImage();
    QWidget* graph = view->GraphBox();
    QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, QPoint(131, 131));
    QTest::mouseMove(graph, QPoint(131, 30));
    QTest::mouseRelease(graph, Qt::LeftButton, Qt::NoModifier, QPoint(131, 30));
    // The two ends and the dragged point make three slots; Reset below brings the count back to
    // two.
    EXPECT_EQ(curve_bend_used_slots(view->Dialog().State(), kCurveBendUpper), 3);
    EXPECT_NE(view->GraphBox()->grab().toImage(), before);

    view->PreviewCheck()->click();
    EXPECT_TRUE(view->Dialog().IsPreviewOn());
    EXPECT_TRUE(view->Button(IDOK)->isEnabled());
    view->Button(IDC_CURVE_RESET)->click();
    EXPECT_EQ(curve_bend_used_slots(view->Dialog().State(), kCurveBendUpper), 2);
    view->Button(IDOK)->click();
    QApplication::processEvents();
    EXPECT_EQ(view, nullptr);
    EXPECT_FALSE(IsCommandLocked());
    EXPECT_EQ(g_openEffectDialog, nullptr);
}

TEST_F(CurveBendDlgTest, TextOnCurveUsesTheOpenWarpState)
{
    AdjustDocument d(40, 40, Varied, true);
    Open(d);
    QPointer<CurveTextDlgView> text =
        CurveTextDlgView::Open(std::make_unique<CCurveTextDlg>(), nullptr);
    EXPECT_FALSE(text->Dialog().OwnsState());
    // The addresses are compared: both dialogs must work on the same state, not on equal copies.
    EXPECT_EQ(&text->Dialog().State(), g_curveBend);
    text->Button(IDCANCEL)->click();
    QApplication::processEvents();
    EXPECT_EQ(text, nullptr);
    ASSERT_NE(g_curveBend, nullptr); // the Warp dialog's state stays
}

} // namespace
