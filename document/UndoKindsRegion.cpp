// Undo steps of a rectangle of pixels (kind 1) and of the canvas size (19). Both callbacks
// exchange the recorded state with the current one, so undo and redo are the same call.

#include <algorithm>
#include <memory>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/UndoKinds.h"
#include "image/DibImage.h"
#include "image/dib_bits_scope.h"
#include "platform/string_table.h"
#include "res/canvas_strings.h"
#include "res/layer_strings.h"

namespace {
struct ClampedRect {
    int x1, y1, x2, y2;
    int Width() const { return x2 - x1; }
    int Height() const { return y2 - y1; }
};

// Each edge is clamped on its own. In a 100 by 80 image, (-10, 20, 150, 60) becomes (0, 20, 100,
// 60). A rectangle wholly to the right, with x from 120 to 150, becomes 100 to 100 and has no
// width; edges given in reverse order can leave a negative one.
ClampedRect ClampToImage(const CDibImage& image, int x1, int y1, int x2, int y2)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    return {std::clamp(x1, 0, width), std::clamp(y1, 0, height), std::clamp(x2, 0, width),
            std::clamp(y2, 0, height)};
}

// CopyToSnapshot leaves the target as it is and serves recording; Exchange changes both sides and
// serves undo and redo.
enum class Transfer { CopyToSnapshot, Exchange };

// Moves the pixels between the snapshot and the target's rectangle at (x1, y1): whole rows
// where both share a depth, else pixel by pixel (palette images of 1 or 4 bits against an
// 8-bit snapshot).
void TransferPixels(CDibImage& snapshot, CDibImage& target, int x1, int y1, Transfer how)
{
    DibBitsScope snapBits(snapshot);
    DibBitsScope targetBits(target);
    if (!snapBits.get() || !targetBits.get())
        return;
    // The snapshot's size sets how much is moved, so that many pixels must fit into the target
    // from (x1, y1) on.
    const int width = snapshot.GetWidth(), height = snapshot.GetHeight();
    // Below 8 bits several pixels share a byte, and a row starting at x1 may begin inside one.
    // Such images take the slower path even when the depths match.
    const bool sameDepth =
        snapshot.GetBitCount() == target.GetBitCount() && snapshot.GetBitCount() >= 8;
    // Bytes of pixels only, without row padding: 10 pixels of 3 bytes give 30. Each row's start
    // comes from GetPixelPtr.
    const int bytes = width * snapshot.GetBytesPerPixel();
    for (int y = 0; y < height; ++y) {
        if (sameDepth) {
            BYTE* snapRow = snapshot.GetPixelPtr(0, y, snapBits.get());
            BYTE* targetRow = target.GetPixelPtr(x1, y1 + y, targetBits.get());
            if (how == Transfer::Exchange)
                std::swap_ranges(snapRow, snapRow + bytes, targetRow);
            else
                std::copy(targetRow, targetRow + bytes, snapRow);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            // Both values are read before either is written, since an exchange overwrites the
            // target pixel first.
            DWORD saved = 0, current = 0;
            snapshot.GetPixel(x, y, &saved, snapBits.get());
            target.GetPixel(x1 + x, y1 + y, &current, targetBits.get());
            if (how == Transfer::Exchange)
                target.SetPixel(x1 + x, y1 + y, saved, targetBits.get());
            snapshot.SetPixel(x, y, current, snapBits.get());
        }
    }
}

// The alpha plane is separate from the pixels, with one byte per pixel, so rows can be moved whole
// at any colour depth. Nothing happens unless both images have one.
void TransferAlpha(CDibImage& snapshot, CDibImage& target, int x1, int y1, Transfer how)
{
    if (!snapshot.HasAlpha() || !target.HasAlpha())
        return;
    for (int y = 0; y < snapshot.GetHeight(); ++y) {
        BYTE* snapRow = snapshot.GetAlphaPtr(0, y);
        BYTE* targetRow = target.GetAlphaPtr(x1, y1 + y);
        if (how == Transfer::Exchange)
            std::swap_ranges(snapRow, snapRow + snapshot.GetWidth(), targetRow);
        else
            std::copy(targetRow, targetRow + snapshot.GetWidth(), snapRow);
    }
}

// Pixels are exchanged inside the existing target, which is never replaced. The record keeps a
// bare pointer to it, so the image must live as long as the step.
int RegionCallback(CImageDoc*, int, int, void* data)
{
    auto* record = static_cast<RegionUndo*>(data);
    TransferPixels(*record->snapshot, *record->target, record->x1, record->y1, Transfer::Exchange);
    TransferAlpha(*record->snapshot, *record->target, record->x1, record->y1, Transfer::Exchange);
    record->target->InvalidateRect(record->x1, record->y1, record->x2 - record->x1,
                                   record->y2 - record->y1);
    return 1;
}

// The snapshot belongs to the record; the target does not and is left alone.
int RegionFree(CImageDoc*, int, int, void* data)
{
    auto* record = static_cast<RegionUndo*>(data);
    delete record->snapshot;
    delete record;
    return 1;
}

// A snapshot of the rectangle: 8-bit grey for palette images, else the target's depth, with
// an alpha plane when the target has one.
std::unique_ptr<CDibImage> MakeSnapshot(const CDibImage& target, const ClampedRect& rect)
{
    auto snapshot = std::make_unique<CDibImage>();
    const BOOL made = target.IsIndexed()
                          ? snapshot->CreateGrayDIB(rect.Width(), rect.Height())
                          : snapshot->CreateDIB(rect.Width(), rect.Height(),
                                                static_cast<WORD>(target.GetBitCount()));
    // A missing alpha plane counts as failure, because a step without it would bring back the
    // colours but not the transparency. The fill of 255 is overwritten when the target's alpha is
    // copied in.
    if (!made || (target.HasAlpha() && !snapshot->CreateAlpha(255)))
        return nullptr;
    return snapshot;
}

