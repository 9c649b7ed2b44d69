/*
 * Runs a framing recipe as one undoable unit that either completes or is taken back. Begin opens
 * the undo group and remembers the layer stack; the recipe then adds working layers, grows the
 * canvas and merges the layers into the layer that was active at the start. Each step reports
 * through Check, whose failure flag stays set and turns the later adding, growing and merging
 * calls into no-ops, so a recipe need not stop at the first error. Every Begin that returned true
 * needs a Finish, which closes the group and, after a failure, undoes it.
 */
#include "effects/framing_run.h"

#include <new>

#include "base/state/frame_globals.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/MergeLayers.h"
#include "document/Sprite.h"
#include "document/effect_status.h"
#include "effects/recipe_layers.h"
#include "image/DibImage.h"
#include "image/image_limits.h"
#include "platform/work_progress.h"

FramingRun::FramingRun(CImageDoc& doc, UINT undoNameId, HWND status, CProgressCtrl* progress)
    : m_doc(doc), m_nameId(undoNameId), m_status(status), m_progress(ProgressOrWork(progress))
{
}

bool FramingRun::Begin()
{
    CDibImage* image = m_doc.GetActiveLayerImage();
    m_active = m_doc.GetActiveLayer();
    // Leaves before the group is opened, so a Finish after this returns 0 and touches nothing.
    if (!image || !m_active)
        return false;
    // Must be recorded before a working layer is added: Finish compares against this list to tell
    // which layers to remove.
    m_before = recipe_stack_layers(m_doc);
    m_doc.BeginUndoGroup(m_nameId);
    m_open = true;
    m_floatWork.emplace(m_doc, TRUE);
    // A failed snapshot does not make Begin return false, because the group is already open. It
    // marks the run as failed, and Finish then takes it back.
    Check(image->SaveUndo(m_nameId, TRUE, RECT{}) != FALSE);
    return true;
}

CDibImage* FramingRun::ActiveImage() const
{
    return m_active ? m_active->GetImage() : nullptr;
}

void FramingRun::Status(const std::string& text) const
{
    effect_send_status(m_status, text);
}

CSprite* FramingRun::AddPhotoCopy()
{
    // After an earlier failure no copy is attempted; the null goes through Check like a copy that
    // could not be made.
    CSprite* copy = m_failed ? nullptr : recipe_layer_copy(*m_active, FALSE);
    if (!Check(copy != nullptr))
        return nullptr;
    recipe_insert_above(m_doc, copy, m_active, FALSE);
    if (!copy->HasAlpha())
        copy->AddAlpha(255, FALSE);
    return copy;
}

CSprite* FramingRun::AddLayerAboveActive(std::int64_t width, std::int64_t height,
                                         const char* name, int opacity, BYTE alpha)
{
    // Alpha travels as a pointer so that null can mean no alpha plane, which differs from a plane
    // filled with 0.
    return AddNewLayer(width, height, name, opacity, &alpha);
}

CSprite* FramingRun::AddOpaqueLayerAboveActive(std::int64_t width, std::int64_t height,
                                               const char* name)
{
    return AddNewLayer(width, height, name, 100, nullptr);
}

CSprite* FramingRun::AddNewLayer(std::int64_t width, std::int64_t height, const char* name,
                                 int opacity, const BYTE* alpha)
{
    // The size is checked in 64 bits before the casts to int below, so an oversized canvas fails
    // here and is not cut down to a wrong small size.
    if (m_failed || !Check(ImageAreaWithinLimit(width, height)))
        return nullptr;
    auto* image = new (std::nothrow) CDibImage;
    if (!image || !image->CreateDIB(int(width), int(height), 24) ||
        (alpha && !image->CreateAlpha(*alpha))) {
        delete image;
        Check(false);
        return nullptr;
    }
    CSprite* layer = CreateLayerFromImage(m_doc.GetImageView(), image, name, opacity, 0, nullptr,
                                          &m_doc);
    // The image passes to the layer only when the layer is made; until then it has to be deleted
    // here.
    if (!Check(layer != nullptr)) {
        delete image;
        return nullptr;
    }
    // Each new layer goes directly above the initial active layer, and so below the working layers
    // added earlier. A recipe has to add its topmost layer first.
    recipe_insert_above(m_doc, layer, m_active, FALSE);
    return layer;
}

bool FramingRun::GrowCanvas(std::int64_t width, std::int64_t height, int dx, int dy)
{
    if (m_failed || !Check(ImageAreaWithinLimit(width, height)))
        return false;
    // Passing the run's own name id records the resize in the open group, so one undo reverses it
    // together with the rest.
    m_doc.ResizeCanvas(int(width), int(height), dx, dy, FALSE, FALSE, m_nameId, nullptr);
    return true;
}

void FramingRun::MergeIntoActive(std::initializer_list<CSprite*> topFirst)
{
    MergeLayersIntoActive(topFirst, false);
}

void FramingRun::FlattenIntoActive(std::initializer_list<CSprite*> topFirst, COLORREF background)
{
    // The flattened canvas is filled with the background colour.
    g_backgroundColor = background;
    MergeLayersIntoActive(topFirst, true);
}

void FramingRun::MergeLayersIntoActive(std::initializer_list<CSprite*> topFirst, bool flattenLone)
{
    if (m_failed)
        return;
    // Recipes may pass null for optional layers. Dropping them first makes the count below reflect
    // the real layers, so one layer and a null still count as a lone layer.
    std::vector<CSprite*> layers;
    for (CSprite* layer : topFirst) {
        if (layer)
            layers.push_back(layer);
    }
    // A lone layer is the result as it stands unless asked for: flattening it would fill what
    // it left transparent.
    CSprite* merged = layers.size() == 1 && !flattenLone
                          ? layers.front()
                          : MergeLayers(&layers, MERGE_BOUNDS_FLATTEN_BELOW, FALSE);
    if (!Check(merged != nullptr))
        return;
    Check(recipe_keep_result(m_doc, merged, m_active));
    // Active again even when it stayed so: the layer itself is edited, not a channel of it.
    m_doc.SetActiveLayer(m_active);
}

bool FramingRun::Check(bool ok)
{
    // Success never clears an earlier failure: Check(true) still returns false once any step has
    // failed.
    if (!ok)
        m_failed = true;
    return !m_failed;
}

int FramingRun::Finish()
{
    if (!m_open)
        return 0;
    // Working layers carry no undo of their own: they leave here, the group puts the rest
    // back.
    if (m_failed)
        recipe_remove_added_layers(m_doc, m_before, m_active);
    // The float work began inside the group, so it is ended before the group closes.
    m_floatWork.reset();
    m_doc.EndUndoGroup(m_nameId);
    m_open = false;
    // Undone only after the group is closed, when it is the latest complete undo entry.
    if (m_failed)
        m_doc.UndoLast(FALSE, FALSE, nullptr);
    if (!m_doc.IsPreviewCopy()) {
        m_doc.InvalidateChannelThumbnails();
        m_doc.UpdateAll();
    }
    return effect_finish(m_status, m_progress, m_failed ? 0 : 1);
}
