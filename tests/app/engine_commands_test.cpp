// Tile, the automatic corrections, Auto Sharpen, the two inverts, Lens Flare and Apply Last
// Filter/Effect from the running program's menus, down to the layer's pixels and what the
// window shows.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTest>

#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "base/settings/profile.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/last_filter.h"
#include "image/DibImage.h"
#include "platform/command_router.h"
#include "res/command_ids.h"
#include "started_program.h"
#include "view/ImageObjectView.h"

namespace {

// Runs filter and correction commands from the menus on a generated ramp, then compares the active
// layer's pixels, the undo name and the colour drawn on the canvas. The expected window colour is
// read from the layer rather than written as a constant, so the same check serves any effect. The
// helpers work on the active window, so a picture has to be open before they are used. The last
// filter's id is a global shared by the tests, and the stored settings are what a repeated filter
// works from.
class EngineCommands : public StartedProgramTest {
protected:
    // Opens a 120 x 80 image (wider and higher than Auto Sharpen's radius): a dark ramp of
    // colours with a light stripe.
    CImageDoc* OpenRamp()
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(120, 80, 24));
        // Stripes three pixels wide start at x = 0, 30, 60 and 90. The ramp between them stays
        // clear of 255, with red up to 20 + 119 = 139, green up to 30 + 79 * 2 = 188 and blue up
        // to 60 + 49 = 109, so no channel wraps.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x)
                image.SetPixelRGB(x, y,
                                  x % 30 < 3 ? RGB(230, 220, 210)
                                             : RGB(20 + x, 30 + y * 2, 60 + (x + y) % 50));
        return OpenAsBmp(image, "ramp.bmp");
    }
    void Trigger(UINT id)
    {
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(MenuEnabled(id));
        app->GetMainFrame()->Actions().ActionsFor(id).front()->trigger();
    }
    CImageObjectView* View()
    {
        return dynamic_cast<CImageObjectView*>(
            app->GetMainFrame()->MDIGetActive()->GetActiveView());
    }
    QPoint Client(int x, int y)
    {
        int cx = 0, cy = 0;
        View()->Mapping().ImageToClient(x, y, &cx, &cy);
        return QPoint(cx, cy);
    }
    static COLORREF LayerPixel(CImageDoc* doc, int x, int y)
    {
        COLORREF value = 0;
        doc->GetActiveLayer()->GetImage()->GetPixelRGB(x, y, &value);
        return value;
    }
    QColor Shown(int x, int y)
    {
        // repaint() draws at once instead of waiting for the event loop, so the grab follows the
        // layer's latest change.
        View()->Canvas()->repaint();
        return View()->Canvas()->grab().toImage().pixelColor(Client(x, y));
    }
    static QColor AsQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
};

TEST_F(EngineCommands, MenuCommandsChangeTheLayerAndTheWindowAsOneStep)
{
    struct Case {
        UINT id;
        const char* undoName;
    };
    const Case cases[] = {
        {ID_EFFECT_TILE, "Tile"},
        {ID_ADJUST_AUTO_GAMMA, "Auto Gamma"},
        {ID_ADJUST_AUTO_COLOR, "Auto Color"},
        {ID_ADJUST_AUTO_SHARPEN, "Auto Sharpen"},
        {ID_EFFECT_INVERT_COLOR_ONLY, "Invert Color Only"},
        {ID_EFFECT_INVERT_LUMINOSITY, "Invert Luminosity"},
    };
    // Each case opens its own picture and closes it at the end, which is why the command is
    // expected to be disabled again at the top of the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.undoName);
        EXPECT_FALSE(MenuEnabled(c.id)); // no image yet
        CImageDoc* doc = OpenRamp();
        ASSERT_NE(doc, nullptr);
        ASSERT_TRUE(MenuEnabled(c.id));
        std::vector<COLORREF> before;
        // The top row is kept as a sample. One differing pixel in it is enough to count as a
        // change, whatever the effect does.
        for (int x = 0; x < 120; ++x)
            before.push_back(LayerPixel(doc, x, 0));
        Trigger(c.id);
        bool changed = false;
        for (int x = 0; x < 120; ++x)
            changed = changed || LayerPixel(doc, x, 0) != before[x];
        EXPECT_TRUE(changed);
        EXPECT_EQ(doc->GetUndoName(), c.undoName);
        // x = 4 lies just past the first stripe, on the ramp.
        EXPECT_EQ(Shown(4, 0), AsQColor(LayerPixel(doc, 4, 0)));
        ASSERT_TRUE(TheCommandRouter().Execute(ID_EDIT_UNDO));
        EXPECT_EQ(LayerPixel(doc, 0, 0), before[0]);
        // Clearing the flag lets the picture close without a question about saving, and the check
        // after the loop wants no prompts at all.
        doc->SetModifiedFlag(FALSE);
        TheCommandRouter().Execute(ID_FILE_CLOSE);
    }
    EXPECT_TRUE(prompter->prompts.empty());
}

