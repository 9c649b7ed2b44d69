// Satin, bevel and emboss and the 3D pattern border pinned to their bytes: every layer the
// style leaves (name, place, size, opacity, mode, pixels, alpha, mask), the undo names and the
// selection, as a digest, over shapes with hard and soft edges, odd sizes, layers hanging off
// the canvas, a user's selection and the preview copy. The digests were taken from the
// routines as they first stood, step by step; a faster road must give the same bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/settings/profile.h"
#include "base/state/program_state.h"
#include "document/Channel.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "effect_doc.h"
#include "effects/layer_styles.h"
#include "pixel/layer_modes.h"
#include "platform/progress.h"
#include "settings_test_support.h"
#include "tools/patterns.h"

namespace {

// Running 64-bit FNV-1a hash. The result depends on the order of the calls as well as on the
// values, so adding, dropping or reordering anything that is fed in changes the pinned digests
// below.
class Digest {
public:
    void Add(std::uint64_t value)
    {
        // Takes all eight bytes, lowest first, whatever the size of the caller's type, so the
        // result does not hang on the machine's byte order. A negative int arrives sign-extended:
        // an offset of -6 feeds 0xFA and then seven bytes of 0xFF.
        for (int i = 0; i < 8; ++i) {
            m_hash ^= (value >> (8 * i)) & 0xFF;
            m_hash *= 0x100000001B3ull;
        }
    }
    void Add(const std::string& text)
    {
        // The length goes in first, so that neighbouring names cannot run together: "ab" then "c"
        // differs from "a" then "bc".
        Add(text.size());
        for (char c : text)
            Add(static_cast<unsigned char>(c));
    }
    // Place, size and the alpha flag go in before the pixels, so two images with the same run of
    // values but another shape still differ. The image must not be null.
    void Add(const CDibImage* image)
    {
        int x0 = 0, y0 = 0;
        image->GetOffset(x0, y0);
        for (int value : {x0, y0, image->GetWidth(), image->GetHeight(), int(image->HasAlpha())})
            Add(static_cast<std::uint64_t>(value));
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x) {
                COLORREF c = 0;
                // An indexed image gives its raw index values, so its palette does not enter the
                // digest.
                if (image->IsIndexed())
                    c = image->GetPixelValue(x, y);
                else
                    image->GetPixelRGB(x, y, &c);
                Add(c);
                if (image->HasAlpha())
                    Add(image->GetAlpha(x, y));
            }
    }
    std::uint64_t Value() const { return m_hash; }

private:
    std::uint64_t m_hash = 0xCBF29CE484222325ull;
};

// Walks the layers in list order, then the undo names, then the selection if there is one. It only
// reads the document, so it can be taken before and after an undo and the two results compared or
// combined.
std::uint64_t DocumentDigest(CImageDoc& doc)
{
    Digest digest;
    CSpriteList& layers = doc.GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i) {
        CSprite* layer = layers.GetAt(i);
        int x = 0, y = 0;
        layer->GetPosition(&x, &y);
        digest.Add(layer->GetName());
        for (int value : {x, y, layer->GetOpacity(), layer->GetBlendMode()})
            digest.Add(static_cast<std::uint64_t>(value));
        digest.Add(layer->GetImage());
        // The marker goes in whether or not there is a mask, so gaining or losing one shows in the
        // digest apart from the mask's own pixels.
        digest.Add(layer->GetLayerMask() ? 1 : 0);
        if (layer->GetLayerMask())
            digest.Add(layer->GetLayerMask()->GetImage());
    }
    for (const std::string& name : UndoNames(doc))
        digest.Add(name);
    if (doc.GetSelection())
        digest.Add(doc.GetSelection()->GetImage());
    return digest.Value();
}

// The layer's alpha: an ellipse, hard-edged or with a soft rim, over a varied picture.
struct Shape {
    const char* name;
    int w, h;       // the canvas
    int lw, lh;     // the layer's image
    int ox, oy;     // the layer's offset on the canvas
    bool soft;
    bool selection; // a user's selection stands when the style runs
    bool preview;
};

