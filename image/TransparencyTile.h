#pragma once
// The program's one transparency tile: a 20 x 20 24-bit checkerboard of 10-pixel squares in
// the two transparency grid colours ("trans"/"color1" and "color2"), over which the palettes'
// thumbnails blend their transparent pixels. Start-up makes it after the settings are read;
// the Image Editor preferences make it again with new colours.

class CDibImage;

inline constexpr int kTransparencyTileSide = 20;

// Null before start-up, and when the tile could not be made.
extern CDibImage* g_pTransparencyTile;

// Replaces the tile with one in the current grid colours; null when it cannot be made.
void CreateTransparencyTile();
// Frees the tile; the pointer becomes null.
void DestroyTransparencyTile();
