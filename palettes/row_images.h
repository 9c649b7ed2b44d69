#pragma once
// The row images of the list palettes: 350 x 32 pictures made of 32 x 32 cells (icons and
// thumbnails) and a text area, on the key colour magenta, which the image list makes
// transparent so that the row's background shows through.

#include <string>

#include <QImage>

#include "controls/ImageListBox.h"
#include "platform/win_types.h"

class CDibImage;
class CImageList;

inline constexpr int kPaletteCellSize = 32;
inline constexpr COLORREF kRowKeyColor = RGB(255, 0, 255);

// The icons of the rows, each 32 x 32 on the key colour.
enum RowIcon { ROW_ICON_EYE = 0, ROW_ICON_FRAME = 1, ROW_ICON_LINK = 2, ROW_ICON_PADLOCK = 3 };

QRgb ToQRgb(COLORREF color);
// A new row image filled with the key colour.
QImage CreateRowImage();
void FillBitmapRect(QImage& bitmap, COLORREF color, int x, int y, int width, int height);
// A one-bit image of the size: 1 where the bitmap shows the key colour, else 0.
QImage CreateKeyMask(const QImage& bitmap, int width, int height);
// Adds the row to the list with the key colour transparent; the new picture's index.
int AddRowImage(CImageList& list, const QImage& row);
// Replaces picture `index`; nothing for -1.
void ReplaceRowImage(CImageList& list, int index, const QImage& row);
// A width x height image on the key colour, with the icon drawn at its top left when `draw`.
QImage CreateIconBitmap(RowIcon icon, int width, int height, BOOL draw);
// The 32 x 32 cells the list palettes share, made once: the eye, link and padlock drawn, and
// for ROW_ICON_FRAME the blank cell (the key colour alone).
const QImage& SharedRowIcon(RowIcon icon);
// Copies the top-left width x height pixels of src to (x, y) of dest.
void CopyBitmapInto(QImage& dest, const QImage& src, int x, int y, int width, int height);
// Fills the width x height area black and draws the image into it: at its own size and
// centred along a side where it is smaller, scaled to the side otherwise.
void DrawImageCentered(QImage& dest, const CDibImage* image, int width, int height);
// Redraws a row's label from `x` to the row's end on the key colour: the padlock first when
// `locked`, then the name 2 pixels further on, cut in its middle to fit.
void DrawRowLabel(QImage& row, int x, bool locked, const std::string& name, COLORREF textColor);
