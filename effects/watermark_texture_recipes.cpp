// The watermark (a white text embossed with itself, faded and merged into the photo) and the
// texturizer (the current pattern pressed into the whole layer as a bump map). Each is one
// undo group; the selection afterwards is the one before.

#include <memory>
#include <new>
#include <string>

#include "base/settings/font_settings.h"
#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/TextLayers.h"
#include "effects/bumpmap_engine.h"
#include "document/effect_status.h"
#include "effects/framing_run.h"
#include "effects/recipe_layers.h"
#include "image/DibImage.h"
#include "platform/status.h"
#include "res/effect_strings.h"
#include "res/framing_strings.h"
#include "tools/patterns.h"

namespace {

constexpr COLORREF kWatermarkColour = 0xFFFFFF;
// Keeps the position sums in ApplyWatermark inside an int: a size and a margin of 2^28 each, plus
// 10, make about 537 million, well below 2^31.
constexpr int kMaxMargin = 1 << 28;

struct WatermarkSettings {
    std::string text;
    int size, position, opacity, marginX, marginY;

    // The position is not checked, because ApplyWatermark maps every value to some corner; a
    // negative one ends at the bottom left.
    bool Valid() const
    {
        return !text.empty() && size >= 0 && size <= kMaxMargin && opacity >= 0 &&
               opacity <= 100 && marginX >= -kMaxMargin && marginX <= kMaxMargin &&
               marginY >= -kMaxMargin && marginY <= kMaxMargin;
    }
};

// The values fill the struct by position, so their order here must follow the order of its fields.
WatermarkSettings ReadWatermarkSettings()
{
    constexpr char s[] = "watermark";
    return {GetProfileString(s, "title text", "Enter Watermark Here"),
            GetProfileInt(s, "title size", 32),
            GetProfileInt(s, "position", 0),
            GetProfileInt(s, "opacity", 25),
            GetProfileInt(s, "margin x", 0),
            GetProfileInt(s, "margin y", 0)};
}

// The text embossed by its own heights.
BumpMapSettings WatermarkEmboss()
{
    BumpMapSettings b;
    b.azimuth = 135;
    b.elevation = 45;
    b.depth = 3;
    return b;
}

// The current pattern for the length of the texturizer, put back when it ends.
class ScopedCurrentPattern {
public:
    // The old index is saved before the body runs, so the destructor puts back the right one even
    // when the new index was refused.
    explicit ScopedCurrentPattern(int index) : m_saved(current_pattern_index)
    {
        // A stored pattern the list no longer has leaves the current one.
        if (index >= 0 && index < patterns_count)
            current_pattern_index = index;
    }
    ~ScopedCurrentPattern() { current_pattern_index = m_saved; }
    // A copy would put the saved index back a second time, at the end of its own life.
    ScopedCurrentPattern(const ScopedCurrentPattern&) = delete;
    ScopedCurrentPattern& operator=(const ScopedCurrentPattern&) = delete;

private:
    int m_saved;
};

} // namespace

// From run.Begin on there is no early return: failures are gathered through run.Check, and the
// selection is put back and run.Finish reached on either path.
int CImageDoc::ApplyWatermark(HWND status, CProgressCtrl* progress)
{
    CDibImage* active = GetActiveLayerImage();
    if (!active || !GetSelection())
        return 0;
    const WatermarkSettings m = ReadWatermarkSettings();
    // An empty text (a replay of settings no dialog accepted) marks nothing.
    if (!m.Valid())
        return effect_finish(status, progress, 0);
    // Position 0 is bottom left, 1 bottom right, 2 top left and 3 top right. With size 32, no
    // margins and a picture 600 high, y is 42 at the top and 590 at the bottom.
    const bool top = m.position > 1;
    const bool right = m.position == 1 || m.position == 3;
    const int y = top ? m.size + m.marginY + 10 : active->GetHeight() - m.marginY - 10;
    const int x = right ? active->GetWidth() - m.marginX - 10 : m.marginX + 10;
    TextLayerSettings text;
    text.font = StoredFontOrTextFont(kWatermarkFontValue);
    text.font.lfHeight = m.size;
    // Must agree with x, which is measured from the right edge for 2 and from the left edge for 0.
    text.alignment = right ? 2 : 0;
    text.color = kWatermarkColour;
    text.antialias = TRUE;
    CWaitCursor wait;

    FramingRun run(*this, IDS_WATERMARK, status, progress);
    if (!run.Begin())
        return 0;
    // The selection is cleared before the text layer is made, so this copy is what brings it back
    // at the end.
    const std::unique_ptr<CChannel> kept(GetSelection()->Duplicate());
    CSprite* photo = run.AddPhotoCopy();
    GetSelection()->Clear(FALSE);
    CSprite* mark = nullptr;
    if (photo) {
        SetActiveLayerMember(photo);
        // Lives only to the end of this block, so it covers the making of the text layer but not
        // the emboss or the merge.
        const FloatingSetAside userFloating(*this);
        mark = CreateTextLayer(text, m.text, x, y, FALSE);
    }
    // One test covers both layers, as mark also stays null when the photo copy failed.
    if (run.Check(mark != nullptr)) {
        CDibImage* image = mark->GetImage();
        const BumpMapSettings emboss = WatermarkEmboss();
        run.Check(bumpmap_apply(image, this, &emboss, image, TRUE, FALSE) != FALSE);
        mark->SetOpacity(m.opacity, FALSE);
    }
    // Reached after a failure too, when either entry of the list may be null.
    run.MergeIntoActive({mark, photo});
    if (kept)
        kept->LoadInto(GetSelection(), FALSE);
    return run.Finish();
}

