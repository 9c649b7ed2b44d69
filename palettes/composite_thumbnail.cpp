/*
 * Obtains a reduced composite from a document and places it on a cell-sized picture, returning a
 * null image when there is no composite or the cell is empty.
 */
#include "palettes/composite_thumbnail.h"

#include <memory>

#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "image/TransparencyTile.h"
#include "palettes/row_images.h"

QImage RenderCompositeThumbnail(CImageDoc& doc, int width, int height, int cellWidth,
                                int cellHeight)
{
    std::unique_ptr<CDibImage> image(doc.CreateCompositeThumbnail(width, height));
    if (!image || cellWidth <= 0 || cellHeight <= 0)
        return QImage();
    // The tile is blended in before drawing, so transparent parts show it; without a tile this
    // step is skipped.
    if (image->HasAlpha() && g_pTransparencyTile)
        image->BlendOverTile(0, 0, image->GetWidth(), image->GetHeight(), *g_pTransparencyTile);
    QImage picture(cellWidth, cellHeight, QImage::Format_RGB32);
    DrawImageCentered(picture, image.get(), cellWidth, cellHeight);
    return picture;
}
