#pragma once
// Wavelet decomposition of an image into detail layers at doubling scales and a residual
// layer. Each level smooths the image with a 1-2-1 kernel whose
// taps lie 2^level pixels apart; the detail is what the smoothing took away, stored around
// 128 so that the grain merge mode adds it back.

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;
class CProgressCtrl;

// Largest number of scales the command offers.
constexpr int kWaveletMaxScales = 20;

// Detail layers of `scales` doubling scales of the image and a residual layer above the
// document's active layer; the image stays. 0 when memory is short.
BOOL WaveletDecompose(CDibImage& image, CImageDoc* doc, CProgressCtrl* progress, int scales,
                      BOOL recordUndo);
