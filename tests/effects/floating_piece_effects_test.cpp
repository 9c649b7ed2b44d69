// The effects that work on copies of the active layer, run on floating pixels after the window
// has shown them: the pixels change and float on over their own target (a layer, its mask or an
// alpha channel), the layers an effect leaves stand above them, and one Undo gives back the
// picture and the floating pixels, Redo the result.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/settings/font_settings.h"
#include "base/settings/UndoSettings.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "effect_doc.h"
#include "effects/color_presets.h"
#include "effects/effect_dialogs.h"
#include "effects/layer_style_frame.h"
#include "effects/wavelet_command.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "res/document_undo_kinds.h"
#include "res/effect_strings.h"
#include "res/command_ids.h"
#include "settings_test_support.h"
#include "tests/document/test_support_layers.h"

namespace {

constexpr int kW = 80, kH = 64;
// Where the floating pixels lie on the canvas.
constexpr RECT kPiece{12, 10, 52, 42};

enum class Over { Layer, Mask, Channel };

const char* NameOf(Over over)
{
    switch (over) {
    case Over::Layer:
        return "over the layer";
    case Over::Mask:
        return "over its mask";
    default:
        return "over an alpha channel";
    }
}

// A photo with an alpha channel of varied greys, and pixels floating over the photo (pasted,
// partly transparent, at 60 %), its mask or the channel (floated off a selection with a
// half-selected strip).
struct FloatingDocument {
    explicit FloatingDocument(Over over) : over(over), photo(kW, kH, varied_pixel, false)
    {
        CImageDoc& doc = photo.doc;
        photo.layer->SetName("Photo");
        doc.SetSelection(CChannel::NewSelection(kW, kH, &doc));
        CChannel* channel = CChannel::NewChannel(kW, kH, "Alpha 1", 50, nullptr, &doc);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                channel->GetImage()->SetPixel(x, y, BYTE(varied_pixel(x, y).g));
        doc.AddChannel(channel);
        CDibImage* target = photo.image;
        if (over == Over::Layer) {
            auto* pasted = new CDibImage;
            pasted->CreateDIB(kPiece.right - kPiece.left, kPiece.bottom - kPiece.top, 24);
            pasted->CreateAlpha(255);
            for (int y = 0; y < pasted->GetHeight(); ++y)
                for (int x = 0; x < pasted->GetWidth(); ++x) {
                    const Rgba p = varied_pixel(x + 31, y + 17);
                    pasted->SetPixelRGB(x, y, RGB(p.r, p.g, p.b));
                    pasted->SetAlpha(x, y, BYTE(x < 6 ? 0 : x < 12 ? 128 : 255));
                }
            pasted->SetOffset(kPiece.left, kPiece.top);
            piece = PasteAsFloatingLayer(&doc, target, PASTE_AT_SOURCE, pasted, TRUE, FALSE);
            piece->StoreOpacity(60);
        } else {
            if (over == Over::Mask) {
                photo.layer->AttachMask(photo.layer->CreateMaskChannel(MASK_FILL_GRAYSCALE, FALSE));
                target = photo.layer->GetLayerMask()->GetImage();
            } else {
                target = channel->GetImage();
            }
            photo.Select(kPiece.left, kPiece.top, kPiece.right, kPiece.bottom, 255);
            photo.Select(kPiece.left, kPiece.top, kPiece.left + 6, kPiece.bottom, 128);
            piece = doc.FloatSelection(target, 0, 0, FALSE);
        }
        EXPECT_EQ(doc.GetFloatingLayer(), piece);
        EXPECT_EQ(doc.GetActiveLayer(), piece);
    }

    CImageDoc& Doc() { return photo.doc; }
    // The image the pixels float over as the document holds it now: a command that grows the
    // canvas gives the layer, its mask or the channel a new one.
    CDibImage* Target()
    {
        switch (over) {
        case Over::Layer: return photo.layer->GetImage();
        case Over::Mask: return photo.layer->GetLayerMask()->GetImage();
        default: return photo.doc.GetAlphaChannels().front()->GetImage();
        }
    }

