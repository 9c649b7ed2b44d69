/*
 * Turns a table's code-length counts and symbols into canonical codes, given out in rising order,
 * and fills the arrays that Decode reads.
 */
#include "formats/jpeg/jpeg_huffman_decoder.h"

#include <algorithm>

bool JpegHuffmanDecoder::Build(const JHUFF_TBL& table)
{
    int code = 0;
    int k = 0;
    for (int length = 1; length <= kLongestCode; ++length, code <<= 1) {
        const int count = table.bits[length];
        if (k + count > 256 || code + count > (1 << length))
            return false;
        valueOffset[length] = k - code;
        for (int i = 0; i < count; ++i, ++k, ++code) {
            values[k] = table.huffval[k];
            if (length <= kLookupBits) {
                // Code 01 of length 2 fills entries 128 to 255, whatever seven bits follow it.
                const int first = code << (kLookupBits - length);
                std::fill_n(lookup.begin() + first, 1 << (kLookupBits - length),
                            std::uint16_t(length << 8 | table.huffval[k]));
            }
        }
        maxCode[length] = count > 0 ? code - 1 : -1;
    }
    return true;
}
