#pragma once
// PSD files built byte by byte: big-endian fields, sections with their length prefixes, layer
// records with their channel data.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/win_types.h"

struct PsdBytes {
    std::vector<BYTE> bytes;

    PsdBytes& U8(int v)
    {
        bytes.push_back(BYTE(v));
        return *this;
    }
    PsdBytes& U16(int v) { return U8(v >> 8).U8(v); }
    PsdBytes& U32(std::uint32_t v) { return U16(int(v >> 16)).U16(int(v & 0xFFFF)); }
    PsdBytes& Text(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    PsdBytes& Add(const std::vector<BYTE>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    PsdBytes& Add(const PsdBytes& more) { return Add(more.bytes); }
    // A length-prefixed block.
    PsdBytes& Block(const PsdBytes& content)
    {
        return U32(std::uint32_t(content.bytes.size())).Add(content);
    }
    // A byte-counted string padded so that its bytes are a multiple of `multiple`.
    PsdBytes& Pascal(const std::string& s, std::size_t multiple)
    {
        U8(int(s.size())).Text(s);
        for (std::size_t n = s.size() + 1; n % multiple; ++n)
            U8(0);
        return *this;
    }
};

// An image resource.
inline PsdBytes PsdResource(int id, const PsdBytes& data, const std::string& signature = "8BIM")
{
    PsdBytes r;
    r.Text(signature).U16(id).U16(0).Block(data);
    if (data.bytes.size() % 2)
        r.U8(0);
    return r;
}

// Channel data: raw rows of the given bytes.
inline std::vector<BYTE> PsdRawChannel(const std::vector<BYTE>& pixels)
{
    PsdBytes c;
    c.U16(0).Add(pixels);
    return c.bytes;
}

struct PsdLayerSpec {
    int top = 0, left = 0, bottom = 0, right = 0;
    std::vector<std::pair<int, std::vector<BYTE>>> channels; // id, channel data
    std::string blend = "norm";
    int opacity = 255;
    int flags = 0;
    PsdBytes mask; // 0, 20 or 36 bytes of mask data
    std::string name = "Layer";
    PsdBytes blocks; // additional information blocks
};

// An opaque layer of `width` x `height` at (left, top) with RGB and transparency channels,
// every colour byte `value`.
inline PsdLayerSpec PsdPlacedLayer(const std::string& name, int left, int top, int width,
                                   int height, int value)
{
    PsdLayerSpec layer;
    layer.name = name;
    layer.left = left;
    layer.top = top;
    layer.right = left + width;
    layer.bottom = top + height;
    const std::vector<BYTE> plane(std::size_t(width * height), BYTE(value));
    layer.channels = {{-1, PsdRawChannel(std::vector<BYTE>(plane.size(), 255))},
                      {0, PsdRawChannel(plane)},
                      {1, PsdRawChannel(plane)},
                      {2, PsdRawChannel(plane)}};
    return layer;
}

inline PsdBytes PsdInfoBlock(const std::string& key, const PsdBytes& data)
{
    PsdBytes b;
    b.Text("8BIM").Text(key).Block(data);
    return b;
}

struct PsdFixture {
    int channels = 3;
    int rows = 2;
    int columns = 2;
    int depth = 8;
    int mode = 3;
    PsdBytes colourData;
    PsdBytes resources;
    std::vector<PsdLayerSpec> layers;
    bool negativeCount = false;
    PsdBytes merged; // compression and data; empty: raw zeros for every channel

    std::vector<BYTE> Build() const
    {
        PsdBytes f;
        f.Text("8BPS").U16(1).U16(0).U16(0).U16(0).U16(channels).U32(rows).U32(columns);
        f.U16(depth).U16(mode).Block(colourData).Block(resources);
        PsdBytes section;
        if (!layers.empty()) {
            PsdBytes info;
            info.U16(negativeCount ? -int(layers.size()) : int(layers.size()));
            for (const PsdLayerSpec& l : layers) {
                info.U32(l.top).U32(l.left).U32(l.bottom).U32(l.right).U16(int(l.channels.size()));
                for (const auto& [id, data] : l.channels)
                    info.U16(id).U32(std::uint32_t(data.size()));
                PsdBytes extra;
                extra.Block(l.mask).U32(0).Pascal(l.name, 4).Add(l.blocks);
                info.Text("8BIM").Text(l.blend).U8(l.opacity).U8(0).U8(l.flags).U8(0).Block(extra);
            }
            for (const PsdLayerSpec& l : layers)
                for (const auto& channel : l.channels)
                    info.Add(channel.second);
            section.Block(info);
        }
        f.Block(section);
        if (merged.bytes.empty()) {
            f.U16(0);
            f.Add(std::vector<BYTE>(std::size_t(channels) * rows * columns * depth / 8, 0));
        } else {
            f.Add(merged);
        }
        return f.bytes;
    }
};
