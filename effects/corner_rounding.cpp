// Round Corners on the active layer, the rounded rectangle of the selection, and the corner
// pieces both the photo frame and Round Corners clear.

#include "effects/corner_rounding.h"

#include <cmath>
#include <memory>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/selection/select_shapes.h"
#include "document/selection/selection_tool_options.h"
#include "effects/recipe_layers.h"
#include "image/DibImage.h"
#include "platform/status.h"
#include "res/framing_strings.h"

namespace {
constexpr int kAdd = 0;
constexpr int kSubtract = 1;
// Twice the largest radius still fits an int once the canvas size is added.
constexpr double kMaxRadius = 1 << 28;

bool radius_usable(double r)
{
    return std::isfinite(r) && r <= kMaxRadius;
}

// The selection options Round Corners builds its corners with, put back when it ends.
class ScopedSharpMarquees {
public:
    ScopedSharpMarquees() : m_saved(g_selectionOptions)
    {
        g_selectionOptions.rectFeather = 0;
        g_selectionOptions.ellipseFeather = 0;
        g_selectionOptions.ellipseAntialias = 1;
    }
    ~ScopedSharpMarquees() { Restore(); }
    void Restore()
    {
        g_selectionOptions.rectFeather = m_saved.rectFeather;
        g_selectionOptions.ellipseFeather = m_saved.ellipseFeather;
        g_selectionOptions.ellipseAntialias = m_saved.ellipseAntialias;
    }
    ScopedSharpMarquees(const ScopedSharpMarquees&) = delete;
    ScopedSharpMarquees& operator=(const ScopedSharpMarquees&) = delete;

private:
    SelectionToolOptions m_saved;
};
} // namespace

void select_outer_corners(CImageDoc& doc, double width, double height, double r)
{
    const int side = int(r), diameter = int(2 * r);
    const int right = int(width - r), bottom = int(height - r);
    const int right2 = int(width - 2 * r), bottom2 = int(height - 2 * r);
    // Selecting a shape anchors floating pixels; these shapes only mark the corners.
    const FloatingSetAside userFloating(doc);
    const struct {
        int squareX, squareY, ellipseX, ellipseY;
    } corners[] = {
        {0, 0, 0, 0},
        {right, 0, right2, 0},
        {0, bottom, 0, bottom2},
        {right, bottom, right2, bottom2},
    };
    for (const auto& c : corners) {
        SelectRectangle(&doc, c.squareX, c.squareY, side, side, kAdd, FALSE);
        SelectEllipse(&doc, c.ellipseX, c.ellipseY, diameter, diameter, kSubtract, FALSE);
    }
}

void clear_through_selection(CImageDoc& doc, CDibImage* image)
{
    CChannel* selection = doc.GetSelection();
    if (!selection)
        return;
    if (!selection->IsEmpty())
        doc.ClearSelection(image, FALSE);
    selection->Clear(FALSE);
}

void CImageDoc::RoundLayerCorners(double radius)
{
    const double r = std::fabs(radius);
    CSprite* layer = GetActiveLayer();
    if (!layer || !GetActiveLayerImage() || !GetSelection() || !radius_usable(r))
        return;
    CWaitCursor wait;
    ScopedSharpMarquees marquees;
    std::unique_ptr<CChannel> kept(GetSelection()->Duplicate());
    BeginUndoGroup(IDS_ROUND_CORNER);
    if (!layer->HasAlpha())
        layer->AddAlpha(255, TRUE);
    CDibImage* target = GetActiveImage();
    if (target && target->SaveUndo(IDS_ROUND_CORNER, TRUE, RECT{})) {
        GetSelection()->Clear(FALSE);
        select_outer_corners(*this, GetWidth(), GetHeight(), r);
        marquees.Restore();
        clear_through_selection(*this, target);
    }
    if (kept)
        kept->LoadInto(GetSelection(), FALSE);
    EndUndoGroup(IDS_ROUND_CORNER);
    if (target && !IsPreviewCopy())
        target->InvalidateRect(0, 0, target->GetWidth(), target->GetHeight());
}

void CImageDoc::RoundSelectionCorners(double radius)
{
    const double r = std::fabs(radius);
    CChannel* selection = GetSelection();
    if (!selection || !radius_usable(r))
        return;
    const double d = 2 * r;
    if (selection->IsEmpty())
        selection->SelectAll(FALSE);
    int x1, y1, x2, y2;
    selection->GetBounds(&x1, &y1, &x2, &y2);
    // Selecting a shape anchors floating pixels; these shapes only outline the selection.
    const FloatingSetAside userFloating(*this);
    SelectRectangle(this, x1, y1, x2 - x1, y2 - y1, kAdd, FALSE);
    // The discs of radius r on the corners go, the discs inscribed in the corners come back.
    const int size = int(d);
    for (const double cx : {double(x1), double(x2)})
        for (const double cy : {double(y1), double(y2)})
            SelectEllipse(this, int(cx - r), int(cy - r), size, size, kSubtract, FALSE);
    for (const double ex : {double(x1), x2 - d})
        for (const double ey : {double(y1), y2 - d})
            SelectEllipse(this, int(ex), int(ey), size, size, kAdd, FALSE);
}
