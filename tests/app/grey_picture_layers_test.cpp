// A grey picture that becomes a layer of a colour document (a later page of a grey TIFF, a
// copy of a layer mask or an alpha channel pasted as a layer or made a document) shows in the
// window and is written by Save As with its grey values.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>

#include "app/shell/DockChildWnd.h"
#include "controls/open_dialog.h"
#include "dialogs/MaskOptionDlgs.h"
#include "dialogs/modal_script.h"
#include "document/Channel.h"
#include "document/SpriteList.h"
#include "palettes/ChannelDlg.h"
#include "palettes/LayerDlg.h"
#include "palettes/PalettePanes.h"
#include "platform/large_blocks.h"
#include "platform/string_table.h"
#include "res/command_ids.h"
#include "res/file_type_codes.h"
#include "res/image_strings.h"
#include "res/palette_controls.h"
#include "save_scripts.h"
#include "started_program.h"
#include "tests/formats/format_test_folder.h"
#include "tests/formats/tiff_test_files.h"

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 30;

BYTE Grey(int x, int y)
{
    return BYTE((x * 6 + y * 2 + 9) % 256);
}

void FillGrey(CDibImage* image)
{
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            image->SetPixel(x, y, Grey(x, y));
}

// A press on the eye of a row of the Layers palette (rows counted from the top).
void ClickLayerEye(int row)
{
    SendMessage(g_pLayerPalette, WM_IDLE_UPDATE);
    SendMessage(g_pLayerPalette, WM_LIST_ZONE_CLICK, row, 10);
}

class GreyPictureLayers : public StartedProgramTest {
protected:
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        StartedProgramTest::TearDown();
    }

    // A colour picture, open in its own window.
    CImageDoc* OpenColourPicture()
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(kWidth, kHeight, 24));
        image.FillRGB(200, 30, 90);
        return OpenAsBmp(image, "colour" + std::to_string(++m_opened) + ".bmp");
    }

    // A two-page grey TIFF, page 1 a flat 200 and page 2 the grey pattern, opened the way
    // File > Open opens it.
    CImageDoc* OpenGreyTiff()
    {
        const std::string path = WriteGreyTiff();
        g_pProgramState->currentFileName = path;
        g_pProgramState->secondFileName = path;
        return dynamic_cast<CImageDoc*>(app->GetMainFrame()->OpenCurrentFile(FALSE, 0));
    }

    // The two-page grey TIFF's path.
    std::string WriteGreyTiff()
    {
        const auto page = [this](const std::string& name, const std::function<BYTE(int, int)>& at) {
            std::vector<BYTE> raw;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    raw.push_back(at(x, y));
            const std::string rawPath = folder / (name + ".raw");
            FormatTestFolder::Write(rawPath, raw);
            const std::string path = folder / (name + ".tif");
            EXPECT_TRUE(RunTool("raw2tiff -c none -w " + std::to_string(kWidth) + " -l " +
                                std::to_string(kHeight) + " -b 1 -p minisblack " + Quoted(rawPath) +
                                " " + Quoted(path)));
            return path;
        };
        const std::string first = page("first", [](int, int) { return BYTE(200); });
        const std::string second = page("second", Grey);
        const std::string path = folder / "scan.tif";
        EXPECT_TRUE(RunTool("tiffcp " + Quoted(first) + " " + Quoted(second) + " " + Quoted(path)));
        return path;
    }

    // Gives the image being edited (a mask or channel) the grey pattern and copies it whole.
    static void CopyEditedImage(CImageDoc* doc)
    {
        CDibImage* edited = doc->GetActiveImage();
        ASSERT_EQ(edited->GetBitCount(), 8);
        FillGrey(edited);
        ASSERT_TRUE(Run(ID_SELECT_ALL));
        ASSERT_TRUE(Run(ID_EDIT_COPY));
        doc->GetSelection()->Clear(FALSE);
    }

    // A colour picture whose new layer mask holds the grey pattern, copied whole.
    CImageDoc* OpenWithLayerMaskCopied()
    {
        CImageDoc* doc = OpenColourPicture();
        EXPECT_TRUE(Run(ID_LAYER_ADD_MASK_REVEAL_ALL));
        CopyEditedImage(doc);
        return doc;
    }

    // A colour picture whose new alpha channel holds the grey pattern, copied whole.
    CImageDoc* OpenWithAlphaChannelCopied()
    {
        CImageDoc* doc = OpenColourPicture();
        ModalScript<CChannelOption> accept([](CChannelOption&) { return IDOK; });
        SendMessage(g_pChannelPalette, WM_IDLE_UPDATE);
        EXPECT_TRUE(g_pChannelPalette->RunCommand(IDC_CHANNEL_NEW));
        CopyEditedImage(doc);
        return doc;
    }

    CImageDoc* ActiveDocument() const
    {
        CDockChildWnd* window = app->GetMainFrame()->MDIGetActive();
        return window ? dynamic_cast<CImageDoc*>(window->GetActiveDocument()) : nullptr;
    }

    // The colour the document's window shows at a canvas pixel.
    static QColor Shown(CImageDoc* doc, int x, int y)
    {
        auto* view = dynamic_cast<CImageObjectView*>(doc->GetImageView());
        int cx = 0, cy = 0;
        view->Mapping().ImageToClient(x, y, &cx, &cy);
        return Shot(doc).pixelColor(cx, cy);
    }

    // A layer mask holding the grey pattern, most of it floated with Select > Float.
    static void FloatGreyMaskPixels(CImageDoc* doc)
    {
        ASSERT_TRUE(Run(ID_LAYER_ADD_MASK_REVEAL_ALL));
        FillGrey(doc->GetActiveImage());
        doc->GetSelection()->CombineRect(CHANNEL_OP_ADD, 2, 2, kWidth - 4, kHeight - 4);
        ASSERT_TRUE(Run(ID_SELECT_FLOAT));
        ASSERT_NE(doc->GetFloatingLayer(), nullptr);
        ASSERT_EQ(doc->GetFloatingLayer()->GetImage()->GetBitCount(), 8);
    }

    int m_opened = 0;
};

