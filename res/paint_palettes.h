#pragma once
// Control ids, palette-local commands and string ids of the paint palettes (quick paint,
// brush and mask, swatches) and of the brush chooser.

#include "platform/win_types.h"

// Quick paint palette; the swatch and cell ids are also the commands they run.
inline constexpr UINT IDC_QPAINT_FOREGROUND = 1000;
inline constexpr UINT IDC_QPAINT_BACKGROUND = 1001;
inline constexpr UINT IDC_QPAINT_SELECTOR = 1002;
inline constexpr UINT IDC_QPAINT_SWAP = 1003; // ID_QUICK_PAINT_SWAP_COLORS
inline constexpr UINT IDC_QPAINT_WHITE = 5124;
inline constexpr UINT IDC_QPAINT_BLACK = 5123;
inline constexpr UINT IDC_QPAINT_FIRST_CELL = 5190; // 24 cells, 5190-5213
inline constexpr UINT IDC_QPAINT_BRIGHTNESS_BAR = 5113;
inline constexpr UINT IDC_QPAINT_RED_BAR = 1377;
inline constexpr UINT IDC_QPAINT_GREEN_BAR = 1378;
inline constexpr UINT IDC_QPAINT_BLUE_BAR = 1379;
inline constexpr UINT IDC_QPAINT_RED_TEXT = 1682;
inline constexpr UINT IDC_QPAINT_GREEN_TEXT = 1683;
inline constexpr UINT IDC_QPAINT_BLUE_TEXT = 1684;
inline constexpr UINT IDC_QPAINT_RED_SPIN = 1672;
inline constexpr UINT IDC_QPAINT_GREEN_SPIN = 1673;
inline constexpr UINT IDC_QPAINT_BLUE_SPIN = 1674;

// Brush & Mask palette.
inline constexpr UINT IDC_BRUSH_PREVIEW = 8665;
inline constexpr UINT IDC_BRUSH_HARDNESS_BAR = 1645;
inline constexpr UINT IDC_BRUSH_ANGLE_BAR = 1646;
inline constexpr UINT IDC_BRUSH_MENU_BUTTON = 1013;
inline constexpr UINT IDC_BRUSH_PRESET_LABEL = 1578;
inline constexpr UINT IDC_BRUSH_OPACITY_TEXT = 5138;
inline constexpr UINT IDC_BRUSH_OPACITY_BAR = 1426;
inline constexpr UINT IDC_BRUSH_OPACITY_SPIN = 1679;
inline constexpr UINT IDC_BRUSH_MODE = 1607;
inline constexpr UINT IDC_BRUSH_PRESSURE_SIZE = 1438;
inline constexpr UINT IDC_BRUSH_PRESSURE_OPACITY = 1726;
inline constexpr UINT IDC_BRUSH_PRESSURE = 1542;
inline constexpr UINT IDC_MASK_NONE = 1006;
inline constexpr UINT IDC_MASK_PROTECT = 1011;
inline constexpr UINT IDC_MASK_ONLY = 1018;
inline constexpr UINT IDC_MASK_COLOR = 1019;
inline constexpr UINT IDC_MASK_ANTIALIAS = 1339;
inline constexpr UINT IDC_MASK_TOLERANCE_TEXT = 5139;
inline constexpr UINT IDC_MASK_TOLERANCE_SPIN = 1680;
inline constexpr UINT IDC_MASK_TOLERANCE_BAR = 1595;
inline constexpr UINT IDS_OPACITY_READOUT = 48089;   // "Opacity: %u"
inline constexpr UINT IDS_TOLERANCE_READOUT = 48106; // "Tolerance: %u"
inline constexpr UINT IDS_BRUSH_RADIUS_FORMAT = 48124; // "%.2f"
inline constexpr UINT IDS_BRUSH_FILE_FILTER = 47973; // "Brushes (*.BR)|*.br|"

// Brush chooser.
inline constexpr UINT IDD_BRUSH_SELECT = 30316;
inline constexpr UINT IDC_BRUSH_SELECT_LIST = 1427;
inline constexpr UINT IDC_BRUSH_SELECT_DELETE = 9023;
inline constexpr UINT IDS_NO_CUSTOM_BRUSH = 47974;   // "There is no customized brush."
inline constexpr UINT IDS_SELECT_A_BRUSH = 47975;    // "Please select a brush or press cancel to exit."

// Swatches palette; the button ids are also the commands they run.
inline constexpr UINT IDC_SWATCH_ADD = 37999;
inline constexpr UINT IDC_SWATCH_WEB = 38000;
inline constexpr UINT IDC_SWATCH_DELETE = 37996;
inline constexpr UINT IDC_SWATCH_MORE = 37995;
inline constexpr UINT ID_SWATCHES_LOAD = 38001;
inline constexpr UINT ID_SWATCHES_SAVE = 38002;
inline constexpr UINT ID_SWATCHES_SORT_BY_HUE = 10809;
inline constexpr UINT ID_SWATCHES_SORT_BY_LUMINANCE = 10810;
