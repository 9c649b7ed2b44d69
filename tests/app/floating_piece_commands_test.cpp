// The menu commands of each family, chosen while a pasted or floated piece is shown over a
// layer, a layer mask or an alpha channel: each changes the picture only as it means to, the
// piece floats over an image of the document or not at all, the active layer is in the stack,
// and Undo and Redo give back the pictures, the stack and the piece.

#include <algorithm>
#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <QClipboard>
#include <QGuiApplication>

#include "document/Channel.h"
#include "document/DocumentDialogs.h"
#include "document/FloatingLayers.h"
#include "document/SpriteList.h"
#include "res/command_ids.h"
#include "res/document_commands.h"
#include "started_program.h"
#include "tests/document/test_support_layers.h"

namespace {

enum class Over { Layer, Mask, Channel };

// What the command means to do to what the user sees.
enum class Shows {
    Same,         // every picture stays as it was
    Emptied,      // the piece's pixels no longer show: its target shows its own
    WithoutPiece, // the piece is gone and its target shows its own pixels
    PieceChanged, // only the pixels under the piece change
    Changed,      // the pictures change in the command's own way
    TargetAlone,  // the layers change as they do without the piece, which floats on over them
    TargetGone,   // the piece goes with the layer it floats over, which goes as without it
    Disabled,     // the command is not offered while the piece floats
    AsOverALayer, // over a mask or a channel: as over a layer
};

struct Row {
    const char* family;
    const char* name;
    std::vector<UINT> commands; // chosen one after the other, the last one the row's own
    Shows shows;
    const char* clickedFirst = nullptr; // the layer the user makes active in the Layers palette
    Shows overMask = Shows::AsOverALayer;
    Shows overChannel = Shows::AsOverALayer;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.family << ": " << row.name;
}

Shows ShowsFor(const Row& row, Over over)
{
    const Shows own = over == Over::Mask      ? row.overMask
                      : over == Over::Channel ? row.overChannel
                                              : Shows::AsOverALayer;
    return own == Shows::AsOverALayer ? row.shows : own;
}

constexpr int kCanvasWidth = 16, kCanvasHeight = 12;
constexpr RECT kPiece = {2, 2, 10, 9}; // where the piece floats, in canvas pixels

// One thing the user can look at: the composite picture, a layer mask or an alpha channel,
// each pixel's value and alpha.
struct Plane {
    std::string name;
    int width = 0;
    std::vector<long> values;
    bool operator==(const Plane&) const = default;
};

// What a command may change: the pictures, the stack (top first), the active layer and where
// the piece floats.
struct Seen {
    std::vector<Plane> planes;
    std::vector<std::string> stack;
    std::string active;
    std::string floatsOver;
    bool operator==(const Seen&) const = default;
};

Plane PlaneOf(const std::string& name, const CDibImage& image)
{
    return {name, image.GetWidth(), PixelValues(image)};
}

CSprite* FindLayer(const CImageDoc& doc, const std::string& name)
{
    const CSpriteList& layers = doc.GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i)
        if (layers.GetAt(i)->GetName() == name)
            return layers.GetAt(i);
    return nullptr;
}

// "<layer> image", "<layer> mask", "<channel> channel", "elsewhere" or "nothing".
std::string FloatsOver(CImageDoc& doc)
{
    const CSprite* floating = doc.GetFloatingLayer();
    if (!floating)
        return "nothing";
    const CDibImage* target = floating->GetFloatTarget();
    const CSpriteList& layers = doc.GetLayerList();
    if (!layers.Contains(floating))
        return "a layer out of the stack";
    for (int i = 0; i < layers.GetCount(); ++i) {
        const CSprite* layer = layers.GetAt(i);
        if (layer->GetImage() == target)
            return layer->GetName() + " image";
        if (layer->GetLayerMask() && layer->GetLayerMask()->GetImage() == target)
            return layer->GetName() + " mask";
    }
    for (const CChannel* channel : doc.GetAlphaChannels())
        if (channel->GetImage() == target)
            return channel->GetName() + " channel";
    return "elsewhere";
}

