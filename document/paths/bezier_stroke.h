#pragma once
// Stroking a curve with a paint tool: every stroke is flattened into one polyline, thinned
// where the points run straight, and handed to the painter in image coordinates.

#include <functional>

struct BezierCurve;
struct PathRecord;
class CDibImage;

// Paints one polyline of `count` (x, y) pairs in the image's own coordinates.
using PolylinePainter = std::function<void(int count, const double* points)>;

// Whether two integer offsets point the same way on one line.
bool bezier_offsets_collinear(int ax, int ay, int bx, int by);
// Paints every stroke of more than three points; the layer offset of `image` is taken off.
void bezier_curve_stroke(const BezierCurve* curve, const CDibImage* image,
                         const PolylinePainter& paint);
// Strokes the path as it stands (an open path is not closed).
void path_stroke(const CDibImage* image, const PathRecord* path, const PolylinePainter& paint);
