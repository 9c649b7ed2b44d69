#pragma once
// A small layered picture in the running program with a piece floating over a layer, a layer
// mask or an alpha channel, and what the user sees of it: the picture, the masks, the channels,
// the stack, the active layer and where the piece floats.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>

#include "document/Channel.h"
#include "document/FloatingLayers.h"
#include "document/SpriteList.h"
#include "res/command_ids.h"
#include "started_program.h"
#include "tests/document/test_support_layers.h"

enum class Over { Layer, Mask, Channel };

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

inline Plane PlaneOf(const std::string& name, const CDibImage& image)
{
    return {name, image.GetWidth(), PixelValues(image)};
}

inline CSprite* FindLayer(const CImageDoc& doc, const std::string& name)
{
    const CSpriteList& layers = doc.GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i)
        if (layers.GetAt(i)->GetName() == name)
            return layers.GetAt(i);
    return nullptr;
}

// "<layer> image", "<layer> mask", "<channel> channel", "elsewhere" or "nothing".
inline std::string FloatsOver(CImageDoc& doc)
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
inline void ExpectSoundStack(CImageDoc* doc, const Seen& seen)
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
inline std::vector<std::pair<const Plane*, const Plane*>> SharedPlanes(const Seen& before,
                                                                       const Seen& after)
{
    std::vector<std::pair<const Plane*, const Plane*>> shared;
    for (const Plane& was : before.planes)
        for (const Plane& is : after.planes)
            if (is.name == was.name)
                shared.emplace_back(&was, &is);
    return shared;
}

// The first pixel where the two planes differ, "x, y: expected / actual", or "" when none does.
inline std::string FirstDifference(const Plane& expected, const Plane& actual)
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

inline void ExpectSamePlanes(const Seen& expected, const Seen& after)
{
    for (const auto& [was, is] : SharedPlanes(expected, after))
        EXPECT_EQ(FirstDifference(*was, *is), "") << was->name;
}

// Everything the user sees is as expected.
inline void ExpectSameSeen(const Seen& expected, const Seen& actual)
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

inline const char* OverName(Over over)
{
    return over == Over::Layer  ? "over a layer"
           : over == Over::Mask ? "over a mask"
                                : "over an alpha channel";
}

class FloatingPieceScene : public StartedProgramTest {
protected:
    void TearDown() override
    {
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
};
