#pragma once
// Built-in pictures (res/built_in_pictures.h) decoded into image surfaces, so that image
// routines can start from a frame or a grain picture.

#include <cairo.h>

#include "platform/win_types.h"

// Holds one decoded picture: an ARGB32 surface for PNG pictures (alpha kept), RGB24 for JPEG.
class CGdiPlusBitmap {
public:
    CGdiPlusBitmap() = default;
    virtual ~CGdiPlusBitmap();
    CGdiPlusBitmap(const CGdiPlusBitmap&) = delete;
    CGdiPlusBitmap& operator=(const CGdiPlusBitmap&) = delete;

    // Destroys the picture.
    void Empty();
    cairo_surface_t* GetBitmap() const { return m_pBitmap; }

protected:
    cairo_surface_t* m_pBitmap = nullptr; // owned
};

class GResource : public CGdiPlusBitmap {
public:
    // Empties, then decodes the built-in picture of that id and type ("PNG" or "JPG"). False,
    // and empty, when there is no such picture or it does not decode.
    bool Load(UINT id, const char* type);
};
