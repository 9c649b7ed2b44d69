/*
 * Carries a layer style from set-up to finish. Begin checks the active image, saves the selection,
 * arranges an undo group and picks the base layer. The style then adds layers, shapes the shared
 * selection channel, paints and clips through it, and leaves by End, FinishStyle or Abandon. The
 * drawing methods need a Begin that returned true, since they use m_selection and m_base
 * unchecked. The colour, gradient and pattern globals are captured in the constructor and put back
 * by the destructor, even when a run is left early.
 */
#include "effects/layer_style_frame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/effect_status.h"
#include "document/image_apply_region.h"
#include "effects/recipe_layers.h"
#include "image/DibImage.h"
#include "image/pixel_colors.h"
#include "pixel/layer_modes.h"
#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"
#include "platform/message_box.h"
#include "platform/work_progress.h"
#include "res/effect_strings.h"
#include "tools/gradients.h"
#include "tools/patterns.h"

int style_setting(const char* section, const char* key, int fallback, int min, int max)
{
    return std::clamp(GetProfileInt(section, key, fallback), min, max);
}

int style_blend_setting(const char* section, const char* key, int fallback)
{
    return style_setting(section, key, fallback, LAYER_MODE_NORMAL, LAYER_MODE_ANTI_ERASE);
}

COLORREF style_color_setting(const char* section, const char* key, COLORREF fallback)
{
    // The mask keeps the three colour bytes and drops the top one: a stored -1 reads as 0xFFFFFF.
    return static_cast<COLORREF>(GetProfileInt(section, key, static_cast<int>(fallback))) &
           0xFFFFFF;
}

int style_margin(int value)
{
    // Adding 0.5 before floor rounds to the nearest pixel: 3 gives 3.6, so 4, while 2 gives 2.4,
    // so 2.
    return static_cast<int>(std::floor(value * 1.2 + 0.5));
}

POINT style_offset(int angle, int distance)
{
    // The half turn points away from the light, and the minus sign fits y growing downwards. Angle
    // 90 with distance 5 gives (0, 5), a shadow straight below.
    const double r = -(angle + 180) * std::numbers::pi / 180.0;
    return POINT{static_cast<LONG>(std::floor(std::cos(r) * distance + 0.5)),
                 static_cast<LONG>(std::floor(std::sin(r) * distance + 0.5))};
}

StyleProgress::StyleProgress(CProgressCtrl* given) : m_given(given), m_work(ProgressOrWork(nullptr))
{
}

void StyleProgress::SetRange(int lower, int upper)
{
    // The base object, the caller's control and the status bar's progress get the same range, so a
    // position means the same in each of them.
    CProgressCtrl::SetRange(lower, upper);
    if (m_given)
        m_given->SetRange(lower, upper);
    m_work->SetRange(lower, upper);
}

void StyleProgress::SetPos(int pos)
{
    CProgressCtrl::SetPos(pos);
    if (m_given)
        m_given->SetPos(pos);
    m_work->SetPos(pos);
}

LayerStyleFrame::LayerStyleFrame(CImageDoc& doc, HWND status, CProgressCtrl* progress)
    : m_doc(doc), m_status(status), m_progress(progress), m_foreground(g_foregroundColor),
      m_background(g_backgroundColor), m_gradientIndex(current_gradient_index),
      m_patternIndex(current_pattern_index)
{
}

LayerStyleFrame::~LayerStyleFrame()
{
    // After End or Abandon the selection and group flags are already cleared, so this does not
    // restore the selection a second time. The colours come back here and not in End.
    RestoreSelection();
    g_foregroundColor = m_foreground;
    g_backgroundColor = m_background;
    current_gradient_index = m_gradientIndex;
    current_pattern_index = m_patternIndex;
    CloseGroup();
}

void LayerStyleFrame::CloseGroup()
{
    // The piece's pixels are kept anew inside the group, so that taking it back takes them too.
    m_floatWork.reset();
    // The pending opening is dropped so that it cannot fire after the run; EndUndoGroup follows
    // only where the opening did fire, which keeps begin and end paired.
    m_doc.DropHeldUndoOpening(m_heldGroup);
    if (m_groupOpen)
        m_doc.EndUndoGroup(m_groupNameId);
    m_groupOpen = false;
}

