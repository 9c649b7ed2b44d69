#pragma once
// The pages of the four plain painting tools. The tools read the same keys at the start of
// every stroke, so a change here applies from the next stroke on.

#include "tooloptions/SettingsToolPage.h"

// "air brush": "pressure value" (10) and "build up" (1).
class AirBrushDlg : public SettingsToolPage {
public:
    AirBrushDlg();
};

// "brush": "rate" (fade out, 0), "rate value" (fade-out length, 100) and "build up" (1).
class BrushDlg : public SettingsToolPage {
public:
    BrushDlg();
};

// "pencil": "build up" (1).
class PencilDlg : public SettingsToolPage {
public:
    PencilDlg();
};

// "eraser": "hard edge" (0), "antierase" (0) and "build up" (1).
class EraserDlg : public SettingsToolPage {
public:
    EraserDlg();
};
