// The glows and shadows byte for byte: every layer of the stack after the run (pixels, alpha,
// place, opacity and mode), the selection given back and the undo step, on hard and soft
// shapes, a shape with a hole, a layer hanging off the canvas, a user's selection, a layer
// mask, a preview copy and a document that locks a channel. The digests were taken from the
// routines as they were before their fills, the ramp's writes and the inner styles' clearing
// went straight into the images, so that any change of bytes shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "base/settings/profile.h"
#include "base/state/program_state.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "effect_doc.h"
#include "effects/layer_styles.h"
#include "settings_test_support.h"

namespace {

using Routine = int (CImageDoc::*)(HWND, CProgressCtrl*);

// A running 64-bit FNV-1a hash: each byte is XORed in, then the state is multiplied by the prime.
// Every step depends on the one before, so the order of the Add calls is part of the result, and a
// change in what is fed, or when, alters all the digests in the tables.
class Digest {
public:
    // Takes the value low byte first by shifting, so the result does not depend on the machine's
    // byte order. A value always costs eight rounds, even a bool or a small number.
    void Add(std::uint64_t value)
    {
        for (int i = 0; i < 8; ++i) {
            m_hash ^= (value >> (8 * i)) & 0xFF;
            m_hash *= 1099511628211ull;
        }
    }
    void Add(const std::string& text)
    {
        // Going through unsigned char keeps a character above 127 from being sign-extended to 64
        // bits, which would make the digest depend on whether plain char is signed.
        for (char c : text)
            Add(static_cast<std::uint64_t>(static_cast<unsigned char>(c)));
    }
    void AddImage(const CDibImage* image)
    {
        int x0 = 0, y0 = 0;
        image->GetOffset(x0, y0);
        // The bias makes a negative offset positive before the two are packed: an image at (-6, 4)
        // goes in as 99994 in the upper half and 100004 in the lower. The 32-bit cast of y keeps
        // it out of the half that holds x.
        Add(std::uint64_t(x0 + 100000) << 32 | std::uint32_t(y0 + 100000));
        Add(std::uint64_t(image->GetWidth()) << 32 | std::uint32_t(image->GetHeight()));
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x) {
                COLORREF c = 0;
                image->GetPixelRGB(x, y, &c);
                // An indexed image is hashed by its raw pixel values, so two entries of the
                // palette with the same colour still count as different.
                Add(image->IsIndexed() ? std::uint64_t(image->GetPixelValue(x, y)) : c);
                // Alpha follows the colour as a value of its own, 1000 for clear and 1255 for
                // opaque. An image without alpha adds one value a pixel, not two.
                if (image->HasAlpha())
                    Add(std::uint64_t(image->GetAlpha(x, y)) + 1000);
            }
    }
    std::uint64_t Value() const { return m_hash; }

private:
    std::uint64_t m_hash = 14695981039346656037ull;
};

// Walks the stack from index 0 up, then the selection, then the names of the undo steps. Layer and
// step names are hashed too, so a renamed layer or step changes a digest even when no pixel does.
std::uint64_t StackDigest(CImageDoc& doc)
{
    Digest digest;
    CSpriteList& layers = doc.GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i) {
        const CSprite* layer = layers.GetAt(i);
        digest.Add(layer->GetName());
        digest.Add(std::uint64_t(layer->GetOpacity()) << 8 | std::uint64_t(layer->GetBlendMode()));
        digest.AddImage(layer->GetImage());
        // Only the presence of a mask goes in, as 0 or 1; its pixels are not hashed.
        digest.Add(layer->GetLayerMask() != nullptr);
    }
    // With no selection nothing is added, so a selection that is lost, or one left behind, changes
    // the digest.
    if (doc.GetSelection())
        digest.AddImage(doc.GetSelection()->GetImage());
    for (const std::string& name : UndoNames(doc))
        digest.Add(name);
    return digest.Value();
}