    Over over;
    AdjustDocument photo;
    CSprite* piece = nullptr;
};

// What the user sees after the window has drawn: the picture (colour and alpha), the target
// as its own view shows it, the stack and the floating pixels.
struct View {
    std::vector<long> picture;
    std::vector<long> target;
    std::vector<std::string> stack;
    std::vector<long> piece;
    int pieceBits = 0;
};

View Shown(FloatingDocument& d)
{
    CImageDoc& doc = d.Doc();
    View view;
    view.picture = PixelValues(*doc.ComposePicture());
    view.target = PixelValues(*d.Target());
    view.stack = StackNames(doc.GetLayerList());
    view.piece = PixelValues(*d.piece->GetImage());
    view.pieceBits = d.piece->GetImage()->GetBitCount();
    return view;
}

// How many values differ, for a short report: the size apart counts as one.
std::size_t Differing(const std::vector<long>& a, const std::vector<long>& b)
{
    std::size_t count = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        count += a[i] != b[i];
    return count;
}

void ExpectShows(const View& shown, const View& expected)
{
    EXPECT_EQ(Differing(shown.picture, expected.picture), 0u) << "picture";
    EXPECT_EQ(Differing(shown.target, expected.target), 0u) << "target";
    EXPECT_EQ(shown.stack, expected.stack);
    EXPECT_EQ(Differing(shown.piece, expected.piece), 0u) << "floating pixels";
    EXPECT_EQ(shown.pieceBits, expected.pieceBits);
}

// The pixels float on, over their own target, and are the document's floating layer.
void ExpectFloatingOver(FloatingDocument& d)
{
    CImageDoc& doc = d.Doc();
    EXPECT_EQ(doc.GetFloatingLayer(), d.piece);
    EXPECT_TRUE(d.piece->IsFloating());
    EXPECT_EQ(d.piece->GetFloatTarget(), d.Target());
    EXPECT_TRUE(doc.GetLayerList().Contains(d.piece));
    EXPECT_TRUE(doc.GetLayerList().Contains(doc.GetActiveLayer()));
}

using Routine = int (CImageDoc::*)(HWND, CProgressCtrl*);

// An effect routine run as a menu command runs it: no status window, no progress.
std::function<int(CImageDoc&)> AsCommand(Routine routine)
{
    return [routine](CImageDoc& doc) { return (doc.*routine)(nullptr, nullptr); };
}

std::function<int(CImageDoc&)> SmartContrast(int automatic)
{
    return
        [automatic](CImageDoc& doc) { return doc.ApplySmartContrast(nullptr, nullptr, automatic); };
}

struct Setting {
    const char* section = nullptr;
    const char* key = nullptr;
    int value = 0;
};

struct Row {
    const char* name;
    std::function<int(CImageDoc&)> run;
    // The layers the effect leaves above the floating pixels, top first; none when merged.
    std::vector<std::string> added = {};
    // Whether the effect is in the floating pixels; else only in the layers above them.
    bool changesPiece = true;
    // Written before the run.
    Setting setting = {};
    // The layers the effect leaves below the layer the pixels float over, or below the pixels
    // over an alpha channel, top first.
    std::vector<std::string> below = {};
};

class FloatingPieceEffects : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        WriteSettings();
    }

    // A fresh profile for each run but for the watermark's font and text, and the paint
    // colours.
    static void WriteSettings()
    {
        ClearProfile();
        LOGFONT font{};
        font.lfHeight = -20;
        font.lfWeight = 400;
        std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "DejaVu Sans");
        WriteFontSetting(kWatermarkFontValue, font);
        WriteProfileString("watermark", "title text", "Mark");
        g_foregroundColor = RGB(1, 2, 3);
        g_backgroundColor = RGB(4, 5, 6);
    }
};