// The rule every command keeps: the piece floats over an image of the document (or no longer
// floats), no other layer of the stack takes itself for floating, and the active layer is in
// the stack.
void ExpectSoundStack(CImageDoc* doc, const Seen& seen)
{
    EXPECT_NE(seen.floatsOver, "elsewhere");
    EXPECT_NE(seen.floatsOver, "a layer out of the stack");
    const CSpriteList& layers = doc->GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i) {
        if (layers.GetAt(i)->IsFloating())
            EXPECT_EQ(layers.GetAt(i), doc->GetFloatingLayer()) << layers.GetAt(i)->GetName();
    }
    if (CSprite* active = doc->GetActiveLayer())
        EXPECT_TRUE(layers.Contains(active)) << seen.active;
    else
        EXPECT_TRUE(layers.IsEmpty());
}

// The planes of `after` that `before` also has, by name.
std::vector<std::pair<const Plane*, const Plane*>> SharedPlanes(const Seen& before,
                                                                const Seen& after)
{
    std::vector<std::pair<const Plane*, const Plane*>> shared;
    for (const Plane& was : before.planes)
        for (const Plane& is : after.planes)
            if (is.name == was.name)
                shared.emplace_back(&was, &is);
    return shared;
}

bool UnderPiece(const Plane& plane, std::size_t valueIndex)
{
    const int pixel = static_cast<int>(valueIndex / 2);
    const int x = pixel % plane.width, y = pixel / plane.width;
    return x >= kPiece.left && x < kPiece.right && y >= kPiece.top && y < kPiece.bottom;
}

// Only pixels under the piece differ between the two looks, and some do.
void ExpectOnlyThePieceChanged(const Seen& before, const Seen& after)
{
    bool changed = false;
    for (const auto& [was, is] : SharedPlanes(before, after)) {
        ASSERT_EQ(was->values.size(), is->values.size()) << was->name;
        for (std::size_t i = 0; i < was->values.size(); ++i) {
            if (was->values[i] == is->values[i])
                continue;
            changed = true;
            EXPECT_TRUE(UnderPiece(*was, i)) << was->name << " value " << i;
        }
    }
    EXPECT_TRUE(changed);
}

// The first pixel where the two planes differ, "x, y: expected / actual", or "" when none does.
std::string FirstDifference(const Plane& expected, const Plane& actual)
{
    if (expected.values.size() != actual.values.size())
        return "sizes " + std::to_string(expected.values.size()) + " / " +
               std::to_string(actual.values.size());
    for (std::size_t i = 0; i < expected.values.size(); ++i)
        if (expected.values[i] != actual.values[i]) {
            const int pixel = static_cast<int>(i / 2);
            return std::to_string(pixel % expected.width) + ", " +
                   std::to_string(pixel / expected.width) + (i % 2 ? " alpha: " : ": ") +
                   std::to_string(expected.values[i]) + " / " + std::to_string(actual.values[i]);
        }
    return "";
}

void ExpectSamePlanes(const Seen& expected, const Seen& after)
{
    for (const auto& [was, is] : SharedPlanes(expected, after))
        EXPECT_EQ(FirstDifference(*was, *is), "") << was->name;
}

// Everything the user sees is as expected.
void ExpectSameSeen(const Seen& expected, const Seen& actual)
{
    EXPECT_EQ(actual.stack, expected.stack);
    EXPECT_EQ(actual.active, expected.active);
    EXPECT_EQ(actual.floatsOver, expected.floatsOver);
    std::vector<std::string> expectedPlanes, actualPlanes;
    for (const Plane& plane : expected.planes)
        expectedPlanes.push_back(plane.name);
    for (const Plane& plane : actual.planes)
        actualPlanes.push_back(plane.name);
    EXPECT_EQ(actualPlanes, expectedPlanes);
    ExpectSamePlanes(expected, actual);
}

// Closes the document's window unasked, however the row ends.
struct ClosedAtTheEnd {
    CImageDoc* doc;
    ~ClosedAtTheEnd()
    {
        doc->SetModifiedFlag(FALSE);
        TheCommandRouter().Execute(ID_FILE_CLOSE);
        QApplication::processEvents();
    }
};

