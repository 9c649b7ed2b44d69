/*
 * Reduces a document to a small picture that fits a square cell and records the canvas size it was
 * made from, so that CanvasChanged can later tell whether the picture's proportions are out of
 * date.
 */
#include "palettes/TrayItem.h"

#include <algorithm>

#include "document/ImageDoc.h"
#include "palettes/composite_thumbnail.h"

// The longer side sets the ratio, so neither side exceeds the cell. A 768 x 4 canvas gets ratio
// 0.125 and width 96; its height of 0.5 truncates to 0 and is raised to 1. An empty canvas keeps
// ratio 0, which MakeThumbnail takes as nothing to render.
TrayThumbnailSize TrayThumbnailGeometry(int canvasWidth, int canvasHeight)
{
    TrayThumbnailSize size;
    if (canvasWidth <= 0 || canvasHeight <= 0)
        return size;
    size.ratio = canvasHeight < canvasWidth ? double(kTrayCellSize) / canvasWidth
                                            : double(kTrayCellSize) / canvasHeight;
    size.width = std::max(1, static_cast<int>(canvasWidth * size.ratio));
    size.height = std::max(1, static_cast<int>(size.ratio * canvasHeight));
    return size;
}

bool TrayItem::MakeThumbnail()
{
    canvasWidth = document->GetWidth();
    canvasHeight = document->GetHeight();
    // Set before rendering, so it stays TRUE even when no picture results; only the return value
    // tells the two apart.
    valid = TRUE;
    const TrayThumbnailSize size = TrayThumbnailGeometry(canvasWidth, canvasHeight);
    ratio = size.ratio;
    thumbnailWidth = size.width;
    thumbnailHeight = size.height;
    thumbnail = size.ratio > 0.0 ? RenderCompositeThumbnail(*document, size.width, size.height,
                                                            kTrayCellSize, kTrayCellSize)
                                 : QImage();
    return !thumbnail.isNull();
}

bool TrayItem::CanvasChanged() const
{
    return document->GetWidth() != canvasWidth || document->GetHeight() != canvasHeight;
}
