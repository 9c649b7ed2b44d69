// The channel list operations, the colour-channel flags, the overlays in the composite and the
// channel commands that change the active layer's pixels.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/OptimizeDlg.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/channel_strings.h"
#include "res/command_ids.h"
#include "test_support.h"
#include "test_support_layers.h"

namespace {

// Gives each test a 4 x 1 document, so a whole image, mask or composite can be written and
// compared as a list of four values. Message boxes go to the recording prompter, where Prompts
// reads them back. The helpers index their lists without a check, so a list passed in needs at
// least four entries.
class ChannelCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessagePrompter(prompter);
        doc.SetCanvasSize(4, 1);
    }
    // Takes the prompter out of the global slot, so that it does not stay in use for tests outside
    // this fixture.
    void TearDown() override { SetMessagePrompter(nullptr); }

    // A 4 x 1 layer whose pixel x has colours[x].
    CDibImage* AddLayer(const std::vector<COLORREF>& colours)
    {
        // The document holds the layer from here on; the image pointer returned to the test is
        // borrowed.
        CSprite* layer = doc.AddLayer(NewImageLayer("Layer", 4, 1, 0), -1, FALSE, FALSE);
        CDibImage* image = layer->GetImage();
        for (int x = 0; x < 4; ++x)
            image->SetPixelRGB(x, 0, colours[static_cast<size_t>(x)]);
        return image;
    }
    // A shown 4 x 1 alpha channel with the mask values, colour and opacity byte.
    CChannel* NewChannel(const char* name, const std::vector<BYTE>& values = {0, 0, 0, 0},
                         COLORREF colour = RGB(255, 0, 0), int opacity = 255)
    {
        // The channel takes its colour as blue, green, red, the reverse of the byte order in a
        // COLORREF.
        const BYTE bytes[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
        CChannel* channel = CChannel::NewChannel(4, 1, name, opacity, bytes, &doc);
        for (int x = 0; x < 4; ++x)
            *channel->GetImage()->GetPixelPtr(x, 0) = values[static_cast<size_t>(x)];
        // The values were written straight into the mask, so bounds worked out before that would
        // no longer fit them.
        channel->InvalidateBounds();
        return channel;
    }
    void Select(const std::vector<BYTE>& values)
    {
        // The selection is handed over first and filled in place afterwards, which is why its
        // bounds have to be invalidated at the end.
        doc.SetSelection(CChannel::NewSelection(4, 1, &doc));
        for (int x = 0; x < 4; ++x)
            *doc.GetSelection()->GetImage()->GetPixelPtr(x, 0) = values[static_cast<size_t>(x)];
        doc.GetSelection()->InvalidateBounds();
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (CChannel* channel : doc.GetAlphaChannels())
            names.push_back(channel->GetName());
        return names;
    }
    static COLORREF At(const CDibImage* image, int x)
    {
        COLORREF value = 0;
        image->GetPixelRGB(x, 0, &value);
        return value;
    }
    // Composites the whole canvas anew on each call, so a test sees the effect of a change without
    // invalidating anything itself.
    std::vector<COLORREF> Composite()
    {
        doc.CompositeRegion(0, 0, 4, 1);
        std::vector<COLORREF> out;
        for (int x = 0; x < 4; ++x)
            out.push_back(At(doc.GetCompositeImage(), x));
        return out;
    }
    static std::vector<BYTE> Alpha(const CDibImage* image)
    {
        std::vector<BYTE> out;
        for (int x = 0; x < 4; ++x)
            out.push_back(image->GetAlpha(x, 0));
        return out;
    }
    // Asks the document through the same update call that sets the state of a menu item, and reads
    // the answer back from the CCmdUI.
    bool Enabled(UINT id)
    {
        CCmdUI ui(id);
        doc.UpdateCommand(&ui);
        return ui.enabled;
    }
    // Lists the texts in the order they were shown. Nothing clears them, so the list covers the
    // whole test so far.
    std::vector<std::string> Prompts() const
    {
        std::vector<std::string> texts;
        for (const auto& entry : prompter->prompts)
            texts.push_back(entry.text);
        return texts;
    }

    // Shared with the global prompter slot, while the fixture keeps its own reference for reading
    // the records.
    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    PaletteSet palettes;
    // Members are built in order and destroyed in reverse, so the palettes and the undo level
    // exist before doc is constructed and until after it is destroyed.
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
};

