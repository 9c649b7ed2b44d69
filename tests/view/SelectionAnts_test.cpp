// The marching ants on a real view, offscreen: drawn over the image, marching with the view's
// timers, hidden while Ctrl and Alt are held, gone after Deselect.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include "base/settings/app_settings.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "platform/command_router.h"
#include "platform/timers.h"
#include "res/command_ids.h"
#include "tests/app/qt_app_support.h"
#include "tests/view/view_test_document.h"
#include "view/ImageObjectView.h"

namespace {

// A 40 x 30 red canvas with the selection (10, 5)-(30, 20), in a 200 x 150 view at 100 %.
class ViewAntsTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        SetTimerClock(m_clock);
        m_saved = g_appSettings;
        g_appSettings.fitOnOpen = 0;
        g_appSettings.showGrid = 0;
        m_doc.SetCanvasSize(40, 30);
        auto* image = new CDibImage;
        image->CreateDIB(40, 30, 24);
        image->FillRect(0, 0, 40, 30, RGB(255, 0, 0));
        CSprite* layer = CreateLayerFromImage(nullptr, image, "layer", 100, 0, nullptr, &m_doc);
        m_doc.GetLayerList().AddTop(layer);
        m_doc.SetActiveLayer(layer);
        m_doc.SetSelection(CChannel::NewSelection(40, 30, &m_doc));
        m_doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 10, 5, 20, 15);
        m_view = NewTestView<CImageObjectView>(m_doc);
    }
    void TearDown() override
    {
        m_view.reset();
        g_appSettings = m_saved;
        SetTimerClock(nullptr);
    }

    QImage Shot() { return m_view->Canvas()->grab().toImage(); }
    QPoint Client(int x, int y) const
    {
        int cx = 0, cy = 0;
        m_view->Mapping().ImageToClient(x, y, &cx, &cy);
        return QPoint(cx, cy);
    }
    // What the ants of `phase` show at client pixel p: white for groups phase .. phase + 3.
    static QColor AntAt(QPoint p, int phase)
    {
        return ((p.x() - p.y() - phase) & 7) < 4 ? Qt::white : Qt::black;
    }
    // The pixels of the selection's border ring, in client coordinates.
    std::vector<QPoint> Ring() const
    {
        std::vector<QPoint> ring;
        for (int x = 10; x < 30; ++x)
            for (int y : {5, 19})
                ring.push_back(Client(x, y));
        for (int y = 6; y < 19; ++y)
            for (int x : {10, 29})
                ring.push_back(Client(x, y));
        return ring;
    }
    void ExpectAnts(const QImage& shot, int phase)
    {
        for (const QPoint& p : Ring())
            ASSERT_EQ(shot.pixelColor(p), AntAt(p, phase)) << p.x() << ", " << p.y();
        // Just outside and inside the ring the image shows.
        for (const QPoint& p : {Client(9, 10), Client(30, 10), Client(20, 4), Client(20, 20),
                                Client(11, 6), Client(28, 18)})
            EXPECT_EQ(shot.pixelColor(p), QColor(255, 0, 0)) << p.x() << ", " << p.y();
    }
    void ExpectNoAnts(const QImage& shot)
    {
        for (const QPoint& p : Ring())
            ASSERT_EQ(shot.pixelColor(p), QColor(255, 0, 0)) << p.x() << ", " << p.y();
    }

    std::shared_ptr<ManualTimerClock> m_clock = std::make_shared<ManualTimerClock>();
    AppSettings m_saved;
    CImageDoc m_doc;
    std::unique_ptr<CImageObjectView> m_view;
};

TEST_F(ViewAntsTest, AntsMarchAlongTheSelectionAndGoWithDeselect)
{
    ExpectNoAnts(Shot()); // the first paint makes the ants; they start 15 ms later
    ASSERT_NE(m_view->GetSelectionAnts(), nullptr);
    m_clock->Advance(15);
    ExpectAnts(Shot(), 0);
    m_clock->Advance(300);
    ExpectAnts(Shot(), 1);

    ASSERT_TRUE(m_view->ExecuteCommand(ID_SELECT_DESELECT));
    EXPECT_EQ(m_view->GetSelectionAnts(), nullptr);
    EXPECT_FALSE(m_doc.HasSelection());
    ExpectNoAnts(Shot());
    m_clock->Advance(1000);
    ExpectNoAnts(Shot());
    EXPECT_EQ(m_doc.GetUndoName(), "Select");
}

TEST_F(ViewAntsTest, DeselectIsEnabledOnlyWithASelection)
{
    CCmdUI ui(ID_SELECT_DESELECT);
    ASSERT_TRUE(m_view->UpdateCommand(&ui));
    EXPECT_TRUE(ui.enabled);
    m_view->DeselectAll(FALSE);
    CCmdUI after(ID_SELECT_DESELECT);
    m_view->UpdateCommand(&after);
    EXPECT_FALSE(after.enabled);
}

TEST_F(ViewAntsTest, NewTextDeselectsAndIsEnabledOnlyOverAFloatingTextLayer)
{
    const auto enabled = [this] {
        CCmdUI ui(ID_TEXT_NEW);
        m_view->UpdateCommand(&ui);
        return ui.enabled;
    };
    CSprite* layer = m_doc.GetActiveLayer();
    EXPECT_FALSE(enabled());
    m_doc.SetFloatingLayer(layer);
    EXPECT_FALSE(enabled()); // an image layer floats
    layer->SetKind(LAYER_KIND_TEXT);
    EXPECT_TRUE(enabled());

    ASSERT_TRUE(m_view->ExecuteCommand(ID_TEXT_NEW));
    EXPECT_FALSE(m_doc.HasSelection());
    EXPECT_EQ(m_doc.GetUndoName(), "Select");
    m_doc.SetFloatingLayer(nullptr);
}

TEST_F(ViewAntsTest, ZoomingRebuildsTheAntsAtTheNewScale)
{
    Shot();
    m_clock->Advance(15);
    const RECT before = m_view->GetSelectionAnts()->GetOutlineArea();
    m_view->SetZoom(2.0f);
    Shot();
    m_clock->Advance(15);
    // What was rebuilt is the outline at the new scale (where the new object lies tells
    // nothing: the freed one's place may be reused).
    const RECT after = m_view->GetSelectionAnts()->GetOutlineArea();
    EXPECT_NEAR(RectWidth(after), 2 * RectWidth(before), 1);
    EXPECT_NEAR(RectHeight(after), 2 * RectHeight(before), 1);
    const QImage shot = Shot();
    // The top edge now runs along client row 2 * 5, two client pixels per canvas pixel.
    for (int x = 10 * 2; x < 30 * 2; ++x) {
        const QPoint p = Client(0, 5) + QPoint(x, 0);
        ASSERT_EQ(shot.pixelColor(p), AntAt(p, 0)) << x;
    }
}

TEST_F(ViewAntsTest, CtrlAltHidesTheAntsUntilTheKeysAreReleased)
{
    Shot();
    m_clock->Advance(15);
    // As the window system reports it: the state before the key, which the event adds.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier);
    QApplication::sendEvent(m_view.get(), &press);
    EXPECT_TRUE(m_view->GetSelectionAnts()->IsHidden());
    m_clock->Advance(1000);
    ExpectNoAnts(Shot());

    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    QApplication::sendEvent(m_view.get(), &release);
    EXPECT_FALSE(m_view->GetSelectionAnts()->IsHidden());
    m_clock->Advance(15);
    ExpectAnts(Shot(), 0);
}

} // namespace
