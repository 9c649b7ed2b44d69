// The photo frame (a shadow margin, a title and name line, a border) and the photo drop
// shadow (a blurred shadow behind the photo on a background, with round corners). Both grow
// the canvas and merge their layers into the active layer as one undo group (framing_run.h).

#include <cstdint>
#include <memory>
#include <string>

#include "base/settings/font_settings.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/TextLayers.h"
#include "effects/corner_rounding.h"
#include "document/effect_status.h"
#include "effects/framing_run.h"
#include "effects/recipe_layers.h"
#include "effects/recipe_road.h"
#include "image/DibImage.h"
#include "image/pixel_colors.h"
#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"
#include "platform/status.h"
#include "res/framing_strings.h"

namespace {

constexpr int kMaxFrameWidth = 1 << 28;

struct PhotoFrameSettings {
    int radius, size, border;
    COLORREF colour, borderColour, backgroundColour, textColour;
    bool title, name;
    std::string titleText, nameText;
    int titleSize, nameSize;

    // Negative widths or font sizes are no frame; no side may grow past the image limits.
    bool Valid() const
    {
        for (const int v : {radius, size, border, titleSize, nameSize}) {
            if (v < 0 || v > kMaxFrameWidth)
                return false;
        }
        return true;
    }
};

PhotoFrameSettings ReadPhotoFrameSettings()
{
    constexpr char s[] = "photo frame";
    PhotoFrameSettings p;
    p.radius = GetProfileInt(s, "radius", 5);
    p.size = GetProfileInt(s, "size", 13);
    p.colour = COLORREF(GetProfileInt(s, "color", 0xFDCA88));
    p.borderColour = COLORREF(GetProfileInt(s, "color border", 0x8E6946));
    p.border = GetProfileInt(s, "border", 3);
    p.backgroundColour = COLORREF(GetProfileInt(s, "color background", 0));
    p.title = GetProfileInt(s, "title", 1) != 0;
    p.textColour = COLORREF(GetProfileInt(s, "color text", 0x8C8C8C));
    p.titleText = GetProfileString(s, "title text", "Enter Title Here");
    p.titleSize = GetProfileInt(s, "title size", 32);
    p.name = GetProfileInt(s, "name", 1) != 0;
    p.nameText = GetProfileString(s, "name text", "Enter Name Here");
    p.nameSize = GetProfileInt(s, "name size", 16);
    return p;
}

// The text line's height: the larger shown text's size plus 10, or nothing.
int TextLineHeight(const PhotoFrameSettings& p, bool showTitle, bool showName)
{
    if (showTitle)
        return p.titleSize + 10 + (showName && p.nameSize > p.titleSize ? p.nameSize - p.titleSize : 0);
    return showName ? p.nameSize + 10 : 0;
}

// A text layer above the active layer, in the stored photo font at `size` pixels; null when
// the text cannot be rendered.
CSprite* AddFrameText(CImageDoc& doc, const LOGFONT& font, int size, const std::string& text,
                      int alignment, COLORREF colour, int x, int y)
{
    TextLayerSettings settings;
    settings.font = font;
    settings.font.lfHeight = size;
    settings.alignment = alignment;
    settings.color = colour;
    settings.antialias = TRUE;
    const FloatingSetAside userFloating(doc);
    return doc.CreateTextLayer(settings, text, x, y, FALSE);
}

// The shadow margin: a layer below the photo copy holding the copy's outline in the shadow
// colour, blurred by `size`, its alpha moved into a layer mask.
CSprite* AddFrameShadow(FramingRun& run, CSprite* photo, std::int64_t width, std::int64_t height,
                        int size)
{
    CImageDoc& doc = run.Doc();
    run.Status("Create shadow layer");
    // Made transparent: what clearing a new opaque layer through the empty selection leaves.
    CSprite* shadow = run.AddLayerAboveActive(width, height, "Shadow Layer", 100, 0);
    if (!shadow)
        return nullptr;
    CDibImage* image = shadow->GetImage();
    photo->AlphaToSelection(FALSE);
    doc.FillSelection(image, FILL_BACKGROUND, FALSE, nullptr);
    doc.GetSelection()->Clear(FALSE);
    run.Status("Blur shadow layer");
    run.Check(image->GaussianBlur(nullptr, run.Progress(), size, size, 1) != FALSE);
    CChannel* mask = shadow->CreateMaskChannel(MASK_FILL_TRANSFER_TRANSPARENCY, FALSE);
    if (!run.Check(mask && shadow->AddLayerMask(mask, FALSE)))
        delete mask;
    return shadow;
}

// Sets the rectangle of the image to the colour (and to opaque, where it has alpha).
void FillRectangle(CDibImage* image, int x, int y, int width, int height, COLORREF colour)
{
    if (width <= 0 || height <= 0)
        return;
    const BYTE bgr[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    BYTE pixel[4] = {};
    ConvertColorToPixel(image, bgr, pixel, PIXEL_SOURCE_COLOR);
    pixel[3] = 255;
    PixelRegion region;
    pixel_region_attach_image(&region, image, x, y, width, height, true);
    pixel_region_fill_color(&region, pixel);
}

// The text line's background, made last over the whole canvas with the border's colour in
// the `border` round it. Opaque everywhere and at the bottom, it is the canvas the merge
// flattens the layers onto, as it stands: no canvas is filled with the border's colour for
// the background to be composited onto.
CSprite* AddBackgroundLayer(FramingRun& run, std::int64_t width, std::int64_t height, int border,
                            COLORREF borderColour, COLORREF colour)
{
    CSprite* layer = run.AddOpaqueLayerAboveActive(width, height, "Background Layer");
    if (!layer)
        return nullptr;
    CDibImage* image = layer->GetImage();
    const int w = int(width);
    const int h = int(height);
    FillRectangle(image, 0, 0, w, border, borderColour);
    FillRectangle(image, 0, h - border, w, border, borderColour);
    FillRectangle(image, 0, border, border, h - 2 * border, borderColour);
    FillRectangle(image, w - border, border, border, h - 2 * border, borderColour);
    FillRectangle(image, border, border, w - 2 * border, h - 2 * border, colour);
    return layer;
}

} // namespace

int CImageDoc::ApplyPhotoFrame(HWND status, CProgressCtrl* progress)
{
    if (!GetActiveLayerImage() || !GetSelection())
        return 0;
    const PhotoFrameSettings p = ReadPhotoFrameSettings();
    if (!p.Valid())
        return effect_finish(status, progress, 0);
    const LOGFONT font = StoredFontOrTextFont(kPhotoFrameFontValue);
    CWaitCursor wait;
    const ScopedPaintColours colours;
    FramingRun run(*this, IDS_PHOTO_FRAME, status, progress);
    if (!run.Begin())
        return 0;
    std::int64_t w = run.ActiveImage()->GetWidth();
    std::int64_t h = run.ActiveImage()->GetHeight();
    GetSelection()->Clear(TRUE);

    CSprite* photo = run.AddPhotoCopy();
    GetSelection()->Clear(FALSE);
    if (photo && p.radius != 0) {
        select_outer_corners(*this, double(w), double(h), p.radius);
        clear_through_selection(*this, photo->GetImage());
    }
    g_backgroundColor = p.colour;

    w += 2 * std::int64_t(p.size);
    h += 2 * std::int64_t(p.size);
    CSprite* shadow = nullptr;
    if (p.size != 0 && photo && run.GrowCanvas(w, h, p.size, p.size))
        shadow = AddFrameShadow(run, photo, w, h, p.size);

    const bool showTitle = p.title && !p.titleText.empty();
    const bool showName = p.name && !p.nameText.empty();
    CSprite* title = nullptr;
    CSprite* name = nullptr;
    h += TextLineHeight(p, showTitle, showName);
    const bool textLine = (showTitle || showName) && run.GrowCanvas(w, h, 0, 0);
    if (textLine) {
        g_foregroundColor = p.textColour;
        SetActiveLayerMember(photo);
        const int y = int(h) - p.border - 10;
        if (showTitle && !run.Failed())
            title = AddFrameText(*this, font, p.titleSize, p.titleText, 0, p.textColour,
                                 p.border + p.size, y);
        if (showName && !run.Failed())
            name = AddFrameText(*this, font, p.nameSize, p.nameText, 2, p.textColour,
                                int(w) - (p.border + p.size + 10), y);
    }

    w += 2 * std::int64_t(p.border);
    h += 2 * std::int64_t(p.border);
    // The border is the canvas the layers are flattened onto.
    const bool bordered = p.border != 0 && run.GrowCanvas(w, h, p.border, p.border);
    CSprite* background = textLine ? AddBackgroundLayer(run, w, h, bordered ? p.border : 0,
                                                        p.borderColour, p.backgroundColour)
                                   : nullptr;
    if (bordered)
        run.FlattenIntoActive({name, title, photo, shadow, background}, p.borderColour);
    else
        run.MergeIntoActive({name, title, photo, shadow, background});
    return run.Finish();
}

namespace {

struct DropShadowSettings {
    int opacity, x, y, size, radius;
    bool allow;
    COLORREF colour, background;

