// The ring ramp of the layer styles: a grey ramp painted through the shape selection grown or
// shrunk by one pixel per pass, so that soft edges follow the shape's outline.
//
// A hard-edged selection (every value 0 or 255) takes one road instead of a grow, a fill and
// a copy of the whole selection per pass: each pass fills its pixels wholly, so a pixel ends
// with the grey of the last pass that selects it, and which passes select it follows from
// its ring, the grow that first reaches it or the shrink that first drops it. The rings come
// from one pass over the selection, row by row, and each row's greys go straight into the
// target.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/image_apply_region.h"
#include "image/DibImage.h"
#include "image/pixel_colors.h"
#include "pixel/mask_ring_distance.h"
#include "pixel/pixel_region.h"
#include "platform/large_blocks.h"
#include "platform/progress.h"
#include "platform/vector_clones.h"

namespace {
// The grey of pass k of `steps`: (k + 1) / steps of white, counted down when descending;
// black for a ramp without steps.
BYTE RampGrey(int k, int steps, BOOL descending)
{
    if (steps <= 0)
        return 0;
    const int share = descending ? steps - k - 1 : k + 1;
    return static_cast<BYTE>(std::floor(static_cast<double>(share) / steps * 255 + 0.5));
}

COLORREF GreyColour(BYTE grey)
{
    return RGB(grey, grey, grey);
}

// A whole mask's bytes, from the kept large blocks: a ramp over a large selection then reads
// it into memory already mapped, without clearing it first.
struct LargeRelease {
    void operator()(BYTE* block) const { ReleaseLarge(block); }
};
using MaskBytes = std::unique_ptr<BYTE, LargeRelease>;

// The image's values row after row; null when memory is short.
MaskBytes ReadMask(CDibImage* image)
{
    const int w = image->GetWidth(), h = image->GetHeight();
    MaskBytes mask(static_cast<BYTE*>(AllocateLarge(std::size_t(w) * h)));
    if (!mask)
        return mask;
    PixelRegion region;
    pixel_region_attach_image(&region, image, 0, 0, w, h, false);
    for (int y = 0; y < h; ++y)
        pixel_region_read_row(&region, 0, y, w, mask.get() + std::size_t(y) * w, 1);
    return mask;
}

// The last pass that selects each pixel of a row, from its ring; -1 where none does. A pixel
// outside at the distance d is selected by the passes that grow by d or more, one inside at
// the depth e by those that grow or shrink by less than e: its last pass is L - 1, with
// L = start - d + 1 or start + e. Depths beyond steps - start all end with the last pass
// (every depth does when the ramp starts on or outside the edge and reaches it), distances
// beyond start with none.
VELMORA_VECTOR_CLONES void last_passes(const short* rings, int start, int passes, short* pass,
                                       int w)
{
    for (int x = 0; x < w; ++x) {
        const int ring = rings[x];
        const int last = (ring < 0 ? start + ring + 1 : start + ring) - 1;
        pass[x] = static_cast<short>(last < 0 ? -1 : std::min(last, passes - 1));
    }
}

// The pixel each pass's fill gives the target (colour bytes, then full alpha), as the fill
// makes it from its grey foreground colour.
std::vector<std::array<BYTE, 4>> RampPixels(const CDibImage* target, int passes, int steps,
                                            BOOL descending)
{
    std::vector<std::array<BYTE, 4>> pixels(passes);
    for (int k = 0; k < passes; ++k) {
        const BYTE grey = RampGrey(k, steps, descending);
        const BYTE bgr[3] = {grey, grey, grey};
        ConvertColorToPixel(target, bgr, pixels[k].data(), PIXEL_SOURCE_COLOR);
        pixels[k][target->IsIndexed() ? 1 : target->GetBytesPerPixel()] = 255;
    }
    return pixels;
}

// The one-pass road; false, nothing changed, when the selection is not hard-edged, the ramp
// reaches too far for it or the fill could not write every byte of the target.
//
// Every pass fills its pixels wholly, so each pixel some pass selects takes the pixel of its
// last pass, written straight into the target; the selection itself is not touched until it
// is given back as the passes leave it.
bool FillRampByRings(CImageDoc& doc, CChannel* selection, CDibImage* target, int steps,
                     int start, CChannel* saved, BOOL descending, CProgressCtrl* progress)
{
    CDibImage* shape = saved->GetImage();
    CDibImage* selected = selection->GetImage();
    const int passes = std::max(steps, 1);
    if (!shape || !selected || passes > 256 || selected->GetWidth() != shape->GetWidth() ||
        selected->GetHeight() != shape->GetHeight() || !paint_writes_every_byte(target, &doc))
        return false;
    const int w = shape->GetWidth(), h = shape->GetHeight();
    const MaskBytes mask = ReadMask(shape);
    if (!mask)
        return false;
    if (progress)
        progress->SetPos(steps);

    // Target pixel (x, y) lies over selection pixel (x + dx, y + dy).
    int ox = 0, oy = 0, sx = 0, sy = 0;
    target->GetOffset(ox, oy);
    selected->GetOffset(sx, sy);
    const int dx = ox - sx, dy = oy - sy;
    const int from = std::clamp(dx, 0, w), to = std::clamp(dx + target->GetWidth(), 0, w);
    PixelRegion region;
    pixel_region_attach_image(&region, target, 0, 0, target->GetWidth(), target->GetHeight(), true);
    const int bytes = pixel_region_pixel_bytes(&region);
    std::vector<BYTE> row(std::size_t(std::max(to - from, 0)) * bytes);
    const std::vector<std::array<BYTE, 4>> pixels = RampPixels(target, passes, steps, descending);
    // What the passes select, in selection pixels: the fill's rectangle and the changed part.
    RECT bounds{w, h, 0, 0};

    std::vector<short> pass(w);
    const bool measured = mask_ring_distances(
        mask.get(), w, h, std::max(start, 0), std::max(steps - start, 0),
        [&](int y, const short* rings) {
            last_passes(rings, start, passes, pass.data(), w);
            int first = 0, last = w - 1;
            while (first < w && pass[first] < 0)
                ++first;
            if (first == w)
                return;
            while (pass[last] < 0)
                --last;
            bounds = RECT{std::min<LONG>(bounds.left, first), std::min<LONG>(bounds.top, y),
                          std::max<LONG>(bounds.right, last + 1), y + 1};
            const int ty = y - dy;
            const int x1 = std::max(first, from), x2 = std::min(last + 1, to);
            if (ty < 0 || ty >= target->GetHeight() || x1 >= x2)
                return;
            pixel_region_read_row(&region, x1 - dx, ty, x2 - x1, row.data(), 1);
            BYTE* out = row.data();
            if (bytes == 1) {
                for (int x = x1; x < x2; ++x, ++out)
                    if (pass[x] >= 0)
                        *out = pixels[pass[x]][0];
            } else {
                for (int x = x1; x < x2; ++x, out += bytes)
                    if (pass[x] >= 0)
                        std::memcpy(out, pixels[pass[x]].data(), bytes);
            }
            pixel_region_write_row(&region, x1 - dx, ty, x2 - x1, row.data());
        });
    if (!measured)
        return false;
    if (progress)
        progress->SetPos(2 * steps);
    if (bounds.right > bounds.left) {
        // The fill covers the selection's bounds within the target.
        const int x1 = std::clamp<int>(bounds.left - dx, 0, target->GetWidth());
        const int x2 = std::clamp<int>(bounds.right - dx, 0, target->GetWidth());
        const int y1 = std::clamp<int>(bounds.top - dy, 0, target->GetHeight());
        const int y2 = std::clamp<int>(bounds.bottom - dy, 0, target->GetHeight());
        if (x2 > x1 && y2 > y1)
            target->InvalidateRect(x1, y1, x2 - x1, y2 - y1);
        saved->LoadInto(selection, FALSE);
    }
    g_foregroundColor = GreyColour(RampGrey(passes - 1, steps, descending));
    if (progress)
        progress->SetPos(3 * steps);
    return true;
}
} // namespace

