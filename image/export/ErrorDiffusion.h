#pragma once
// Floyd-Steinberg error diffusion to a palette, over rows of levels.

#include <cstdint>

#include "image/export/InverseColourMap.h"
#include "platform/gdi_palette.h"
#include "platform/win_types.h"

// A pixel's levels on their way through the diffusion: blue, green, red and a spare lane,
// so that the three move together in one register.
using DiffusionLevels = std::int16_t __attribute__((vector_size(8)));

// `width` 3-byte pixels (blue, green, red) to levels and back.
void LoadDiffusionLevels(const BYTE* pixels, LONG width, DiffusionLevels* levels);
void StoreDiffusionLevels(const DiffusionLevels* levels, LONG width, BYTE* pixels);

class ErrorDiffusion {
public:
    // `colours`: the 256 colours the indices stand for; `nearest` finds a level's index.
    ErrorDiffusion(const PALETTEENTRY* colours, InverseColourMap& nearest);

    // Diffuses rows[0] to rows[count - 1] in turn, each `width` pixels long; rows[count] only
    // receives errors. Each pixel is mapped to its nearest entry, whose index goes to
    // indices[r][x] and whose colour replaces the pixel, and its error is passed on to the
    // pixels not yet done: 7/16 to the next pixel of the row, 3/16, 5/16 and 1/16 to the
    // pixels of the row below left of, under and right of it. Each share is cut towards zero
    // and the level it lands on clamped to a byte at once.
    void DiffuseRows(DiffusionLevels* const* rows, int count, LONG width, BYTE* const* indices);

private:
    struct RowInFlight;
    // Fewer rows than are diffused together, Rows at most.
    template <int Rows>
    void DiffuseFewer(DiffusionLevels* const* rows, int count, LONG width, BYTE* const* indices);
    template <int Rows>
    void DiffuseTogether(DiffusionLevels* const* rows, LONG width, BYTE* const* indices);
    // Steps [step, end) of Rows rows with every row inside its width, up to the first step
    // meeting a colour whose answers are not yet filled; returns the step it stopped at.
    template <int Rows>
    LONG DiffuseInside(RowInFlight* flight, LONG step, LONG end);

    DiffusionLevels m_colours[256];
    InverseColourMap& m_nearest;
};