class FloatingPieceCommands : public StartedProgramTest,
                              public testing::WithParamInterface<std::tuple<Row, Over>> {
protected:
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        // The Fill dialog is answered with a chosen colour at half strength.
        askFill =
            std::exchange(TheDocumentDialogs().askFill, [](const CImageDoc&, FillRequest& request) {
                request.content = FILL_CONTENT_CHOSEN;
                request.color = RGB(20, 180, 90);
                request.opacity = 50;
                return TRUE;
            });
    }
    void TearDown() override
    {
        TheDocumentDialogs().askFill = askFill;
        QGuiApplication::clipboard()->clear();
        StartedProgramTest::TearDown();
    }

    // A colour picture with a "Top" layer over its left part and an alpha channel, shown in a
    // window; the mask case gives "Top" a mask. Every picture and mask has its own values at
    // each pixel, so that a pixel moved or written twice shows.
    CImageDoc* OpenLayeredPicture(Over over)
    {
        CDibImage base;
        EXPECT_TRUE(base.CreateDIB(kCanvasWidth, kCanvasHeight, 24));
        for (int y = 0; y < kCanvasHeight; ++y)
            for (int x = 0; x < kCanvasWidth; ++x)
                base.SetPixelRGB(x, y, RGB(15 * x, 20 * y, 90));
        CImageDoc* doc = OpenAsBmp(base, "base.bmp");
        if (!doc)
            return nullptr;
        CSprite* top = NewImageLayer("Top", 11, kCanvasHeight, 0);
        for (int y = 0; y < kCanvasHeight; ++y)
            for (int x = 0; x < 11; ++x)
                top->GetImage()->SetPixelRGB(x, y, RGB(200 - 10 * x, 100, 15 * y));
        top->GetImage()->CreateAlpha(255);
        doc->AddLayer(top, -1, FALSE, TRUE);
        if (over == Over::Mask) {
            top->AttachMask(top->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
            FillGrades(top->GetLayerMask()->GetImage(), 255, -9);
        }
        CChannel* channel = doc->AddChannel(
            CChannel::NewChannel(kCanvasWidth, kCanvasHeight, "Alpha 1", 50, nullptr, doc));
        FillGrades(channel->GetImage(), 40, 11);
        doc->SetActiveLayer(top);
        return doc;
    }

    // A value with no even run along a row or a column, so that a filter's change shows.
    static BYTE Speckle(int x, int y)
    {
        return static_cast<BYTE>((37 * x * x + 91 * y * y + 13 * x * y + 60) % 256);
    }

    // An 8-bit image's pixels from `first`, `step` more at each pixel to the right and below.
    static void FillGrades(CDibImage* image, int first, int step)
    {
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x)
                image->SetPixel(x, y,
                                static_cast<DWORD>(std::clamp(first + step * (x + y), 0, 255)));
    }

    // Over a layer the piece is pasted; over a mask or a channel the selected part is floated,
    // as Select > Float does. The piece is made partly transparent and shown at 60 %.
    static CSprite* FloatPiece(CImageDoc* doc, Over over)
    {
        CSprite* top = doc->GetActiveLayer();
        const int width = kPiece.right - kPiece.left, height = kPiece.bottom - kPiece.top;
        CSprite* piece = nullptr;
        if (over == Over::Layer) {
            CDibImage* source = NewGreyImage(width, height, 0, kPiece.left, kPiece.top);
            piece = PasteAsFloatingLayer(doc, top->GetImage(), PASTE_AT_SOURCE, source, TRUE, TRUE);
        } else {
            CDibImage* target = over == Over::Mask ? top->GetLayerMask()->GetImage()
                                                   : doc->GetAlphaChannels().front()->GetImage();
            doc->GetSelection()->CombineRect(CHANNEL_OP_REPLACE, kPiece.left, kPiece.top, width,
                                             height);
            piece = doc->FloatSelection(target, 0, 0, TRUE);
        }
        if (!piece)
            return nullptr;
        CDibImage* pixels = piece->GetImage();
        if (!pixels->HasAlpha())
            pixels->CreateAlpha(255);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (pixels->GetBitCount() == 8)
                    pixels->SetPixel(x, y, Speckle(x, y));
                else
                    pixels->SetPixelRGB(x, y, RGB(Speckle(x, y), Speckle(y, x), 230));
                // A clear column, a half-clear one and opaque ones.
                pixels->SetAlpha(x, y, x == 0 ? 0 : x == 1 ? 128 : 255);
            }
        piece->SetOpacity(60, FALSE);
        pixels->NotifyChanged();
        return piece;
    }

    // The window draws the document, which puts the piece's pixels into its target, and the
    // user looks at the picture, the masks and the channels.
    static Seen Look(CImageDoc* doc)
    {
        Shot(doc);
        return SeenIn(*doc);
    }
    static Seen SeenIn(CImageDoc& document)
    {
        CImageDoc* doc = &document;
        Seen seen;
        seen.planes.push_back(PlaneOf("picture", *doc->ComposePicture()));
        const CSpriteList& layers = doc->GetLayerList();
        for (int i = 0; i < layers.GetCount(); ++i)
            if (const CChannel* mask = layers.GetAt(i)->GetLayerMask())
                seen.planes.push_back(
                    PlaneOf(layers.GetAt(i)->GetName() + " mask", *mask->GetImage()));
        for (const CChannel* channel : doc->GetAlphaChannels())
            seen.planes.push_back(PlaneOf(channel->GetName(), *channel->GetImage()));
        seen.stack = StackNames(layers);
        seen.active = doc->GetActiveLayer() ? doc->GetActiveLayer()->GetName() : "(none)";
        seen.floatsOver = FloatsOver(*doc);
        return seen;
    }

    // Undoes the steps recorded since `steps` one by one from the Edit menu.
    void UndoBackTo(CImageDoc* doc, std::size_t steps)
    {
        while (doc->GetUndoArray().size() > steps && doc->CanUndo())
            ChooseFromMenu(ID_EDIT_UNDO);
    }
    void RedoAll(CImageDoc* doc)
    {
        while (doc->CanRedo())
            ChooseFromMenu(ID_EDIT_REDO);
    }

    // What the document shows once its piece is taken away, in a copy.
    static Seen SeenWithoutThePiece(CImageDoc* doc)
    {
        std::unique_ptr<CImageDoc> copy = doc->Duplicate();
        if (!copy)
            return {};
        RemoveFloatingLayer(copy->GetFloatingLayer(), FALSE);
        return SeenIn(*copy);
    }

    // The same document with the piece taken away again (a float leaves its hole), the row's
    // commands chosen on it.
    Seen AfterTheCommandsWithoutAPiece(const Row& row, Over over)
    {
        CImageDoc* doc = OpenLayeredPicture(over);
        EXPECT_NE(doc, nullptr);
        if (!doc)
            return {};
        RemoveFloatingLayer(FloatPiece(doc, over), FALSE);
        if (row.clickedFirst)
            doc->SetActiveLayer(FindLayer(*doc, row.clickedFirst));
        for (UINT id : row.commands)
            ChooseFromMenu(id);
        QApplication::processEvents();
        const Seen seen = Look(doc);
        doc->SetModifiedFlag(FALSE);
        Run(ID_FILE_CLOSE);
        QApplication::processEvents();
        return seen;
    }

    void RunRow(const Row& row, Over over);

    BOOL (*askFill)(const CImageDoc&, FillRequest&) = nullptr;
};

