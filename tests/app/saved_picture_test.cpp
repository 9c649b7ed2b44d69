// The picture Save As writes: without the window's display aids (the file is the one written
// with the aid off), and with every byte of it set, whatever memory the program was given.
// The save settings count the colours of that picture.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <QCoreApplication>
#include <QProcess>
#include <QVariant>

#include "controls/dialog_items.h"
#include "dialogs/OptimizeDlgView.h"
#include "display_aids.h"
#include "document/Channel.h"
#include "document/OptimizeDlg.h"
#include "document/SpriteList.h"
#include "document/TextLayers.h"
#include "res/file_type_codes.h"
#include "res/save_dialogs.h"
#include "save_scripts.h"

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

using DisplayAidsSave = DisplayAidsTest;
using SavedPicture = RunningAppTest;

// The masked text case: a canvas the text layer covers once its text grew, the baseline of the
// text, and the part of the canvas its mask, made for the text before, stays within.
constexpr int kCanvasWidth = 40;
constexpr int kCanvasHeight = 24;
constexpr int kBaseline = 30;
constexpr RECT kMaskBounds{0, 14, 20, kBaseline + 10};
// Where the child run saves the case.
constexpr char kSavePathVariable[] = "VELMORA_TEST_MASKED_TEXT_PNG";

TextLayerSettings TextOfHeight(int pixels)
{
    TextLayerSettings settings;
    settings.font.lfHeight = -pixels;
    settings.font.lfWeight = 400;
    std::snprintf(settings.font.lfFaceName, sizeof settings.font.lfFaceName, "DejaVu Sans");
    settings.color = RGB(200, 10, 20);
    return settings;
}

bool Contains(const RECT& outer, const RECT& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

// Saves the masked text case as PNG in a new run of this test program, whose memory holds
// other bytes than this one's; the file's bytes.
std::string SaveInFreshProcess(const std::string& path)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kSavePathVariable, QString::fromStdString(path));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests",
                 "--gtest_filter=SavedPicture.DISABLED_MaskedTextLayerSavedForTheTestBelow"});
    EXPECT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    EXPECT_TRUE(fs::exists(path));
    return SavedBytes(path);
}

// Forty colours that differ only in red, a column each, written as a BMP at `path`.
constexpr int kRedSteps = 40;
COLORREF RedStep(int column)
{
    return RGB(6 * column, 80, 120);
}
std::string WriteRedSteps(const std::string& path)
{
    CDibImage image;
    EXPECT_TRUE(image.CreateDIB(kRedSteps, 3, 24));
    for (int x = 0; x < kRedSteps; ++x)
        image.FillRect(x, 0, 1, 3, RedStep(x));
    EXPECT_TRUE(WriteBmpFile(image.GetHandle(), path.c_str(), nullptr));
    return path;
}

} // namespace

// With a colour channel turned off the window shows the red steps as one colour; the save
// settings count, and Save As writes, all forty.
TEST_F(DisplayAidsSave, TheSaveSettingsCountTheColoursOfThePictureTheSaveWrites)
{
    const struct {
        const char* name;
        std::function<void()> toggle;
    } rows[] = {
        {"the red channel's eye off", [] { ClickChannelEye(0); }},
        {"Quick Mask on",
         [] { ASSERT_TRUE(TheCommandRouter().Execute(ID_SELECT_QUICK_MASK_MODE)); }},
    };
    StartWithPalettes();
    ModalScript<CSaveImageDlg> preview([](CSaveImageDlg&) { return IDOK; });
    ModalScript<CGifSaveDlg> options([](CGifSaveDlg&) { return IDOK; });
    int index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string stem = folder / ("steps" + std::to_string(index++));
        CImageDoc* doc = Open(WriteRedSteps(stem + ".bmp"));
        ASSERT_NE(doc, nullptr);
        row.toggle();

        COptimizeDlg& settings = *doc->GetOptimizeDlg();
        settings.m_nColorChoice = 0; // Auto: the count is the colour count
        ShowOptimizeDialog(*doc);
        auto* window = dynamic_cast<OptimizeDlgView*>(settings.m_hWindow);
        ASSERT_NE(window, nullptr);
        Settle();
        EXPECT_EQ(GetDlgItem(window, IDC_OPTIMIZE_COLORS_USED)->property("text").toString(),
                  QString::number(kRedSteps));
        EXPECT_EQ(settings.m_nColorCount, kRedSteps);
        window->OnCancel();

        const std::string gif = stem + ".gif";
        {
            SaveAsScript chooser(gif, 10);
            ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE_AS));
        }
        CImageDoc back;
        back.SetFileType(FILETYPE_GIF);
        ASSERT_TRUE(back.OnOpenDocument(gif));
        const CDibImage* written = back.GetLayerList().GetTop()->GetImage();
        ASSERT_EQ(written->GetWidth(), kRedSteps);
        for (int x = 0; x < kRedSteps; ++x) {
            COLORREF colour = 0;
            written->GetPixelRGB(x, 1, &colour);
            EXPECT_EQ(colour, RedStep(x)) << x;
        }
        row.toggle();
    }
    EXPECT_TRUE(PromptTexts().empty());
}