// A disc of full alpha inside a square band of falling alpha, over varied colours.
Rgba SoftDisc(int x, int y)
{
    const int dx = x - 17, dy = y - 13;
    const int r2 = dx * dx + dy * dy;
    Rgba p = varied_pixel(x, y);
    // The disc has radius 8 round (17, 13). The remainder is taken before the subtraction, so
    // alpha falls along the diagonals and jumps back up on wrapping: at (4, 3) it is 255 - 63 =
    // 192, at (30, 20) 450 % 256 = 194 leaves 61.
    p.a = r2 <= 64 ? 255 : (x >= 4 && x < 33 && y >= 3 && y < 26 ? 255 - 9 * (x + y) % 256 : 0);
    return p;
}

Rgba HardDisc(int x, int y)
{
    Rgba p = SoftDisc(x, y);
    // Testing for 255 picks out the disc alone. In the band x + y runs from 7 to 57, and 9 times
    // such a sum is not a multiple of 256, so alpha there stays below 255.
    p.a = p.a == 255 ? 255 : 0;
    return p;
}

// Opaque but for a round hole away from the sides.
Rgba Holed(int x, int y)
{
    Rgba p = varied_pixel(x, y);
    // 5 * 5 = 25 is within the limit and 6 * 6 = 36 is not, so the hole spans x 16 to 26 and y 10
    // to 20.
    p.a = (x - 21) * (x - 21) + (y - 15) * (y - 15) <= 30 ? 0 : 255;
    return p;
}

enum class Setup { Plain, OffCanvas, UserSelection, LayerMask, PreviewCopy, FirstByteLocked };

// One row of the table: what to run, the profile values and document state to run it on, and the
// StackDigest expected afterwards.
struct Case {
    const char* name;
    Routine routine;
    // The profile section the settings are written to. For the drop shadow it is "outer shadow",
    // which differs from the name of the case.
    const char* section;
    // When empty, nothing is written and the routine runs on the fresh profile.
    std::map<std::string, int> settings;
    Rgba (*pixel)(int, int);
    Setup setup;
    std::uint64_t digest;
};

// Puts the program state on top of the fresh profile: the profile is set up first, and the state
// is destroyed before the profile is torn down.
class GlowShadowBytes : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        ASSERT_TRUE(CreateProgramState());
    }
    void TearDown() override
    {
        DestroyProgramState();
        FreshProfileTest::TearDown();
    }
};