// What a step that failed must leave as it was.
struct DocumentState {
    explicit DocumentState(CImageDoc* doc)
        : layers(doc->GetLayerList().GetCount()), undo(doc->GetUndoArray().size()),
          redo(doc->GetRedoArray().size()), active(doc->GetActiveLayer()),
          floating(doc->GetFloatingLayer()),
          floatingBits(floating ? floating->GetImage()->GetBitCount() : 0)
    {
    }
    bool operator==(const DocumentState&) const = default;

    int layers;
    std::size_t undo, redo;
    const CSprite* active;
    const CSprite* floating;
    int floatingBits;
};

} // namespace

TEST_F(GreyPictureLayers, ShowInTheWindowAndSaveWithTheirGreyValues)
{
    const struct {
        const char* name;
        // Brings the grey pattern into a colour document as a layer, the only one shown;
        // answers that document.
        std::function<CImageDoc*()> make;
    } rows[] = {
        {"page 2 of a grey TIFF shown alone",
         [this] {
             CImageDoc* doc = OpenGreyTiff();
             if (!doc || doc->GetLayerList().GetCount() != 2)
                 return static_cast<CImageDoc*>(nullptr);
             ClickLayerEye(0); // page 2 on
             ClickLayerEye(1); // page 1 off
             return doc;
         }},
        {"Paste as New Layer of a layer mask copy",
         [this] {
             CImageDoc* doc = OpenWithLayerMaskCopied();
             EXPECT_TRUE(Run(ID_EDIT_PASTE_AS_NEW_LAYER));
             return doc;
         }},
        {"Create From Clipboard of an alpha channel copy",
         [this] {
             CImageDoc* doc = OpenWithAlphaChannelCopied();
             EXPECT_TRUE(Run(ID_FILE_CREATE_FROM_CLIPBOARD));
             CImageDoc* created = ActiveDocument();
             return created != doc ? created : nullptr;
         }},
    };
    ASSERT_TRUE(Run(ID_VIEW_LAYERS));
    ASSERT_TRUE(Run(ID_VIEW_CHANNELS));
    ASSERT_NE(g_pLayerPalette, nullptr);
    ASSERT_NE(g_pChannelPalette, nullptr);
    const POINT samples[] = {{0, 0}, {17, 11}, {kWidth - 1, kHeight - 1}};
    int index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CImageDoc* doc = row.make();
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(ActiveDocument(), doc);
        for (const POINT& at : samples) {
            const int grey = Grey(at.x, at.y);
            EXPECT_EQ(Shown(doc, at.x, at.y), QColor(grey, grey, grey)) << at.x << ", " << at.y;
        }

        const std::string path = folder / ("saved" + std::to_string(index++) + ".png");
        SaveAsPng(path);
        CImageDoc saved;
        saved.SetFileType(FILETYPE_PNG);
        ASSERT_TRUE(saved.OnOpenDocument(path));
        const CDibImage* picture = saved.GetLayerList().GetTop()->GetImage();
        for (const POINT& at : samples) {
            const int grey = Grey(at.x, at.y);
            COLORREF colour = 0;
            picture->GetPixelRGB(at.x, at.y, &colour);
            EXPECT_EQ(colour, RGB(grey, grey, grey)) << at.x << ", " << at.y;
            if (picture->HasAlpha())
                EXPECT_EQ(picture->GetAlpha(at.x, at.y), 255) << at.x << ", " << at.y;
        }
    }
    EXPECT_TRUE(prompter->prompts.empty());
}