    bool Valid() const
    {
        return opacity >= 0 && opacity <= 100 && size >= 0 && size <= kMaxFrameWidth &&
               radius >= -kMaxFrameWidth && radius <= kMaxFrameWidth && x >= -kMaxFrameWidth &&
               x <= kMaxFrameWidth && y >= -kMaxFrameWidth && y <= kMaxFrameWidth;
    }
};

DropShadowSettings ReadDropShadowSettings()
{
    constexpr char s[] = "drop shadow";
    DropShadowSettings d;
    d.opacity = GetProfileInt(s, "opacity", 80);
    d.x = GetProfileInt(s, "x", 8);
    d.y = GetProfileInt(s, "y", 8);
    d.size = GetProfileInt(s, "size", 16);
    d.allow = GetProfileInt(s, "allow", 1) != 0;
    d.colour = COLORREF(GetProfileInt(s, "color", 0));
    d.background = COLORREF(GetProfileInt(s, "background color", 0xFFFFFF));
    d.radius = GetProfileInt(s, "radius", 16);
    return d;
}

// Where the shadow goes before its offset: the outline's bounds with the size around them.
struct ShadowPlace {
    std::int64_t x, y, width, height;
};

// The canvas that holds the shadow once moved by the offsets: grown right and down, or left
// and up with the content moved by `shift`.
struct GrownCanvas {
    std::int64_t width, height;
    int shiftX, shiftY;
};

GrownCanvas CanvasForShadow(ShadowPlace& place, std::int64_t width, std::int64_t height, int dx,
                            int dy)
{
    GrownCanvas c{width, height, 0, 0};
    if (place.x + dx < 0) {
        c.shiftX = int(-(place.x + dx));
        place.x = -dx;
        c.width += c.shiftX;
    }
    if (place.y + dy < 0) {
        c.shiftY = int(-(place.y + dy));
        place.y = -dy;
        c.height += c.shiftY;
    }
    if (place.x + dx + place.width > c.width)
        c.width = place.x + dx + place.width;
    if (place.y + dy + place.height > c.height)
        c.height = place.y + dy + place.height;
    return c;
}

} // namespace

int CImageDoc::ApplyPhotoDropShadow(HWND status, CProgressCtrl* progress)
{
    CChannel* selection = GetSelection();
    if (!GetActiveLayerImage() || !selection)
        return 0;
    const DropShadowSettings d = ReadDropShadowSettings();
    if (!d.Valid())
        return effect_finish(status, progress, 0);
    CWaitCursor wait;
    const ScopedPaintColours colours;
    FramingRun run(*this, IDS_PHOTO_DROP_SHADOW, status, progress);
    if (!run.Begin())
        return 0;
    CSprite* photo = run.AddPhotoCopy();
    selection->Clear(TRUE);
    selection->SelectAll(FALSE);
    if (photo && d.radius != 0) {
        // The corners outside the rounded outline leave the photo; the clipboard stays.
        RoundSelectionCorners(d.radius);
        selection->Invert(FALSE);
        clear_through_selection(*this, photo->GetImage());
        selection->SelectAll(FALSE);
        RoundSelectionCorners(d.radius);
    }
    const bool hasOutline = !selection->IsEmpty();
    int x1, y1, x2, y2;
    selection->GetBounds(&x1, &y1, &x2, &y2);
    ShadowPlace place{std::int64_t(x1) - d.size, std::int64_t(y1) - d.size,
                      std::int64_t(x2) - x1 + 2 * std::int64_t(d.size),
                      std::int64_t(y2) - y1 + 2 * std::int64_t(d.size)};
    if (d.allow) {
        const GrownCanvas canvas = CanvasForShadow(place, GetWidth(), GetHeight(), d.x, d.y);
        run.Status("Resize image");
        run.GrowCanvas(canvas.width, canvas.height, canvas.shiftX, canvas.shiftY);
    }
    // The outline, moved with the canvas, keeps the shadow from under the photo.
    const std::unique_ptr<CChannel> outline(hasOutline ? selection->Duplicate() : nullptr);

    run.Status("Create shadow");
    CSprite* shadow = run.AddLayerAboveActive(place.width, place.height, "Drop Shadow", d.opacity, 0);
    if (shadow) {
        CDibImage* image = shadow->GetImage();
        // A new layer of alpha 0 is already clear: black and transparent.
        shadow->SetImageOffset(int(place.x), int(place.y));
        g_backgroundColor = d.colour;
        FillSelection(image, FILL_BACKGROUND, FALSE, nullptr);
        selection->Clear(FALSE);
        shadow->SetLockTransparency(0, FALSE);
        run.Status("Gaussian Blur");
        run.Check(image->GaussianBlur(nullptr, run.Progress(), d.size, d.size, 1) != FALSE);
        shadow->MoveBy(d.x, d.y, FALSE, FALSE);
        if (outline) {
            outline->LoadInto(selection, FALSE);
            clear_through_selection(*this, image);
        }
    }
    selection->Clear(FALSE);
    // The background is the canvas the layers are flattened onto.
    run.FlattenIntoActive({photo, shadow}, d.background);
    return run.Finish();
}
