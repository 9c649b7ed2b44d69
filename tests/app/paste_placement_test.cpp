// Where Ctrl+V puts a copy when nothing is selected: on the part of the canvas the image
// window shows, whatever the zoom and scroll position.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include "app/shell/DockChildWnd.h"
#include "document/Channel.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/ViewMessages.h"
#include "res/command_ids.h"
#include "started_program.h"
#include "view/ImageObjectView.h"

namespace {

class PastePlacement : public StartedProgramTest {
protected:
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        StartedProgramTest::TearDown();
    }

    // A white canvas in a 600 x 400 window at the zoom, scrolled to the device position.
    CImageDoc* OpenCanvas(int width, int height, float zoom, POINT scroll)
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(width, height, 24));
        image.FillRGB(255, 255, 255);
        CImageDoc* doc = OpenAsBmp(image, "canvas.bmp");
        if (!doc)
            return nullptr;
        CDockChildWnd* window = app->GetMainFrame()->MDIGetActive();
        window->showNormal();
        window->resize(600, 400);
        QApplication::processEvents();
        auto* view = dynamic_cast<CImageObjectView*>(doc->GetImageView());
        view->SetZoom(zoom);
        view->ScrollToDevicePosition(scroll);
        QApplication::processEvents();
        return doc;
    }

    // Copies the selection (all of the canvas when `piece` is empty), deselects, pastes and
    // gives where the pasted layer lies.
    static POINT CopyDeselectPaste(CImageDoc* doc, const RECT& piece)
    {
        if (piece.right > piece.left)
            doc->GetSelection()->CombineRect(CHANNEL_OP_REPLACE, piece.left, piece.top,
                                             piece.right - piece.left, piece.bottom - piece.top);
        else
            EXPECT_TRUE(Run(ID_SELECT_ALL));
        EXPECT_TRUE(Run(ID_EDIT_COPY));
        EXPECT_TRUE(Run(ID_SELECT_DESELECT));
        EXPECT_TRUE(Run(ID_EDIT_PASTE));
        POINT at{-1000, -1000};
        doc->GetActiveLayer()->GetPosition(&at.x, &at.y);
        EXPECT_TRUE(Run(ID_EDIT_UNDO));
        return at;
    }
};

} // namespace

