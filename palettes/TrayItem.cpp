#include "palettes/TrayItem.h"

#include <algorithm>
#include <memory>

#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "image/TransparencyTile.h"
#include "palettes/row_images.h"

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
    valid = TRUE;
    const TrayThumbnailSize size = TrayThumbnailGeometry(canvasWidth, canvasHeight);
    ratio = size.ratio;
    thumbnailWidth = size.width;
    thumbnailHeight = size.height;
    thumbnail = QImage();
    std::unique_ptr<CDibImage> image(
        size.ratio > 0.0 ? document->CreateCompositeThumbnail(size.width, size.height) : nullptr);
    if (!image)
        return false;
    if (image->HasAlpha() && g_pTransparencyTile)
        image->BlendOverTile(0, 0, image->GetWidth(), image->GetHeight(), *g_pTransparencyTile);
    thumbnail = QImage(kTrayCellSize, kTrayCellSize, QImage::Format_RGB32);
    DrawImageCentered(thumbnail, image.get(), kTrayCellSize, kTrayCellSize);
    return true;
}

bool TrayItem::CanvasChanged() const
{
    return document->GetWidth() != canvasWidth || document->GetHeight() != canvasHeight;
}
