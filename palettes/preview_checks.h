#pragma once
// The thumbnail renderer of the list palettes: a scaled image (a layer, a mask, the canvas)
// placed inside a small result, over a grey checkerboard of 4 x 4 squares where it has alpha
// and over black where it has none.

#include "platform/win_types.h"

class CDibImage;

// The check grey levels.
inline constexpr BYTE kPreviewCheckDark = 102;
inline constexpr BYTE kPreviewCheckLight = 153;
// The widest result RenderPreviewOverChecks makes.
inline constexpr int kPreviewMaxWidth = 32;

// Builds the blend tables and rows once; FreePreviewChecks releases them at exit.
void SetupPreviewChecks();
void FreePreviewChecks();
// Entry [a * 256 + v] of the table of the dark (or light) check: v seen with alpha a over it.
BYTE PreviewCheckBlend(bool dark, BYTE alpha, BYTE value);

// A new width x height image (24-bit with `color`, else 8-bit grey; the caller owns it) with
// `preview` at (x, y) and the background elsewhere. `channel` -1 takes a 24-bit preview's
// colour; another index (or a grey preview) takes that byte as grey. Null when width exceeds
// kPreviewMaxWidth or the image cannot be made.
CDibImage* RenderPreviewOverChecks(const CDibImage* preview, int width, int height, int x,
                                   int y, int channel, BOOL color);
