#pragma once
// The picture of a generated or built-in brush for a cell of the given size: dark where the
// brush paints, on white, centred and reduced to fit.

#include <QImage>

class CGBrush;

// A grey image of `cell`'s size; a null image without brush, mask or room.
QImage BrushPreviewImage(const CGBrush* brush, QSize cell);
