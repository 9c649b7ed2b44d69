#pragma once
// What the window shows to help the user (Quick Mask, a shown alpha channel, a layer shown as
// its mask, a colour channel turned off), each turned on and off in the running program over
// the paper fixture, for the tests of what leaves the program: saved files and merged copies
// are what they are with the aid off. A turned-off layer mask leaves the layer whole, as it
// shows.

#include <functional>
#include <string>

#include "dialogs/MaskOptionDlgs.h"
#include "dialogs/modal_script.h"
#include "document/Sprite.h"
#include "document/WorkFile.h"
#include "palettes/ChannelDlg.h"
#include "palettes/LayerDlg.h"
#include "palettes/PalettePanes.h"
#include "res/command_ids.h"
#include "res/palette_controls.h"
#include "running_app.h"
#include "tests/document/paper_fixture.h"

// What a command made of the picture: bytes that must be the same with the aid on and off,
// and the colour it holds at `DisplayAidsTest::kMaskedPixel`.
struct AidOutput {
    std::string bytes;
    COLORREF masked = 0;
};

class DisplayAidsTest : public RunningAppTest {
protected:
    static constexpr int kCell = 4;
    // A pixel of the red layer's column that its mask hides.
    static constexpr POINT kMaskedPixel{4 * kCell + 1, 1};

    // Starts the program with the Layers and Channels palettes shown.
    void StartWithPalettes()
    {
        StartProgram();
        RunCommandOf(ID_VIEW_LAYERS);
        RunCommandOf(ID_VIEW_CHANNELS);
        ASSERT_NE(g_pLayerPalette, nullptr);
        ASSERT_NE(g_pChannelPalette, nullptr);
    }

    // Opens the paper fixture, saved as the work file `stem`.zjw, with the masked red layer
    // active; null when it did not open.
    CImageDoc* OpenFixture(const std::string& stem)
    {
        CImageDoc fixture;
        BuildPaperFixture(fixture, kCell);
        EXPECT_TRUE(SaveWorkFile(fixture, stem + ".zjw"));
        CImageDoc* doc = Open(stem + ".zjw");
        if (!doc)
            return nullptr;
        ClickLayerRow(kMaskedRow, 70);
        EXPECT_NE(doc->GetActiveLayer()->GetLayerMask(), nullptr);
        return doc;
    }

    // For each aid: opens the fixture in the started program, turns the aid on and takes
    // `output` (named by a path stem of the test's folder), turns the aid off and takes it
    // again. Both must be the same and show the red layer under its mask, unless the row
    // turned the mask off.
    void ExpectEachAidLeftOut(const std::function<AidOutput(const std::string& stem)>& output)
    {
        const auto newChannel = [] {
            ModalScript<CChannelOption> accept([](CChannelOption&) { return IDOK; });
            SendMessage(g_pChannelPalette, WM_IDLE_UPDATE);
            ASSERT_TRUE(g_pChannelPalette->RunCommand(IDC_CHANNEL_NEW));
        };
        const struct {
            const char* name;
            std::function<void()> turnOn;
            // Back to what the output must be: the aid off, or for a turned-off mask no mask
            // at all.
            std::function<void()> turnOff;
            bool maskApplied;
        } rows[] = {
            {"Quick Mask on", [] { RunCommandOf(ID_SELECT_QUICK_MASK_MODE); },
             [] { RunCommandOf(ID_SELECT_QUICK_MASK_MODE); }, true},
            {"an alpha channel shown", newChannel, [] { ClickChannelEye(3); }, true},
            {"the layer mask shown", [] { RunCommandOf(ID_LAYER_SHOW_MASK); },
             [] { RunCommandOf(ID_LAYER_SHOW_MASK); }, true},
            {"the red channel's eye off", [] { ClickChannelEye(0); }, [] { ClickChannelEye(0); },
             true},
            {"the layer mask turned off", [] { ClickLayerRow(kMaskedRow, kMaskCellX, true); },
             [] { RunCommandOf(ID_LAYER_DELETE_MASK); }, false},
        };
        StartWithPalettes();
        int index = 0;
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            const std::string stem = folder / ("doc" + std::to_string(index++));
            ASSERT_NE(OpenFixture(stem), nullptr);

            row.turnOn();
            const AidOutput withAid = output(stem + "-aid");
            row.turnOff();
            const AidOutput plain = output(stem + "-plain");
            EXPECT_EQ(withAid.bytes, plain.bytes);
            // The mask hides the left half of the red layer, unless it is turned off.
            const PaperColour want = row.maskApplied ? kPaperColumns[4] : kPaperColumns[6];
            EXPECT_NEAR(GetRValue(withAid.masked), want.r, kPaperTolerance);
            EXPECT_NEAR(GetGValue(withAid.masked), want.g, kPaperTolerance);
            EXPECT_NEAR(GetBValue(withAid.masked), want.b, kPaperTolerance);
        }
        EXPECT_TRUE(PromptTexts().empty());
    }

    // A press and release on the eye of a row of the Channels palette (0: red).
    static void ClickChannelEye(int row)
    {
        SendMessage(g_pChannelPalette, WM_IDLE_UPDATE);
        SendMessage(g_pChannelPalette, WM_LIST_DRAG_BEGIN, row, 10);
        SendMessage(g_pChannelPalette, WM_LIST_DROP, row, 10);
    }

private:
    // The Layers palette's rows, top first: the hidden layer, the masked red one, the bottom
    // one.
    static constexpr int kMaskedRow = 1;
    static constexpr int kMaskCellX = 100;

    static void ClickLayerRow(int row, int x, bool ctrl = false)
    {
        SendMessage(g_pLayerPalette, WM_IDLE_UPDATE);
        g_pLayerPalette->List()->m_wCtrlState = ctrl ? 0x80 : 0;
        SendMessage(g_pLayerPalette, WM_LIST_ZONE_CLICK, row, x);
        g_pLayerPalette->List()->m_wCtrlState = 0;
    }
    static void RunCommandOf(UINT id) { ASSERT_TRUE(TheCommandRouter().Execute(id)); }
};
