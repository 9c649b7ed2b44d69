/*
 * Transforms an image where it stands, through a chain of calls that each add one concern. The
 * perspective entry turns four corners into a matrix, the matrix entry chooses the bounds mode and
 * asks for no undo name, and the layer entry prepares the image and carries the layer mask along.
 * The in-place step at the bottom resamples and pastes. A refusal travels back up as FALSE, and
 * for the content-aware scale the layer entry first takes its preparation back.
 */
#include "document/transform/transform_apply.h"

#include <optional>

#include "base/settings/app_settings.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/float_target_work.h"
#include "document/transform/transform_geometry.h"
#include "document/transform/transform_place.h"
#include "document/transform/transform_resample.h"
#include "image/DibImage.h"
#include "pixel/matrix3.h"

namespace {

// What the content-aware scale clears away before carving: the selection is kept as a channel
// and cleared, the layer mask is applied. Returns the first undo record these steps made (null when none), so a failed carving
// can take them back.
CUndoDoc* prepare_for_carving(CDibImage* image, CChannel** savedSelection)
{
    // Without a document nothing is prepared: selection and mask stay, and savedSelection keeps
    // the null its caller gave it.
    CImageDoc* doc = image->GetDocument();
    if (!doc)
        return nullptr;
    // The count taken before the steps is the index of the first record they add: with 5 records
    // before and 7 after, undo[5] is returned.
    const std::size_t before = doc->GetUndoArray().size();
    if (doc->HasSelection()) {
        *savedSelection = doc->SaveSelectionAsChannel();
        // The selection is saved before it is cleared, since the channel is made from it.
        doc->GetSelection()->Clear(TRUE);
    }
    if (CSprite* layer = image->GetOwnerLayer(); layer && layer->GetLayerMask())
        layer->RemoveLayerMask(MASK_REMOVE_APPLY, TRUE);
    const auto& undo = doc->GetUndoArray();
    return undo.size() > before ? undo[before].get() : nullptr;
}

// Takes back what prepare_for_carving did. Both pointers may be null, when there was no record or
// no selection to save. The saved channel is removed by a call of its own, after the undo.
void undo_carving_preparation(CDibImage* image, CUndoDoc* firstStep, CChannel* savedSelection)
{
    CImageDoc* doc = image->GetDocument();
    // Kept for redo: a record freed as if still done would delete the mask it gave back.
    // The next step recorded drops them.
    if (firstStep)
        doc->UndoLast(TRUE, TRUE, firstStep);
    if (savedSelection)
        doc->RemoveChannel(savedSelection, FALSE);
}

} // namespace

BOOL transform_image_in_place(CDibImage* image, const Matrix3* matrix, int direction,
                              int interpolation, int depth, int boundsMode, int toolType,
                              UINT undoNameId, BOOL movePaths)
{
    int ox, oy, x, y;
    image->GetOffset(ox, oy);
    // The result is a separate image, and its position comes back in x and y. Nothing is pasted
    // until it exists, so a refusal leaves the pixels as they were.
    CDibImage* result = transform_image(image, image, ox, oy, matrix, direction, interpolation,
                                        depth, boundsMode, toolType, &x, &y, movePaths);
    if (!result)
        return FALSE;
    transform_paste_result(image, result, x, y, FALSE, undoNameId);
    return TRUE;
}

BOOL transform_layer_image(CDibImage* image, const Matrix3* matrix, int direction,
                           int interpolation, int depth, int boundsMode, int toolType,
                           UINT undoNameId)
{
    // Interpolation mixes edge pixels with the empty surroundings, which needs an alpha plane to
    // hold the partial cover. Interpolation 0 and images that already have alpha skip this.
    if (interpolation != 0 && image->GetBytesPerPixel() == 3 && !image->HasAlpha() &&
        !image->CreateAlpha(255))
        return FALSE;
    const bool carving = toolType == TRANSFORM_TOOL_CONTENT_SCALE;
    // Carving clears and applies what lies under a floating piece first.
    std::optional<FloatTargetWork> floatWork;
    if (carving && image->GetDocument())
        floatWork.emplace(*image->GetDocument(), TRUE);
    CChannel* savedSelection = nullptr;
    CUndoDoc* firstStep = carving ? prepare_for_carving(image, &savedSelection) : nullptr;
    const BOOL transformed = transform_image_in_place(image, matrix, direction, interpolation,
                                                      depth, boundsMode, toolType, undoNameId);
    // Ended here and not at the end of the function, so that it is over before the preparation is
    // undone or the mask is transformed.
    floatWork.reset();
    if (!transformed) {
        if (carving)
            undo_carving_preparation(image, firstStep, savedSelection);
        return FALSE;
    }
    CSprite* layer = image->GetOwnerLayer();
    // Looked up after the transformation, because the preparation for carving may have applied and
    // removed the mask. The last argument is FALSE as the paths have already moved with the layer.
    if (layer && layer->GetLayerMask() && layer->GetLayerMask()->GetImage())
        transform_image_in_place(layer->GetLayerMask()->GetImage(), matrix, direction,
                                 interpolation, depth, boundsMode, toolType, undoNameId, FALSE);
    return TRUE;
}

BOOL transform_image_by_matrix(CDibImage* image, const Matrix3* matrix, int direction,
                               int interpolation, int level, int clip, int kind, int notify)
{
    if (!image || !matrix)
        return FALSE;
    const int bounds = clip ? BOUNDS_KEEP : BOUNDS_ENCLOSE;
    if (!transform_layer_image(image, matrix, direction, interpolation, level, bounds, kind, 0))
        return FALSE;
    // Reached only after a success, so watchers are not told of a refused transformation.
    if (notify)
        image->NotifyChanged();
    return TRUE;
}

BOOL image_transform_perspective(CImageDoc* doc, CDibImage* image, double x1, double y1,
                                 double x2, double y2, double x3, double y3, double x4, double y4,
                                 int direction, int level, int clip, int notify)
{
    if (!image)
        return FALSE;
    int left, top, right, bottom, ox, oy;
    // The bounds are relative to the image while the matrix works in canvas coordinates, hence the
    // added offset: a left edge of 10 in an image at 30 gives 40. Width and height need no shift.
    image->GetSelectionBounds(doc, &left, &top, &right, &bottom);
    image->GetOffset(ox, oy);
    Matrix3 m;
    matrix3_identity(&m);
    matrix3_build_perspective(&m, left + ox, top + oy, right - left, bottom - top, x1, y1, x2, y2,
                              x3, y3, x4, y4);
    return transform_image_by_matrix(image, &m, direction, g_appSettings.interpolation, level,
                                     clip, 7, notify);
}
