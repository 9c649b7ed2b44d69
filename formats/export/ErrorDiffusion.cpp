#include "formats/export/ErrorDiffusion.h"

namespace {

// A share of an error added to a colour level, the sum clamped to a byte.
template <int Weight>
inline int add_share(int level, int error)
{
    const int value = level + error * Weight / 16;
    return value < 0 ? 0 : value > 255 ? 255 : value;
}

} // namespace

// The levels travel in registers: the pixel being mapped (its 7/16 share already in), and the
// two pixels below it still taking shares; each byte is stored once it is final.
void DiffuseRowError(BYTE* row, BYTE* below, LONG width, const PALETTEENTRY* colours,
                     InverseColourMap& nearest, BYTE* indices)
{
    if (width <= 0)
        return;
    int current[3] = {row[0], row[1], row[2]};
    int under[3] = {below[0], below[1], below[2]};
    int underLeft[3] = {0, 0, 0};
    const LONG last = width - 1;
    for (LONG x = 0;; ++x, row += 3, below += 3) {
        const BYTE index = nearest(current[2], current[1], current[0]);
        indices[x] = index;
        const PALETTEENTRY& e = colours[index];
        const int error[3] = {current[0] - e.peBlue, current[1] - e.peGreen,
                              current[2] - e.peRed};
        row[0] = e.peBlue;
        row[1] = e.peGreen;
        row[2] = e.peRed;
        for (int c = 0; c < 3; ++c) {
            if (x > 0)
                below[c - 3] = BYTE(add_share<3>(underLeft[c], error[c]));
            under[c] = add_share<5>(under[c], error[c]);
        }
        if (x == last)
            break;
        for (int c = 0; c < 3; ++c) {
            current[c] = add_share<7>(row[3 + c], error[c]);
            underLeft[c] = under[c];
            under[c] = add_share<1>(below[3 + c], error[c]);
        }
    }
    for (int c = 0; c < 3; ++c)
        below[c] = BYTE(under[c]);
}
