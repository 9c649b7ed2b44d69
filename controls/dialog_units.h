#pragma once
// Dialog units, the measure of dialog templates: a quarter of the dialog font's average
// character width across, an eighth of its height down.

#include <QRect>

// Dialog units to pixels, rounded to the nearest pixel.
QRect DialogUnitsToPixels(int x, int y, int width, int height);