TEST_F(EngineCommands, TileMakesOppositeCornersMeet)
{
    CImageDoc* doc = OpenRamp();
    ASSERT_NE(doc, nullptr);
    Trigger(ID_EFFECT_TILE);
    EXPECT_EQ(LayerPixel(doc, 0, 0), LayerPixel(doc, 60, 40));
    // The command leaves its id in this global, which Apply Last Filter works from.
    EXPECT_EQ(g_nLastFilterCommand, ID_EFFECT_TILE);
}

TEST_F(EngineCommands, LensFlarePaintsWhereTheUserClicks)
{
    CImageDoc* doc = OpenRamp();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(MenuEnabled(ID_FILTER_LENS_FLARE));
    const COLORREF before = LayerPixel(doc, 30, 20);
    Trigger(ID_FILTER_LENS_FLARE);
    EXPECT_EQ(LayerPixel(doc, 30, 20), before); // nothing until the click
    EXPECT_EQ(g_nLastFilterCommand, ID_FILTER_LENS_FLARE);

    // The click goes to the canvas in client coordinates, so the image point is mapped first.
    QTest::mouseClick(View()->Canvas(), Qt::LeftButton, Qt::NoModifier, Client(30, 20));
    const COLORREF lit = LayerPixel(doc, 30, 20);
    EXPECT_GT(GetRValue(lit), 200);
    // The point lies on a light stripe, as 30 % 30 = 0, so its green starts at 220 and still has
    // to rise.
    EXPECT_GT(GetGValue(lit), GetGValue(before));
    EXPECT_GT(GetRValue(lit), GetRValue(LayerPixel(doc, 110, 75))); // far from the flare
    EXPECT_EQ(doc->GetUndoName(), "Flare");
    EXPECT_EQ(Shown(30, 20), AsQColor(lit));
    ASSERT_TRUE(TheCommandRouter().Execute(ID_EDIT_UNDO));
    EXPECT_EQ(LayerPixel(doc, 30, 20), before);
}

TEST_F(EngineCommands, ApplyLastFilterRepeatsTheLastFilterWithItsStoredSettings)
{
    CImageDoc* doc = OpenRamp();
    ASSERT_NE(doc, nullptr);
    // The global may still hold a command from an earlier test; 0 stands for no last filter and
    // disables the command.
    g_nLastFilterCommand = 0;
    EXPECT_FALSE(MenuEnabled(ID_FILTER_APPLY_LAST));
    Trigger(ID_EFFECT_INVERT_COLOR_ONLY);
    ASSERT_TRUE(MenuEnabled(ID_FILTER_APPLY_LAST));
    // Only the start is compared, which leaves room for a key after the name.
    EXPECT_TRUE(app->GetMainFrame()
                    ->Actions()
                    .ActionsFor(ID_FILTER_APPLY_LAST)
                    .front()
                    ->text()
                    .startsWith("Apply Invert Color Only"));

    // A frame whose settings its dialog left in the store grows the canvas.
    WriteProfileInt("frame", "width", 10);
    WriteProfileInt("frame", "height", 20);
    // Setting the id by hand takes the place of a run through the frame's dialog. The repeat then
    // needs only this id and the stored settings.
    g_nLastFilterCommand = ID_FILTER_FRAME_AND_BORDER;
    Trigger(ID_FILTER_APPLY_LAST);
    // The frame is added on both sides: 120 + 2 * 10 = 140 wide and 80 + 2 * 20 = 120 high.
    EXPECT_EQ(doc->GetWidth(), 140);
    EXPECT_EQ(doc->GetHeight(), 120);
    EXPECT_EQ(doc->GetActiveLayer()->GetName(), "Frame");
    EXPECT_EQ(doc->GetUndoName(), "Frame");
    EXPECT_EQ(Shown(0, 0), AsQColor(LayerPixel(doc, 0, 0)));
    ASSERT_TRUE(TheCommandRouter().Execute(ID_EDIT_UNDO));
    EXPECT_EQ(doc->GetWidth(), 120);
    // Undo takes back the frame alone, so the invert made earlier is the newest step again.
    EXPECT_EQ(doc->GetUndoName(), "Invert Color Only");
    EXPECT_TRUE(prompter->prompts.empty());
}

} // namespace