// The position in this table ties a shape to its digest in each case. A new entry needs a further
// digest in every StyleCase, and in every BorderCase too, where these shapes come first and the
// border's own ones follow.
const Shape kShapes[] = {
    {"hard ellipse", 41, 33, 41, 33, 0, 0, false, false, false},
    {"soft ellipse", 40, 31, 40, 31, 0, 0, true, false, false},
    {"hard, off the canvas", 37, 29, 33, 27, -6, 5, false, false, false},
    {"soft, off the canvas, selection", 37, 29, 31, 26, 9, -4, true, true, false},
    {"hard, preview copy", 39, 30, 39, 30, 0, 0, false, false, true},
    {"soft, off the canvas, preview copy", 36, 32, 30, 27, -5, 8, true, false, true},
};

// Measures from pixel centres, with radii two pixels short of half the layer, so the ellipse
// leaves a clear margin. With lw 41 the radius is 18.5: on the middle row column 2 lies at -18 /
// 18.5 and is inside, column 1 at -19 / 18.5 and is outside. A side of 4 would make the divisor
// zero.
BYTE ShapeAlpha(const Shape& shape, int x, int y)
{
    const double dx = (x + 0.5 - shape.lw / 2.0) / (shape.lw / 2.0 - 2);
    const double dy = (y + 0.5 - shape.lh / 2.0) / (shape.lh / 2.0 - 2);
    const double r = dx * dx + dy * dy;
    if (!shape.soft)
        return r <= 1.0 ? 255 : 0;
    // The soft rim falls in a straight line from 255 at r = 0.8 to 0 at r = 1.2 and is cut to a
    // whole number: r = 1.0 gives 127.
    return r <= 0.8 ? 255 : r >= 1.2 ? 0 : BYTE((1.2 - r) / 0.4 * 255);
}

// One value written to the profile before the style runs; the section comes from the case or, for
// the border, is fixed in the test.
struct Setting {
    const char* key;
    int value;
};

struct StyleCase {
    const char* name;
    const char* section;
    int (CImageDoc::*routine)(HWND, CProgressCtrl*);
    std::vector<Setting> settings;
    std::vector<std::uint64_t> digests; // one per shape
};

class SatinBevelBytes : public FreshProfileTest {
protected:
    // The profile fixture comes up before the program state and TearDown takes them down in the
    // opposite order. A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        ASSERT_TRUE(CreateProgramState());
    }
    void TearDown() override
    {
        // Freed here and not at the end of the border test, so that an ASSERT leaving that test
        // early still releases the patterns, and before the program state goes.
        patterns_free_all();
        DestroyProgramState();
        FreshProfileTest::TearDown();
    }

    static std::uint64_t RunStyle(const StyleCase& style, const Shape& shape);
    static void MakeShape(AdjustDocument& d, const Shape& shape);
};

// Expects a document already built with an image of lw by lh. It replaces the alpha but keeps the
// picture's colours, and sets canvas, offset, selection and preview flag, all of which must stand
// before the style runs.
void SatinBevelBytes::MakeShape(AdjustDocument& d, const Shape& shape)
{
    d.doc.SetCanvasSize(shape.w, shape.h);
    d.image->SetOffset(shape.ox, shape.oy);
    for (int y = 0; y < shape.lh; ++y)
        for (int x = 0; x < shape.lw; ++x)
            d.image->SetAlpha(x, y, ShapeAlpha(shape, x, y));
    // Writes 0 over the whole canvas first, so every shape starts from the same selection values.
    // Where a selection is wanted, the second call writes 200, a partial value, into part of it:
    // on the 37 by 29 canvas columns 3 to 17 and rows 2 to 25.
    d.Select(0, 0, shape.w, shape.h, 0);
    if (shape.selection)
        d.Select(3, 2, shape.w / 2, shape.h - 3, 200);
    d.doc.SetPreviewCopy(shape.preview);
}

std::uint64_t SatinBevelBytes::RunStyle(const StyleCase& style, const Shape& shape)
{
    AdjustDocument d{shape.lw, shape.lh, varied_pixel, true};
    MakeShape(d, shape);
    ClearProfile(); // each case starts from the dialogs' defaults
    // The style routine takes no settings as arguments, so they must be in the profile before the
    // call. A key that the case does not list keeps its default.
    for (const Setting& setting : style.settings)
        WriteProfileInt(style.section, setting.key, setting.value);
    StatusWindow status;
    CProgressCtrl progress;
    // The parentheses are needed because a call binds tighter than the member pointer operator.
    // EXPECT is used since ASSERT cannot stand in a function that returns a value; the digest is
    // still taken after a failure.
    EXPECT_EQ((d.doc.*style.routine)(&status, &progress), 1);
    return DocumentDigest(d.doc);
}

