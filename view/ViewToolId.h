#pragma once
// The tool the image views work with, one value shared by every view: it decides what the
// pointer, the wheel and the cursor do and which options page shows. A dialog that borrows
// the colour picker keeps the tool it replaced as the previous one.

inline constexpr int VIEW_TOOL_NONE = 0;
inline constexpr int VIEW_TOOL_RECT_MARQUEE = 1;
inline constexpr int VIEW_TOOL_ROUND_RECT_MARQUEE = 2;
inline constexpr int VIEW_TOOL_PICKER = 3;
inline constexpr int VIEW_TOOL_ZOOM = 4;
inline constexpr int VIEW_TOOL_ROTATION_OUTLINE = 5;
inline constexpr int VIEW_TOOL_LINE = 6;
inline constexpr int VIEW_TOOL_PENCIL = 8;
inline constexpr int VIEW_TOOL_BRUSH = 9;
inline constexpr int VIEW_TOOL_MOVE = 10;
inline constexpr int VIEW_TOOL_TEXT = 11;
inline constexpr int VIEW_TOOL_LASSO = 12;
inline constexpr int VIEW_TOOL_LINE_13 = 13;
inline constexpr int VIEW_TOOL_POLYGON_LASSO = 14;
inline constexpr int VIEW_TOOL_ERASER = 16;
inline constexpr int VIEW_TOOL_ELLIPTIC_MARQUEE = 17;
inline constexpr int VIEW_TOOL_AIRBRUSH = 19;
inline constexpr int VIEW_TOOL_BLUR_SHARPEN_SMUDGE = 20;
inline constexpr int VIEW_TOOL_DODGE_BURN = 21;
inline constexpr int VIEW_TOOL_CLONE = 22;
inline constexpr int VIEW_TOOL_HEAL = 23;
inline constexpr int VIEW_TOOL_FILL = 24;
inline constexpr int VIEW_TOOL_FUZZY_SELECT = 25;
inline constexpr int VIEW_TOOL_HAND = 26;
inline constexpr int VIEW_TOOL_PATH = 27;
inline constexpr int VIEW_TOOL_DRAW_RECTANGLE = 28;
inline constexpr int VIEW_TOOL_DRAW_ROUNDED_RECTANGLE = 29;
inline constexpr int VIEW_TOOL_DRAW_ELLIPSE = 30;
inline constexpr int VIEW_TOOL_GRADIENT = 31;
inline constexpr int VIEW_TOOL_CURVES = 32;
inline constexpr int VIEW_TOOL_THRESHOLD = 33;
inline constexpr int VIEW_TOOL_LEVELS = 34;
inline constexpr int VIEW_TOOL_POSTERIZE = 38;
inline constexpr int VIEW_TOOL_HISTOGRAM = 39;
inline constexpr int VIEW_TOOL_CROP = 40;
inline constexpr int VIEW_TOOL_ROTATE = 41;
inline constexpr int VIEW_TOOL_SCALE = 42;
inline constexpr int VIEW_TOOL_SKEW = 43;
inline constexpr int VIEW_TOOL_RED_EYE = 45;
inline constexpr int VIEW_TOOL_MEASURE = 46;
inline constexpr int VIEW_TOOL_SCISSORS = 47;
inline constexpr int VIEW_TOOL_DRAW_CURVE = 48;
inline constexpr int VIEW_TOOL_STRAIGHTEN = 49;
inline constexpr int VIEW_TOOL_CONTENT_SCALE = 50;
inline constexpr int VIEW_TOOL_DRAW_ARROW = 51;
inline constexpr int VIEW_TOOL_PERSPECTIVE = 52;

int GetViewToolId();
void SetViewToolId(int id);
int GetPreviousViewToolId();
void SetPreviousViewToolId(int id);

// The Brush & Mask palette's brush type: 0 free strokes; 1 curve, 2 line, 3 rectangle,
// 4 ellipse, 5 rounded rectangle drawn with the paint tool's brush.
int GetBrushStrokeType();
void SetBrushStrokeType(int type);

// The paint tools (pencil, brush, eraser, air brush, blur/sharpen/smudge, dodge/burn) while
// the brush type draws that shape.
bool IsCurveBrushStroke();
bool IsLineBrushStroke();
bool IsRectBrushStroke();
bool IsEllipseBrushStroke();
bool IsRoundRectBrushStroke();

// The shape a press of the current tool draws, whether by a draw tool or a brush stroke.
bool IsCurveLike();
bool IsLineLike(); // the line tools 6, 13 and the arrow
bool IsRectLike();
bool IsRoundRectLike();
bool IsEllipseLike();
