/*
 * Decodes pictures built into the program into cairo surfaces. Load empties the holder, finds the
 * picture's bytes by id and type, and sends PNG to cairo's stream reader and other types to the
 * JPEG decoder found in the format registry, which must be registered by then. Only a surface with
 * a good status is kept, and the destructor releases it.
 */
#include "image/GResource.h"

#include <strings.h>

#include <cstring>

#include "image/ImageFormatRegistry.h"
#include "image/dib_surface.h"
#include "res/built_in_pictures.h"

namespace {

struct ByteReader {
    const unsigned char* bytes;
    std::size_t size;
    std::size_t position = 0;
};

cairo_status_t read_bytes(void* closure, unsigned char* data, unsigned int length)
{
    auto* reader = static_cast<ByteReader*>(closure);
    // position never passes size, so this subtraction cannot wrap; a short remainder is an error,
    // not a partial read.
    if (length > reader->size - reader->position)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes + reader->position, length);
    reader->position += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_surface_t* decode_png(const BuiltInPicture& picture)
{
    ByteReader reader{picture.bytes, picture.size};
    return cairo_image_surface_create_from_png_stream(&read_bytes, &reader);
}

cairo_surface_t* decode_jpeg(const BuiltInPicture& picture)
{
    const ImageMemoryDecoder decode = FindImageDecoder(FILETYPE_JPEG);
    HGLOBAL dib = decode ? decode(picture.bytes, picture.size) : nullptr;
    cairo_surface_t* surface = dib_to_dib_section(dib);
    GlobalFree(dib);
    return surface;
}

} // namespace

CGdiPlusBitmap::~CGdiPlusBitmap()
{
    Empty();
}

void CGdiPlusBitmap::Empty()
{
    if (m_pBitmap)
        cairo_surface_destroy(m_pBitmap);
    m_pBitmap = nullptr;
}

bool GResource::Load(UINT id, const char* type)
{
    Empty();
    const BuiltInPicture picture = type ? FindBuiltInPicture(id, type) : BuiltInPicture{};
    if (!picture.bytes || picture.size == 0)
        return false;
    cairo_surface_t* bitmap =
        strcasecmp(type, kPictureTypePng) == 0 ? decode_png(picture) : decode_jpeg(picture);
    // cairo reports a failed PNG as a non-null surface with an error status, so the null test
    // alone would let it through.
    if (!bitmap || cairo_surface_status(bitmap) != CAIRO_STATUS_SUCCESS) {
        if (bitmap)
            cairo_surface_destroy(bitmap);
        return false;
    }
    m_pBitmap = bitmap;
    return true;
}
