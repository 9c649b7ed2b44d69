#pragma once
// Stored blue, green, red pixels as 32-bit lanes and back, and the rounding of clamp_to_byte
// in lanes: the parts the per-pixel colour-space kernels share in their vector forms. Eight
// pixels to 256-bit vectors for the 512-bit forms (eight doubles per vector), whose callers
// check ProcessorHasAvx512Vbmi() and ProcessorHasAvx512Vl() first; four pixels to 128-bit
// vectors for the AVX2 forms (four doubles per vector), whose callers check
// ProcessorHasAvx2(). Every function carries the processor features it needs.

#if defined(__x86_64__) && defined(__GNUC__)

#include <immintrin.h>

#include <cstring>

#include "platform/win_types.h"

#define BGR_LANES_TARGET                                                                           \
    [[gnu::target("avx512f,avx512bw,avx512vl,avx512vbmi"), gnu::optimize("fp-contract=off")]]

constexpr int kBgrLanes = 8;

struct BgrLanes {
    __m256i r, g, b;
};

// The lanes that hold `value`. A function rather than a lambda, as clang builds lambdas
// without their function's target.
BGR_LANES_TARGET inline __mmask8 lanes_equal(__m256i lanes, int value)
{
    return _mm256_cmpeq_epi32_mask(lanes, _mm256_set1_epi32(value));
}

// The first `lanes` pixels at `bgr` (the other lanes 0).
BGR_LANES_TARGET inline BgrLanes load_bgr_lanes(const BYTE* bgr, int lanes)
{
    alignas(32) static constexpr char kSpread[32] = {0,  1, 2,  0,  3,  4,  5,  0,  6,  7,  8,
                                                     0,  9, 10, 11, 0,  12, 13, 14, 0,  15, 16,
                                                     17, 0, 18, 19, 20, 0,  21, 22, 23, 0};
    // A whole group is read as 16 + 8 bytes: a masked read spans 32 bytes, and the store of
    // the group before, which spans into this one, would hold it back until that store is
    // done, one group after another.
    const __m256i bytes =
        lanes == kBgrLanes
            ? _mm256_inserti128_si256(
                  _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr))),
                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bgr + 16)), 1)
            : _mm256_maskz_loadu_epi8((1u << (3 * lanes)) - 1, bgr);
    const __m256i words = _mm256_maskz_permutexvar_epi8(
        0x77777777u, _mm256_load_si256(reinterpret_cast<const __m256i*>(kSpread)), bytes);
    const __m256i byte = _mm256_set1_epi32(0xFF);
    return {_mm256_srli_epi32(words, 16), _mm256_and_si256(_mm256_srli_epi32(words, 8), byte),
            _mm256_and_si256(words, byte)};
}

// Lanes of 0..255 written to the first `lanes` pixels at `bgr`.
BGR_LANES_TARGET inline void store_bgr_lanes(BYTE* bgr, int lanes, const BgrLanes& pixels)
{
    alignas(32) static constexpr char kPack[32] = {0,  1,  2,  4,  5,  6,  8,  9,  10, 12, 13,
                                                   14, 16, 17, 18, 20, 21, 22, 24, 25, 26, 28,
                                                   29, 30, 0,  0,  0,  0,  0,  0,  0,  0};
    const __m256i words = _mm256_or_si256(
        pixels.b, _mm256_or_si256(_mm256_slli_epi32(pixels.g, 8), _mm256_slli_epi32(pixels.r, 16)));
    const __m256i bytes =
        _mm256_permutexvar_epi8(_mm256_load_si256(reinterpret_cast<const __m256i*>(kPack)), words);
    if (lanes == kBgrLanes) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bgr), _mm256_castsi256_si128(bytes));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(bgr + 16), _mm256_extracti128_si256(bytes, 1));
    } else {
        _mm256_mask_storeu_epi8(bgr, (1u << (3 * lanes)) - 1, bytes);
    }
}

