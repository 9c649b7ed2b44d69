#pragma once
// The view's mouse cursors by resource id. The hand is a named resource ("Hand1"); the
// system's cross and arrow have no resource. Drawn by view/ViewCursors.cpp.

inline constexpr int IDC_ZOOM_IN = 135;
inline constexpr int IDC_ZOOM_OUT = 22920;
inline constexpr int IDC_COLOR_PICKER = 136;
inline constexpr int IDC_RECT_MARQUEE = 22907;
inline constexpr int IDC_ROUND_RECT_MARQUEE = 22912;
inline constexpr int IDC_ELLIPTIC_MARQUEE = 22909;
inline constexpr int IDC_ROTATE = 22925;
inline constexpr int IDC_BUCKET_FILL = 7011;
inline constexpr int IDC_PAINT_BRUSH = 8665;
inline constexpr int IDC_AIR_BRUSH = 8664;
inline constexpr int IDC_PENCIL = 7013;
inline constexpr int IDC_MOVE = 1007;
inline constexpr int IDC_TEXT = 22924;
inline constexpr int IDC_LASSO = 325;
inline constexpr int IDC_POLYGON_LASSO = 22901;
inline constexpr int IDC_PATH = 22908;
inline constexpr int IDC_ERASER = 10008;
inline constexpr int IDC_BLUR = 22902;
inline constexpr int IDC_SHARPEN = 22917;
inline constexpr int IDC_SMUDGE = 22918;
inline constexpr int IDC_DODGE = 22903;
inline constexpr int IDC_BURN = 22919;
inline constexpr int IDC_CLONE_WITH_SOURCE = 22905;
inline constexpr int IDC_CLONE_WITHOUT_SOURCE = 22904;
inline constexpr int IDC_HEAL_WITH_SOURCE = 22926;
inline constexpr int IDC_HEAL_WITHOUT_SOURCE = 22927;
inline constexpr int IDC_FUZZY_SELECT = 22906;
inline constexpr int IDC_RED_EYE = 22913;
inline constexpr int IDC_RED_EYE_REFUSED = 22921;
inline constexpr int IDC_SCISSORS = 22916;
// The move tool over nothing movable (shares the red-eye refusal's picture), over a layer
// that anchors the floating one, and over another layer or a guide.
inline constexpr int IDC_MOVE_NOTHING = IDC_RED_EYE_REFUSED;
inline constexpr int IDC_MOVE_ANCHOR = 22922;
inline constexpr int IDC_MOVE_OTHER = 22923;

// Cursors without a resource id.
inline constexpr int IDC_HAND1 = -1; // the named resource "Hand1"
inline constexpr int IDC_SYSTEM_CROSS = -2;
inline constexpr int IDC_SYSTEM_ARROW = -3;
