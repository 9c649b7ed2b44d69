#pragma once
// Wavelet decomposition of an image into detail layers at doubling scales and a residual
// layer. Each level smooths the image with a 1-2-1 kernel whose
// taps lie 2^level pixels apart; the detail is what the smoothing took away, stored around
// 128 so that the grain merge mode adds it back.
//
// Planes hold one 16-bit value per pixel of one channel, rows from the top.

#include <cstdint>

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;
class CProgressCtrl;
class CSprite;

// Largest number of scales the command offers.
constexpr int kWaveletMaxScales = 20;

// Detail layers of `scales` doubling scales of the image and a residual layer above the
// document's active layer; the image stays. 0 when memory is short.
BOOL WaveletDecompose(CDibImage& image, CImageDoc* doc, CProgressCtrl* progress, int scales,
                      BOOL recordUndo);

// dst[i] = x(i - step) + 2 x(i) + x(i + step), x(k) = src[stride * k], with neighbours past
// either end mirrored back into the line (repeatedly, for steps longer than the line).
void wavelet_hat_line(std::int16_t* dst, const std::int16_t* src, int stride, int length,
                      int step);

// Decomposes the planes (which it overwrites) into `scales` detail layers and a residual
// layer, inserted directly above `layer`. 0 when work memory cannot be had; layers made for
// earlier levels stay.
BOOL wavelet_decompose_channels(CImageDoc* doc, CProgressCtrl* progress, CSprite* layer,
                                std::int16_t* const* planes, int width, int height,
                                int channels, int scales, BOOL recordUndo);

// A layer of the active layer's size and depth whose colour bytes are the low bytes of the
// first planes, inserted above the active layer and moved to its image's offset.
BOOL add_wavelet_layer(CImageDoc* doc, CSprite* layer, const std::int16_t* const* planes,
                       const char* name, int layerMode, BOOL recordUndo);