// clamp_to_byte of eight floats.
BGR_LANES_TARGET inline __m256i clamped_bytes(__m256 v)
{
    const __m256i rounded = _mm256_cvttps_epi32(_mm256_add_ps(v, _mm256_set1_ps(0.5f)));
    const __m256i low =
        _mm256_maskz_mov_epi32(_mm256_cmp_ps_mask(v, _mm256_setzero_ps(), _CMP_GT_OQ), rounded);
    return _mm256_mask_mov_epi32(low, _mm256_cmp_ps_mask(v, _mm256_set1_ps(255), _CMP_GE_OQ),
                                 _mm256_set1_epi32(255));
}

// clamp_to_byte(float(255 * x)) of eight doubles.
BGR_LANES_TARGET inline __m256i byte_of_unit(__m512d x)
{
    return clamped_bytes(_mm512_cvtpd_ps(_mm512_mul_pd(x, _mm512_set1_pd(255))));
}

// No fused multiply-add: every product is rounded on its own, as in the per-pixel forms.
#define BGR_QUAD_TARGET [[gnu::target("avx2")]]

constexpr int kBgrQuad = 4;

struct BgrQuad {
    __m128i r, g, b;
};

// The first `lanes` pixels at `bgr` (the other lanes 0), reading no byte past them.
BGR_QUAD_TARGET inline BgrQuad load_bgr_quad(const BYTE* bgr, int lanes)
{
    __m128i bytes;
    if (lanes == kBgrQuad) {
        int last;
        std::memcpy(&last, bgr + 8, sizeof last);
        bytes = _mm_insert_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bgr)), last, 2);
    } else {
        alignas(16) BYTE part[16] = {};
        std::memcpy(part, bgr, 3 * std::size_t(lanes));
        bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(part));
    }
    return {_mm_shuffle_epi8(bytes, _mm_setr_epi8(2, -1, -1, -1, 5, -1, -1, -1, 8, -1, -1, -1,
                                                  11, -1, -1, -1)),
            _mm_shuffle_epi8(bytes, _mm_setr_epi8(1, -1, -1, -1, 4, -1, -1, -1, 7, -1, -1, -1,
                                                  10, -1, -1, -1)),
            _mm_shuffle_epi8(bytes, _mm_setr_epi8(0, -1, -1, -1, 3, -1, -1, -1, 6, -1, -1, -1,
                                                  9, -1, -1, -1))};
}

// Lanes of 0..255 written to the first `lanes` pixels at `bgr`.
BGR_QUAD_TARGET inline void store_bgr_quad(BYTE* bgr, int lanes, const BgrQuad& pixels)
{
    const __m128i words = _mm_or_si128(
        pixels.b, _mm_or_si128(_mm_slli_epi32(pixels.g, 8), _mm_slli_epi32(pixels.r, 16)));
    const __m128i bytes = _mm_shuffle_epi8(
        words, _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1));
    if (lanes == kBgrQuad) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(bgr), bytes);
        const int last = _mm_extract_epi32(bytes, 2);
        std::memcpy(bgr + 8, &last, sizeof last);
    } else {
        alignas(16) BYTE part[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(part), bytes);
        std::memcpy(bgr, part, 3 * std::size_t(lanes));
    }
}

// clamp_to_byte of four floats.
BGR_QUAD_TARGET inline __m128i clamped_quad(__m128 v)
{
    const __m128i rounded = _mm_cvttps_epi32(_mm_add_ps(v, _mm_set1_ps(0.5f)));
    const __m128i low =
        _mm_and_si128(_mm_castps_si128(_mm_cmp_ps(v, _mm_setzero_ps(), _CMP_GT_OQ)), rounded);
    return _mm_blendv_epi8(low, _mm_set1_epi32(255),
                           _mm_castps_si128(_mm_cmp_ps(v, _mm_set1_ps(255), _CMP_GE_OQ)));
}

// clamp_to_byte(float(255 * x)) of four doubles.
BGR_QUAD_TARGET inline __m128i byte_of_unit_quad(__m256d x)
{
    return clamped_quad(_mm256_cvtpd_ps(_mm256_mul_pd(x, _mm256_set1_pd(255))));
}

#endif