TEST_F(FloatingPieceEffects, ThePiecesChangeAndFloatOnAndUndoGivesThemBack)
{
    const Row rows[] = {
        {"Bleach Bypass", AsCommand(&CImageDoc::ApplyBleachBypass)},
        {"Soft Focus", AsCommand(&CImageDoc::ApplySoftFocus)},
        {"Water Paint, unmerged",
         AsCommand(&CImageDoc::ApplyWaterPaint),
         {"Edge Layer"},
         true,
         {"watercolor", "merge", 0}},
        {"Sepia",
         [](CImageDoc& doc) {
             return ApplyColorPreset(doc, *FindColorPreset(ID_PRESET_SEPIA), nullptr, nullptr);
         }},
        {"Old Black Frame",
         [](CImageDoc& doc) { return doc.ApplyDecorativeFrame(nullptr, nullptr, 1); }},
        {"Watermark", AsCommand(&CImageDoc::ApplyWatermark)},
        {"Photo Frame", AsCommand(&CImageDoc::ApplyPhotoFrame)},
        {"Drop Shadow", AsCommand(&CImageDoc::ApplyPhotoDropShadow)},
        // The canvas's corners lie outside the floating pixels.
        {"Round Corners",
         [](CImageDoc& doc) {
             doc.RoundLayerCorners(8);
             return 1;
         },
         {},
         false},
        {"Frame, merged", AsCommand(&CImageDoc::ApplyFrame), {}, true, {"frame", "merge", 1}},
        {"Frame", AsCommand(&CImageDoc::ApplyFrame), {"Frame"}, false},
        {"Smart Sharpen and Local Contrast", SmartContrast(0)},
        {"Smart Sharpen and Local Contrast, unmerged",
         SmartContrast(0),
         {"Contrast", "Smart Sharpen", "Shadow Recovery"},
         false,
         {"smart contrast", "merge", 0}},
        {"Auto Local Contrast", SmartContrast(1)},
        {"Bevel and Emboss",
         AsCommand(&CImageDoc::ApplyBevelEmboss),
         {"highlight", "shadow"},
         false},
        {"Color Pencil on Paper, unmerged",
         AsCommand(&CImageDoc::ApplyColorPencil),
         {"Drawing Layer", "Background Drawing Layer"},
         false,
         {"color pencil", "merge", 0},
         {"Paper Layer"}},
        {"Drop Shadow style",
         AsCommand(&CImageDoc::ApplyDropShadowStyle),
         {},
         false,
         {},
         {"outer shadow"}},
        {"Color Overlay", AsCommand(&CImageDoc::ApplyColorOverlay), {"Color"}, false},
        {"Wavelet Decompose",
         [](CImageDoc& doc) {
             SetWaveletScalesAsker([](int& scales) {
                 scales = 2;
                 return true;
             });
             RunWaveletDecompose(doc);
             SetWaveletScalesAsker(nullptr);
             return 1;
         },
         {"Wavelet scale 1", "Wavelet scale 2", "Wavelet residual"},
         false},
    };
    for (const Row& row : rows)
        for (const Over over : {Over::Layer, Over::Mask, Over::Channel}) {
            SCOPED_TRACE(testing::Message() << row.name << ", " << NameOf(over));
            WriteSettings();
            if (row.setting.section)
                WriteProfileInt(row.setting.section, row.setting.key, row.setting.value);
            FloatingDocument d(over);
            CImageDoc& doc = d.Doc();
            const View before = Shown(d);

            const int applied = row.run(doc);
            EXPECT_EQ(applied, 1);
            if (applied != 1)
                continue;

            ExpectFloatingOver(d);
            const View after = Shown(d);
            std::vector<std::string> stack = row.added;
            stack.insert(stack.end(), before.stack.begin(), before.stack.end());
            stack.insert(over == Over::Channel ? stack.end() - 1 : stack.end(), row.below.begin(),
                         row.below.end());
            EXPECT_EQ(after.stack, stack);
            EXPECT_EQ(after.pieceBits, before.pieceBits);
            if (row.changesPiece)
                EXPECT_NE(after.piece, before.piece);
            else
                EXPECT_EQ(Differing(after.piece, before.piece), 0u);

            doc.OnEditUndo();
            ExpectFloatingOver(d);
            ExpectShows(Shown(d), before);

            doc.RedoLast();
            ExpectFloatingOver(d);
            ExpectShows(Shown(d), after);
        }
}

// A layer style that cannot go on (its layer could not be had) on the floating pixels: it
// records nothing, so a full history keeps its oldest step and its Redo, and the document is
// marked changed no more than before.
TEST_F(FloatingPieceEffects, AStyleThatGivesUpLeavesTheHistoryAsItWas)
{
    FloatingDocument d(Over::Layer);
    CImageDoc& doc = d.Doc();
    const std::shared_ptr<UndoSettings> savedLevel(new UndoSettings(GetUndoSettings()),
                                                   [](UndoSettings* saved) {
                                                       GetUndoSettings() = *saved;
                                                       delete saved;
                                                   });
    GetUndoSettings() = UndoSettings{2, TRUE};
    for (const char* name : {"oldest", "newest", "undone"})
        doc.RecordUndoStep(name, nullptr, 0, UNDO_KIND_REGION, 0, TRUE, nullptr, nullptr);
    doc.UndoLast(FALSE, TRUE, nullptr);
    const View before = Shown(d);
    const auto names = [](const std::vector<std::unique_ptr<CUndoDoc>>& steps) {
        std::vector<std::string> list;
        for (const auto& step : steps)
            list.push_back(step->m_strName);
        return list;
    };
    const std::vector<std::string> undo = names(doc.GetUndoArray());
    const std::vector<std::string> redo = names(doc.GetRedoArray());
    ASSERT_EQ(redo, std::vector<std::string>{"undone"});
    const int changes = doc.GetChangeCount();

    {
        LayerStyleFrame frame(doc, nullptr, nullptr);
        ASSERT_TRUE(frame.Begin(IDS_COLOR_OVERLAY));
        ASSERT_NE(frame.AddLayer("Overlay", 100, LAYER_MODE_NORMAL, frame.ActiveRect(0),
                                 frame.Base()),
                  nullptr);
        EXPECT_EQ(frame.Abandon(), 0);
    }
    EXPECT_EQ(names(doc.GetUndoArray()), undo);
    EXPECT_EQ(names(doc.GetRedoArray()), redo);
    EXPECT_EQ(doc.GetChangeCount(), changes);
    ExpectFloatingOver(d);
    ExpectShows(Shown(d), before);
}

} // namespace
