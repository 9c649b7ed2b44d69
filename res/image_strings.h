#pragma once
// String-table ids used by the raster image core.

#include "platform/win_types.h"

// "Computer memory is too low.  Please purge undo buffers or close unused windows. ..."
inline constexpr UINT IDS_IMAGE_LOW_MEMORY = 165;
// "Change Palette": the undo step of replacing or remapping an image's palette.
inline constexpr UINT IDS_CHANGE_PALETTE = 1023;
// "Selective Sharpening": the undo step the selective sharpening records itself.
inline constexpr UINT IDS_SELECTIVE_SHARPENING = 1095;
// "Selective Blur": the undo step of the edge-preserving blur.
inline constexpr UINT IDS_SELECTIVE_BLUR = 1096;
// "Laplace": the undo step of the Laplace edge tracer.
inline constexpr UINT IDS_LAPLACE = 1097;
// "Wavelet Decompose": the undo group of the wavelet decomposition into layers.
inline constexpr UINT IDS_WAVELET_DECOMPOSE = 511;
// "Shadows and Highlights": the undo step of the shadow lift and highlight compression.
inline constexpr UINT IDS_SHADOWS_HIGHLIGHTS = 70;
// "Auto Color": the undo step of the automatic colour balance.
inline constexpr UINT IDS_AUTO_COLOR = 76;
// "Auto Gamma": the undo step of the automatic gamma.
inline constexpr UINT IDS_AUTO_GAMMA = 334;