CDibImage* LayerStyleFrame::StyleImage(CImageDoc& doc)
{
    CDibImage* image = doc.GetActiveImage();
    if (image && !image->HasAlpha()) {
        AfxMessageBox(IDS_STYLE_NEEDS_ALPHA);
        return nullptr;
    }
    return image;
}

bool LayerStyleFrame::Begin(UINT groupNameId)
{
    m_activeImage = StyleImage(m_doc);
    m_active = m_doc.GetActiveLayer();
    if (!m_activeImage || !m_active)
        return false;
    // Every style works through the selection channel; a document without one gets an
    // empty one, which is what "no selection" means to it.
    m_selection = m_doc.GetSelection();
    if (!m_selection) {
        m_doc.SetSelection(CChannel::NewSelection(m_doc.GetWidth(), m_doc.GetHeight(), &m_doc));
        m_selection = m_doc.GetSelection();
    }
    // An empty selection is kept as that alone, without a copy of the whole channel.
    m_selectionWasEmpty = m_selection && m_selection->IsEmpty();
    // If no selection channel could be made, m_selection is null and the flag stays false, so the
    // missing copy makes Begin fail here.
    if (!m_selectionWasEmpty) {
        m_savedSelection.reset(m_selection ? m_selection->Duplicate() : nullptr);
        if (!m_savedSelection)
            return false;
    }
    // The group opens with the run's first step: a run that records nothing leaves the
    // history, its Redo list and the changed mark as they were.
    m_groupNameId = groupNameId;
    // The callback holds this frame's address, so CloseGroup must drop it before the frame dies.
    // m_groupOpen later tells CloseGroup and Abandon whether the run recorded anything.
    m_heldGroup = m_doc.HoldUndoOpening([this] {
        m_doc.BeginUndoGroup(m_groupNameId);
        m_groupOpen = true;
    });
    m_floatWork.emplace(m_doc, TRUE);
    m_base = m_active;
    // On a preview copy the style is merged into its base, so a duplicate serves as the base and
    // the active layer stays apart until KeepInActiveImage.
    if (m_doc.IsPreviewCopy()) {
        m_activeImage->SaveUndo(groupNameId, TRUE, RECT{});
        if (CSprite* copy = AddCopy(m_active))
            m_base = copy;
    }
    return true;
}

void LayerStyleFrame::Status(const char* text) const
{
    effect_send_status(m_status, text);
}

RECT LayerStyleFrame::ActiveRect(int margin) const
{
    int x = 0, y = 0;
    m_activeImage->GetOffset(x, y);
    return RECT{x - margin, y - margin, x + m_activeImage->GetWidth() + margin,
                y + m_activeImage->GetHeight() + margin};
}

CSprite* LayerStyleFrame::AddLayer(const char* name, int opacity, int mode, const RECT& rect,
                                   CSprite* reference, bool below)
{
    auto* image = new (std::nothrow) CDibImage;
    if (!image || !image->CreateDIB(rect.right - rect.left, rect.bottom - rect.top, 24) ||
        !image->CreateAlpha(255)) {
        delete image;
        return nullptr;
    }
    // The offset carries the canvas position to AddImageLayer, which reads it back to place the
    // layer.
    image->SetOffset(rect.left, rect.top);
    return AddImageLayer(image, name, opacity, mode, reference, below);
}

CSprite* LayerStyleFrame::AddImageLayer(CDibImage* image, const char* name, int opacity, int mode,
                                        CSprite* reference, bool below)
{
    int x = 0, y = 0;
    image->GetOffset(x, y);
    CSprite* layer =
        CreateLayerFromImage(m_doc.GetImageView(), image, name, opacity, mode, nullptr, &m_doc);
    // The image is owned here until a layer has been made from it; from then on a failure deletes
    // the layer instead.
    if (!layer) {
        delete image;
        return nullptr;
    }
    layer->SetImageOffset(x, y);
    CSprite* placed = below ? recipe_insert_below(m_doc, layer, reference, FALSE)
                            : recipe_insert_above(m_doc, layer, reference, FALSE);
    if (!placed) {
        // Grey pixels without memory for colour (the user was told).
        delete layer;
        return nullptr;
    }
    // Remembered so that Abandon can take the layer out again, as it was inserted without undo.
    m_added.push_back(layer);
    return layer;
}

