#pragma once
// String-table ids of the framing, shadow, watermark and texture recipes and their dialogs.

#include "platform/win_types.h"
// The matte colour menu of the frame dialog offers the colour chooser's "Use Foreground Color"
// and "Use Background Color".
#include "res/color_chooser_strings.h"

// Undo names.
inline constexpr UINT IDS_TEXTURIZER = 38;        // "Texturizer"
inline constexpr UINT IDS_PHOTO_FRAME = 39;       // "Photo Frame"
inline constexpr UINT IDS_WATERMARK = 67;         // "Watermark"
inline constexpr UINT IDS_PHOTO_DROP_SHADOW = 68; // "Photo Drop Shadow"
inline constexpr UINT IDS_ROUND_CORNER = 48068;   // "Round Corner"