// Channels A, B, C with A at the head.
class ChannelListTest : public ChannelCommandsTest {
protected:
    void SetUp() override
    {
        // The base set-up must run first, since it sizes the canvas and installs the prompter.
        ChannelCommandsTest::SetUp();
        // Each new channel lands at the head here, so adding C, B, A gives the order A, B, C. The
        // last one added, A, is also the edited one.
        for (const char* name : {"C", "B", "A"})
            doc.AddChannel(NewChannel(name));
        a = doc.GetAlphaChannels()[0];
        b = doc.GetAlphaChannels()[1];
        c = doc.GetAlphaChannels()[2];
    }
    CChannel* a = nullptr;
    CChannel* b = nullptr;
    CChannel* c = nullptr;
};

TEST_F(ChannelListTest, RaisingAndLoweringMoveOnePlaceAsOneStepOrRefuseAtTheEnds)
{
    const size_t steps = doc.GetUndoArray().size();
    // The return value is the channel that changed places with the moved one, not the moved
    // channel itself.
    EXPECT_EQ(doc.RaiseChannel(b), a);
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(doc.GetUndoArray().size(), steps + 1);
    EXPECT_EQ(doc.GetUndoName(), "Move Channel");
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
    doc.RedoLast();
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "A", "C"}));

    // Using b again relies on undo and redo moving the same channel object rather than making a
    // new one.
    EXPECT_EQ(doc.LowerChannel(b), a);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));

    // Counted after the successful moves, so the comparison at the end shows that a refused move
    // records no step. A refusal returns null and prompts instead.
    const size_t before = doc.GetUndoArray().size();
    EXPECT_EQ(doc.RaiseChannel(a), nullptr);
    EXPECT_EQ(doc.LowerChannel(c), nullptr);
    EXPECT_EQ(Prompts(), (std::vector<std::string>{"Channel cannot be raised any further",
                                                   "Channel cannot be lowered any further"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(doc.GetUndoArray().size(), before);
}

TEST_F(ChannelListTest, EditedChannelIndexAndTheEditedChannelsRemoval)
{
    EXPECT_EQ(doc.GetAlphaChannelIndex(a), 0);
    EXPECT_EQ(doc.GetAlphaChannelIndex(c), 2);
    EXPECT_EQ(doc.GetAlphaChannelIndex(nullptr), -1);

    EXPECT_EQ(doc.SetEditedChannel(nullptr), a); // null edits the head
    EXPECT_EQ(doc.SetEditedChannel(b), b);
    // Removing the edited channel passes editing to the one that followed it: with A, B, C and B
    // removed, that is C.
    EXPECT_EQ(doc.RemoveChannel(b, TRUE), c);
    EXPECT_EQ(doc.GetEditedChannel(), c);
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "C"}));

    // Undo brought B back into the list but not into editing, so the channel whose editing ends is
    // still C. A second call finds nothing edited and returns null.
    EXPECT_EQ(doc.EndChannelEditing(), c);
    EXPECT_EQ(doc.GetEditedChannel(), nullptr);
    EXPECT_EQ(doc.EndChannelEditing(), nullptr);
}

TEST_F(ChannelListTest, NoChannelIsEditedWhileALayerFloats)
{
    // A local that dies before the fixture's document does, so it has to be detached again before
    // the test returns.
    CSprite floating;
    doc.SetFloatingLayer(&floating);
    EXPECT_EQ(doc.SetEditedChannel(b), nullptr);
    EXPECT_EQ(doc.GetEditedChannel(), a); // the last added, unchanged
    doc.SetFloatingLayer(nullptr);
}

