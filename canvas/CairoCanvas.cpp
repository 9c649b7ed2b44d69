/*
 * Passes drawing calls on to cairo, and sends fills and strokes to the overlay when the canvas has
 * one. One of the two create calls comes first and makes the surface, then the context on it.
 * Paths, clips and line widths go to that context in both forms; with dc set, a fill or stroke
 * copies the path out of the context and hands it to the overlay. The destroy calls leave null
 * pointers behind, so a canvas can be tested for a context and created again.
 */
#include "canvas/CairoCanvas.h"

#include "canvas/ViewOverlay.h"

void CairoGraphicsWin32::MoveTo(double x, double y)
{
    cairo_move_to(context, x, y);
}

void CairoGraphicsWin32::LineTo(double x, double y)
{
    cairo_line_to(context, x, y);
}

void CairoGraphicsWin32::Rectangle(int x, int y, int width, int height)
{
    cairo_rectangle(context, x, y, width, height);
}

void canvas_create_for_dc(CairoGraphicsWin32* graphics, std::shared_ptr<ViewOverlay> dc)
{
    // The context only collects paths; a recording surface bounded to the client area gives
    // it the extent a window context has without keeping pixels.
    const cairo_rectangle_t extent{0.0, 0.0, static_cast<double>(dc ? dc->ClientWidth() : 0),
                                   static_cast<double>(dc ? dc->ClientHeight() : 0)};
    // The extent above is computed first because the move leaves the parameter empty. The old
    // surface and context are overwritten, not released, so a canvas in use goes through
    // canvas_destroy_all first, as BindToView does.
    graphics->dc = std::move(dc);
    graphics->surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extent);
    graphics->context = cairo_create(graphics->surface);
}

void canvas_create_image(CairoGraphicsWin32* graphics, cairo_format_t format, int width, int height)
{
    // Fill, stroke and paint choose their form by dc alone, so it must be null for drawing to
    // reach the image.
    graphics->dc.reset();
    graphics->surface = cairo_image_surface_create(format, width, height);
    graphics->context = cairo_create(graphics->surface);
}

void canvas_clip_extents(CairoGraphicsWin32* graphics, double* x1, double* y1, double* x2,
                         double* y2)
{
    cairo_clip_extents(graphics->context, x1, y1, x2, y2);
}

void canvas_set_source_surface(CairoGraphicsWin32* graphics, cairo_surface_t* source, int x, int y)
{
    cairo_set_source_surface(graphics->context, source, x, y);
}

void canvas_set_line_width(CairoGraphicsWin32* graphics, double width)
{
    cairo_set_line_width(graphics->context, width);
}

namespace {

// The current path in device coordinates, as the overlay keeps it, then cleared.
void ToggleOverlayPath(CairoGraphicsWin32* graphics, bool fill)
{
    // cairo_copy_path returns user coordinates, so the matrix is the identity during the copy:
    // under a scale of 2, a point added as (10, 5) is copied as (20, 10). The path is not part of
    // what cairo_save keeps, so the restore brings back only the matrix.
    cairo_t* cr = graphics->context;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_restore(cr);
    graphics->dc->DrawPath(path, fill, cairo_get_line_width(cr));
    cairo_path_destroy(path);
    // Copying leaves the path in place, whereas cairo_fill and cairo_stroke consume it. Left
    // there, this shape would be toggled again along with the next one.
    cairo_new_path(cr);
}

} // namespace

void canvas_fill(CairoGraphicsWin32* graphics)
{
    if (graphics->dc)
        ToggleOverlayPath(graphics, true);
    else
        cairo_fill(graphics->context);
}

void canvas_stroke(CairoGraphicsWin32* graphics)
{
    if (graphics->dc)
        ToggleOverlayPath(graphics, false);
    else
        cairo_stroke(graphics->context);
}

void canvas_paint(CairoGraphicsWin32* graphics)
{
    if (!graphics->dc)
        cairo_paint(graphics->context);
}

void canvas_save(CairoGraphicsWin32* graphics)
{
    cairo_save(graphics->context);
}

void canvas_restore(CairoGraphicsWin32* graphics)
{
    cairo_restore(graphics->context);
}

void canvas_destroy_context(CairoGraphicsWin32* graphics)
{
    cairo_destroy(graphics->context);
    // The draw core tests this pointer before it destroys or rebuilds a canvas.
    graphics->context = nullptr;
}

void canvas_destroy_surface(CairoGraphicsWin32* graphics)
{
    cairo_surface_destroy(graphics->surface);
    graphics->surface = nullptr;
}

void canvas_destroy_all(CairoGraphicsWin32* graphics)
{
    canvas_destroy_context(graphics);
    canvas_destroy_surface(graphics);
}

cairo_surface_t* canvas_image_surface_create(CairoImageSurfaceWin32* image, cairo_format_t format,
                                             int width, int height)
{
    // On failure cairo returns a surface in an error state, not null, so a null test on the result
    // does not catch it.
    image->surface = cairo_image_surface_create(format, width, height);
    return image->surface;
}

void canvas_surface_destroy(CairoImageSurfaceWin32* image)
{
    cairo_surface_destroy(image->surface);
    image->surface = nullptr;
}

int canvas_image_surface_get_width(const CairoImageSurfaceWin32* image)
{
    return cairo_image_surface_get_width(image->surface);
}

unsigned char* canvas_image_surface_get_data(const CairoImageSurfaceWin32* image)
{
    return cairo_image_surface_get_data(image->surface);
}

int canvas_image_surface_get_stride(const CairoImageSurfaceWin32* image)
{
    return cairo_image_surface_get_stride(image->surface);
}

void canvas_surface_flush(CairoImageSurfaceWin32* image)
{
    // Needed before the pixels are touched through the data pointer, so that pending drawing has
    // reached them.
    cairo_surface_flush(image->surface);
}

void canvas_surface_mark_dirty(CairoImageSurfaceWin32* image)
{
    // Needed after the pixels were written directly, before cairo uses the surface again.
    cairo_surface_mark_dirty(image->surface);
}