int CanvasSizeCallback(CImageDoc* doc, int, int, void* data)
{
    auto* record = static_cast<CanvasSizeUndo*>(data);
    // Read before SetCanvasSize changes them; they become the size the next call returns to.
    const int width = doc->GetWidth(), height = doc->GetHeight();
    doc->SetCanvasSize(record->width, record->height);
    record->width = width;
    record->height = height;
    doc->ResetCompositeImage();
    if (CChannel* selection = doc->GetSelection())
        selection->InvalidateBoundary();
    if (CSprite* active = doc->GetActiveLayer(); active && active->IsFloating())
        if (CDibImage* image = active->GetImage())
            image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
    const CSpriteList& layers = doc->GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i)
        if (CDibImage* image = layers.GetAt(i)->GetImage())
            image->NotifyChanged();
    doc->InvalidateChannelThumbnails();
    // The record now holds the previous size, so this compares old with new. Going from 800 by 600
    // back to 640 by 480 asks for a full refresh; a step between equal sizes does not.
    if (doc->GetWidth() != record->width || doc->GetHeight() != record->height)
        doc->RequestFullRefresh();
    return 1;
}

int FreeCanvasSizeRecord(CImageDoc*, int, int, void* data)
{
    delete static_cast<CanvasSizeUndo*>(data);
    return 1;
}
struct ResolutionUndo {
    int x;
    int y;
};

// Swaps the document's resolution with the recorded one; the current pair is saved first because
// SetResolution overwrites it.
int ResolutionCallback(CImageDoc* doc, int, int, void* data)
{
    auto* record = static_cast<ResolutionUndo*>(data);
    const ResolutionUndo now{doc->GetResolutionX(), doc->GetResolutionY()};
    doc->SetResolution(record->x, record->y);
    *record = now;
    doc->RequestFullRefresh();
    return 1;
}

int FreeResolutionRecord(CImageDoc*, int, int, void* data)
{
    delete static_cast<ResolutionUndo*>(data);
    return 1;
}
} // namespace

int CImageDoc::RecordRegionUndo(CDibImage* image, int x1, int y1, int x2, int y2, UINT nameId)
{
    // An id of 0 gives the step an empty name instead of loading a string.
    return RecordRegionUndo(image, x1, y1, x2, y2, nameId ? LoadResString(nameId) : std::string());
}

// Copies the rectangle's present pixels, so it must run before they are changed. A result of 0
// means that no step was recorded: the rectangle lies outside the image, or the snapshot could not
// be made.
int CImageDoc::RecordRegionUndo(CDibImage* image, int x1, int y1, int x2, int y2,
                                const std::string& name)
{
    const ClampedRect rect = ClampToImage(*image, x1, y1, x2, y2);
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return 0;
    std::unique_ptr<CDibImage> snapshot = MakeSnapshot(*image, rect);
    if (!snapshot)
        return 0;
    TransferPixels(*snapshot, *image, rect.x1, rect.y1, Transfer::CopyToSnapshot);
    TransferAlpha(*snapshot, *image, rect.x1, rect.y1, Transfer::CopyToSnapshot);
    // From here the record owns the snapshot, and RegionFree deletes it.
    auto* record = new RegionUndo{snapshot.release(), image, rect.x1, rect.y1, rect.x2, rect.y2, 0};
    RecordUndoStep(name, record, 0, UNDO_KIND_REGION, 0, TRUE, RegionCallback, RegionFree);
    return 1;
}

// For callers that already hold the old pixels. The snapshot is taken over, not copied, and is
// deleted with the step. It should match the clamped rectangle, because the exchange runs over the
// snapshot's own size.
int CImageDoc::RecordRegionSnapshot(CDibImage* image, int x1, int y1, int x2, int y2,
                                    CDibImage* snapshot, BYTE flag, UINT nameId)
{
    const ClampedRect rect = ClampToImage(*image, x1, y1, x2, y2);
    auto* record = new RegionUndo{snapshot, image, rect.x1, rect.y1, rect.x2, rect.y2, flag};
    RecordUndo(nameId, record, 0, UNDO_KIND_REGION, 0, TRUE, RegionCallback, RegionFree);
    return 1;
}

CUndoDoc* CImageDoc::RecordCanvasSizeUndo()
{
    return RecordCanvasSizeUndo(IDS_UNDO_CANVAS_SIZE);
}

// Records the size the document has now, so call it before the canvas is resized.
CUndoDoc* CImageDoc::RecordCanvasSizeUndo(UINT nameId)
{
    return RecordUndo(nameId, new CanvasSizeUndo{m_nWidth, m_nHeight}, 0, UNDO_KIND_CANVAS_SIZE,
                      0, TRUE, CanvasSizeCallback, FreeCanvasSizeRecord);
}

CUndoDoc* CImageDoc::RecordResolutionUndo()
{
    return RecordUndo(IDS_UNDO_RESOLUTION, new ResolutionUndo{m_nResolutionX, m_nResolutionY}, 0,
                      UNDO_KIND_RESOLUTION, 0, TRUE, ResolutionCallback, FreeResolutionRecord);
}
