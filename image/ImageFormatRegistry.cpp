/*
 * Keeps three maps of function pointers: file readers and memory decoders by file-type code,
 * writers by save format. The Find functions return null for an unknown key, while the Register
 * functions replace an entry and hand back the old one.
 */
#include "image/ImageFormatRegistry.h"

#include <map>

namespace {

struct Registry {
    std::map<FileTypeCode, ImageFileReader> readers;
    std::map<int, ImageFileWriter> writers;
    std::map<FileTypeCode, ImageMemoryDecoder> decoders;
};

// Built on first use, so registration works even from another file's static initialiser.
Registry& registry()
{
    static Registry instance;
    return instance;
}

// A null value erases the entry. Passing the returned pointer back therefore restores the earlier
// state, even when nothing was registered before.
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

ImageMemoryDecoder FindImageDecoder(FileTypeCode code)
{
    return lookup(registry().decoders, code);
}

ImageMemoryDecoder RegisterImageDecoder(FileTypeCode code, ImageMemoryDecoder decoder)
{
    return exchange(registry().decoders, code, decoder);
}
