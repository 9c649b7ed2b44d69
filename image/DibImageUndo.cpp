// Undo snapshots of an image and the notices that tell its document what changed.

#include <algorithm>
#include <cstring>
#include <memory>

#include "image/DibImage.h"
#include "image/DibUndoSnapshot.h"
#include "image/image_document_sink.h"
#include "res/document_undo_kinds.h"

namespace {
bool AreaSnapshotPossible(const CDibImage& image, const RECT& area)
{
    return !IsRectEmpty(area) && (image.GetBitCount() == 8 || image.GetBitCount() == 24);
}

// Copies the pixel bytes (and alpha) of `fromRect` in `from` to `to` at `toAt`, clipped to
// both images: the target may have changed size since the snapshot. Both are locked once.
bool CopyAreaRows(const CDibImage& from, const RECT& fromRect, CDibImage& to, POINT toAt)
{
    if (from.GetBitCount() != to.GetBitCount() || toAt.x < 0 || toAt.y < 0)
        return false;
    const RECT src = IntersectRects(fromRect, from.GetRect());
    const int width = std::min<int>(RectWidth(src), to.GetWidth() - toAt.x);
    const int height = std::min<int>(RectHeight(src), to.GetHeight() - toAt.y);
    if (width <= 0 || height <= 0)
        return true;
    BYTE* fromBits = from.GetBits();
    BYTE* toBits = to.GetBits();
    const bool ok = fromBits && toBits;
    if (ok) {
        const std::size_t rowBytes = static_cast<std::size_t>(width) * from.GetBytesPerPixel();
        for (int y = 0; y < height; ++y)
            std::memcpy(to.GetPixelPtr(toAt.x, toAt.y + y, toBits),
                        from.GetPixelPtr(src.left, src.top + y, fromBits), rowBytes);
    }
    if (fromBits)
        GlobalUnlock(from.GetHandle());
    if (toBits)
        GlobalUnlock(to.GetHandle());
    if (ok && from.HasAlpha() && to.HasAlpha())
        to.CopyAlphaRect(from, src, toAt);
    return ok;
}

// A new image holding the area's pixels and alpha values; null when memory is short.
CDibImage* CopyArea(const CDibImage& image, const RECT& area)
{
    auto copy = std::make_unique<CDibImage>();
    if (!copy->CreateDIB(RectWidth(area), RectHeight(area), static_cast<WORD>(image.GetBitCount())))
        return nullptr;
    if (image.HasAlpha() && !copy->CreateAlpha(255))
        return nullptr;
    if (!CopyAreaRows(image, area, *copy, POINT{0, 0}))
        return nullptr;
    return copy.release();
}

// The snapshot of SaveUndo: the area, or the whole image (with or without its pixels).
// Null when the copy could not be made completely.
CDibImage* TakeSnapshot(const CDibImage& image, const RECT& area, BOOL copyPixels)
{
    if (!IsRectEmpty(area))
        return CopyArea(image, area);
    auto copy = std::make_unique<CDibImage>(image, copyPixels);
    if (copyPixels && image.GetHandle() && !copy->GetHandle())
        return nullptr;
    if (image.HasAlpha() && !copy->HasAlpha())
        return nullptr;
    return copy.release();
}
} // namespace

BOOL CDibImage::SaveUndo(UINT nameId, BOOL copyPixels, RECT area)
{
    if (!m_pDoc)
        return FALSE;
    // An area is snapshotted within the image; one that leaves nothing of it, or an image
    // whose pixels are not whole bytes, is snapshotted whole.
    area = IntersectRects(area, GetRect());
    if (!AreaSnapshotPossible(*this, area))
        area = RECT{};
    else
        copyPixels = TRUE;
    CDibImage* savedCopy = TakeSnapshot(*this, area, copyPixels);
    if (!savedCopy)
        return FALSE;
    auto* snapshot = new DibUndoSnapshot{this, savedCopy, area, copyPixels};
    image_document_sink().record_undo(m_pDoc, nameId, snapshot, UNDO_KIND_IMAGE_SNAPSHOT,
                                      &SwapDibUndoSnapshot, &FreeDibUndoSnapshot);
    return TRUE;
}

