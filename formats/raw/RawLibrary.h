#pragma once
// The library's decoder with the few protected steps the program runs itself.

#include <libraw/libraw.h>

#include "formats/raw/RawThumbnailWriters.h"

class RawLibrary : public LibRaw {
public:
    using LibRaw::gamma_curve;
    // Whether the camera's colours are taken as they are (no colour matrix).
    bool RawColor() const { return libraw_internal_data.internal_output_params.raw_color; }
    // Where the embedded thumbnail starts in the file; 0 when there is none.
    INT64 ThumbnailOffset() const { return libraw_internal_data.internal_data.toffset; }
    // The thumbnail's extra header value (the colour count of planar thumbnails).
    unsigned ThumbnailMisc() const { return libraw_internal_data.unpacker_data.thumb_misc; }
    bool BigEndian() const { return libraw_internal_data.unpacker_data.order == 0x4d4d; }
    // Whether the thumbnail is raw data the library develops like an image.
    bool DevelopsThumbnail() const { return thumb_load_raw != nullptr; }
    // The writer's kind of the thumbnail identification found; 0 for none.
    int ThumbnailKind() const
    {
        if (write_thumb == &RawLibrary::jpeg_thumb)
            return kRawThumbJpeg;
        if (write_thumb == &RawLibrary::ppm_thumb)
            return kRawThumbPacked8;
        if (write_thumb == &RawLibrary::ppm16_thumb)
            return kRawThumbPacked16;
        if (write_thumb == &RawLibrary::layer_thumb)
            return kRawThumbLayered;
        if (write_thumb == &RawLibrary::rollei_thumb)
            return kRawThumbRollei;
        return 0;
    }
};
