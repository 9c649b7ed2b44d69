#pragma once
// Edge detection: the 3x3 edge operators behind CDibImage::FindEdges, the Sobel magnitude map
// of the bump-map layer style, and the helpers of the two-pass Laplace edge tracer
// (CDibImage::Laplace).
//
// A neighbourhood d[0..8] holds one byte position of the nine pixels round (x, y):
// d[3 i + j] comes from pixel (x + i - 1, y + j - 1), i over the columns left, same, right and
// j over the rows above, same, below.

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;
class CProgressCtrl;
struct PixelRegion;

// Operators of EdgeDetectSettings::op.
constexpr int kEdgeSobel = 0;
constexpr int kEdgePrewitt = 1;
constexpr int kEdgeGradient = 2;
constexpr int kEdgeRoberts = 3;
constexpr int kEdgeDifferential = 4;
constexpr int kEdgeLaplace = 5;

// What CDibImage::FindEdges does, shared by the whole program and kept in memory only. Effect
// recipes set it for their own Find Edges run and give the user's values back afterwards.
struct EdgeDetectSettings {
    double amount = 2.0; // response multiplier; FindEdges raises a value below 1.0 to 1.0
    int op = kEdgeSobel; // any value outside 0..5 gives black
    int edgeMode = 1;    // PixelSampler edge mode for neighbours outside the image (wrap)
};
extern EdgeDetectSettings g_edgeDetectSettings;

// The edge-detection values, put back when a routine that sets its own ends.
class ScopedEdgeSettings {
public:
    ScopedEdgeSettings() : m_saved(g_edgeDetectSettings) {}
    ~ScopedEdgeSettings() { g_edgeDetectSettings = m_saved; }
    ScopedEdgeSettings(const ScopedEdgeSettings&) = delete;
    ScopedEdgeSettings& operator=(const ScopedEdgeSettings&) = delete;

private:
    EdgeDetectSettings m_saved;
};

// Find Edges of the whole of `source`, as CDibImage::FindEdges finds them without a document,
// written straight into the pixels of `target`, an image of the same size and depth (its
// block, placement and alpha plane stay), whose change is then announced. False, nothing
// announced, for other sizes or depths or when memory is short.
bool find_edges_into(CDibImage& source, CDibImage& target, CProgressCtrl* progress);

// The operators' raw responses, scaled by g_edgeDetectSettings.amount and truncated.
int EdgeSobel(const BYTE d[9]);
int EdgePrewitt(const BYTE d[9]);
int EdgeGradient(const BYTE d[9]);
int EdgeRoberts(const BYTE d[9]);
int EdgeDifferential(const BYTE d[9]);
int EdgeLaplace(const BYTE d[9]);
// The response of the chosen operator, clamped to 0..255.
int EdgeDetect(const BYTE d[9]);

// The Sobel gradient magnitude of every colour byte of the rectangle (the selection bounds in
// `doc` when `useSelection` is set, else the whole image), times 10 / scale in 16.16 fixed
// point, at most 255. A scale below 1 counts as 1. Neighbours outside the image follow
// FetchEdgePixel's `edgeMode`. Announces the change only when `useSelection` is set.
void SobelEdgeMap(CImageDoc* doc, CDibImage* image, double scale, int edgeMode,
                  BOOL useSelection);

// Modes of FetchEdgePixel; other values give zero bytes as well.
constexpr int kFetchEdgeWrap = 0;
constexpr int kFetchEdgeClamp = 1;
constexpr int kFetchEdgeZero = 2;
// The colour bytes of pixel (x, y), with `edgeMode` applied outside the image.
void FetchEdgePixel(const CDibImage* image, int x, int y, BYTE* out, int edgeMode,
                    BYTE* bits = nullptr);

// The integer nearest to the square root: floor(sqrt(value) + 0.5).
unsigned RoundedSqrt(unsigned value);

// Reads w pixels from (x, y) of the region into row + one pixel, taking row 0 for y = -1 and
// the last row for y = the source height, and repeats the first and last pixel into the
// extra pixel before and after them. `row` holds w + 2 packed pixels.
void LaplacePrepareRow(const PixelRegion* region, BYTE* row, int x, int y, int w);
void MinMax5(int a, int b, int c, int d, int e, int* min, int* max);
