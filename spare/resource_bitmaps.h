#pragma once
// Bitmaps of the program's resources for the splash windows: a picture by id, and a palette
// bitmap stored as a whole BMP file drawn centred into an area.

#include <cstddef>

#include <QImage>

#include "platform/win_types.h"

class QPainter;

// The resource type of whole BMP files.
inline constexpr char kResourceTypeBmpFile[] = "300";

// The built-in picture of `id`; a null image when there is none.
QImage LoadResourceBitmap(UINT id);

// Draws the BMP file of `fileSize` bytes at `file` (of which `available` are there): fills
// `fillRect` (when given) with the colour, then draws the bitmap centred in an area of the
// given size (at 0 on an axis the area does not exceed). FALSE, drawing nothing, for a size
// beyond the bytes or a damaged file.
BOOL DrawBmpFile(QPainter& painter, const BYTE* file, std::size_t available, DWORD fileSize,
                 int areaWidth, int areaHeight, const RECT* fillRect, COLORREF fillColor);
// DrawBmpFile of resource `id` of type 300; FALSE when there is no such resource.
BOOL DrawResourceBitmap(QPainter& painter, UINT id, DWORD fileSize, int areaWidth, int areaHeight,
                        const RECT* fillRect, COLORREF fillColor);
