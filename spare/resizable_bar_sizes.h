#pragma once
// The docked and floating sizes of a resizable pane, and the size the docking layout gets
// for each of its requests.

#include <QSize>

#include "platform/win_types.h"

// Layout requests.
inline constexpr DWORD LM_STRETCH = 0x01;
inline constexpr DWORD LM_HORZ = 0x02;
inline constexpr DWORD LM_MRUWIDTH = 0x04;
inline constexpr DWORD LM_HORZDOCK = 0x08;
inline constexpr DWORD LM_VERTDOCK = 0x10;
inline constexpr DWORD LM_LENGTHY = 0x20;

// The length a stretched docked pane asks for.
inline constexpr int kStretchedLength = 32767;

struct ResizableBarSizes {
    QSize docked;
    QSize floating;
    // A size change made while floating also changes the docked size.
    bool shared = false;

    // Docked: the docked size, stretched along the dock on LM_STRETCH. Floating: the floating
    // size for LM_MRUWIDTH; otherwise `length` becomes its height (LM_LENGTHY) or width.
    QSize CalcDynamicLayout(int length, DWORD mode);
};
