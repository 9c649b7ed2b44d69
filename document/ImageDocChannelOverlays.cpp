// The shown alpha channels drawn over the composite as coloured veils, the last pass of the
// composition of a rectangle.

#include <algorithm>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "pixel/pixel_region.h"
#include "pixel/pixel_region_combine.h"

// Runs after CompositeLayers, which shares m_bCompositing with it: the flag says whether anything
// has been put down in this rectangle yet.
void CImageDoc::DrawChannelOverlays(int x, int y, int w, int h)
{
    CDibImage* composite = GetCompositeImage();
    if (!composite)
        return;
    // The head is drawn last, on top.
    for (auto it = m_alphaChannels.rbegin(); it != m_alphaChannels.rend(); ++it) {
        CChannel* channel = *it;
        CDibImage* mask = channel->GetImage();
        if (!mask || !mask->IsVisible())
            continue;
        int ox = 0;
        int oy = 0;
        mask->GetOffset(ox, oy);
        // Intersects the rectangle, the mask at its offset and the composite. With x 10, w 100, a
        // mask 50 wide at offset 30 and a composite 200 wide, left is 30 and right is 80: 50
        // columns, starting at mask column 0.
        const int left = std::max({x, ox, 0});
        const int top = std::max({y, oy, 0});
        const int right = std::min({x + w, ox + mask->GetWidth(), composite->GetWidth()});
        const int bottom = std::min({y + h, oy + mask->GetHeight(), composite->GetHeight()});
        if (right <= left || bottom <= top)
            continue;
        PixelRegion target;
        PixelRegion values;
        pixel_region_attach_image(&target, composite, left, top, right - left, bottom - top, true);
        pixel_region_attach_image(&values, mask, left - ox, top - oy, right - left, bottom - top,
                                  false);
        CompositeChannelOverlay(channel, &target, &values);
        // Set only after a veil is drawn, so the first one over an empty rectangle takes the
        // initial path and later ones blend. Skipped channels leave it alone.
        m_bCompositing = TRUE;
    }
}

// Blending reads the composite as both backdrop and destination, while the initial path has no
// backdrop to read. The show flag picks the masked or the selection variant in either case.
void CImageDoc::CompositeChannelOverlay(CChannel* channel, PixelRegion* composite,
                                        PixelRegion* mask)
{
    const bool masked = channel->GetShowFlag() != FALSE;
    if (m_bCompositing)
        pixel_region_combine(composite, mask, composite, nullptr, channel->GetColor(),
                             channel->GetOpacity(), LAYER_MODE_NORMAL, nullptr,
                             masked ? COMBINE_CHANNEL_MASKED : COMBINE_CHANNEL_SELECTION);
    else
        pixel_region_composite_initial(mask, composite, nullptr, channel->GetColor(),
                                       channel->GetOpacity(), LAYER_MODE_NORMAL, nullptr,
                                       masked ? INITIAL_CHANNEL_MASKED
                                              : INITIAL_CHANNEL_SELECTION);
}