const char* OverName(Over over)
{
    return over == Over::Layer  ? "over a layer"
           : over == Over::Mask ? "over a mask"
                                : "over an alpha channel";
}

void FloatingPieceCommands::RunRow(const Row& row, Over over)
{
    const Shows shows = ShowsFor(row, over);
    const Seen withoutPieceAfter = shows == Shows::TargetAlone || shows == Shows::TargetGone
                                       ? AfterTheCommandsWithoutAPiece(row, over)
                                       : Seen{};
    CImageDoc* doc = OpenLayeredPicture(over);
    ASSERT_NE(doc, nullptr);
    const ClosedAtTheEnd closer{doc};
    ASSERT_NE(FloatPiece(doc, over), nullptr);
    if (row.clickedFirst)
        doc->SetActiveLayer(FindLayer(*doc, row.clickedFirst));
    const Seen before = Look(doc);
    const Seen withoutPiece = SeenWithoutThePiece(doc);
    ASSERT_NE(before.floatsOver, "nothing");
    ASSERT_NE(before.planes, withoutPiece.planes) << "the piece shows";
    const std::size_t steps = doc->GetUndoArray().size();

    for (std::size_t i = 0; i + 1 < row.commands.size(); ++i) {
        ChooseFromMenu(row.commands[i]);
        QApplication::processEvents();
    }
    const UINT command = row.commands.back();
    if (shows == Shows::Disabled) {
        EXPECT_FALSE(MenuEnabled(command));
    } else {
        ASSERT_TRUE(MenuEnabled(command));
        ChooseFromMenu(command);
        QApplication::processEvents();
    }
    ASSERT_EQ(app->ActiveImageDocument(), doc);
    const Seen after = Look(doc);
    ExpectSoundStack(doc, after);
    switch (shows) {
    case Shows::Same:
    case Shows::Disabled:
        ExpectSamePlanes(before, after);
        break;
    case Shows::WithoutPiece:
        EXPECT_EQ(after.floatsOver, "nothing");
        ExpectSamePlanes(withoutPiece, after);
        break;
    case Shows::Emptied:
        ExpectSamePlanes(withoutPiece, after);
        break;
    case Shows::PieceChanged:
        EXPECT_EQ(after.floatsOver, before.floatsOver);
        ExpectOnlyThePieceChanged(before, after);
        break;
    case Shows::AsOverALayer:
    case Shows::Changed:
        EXPECT_FALSE(after == before);
        break;
    case Shows::TargetAlone:
        EXPECT_EQ(after.floatsOver, before.floatsOver);
        ExpectSameSeen(withoutPieceAfter, SeenWithoutThePiece(doc));
        break;
    case Shows::TargetGone:
        ExpectSameSeen(withoutPieceAfter, after);
        break;
    }

    UndoBackTo(doc, steps);
    {
        SCOPED_TRACE("after Undo");
        ExpectSameSeen(before, Look(doc));
    }
    RedoAll(doc);
    {
        SCOPED_TRACE("after Redo");
        const Seen redone = Look(doc);
        ExpectSoundStack(doc, redone);
        ExpectSameSeen(after, redone);
    }
}