TEST_F(GlowShadowBytes, EveryLayerSelectionAndStepKeepTheirBytes)
{
    constexpr Routine kOuterGlow = &CImageDoc::ApplyOuterGlow;
    constexpr Routine kInnerGlow = &CImageDoc::ApplyInnerGlow;
    constexpr Routine kInnerShadow = &CImageDoc::ApplyInnerShadow;
    constexpr Routine kDropShadow = &CImageDoc::ApplyDropShadowStyle;
    // One map serves all four routines, so spread and choke are both written whichever section it
    // goes to.
    const std::map<std::string, int> wide = {{"size", 9},        {"spread", 30}, {"choke", 30},
                                             {"angle", 45},      {"offset", 4},  {"opacity", 60},
                                             {"color", 0x205AC8}};
    const std::map<std::string, int> centre = {{"position", 1}, {"size", 7}, {"choke", 20}};
    const Case cases[] = {
        {"outer glow", kOuterGlow, "outer glow", {}, HardDisc, Setup::Plain, 0x620fbbad91790866ull},
        {"outer glow wide, soft", kOuterGlow, "outer glow", wide, SoftDisc, Setup::Plain,
         0x982ca90aed632389ull},
        {"outer glow off the canvas", kOuterGlow, "outer glow", wide, HardDisc, Setup::OffCanvas,
         0xf3df8d8f4255bc20ull},
        {"outer glow, selection",
         kOuterGlow,
         "outer glow",
         {},
         HardDisc,
         Setup::UserSelection,
         0xc6f2267f9c971306ull},
        {"outer glow, mask",
         kOuterGlow,
         "outer glow",
         {},
         SoftDisc,
         Setup::LayerMask,
         0x9afbabd929304096ull},
        {"outer glow, preview",
         kOuterGlow,
         "outer glow",
         {},
         SoftDisc,
         Setup::PreviewCopy,
         0xd0fffa135549fbb2ull},
        {"inner glow", kInnerGlow, "inner glow", {}, HardDisc, Setup::Plain, 0x63e1cf41e26db8bfull},
        {"inner glow wide, soft", kInnerGlow, "inner glow", wide, SoftDisc, Setup::Plain,
         0x401d46ef3f04d3e2ull},
        {"inner glow centre", kInnerGlow, "inner glow", centre, HardDisc, Setup::OffCanvas,
         0x4454ed1703c112e9ull},
        {"inner glow centre, soft", kInnerGlow, "inner glow", centre, SoftDisc, Setup::Plain,
         0x73f76962b3df4accull},
        {"inner glow, selection",
         kInnerGlow,
         "inner glow",
         {},
         SoftDisc,
         Setup::UserSelection,
         0x355e89ab69fc3864ull},
        {"inner glow, mask",
         kInnerGlow,
         "inner glow",
         {},
         HardDisc,
         Setup::LayerMask,
         0x6d0d76dce5ad00a8ull},
        {"inner glow, preview", kInnerGlow, "inner glow", wide, HardDisc, Setup::PreviewCopy,
         0xbbef61679887fe3dull},
        {"inner shadow",
         kInnerShadow,
         "inner shadow",
         {},
         HardDisc,
         Setup::Plain,
         0x2b8668b45146ca4cull},
        {"inner shadow wide, soft", kInnerShadow, "inner shadow", wide, SoftDisc, Setup::Plain,
         0x38e3e24e833b4ab0ull},
        {"inner shadow centre", kInnerShadow, "inner shadow", centre, SoftDisc, Setup::OffCanvas,
         0x4a6fdb12c94b9276ull},
        {"inner shadow, selection", kInnerShadow, "inner shadow", wide, HardDisc,
         Setup::UserSelection, 0xd0a0fe1248487b01ull},
        {"inner shadow, mask",
         kInnerShadow,
         "inner shadow",
         {},
         HardDisc,
         Setup::LayerMask,
         0x9a339d847371f47cull},
        {"inner shadow, preview",
         kInnerShadow,
         "inner shadow",
         {},
         SoftDisc,
         Setup::PreviewCopy,
         0xc49a8aca5ca2bf3dull},
        {"drop shadow",
         kDropShadow,
         "outer shadow",
         {},
         HardDisc,
         Setup::Plain,
         0x386bf160dd64b8c8ull},
        {"drop shadow wide, soft", kDropShadow, "outer shadow", wide, SoftDisc, Setup::Plain,
         0x1c4ca5eeb970324aull},
        {"drop shadow off the canvas", kDropShadow, "outer shadow", wide, SoftDisc,
         Setup::OffCanvas, 0x6931ff2921be96c0ull},
        {"drop shadow, selection",
         kDropShadow,
         "outer shadow",
         {},
         SoftDisc,
         Setup::UserSelection,
         0x30cd6d9881e2acc0ull},
        {"drop shadow, mask", kDropShadow, "outer shadow", wide, HardDisc, Setup::LayerMask,
         0x2bd226a804532a69ull},
        {"drop shadow, preview", kDropShadow, "outer shadow", wide, HardDisc, Setup::PreviewCopy,
         0xbd7beb82abd7e26eull},
        {"outer glow round a hole",
         kOuterGlow,
         "outer glow",
         {},
         Holed,
         Setup::OffCanvas,
         0xc9ff5705343a2631ull},
        {"inner glow round a hole",
         kInnerGlow,
         "inner glow",
         {},
         Holed,
         Setup::Plain,
         0xff9718abdf2c59adull},
        {"inner shadow round a hole", kInnerShadow, "inner shadow", wide, Holed, Setup::OffCanvas,
         0xbb7f335e7b3e34bull},
        {"drop shadow round a hole",
         kDropShadow,
         "outer shadow",
         {},
         Holed,
         Setup::Plain,
         0xd37f7341478ab7ddull},
        // Fills that may not write every byte keep the fill's own road.
        {"outer glow, first byte locked",
         kOuterGlow,
         "outer glow",
         {},
         HardDisc,
         Setup::FirstByteLocked,
         0x46e47708814fc87aull},
        {"inner glow, first byte locked", kInnerGlow, "inner glow", wide, SoftDisc,
         Setup::FirstByteLocked, 0x8a4acf6c13446588ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Renews the profile between rows, or the wide settings of one row would still hold in the
        // next row with an empty map. The calls are qualified so that only the base class runs and
        // the program state stays alive; ending on SetUp leaves the fixture's own TearDown its
        // pair.
        FreshProfileTest::TearDown();
        FreshProfileTest::SetUp();
        for (const auto& [key, value] : c.settings)
            WriteProfileInt(c.section, key.c_str(), value);
        AdjustDocument doc{35, 27, c.pixel, true};
        switch (c.setup) {
        case Setup::Plain:
            break;
        case Setup::OffCanvas:
            // Six columns now lie left of the canvas, and the image is moved four rows down.
            doc.image->SetOffset(-6, 4);
            break;
        case Setup::UserSelection:
            doc.Select(3, 2, 30, 20, 255);
            // The second call lays a weaker patch, x 8 to 11 and y 5 to 8, inside the first
            // rectangle, so the selection given back must keep its levels and not just its
            // outline. In the other order the large rectangle would cover the patch.
            doc.Select(8, 5, 12, 9, 100);
            break;
        case Setup::LayerMask: {
            CChannel* mask = doc.layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE);
            ASSERT_TRUE(doc.layer->AddLayerMask(mask, FALSE));
            // Columns 0 to 13 get a ramp from 0 to 13 * 18 = 234; the columns from 14 on keep the
            // reveal-all fill.
            for (int y = 0; y < 27; ++y)
                for (int x = 0; x < 14; ++x)
                    mask->GetImage()->SetPixel(x, y, x * 18);
            // The ramp was written straight into the mask's image, so the channel has to be told
            // that its bounds may have changed.
            mask->InvalidateBounds();
            // Leaves the layer's own pixels, not its mask, as what is being edited when the style
            // runs.
            doc.layer->SetMaskEdited(FALSE);
            break;
        }
        case Setup::PreviewCopy:
            doc.doc.SetPreviewCopy(TRUE);
            break;
        case Setup::FirstByteLocked: {
            // Entry 0 is the locked channel; the other three stay open to writing.
            const int flags[4] = {0, 1, 1, 1};
            doc.doc.ReplaceChannelEditFlags(flags, nullptr);
            break;
        }
        }
        // Runs with neither window nor progress bar. A result other than 1 ends the whole test,
        // while a wrong digest below lets the remaining rows run.
        ASSERT_EQ((doc.doc.*c.routine)(nullptr, nullptr), 1);
        // The actual digest is printed in hex, the form the table uses.
        EXPECT_EQ(StackDigest(doc.doc), c.digest) << std::hex << "0x" << StackDigest(doc.doc);
    }
}

