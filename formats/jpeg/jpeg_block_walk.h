#pragma once
// The AC symbols of one block in the encoder's order: each a run of zeros and the size of the
// coefficient after it, runs of 16 zeros before a later coefficient, and an end of block when
// zeros close it.

#include <cstdio>

#include <jpeglib.h>

// `nextSymbol()` gives the next AC symbol, negative where the data is broken;
// `coefficient(size)` is told the size of each nonzero coefficient in turn. False for a broken
// symbol or one that runs past the block's 64 coefficients.
template <class NextSymbol, class Coefficient>
bool walk_ac_symbols(NextSymbol&& nextSymbol, Coefficient&& coefficient)
{
    for (int k = 1; k < DCTSIZE2; ++k) {
        const int symbol = nextSymbol();
        if (symbol < 0)
            return false;
        const int run = symbol >> 4;
        const int size = symbol & 15;
        if (size == 0) {
            if (run == 0)
                return true;
            if (run != 15 || k + 16 >= DCTSIZE2)
                return false;
            k += 15;
            continue;
        }
        k += run;
        if (k >= DCTSIZE2)
            return false;
        coefficient(size);
    }
    return true;
}
