#pragma once
// The channels palette's record of one row: a colour channel (red, green, blue) or an alpha
// channel, and the pictures its row is composed of.

#include <string>

#include <QImage>

#include "platform/win_types.h"

class CChannel;
class CImageDoc;

// The kinds of rows; the colour kinds are also the document's colour-channel kinds.
enum ChannelRowKind : int {
    CHANNEL_ROW_RED = 0,
    CHANNEL_ROW_GREEN = 1,
    CHANNEL_ROW_BLUE = 2,
    CHANNEL_ROW_ALPHA = 5,
};

// The colour rows come first, in the order red, green, blue.
inline constexpr int kColourChannelRows = 3;

struct ChannelListItem {
    QImage thumbnail; // 32 x 32, made on first rendering
    QImage row;       // 350 x 32 on the key colour
    CImageDoc* doc = nullptr;
    CChannel* channel = nullptr; // alpha rows only
    int thumbnailWidth = -1;
    int thumbnailHeight = -1;
    BOOL sensitive = TRUE;
    int kind = CHANNEL_ROW_RED;
    BOOL visited = FALSE;
    std::string name;
    int imageIndex = -1;
};
