// Layers > Layer Styles end to end: the commands' enable rule on layers with and without
// alpha, Stroke from the menu through its dialog's preview and OK to the layer on screen, and
// the image window's paints while a style runs.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>

#include "app/shell/busy_work.h"
#include "base/settings/profile.h"
#include "dialogs/EffectDlgView.h"
#include "document/CommandLock.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "effects/layer_style_commands.h"
#include "platform/status.h"
#include "res/command_ids.h"
#include "started_program.h"
#include "view/ImageObjectView.h"
#include "view/ImageViewWidget.h"

namespace {

constexpr int kSide = 24;

class LayerStyleMenu : public StartedProgramTest {
protected:
    // A grey image whose layer gets alpha with a clear border of 6 pixels round an opaque
    // square.
    CImageDoc* OpenShape()
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(kSide, kSide, 24));
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                image.SetPixelRGB(x, y, RGB(128, 128, 128));
        return OpenAsBmp(image, "shape.bmp");
    }
    static void ClearBorder(CImageDoc* doc)
    {
        doc->AddAlphaChannel();
        CDibImage* layer = doc->GetActiveLayer()->GetImage();
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (x < 6 || y < 6 || x >= kSide - 6 || y >= kSide - 6)
                    layer->SetAlpha(x, y, 0);
    }
    static int CountRed(const QImage& shot)
    {
        int red = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                red += shot.pixelColor(x, y) == QColor(255, 0, 0);
        return red;
    }
};

std::vector<int> Pixels(CImageDoc* doc)
{
    std::vector<int> pixels;
    const CDibImage* composite = doc->GetCompositeImage();
    for (int y = 0; y < composite->GetHeight(); ++y)
        for (int x = 0; x < composite->GetWidth(); ++x) {
            COLORREF colour = 0;
            composite->GetPixelRGB(x, y, &colour);
            pixels.push_back(static_cast<int>(colour));
            pixels.push_back(composite->HasAlpha() ? composite->GetAlpha(x, y) : 255);
        }
    return pixels;
}

// The composite as the image window's paints meet it while a command is busy.
class BusyPaintWatcher : public QObject {
public:
    BusyPaintWatcher(CImageDoc* doc, QWidget* canvas) : m_doc(doc)
    {
        canvas->installEventFilter(this);
    }
    std::vector<std::vector<int>> seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && WaitCursorDepth() > 0)
            seen.push_back(Pixels(m_doc));
        return false;
    }

private:
    CImageDoc* m_doc;
};

} // namespace

TEST_F(LayerStyleMenu, OnForALayerWithAlphaOffWithout)
{
    CImageDoc* doc = OpenShape();
    ASSERT_NE(doc, nullptr);
    for (const LayerStyleCommand& c : LayerStyleCommands())
        EXPECT_FALSE(MenuEnabled(c.id)) << c.id << " without alpha";
    ClearBorder(doc);
    for (const LayerStyleCommand& c : LayerStyleCommands())
        EXPECT_TRUE(MenuEnabled(c.id)) << c.id << " with alpha";
}

