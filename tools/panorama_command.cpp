// Panorama Blend Layers: the layers side by side in a row with an overlap, the canvas grown to
// hold them, and the lower layers faded into their neighbours through gradient masks.

#include <algorithm>
#include <vector>

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/DocumentDialogs.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "platform/status.h"
#include "res/canvas_strings.h"
#include "res/command_ids.h"
#include "tools/blend_fill.h"

namespace {

constexpr char kSection[] = "panorama";

// The program's colours set for the command and given back after it.
class ColoursForMasks {
public:
    // The gradient in AddFadingMask runs from foreground to background colour, so white and black
    // here become the mask's shown and hidden ends. The destructor restores the user's colours
    // however the block is left.
    ColoursForMasks() : m_foreground(g_foregroundColor), m_background(g_backgroundColor)
    {
        g_foregroundColor = RGB(255, 255, 255);
        g_backgroundColor = RGB(0, 0, 0);
    }
    ~ColoursForMasks()
    {
        g_foregroundColor = m_foreground;
        g_backgroundColor = m_background;
    }
    ColoursForMasks(const ColoursForMasks&) = delete;
    ColoursForMasks& operator=(const ColoursForMasks&) = delete;

private:
    COLORREF m_foreground, m_background;
};

// A mask that is white from column `from` on and black at column `to`, over the whole mask.
void AddFadingMask(CSprite* layer, double from, double to)
{
    CChannel* mask = layer->CreateMaskChannel(MASK_FILL_HIDE_ALL, TRUE);
    if (!mask)
        return;
    // Through the undoable road: undo takes the mask away again and the image's alpha back.
    if (!layer->AddLayerMask(mask, TRUE)) {
        // A mask the layer did not take still belongs to this function; after success it must not
        // be deleted here.
        delete mask;
        return;
    }
    // The gradient runs along x from `from` to `to`, and `to` may be the smaller: 200 to 0 fades
    // out towards the left edge.
    blend_gradient_fill(mask->GetImage(), nullptr, BLEND_FG_BG_RGB, LAYER_MODE_NORMAL,
                        BLEND_SHAPE_LINEAR, 100, 0, BLEND_REPEAT_NONE, 0, 0, 3, 0.2, from, 0, to,
                        0, FALSE, nullptr);
    layer->SetMaskEdited(FALSE);
}

} // namespace

BOOL CImageDoc::PanoramaBlendLayers()
{
    const int topOnRight = GetProfileInt(kSection, "top on right", 1);
    const int overlap = std::clamp(GetProfileInt(kSection, "overlap", 40), 0, 100);
    const int n = m_pLayers->GetCount();
    // The first layer's image sets the measures for the whole row. Leaving here, before the undo
    // group opens, keeps Begin and End paired.
    if (n == 0 || !m_pLayers->GetAt(0)->GetImage())
        return FALSE;
    CWaitCursor wait;
    const int w = m_pLayers->GetAt(0)->GetImage()->GetWidth();
    const int h = m_pLayers->GetAt(0)->GetImage()->GetHeight();
    const double b = overlap / 100.0, s = 1 - b;
    int width = 0, height = 0, v = 0;
    if (overlap > 0) {
        // For three 1000 x 800 layers at 40 percent, s is 0.6: the width is about 1000 * (2.7 *
        // 0.6 + 1) = 2620 and the height 1175. The offset v = 187 is half the added height, which
        // centres the row.
        width = static_cast<int>(w * ((n - 0.3) * s + 1));
        height = static_cast<int>(h + 0.375 * w);
        v = static_cast<int>(0.1875 * w);
    } else {
        for (int i = 0; i < n; ++i) {
            width += m_pLayers->GetAt(i)->GetWidth();
            height = std::max(height, m_pLayers->GetAt(i)->GetHeight());
        }
    }

    BeginUndoGroup(IDS_UNDO_PANORAMA);
    ResizeCanvas(width, height, 0, 0, FALSE, FALSE, IDS_UNDO_FRAME, nullptr);
    {
        const ColoursForMasks colours;
        std::vector<CSprite*> layers;
        for (int i = 0; i < n; ++i)
            layers.push_back(m_pLayers->GetAt(i));
        // Half the overlap in the first layer's pixels: 1000 wide at 40 percent gives 200, the
        // length of each fade.
        const int halfOverlap = static_cast<int>(w * b * 0.5);
        for (int i = 0; i < n; ++i) {
            CSprite* layer = layers[static_cast<size_t>(i)];
            if (layer->IsFloating())
                continue;
            // k is the layer's place from the left. A floating layer is not moved, yet its place
            // stays reserved because k comes from the list index.
            const int k = topOnRight ? i : n - 1 - i;
            const int wi = layer->GetWidth();
            layer->MoveBy(static_cast<int>(k * wi * s), v, FALSE, TRUE);
            // Layer 0 stays unmasked, and a layer that already has a mask is moved but keeps that
            // mask.
            if (overlap == 0 || layer->GetLayerMask() || i == 0)
                continue;
            if (topOnRight)
                AddFadingMask(layer, halfOverlap, 0);
            else
                AddFadingMask(layer, wi - halfOverlap, wi);
        }
    }
    EndUndoGroup(IDS_UNDO_PANORAMA);
    InvalidateChannelThumbnails();
    UpdateAll();
    return TRUE;
}

void CImageDoc::RegisterPanoramaCommand()
{
    OnCommand(ID_LAYER_PANORAMA_BLEND, [this] {
        // The dialog returns only a yes or no here; PanoramaBlendLayers reads the overlap and the
        // stacking side from the settings.
        if (TheDocumentDialogs().askPanorama && TheDocumentDialogs().askPanorama())
            PanoramaBlendLayers();
    });
    OnUpdateCommand(ID_LAYER_PANORAMA_BLEND, [this](CCmdUI* ui) {
        // This runs first, so the test below can only narrow what the general layer rule allows.
        UpdateActiveLayerCommand(ui);
        if (m_pLayers->GetCount() < 2 || !TheDocumentDialogs().askPanorama)
            ui->Enable(FALSE);
    });
}
