#pragma once
// Warp: a layer bent vertically between two outlines the user draws. The upper outline says
// where the layer's top edge goes and the lower one where its bottom edge goes; in between,
// each column moves by a displacement that changes linearly from the top row to the bottom
// row. The working state the Warp dialog edits, the outlines' smooth curves, the bend, its
// pixel access and the point file that keeps the outlines live here.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;
class CSprite;
class CUndoDoc;

inline constexpr int kCurveBendSlots = 17;
inline constexpr int kCurveBendColumns = 256;
inline constexpr int kCurveBendUpper = 0;
inline constexpr int kCurveBendLower = 1;
inline constexpr double kCurveBendFreeSlot = -1.0;

// What the dialog is asked to redraw (curve_bend_update): the graph (1 | 16), the preview
// picture (4, bending the thumbnail first when nothing is bent yet), a new bend of the
// thumbnail (8).
inline constexpr int kCurveBendGraph = 1 | 16;
inline constexpr int kCurveBendRender = 4;
inline constexpr int kCurveBendRebend = 8;

// The curves a warp leaves for the next opening of the dialog.
struct CurveBendValues {
    BYTE heights[2][kCurveBendColumns];
    double points[2][kCurveBendSlots][2];
    BOOL smoothing;
    BOOL antialias;
    double curveAngle;
};

struct CurveBendState {
    // Asks the open dialog to redraw (flags as above); empty without a dialog.
    std::function<void(int flags)> update;
    CDibImage* sourceImage = nullptr; // not owned
    int currentOutline = kCurveBendUpper;
    BOOL preview = FALSE;
    int grabbedPoint = -1;
    int leftBound = -1;
    int rightBound = 256;
    double points[2][kCurveBendSlots][2]{};
    BYTE heights[2][kCurveBendColumns]{};
    std::vector<int> samples[2]; // one bend's outlines, one value per layer column
    int minimum[2]{};
    int maximum[2]{};
    int upperReference = 0;
    int lowerReference = 0;
    BOOL smoothing = TRUE;
    BOOL antialias = TRUE;
    double curveAngle = 0.0;
    std::unique_ptr<CImageDoc> previewDoc;
    CSprite* thumbnailLayer = nullptr;   // "preview_original" of the preview document
    CSprite* bentPreviewLayer = nullptr; // the last bent thumbnail; null before the first
    // The "Floating Layer" group the Warp command made for a selection; a dialog closed
    // without OK takes it back while it is the document's newest step.
    CImageDoc* floatedDoc = nullptr;
    const CUndoDoc* floatedGroup = nullptr;

    CurveBendState();
    ~CurveBendState();
    CurveBendState(const CurveBendState&) = delete;
    CurveBendState& operator=(const CurveBendState&) = delete;
};

// The open state; null when no Warp dialog is open.
extern CurveBendState* g_curveBend;
extern CurveBendValues g_curveBendLast;
extern BOOL g_curveBendLastValid;

// --- Pixel access ---------------------------------------------------------------------------
// The bend's window onto one image. A pixel travels as four bytes: the colour bytes in the
// image's order, then the alpha byte.
struct BendPixelAccess {
    CDibImage* image = nullptr;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // selection bounds, right and bottom exclusive
    int alphaIndex = 0;                 // colour bytes per pixel with an alpha plane, else 0
    int pixelSize = 0;
    BOOL dirty = FALSE;
    // Cached for the per-pixel calls.
    BYTE* bits = nullptr;
    BYTE* alpha = nullptr;
    int width = 0, height = 0, stride = 0, colourBytes = 0;
};

void bend_pixels_init(BendPixelAccess& access, CDibImage* image);
// Four zero bytes outside the image; an image without alpha reads as opaque.
void bend_get_pixel(const BendPixelAccess& access, int x, int y, BYTE pixel[4]);
// Writes only inside the access bounds.
void bend_put_pixel(BendPixelAccess& access, int x, int y, const BYTE pixel[4]);
// Blends with the pixel left of (x, y) where the displacement changes between columns.
void bend_put_mix_pixel(BendPixelAccess& access, int x, int y, const BYTE pixel[4], int nb,
                        int nb2, int dy);

