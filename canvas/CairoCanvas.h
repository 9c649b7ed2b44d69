#pragma once
// The drawing contexts tools and previews draw with: a cairo context either on the image
// view's overlay (strokes and fills become inverting overlay shapes, view/ViewOverlay.h) or
// on an off-screen image surface (ordinary cairo drawing). Each canvas_* call forwards to
// the cairo call of the same purpose.

#include <cairo.h>

#include <memory>

class ViewOverlay;

class CairoGraphicsWin32 {
public:
    CairoGraphicsWin32() = default;
    // The owner destroys context and surface (canvas_destroy_all).
    ~CairoGraphicsWin32() = default;
    CairoGraphicsWin32(const CairoGraphicsWin32&) = delete;
    CairoGraphicsWin32& operator=(const CairoGraphicsWin32&) = delete;

    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void Rectangle(int x, int y, int width, int height);

    // Set by the create calls; the overlay only for the overlay form.
    std::shared_ptr<ViewOverlay> dc;
    cairo_surface_t* surface = nullptr;
    cairo_t* context = nullptr;
};

// Overlay form: the context's extent is the view's client area at the time of the call.
void canvas_create_for_dc(CairoGraphicsWin32* graphics, std::shared_ptr<ViewOverlay> dc);
void canvas_create_image(CairoGraphicsWin32* graphics, cairo_format_t format, int width,
                         int height);
void canvas_clip_extents(CairoGraphicsWin32* graphics, double* x1, double* y1, double* x2,
                         double* y2);
void canvas_set_source_surface(CairoGraphicsWin32* graphics, cairo_surface_t* source, int x, int y);
void canvas_set_line_width(CairoGraphicsWin32* graphics, double width);
// On the overlay form a fill or stroke toggles the current path as one overlay shape (in
// inverting ink, whatever the source) and clears the path; painting there draws nothing,
// since inverting the whole view is no overlay.
void canvas_fill(CairoGraphicsWin32* graphics);
void canvas_stroke(CairoGraphicsWin32* graphics);
void canvas_paint(CairoGraphicsWin32* graphics);
void canvas_save(CairoGraphicsWin32* graphics);
void canvas_restore(CairoGraphicsWin32* graphics);
void canvas_destroy_context(CairoGraphicsWin32* graphics);
void canvas_destroy_surface(CairoGraphicsWin32* graphics);
void canvas_destroy_all(CairoGraphicsWin32* graphics);

// An image surface owned by whoever created it.
class CairoImageSurfaceWin32 {
public:
    cairo_surface_t* surface = nullptr;
};

cairo_surface_t* canvas_image_surface_create(CairoImageSurfaceWin32* image, cairo_format_t format,
                                             int width, int height);
void canvas_surface_destroy(CairoImageSurfaceWin32* image);
int canvas_image_surface_get_width(const CairoImageSurfaceWin32* image);
unsigned char* canvas_image_surface_get_data(const CairoImageSurfaceWin32* image);
int canvas_image_surface_get_stride(const CairoImageSurfaceWin32* image);
void canvas_surface_flush(CairoImageSurfaceWin32* image);
void canvas_surface_mark_dirty(CairoImageSurfaceWin32* image);
