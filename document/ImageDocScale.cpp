// Resampling the whole document to a new canvas size: Scale Image and Fit Image.

#include <algorithm>
#include <vector>

#include "base/files/FileQueries.h"
#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/DocumentDialogs.h"
#include "document/GuideRecord.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/float_target_work.h"
#include "image/DibImage.h"
#include "platform/status.h"
#include "platform/work_progress.h"
#include "res/channel_strings.h"
#include "res/command_ids.h"
#include "res/layer_strings.h"

namespace {

// Resamples the canvas with its guides, alpha channels, selection and layers as one undo group.
// Both commands end in ScaleImage, which converts the text layers and then calls
// ScaleCanvasAndLayers. The old size is read there before the new one is set, because guide
// positions and layer factors come from the ratio of the two. Fit Image takes its box from the
// profile and only shrinks, while Scale Image takes size, resolution and quality from a dialog.
constexpr char kFitSection[] = "fit image";

// Orientation 1 scales with the width and 0 with the height; guides of another orientation stay
// put. The product is formed in 64 bits before the division, which drops the fraction: position
// 101 going from width 800 to 400 becomes 50.
void ScaleGuides(CImageDoc& doc, int oldWidth, int oldHeight, int width, int height)
{
    if (!doc.GetGuideList())
        return;
    // A copy of the pointers, so the loop stays valid even if a call inside it changes the
    // document's own list.
    const std::vector<GuideRecord*> guides = *doc.GetGuideList();
    for (GuideRecord* guide : guides) {
        const bool vertical = guide->orientation == 1;
        if (!vertical && guide->orientation != 0)
            continue;
        doc.RecordGuideStep(guide, IDS_UNDO_MOVE_GUIDE);
        // Invalidated before and after the move, so that both the old and the new place are
        // redrawn.
        doc.InvalidateGuide(guide);
        const long long p = guide->position;
        guide->position = static_cast<int>(vertical ? width * p / oldWidth
                                                    : height * p / oldHeight);
        doc.InvalidateGuide(guide);
    }
}

} // namespace

// A size below 1, asked for or current, changes nothing and still answers TRUE. The current size
// is checked too because it becomes a divisor.
BOOL CImageDoc::ScaleImage(int interpolation, int width, int height)
{
    if (width < 1 || height < 1 || m_nWidth < 1 || m_nHeight < 1)
        return TRUE;
    CWaitCursor wait;
    ProgressOrWork(nullptr);
    BeginUndoGroup(IDS_UNDO_SCALE);
    ConvertTextLayersToImages();
    ScaleCanvasAndLayers(interpolation, width, height);
    UpdateAll();
    EndUndoGroup(IDS_UNDO_SCALE);
    return TRUE;
}

void CImageDoc::ScaleCanvasAndLayers(int interpolation, int width, int height)
{
    // A named object, so it lives until the function returns and spans the steps below.
    const FloatTargetWork floatWork(*this, TRUE);
    const int oldWidth = m_nWidth, oldHeight = m_nHeight;
    RecordCanvasSizeUndo(IDS_UNDO_SCALE);
    SetCanvasSize(width, height);
    const double xScale = static_cast<double>(width) / oldWidth;
    const double yScale = static_cast<double>(height) / oldHeight;
    for (CChannel* channel : m_alphaChannels)
        channel->Scale(width, height, interpolation);
    ScaleGuides(*this, oldWidth, oldHeight, width, height);
    if (m_pSelection) {
        m_pSelection->Scale(width, height, interpolation);
        InvalidateSelectionOutline();
    }

    // Layers that would scale to nothing are removed rather than kept at the old size. A
    // floating layer goes on floating over its target's new image by itself.
    std::vector<CSprite*> vanished;
    for (int i = 0; i < m_pLayers->GetCount(); ++i) {
        CSprite* layer = m_pLayers->GetAt(i);
        if (!layer->ScaleLayerBy(xScale, yScale, interpolation))
            vanished.push_back(layer);
    }
    // Removed only after the loop: taking a layer out during the walk by index would shift the
    // later ones and skip one.
    for (CSprite* layer : vanished)
        RemoveLayerWithPiece(layer, TRUE);

    ResetCompositeImage();
}

// The larger ratio divides both sides, which keeps the proportions: 1600 x 900 into 800 x 600
// gives ratios 2 and 1.5, so the result is 800 x 450.
BOOL CImageDoc::FitImage()
{
    const int boxWidth = GetProfileInt(kFitSection, "x", 800);
    const int boxHeight = GetProfileInt(kFitSection, "y", 600);
    if (boxWidth < 1 || boxHeight < 1 || (m_nWidth <= boxWidth && m_nHeight <= boxHeight))
        return TRUE;
    // The ratios are single precision: 801 x 100 into 800 x 600 gives 799 x 99.
    const float rw = static_cast<float>(static_cast<double>(m_nWidth) / boxWidth);
    const float rh = static_cast<float>(static_cast<double>(m_nHeight) / boxHeight);
    const float s = rw > rh ? rw : rh;
    const int width = static_cast<int>(m_nWidth / static_cast<double>(s));
    const int height = static_cast<int>(m_nHeight / static_cast<double>(s));
    // The short side of a thin image can truncate to 0, as 4000 x 3 does with a ratio of 5;
    // ScaleImage would then do nothing.
    return ScaleImage(g_appSettings.interpolation, std::max(width, 1), std::max(height, 1));
}

void CImageDoc::RegisterScaleCommands()
{
    OnCommand(ID_IMAGE_SCALE, [this] {
        BeginImageCommand(3);
        if (!RasterizeAllTextLayers(1) || !TheDocumentDialogs().askScaleImage)
            return;
        // Sizes beyond 32 bits are capped below, so the cast cannot wrap round to a small number.
        const std::uint64_t fileSize = GetPathName().empty() ? 0 : GetFileSizeByName(GetPathName());
        ScaleImageRequest request;
        if (!TheDocumentDialogs().askScaleImage(
                m_nWidth, m_nHeight, static_cast<unsigned>(std::min<std::uint64_t>(fileSize, ~0u)),
                m_nResolutionX, request))
            return;
        if (request.width < 1 || request.height < 1)
            return;
        // Recorded before ScaleImage opens its undo group, so the change of resolution stays
        // outside that group.
        if (request.resolution != m_nResolutionX) {
            RecordResolutionUndo();
            SetResolution(request.resolution, request.resolution);
        }
        ScaleImage(request.quality, request.width, request.height);
    });
    OnUpdateCommand(ID_IMAGE_SCALE, [this](CCmdUI* ui) {
        UpdateActiveLayerCommand(ui);
        if (!TheDocumentDialogs().askScaleImage)
            ui->Enable(FALSE);
    });
    OnCommand(ID_IMAGE_FIT_IMAGE, [this] {
        BeginImageCommand(3);
        if (TheDocumentDialogs().askFitImage && TheDocumentDialogs().askFitImage())
            FitImage();
    });
}