// A grey picture that would join the stack when memory is too short for its colour: the step
// fails with the program's low-memory message (Open as Layers then counts the file it could
// not load) and leaves the document as it was, window included.
TEST_F(GreyPictureLayers, MemoryTooShortForColourLeavesTheDocumentAsItWas)
{
    const struct {
        const char* name;
        // Opens and prepares the document that must stay unchanged; null for none.
        std::function<CImageDoc*()> prepare;
        // The user's step, run while memory is short.
        std::function<void()> step;
        // What the step tells after the low-memory message; null for nothing.
        const char* then = nullptr;
    } rows[] = {
        {"Paste as New Layer of a layer mask copy", [this] { return OpenWithLayerMaskCopied(); },
         [] { EXPECT_TRUE(Run(ID_EDIT_PASTE_AS_NEW_LAYER)); }},
        {"Create From Clipboard of an alpha channel copy",
         [this] { return OpenWithAlphaChannelCopied(); },
         [] { Run(ID_FILE_CREATE_FROM_CLIPBOARD); }},
        {"File > Open of a grey two-page TIFF", [] { return static_cast<CImageDoc*>(nullptr); },
         [this] { EXPECT_EQ(OpenGreyTiff(), nullptr); }},
        {"Open as Layers of a grey two-page TIFF",
         [this] {
             CImageDoc* doc = OpenColourPicture();
             const std::string tiff = WriteGreyTiff();
             SetOpenDialogRunner([tiff](const OpenDialogRequest&) {
                 OpenDialogAnswer answer;
                 answer.ok = true;
                 answer.files = {tiff};
                 return answer;
             });
             return doc;
         },
         [] { EXPECT_TRUE(Run(ID_FILE_OPEN_AS_LAYERS)); }, "Failed to load 1 image(s)."},
        {"Layer > New (to a layer) of floating mask pixels",
         [this] {
             CImageDoc* doc = OpenColourPicture();
             FloatGreyMaskPixels(doc);
             return doc;
         },
         [] { EXPECT_TRUE(Run(ID_LAYER_NEW)); }},
    };
    ASSERT_TRUE(Run(ID_VIEW_CHANNELS));
    ASSERT_NE(g_pChannelPalette, nullptr);
    // Grey pictures of the canvas (40 x 30 with their colour table) fit; their colour does not.
    constexpr std::size_t kShortMemory = 2500;
    const POINT samples[] = {{0, 0}, {17, 11}, {kWidth - 1, kHeight - 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CImageDoc* doc = row.prepare();
        const std::size_t documents = app->GetOpenDocuments().size();
        std::optional<DocumentState> before;
        std::vector<QColor> shown;
        if (doc) {
            ASSERT_EQ(ActiveDocument(), doc);
            before.emplace(doc);
            for (const POINT& at : samples)
                shown.push_back(Shown(doc, at.x, at.y));
        }
        prompter->prompts.clear();
        {
            LargeAllocationLimit shortMemory(kShortMemory);
            row.step();
        }
        SetOpenDialogRunner(nullptr);
        std::vector<std::string> told{LoadResString(IDS_IMAGE_LOW_MEMORY)};
        if (row.then)
            told.push_back(row.then);
        std::vector<std::string> texts;
        for (const auto& prompt : prompter->prompts)
            texts.push_back(prompt.text);
        EXPECT_EQ(texts, told);
        EXPECT_EQ(app->GetOpenDocuments().size(), documents);
        if (!doc)
            continue;
        EXPECT_EQ(ActiveDocument(), doc);
        EXPECT_TRUE(DocumentState(doc) == *before);
        for (std::size_t i = 0; i < std::size(samples); ++i)
            EXPECT_EQ(Shown(doc, samples[i].x, samples[i].y), shown[i]) << i;
    }
}
