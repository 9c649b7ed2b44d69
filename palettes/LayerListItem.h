#pragma once
// The layers palette's record of one row: copies of the layer's state at the last update and
// the pictures the row is composed of.

#include <string>

#include <QImage>

#include "platform/win_types.h"

class CImageDoc;
class CSprite;

// Which thumbnail receives pixel edits.
enum LayerPreview { LAYER_PREVIEW_LAYER = 0, LAYER_PREVIEW_MASK = 1, LAYER_PREVIEW_FLOATING = 2 };

// Names longer than this are cut.
inline constexpr std::size_t kLayerRowNameLength = 99;

struct LayerListItem {
    QImage layerThumbnail;  // 32 x 32, made on first rendering
    QImage maskThumbnail;
    QImage row;             // 350 x 32 on the key colour
    CImageDoc* doc = nullptr;
    CSprite* layer = nullptr;
    int thumbnailWidth = -1;
    int thumbnailHeight = -1;
    int activePreview = LAYER_PREVIEW_LAYER;
    BOOL hasMask = FALSE;
    BOOL applyMask = FALSE;
    BOOL editMask = FALSE;
    BOOL showMask = FALSE;
    BOOL visited = FALSE;
    BYTE sensitive = 1;  // 0 while another layer floats
    std::string name;
    int imageIndex = -1;
    BOOL visible = FALSE;
};
