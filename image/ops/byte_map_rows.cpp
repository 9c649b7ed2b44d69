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

// Whole groups of 32 bytes; returns the bytes done. A byte shuffle picks from 16 entries, so
// each sixteenth of the table is looked up in turn: the index's bytes outside that sixteenth
// are pushed to 128 or more (its high nibble xor the sixteenth's, saturated up by 0x70), where
// the shuffle gives 0, and the sixteen results are or-ed together.
[[gnu::target("avx2")]] int map_bytes_avx2(BYTE* bytes, int count, const ByteMap& map)
{
    __m256i sixteenths[16];
    for (int k = 0; k < 16; ++k)
        sixteenths[k] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(map.data() + 16 * k)));
    const __m256i push = _mm256_set1_epi8(0x70);
    const int whole = count / 32 * 32;
    for (int i = 0; i < whole; i += 32) {
        const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i));
        __m256i mapped = _mm256_setzero_si256();
        for (int k = 0; k < 16; ++k) {
            const __m256i within =
                _mm256_adds_epu8(_mm256_xor_si256(index, _mm256_set1_epi8(char(16 * k))), push);
            mapped = _mm256_or_si256(mapped, _mm256_shuffle_epi8(sixteenths[k], within));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(bytes + i), mapped);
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
    else if (ProcessorHasAvx2())
        done = map_bytes_avx2(bytes, count, map);
#endif
    for (int i = done; i < count; ++i)
        bytes[i] = map[bytes[i]];
}
