// What the window shows to help the user (Quick Mask, a shown alpha channel, a layer shown as
// its mask, a colour channel turned off) stays out of the file Save As writes: the file is the
// one written with the aid off. A turned-off layer mask leaves the layer whole, as it shows.

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "dialogs/MaskOptionDlgs.h"
#include "dialogs/MyFileDialog.h"
#include "dialogs/SaveImageDlg.h"
#include "dialogs/SaveOptionDlgs.h"
#include "dialogs/modal_script.h"
#include "document/Channel.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/WorkFile.h"
#include "palettes/ChannelDlg.h"
#include "palettes/LayerDlg.h"
#include "palettes/PalettePanes.h"
#include "res/command_ids.h"
#include "res/file_type_codes.h"
#include "res/palette_controls.h"
#include "running_app.h"
#include "tests/document/paper_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string SavedBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The colour of the written PNG's pixel.
COLORREF PngPixel(const std::string& path, int x, int y)
{
    CImageDoc back;
    back.SetFileType(FILETYPE_PNG);
    COLORREF colour = COLORREF(-1);
    if (back.OnOpenDocument(path) && back.GetLayerList().GetCount() == 1)
        back.GetLayerList().GetTop()->GetImage()->GetPixelRGB(x, y, &colour);
    return colour;
}

class DisplayAidsSave : public RunningAppTest {
protected:
    // Save As through the file chooser, the PNG filter and the dialogs taken as offered.
    void SaveAsPng(const std::string& path)
    {
        ModalScript<MyFileDialog> chooser([&path](MyFileDialog& dlg) {
            dlg.m_ofn.nFilterIndex = 9;
            dlg.SetChosenPaths({path});
            return IDOK;
        });
        ModalScript<CSaveImageDlg> preview([](CSaveImageDlg&) { return IDOK; });
        ModalScript<CPngSaveDlg> options([](CPngSaveDlg&) { return IDOK; });
        ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE_AS));
        ASSERT_TRUE(fs::exists(path));
    }
};

// The Layers palette's rows, top first: the hidden layer, the masked red one, the bottom one.
constexpr int kMaskedRow = 1;
constexpr int kMaskCellX = 100;

void ClickLayerRow(int row, int x, bool ctrl = false)
{
    SendMessage(g_pLayerPalette, WM_IDLE_UPDATE);
    g_pLayerPalette->List()->m_wCtrlState = ctrl ? 0x80 : 0;
    SendMessage(g_pLayerPalette, WM_LIST_ZONE_CLICK, row, x);
    g_pLayerPalette->List()->m_wCtrlState = 0;
}

// A press and release on the eye of a row of the Channels palette.
void ClickChannelEye(int row)
{
    SendMessage(g_pChannelPalette, WM_IDLE_UPDATE);
    SendMessage(g_pChannelPalette, WM_LIST_DRAG_BEGIN, row, 10);
    SendMessage(g_pChannelPalette, WM_LIST_DROP, row, 10);
}

void RunCommandOf(UINT id)
{
    ASSERT_TRUE(TheCommandRouter().Execute(id));
}

} // namespace

TEST_F(DisplayAidsSave, SaveAsPngWritesThePictureWithoutTheWindowsAids)
{
    const auto newChannel = [] {
        ModalScript<CChannelOption> accept([](CChannelOption&) { return IDOK; });
        SendMessage(g_pChannelPalette, WM_IDLE_UPDATE);
        ASSERT_TRUE(g_pChannelPalette->RunCommand(IDC_CHANNEL_NEW));
    };
    const struct {
        const char* name;
        std::function<void()> turnOn;
        // Back to what the file must be: the aid off, or for a turned-off mask no mask at all.
        std::function<void()> turnOff;
        bool maskApplied;
    } rows[] = {
        {"Quick Mask on", [] { RunCommandOf(ID_SELECT_QUICK_MASK_MODE); },
         [] { RunCommandOf(ID_SELECT_QUICK_MASK_MODE); }, true},
        {"an alpha channel shown", newChannel, [] { ClickChannelEye(3); }, true},
        {"the layer mask shown", [] { RunCommandOf(ID_LAYER_SHOW_MASK); },
         [] { RunCommandOf(ID_LAYER_SHOW_MASK); }, true},
        {"the red channel's eye off", [] { ClickChannelEye(0); }, [] { ClickChannelEye(0); }, true},
        {"the layer mask turned off", [] { ClickLayerRow(kMaskedRow, kMaskCellX, true); },
         [] { RunCommandOf(ID_LAYER_DELETE_MASK); }, false},
    };
    StartProgram();
    RunCommandOf(ID_VIEW_LAYERS);
    RunCommandOf(ID_VIEW_CHANNELS);
    ASSERT_NE(g_pLayerPalette, nullptr);
    ASSERT_NE(g_pChannelPalette, nullptr);
    constexpr int kCell = 4;
    int index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string stem = folder / ("doc" + std::to_string(index++));
        CImageDoc fixture;
        BuildPaperFixture(fixture, kCell);
        ASSERT_TRUE(SaveWorkFile(fixture, stem + ".zjw"));
        CImageDoc* doc = Open(stem + ".zjw");
        ASSERT_NE(doc, nullptr);
        ClickLayerRow(kMaskedRow, 70); // the red layer becomes the active one
        ASSERT_NE(doc->GetActiveLayer()->GetLayerMask(), nullptr);

        row.turnOn();
        SaveAsPng(stem + "-aid.png");
        row.turnOff();
        SaveAsPng(stem + "-plain.png");
        EXPECT_EQ(SavedBytes(stem + "-aid.png"), SavedBytes(stem + "-plain.png"));
        // The mask hides the left half of the red layer, unless it is turned off.
        const COLORREF shown = PngPixel(stem + "-aid.png", 4 * kCell + 1, 1);
        const PaperColour want = row.maskApplied ? kPaperColumns[4] : kPaperColumns[6];
        EXPECT_NEAR(GetRValue(shown), want.r, kPaperTolerance);
        EXPECT_NEAR(GetGValue(shown), want.g, kPaperTolerance);
        EXPECT_NEAR(GetBValue(shown), want.b, kPaperTolerance);
    }
    EXPECT_TRUE(PromptTexts().empty());
}