// A layer opaque over the whole canvas leaves nothing outside its shape to clear: the inner
// styles keep their ramp along the canvas's sides instead of turning wholly clear.
TEST_F(GlowShadowBytes, InnerStylesOfALayerCoveringTheCanvasKeepTheirEdge)
{
    struct Case {
        const char* name;
        Routine routine;
        const char* layer;
        int edge; // the style layer's alpha at column 0 of row 10
    };
    const Case cases[] = {
        {"inner glow", &CImageDoc::ApplyInnerGlow, "Inner Glow", 255},
        // The light at 120 degrees moves the shape by (1, 2): column 0 lies one pixel outside
        // the moved shape.
        {"inner shadow", &CImageDoc::ApplyInnerShadow, "Inner Shadow", 102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No settings are written in this test, so the alphas expected above hold for the fresh
        // profile's values, and the rows need no reset between them.
        AdjustDocument doc{20, 20, varied_pixel, true};
        ASSERT_EQ((doc.doc.*c.routine)(nullptr, nullptr), 1);
        const CSprite* style = doc.doc.GetLayerList().GetAt(0);
        // Makes sure that index 0 holds the new style layer before its alpha is read, not the
        // layer it was made from.
        ASSERT_EQ(style->GetName(), c.layer);
        EXPECT_EQ(style->GetImage()->GetAlpha(0, 10), c.edge);
        // The middle is too far from every side for the ramp to reach. Together with the edge
        // value this shows a ramp, not a layer filled evenly.
        EXPECT_EQ(style->GetImage()->GetAlpha(10, 10), 0);
    }
}

} // namespace
