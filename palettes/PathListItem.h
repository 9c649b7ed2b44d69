#pragma once
// The paths palette's record of one row: the composed row picture, the path's outline
// thumbnail and the path the row shows.

#include <QImage>

struct PathRecord;

struct PathListItem {
    QImage row;       // 350 x 32 on the key colour
    QImage thumbnail; // 32 x 32, white with a black frame and the outline
    int imageIndex = -1; // the row's picture in the image list; -1 until first drawn
    PathRecord* path = nullptr; // owned by the document
};
