// Copying and cutting the selected part of an image or of the picture the layers make, and
// the rectangles commands work on.

#include <memory>
#include <string>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LocalClipboard.h"
#include "document/Sprite.h"
#include "image/DibImage.h"

// Produces images of the selected pixels and the rectangles that commands work within. Copy and
// cut share one path and differ only in a flag, and a merged copy sends the composed layers
// through the same extraction. The rectangle methods fill the caller's RECT and return it; two of
// them prefer the floating layer's rectangle when there is one.
CDibImage* CImageDoc::CopySelection(CDibImage* image, BOOL toClipboard, BOOL recordUndo)
{
    return CopyOrCutSelection(image, FALSE, toClipboard, recordUndo);
}

CDibImage* CImageDoc::CutSelection(CDibImage* image, BOOL toClipboard, BOOL recordUndo)
{
    return CopyOrCutSelection(image, TRUE, toClipboard, recordUndo);
}

CDibImage* CImageDoc::CopyOrCutSelection(CDibImage* image, BOOL cut, BOOL toClipboard,
                                         BOOL recordUndo)
{
    const bool noSelection = !HasSelection();
    CDibImage* copy = CopySelectionFromImage(image, cut, TRUE, nullptr, nullptr, recordUndo);
    // A copy to the clipboard through a selection keeps the selection's whole rectangle;
    // anything else shrinks to its visible pixels.
    if (copy && (!toClipboard || noSelection)) {
        // The crop may return the same image or another one, so the first is deleted only when
        // they differ. A null result also skips the clipboard.
        CDibImage* cropped = CropImageToOpaqueArea(copy, 0);
        if (cropped != copy)
            delete copy;
        copy = cropped;
    }
    if (copy && toClipboard)
        SetLocalClipboardImage(copy);
    return copy;
}

CDibImage* CImageDoc::CopyMergedSelection()
{
    RECT area{0, 0, m_nWidth, m_nHeight};
    int x1, y1, x2, y2;
    // Only the selection's bounds are composed; when GetBounds answers false the area stays the
    // whole canvas.
    if (m_pSelection && m_pSelection->GetBounds(&x1, &y1, &x2, &y2))
        area = {x1, y1, x2, y2};
    const std::unique_ptr<CDibImage> picture = ComposePicture(area);
    return CopySelectionFromImage(picture.get(), FALSE, TRUE, nullptr, nullptr, TRUE);
}

CChannel* CImageDoc::FindChannel(const char* name) const
{
    for (CChannel* channel : m_alphaChannels)
        if (channel->GetName() == name)
            return channel;
    return nullptr;
}

// Subtracting the image's offset turns canvas into image coordinates: a left edge at 50 with an
// offset of 20 becomes 30. Nothing is clipped, so the result can be negative or reach past the
// image.
RECT* CImageDoc::GetSelectionRectInImage(RECT* out, const CDibImage* image) const
{
    *out = {0, 0, m_nWidth, m_nHeight};
    if (m_pSelection)
        m_pSelection->GetBoundsRect(out);
    int x = 0, y = 0;
    image->GetOffset(x, y);
    *out = {out->left - x, out->top - y, out->right - x, out->bottom - y};
    return out;
}

// The floating layer counts only in image mode here, while GetEditBounds takes it in any mode.
RECT* CImageDoc::GetSelectionBounds(RECT* out) const
{
    if (IsImageMode() && m_pFloatingLayer) {
        m_pFloatingLayer->GetRect(out);
        return out;
    }
    *out = {0, 0, m_nWidth, m_nHeight};
    if (m_pSelection)
        m_pSelection->GetBoundsRect(out);
    return out;
}

RECT* CImageDoc::GetEditBounds(RECT* out)
{
    if (m_pFloatingLayer) {
        m_pFloatingLayer->GetRect(out);
        return out;
    }
    CDibImage* image = GetActiveImage();
    if (!image)
        return GetSelectionBounds(out);
    int x1, y1, x2, y2;
    image->GetSelectionBounds(this, &x1, &y1, &x2, &y2);
    *out = {x1, y1, x2, y2};
    return out;
}
