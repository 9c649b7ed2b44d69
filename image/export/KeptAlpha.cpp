/*
 * Tells how much transparency survives in each save format, and from that whether a palette file
 * would lose part of an alpha plane.
 */
#include "image/export/KeptAlpha.h"

#include <algorithm>

#include "image/ImageFormatRegistry.h"

KeptAlpha AlphaKeptBy(int saveFormat, int bits)
{
    switch (saveFormat) {
    case kSaveFormatTiff: // extra samples beside palette, grey and colour pixels alike
        return KeptAlpha::Full;
    case kSaveFormatPng:
        return bits >= 24 ? KeptAlpha::Full : KeptAlpha::OnOff;
    case kSaveFormatTga: // colour-mapped files hold no alpha; 32-bit files hold all of it
        return bits >= 24 ? KeptAlpha::Full : KeptAlpha::None;
    case kSaveFormatGif:
        return KeptAlpha::OnOff;
    default:
        return KeptAlpha::None;
    }
}

bool AlphaNeedsTrueColour(int saveFormat, const BYTE* alpha, std::size_t count)
{
    // Where true colour does not keep all the alpha either, as with GIF, the greater depth would
    // gain nothing.
    if (!alpha || AlphaKeptBy(saveFormat, 24) != KeptAlpha::Full)
        return false;
    const BYTE* end = alpha + count;
    switch (AlphaKeptBy(saveFormat, 8)) {
    case KeptAlpha::None:
        return std::any_of(alpha, end, [](BYTE a) { return a != 255; });
    case KeptAlpha::OnOff:
        // Values 0 and 255 fit one transparent entry; a single 128 is enough to need true colour.
        return std::any_of(alpha, end, [](BYTE a) { return a != 0 && a != 255; });
    case KeptAlpha::Full:
        return false;
    }
    return false;
}
