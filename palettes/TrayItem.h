#pragma once
// One document shown in the selection tray: its 96 x 96 thumbnail and what it was made
// from. The tray's list items carry their record, so an item shows its own document's
// picture wherever it moves.

#include <QImage>

#include "platform/win_types.h"

class CImageDoc;

inline constexpr int kTrayCellSize = 96;
inline constexpr int kTrayItemSpacing = kTrayCellSize + 5;

// The size a canvas is reduced to in the cell: the long side 96, the other in proportion
// (truncated), each at least 1.
struct TrayThumbnailSize {
    double ratio = 0.0;
    int width = 0;
    int height = 0;
};
TrayThumbnailSize TrayThumbnailGeometry(int canvasWidth, int canvasHeight);

struct TrayItem {
    CImageDoc* document = nullptr;
    BOOL valid = FALSE; // the thumbnail shows the current image
    int thumbnailHeight = 0;
    int thumbnailWidth = 0;
    double ratio = 0.0;
    BOOL seen = FALSE;  // mark used while synchronising
    int canvasHeight = 0;
    int canvasWidth = 0;
    QImage thumbnail;   // 96 x 96, the reduced composite centred on black

    // Renders the thumbnail from the document's composite, over the transparency tile where
    // it is transparent; false (and no thumbnail) when the document gives no image.
    bool MakeThumbnail();
    // Whether the canvas no longer has the size the thumbnail was made from.
    bool CanvasChanged() const;
};