TEST_F(SatinBevelBytes, EveryLayerKeepsItsBytes)
{
    // Each list of digests follows the order of kShapes. Colours are COLORREF values with red in
    // the lowest byte: 0x0000FF is red, and 0x336699 has red 0x99, green 0x66 and blue 0x33.
    const StyleCase cases[] = {
        {"satin, defaults", "satin", &CImageDoc::ApplySatin, {},
         {0xcea176f3094f92a0, 0xd282ed7412ab6035, 0x28cfd70d20364fd4,
          0xa8acf65973b99243, 0xc74e646fc0ed5f02, 0x0f11b4433a97af47}},
        {"satin, not reversed, angle 90, offset 3, size 4, red, screen",
         "satin",
         &CImageDoc::ApplySatin,
         {{"reverse", 0}, {"angle", 90}, {"offset", 3}, {"size", 4}, {"color", 0x0000FF},
          {"blend", 4}, {"opacity", 60}},
         {0xe8a1bb60e94aa670, 0xd83edbeea6827425, 0xc8633993d5ba2cd4,
          0x32047b9f3514089c, 0x57c9bce8d2357b1c, 0x05fecc4652a0d1c4}},
        {"satin, offset beyond the margin, angle -135",
         "satin",
         &CImageDoc::ApplySatin,
         {{"angle", -135}, {"offset", 9}, {"size", 2}, {"color", 0x336699}},
         {0xbd46a7c93c22bcbc, 0x4f88aeb434704eed, 0x8c207b2ca3be1490,
          0x54b211e3e60db982, 0x7e38fda976cb63b8, 0xe57a3c43e7b1a98a}},
        {"satin, no offset", "satin", &CImageDoc::ApplySatin, {{"offset", 0}},
         {0x3dd27d8417c854a0, 0x2890215288cdb8b5, 0xb0eb5298b75fe74a,
          0x5523f0f548a4d88b, 0x3097dcfb567b05ab, 0xd24a439afe8e71f4}},
        {"outer bevel, defaults", "bevel emboss", &CImageDoc::ApplyBevelEmboss, {},
         {0x5dd69a681b2c7950, 0x4f855de0c4a281ed, 0x8b570e5636280a98,
          0x7d6ca43c9a037775, 0xf4ce9fb4575b23d5, 0x5e6b1016474cb33b}},
        {"inner bevel, down, soften 2, angle -30, coloured",
         "bevel emboss",
         &CImageDoc::ApplyBevelEmboss,
         {{"style", 1}, {"direction", 1}, {"soften", 2}, {"angle", -30},
          {"color", 0x20C0F0}, {"shadow color", 0x402010}, {"offset", 30}},
         {0xba3f9d9ad5200208, 0xe925684e3d5aad35, 0x4476e5de4f4af9f6,
          0x2b360ae1ccc75579, 0x000532f6258eca86, 0x31d10b42ba7f1308}},
        {"emboss, size 6, depth 10",
         "bevel emboss",
         &CImageDoc::ApplyBevelEmboss,
         {{"style", 2}, {"size", 6}, {"depth", 10}, {"offset", 45}},
         {0xcf469142b8168c94, 0xed67989046dba60c, 0x539d668ceb679e52,
          0xb8fcbcea2cb4fec3, 0x6c5b783c1bb2d29f, 0x50c0b4fcd79d3865}},
        {"pillow emboss, size 3", "bevel emboss", &CImageDoc::ApplyBevelEmboss,
         {{"style", 3}, {"size", 3}},
         {0x2519f7b27e7cd5e3, 0x14ac6ec157475c03, 0x5c42ca3ff154067e,
          0xbe30fd394aec62fa, 0xbdfdad7059de8c75, 0xcfe00888cd39954e}},
    };
    for (const StyleCase& style : cases) {
        for (std::size_t i = 0; i < std::size(kShapes); ++i) {
            SCOPED_TRACE(testing::Message() << style.name << ", " << kShapes[i].name);
            const std::uint64_t digest = RunStyle(style, kShapes[i]);
            // EXPECT lets the remaining pairs run, so one run reports every mismatch, with the
            // digest it got in hex. The at() call throws when a case has fewer digests than there
            // are shapes, instead of reading past the end.
            EXPECT_EQ(digest, style.digests.at(i)) << std::hex << "0x" << digest;
        }
    }
}

