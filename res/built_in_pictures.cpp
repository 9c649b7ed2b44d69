/*
 * Finds a built-in picture in two steps: id and type select a file name from a small table, and
 * that name selects the bytes among the embedded files. Nothing is copied; the result points into
 * the embedded data.
 */
#include "res/built_in_pictures.h"

#include <strings.h>

#include <cstring>

namespace {

struct PictureResource {
    unsigned id;
    const char* type;
    const char* file;
};

const PictureResource kPictureResources[] = {
    {IDR_FRAME_JAGGED, kPictureTypePng, "frame_jagged.png"},
    {IDR_FRAME_OLD_BLACK, kPictureTypePng, "frame_old_black.png"},
    {IDR_FRAME_VINTAGE_MATTE, kPictureTypePng, "frame_vintage_matte.png"},
    {IDR_GRAIN_LARGE, kPictureTypeJpeg, "grain_large.jpg"},
    {IDR_GRAIN_MEDIUM, kPictureTypeJpeg, "grain_medium.jpg"},
    {IDR_GRAIN_SMALL, kPictureTypeJpeg, "grain_small.jpg"},
    {IDR_GRAIN_TINY, kPictureTypeJpeg, "grain_tiny.jpg"},
    {IDR_PICTURE_SWATCH, kPictureTypePng, "swatch.png"},
};

} // namespace

BuiltInPicture FindBuiltInPicture(unsigned id, const char* type)
{
    for (const PictureResource& resource : kPictureResources) {
        // A null type matches no row, and testing it here keeps it away from strcasecmp.
        if (resource.id != id || !type || strcasecmp(resource.type, type) != 0)
            continue;
        // File names must match exactly, case included; if no embedded file has the name, the
        // search ends in the empty result.
        for (std::size_t i = 0; i < kEmbeddedPictureCount; ++i)
            if (std::strcmp(kEmbeddedPictures[i].name, resource.file) == 0)
                return {kEmbeddedPictures[i].bytes, kEmbeddedPictures[i].size};
    }
    return {nullptr, 0};
}
