#pragma once
// The library's decoder with the few protected steps the program runs itself.

#include <libraw/libraw.h>

class RawLibrary : public LibRaw {
public:
    using LibRaw::gamma_curve;
};