// --- State ----------------------------------------------------------------------------------
// Both outlines straight at half height, every curve height 127.
void curve_bend_init_values(CurveBendState& state);
// A new state over the image, taking the last warp's curves when there was one; it becomes
// g_curveBend.
CurveBendState* curve_bend_new(CDibImage* image);
// Frees the state (and its preview document); g_curveBend becomes null when it was this one.
void curve_bend_free(CurveBendState* state);
// A dialog closed without OK: undoes the Warp command's "Floating Layer" group while it is
// still the document's newest step, so image and history are as before the command.
void curve_bend_take_back_float(CurveBendState& state);
// The hidden preview document holding the thumbnail "preview_original" of the source.
void curve_bend_make_preview_doc(CurveBendState& state);
// The thumbnail size of a W x H source: the longer side 128, at least 1 pixel each way.
SIZE curve_bend_thumbnail_size(int width, int height);

// --- Curves ---------------------------------------------------------------------------------
// The current outline's smooth curve into its 256 heights or into its sample array.
void curve_bend_calculate_curve(CurveBendState& state, int xmax, int ymax, BOOL toHeights);
void curve_bend_calculate_samples(CurveBendState& state, int xmax, int ymax);
void curve_bend_curve_extents(CurveBendState& state, int xmax);
int curve_bend_upper_extend(const CurveBendState& state, int width, int height);
int curve_bend_lower_extend(const CurveBendState& state, int width, int height);
// Vertical displacement of source pixel (x, y) in pixels, downwards positive.
int curve_bend_get_dy(const CurveBendState& state, int x, int width, int height, double y);
int curve_bend_used_slots(const CurveBendState& state, int outline);

void curve_bend_reset_outline(CurveBendState& state);
void curve_bend_mirror(CurveBendState& state);
void curve_bend_swap(CurveBendState& state);
void curve_bend_save_last(const CurveBendState& state);
void curve_bend_restore_last(CurveBendState& state);

// --- Bend -----------------------------------------------------------------------------------
void curve_bend_vertical_bend(CurveBendState& state, BendPixelAccess& source,
                              BendPixelAccess& destination);
// Bends the image's layer: the thumbnail into a new bent layer of the preview document, or
// the real layer in place (its "Layer Resize" step recorded). Returns the layer holding the
// result; null when the image has no layer or memory is short.
CSprite* curve_bend_apply(CurveBendState& state, CDibImage* image, BOOL preview);
// A new transparent layer of the source's document for a bent thumbnail: named after the
// source with "_b" added, and shown or hidden as the source is.
CSprite* curve_bend_new_layer(int width, int height, const CDibImage& source,
                              const std::string& sourceName);

// --- Graph editing --------------------------------------------------------------------------
enum class CurveBendEvent { Paint, Press, Drag, Release };
// (x, y) in the graph box's client pixels.
void curve_bend_graph_event(CurveBendState& state, CurveBendEvent event, int x, int y);

// --- Point file -----------------------------------------------------------------------------
// 0 when read; -1 when the file cannot be opened; -2 for a file without the header line or
// one that would leave an outline without a used slot. Nothing changes on failure. Lines
// with bad values are skipped with a warning on standard output.
int curve_bend_read_points(CurveBendState& state, const std::string& path);
int curve_bend_read_points_text(CurveBendState& state, const std::string& text,
                                const std::string& path);
// -1 when the file cannot be written, else 0.
int curve_bend_write_points(const CurveBendState& state, const std::string& path);
std::string curve_bend_points_text(const CurveBendState& state);

// --- The Warp command -----------------------------------------------------------------------
// Opens the Warp dialog for the layer image; registered by the window side.
using WarpDialogRunner = std::function<void(CDibImage* layerImage)>;
void SetWarpDialogRunner(WarpDialogRunner runner);
const WarpDialogRunner* FindWarpDialogRunner();
// What the Warp command opens the dialog on: the layer itself when it floats or nothing is
// selected, else a new floating layer holding the selected part (a "Floating Layer" group).
CSprite* FloatSelectedPart(CImageDoc* doc, CSprite* layer);