TEST_F(ChannelCommandsTest, ToChannelAppendsHiddenSelectionCopiesAndPopTakesOneBack)
{
    AddLayer({0, 0, 0, 0});
    EXPECT_FALSE(Enabled(ID_SELECT_TO_CHANNEL));
    Select({255, 255, 0, 0});
    ASSERT_TRUE(Enabled(ID_SELECT_TO_CHANNEL));
    CChannel* first = doc.AddChannel(NewChannel("First"));
    // Taken after First was added, so that the two commands below are measured alone: they add no
    // undo step and leave First as the edited channel.
    const size_t steps = doc.GetUndoArray().size();
    doc.ExecuteCommand(ID_SELECT_TO_CHANNEL);
    doc.ExecuteCommand(ID_SELECT_TO_CHANNEL);
    EXPECT_EQ(Names(), (std::vector<std::string>{"First", "Selection Copy", "Selection Copy"}));
    EXPECT_FALSE(doc.GetAlphaChannels()[2]->GetImage()->IsVisible());
    EXPECT_EQ(doc.GetUndoArray().size(), steps);
    EXPECT_EQ(doc.GetEditedChannel(), first);

    // Emptied first, so the 255 found at pixel 1 can only have come from the popped channel.
    doc.GetSelection()->Clear(FALSE);
    doc.PopChannelIntoSelection(FALSE);
    EXPECT_EQ(doc.GetSelection()->GetValueAt(1, 0), 255);
    EXPECT_EQ(doc.GetSelection()->GetValueAt(2, 0), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"First", "Selection Copy"}));
}

TEST_F(ChannelCommandsTest, ColourChannelFlagsMapTheKindsOntoTheStoredBytes)
{
    struct Case {
        int kind;
        int flagKindReadBack; // another kind sharing the flag
    };
    // Writes through one kind and reads through another. The rows 3 to 2 and 2 to 4 together show
    // that kinds 2, 3 and 4 share one flag, while 0 and 1 are checked against themselves.
    for (const Case& row : {Case{0, 0}, Case{1, 1}, Case{3, 2}, Case{2, 4}}) {
        SCOPED_TRACE(row.kind);
        doc.SetChannelFlag(row.kind, 0);
        EXPECT_EQ(doc.GetChannelFlag(row.flagKindReadBack), 0);
        doc.ToggleChannelFlag(row.kind);
        EXPECT_EQ(doc.GetChannelFlag(row.flagKindReadBack), 1);
    }
    // Kind 5 has a flag of its own: the last row left the shared flag at 1, and clearing kind 5
    // must not change that.
    doc.SetChannelFlag(5, 0);
    EXPECT_EQ(doc.GetChannelFlag(5), 0);
    EXPECT_EQ(doc.GetChannelFlag(2), 1);

    CChannel* edited = doc.AddChannel(NewChannel("A"));
    doc.SetChannelActive(5, 0); // the alpha channel kind leaves editing alone
    EXPECT_EQ(doc.GetEditedChannel(), edited);
    // Making a colour channel kind active or inactive does end channel editing, unlike kind 5
    // above, and it leaves the state of kind 0 alone.
    doc.SetChannelActive(1, 0);
    EXPECT_EQ(doc.GetChannelActive(1), 0);
    EXPECT_EQ(doc.GetChannelActive(0), 1);
    EXPECT_EQ(doc.GetEditedChannel(), nullptr);
}

TEST_F(ChannelCommandsTest, AHiddenColourChannelIsLeftOutOfTheComposite)
{
    AddLayer({RGB(200, 100, 50), RGB(200, 100, 50), RGB(200, 100, 50), RGB(200, 100, 50)});
    // Kind 0 is red, so only the first component drops to 0, and green and blue keep their values.
    doc.SetChannelFlag(0, 0);
    EXPECT_EQ(Composite()[0], RGB(0, 100, 50));
}

