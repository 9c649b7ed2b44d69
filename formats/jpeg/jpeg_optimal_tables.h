#pragma once
// The Huffman code that fits counted symbols best, built by the procedure of the JPEG
// standard's Annex K.2, so that its tables equal those libjpeg's own optimisation makes.

#include <array>
#include <cstdio>

#include <jpeglib.h>

// How often each symbol of one table occurs in a scan.
using JpegSymbolFrequencies = std::array<long, 256>;

// Something for each DC and AC table slot of a frame, and which slots its scan uses.
template <class Entry> struct JpegPerTable {
    std::array<Entry, NUM_HUFF_TBLS> dc{};
    std::array<Entry, NUM_HUFF_TBLS> ac{};
    std::array<bool, NUM_HUFF_TBLS> dcUsed{};
    std::array<bool, NUM_HUFF_TBLS> acUsed{};
};

// Fills `table`'s code-length counts and symbols with the optimal code for `frequencies`: no
// code of all ones and none longer than 16 bits. False when, before that limit, a code would
// be longer than 32 bits. Symbols that never occur get no code.
bool jpeg_optimal_table(const JpegSymbolFrequencies& frequencies, JHUFF_TBL* table);