// The border reads only its base layer's alpha, mask, opacity and mode, so its shapes add a
// masked base, a base that is faded and blended, a wholly opaque layer, a layer smaller than
// its blur's reach and one large enough for the blur's blocks of lines. Each digest holds the
// document after the style and again after its undo.
TEST_F(SatinBevelBytes, PatternBorderKeepsItsBytes)
{
    // A shape plus what the border reads from its base layer. The defaults describe a plain, fully
    // visible layer, so the shapes taken over from kShapes need nothing more.
    struct BorderShape {
        Shape shape;
        int opacity = 100;
        int mode = LAYER_MODE_NORMAL;
        bool masked = false;
        bool opaque = false;
    };
    // The order built here is the order of the digests in each case below: the six of kShapes,
    // then eight more, fourteen in all. Append new shapes at the end to leave the existing
    // positions alone.
    std::vector<BorderShape> shapes;
    for (const Shape& shape : kShapes)
        shapes.push_back({shape});
    shapes.push_back({{"hard, masked base", 41, 33, 41, 33, 0, 0, false, false, false},
                      100,
                      LAYER_MODE_NORMAL,
                      true});
    shapes.push_back({{"soft, masked base, preview copy", 38, 30, 34, 28, 2, 1, true, true, true},
                      100,
                      LAYER_MODE_NORMAL,
                      true});
    shapes.push_back({{"soft, faded screen base", 40, 31, 40, 31, 0, 0, true, false, false},
                      55,
                      LAYER_MODE_SCREEN});
    shapes.push_back(
        {{"hard, faded multiply base, preview copy", 39, 30, 39, 30, 0, 0, false, false, true},
         70,
         LAYER_MODE_MULTIPLY});
    shapes.push_back({{"opaque layer", 23, 19, 23, 19, 0, 0, false, false, false},
                      100,
                      LAYER_MODE_NORMAL,
                      false,
                      true});
    // At 3 by 2 the radii in ShapeAlpha come out negative, -0.5 and -1, which squaring cancels.
    // The middle column is opaque (r = 0.25) and the outer two are clear (r = 4.25).
    shapes.push_back({{"tiny layer", 6, 5, 3, 2, 1, 2, false, false, false}});
    // The layer covers rows -6 to 153 of a canvas 151 high, so it hangs over both the top and the
    // bottom edge.
    shapes.push_back(
        {{"soft, large, off the canvas", 203, 151, 190, 160, 7, -6, true, false, false}});
    shapes.push_back({{"hard, large, selection", 181, 97, 181, 97, 0, 0, false, true, false}});

    struct BorderCase {
        const char* name;
        std::vector<Setting> settings;
        std::vector<std::uint64_t> digests; // one per shape
    };
    const BorderCase cases[] = {
        {"defaults",
         {},
         {0x934f6b1ab4dfa125, 0x51504b863dd13328, 0x8bcca3c00be66660, 0x9f3a571efcc0c6c5,
          0xf7767b7616d17681, 0x6d461a5c3bd9a2c8, 0x4fabd21fb82511c5, 0x01731e064b6f9d18,
          0x8221b949b5265cf5, 0xb8020f151118a627, 0xfb1b9a1698c32299, 0x21035eb37cc0690c,
          0x1fa9db5e40bccdbb, 0x930e8aab10359907}},
        {"size 1, opacity 70, multiply",
         {{"size", 1}, {"opacity", 70}, {"blend", 3}},
         {0x5e8b55a24669671d, 0x48da2566e615943c, 0x48e460a96422594a, 0xa84ebec02ee93783,
          0x670e0bc15ba3e55a, 0xf9b6de9cfa0758b5, 0xc126dbd95a6d0f9a, 0x610e236dd93491c2,
          0x0d4e4ff5aa450c1a, 0xe7d204817291248e, 0xd6b8f0be549ef5c3, 0xa7d694c4b5f77d51,
          0x6c447637732c2f30, 0x02a08998a6990b27}},
        {"size 2, opacity 85",
         {{"size", 2}, {"opacity", 85}},
         {0xc3276d3852f22642, 0xa806291802fdb9de, 0xaace25308993971c, 0xa4e4b9febf73cae2,
          0x2d5eaf08aa5e0c9f, 0x726de4287dceca40, 0xfe5461d67eaff86c, 0x0d9330a4b763cb36,
          0x5d3716eeba14e620, 0x29f381c921f9a2c0, 0x1f8dd6f91fcaadcf, 0xc75526c6b671004c,
          0x7be6d1b1e4a22617, 0xbc52c3a7ec8bfa5e}},
        {"size 8, screen",
         {{"size", 8}, {"blend", 4}},
         {0xc5bb4b2f536039ac, 0x546b7a134980c521, 0x6f815b0b27c3282a, 0xb80f834da6e827c9,
          0x11f2a6f96a1a7326, 0xde7b0064c381a248, 0x77f731ba57385e18, 0x3f70dbc4f0c7a4bc,
          0xac8de78eb83cbec4, 0x2c1df4044a777463, 0xee97418f02402da9, 0xcb20f5b17a6772ba,
          0x46dc928464cf4be7, 0x67d02bb39cc6bfdd}},
        {"size 30",
         {{"size", 30}},
         {0xee2acb6c45d08d93, 0x338133b8875286b6, 0x615792cb246bc283, 0xe8f8adf1d2991cf1,
          0x6ca0896cad5382cf, 0x93bea31dbd13df07, 0xc423a038a5231ed3, 0x1fcb56dc09503162,
          0x8221b949b5265cf5, 0xa1e954ebcff5518b, 0xfb1b9a1698c32299, 0x3b164105a4fccf92,
          0xca144e5edb2d9085, 0x5f57f4b2767801cd}},
    };
    // Loaded once for all the cases. If no pattern was loaded the test stops here, before any
    // digest is compared.
    patterns_load_all();
    ASSERT_GT(patterns_count, 0);
    for (const BorderCase& border : cases) {
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const BorderShape& s = shapes[i];
            SCOPED_TRACE(testing::Message() << border.name << ", " << s.shape.name);
            AdjustDocument d{s.shape.lw, s.shape.lh, varied_pixel, true};
            MakeShape(d, s.shape);
            // Has to follow MakeShape, which would otherwise write the ellipse back over the solid
            // alpha.
            if (s.opaque)
                for (int y = 0; y < s.shape.lh; ++y)
                    for (int x = 0; x < s.shape.lw; ++x)
                        d.image->SetAlpha(x, y, 255);
            d.layer->SetOpacity(s.opacity, FALSE);
            d.layer->SetBlendMode(s.mode, FALSE);
            if (s.masked) {
                CChannel* mask = d.layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE);
                ASSERT_NE(mask, nullptr);
                CDibImage* values = mask->GetImage();
                // The left third hides the layer and the rest grows lighter downwards. At 41 by 33
                // columns 0 to 12 are 0 and the others run from 40 to 232. The sum fits a BYTE up
                // to row 35; from row 36 it would wrap round to 0.
                for (int y = 0; y < values->GetHeight(); ++y)
                    for (int x = 0; x < values->GetWidth(); ++x)
                        values->SetPixel(x, y, BYTE(x < values->GetWidth() / 3 ? 0 : 40 + 6 * y));
                ASSERT_NE(d.layer->AddLayerMask(mask, FALSE), nullptr);
                d.layer->SetMaskEdited(FALSE);
            }
            ClearProfile();
            for (const Setting& setting : border.settings)
                WriteProfileInt("3d", setting.key, setting.value);
            StatusWindow status;
            CProgressCtrl progress;
            // ASSERT rather than EXPECT, as the undo below relies on the step that a successful
            // run leaves behind.
            ASSERT_EQ(d.doc.Apply3DPatternBorder(&status, &progress), 1);
            Digest digest;
            // Folds the two states into one pinned value: the document with its border, then the
            // document after the undo. A border drawn correctly but not fully taken back therefore
            // fails as well; the value alone does not tell which half differs.
            digest.Add(DocumentDigest(d.doc));
            d.doc.UndoLast(TRUE, TRUE, nullptr);
            digest.Add(DocumentDigest(d.doc));
            EXPECT_EQ(digest.Value(), border.digests.at(i)) << std::hex << "0x" << digest.Value();
        }
    }
}

} // namespace
