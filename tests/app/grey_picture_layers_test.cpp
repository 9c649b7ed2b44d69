// A grey picture that becomes a layer of a colour document (a later page of a grey TIFF, a
// copy of a layer mask or an alpha channel pasted as a layer or made a document) shows in the
// window and is written by Save As with its grey values.

#include <functional>
#include <string>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>

#include "dialogs/MaskOptionDlgs.h"
#include "dialogs/modal_script.h"
#include "app/shell/DockChildWnd.h"
#include "document/Channel.h"
#include "document/SpriteList.h"
#include "palettes/ChannelDlg.h"
#include "palettes/LayerDlg.h"
#include "palettes/PalettePanes.h"
#include "res/command_ids.h"
#include "res/file_type_codes.h"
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
        g_pProgramState->currentFileName = path;
        g_pProgramState->secondFileName = path;
        return dynamic_cast<CImageDoc*>(app->GetMainFrame()->OpenCurrentFile(FALSE, 0));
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

    int m_opened = 0;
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
             CImageDoc* doc = OpenColourPicture();
             EXPECT_TRUE(Run(ID_LAYER_ADD_MASK_REVEAL_ALL));
             CopyEditedImage(doc);
             EXPECT_TRUE(Run(ID_EDIT_PASTE_AS_NEW_LAYER));
             return doc;
         }},
        {"Create From Clipboard of an alpha channel copy",
         [this] {
             CImageDoc* doc = OpenColourPicture();
             ModalScript<CChannelOption> accept([](CChannelOption&) { return IDOK; });
             SendMessage(g_pChannelPalette, WM_IDLE_UPDATE);
             EXPECT_TRUE(g_pChannelPalette->RunCommand(IDC_CHANNEL_NEW));
             CopyEditedImage(doc);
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
