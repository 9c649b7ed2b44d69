// Pixels floated off a layer mask or an alpha channel, saved in a work file and opened again:
// the window, the mask or channel and the floating pixels are as they were.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/MaskOptionDlgs.h"
#include "dialogs/modal_script.h"
#include "document/Channel.h"
#include "document/SpriteList.h"
#include "image_mouse.h"
#include "palettes/ChannelDlg.h"
#include "palettes/PalettePanes.h"
#include "res/command_ids.h"
#include "res/palette_controls.h"
#include "save_scripts.h"
#include "started_program.h"

namespace {

// The fixed points used below all lie inside this 40 by 30 picture: the marquee ends at (22, 18),
// the drag ends at (20, 17) and the farthest sample is (30, 25). A smaller picture needs those
// points moved too.
constexpr int kPictureWidth = 40;
constexpr int kPictureHeight = 30;

BYTE PatternGrey(int x, int y)
{
    // The grey rises by 6 per column and 2 per row, so pixels put back in the wrong place by one
    // row or column give other values. At (10, 8) it is 60 + 16 + 9 = 85; at (39, 29) the sum 301
    // wraps to 45.
    return BYTE((x * 6 + y * 2 + 9) % 256);
}

// Values run row by row from y = 0, without the image's size, so two results compare pixel for
// pixel only for images of the same width.
std::vector<int> EightBitValues(const CDibImage& image)
{
    std::vector<int> values;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            values.push_back(int(image.GetPixelValue(x, y)));
    return values;
}

// What the user sees and what the document holds of the floating pixels and their target.
struct FloatState {
    std::vector<QRgb> shown;
    std::vector<int> target;
    // Stays empty, with `at` left at (0, 0), when the document has no floating layer.
    std::vector<int> floating;
    POINT at{};
    bool channelEdited = false;
};

class FloatOverMaskWorkFile : public StartedProgramTest {
protected:
    CImageDoc* OpenPicture(const std::string& name)
    {
        CDibImage image;
        EXPECT_TRUE(image.CreateDIB(kPictureWidth, kPictureHeight, 24));
        image.FillRGB(200, 30, 90);
        return OpenAsBmp(image, name);
    }

    // OpenCurrentFile takes no path, so the path goes into the program state first. The result is
    // null when what opens is not an image document.
    CImageDoc* OpenPath(const std::string& path)
    {
        g_pProgramState->currentFileName = path;
        g_pProgramState->secondFileName = path;
        return dynamic_cast<CImageDoc*>(app->GetMainFrame()->OpenCurrentFile(FALSE, 0));
    }

    // The grey pattern in the image being edited, then a rectangle of it selected with the
    // marquee and floated with Select > Float.
    void FloatPartOfEditedImage(CImageDoc* doc)
    {
        CDibImage* edited = doc->GetActiveImage();
        // The picture itself has 24 bits, so this stops the helper if the mask or channel did not
        // become the edited image. The assertion leaves only this helper, which is why the test
        // checks the floating layer again.
        ASSERT_EQ(edited->GetBitCount(), 8);
        for (int y = 0; y < kPictureHeight; ++y)
            for (int x = 0; x < kPictureWidth; ++x)
                edited->SetPixel(x, y, PatternGrey(x, y));
        edited->NotifyChanged();
        ChooseFromMenu(ID_TOOL_RECTANGLE_MARQUEE);
        auto* view = dynamic_cast<CImageObjectView*>(doc->GetImageView());
        // Dragging from (10, 8) to (22, 18) selects a block of about 12 by 10 pixels, well inside
        // the picture.
        SendImageMouse(view, QEvent::MouseButtonPress, 10, 8);
        SendImageMouse(view, QEvent::MouseMove, 16, 12);
        SendImageMouse(view, QEvent::MouseMove, 22, 18);
        SendImageMouse(view, QEvent::MouseButtonRelease, 22, 18);
        ASSERT_FALSE(doc->IsSelectionEmpty());
        ChooseFromMenu(ID_SELECT_FLOAT);
        ASSERT_NE(doc->GetFloatingLayer(), nullptr);
    }

    // A drag of the floating pixels with the Move tool.
    static void DragFloat(CImageDoc* doc)
    {
        TheCommandRouter().Execute(ID_TOOL_SELECT_AND_MOVE);
        auto* view = dynamic_cast<CImageObjectView*>(doc->GetImageView());
        // The press at (15, 12) falls inside the floated block; releasing at (20, 17) moves it by
        // 5 both ways.
        SendImageMouse(view, QEvent::MouseButtonPress, 15, 12);
        SendImageMouse(view, QEvent::MouseMove, 17, 14);
        SendImageMouse(view, QEvent::MouseMove, 20, 17);
        SendImageMouse(view, QEvent::MouseButtonRelease, 20, 17);
    }