// clang-format off
const Row kRows[] = {
    // Filters with a command of their own, no dialog.
    {"filter", "Blur", {ID_FILTER_BLUR}, Shows::PieceChanged},
    {"filter", "Blur of the target", {ID_FILTER_BLUR}, Shows::TargetAlone, "Top"},
    {"filter", "Find Edges", {ID_FILTER_FIND_EDGES}, Shows::PieceChanged},
    {"filter", "Despeckle", {ID_FILTER_DESPECKLE}, Shows::PieceChanged},
    {"filter", "Tile", {ID_EFFECT_TILE}, Shows::Disabled},
    // Adjustments without a dialog.
    {"adjustment", "Invert", {ID_ADJUST_INVERT}, Shows::PieceChanged},
    {"adjustment", "Invert of the target", {ID_ADJUST_INVERT}, Shows::TargetAlone, "Top"},
    {"adjustment", "Equalize", {ID_ADJUST_EQUALIZE}, Shows::PieceChanged},
    {"adjustment", "Auto Contrast", {ID_ADJUST_AUTO_CONTRAST}, Shows::PieceChanged},
    // Layer commands besides Merge Down and Anchor. New makes the piece a layer: over a mask
    // a colour one, and the mask shows its own pixels.
    {"layer", "New", {ID_LAYER_NEW}, Shows::Same, nullptr, Shows::Changed},
    {"layer", "Delete", {ID_LAYER_DELETE}, Shows::WithoutPiece},
    // The piece goes with the layer it floats over; over a channel it stays.
    {"layer", "Delete of the target", {ID_LAYER_DELETE}, Shows::TargetGone, "Top",
     Shows::AsOverALayer, Shows::TargetAlone},
    {"layer", "Duplicate", {ID_LAYER_DUPLICATE}, Shows::Disabled},
    {"layer", "Move Down", {ID_LAYER_MOVE_DOWN}, Shows::Disabled},
    {"layer", "Merge Visible", {ID_LAYER_MERGE_VISIBLE}, Shows::Same},
    {"layer", "Merge All", {ID_LAYER_MERGE_ALL}, Shows::Same},
    {"layer", "Merge Linked", {ID_LAYER_MERGE_LINKED}, Shows::Same},
    {"layer", "Flip", {ID_LAYER_FLIP}, Shows::PieceChanged},
    {"layer", "Mirror", {ID_LAYER_MIRROR}, Shows::PieceChanged},
    {"layer", "Rotate 90 CW", {ID_LAYER_ROTATE_90_CW}, Shows::Changed},
    {"layer", "Delete Mask", {ID_LAYER_DELETE_MASK}, Shows::Disabled},
    // Edit commands.
    {"edit", "Cut", {ID_EDIT_CUT}, Shows::WithoutPiece},
    {"edit", "Copy", {ID_EDIT_COPY}, Shows::Same},
    {"edit", "Clear", {ID_EDIT_CLEAR}, Shows::Emptied},
    {"edit", "Fill", {ID_EDIT_FILL}, Shows::PieceChanged},
    {"edit", "Fill of the target", {ID_EDIT_FILL}, Shows::TargetAlone, "Top"},
    {"edit", "Copy Merged", {ID_EDIT_COPY_MERGED}, Shows::Same},
    {"edit", "Paste over the piece", {ID_EDIT_COPY, ID_EDIT_PASTE}, Shows::Changed},
    {"edit", "Paste as New Layer", {ID_EDIT_COPY, ID_EDIT_PASTE_AS_NEW_LAYER}, Shows::Changed},
    // Select commands that read the image.
    {"select", "Select Transparency", {ID_SELECT_TRANSPARENCY}, Shows::Disabled},
    {"select", "Select Mask", {ID_SELECT_MASK}, Shows::Disabled},
    {"select", "Quick Mask Mode", {ID_SELECT_QUICK_MASK_MODE}, Shows::Changed},
    // Channel commands; the Channels palette's buttons have no edited channel while the piece
    // floats.
    {"channel", "Add Alpha Channel", {ID_CHANNEL_ADD_ALPHA}, Shows::Disabled},
    {"channel", "Delete Channel", {ID_VIEW_CHANNELS, ID_CHANNEL_DELETE}, Shows::Disabled},
    {"channel", "Duplicate Channel", {ID_VIEW_CHANNELS, ID_CHANNEL_DUPLICATE}, Shows::Disabled},
};
// clang-format on