TEST_F(ChannelCommandsTest, ShownChannelsVeilTheCompositeTailFirst)
{
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF red = RGB(255, 0, 0);
    const COLORREF blue = RGB(0, 0, 255);
    AddLayer({white, white, white, white});
    doc.DisableUndo();
    CChannel* tail = doc.AddChannel(NewChannel("Tail", {255, 255, 0, 0}, red));
    // With the show flag set, the colour covers the pixels whose mask value is 0. Clearing the
    // flag turns this round, so the pixels at 255 are covered instead.
    EXPECT_EQ(Composite(), (std::vector<COLORREF>{white, white, red, red}));
    tail->SetShowFlag(FALSE);
    EXPECT_EQ(Composite(), (std::vector<COLORREF>{red, red, white, white}));
    // Half opacity over white.
    tail->SetOpacityPercent(50);
    // Red is 255 in both colours and stays so; green and blue go half way from 255 to 0, which
    // rounds to 128.
    EXPECT_EQ(Composite()[0], RGB(255, 128, 128));
    tail->SetOpacityPercent(100);

    // The masks overlap at pixel 1 only. The tail is laid down first and the head over it, so that
    // pixel ends up blue.
    CChannel* head = doc.AddChannel(NewChannel("Head", {0, 255, 255, 0}, blue));
    head->SetShowFlag(FALSE);
    EXPECT_EQ(Composite(), (std::vector<COLORREF>{red, blue, blue, white}));
    // Visibility belongs to the mask image and is separate from the show flag: hiding both images
    // removes the veils although neither flag changes.
    head->GetImage()->SetVisible(FALSE);
    tail->GetImage()->SetVisible(FALSE);
    EXPECT_EQ(Composite(), (std::vector<COLORREF>{white, white, white, white}));
}

TEST_F(ChannelCommandsTest, DesaturateGivesTheLightnessThroughTheSelection)
{
    const COLORREF orange = RGB(200, 100, 50);
    CDibImage* image = AddLayer({orange, orange, orange, orange});
    ASSERT_TRUE(Enabled(ID_ADJUST_DESATURATE));
    doc.ExecuteCommand(ID_ADJUST_DESATURATE);
    // Lightness is the mean of the largest and smallest component: (200 + 50) / 2 = 125. The
    // middle component, 100, plays no part.
    EXPECT_EQ(At(image, 0), RGB(125, 125, 125));
    EXPECT_EQ(doc.GetUndoName(), "Desaturate");
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(At(image, 0), orange);

    // Only pixel 1 is selected, so pixel 0 must keep its colour while the call still counts as one
    // undo step.
    Select({0, 255, 0, 0});
    const size_t steps = doc.GetUndoArray().size();
    EXPECT_TRUE(doc.Desaturate());
    EXPECT_EQ(At(image, 0), orange);
    EXPECT_EQ(At(image, 1), RGB(125, 125, 125));
    EXPECT_EQ(doc.GetUndoArray().size(), steps + 1);

    doc.AddChannel(NewChannel("A"));
    EXPECT_FALSE(Enabled(ID_ADJUST_DESATURATE)); // a channel is edited
}

TEST_F(ChannelCommandsTest, AddAlphaChannelMakesAnOpaquePlaneAndIsOffForALayerWithOne)
{
    CDibImage* image = AddLayer({0, 0, 0, 0});
    ASSERT_TRUE(Enabled(ID_CHANNEL_ADD_ALPHA));
    // Locked transparency alone turns the command off, even though the layer has no alpha plane
    // yet.
    doc.GetActiveLayer()->StoreLockTransparency(TRUE);
    EXPECT_FALSE(Enabled(ID_CHANNEL_ADD_ALPHA));
    doc.GetActiveLayer()->StoreLockTransparency(FALSE);
    doc.ExecuteCommand(ID_CHANNEL_ADD_ALPHA);
    ASSERT_TRUE(image->HasAlpha());
    EXPECT_EQ(Alpha(image), (std::vector<BYTE>{255, 255, 255, 255}));
    EXPECT_EQ(doc.GetUndoName(), "Create Transparency (Alpha Channel)");
    EXPECT_FALSE(Enabled(ID_CHANNEL_ADD_ALPHA));
    doc.UndoLast(TRUE, TRUE, nullptr);
    // The image is fetched from the layer again, so the check holds for whatever image the layer
    // has after the undo.
    EXPECT_FALSE(doc.GetActiveLayer()->GetImage()->HasAlpha());
}