    FloatState StateOf(CImageDoc* doc, CDibImage* target)
    {
        FloatState state;
        const QImage shot = Shot(doc);
        auto* view = dynamic_cast<CImageObjectView*>(doc->GetImageView());
        // Inside the moved pixels, where they were lifted from, and beside both; away from
        // the outline, whose ants move.
        for (const POINT p : {POINT{18, 14}, POINT{12, 10}, POINT{30, 25}, POINT{4, 4}}) {
            // The samples are image coordinates while the shot is of the window, so each point
            // goes through the view's mapping.
            int cx = 0, cy = 0;
            view->Mapping().ImageToClient(p.x, p.y, &cx, &cy);
            state.shown.push_back(shot.pixel(cx, cy));
        }
        state.target = EightBitValues(*target);
        if (CSprite* floating = doc->GetFloatingLayer()) {
            state.floating = EightBitValues(*floating->GetImage());
            floating->GetPosition(&state.at.x, &state.at.y);
        }
        state.channelEdited = doc->GetEditedChannel() != nullptr;
        return state;
    }
};

} // namespace

TEST_F(FloatOverMaskWorkFile, SavedAndOpenedTheFloatIsOverItsMaskOrChannelAgain)
{
    ASSERT_TRUE(Run(ID_VIEW_CHANNELS));
    ASSERT_NE(g_pChannelPalette, nullptr);
    const struct {
        const char* name;
        // Makes a mask or channel the edited image of the document.
        std::function<void(CImageDoc*)> edit;
        // The target in a document.
        std::function<CDibImage*(CImageDoc*)> target;
        // One row moves the float and the other leaves it where it was lifted, so both a changed
        // and an unchanged position are saved.
        bool drag;
    } rows[] = {
        {"layer mask, dragged with the Move tool",
         [this](CImageDoc*) { ChooseFromMenu(ID_LAYER_ADD_MASK_REVEAL_ALL); },
         [](CImageDoc* doc) {
             CChannel* mask = doc->GetLayerList().GetBottom()->GetLayerMask();
             return mask ? mask->GetImage() : nullptr;
         },
         true},
        {"alpha channel",
         [](CImageDoc*) {
             // Answers the channel options dialog with OK; it must stay in scope until RunCommand
             // returns.
             ModalScript<CChannelOption> accept([](CChannelOption&) { return IDOK; });
             SendMessage(g_pChannelPalette, WM_IDLE_UPDATE);
             EXPECT_TRUE(g_pChannelPalette->RunCommand(IDC_CHANNEL_NEW));
         },
         [](CImageDoc* doc) {
             return doc->GetAlphaChannels().empty() ? nullptr
                                                    : doc->GetAlphaChannels().front()->GetImage();
         },
         false},
    };
    int index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string name = "float" + std::to_string(index++);
        CImageDoc* doc = OpenPicture(name + ".bmp");
        ASSERT_NE(doc, nullptr);
        row.edit(doc);
        FloatPartOfEditedImage(doc);
        if (row.drag)
            DragFloat(doc);
        ASSERT_NE(doc->GetFloatingLayer(), nullptr);
        ASSERT_NE(row.target(doc), nullptr);
        // Taken before saving, as the reference for the reopened document.
        const FloatState before = StateOf(doc, row.target(doc));

        const std::string path = folder / (name + ".zjw");
        {
            // The block limits the scripted file chooser to this one Save As.
            SaveAsScript chooser(path, 1);
            ASSERT_TRUE(Run(ID_FILE_SAVE_AS));
        }
        ASSERT_TRUE(std::filesystem::exists(path));
        // The document is closed before its file is opened, so the state compared next comes from
        // the file.
        ASSERT_TRUE(Run(ID_FILE_CLOSE));

        CImageDoc* reopened = OpenPath(path);
        ASSERT_NE(reopened, nullptr);
        ASSERT_NE(reopened->GetFloatingLayer(), nullptr);
        ASSERT_NE(row.target(reopened), nullptr);
        // Compares pointers: the float must refer to the document's own mask or channel image, and
        // a separate copy with equal pixels would fail.
        EXPECT_EQ(reopened->GetFloatingLayer()->GetFloatTarget(), row.target(reopened));
        const FloatState after = StateOf(reopened, row.target(reopened));
        EXPECT_EQ(after.shown, before.shown);
        EXPECT_EQ(after.target, before.target);
        EXPECT_EQ(after.floating, before.floating);
        EXPECT_EQ(after.at.x, before.at.x);
        EXPECT_EQ(after.at.y, before.at.y);
        EXPECT_EQ(after.channelEdited, before.channelEdited);
        ASSERT_TRUE(Run(ID_FILE_CLOSE));
    }
    EXPECT_TRUE(prompter->prompts.empty());
}
