#pragma once
// The pictures of whole documents that the navigator and the selection tray show.

#include <QImage>

class CImageDoc;

// The document's composite reduced to width x height, blended over the transparency tile
// where it is transparent, and drawn centred on a black cellWidth x cellHeight picture. A
// null image when the document gives no composite.
QImage RenderCompositeThumbnail(CImageDoc& doc, int width, int height, int cellWidth,
                                int cellHeight);
