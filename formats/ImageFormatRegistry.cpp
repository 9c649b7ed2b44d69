/*
 * Keeps the tables that loading and saving consult: readers by file type code, writers by save
 * format number. Lookups and registrations alike reach them through registry(), which adds the
 * built-in formats on first use, so a lookup needs no earlier set-up call.
 */
#include "formats/ImageFormatRegistry.h"

#include <map>

#include "formats/bmp/BmpFile.h"
#include "formats/gif/GifFile.h"
#include "formats/jpeg/JpegFile.h"
#include "formats/pcx/PcxFile.h"
#include "formats/photocd/PhotoCdFile.h"
#include "formats/png/PngFile.h"
#include "formats/psd/PsdFile.h"
#include "formats/raw/RawFormat.h"
#include "formats/tga/TgaFile.h"
#include "formats/tiff/TiffFile.h"

namespace {

struct Registry {
    std::map<FileTypeCode, ImageFileReader> readers;
    std::map<int, ImageFileWriter> writers;
    bool builtInRegistered = false;
};

// The formats built into the program; each new format adds its line.
void RegisterBuiltInImageFormats()
{
    RegisterBmpFormat();
    RegisterGifFormat();
    RegisterJpegFormat();
    RegisterPcxFormat();
    RegisterPhotoCdFormat();
    RegisterPngFormat();
    RegisterPsdFormat();
    RegisterRawFormat();
    RegisterTgaFormat();
    RegisterTiffFormat();
}

Registry& registry()
{
    static Registry instance;
    // A nested call finds the flag set and gets the partly filled tables, instead of recursing
    // without end.
    if (!instance.builtInRegistered) {
        instance.builtInRegistered = true; // before the calls, which come back here
        RegisterBuiltInImageFormats();
    }
    return instance;
}

// Returns the entry held before, or null, so a caller can put it back later. A null value erases
// the key rather than storing null.
template <typename Map, typename Value>
Value exchange(Map& map, typename Map::key_type key, Value value)
{
    auto it = map.find(key);
    Value previous = it == map.end() ? nullptr : it->second;
    if (value)
        map[key] = value;
    else if (it != map.end())
        map.erase(it);
    return previous;
}

// Uses find, not the index operator, so asking for an unknown key yields null without adding an
// entry.
template <typename Map>
typename Map::mapped_type lookup(const Map& map, typename Map::key_type key)
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

} // namespace

ImageFileReader FindImageReader(FileTypeCode code)
{
    return lookup(registry().readers, code);
}

ImageFileWriter FindImageWriter(int saveFormat)
{
    return lookup(registry().writers, saveFormat);
}

ImageFileReader RegisterImageReader(FileTypeCode code, ImageFileReader reader)
{
    return exchange(registry().readers, code, reader);
}

ImageFileWriter RegisterImageWriter(int saveFormat, ImageFileWriter writer)
{
    return exchange(registry().writers, saveFormat, writer);
}