TEST_F(DisplayAidsSave, SaveAsPngWritesThePictureWithoutTheWindowsAids)
{
    ExpectEachAidLeftOut([](const std::string& stem) {
        const std::string path = stem + ".png";
        SaveAsPng(path);
        return AidOutput{SavedBytes(path), PngPixel(path, kMaskedPixel.x, kMaskedPixel.y)};
    });
}

// Run by the test below in a process of its own.
TEST_F(SavedPicture, DISABLED_MaskedTextLayerSavedForTheTestBelow)
{
    const char* path = std::getenv(kSavePathVariable);
    if (!path)
        GTEST_SKIP() << "run by the test below";
    StartProgram();
    CImageDoc* doc = Open(Bmp("canvas.bmp", kCanvasWidth, kCanvasHeight));
    ASSERT_NE(doc, nullptr);
    CSprite* text = doc->CreateTextLayer(TextOfHeight(8), "i", 0, kBaseline, TRUE);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(TheCommandRouter().Execute(ID_LAYER_ADD_MASK_REVEAL_ALL));
    ASSERT_NE(text->GetLayerMask(), nullptr);
    // Larger text renders a larger image; the mask keeps its size.
    doc->ChangeText(text, TextOfHeight(60), "WW", TRUE);
    doc->GetLayerList().GetBottom()->SetVisible(FALSE, FALSE);

    RECT layer;
    text->GetRect(&layer);
    ASSERT_TRUE(Contains(layer, RECT{0, 0, kCanvasWidth, kCanvasHeight}));
    int x = 0, y = 0;
    const CDibImage* mask = text->GetLayerMask()->GetImage();
    mask->GetOffset(x, y);
    ASSERT_TRUE(Contains(kMaskBounds, RECT{x, y, x + mask->GetWidth(), y + mask->GetHeight()}));
    SaveAsPng(path);
    EXPECT_TRUE(PromptTexts().empty());
}

TEST_F(SavedPicture, ALowestTextLayerLargerThanItsMaskSavesTheSameFileClearOutsideTheMask)
{
    const std::string first = folder / "first.png";
    const std::string bytes = SaveInFreshProcess(first);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(SaveInFreshProcess(folder / "second.png"), bytes);

    CImageDoc back;
    back.SetFileType(FILETYPE_PNG);
    ASSERT_TRUE(back.OnOpenDocument(first));
    const CDibImage* image = back.GetLayerList().GetTop()->GetImage();
    ASSERT_EQ(image->GetWidth(), kCanvasWidth);
    ASSERT_EQ(image->GetHeight(), kCanvasHeight);
    ASSERT_TRUE(image->HasAlpha());
    int shownOutsideTheMask = 0;
    for (int y = 0; y < kCanvasHeight; ++y)
        for (int x = 0; x < kCanvasWidth; ++x)
            if (x >= kMaskBounds.right || y < kMaskBounds.top)
                shownOutsideTheMask += image->GetAlpha(x, y) != 0;
    EXPECT_EQ(shownOutsideTheMask, 0);
}
