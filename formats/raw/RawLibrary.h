#pragma once
// The library's decoder with the few protected steps the program runs itself.

#include <libraw/libraw.h>

class RawLibrary : public LibRaw {
public:
    using LibRaw::gamma_curve;
    // Whether the camera's colours are taken as they are (no colour matrix).
    bool RawColor() const { return libraw_internal_data.internal_output_params.raw_color; }
};
