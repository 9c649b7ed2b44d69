#pragma once
// The pixels of a TIFF page as the PDF writer and the page-to-DIB conversion take them.

#include <cstdint>
#include <vector>

#include "formats/pdf/TiffPdfSource.h"

// R, G, B bytes per pixel, top row first, whatever the page's colour model.
bool read_page_rgb(const TiffPdfSource& source, std::vector<uint8_t>& out);

// How 1-bit samples come out: black 0 and white 255, or their bit.
enum class BilevelSamples { AsGrey, AsIndex };
// One byte per pixel from the first sample of each, top row first: 1-bit samples as chosen,
// 2- to 8-bit samples as their values, 16-bit samples cut to their high byte. False for
// other depths or a damaged page.
bool read_page_samples(const TiffPdfSource& source, BilevelSamples bilevel,
                       std::vector<uint8_t>& out);

// 2^indexBits entries of R, G, B: the TIFF palette, or a grey ramp (falling for
// min-is-white pages).
std::vector<uint8_t> page_colour_table(const TiffPdfSource& source, int indexBits);