void CDibImage::SaveUndoAndTakeFrom(UINT nameId, CDibImage* replacement)
{
    if (!m_pDoc) {
        TakeFrom(replacement);
        return;
    }
    CDibImage replaced;
    replaced.TakeFrom(this);
    auto savedCopy = std::make_unique<CDibImage>(*this, FALSE); // placement, no pixels
    savedCopy->TakeFrom(&replaced);
    TakeFrom(replacement);
    auto* snapshot = new DibUndoSnapshot{this, savedCopy.release(), RECT{}, TRUE};
    image_document_sink().record_undo(m_pDoc, nameId, snapshot, UNDO_KIND_IMAGE_SNAPSHOT,
                                      &SwapDibUndoSnapshot, &FreeDibUndoSnapshot);
}

int SwapDibUndoSnapshot(CImageDoc*, int, int, void* data)
{
    auto* snapshot = static_cast<DibUndoSnapshot*>(data);
    CDibImage* image = snapshot->image;
    image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());

    CDibImage* current = TakeSnapshot(*image, snapshot->area, snapshot->copyPixels);
    if (!current)
        return 1; // nothing exchanged: the step stays as it was and can be tried again
    HGLOBAL keptPixels = snapshot->copyPixels ? nullptr : image->Detach();
    if (IsRectEmpty(snapshot->area)) {
        image->Assign(*snapshot->savedCopy);
    } else {
        const RECT whole = snapshot->savedCopy->GetRect();
        CopyAreaRows(*snapshot->savedCopy, whole, *image,
                     POINT{snapshot->area.left, snapshot->area.top});
    }
    if (keptPixels && !image->Attach(keptPixels))
        GlobalFree(keptPixels);
    delete snapshot->savedCopy;
    snapshot->savedCopy = current;

    image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
    return 1;
}

int FreeDibUndoSnapshot(CImageDoc*, int, int, void* data)
{
    auto* snapshot = static_cast<DibUndoSnapshot*>(data);
    delete snapshot->savedCopy;
    delete snapshot;
    return 1;
}

int CDibImage::UndoLastStep()
{
    if (!m_pDoc)
        return 0;
    // The failed operation's step goes for good: a redo would bring back its half-done work.
    return image_document_sink().undo_last(m_pDoc);
}

void CDibImage::InvalidateRect(int x, int y, int width, int height)
{
    if (!m_pDoc)
        return;
    const RECT canvas{x + m_nOffsetX, y + m_nOffsetY, x + m_nOffsetX + width,
                      y + m_nOffsetY + height};
    image_document_sink().invalidate_area(m_pDoc, canvas);
    NotifyChanged(0);
}

void CDibImage::NotifyChanged(int)
{
    m_bPreviewCacheValid = FALSE;
    if (!m_pDoc)
        return;
    image_document_sink().image_changed(m_pDoc);
}

BOOL CDibImage::GetSelectionBounds(CImageDoc* doc, int* left, int* top, int* right,
                                   int* bottom) const
{
    RECT selection;
    if (doc && image_document_sink().selection_bounds(doc, this, &selection)) {
        *left = std::clamp(selection.left - m_nOffsetX, 0, m_nWidth);
        *right = std::clamp(selection.right - m_nOffsetX, 0, m_nWidth);
        *top = std::clamp(selection.top - m_nOffsetY, 0, m_nHeight);
        *bottom = std::clamp(selection.bottom - m_nOffsetY, 0, m_nHeight);
        return TRUE;
    }
    *left = 0;
    *top = 0;
    *right = m_nWidth;
    *bottom = m_nHeight;
    return FALSE;
}
