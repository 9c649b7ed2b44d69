#pragma once
// The Warp dialog's two pictures, drawn off screen: the graph of the outlines and the bent
// thumbnail over a checkerboard.

#include <QColor>
#include <QImage>

struct CurveBendState;
class CDibImage;

inline constexpr int kCurveGraphSide = 262;
inline constexpr int kCurvePreviewSide = 256;

struct CurveGraphColours {
    QColor face;       // the background
    QColor shadow;     // the dotted grid
    QColor darkShadow; // the curves
};

// The 262 x 262 graph: the grid, the other outline's curve, the current one's and the
// current outline's control points.
QImage curve_bend_graph_image(const CurveBendState& state, const CurveGraphColours& colours);
// The 256 x 256 picture centred on the bent image; its transparent parts over a checkerboard
// of 16-pixel squares, the top-left one light. A null image gives the bare checkerboard.
QImage curve_bend_render_preview(const CDibImage* bent);
