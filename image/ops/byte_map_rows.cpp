#include "image/ops/byte_map_rows.h"

#include "platform/processor_features.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// Whole groups of 64 bytes; returns the bytes done. Each permute picks from 128 entries by
// the low seven bits; the top bit chooses the half.
[[gnu::target("avx512f,avx512bw,avx512vbmi")]] int map_bytes_wide(BYTE* bytes, int count,
                                                                  const ByteMap& map)
{
    const __m512i low0 = _mm512_loadu_si512(map.data());
    const __m512i low1 = _mm512_loadu_si512(map.data() + 64);
    const __m512i high0 = _mm512_loadu_si512(map.data() + 128);
    const __m512i high1 = _mm512_loadu_si512(map.data() + 192);
    const int whole = count / 64 * 64;
    for (int i = 0; i < whole; i += 64) {
        const __m512i index = _mm512_loadu_si512(bytes + i);
        const __m512i low = _mm512_permutex2var_epi8(low0, index, low1);
        const __m512i high = _mm512_permutex2var_epi8(high0, index, high1);
        _mm512_storeu_si512(bytes + i,
                            _mm512_mask_blend_epi8(_mm512_movepi8_mask(index), low, high));
    }
    return whole;
}

} // namespace

#pragma GCC diagnostic pop

#endif

void map_bytes(BYTE* bytes, int count, const ByteMap& map)
{
    int done = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (ProcessorHasAvx512Vbmi())
        done = map_bytes_wide(bytes, count, map);
#endif
    for (int i = done; i < count; ++i)
        bytes[i] = map[bytes[i]];
}