// Failures are carried in `applied` and `map` rather than returned, so every path after
// BeginUndoGroup reaches the restored selection and EndUndoGroup.
int CImageDoc::ApplyTexturizer(HWND status, CProgressCtrl* progress)
{
    constexpr char s[] = "texturizer";
    CDibImage* active = GetActiveLayerImage();
    CSprite* layer = GetActiveLayer();
    if (!active || !layer || !GetSelection())
        return 0;
    // Must outlive the pattern fill below, which asks for the current pattern's image. Without a
    // stored index the current one is simply set again.
    const ScopedCurrentPattern pattern(GetProfileInt(s, "pattern", current_pattern_index));
    int angle = GetProfileInt(s, "angle", 135);
    // A stored -45 becomes 315.
    if (angle < 0)
        angle += 360;
    BumpMapSettings texture;
    texture.azimuth = angle;
    // The stored distance is added to a base of 35 degrees, so the default 0 gives an elevation of
    // 35.
    texture.elevation = double(GetProfileInt(s, "distance", 0)) + 35;
    texture.depth = 1;
    texture.invert = GetProfileInt(s, "invert", 0);
    CWaitCursor wait;

    BeginUndoGroup(IDS_TEXTURIZER);
    BOOL applied = active->SaveUndo(IDS_TEXTURIZER, TRUE, RECT{});
    auto* image = new (std::nothrow) CDibImage;
    applied = applied && image && image->CreateDIB(active->GetWidth(), active->GetHeight(), 24) &&
              image->CreateAlpha(255);
    effect_send_status(status, "Create Pattern layer");
    const std::unique_ptr<CChannel> kept(GetSelection()->Duplicate());
    CSprite* map = applied ? CreateLayerFromImage(GetImageView(), image, "Pattern", 100, 0,
                                                  nullptr, this)
                           : nullptr;
    // Without a layer the image still belongs to this function; once there is one, it must not be
    // deleted here.
    if (!map)
        delete image;
    if (map) {
        InsertLayerAbove(map, layer, FALSE);
        // With the whole canvas selected the whole layer takes the texture.
        GetSelection()->SelectAll(FALSE);
        // Fills the new layer's image, not the photo; that image then serves as the height map
        // pressed into `active`.
        applied = FillSelection(image, FILL_GIVEN_PATTERN, FALSE, current_pattern_image());
        effect_send_status(status, "Create bumpmap");
        applied = applied && bumpmap_apply(active, this, &texture, image, TRUE, FALSE);
        // Only after the bump map has been applied, because `image` belongs to this layer and is
        // read until then.
        RemoveLayer(map, FALSE);
        SetActiveLayer(layer);
    }
    if (kept)
        kept->LoadInto(GetSelection(), FALSE);
    EndUndoGroup(IDS_TEXTURIZER);
    // Comes after EndUndoGroup, so that the undo does not run while the group is still open.
    if (!map || !applied)
        UndoLast(FALSE, FALSE, nullptr);
    if (!IsPreviewCopy()) {
        InvalidateChannelThumbnails();
        UpdateAll();
    }
    const bool done = map && applied;
    if (status && progress)
        progress->SetPos(0);
    effect_send_status(status, done ? kEffectDone : kEffectError);
    return done ? 1 : 0;
}
