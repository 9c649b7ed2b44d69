// Images made from the pictures built into the program: decorative frames stretched to an
// image's size and the film grain textures.

#include <cairo.h>

#include <memory>

#include "image/DibImage.h"
#include "image/GResource.h"
#include "image/ops/unsharp_mask.h"
#include "res/built_in_pictures.h"

namespace {

unsigned frame_picture_id(int type)
{
    switch (type) {
    case 1: return IDR_FRAME_OLD_BLACK;
    case 2: return IDR_FRAME_VINTAGE_MATTE;
    default: return IDR_FRAME_JAGGED;
    }
}

unsigned grain_picture_id(int size)
{
    switch (size) {
    case 0: return IDR_GRAIN_LARGE;
    case 1: return IDR_GRAIN_MEDIUM;
    case 2: return IDR_GRAIN_SMALL;
    default: return IDR_GRAIN_TINY;
    }
}

CDibImage* load_picture(unsigned id, const char* type)
{
    GResource picture;
    return picture.Load(id, type) ? GdiplusBitmapToDib(picture.GetBitmap()) : nullptr;
}

// The picture drawn over a new transparent surface of the given size, bilinear.
cairo_surface_t* stretched(cairo_surface_t* picture, int width, int height)
{
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS)
        return target;
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, double(width) / cairo_image_surface_get_width(picture),
                double(height) / cairo_image_surface_get_height(picture));
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    // Edge pixels extend outwards instead of fading into transparency at the border.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    return target;
}

} // namespace

CDibImage* CDibImage::MakeDecorativeFrame(CImageDoc* doc, CProgressCtrl* progress, int type)
{
    if (m_nWidth <= 0 || m_nHeight <= 0)
        return nullptr;
    GResource picture;
    if (!picture.Load(frame_picture_id(type), kPictureTypePng))
        return nullptr;
    cairo_surface_t* bitmap = stretched(picture.GetBitmap(), m_nWidth, m_nHeight);
    std::unique_ptr<CDibImage> frame(GdiplusBitmapToDib(bitmap));
    cairo_surface_destroy(bitmap);
    if (!frame)
        return nullptr;
    UnsharpMask(doc, frame.get(), 1.5, 1.5, 5, 0, progress);
    return frame.release();
}

CDibImage* LoadGrainTexture(int size)
{
    return load_picture(grain_picture_id(size), kPictureTypeJpeg);
}

CDibImage* LoadBuiltInPicture2()
{
    return load_picture(IDR_PICTURE_SWATCH, kPictureTypePng);
}