TEST_F(LayerStyleMenu, StrokeFromTheMenuPreviewsAndOkKeepsTheStrokeLayer)
{
    CImageDoc* doc = OpenShape();
    ASSERT_NE(doc, nullptr);
    ClearBorder(doc);
    WriteProfileInt("stroke", "position", 2); // outside
    WriteProfileInt("stroke", "size", 3);
    EXPECT_EQ(CountRed(Shot(doc)), 0);

    ASSERT_TRUE(MenuEnabled(ID_LAYER_STYLE_STROKE));
    app->GetMainFrame()->Actions().ActionsFor(ID_LAYER_STYLE_STROKE).front()->trigger();
    EffectDlgView* dialog = ShownDialog<EffectDlgView>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Stroke");
    EXPECT_TRUE(IsCommandLocked());
    EXPECT_FALSE(MenuEnabled(ID_LAYER_STYLE_SATIN));

    dialog->PreviewCheck()->click();
    EXPECT_EQ(doc->GetLayerList().GetCount(), 2);
    dialog->OkButton()->setFocus();
    dialog->OkButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(ShownDialog<EffectDlgView>(), nullptr);
    EXPECT_FALSE(IsCommandLocked());

    ASSERT_EQ(doc->GetLayerList().GetCount(), 2);
    CSprite* stroke = doc->GetLayerList().GetAt(0);
    EXPECT_EQ(stroke->GetName(), "Stroke");
    EXPECT_EQ(doc->GetActiveLayer(), doc->GetLayerList().GetAt(1));
    EXPECT_EQ(doc->GetUndoName(), "Stroke");
    // The band: 3 pixels outside the square's edge, opaque red; nothing inside.
    int ox = 0, oy = 0;
    stroke->GetPosition(&ox, &oy);
    CDibImage* band = stroke->GetImage();
    COLORREF colour = 0;
    band->GetPixelRGB(4 - ox, 12 - oy, &colour);
    EXPECT_EQ(colour, RGB(255, 0, 0));
    EXPECT_EQ(band->GetAlpha(4 - ox, 12 - oy), 255);
    EXPECT_EQ(band->GetAlpha(2 - ox, 12 - oy), 0);
    EXPECT_EQ(band->GetAlpha(12 - ox, 12 - oy), 0);
    // About 18 x 18 - 12 x 12 pixels, less the rounded outer corners.
    EXPECT_GT(CountRed(Shot(doc)), 150);

    // The image window is the active one again once the dialog has gone.
    app->GetMainFrame()->activateWindow();
    QApplication::processEvents();
    EXPECT_TRUE(MenuEnabled(ID_LAYER_STYLE_SATIN));
    ASSERT_TRUE(MenuEnabled(ID_EDIT_UNDO));
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_EQ(doc->GetLayerList().GetCount(), 1);
}

TEST_F(LayerStyleMenu, CancelTakesThePreviewBack)
{
    CImageDoc* doc = OpenShape();
    ASSERT_NE(doc, nullptr);
    ClearBorder(doc);
    ASSERT_TRUE(MenuEnabled(ID_LAYER_STYLE_OUTER_GLOW));
    app->GetMainFrame()->Actions().ActionsFor(ID_LAYER_STYLE_OUTER_GLOW).front()->trigger();
    EffectDlgView* dialog = ShownDialog<EffectDlgView>();
    ASSERT_NE(dialog, nullptr);
    dialog->PreviewCheck()->click();
    EXPECT_EQ(doc->GetLayerList().GetCount(), 2);
    dialog->CancelButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(doc->GetLayerList().GetCount(), 1);
}

// A paint while the style runs shows the picture of before: the half-made document is not
// composited, a pass over the whole canvas each time on a large image.
TEST_F(LayerStyleMenu, PaintsWhileAStyleRunsShowThePictureOfBefore)
{
    CImageDoc* doc = OpenShape();
    ASSERT_NE(doc, nullptr);
    ClearBorder(doc);
    Shot(doc);
    const std::vector<int> before = Pixels(doc);
    auto* view = dynamic_cast<CImageObjectView*>(doc->GetImageView());
    ASSERT_NE(view, nullptr);
    const int pumpInterval = std::exchange(BusyWork::pumpIntervalMs, 0);
    BusyPaintWatcher watcher(doc, view->Canvas());
    for (const UINT id : {ID_LAYER_STYLE_OUTER_GLOW, ID_LAYER_STYLE_BEVEL_AND_EMBOSS}) {
        app->GetMainFrame()->activateWindow();
        QApplication::processEvents();
        app->GetMainFrame()->Actions().ActionsFor(id).front()->trigger();
        EffectDlgView* dialog = ShownDialog<EffectDlgView>();
        ASSERT_NE(dialog, nullptr);
        dialog->OkButton()->setFocus();
        dialog->OkButton()->click();
        QApplication::processEvents();
        Shot(doc);
        const std::vector<int> after = Pixels(doc);
        EXPECT_NE(after, before) << id;
        for (const std::vector<int>& seen : watcher.seen)
            EXPECT_TRUE(seen == before || seen == after) << id << ": a half-made picture";
        watcher.seen.clear();
        ASSERT_TRUE(Run(ID_EDIT_UNDO));
        Shot(doc);
        EXPECT_EQ(Pixels(doc), before) << id;
    }
    BusyWork::pumpIntervalMs = pumpInterval;
}