void CImageDoc::FillSelectionRamp(CDibImage* target, int steps, int start, CChannel* saved,
                                  BOOL descending, CProgressCtrl* progress, BOOL recordUndo)
{
    CChannel* selection = GetSelection();
    if (!target || !selection || !saved)
        return;
    if (progress) {
        progress->SetRange(0, 3 * steps);
        progress->SetPos(0);
    }
    // Grows and shrinks that record undo are steps of their own: they go pass by pass.
    if (!recordUndo &&
        FillRampByRings(*this, selection, target, steps, start, saved, descending, progress))
        return;
    FillSelectionRampByPasses(target, steps, start, saved, descending, progress, recordUndo);
}

void CImageDoc::FillSelectionRampByPasses(CDibImage* target, int steps, int start,
                                          CChannel* saved, BOOL descending,
                                          CProgressCtrl* progress, BOOL recordUndo)
{
    CChannel* selection = GetSelection();
    if (!target || !selection || !saved)
        return;
    int position = 0;
    if (progress) {
        progress->SetRange(0, 3 * steps);
        progress->SetPos(0);
    }
    auto step = [&] {
        if (progress)
            progress->SetPos(++position);
    };
    // Every pass starts from the saved selection, so later (inner) passes overwrite the
    // inner part of the earlier ones.
    for (int k = 0; k == 0 || k < steps; ++k) {
        const int distance = start - k;
        if (distance > 0)
            selection->Grow(distance, distance, recordUndo);
        step();
        if (distance < 0)
            selection->Shrink(-distance, -distance, FALSE, recordUndo);
        step();
        const BYTE grey = RampGrey(k, steps, descending);
        g_foregroundColor = GreyColour(grey);
        if (!selection->IsEmpty())
            FillSelection(target, FILL_FOREGROUND, FALSE, nullptr);
        step();
        saved->LoadInto(selection, FALSE);
    }
}