// Even pixels are white and odd ones grey, so each row shows both what happens to the matching
// colour and what is left alone. Every row ends by undoing the group and comparing all four pixels
// with their starting colours.
TEST_F(ChannelCommandsTest, TransparencyByColourWithAndWithoutSelectionUndoesExactly)
{
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF grey = RGB(128, 128, 128);
    struct Case {
        const char* name;
        std::vector<BYTE> selection; // empty: none
        BOOL colorToAlpha;
        std::vector<BYTE> whiteAlpha; // of pixels 0 and 2
        BOOL savesTransparentColour;
    };
    const Case cases[] = {
        {"whole layer", {}, FALSE, {0, 0}, TRUE},
        // The unselected white pixel 2 lies inside the selection's bounds: it stays opaque.
        {"through selection", {255, 0, 0, 255}, FALSE, {0, 255}, TRUE},
        {"colour to alpha", {}, TRUE, {0, 0}, FALSE},
        {"colour to alpha selected", {0, 0, 255, 0}, TRUE, {255, 0}, FALSE},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A document for each row keeps layers, selections and undo steps of one row from reaching
        // the next.
        CImageDoc fresh;
        fresh.SetCanvasSize(4, 1);
        CSprite* layer = fresh.AddLayer(NewImageLayer("Layer", 4, 1, 0), -1, FALSE, FALSE);
        CDibImage* image = layer->GetImage();
        for (int x = 0; x < 4; ++x)
            image->SetPixelRGB(x, 0, x % 2 ? grey : white);
        if (!row.selection.empty()) {
            fresh.SetSelection(CChannel::NewSelection(4, 1, &fresh));
            for (int x = 0; x < 4; ++x)
                *fresh.GetSelection()->GetImage()->GetPixelPtr(x, 0) =
                    row.selection[static_cast<size_t>(x)];
            fresh.GetSelection()->InvalidateBounds();
        }
        // The group makes the whole change a single step, which the one UndoLast below takes back.
        fresh.BeginUndoGroup(IDS_UNDO_CREATE_TRANSPARENCY_BY_COLOR);
        fresh.CreateTransparencyByColor(white, row.colorToAlpha, 0, FALSE);
        fresh.EndUndoGroup(IDS_UNDO_CREATE_TRANSPARENCY_BY_COLOR);
        ASSERT_TRUE(image->HasAlpha());
        EXPECT_EQ(image->GetAlpha(0, 0), row.whiteAlpha[0]);
        EXPECT_EQ(image->GetAlpha(2, 0), row.whiteAlpha[1]);
        // Grey is not near white; taking white out of it changes it where it is worked on.
        const bool greyWorked = row.colorToAlpha && row.selection.empty();
        EXPECT_EQ(image->GetAlpha(1, 0) == 255, !greyWorked);
        EXPECT_EQ(image->GetAlpha(3, 0) == 255, !greyWorked);
        // Only plain keying by colour is expected to store the colour in the optimize settings;
        // colour to alpha leaves them non-transparent.
        EXPECT_EQ(fresh.GetOptimizeDlg()->m_bTransparent, row.savesTransparentColour);
        if (row.savesTransparentColour) {
            EXPECT_EQ(fresh.GetOptimizeDlg()->m_crTransparent, white);
        }

        fresh.UndoLast(TRUE, TRUE, nullptr);
        EXPECT_FALSE(image->HasAlpha());
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(At(image, x), x % 2 ? grey : white);
    }
}