CSprite* LayerStyleFrame::AddCopy(CSprite* layer)
{
    CSprite* copy = recipe_stack_copy(m_doc, layer);
    if (copy)
        m_added.push_back(copy);
    return copy;
}

void LayerStyleFrame::SelectAll() const
{
    m_selection->SelectAll(FALSE);
}

void LayerStyleFrame::SelectNone() const
{
    // Clearing writes the whole channel even when nothing is selected.
    if (!m_selection->IsEmpty())
        m_selection->Clear(FALSE);
}

void LayerStyleFrame::SelectShape() const
{
    m_base->AlphaToSelection(FALSE);
    if (!m_base->GetLayerMask())
        return;
    std::unique_ptr<CChannel> mask(m_base->MakeMaskSelection());
    if (!mask)
        return;
    // The mask lies in layer coordinates, so it is shifted by the base's position before it is
    // intersected with the selected alpha.
    int x = 0, y = 0;
    m_base->GetPosition(&x, &y);
    mask->CombineInto(m_selection, CHANNEL_OP_INTERSECT, x, y);
}

std::unique_ptr<CChannel> LayerStyleFrame::CopySelection() const
{
    // Duplicate can give null, so check the result before passing it to LoadSelection, which takes
    // a reference.
    return std::unique_ptr<CChannel>(m_selection->Duplicate());
}

void LayerStyleFrame::LoadSelection(CChannel& copy) const
{
    copy.LoadInto(m_selection, FALSE);
}

void LayerStyleFrame::Fill(CDibImage* image, COLORREF colour) const
{
    // The fill takes its colour from the global foreground, which stays changed until the
    // destructor puts it back.
    g_foregroundColor = colour;
    m_doc.FillSelection(image, FILL_FOREGROUND, FALSE, nullptr);
}

void LayerStyleFrame::FillCanvas(CDibImage* image, COLORREF colour) const
{
    // Written straight into the image where the fill would write every byte.
    if (!paint_writes_every_byte(image, &m_doc)) {
        SelectAll();
        Fill(image, colour);
        return;
    }
    // Set before GetForegroundPixel, which converts the current foreground to the image's own
    // pixel format.
    g_foregroundColor = colour;
    const CDibImage* canvas = m_selection->GetImage();
    int cx = 0, cy = 0, ix = 0, iy = 0;
    canvas->GetOffset(cx, cy);
    image->GetOffset(ix, iy);
    // The canvas rectangle is moved into image coordinates and cut to the image. With a canvas 100
    // wide at 0 and an image 120 wide at -10, x1 is 10 and x2 is 110, so the margins outside the
    // canvas stay unpainted.
    const int x1 = std::max(cx - ix, 0), y1 = std::max(cy - iy, 0);
    const int x2 = std::min(cx + canvas->GetWidth() - ix, image->GetWidth());
    const int y2 = std::min(cy + canvas->GetHeight() - iy, image->GetHeight());
    if (x2 <= x1 || y2 <= y1)
        return;
    BYTE pixel[4] = {};
    GetForegroundPixel(image, pixel);
    // The alpha byte follows the colour bytes: index 3 for a 24-bit image, index 1 for an indexed
    // one.
    pixel[image->IsIndexed() ? 1 : image->GetBytesPerPixel()] = 255;
    PixelRegion region;
    pixel_region_attach_image(&region, image, x1, y1, x2 - x1, y2 - y1, true);
    pixel_region_fill_color(&region, pixel);
    image->InvalidateRect(x1, y1, x2 - x1, y2 - y1);
}

