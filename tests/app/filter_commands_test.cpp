// The filter and colour preset commands end to end: from the command router through the
// document's handlers to the pixels and the history of an opened image.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/shell/MainFrame.h"
#include "app/shell/ZentroApp.h"
#include "base/state/program_state.h"
#include "dialogs/WaveletDlg.h"
#include "dialogs/modal_script.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "effects/last_filter.h"
#include "formats/ImageFormatRegistry.h"
#include "image/DibImage.h"
#include "platform/command_router.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "qt_app_support.h"
#include "res/command_ids.h"
#include "temp_home.h"

namespace {

class FilterCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
        app = std::make_unique<CZentroApp>();
        ASSERT_TRUE(app->InitInstance({"velmora"}));
        SetMessagePrompter(prompter);
    }
    void TearDown() override
    {
        app.reset();
        SetMessagePrompter(nullptr);
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }

    static bool Enabled(UINT id) { return TheCommandRouter().Update(id).enabled; }
    static bool Run(UINT id) { return TheCommandRouter().Execute(id); }

    // Opens a 12 x 10 image whose left half is dark and right half light.
    CImageDoc* OpenImage()
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(12, 10, 24));
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x)
                image.SetPixelRGB(x, y, x < 6 ? RGB(30, 60, 90) : RGB(220, 200, 180));
        const std::string path = folder / "halves.bmp";
        EXPECT_NE(image.SaveToFile(path.c_str(), kSaveFormatBmp), 0);
        g_pProgramState->currentFileName = path;
        g_pProgramState->secondFileName = path;
        return dynamic_cast<CImageDoc*>(app->GetMainFrame()->OpenCurrentFile(FALSE, 0));
    }

    static COLORREF Pixel(CImageDoc* doc, int x, int y)
    {
        COLORREF c = 0;
        doc->GetActiveLayerImage()->GetPixelRGB(x, y, &c);
        return c;
    }

    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    std::unique_ptr<CZentroApp> app;
    TempFolder folder;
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
    EXPECT_FALSE(Enabled(ID_FILTER_GAUSSIAN_BLUR));
    EXPECT_FALSE(Run(ID_FILTER_GAUSSIAN_BLUR));
}

TEST_F(FilterCommands, WaveletDecomposeAsksAndAddsLayers)
{
    CImageDoc* doc = OpenImage();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Enabled(ID_EFFECT_WAVELET_DECOMPOSE));
    ModalScript<CWaveletDlg> script(
        [](CWaveletDlg& dlg) { return dlg.OnOK("2") ? IDOK : IDCANCEL; });

    ASSERT_TRUE(Run(ID_EFFECT_WAVELET_DECOMPOSE));
    EXPECT_EQ(doc->GetLayerList().GetCount(), 1 + 2 + 1);
    EXPECT_EQ(doc->GetUndoName(), "Wavelet Decompose");
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_EQ(doc->GetLayerList().GetCount(), 1);
}