TEST_F(PastePlacement, TheCopyLandsOnTheVisiblePartOfTheCanvas)
{
    struct Case {
        const char* name;
        SIZE canvas;
        float zoom;
        POINT scroll; // device pixels
        SIZE client;  // the window's client area, in device pixels
        POINT wholeAt;
        POINT pieceAt; // of a 40 x 20 piece
    };
    const Case cases[] = {
        // Centred on the canvas.
        {"canvas smaller than the window", {200, 120}, 1.0f, {0, 0}, {573, 335}, {0, 0}, {80, 50}},
        // Centred on canvas pixels (300, 200) to (859, 521).
        {"larger and scrolled", {2000, 1500}, 1.0f, {300, 200}, {559, 321}, {0, 0}, {559, 350}},
        // Canvas pixels (100, 50) to (379, 210).
        {"zoomed in", {400, 300}, 2.0f, {200, 100}, {559, 321}, {0, 0}, {219, 120}},
        // The whole canvas shows, centred in the window.
        {"zoomed out", {3000, 2000}, 0.125f, {0, 0}, {573, 335}, {0, 0}, {1480, 990}},
        // Canvas pixels (200, 100) to (1318, 742).
        {"zoomed out and scrolled", {2000, 1500}, 0.5f, {100, 50}, {559, 321}, {0, 0}, {739, 411}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageDoc* doc = OpenCanvas(c.canvas.cx, c.canvas.cy, c.zoom, c.scroll);
        ASSERT_NE(doc, nullptr);
        ViewPlacement placement;
        SendMessage(doc->GetImageView(), WM_VIEW_GET_PLACEMENT, 0,
                    reinterpret_cast<LPARAM>(&placement));
        ASSERT_EQ(placement.client.cx, c.client.cx);
        ASSERT_EQ(placement.client.cy, c.client.cy);

        const POINT whole = CopyDeselectPaste(doc, RECT{});
        EXPECT_EQ(whole.x, c.wholeAt.x);
        EXPECT_EQ(whole.y, c.wholeAt.y);
        const POINT piece = CopyDeselectPaste(doc, RECT{0, 0, 40, 20});
        EXPECT_EQ(piece.x, c.pieceAt.x);
        EXPECT_EQ(piece.y, c.pieceAt.y);
        ASSERT_TRUE(Run(ID_FILE_CLOSE));
    }
}

TEST_F(PastePlacement, CtrlVOfAWholeLayerLandsInTheWindowScrolledToACorner)
{
    // A red layer in the canvas's top-left corner, the window at 200 % on another corner:
    // Ctrl+A, Ctrl+C and Ctrl+V must show the copy where the user looks.
    struct Case {
        const char* name;
        SIZE layer;
        bool bottomLeft; // else the bottom-right corner
    };
    const Case cases[] = {
        {"a small layer", {120, 80}, false},
        {"a layer larger than the window", {500, 300}, true},
        {"a layer of the canvas's size", {800, 600}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageDoc* doc = OpenCanvas(800, 600, 1.0f, POINT{0, 0});
        ASSERT_NE(doc, nullptr);
        CDibImage red;
        ASSERT_TRUE(red.CreateDIB(c.layer.cx, c.layer.cy, 24));
        red.FillRGB(255, 0, 0);
        CSprite* copied = doc->AddLayer(
            CreateConvertedLayer(&red, doc, LAYER_CONVERT_COLOUR_ALPHA, "red", 100, 0), -1, FALSE,
            TRUE);
        ASSERT_EQ(doc->GetActiveLayer(), copied);
        auto* view = dynamic_cast<CImageObjectView*>(doc->GetImageView());
        app->GetMainFrame()->activateWindow();
        QApplication::processEvents();
        ChooseFromMenu(ID_VIEW_ZOOM_2_1);
        QTest::keyClick(view, Qt::Key_End);
        if (c.bottomLeft)
            QTest::keyClick(view, Qt::Key_PageUp, Qt::ControlModifier);
        QApplication::processEvents();
        ViewPlacement placement;
        SendMessage(view, WM_VIEW_GET_PLACEMENT, 0, reinterpret_cast<LPARAM>(&placement));
        ASSERT_EQ(placement.zoom, 2.0f);
        // A canvas pixel half shown counts as shown.
        const RECT visible{placement.origin.x, placement.origin.y,
                           std::min(placement.origin.x + (placement.client.cx + 1) / 2, LONG{800}),
                           std::min(placement.origin.y + (placement.client.cy + 1) / 2, LONG{600})};
        ASSERT_EQ(visible.bottom, 600);
        ASSERT_EQ(visible.left == 0, c.bottomLeft);
        const auto redPixels = [doc] {
            const QImage shot = Shot(doc);
            int red = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    red += shot.pixelColor(x, y) == QColor(Qt::red);
            return red;
        };
        const int redBefore = redPixels();

        // The keys come one by one, the idle pass between them as between a user's keys.
        for (Qt::Key key : {Qt::Key_A, Qt::Key_C, Qt::Key_V}) {
            QTest::keyClick(view, key, Qt::ControlModifier);
            QApplication::processEvents();
        }
        CSprite* pasted = doc->GetActiveLayer();
        ASSERT_NE(pasted, copied);
        int x = 0, y = 0;
        pasted->GetPosition(&x, &y);
        const RECT at{x, y, x + c.layer.cx, y + c.layer.cy};
        if (c.layer.cx == 800) {
            EXPECT_EQ(x, 0);
            EXPECT_EQ(y, 0);
        } else {
            EXPECT_EQ(redBefore, 0) << "the copied layer lies outside the window";
        }
        // Within the visible part, or covering it where the copy is larger.
        const auto inView = [](LONG from, LONG to, LONG shownFrom, LONG shownTo) {
            return to - from <= shownTo - shownFrom ? from >= shownFrom && to <= shownTo
                                                    : from <= shownFrom && to >= shownTo;
        };
        EXPECT_TRUE(inView(at.left, at.right, visible.left, visible.right)) << x;
        EXPECT_TRUE(inView(at.top, at.bottom, visible.top, visible.bottom)) << y;
        const POINT middle = view->ImageToClientPoint(
            {(std::max(at.left, visible.left) + std::min(at.right, visible.right)) / 2,
             (std::max(at.top, visible.top) + std::min(at.bottom, visible.bottom)) / 2});
        EXPECT_EQ(Shot(doc).pixelColor(middle.x, middle.y), QColor(Qt::red));
        if (c.layer.cx < 800)
            EXPECT_GT(redPixels(), redBefore);
        doc->SetModifiedFlag(FALSE);
        ASSERT_TRUE(Run(ID_FILE_CLOSE));
    }
}
