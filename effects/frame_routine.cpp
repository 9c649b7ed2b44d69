// "Frame & Border": a bevelled frame or a flat border around the canvas, as a layer of its
// own or merged into the active layer. The canvas grows by the frame, so one undo group
// holds the layer, the canvas change and (when merging) the active image's snapshot.

#include <memory>

#include "base/settings/profile.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/effect_status.h"
#include "document/float_target_work.h"
#include "effects/recipe_layers.h"
#include "image/DibImage.h"
#include "image/ops/trim_frame.h"
#include "platform/message_box.h"
#include "platform/status.h"
#include "platform/work_progress.h"
#include "res/effect_strings.h"

namespace {
constexpr int kFrameType = 0;
constexpr int kBorderType = 1;

struct FrameSettings {
    COLORREF colour;
    int type;
    int inner;
    int outer;
    int width;
    int height;
    bool merge;
};

FrameSettings ReadFrameSettings(const CImageDoc& doc)
{
    FrameSettings s;
    s.colour = COLORREF(GetProfileInt("frame", "color", 0x808080));
    s.type = GetProfileInt("frame", "type", kFrameType);
    s.inner = GetProfileInt("frame", "inner", 3);
    s.outer = GetProfileInt("frame", "outer", 3);
    s.width = GetProfileInt("frame", "width", 6);
    s.height = GetProfileInt("frame", "height", 6);
    // A preview copy must end with the result in its one layer.
    s.merge = GetProfileInt("frame", "merge", 0) != 0 || doc.IsPreviewCopy();
    return s;
}

// The frame alone: the canvas size with a transparent centre, grown by the frame. Null
// when the type is unknown or the frame does not fit its margins.
std::unique_ptr<CDibImage> DrawFrameImage(const CImageDoc& doc, const FrameSettings& s, HWND status,
                                          CProgressCtrl* progress)
{
    if (s.type != kFrameType && s.type != kBorderType)
        return nullptr;
    auto image = std::make_unique<CDibImage>();
    if (!image->CreateDIB(doc.GetWidth(), doc.GetHeight(), 24) || !image->CreateAlpha(0))
        return nullptr;
    const bool frame = s.type == kFrameType;
    const FrameGeometry geometry{s.width,
                                 s.height,
                                 doc.GetWidth() + 2 * s.width,
                                 doc.GetHeight() + 2 * s.height,
                                 frame ? s.inner : 0,
                                 frame ? s.outer : 0};
    effect_send_status(status, frame ? "Add frame" : "Add borders");
    if (!image->AddFrame(&geometry, s.colour, progress, nullptr))
        return nullptr;
    return image;
}

// Merges the frame layer into the working copy below it and moves the result into the
// active layer, which takes the merged size and place.
void MergeFrameIntoActiveLayer(CImageDoc& doc, CSprite* frameLayer, CSprite* base, CSprite* active)
{
    CSprite* merged = recipe_merge_down(frameLayer, base);
    if (merged) {
        int x = 0, y = 0;
        merged->GetPosition(&x, &y);
        active->GetImage()->SetOffset(x, y);
    }
    recipe_keep_result(doc, merged, active);
}
} // namespace

int CImageDoc::ApplyFrame(HWND status, CProgressCtrl* progress)
{
    CSprite* active = GetActiveLayer();
    if (!GetActiveLayerImage() || !active)
        return 0;
    const FrameSettings s = ReadFrameSettings(*this);
    const bool border = s.type == kBorderType;
    const UINT nameId = border ? IDS_BORDER : IDS_FRAME;
    CWaitCursor wait;
    progress = ProgressOrWork(progress);

    std::unique_ptr<CDibImage> drawn = DrawFrameImage(*this, s, status, progress);
    CSprite* base = drawn && s.merge ? recipe_stack_copy(*this, active) : nullptr;
    if (!drawn || (s.merge && !base)) {
        AfxMessageBox(border ? IDS_FAILED_TO_ADD_BORDER : IDS_FAILED_TO_ADD_FRAME);
        return effect_finish(status, progress, 0);
    }

    const int newWidth = GetWidth() + 2 * s.width;
    const int newHeight = GetHeight() + 2 * s.height;
    BeginUndoGroup(nameId);
    {
        const FloatTargetWork floatWork(*this, TRUE);
        if (s.merge)
            active->GetImage()->SaveUndo(nameId, TRUE, RECT{});
        CDibImage* image = drawn.release(); // the layer owns it
        CSprite* frameLayer = CreateLayerFromImage(
            GetImageView(), image, border ? "Borders" : "Frame", 100, 0, nullptr, this);
        image->SetOffset(-s.width, -s.height);
        recipe_insert_above(*this, frameLayer, GetActiveLayer(), !s.merge);
        // Merged before the canvas grows, so the canvas step moves only layers that stay.
        if (s.merge)
            MergeFrameIntoActiveLayer(*this, frameLayer, base, active);
        effect_send_status(status, "Resize canvas");
        ResizeCanvas(newWidth, newHeight, s.width, s.height, FALSE, FALSE, nameId, nullptr);
    }
    EndUndoGroup(nameId);
    if (!IsPreviewCopy()) {
        InvalidateChannelThumbnails();
        UpdateAll();
    }
    return effect_finish(status, progress, 1);
}