CChannel* LayerStyleFrame::AttachMask(CSprite* layer, MaskFillMode mode) const
{
    CChannel* mask = layer->CreateMaskChannel(mode, FALSE);
    // A mask the layer did not accept still belongs to this method and is deleted here.
    if (mask && !layer->AddLayerMask(mask, FALSE)) {
        delete mask;
        return nullptr;
    }
    return mask;
}

void LayerStyleFrame::ApplyMask(CSprite* layer) const
{
    layer->RemoveLayerMask(MASK_REMOVE_APPLY, FALSE);
}

void LayerStyleFrame::Clip(CSprite* layer) const
{
    // The mask is built from the selection as it stands now, so set the selection before calling.
    if (AttachMask(layer, MASK_FILL_SELECTION))
        ApplyMask(layer);
}

CSprite* LayerStyleFrame::MergeDown(CSprite* upper, CSprite* lower) const
{
    return recipe_merge_down(upper, lower);
}

void LayerStyleFrame::KeepInActiveImage(CSprite* merged) const
{
    // The merged rectangle may be larger than the active image (a glow's margin): the image
    // takes the merged place with its size, so the style lands where it was painted.
    if (merged) {
        int x = 0, y = 0;
        merged->GetPosition(&x, &y);
        m_activeImage->SetOffset(x, y);
    }
    recipe_keep_result(m_doc, merged, m_active);
}

void LayerStyleFrame::RecordLayer(CSprite* layer, CSprite* previous) const
{
    if (!layer)
        return;
    // AddLayer and AddCopy insert without undo, so this record is what lets the user take the new
    // layer back.
    m_doc.RecordLayerAddUndo(layer, previous ? previous : m_active);
    m_doc.SetActiveLayer(m_active);
}

void LayerStyleFrame::RestoreSelection()
{
    // Either the saved copy is loaded or, for a selection that began empty, the channel is
    // cleared. Resetting both marks afterwards makes a second call do nothing.
    if (m_savedSelection && m_selection)
        m_savedSelection->LoadInto(m_selection, FALSE);
    else if (m_selectionWasEmpty && m_selection)
        SelectNone();
    m_savedSelection.reset();
    m_selectionWasEmpty = false;
}

int LayerStyleFrame::End(bool progressFirst)
{
    RestoreSelection();
    // The selection and indexes return and the group closes before the views are told, so they
    // redraw from the restored state.
    current_gradient_index = m_gradientIndex;
    current_pattern_index = m_patternIndex;
    CloseGroup();
    if (!m_doc.IsPreviewCopy()) {
        m_doc.InvalidateChannelThumbnails();
        m_doc.UpdateAll();
    }
    if (m_status && progressFirst && m_progress.Given())
        m_progress.Given()->SetPos(0);
    return effect_finish(m_status, m_progress.Given(), 1);
}

int LayerStyleFrame::FinishStyle(CSprite* layer, bool below, const char* mergeText,
                                 bool progressFirst)
{
    if (m_doc.IsPreviewCopy()) {
        Status(mergeText);
        // The upper layer merges into the lower: with `below` the base sits on top of the style
        // layer, otherwise the style layer sits on top of the base.
        KeepInActiveImage(below ? MergeDown(m_base, layer) : MergeDown(layer, m_base));
    } else {
        RecordLayer(layer);
    }
    return End(progressFirst);
}

int LayerStyleFrame::Abandon()
{
    for (CSprite* layer : m_added) {
        // A layer may have left the stack through a merge during the run, so membership is checked
        // before removal.
        if (m_doc.IsLayerInStack(layer))
            m_doc.RemoveLayer(layer, FALSE);
    }
    if (m_doc.GetActiveLayer() != m_active)
        m_doc.SetActiveLayer(m_active);
    RestoreSelection();
    // Read before CloseGroup clears the flag. The group must be closed before it can be undone as
    // one step, and without a recorded group UndoLast would take back the user's previous action
    // instead.
    const bool recorded = m_groupOpen;
    CloseGroup();
    if (recorded)
        m_doc.UndoLast(TRUE, FALSE, nullptr);
    return effect_finish(m_status, m_progress.Given(), 0);
}