// Rows whose picture differs for a cause that is not the piece.
const struct {
    const char* row;
    Over over;
    const char* reason;
} kPending[] = {
    {"Merge All", Over::Mask,
     "also without a piece, Merge All gives pixels one level off the picture shown where a "
     "mask partly hides a layer: the flattened result is combined on an opaque base, the "
     "window's picture on a base with its own alpha, and the two round the masked pixels "
     "differently"},
};

std::string TestName(const testing::TestParamInfo<std::tuple<Row, Over>>& info)
{
    const auto& [row, over] = info.param;
    std::string name = std::string(row.family) + "_" + row.name + "_" + OverName(over);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

TEST_P(FloatingPieceCommands, KeepsThePictureThePieceAndUndo)
{
    const auto& [row, over] = GetParam();
    for (const auto& pending : kPending)
        if (pending.over == over && std::string(pending.row) == row.name)
            GTEST_SKIP() << pending.reason;
    RunRow(row, over);
    EXPECT_TRUE(prompter->prompts.empty());
}

INSTANTIATE_TEST_SUITE_P(Families, FloatingPieceCommands,
                         testing::Combine(testing::ValuesIn(kRows),
                                          testing::Values(Over::Layer, Over::Mask, Over::Channel)),
                         TestName);

} // namespace