TEST_F(ChannelCommandsTest, RedEyeThroughAMaskInItsThreeModes)
{
    // Removing red replaces it by the mean of green and blue, (40 + 60) / 2 = 50. The fill modes
    // write the global foreground or background colour as it is.
    const COLORREF eye = RGB(200, 40, 60);
    g_foregroundColor = RGB(1, 2, 3);
    g_backgroundColor = RGB(250, 251, 252);
    struct Case {
        int mode;
        COLORREF masked;
    };
    for (const Case& row : {Case{RED_EYE_REMOVE_RED, RGB(50, 40, 60)},
                            Case{RED_EYE_FILL_FOREGROUND, RGB(1, 2, 3)},
                            Case{RED_EYE_FILL_BACKGROUND, RGB(250, 251, 252)}}) {
        SCOPED_TRACE(row.mode);
        // Each row adds a layer of its own, and the document works on that newest layer.
        CDibImage* image = AddLayer({eye, eye, eye, eye});
        // The mask is never added to the document, so the test keeps ownership and frees it at the
        // end of the row.
        std::unique_ptr<CChannel> mask(NewChannel("eye", {0, 255, 0, 255}));
        doc.ApplyRedEyeMask(mask.get(), row.mode);
        EXPECT_EQ(At(image, 0), eye);
        EXPECT_EQ(At(image, 1), row.masked);
        EXPECT_EQ(At(image, 2), eye);
        EXPECT_EQ(At(image, 3), row.masked);
        EXPECT_EQ(doc.GetUndoName(), "Red Eye");
        doc.UndoLast(TRUE, TRUE, nullptr);
        EXPECT_EQ(At(image, 1), eye);
    }
}

TEST_F(ChannelCommandsTest, RedEyeInARectangleIsClippedAndOneStep)
{
    const COLORREF eye = RGB(200, 30, 40);
    const COLORREF corrected = RGB(36, 30, 40);
    CDibImage* image = AddLayer({eye, eye, eye, eye});
    const size_t steps = doc.GetUndoArray().size();
    // Corners in either order; nothing of the image outside x 4: refused, no step.
    EXPECT_FALSE(doc.RemoveRedEye(50, POINT{4, 0}, POINT{9, 1}));
    // The first rectangle starts at x 4, just past the last column, and this one at y 1, just
    // below the only row. Both are empty once clipped.
    EXPECT_FALSE(doc.RemoveRedEye(50, POINT{0, 1}, POINT{4, 5}));
    EXPECT_EQ(doc.GetUndoArray().size(), steps);
    // Put in order, the corners span x 1 to 3 and y -2 to 7. Clipping leaves row 0, and as the
    // right edge is exclusive only pixels 1 and 2 change.
    ASSERT_TRUE(doc.RemoveRedEye(50, POINT{3, 7}, POINT{1, -2}));
    EXPECT_EQ(At(image, 0), eye);
    EXPECT_EQ(At(image, 1), corrected);
    EXPECT_EQ(At(image, 2), corrected);
    EXPECT_EQ(At(image, 3), eye);
    EXPECT_EQ(doc.GetUndoName(), "Red Eye");
    EXPECT_EQ(doc.GetUndoArray().size(), steps + 1);
    doc.UndoLast(TRUE, TRUE, nullptr);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(At(image, x), eye);
}

TEST_F(ChannelCommandsTest, CornerColourIsTheActiveLayersTopLeftPixel)
{
    int colour = -1;
    // Without a layer there is no pixel to read, so the call reports failure.
    EXPECT_FALSE(doc.GetCornerColor(&colour));
    AddLayer({RGB(10, 20, 30), 0, 0, 0});
    EXPECT_TRUE(doc.GetCornerColor(&colour));
    // Red sits in the lowest byte: 10, 20, 30 are 0x0A, 0x14, 0x1E, which read from the top down
    // give 1E140A.
    EXPECT_EQ(colour, 0x001E140A);
}

TEST_F(ChannelCommandsTest, PaletteCommandsFollowTheLockAndTheMode)
{
    // All four commands are available even though the document has no layer or channel yet.
    for (UINT id : {ID_VIEW_CHANNELS, ID_VIEW_LAYERS, ID_VIEW_PATHS, ID_VIEW_HISTORY})
        EXPECT_TRUE(Enabled(id)) << id;
    // Canvas mode turns off the channel and path palettes but leaves the history reachable.
    doc.SetEditMode(EDIT_MODE_CANVAS);
    EXPECT_FALSE(Enabled(ID_VIEW_CHANNELS));
    EXPECT_FALSE(Enabled(ID_VIEW_PATHS));
    EXPECT_TRUE(Enabled(ID_VIEW_HISTORY));
}

} // namespace
