// The filter and colour preset commands end to end: from the command router through the
// document's handlers to the pixels and the history of an opened image.

#include <gtest/gtest.h>

#include <QAction>
#include <QDockWidget>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/WaveletDlg.h"
#include "dialogs/modal_script.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "effects/effect_dialogs.h"
#include "effects/filter_command_table.h"
#include "document/last_filter.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "started_program.h"

namespace {

class FilterCommands : public StartedProgramTest {
protected:
    // Opens a 12 x 10 image whose left half is dark and right half light.
    CImageDoc* OpenImage()
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(12, 10, 24));
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x)
                image.SetPixelRGB(x, y, x < 6 ? RGB(30, 60, 90) : RGB(220, 200, 180));
        return OpenAsBmp(image, "halves.bmp");
    }

    static COLORREF Pixel(CImageDoc* doc, int x, int y)
    {
        COLORREF c = 0;
        doc->GetActiveLayerImage()->GetPixelRGB(x, y, &c);
        return c;
    }

};

} // namespace

TEST_F(FilterCommands, BlurSoftensTheEdgeAndUndoesInOneStep)
{
    EXPECT_FALSE(Enabled(ID_FILTER_BLUR)); // no image yet
    CImageDoc* doc = OpenImage();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Enabled(ID_FILTER_BLUR));
    const COLORREF before = Pixel(doc, 5, 4);

    ASSERT_TRUE(Run(ID_FILTER_BLUR));
    EXPECT_NE(Pixel(doc, 5, 4), before); // the blur leaves a 3-pixel border
    EXPECT_EQ(doc->GetUndoName(), "Blur");
    EXPECT_EQ(g_nLastFilterCommand, ID_FILTER_BLUR);

    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_EQ(Pixel(doc, 5, 4), before);
}

TEST_F(FilterCommands, APresetFromTheMenuChangesTheLayerAsOneStep)
{
    CImageDoc* doc = OpenImage();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Enabled(ID_PRESET_CROSS_PROCESS));
    const int layers = doc->GetLayerList().GetCount();

    ASSERT_TRUE(Run(ID_PRESET_CROSS_PROCESS));
    // Cross Process lifts the blue of dark pixels and holds light red at full.
    EXPECT_GT(GetBValue(Pixel(doc, 0, 0)), 90);
    EXPECT_EQ(GetRValue(Pixel(doc, 11, 0)), 255);
    EXPECT_EQ(doc->GetLayerList().GetCount(), layers);
    EXPECT_EQ(doc->GetUndoName(), "Cross Process");
    EXPECT_EQ(g_nLastFilterCommand, ID_PRESET_CROSS_PROCESS);

    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_EQ(Pixel(doc, 0, 0), RGB(30, 60, 90));
}

TEST_F(FilterCommands, DialogCommandsWithoutTheirDialogStayOff)
{
    ASSERT_NE(OpenImage(), nullptr);
    // Every dialog command has its dialog by now: take one away.
    SetEffectDialogOpener(ID_FILTER_GAUSSIAN_BLUR, nullptr);
    EXPECT_FALSE(Enabled(ID_FILTER_GAUSSIAN_BLUR));
    EXPECT_FALSE(Run(ID_FILTER_GAUSSIAN_BLUR));
}

TEST_F(FilterCommands, OnAnOpenImageExactlyTheCommandsThatCanRunAreOn)
{
    struct Row {
        UINT id;
        bool runs;
        bool onMenu;
    };
    std::vector<Row> rows = {
        {ID_FILTER_FIND_EDGES, true, true},
        {ID_FILTER_BLUR, true, true},
        {ID_FILTER_DESPECKLE, true, true},
        {ID_FILTER_HORIZONTAL_EDGES, true, false},
        {ID_FILTER_VERTICAL_EDGES, true, false},
        {ID_FILTER_MEAN, true, false},
        {ID_ADJUST_AUTO_SHARPEN, true, true},
        {ID_ADJUST_AUTO_GAMMA, true, true},
        {ID_ADJUST_AUTO_COLOR, true, true},
        {ID_EFFECT_WAVELET_DECOMPOSE, true, true},
        {ID_EFFECT_BLEACH_BYPASS, true, true},
        {ID_FILTER_WARP, true, true},
        {ID_EFFECT_VINTAGE_PHOTO, true, true},
        {ID_EFFECT_OLD_PHOTO, true, false},
        {ID_FILTER_HSV_NOISE, true, true},
    };
    // A dialog command is on exactly when the program has registered its dialog.
    for (const DialogCommand& c : DialogCommands())
        rows.push_back({c.id, FindEffectDialogOpener(c.id) != nullptr, false});

    for (const Row& row : rows)
        EXPECT_FALSE(Enabled(row.id)) << row.id << " without an image";
    CImageDoc* doc = OpenImage();
    ASSERT_NE(doc, nullptr);
    app->GetMainFrame()->UpdateCommandStates();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(Enabled(row.id), row.runs);
        if (!row.onMenu)
            continue;
        const std::vector<QAction*> actions = app->GetMainFrame()->Actions().ActionsFor(row.id);
        ASSERT_FALSE(actions.empty());
        EXPECT_EQ(actions.front()->isEnabled(), row.runs);
    }
    // The three edge and mean filters have no menu item; the router reaches them.
    for (const UINT id : {ID_FILTER_HORIZONTAL_EDGES, ID_FILTER_VERTICAL_EDGES, ID_FILTER_MEAN}) {
        ASSERT_TRUE(Run(id));
        EXPECT_EQ(doc->GetUndoName(), "Filter") << id;
    }
}

TEST_F(FilterCommands, WaveletDecomposeAsksAndAddsLayers)
{
    CImageDoc* doc = OpenImage();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Enabled(ID_EFFECT_WAVELET_DECOMPOSE));
    ModalScript<CWaveletDlg> script(
        [](CWaveletDlg& dlg) { return dlg.OnOK("2") ? IDOK : IDCANCEL; });
    QDockWidget* layersPane = app->GetMainFrame()->PaneOfPalette(Palette::Layers, nullptr);
    ASSERT_NE(layersPane, nullptr);
    layersPane->hide();

    ASSERT_TRUE(Run(ID_EFFECT_WAVELET_DECOMPOSE));
    EXPECT_TRUE(layersPane->isVisible()); // the new layers come into view
    EXPECT_EQ(doc->GetLayerList().GetCount(), 1 + 2 + 1);
    EXPECT_EQ(doc->GetUndoName(), "Wavelet Decompose");
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_EQ(doc->GetLayerList().GetCount(), 1);
}
