#pragma once
// Pixel data of the older PSD reader: PackBits in its row and streaming forms, layer
// channels, and the composite image decoded into one interleaved buffer.

#include <cstdint>
#include <vector>

#include "formats/psd_old/psd_old_state.h"

namespace psd_old {

// One layer row of `width` bytes. A run past the row's end is cut there. False when the input
// runs out first. -128 is no operation.
bool psd_unpack_packbits_row(PsdInput& in, BYTE* row, int width);
// Up to `count` bytes into out[0], out[step], ... drawing on `budget` input bytes, which every
// header and data byte consumed lowers; a run past `count` is cut there. Returns the bytes
// produced.
std::uint64_t psd_unpack_packbits_strided(PsdInput& in, BYTE* out, int step, std::uint64_t count,
                                          std::uint64_t& budget);
// A layer channel's rows one after another, raw or PackBits, without holding the channel.
class PsdChannelRows {
public:
    // False for a compression other than 0 and 1, or data too short for the channel.
    bool Open(const PsdInput& file, const PsdChannelRecord& channel);
    // The next row's width bytes, valid until the next call; null when the data end first.
    const BYTE* NextRow();

private:
    PsdInput m_in{nullptr, 0};
    int m_compression = 0;
    int m_width = 0;
    std::vector<BYTE> m_row;
};

// A layer channel's width x height bytes; false as PsdChannelRows would fail.
bool psd_unpack_layer_channel(const PsdInput& file, const PsdChannelRecord& channel,
                              std::vector<BYTE>& out);

// The composite image, `step` bytes per pixel, interleaved: the file's channels in order, or
// after a CMYK conversion red, green, blue and the fifth channel as alpha.
struct PsdComposite {
    std::vector<BYTE> pixels;
    int step = 0;
};
// False for damaged data, a compression other than 0 and 1, or a bitmap image of more than
// one channel.
bool psd_read_composite(const PsdInput& file, const PsdReadState& state, PsdComposite& out);

// One byte per bit, most significant first: a set bit is black (0), a clear one white (255).
// Each row of the bits starts on a byte boundary.
void psd_bitmap_to_grey(const BYTE* bits, int columns, int rows, BYTE* out);
// Cyan, magenta, yellow and black (each stored inverted: 255 is no ink) into red, green and blue
// in the first three bytes.
void psd_cmyk_pixel_convert(BYTE* pixel);

} // namespace psd_old
