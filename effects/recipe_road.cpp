/*
 * Runs a photo recipe as one unit on an image document, with a single failure flag that stays set
 * once raised. Begin must return true before the layer calls are used, since it sets the active
 * layer, the base and the undo group they rely on. Layers are then made, placed and merged, with
 * each outcome passing through Check, so that after one failure placing and merging only give
 * null. Finish reads the flag to keep the result or take it back. The paint colour guard and the
 * two adjustments stand apart from that state.
 */
#include "effects/recipe_road.h"

#include <new>

#include "adjust/brightness_contrast.h"
#include "adjust/hue_saturation.h"
#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/effect_status.h"
#include "effects/recipe_layers.h"
#include "image/DibImage.h"
#include "platform/crt_random.h"
#include "platform/message_box.h"
#include "platform/work_progress.h"
#include "tools/tool_view.h"

int RandomInRange(int lo, int hi)
{
    // The division comes last and truncates: with lo 10 and hi 20, a draw of 16384 gives 163840 /
    // 32767 = 5, so 15, and a draw of 32766 gives 9, so 19. Dividing first would turn every draw
    // below the maximum into lo.
    return lo + crt_rand() * (hi - lo) / CRT_RAND_MAX;
}

ScopedPaintColours::ScopedPaintColours()
    : m_foreground(g_foregroundColor), m_background(g_backgroundColor)
{
}

ScopedPaintColours::~ScopedPaintColours()
{
    // Runs on every way out of the scope, so a recipe may overwrite both globals and still return
    // early.
    g_foregroundColor = m_foreground;
    g_backgroundColor = m_background;
}

RecipeRoad::RecipeRoad(CImageDoc& doc, UINT undoNameId, HWND status, CProgressCtrl* progress)
    : m_doc(doc), m_nameId(undoNameId), m_status(status), m_progress(ProgressOrWork(progress))
{
}

// Defined here because the header only declares CChannel, and the unique_ptr to it needs the whole
// type to delete it. It does not call Finish: a run that Begin opened has to be closed by its
// caller.
RecipeRoad::~RecipeRoad() = default;

bool RecipeRoad::Begin(bool merge, RecipeBase base)
{
    CDibImage* image = m_doc.GetActiveLayerImage();
    m_active = m_doc.GetActiveLayer();
    // Leaving before m_open is set makes a later Finish return 0 at once.
    if (!image || !m_active)
        return false;
    m_merged = merge || m_doc.IsPreviewCopy();
    // Listed before the working copy is made, so that the copy counts as added and can be removed
    // after a failure.
    m_before = recipe_stack_layers(m_doc);
    m_group = m_doc.BeginUndoGroup(m_nameId);
    m_open = true;
    // Grey floating pixels (over a mask or an alpha channel) are worked in colour, as every
    // copy of them is, and take their greys again at the close. The snapshot keeps the greys.
    const bool grey = m_active->IsFloating() && image->GetBitCount() <= 8;
    // A grey floating image cannot wait for the close: it is widened below, so its snapshot has to
    // come first.
    m_snapshotAtClose = m_merged && base == RecipeBase::CopySnapshotAtClose && !grey;
    m_floatWork.emplace(m_doc, TRUE);
    if (!m_snapshotAtClose)
        Check(image->SaveUndo(m_nameId, TRUE, RECT{}));
    if (grey)
        Check(WidenImageToColour(*image));
    // Steps worked in the active image itself change neither the stack nor the selection.
    const bool inActive = m_merged && base == RecipeBase::Active;
    if (CChannel* selection = m_doc.GetSelection(); selection && !inActive)
        m_selection.reset(selection->Duplicate());
    m_base = m_merged && !inActive ? recipe_stack_copy(m_doc, m_active) : m_active;
    // A failed copy still ends in true: the group is open by now, and only Finish closes it and
    // takes the run back.
    Check(m_base != nullptr);
    return true;
}

void RecipeRoad::Status(const char* text) const
{
    effect_send_status(m_status, text);
}

CSprite* RecipeRoad::Above(CSprite* layer, CSprite* reference)
{
    if (!Check(layer && reference))
        return nullptr;
    return Placed(layer, recipe_insert_above(m_doc, layer, reference, !m_merged));
}

CSprite* RecipeRoad::Below(CSprite* layer, CSprite* reference)
{
    if (!Check(layer && reference))
        return nullptr;
    return Placed(layer, recipe_insert_below(m_doc, layer, reference, !m_merged));
}

CSprite* RecipeRoad::Placed(CSprite* layer, CSprite* placed)
{
    // Above and Below get here only while the run has not failed, so Check is false exactly when
    // the stack refused the layer.
    if (!Check(placed != nullptr))
        delete layer;
    return placed;
}

CSprite* RecipeRoad::Copy(const CSprite* layer, BOOL opaqueAlpha)
{
    CSprite* copy = layer ? recipe_layer_copy(*layer, opaqueAlpha) : nullptr;
    Check(copy != nullptr);
    return copy;
}

CSprite* RecipeRoad::NewLayer(const char* name, int opacity, int mode, COLORREF colour, BYTE alpha)
{
    const CDibImage* active = m_active->GetImage();
    auto* image = new (std::nothrow) CDibImage;
    if (!image || !image->CreateDIB(active->GetWidth(), active->GetHeight(), 24) ||
        !image->CreateAlpha(alpha) ||
        !image->FillRGB(GetRValue(colour), GetGValue(colour), GetBValue(colour))) {
        delete image;
        Check(false);
        return nullptr;
    }
    return AdoptLayer(image, name, opacity, mode);
}

CSprite* RecipeRoad::AdoptLayer(CDibImage* image, const char* name, int opacity, int mode)
{
    // Check is also false when an earlier step failed, so even a good image is deleted then; the
    // caller must not touch it after a null result.
    if (!Check(image && image->GetHandle())) {
        delete image;
        return nullptr;
    }
    int x = 0, y = 0;
    m_active->GetImage()->GetOffset(x, y);
    CSprite* layer =
        CreateLayerFromImage(m_doc.GetImageView(), image, name, opacity, mode, nullptr, &m_doc);
    if (!Check(layer != nullptr)) {
        delete image;
        return nullptr;
    }
    // At the active layer's place, so merging keeps its rectangle.
    layer->SetImageOffset(x, y);
    return layer;
}

void RecipeRoad::Name(CSprite* layer, const char* name) const
{
    if (!m_merged && layer)
        layer->SetName(name);
}

CSprite* RecipeRoad::MergeDown(CSprite* upper, CSprite* lower, int boundsMode)
{
    if (!Check(upper && lower))
        return nullptr;
    CSprite* merged = recipe_merge_down(upper, lower, boundsMode);
    Check(merged != nullptr);
    return merged;
}

bool RecipeRoad::Check(bool ok)
{
    if (!ok)
        m_failed = true;
    // The answer is the state of the run, not of this step: a success after a failure still gives
    // false.
    return !m_failed;
}

void RecipeRoad::ReportFailureAs(const char* statusText, const char* message)
{
    // Only the pointers are kept, so both texts must last until Finish.
    m_failureText = statusText;
    m_failureMessage = message;
}

int RecipeRoad::Finish(CSprite* mergedResult, bool fitCanvas)
{
    if (!m_open)
        return 0;
    // Without a given result the base is kept. The name id goes along only when the snapshot was
    // put off to this point; otherwise Begin has saved it already and 0 is passed.
    if (m_merged && !m_failed)
        Check(recipe_keep_result(m_doc, mergedResult ? mergedResult : m_base, m_active,
                                 m_snapshotAtClose ? m_nameId : 0));
    else if (m_merged || !m_group)
        // Layers added without undo (working layers, or any layer where undo records
        // nothing) leave here; the snapshot puts the pixels back.
        recipe_remove_added_layers(m_doc, m_before, m_active);
    // Done after a failure too. An error here or in keeping the result still counts, as the flag
    // is read again below before the undo.
    Check(recipe_keep_target_depth(m_active));
    if (m_selection)
        m_selection->MoveInto(m_doc.GetSelection());
    m_selection.reset();
    if (fitCanvas && !m_failed)
        m_doc.FitCanvasToLayers();
    m_floatWork.reset();
    m_doc.EndUndoGroup(m_nameId);
    m_open = false;
    // Back to the group's own opening: where undo recorded no group, the newest step is the
    // user's own.
    if (m_failed && m_group)
        m_doc.UndoLast(FALSE, FALSE, m_group);
    if (!m_doc.IsPreviewCopy()) {
        m_doc.InvalidateChannelThumbnails();
        m_doc.UpdateAll();
    }
    if (m_failed && m_failureText) {
        if (!m_status) {
            AfxMessageBox(m_failureMessage);
            return 0;
        }
        effect_send_status(m_status, m_failureText);
        if (m_progress)
            m_progress->SetPos(0);
        return 0;
    }
    return effect_finish(m_status, m_progress, m_failed ? 0 : 1);
}

bool recipe_brightness_contrast(CImageDoc& doc, CDibImage* image, int brightness, int contrast)
{
    BrightnessContrastState* state = brightness_contrast_state_new(nullptr);
    auto* view = dynamic_cast<ToolView*>(doc.GetImageView());
    // A missing state counts as not started. The setters and the commit need a successful start,
    // and the result tells of that start alone.
    const bool started = state && brightness_contrast_start(state, view, &doc, image, 0);
    if (started) {
        brightness_contrast_set_preview(state, 0);
        brightness_contrast_set_brightness(brightness, state);
        brightness_contrast_set_contrast(contrast, state);
        brightness_contrast_commit(state, TRUE);
    }
    brightness_contrast_state_free(state);
    return started;
}

bool recipe_saturation(CImageDoc& doc, CDibImage* image, int saturation)
{
    HueSaturationState* state = hue_saturation_state_new(nullptr);
    auto* view = dynamic_cast<ToolView*>(doc.GetImageView());
    const bool started = state && hue_saturation_start(state, view, &doc, image, 0);
    if (started) {
        hue_saturation_set_preview(state, 0);
        hue_saturation_set_saturation(saturation, state);
        hue_saturation_commit(state, TRUE);
    }
    hue_saturation_state_free(state);
    return started;
}
