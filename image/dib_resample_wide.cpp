// The colour passes' inner loops in 512-bit vectors: sixteen source rows per step of pass
// one, fused multiply-adds, and bytes settled and packed a whole vector at a time.
//
// A fused step rounds once where a multiply and an add round twice, so the float sums stay
// within the bound dib_resample_colour.cpp allows for them: per list of n summed entries at
// most n roundings of the partial sums, one for joining the even and odd sums and the
// weights' own rounding to float, each at most 2^-24 of 255 x the absolute weights.

#include "image/dib_resample_kernels.h"
#include "platform/target_region.h"

#if defined(__x86_64__) && defined(__GNUC__)

#include <algorithm>
#include <cstdint>

#include <immintrin.h>

VELMORA_TARGET_BEGIN(avx512f,avx512bw)
// The compiler's 512-bit conversions start from an undefined vector, which it then warns of.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"

namespace {

constexpr int kLanes = 16;

// Sixteen vectors of sixteen 32-bit values, transposed in place: v[i][j] becomes v[j][i].
inline void Transpose(__m512i v[16])
{
    __m512i t[16];
    for (int i = 0; i < 16; i += 2) {
        t[i] = _mm512_unpacklo_epi32(v[i], v[i + 1]);
        t[i + 1] = _mm512_unpackhi_epi32(v[i], v[i + 1]);
    }
    // a[4 j + g], 128-bit lane L: value 4 L + j of rows 4 g .. 4 g + 3.
    __m512i a[16];
    for (int g = 0; g < 4; ++g) {
        a[g] = _mm512_unpacklo_epi64(t[4 * g], t[4 * g + 2]);
        a[4 + g] = _mm512_unpackhi_epi64(t[4 * g], t[4 * g + 2]);
        a[8 + g] = _mm512_unpacklo_epi64(t[4 * g + 1], t[4 * g + 3]);
        a[12 + g] = _mm512_unpackhi_epi64(t[4 * g + 1], t[4 * g + 3]);
    }
    for (int j = 0; j < 4; ++j) {
        const __m512i even01 = _mm512_shuffle_i32x4(a[4 * j], a[4 * j + 1], 0x88);
        const __m512i odd01 = _mm512_shuffle_i32x4(a[4 * j], a[4 * j + 1], 0xDD);
        const __m512i even23 = _mm512_shuffle_i32x4(a[4 * j + 2], a[4 * j + 3], 0x88);
        const __m512i odd23 = _mm512_shuffle_i32x4(a[4 * j + 2], a[4 * j + 3], 0xDD);
        v[j] = _mm512_shuffle_i32x4(even01, even23, 0x88);
        v[8 + j] = _mm512_shuffle_i32x4(even01, even23, 0xDD);
        v[4 + j] = _mm512_shuffle_i32x4(odd01, odd23, 0x88);
        v[12 + j] = _mm512_shuffle_i32x4(odd01, odd23, 0xDD);
    }
}

// Each sum - margin truncated to a whole number, and in `open` the lanes where
// sum + margin may reach the next one: there the float sum cannot decide the byte. Below 0
// the test is stricter than it must be (every such sum clamps to 0), which costs only a few
// double sums. sum - whole is exact (the two are within a factor of two of each other or
// whole is 0), and the margin leaves room for rounding sum - margin.
inline __m512 Settle(__m512 sum, __m512 margin, __m512 belowOne, __mmask16& open)
{
    const __m512 whole = _mm512_roundscale_ps(_mm512_sub_ps(sum, margin),
                                              _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    open = _mm512_cmp_ps_mask(_mm512_sub_ps(sum, whole), belowOne, _CMP_NLT_UQ);
    return whole;
}

// `out` has room for the values rounded up to a multiple of 64.
void TransposeSource(const BYTE* const* rows, int step, int first, int count,
                     const BYTE* const* ahead, int aheadBytes, float* scratch, float* out)
{
    const int values = 3 * count;
    const BYTE* from[kLanes];
    for (int l = 0; l < kLanes; ++l) {
        if (step == 3) {
            from[l] = rows[l] + 3 * first;
            continue;
        }
        BYTE* to = reinterpret_cast<BYTE*>(scratch) + std::size_t(l) * values;
        const BYTE* pixel = rows[l] + 4 * first;
        for (int j = 0; j < count; ++j) {
            to[3 * j] = pixel[4 * j];
            to[3 * j + 1] = pixel[4 * j + 1];
            to[3 * j + 2] = pixel[4 * j + 2];
        }
        from[l] = to;
    }
    // A line of each row ahead per piece: asked for all at once, the lines would fill the
    // core's queue of misses and stall it until the first came back.
    const int reach = aheadBytes + 63; // whole lines, wherever the bytes start
    const auto fetchAhead = [&](int m) {
        for (int l = 0; l < kLanes; ++l)
            _mm_prefetch(reinterpret_cast<const char*>(ahead[l] + m), _MM_HINT_T0);
    };
    const __m512i byte = _mm512_set1_epi32(0xFF);
    for (int m = 0; m < values; m += 64) {
        const int left = values - m;
        const __mmask64 inside = left >= 64 ? ~__mmask64(0) : (__mmask64(1) << left) - 1;
        __m512i v[kLanes];
        for (int l = 0; l < kLanes; ++l)
            v[l] = left >= 64 ? _mm512_loadu_si512(from[l] + m)
                              : _mm512_maskz_loadu_epi8(inside, from[l] + m);
        // v[e] now holds values m + 4 e .. m + 4 e + 3 of row l in 32-bit lane l.
        if (m < reach)
            fetchAhead(m);
        Transpose(v);
        // All sixteen, past the strip's end too (`out` has room), so that the loop is laid
        // out in full and v stays in registers.
        for (int e = 0; e < 16; ++e) {
            float* at = out + std::size_t(m + 4 * e) * kLanes;
            _mm512_storeu_ps(at, _mm512_cvtepi32_ps(_mm512_and_si512(v[e], byte)));
            _mm512_storeu_ps(at + kLanes, _mm512_cvtepi32_ps(_mm512_and_si512(
                                              _mm512_srli_epi32(v[e], 8), byte)));
            _mm512_storeu_ps(at + 2 * kLanes, _mm512_cvtepi32_ps(_mm512_and_si512(
                                                  _mm512_srli_epi32(v[e], 16), byte)));
            _mm512_storeu_ps(at + 3 * kLanes, _mm512_cvtepi32_ps(_mm512_srli_epi32(v[e], 24)));
        }
    }
    for (int m = (values + 63) / 64 * 64; m < reach; m += 64)
        fetchAhead(m);
}

// The three channels' sums of one column, entries k .. end (at least one): even and odd
// entries in separate sums, so that consecutive steps do not wait for each other.
inline void ColumnSums(const float* source, const int* offset, const float* weight, int k,
                       int end, __m512 out[3])
{
    const auto product = [&](int entry, int c) {
        return _mm512_mul_ps(_mm512_set1_ps(weight[entry]),
                             _mm512_load_ps(source + offset[entry] + c * kLanes));
    };
    __m512 sum[6];
    for (int c = 0; c < 3; ++c)
        sum[c] = product(k, c);
    if (k + 1 == end) {
        for (int c = 0; c < 3; ++c)
            out[c] = sum[c];
        return;
    }
    for (int c = 0; c < 3; ++c)
        sum[3 + c] = product(k + 1, c);
    for (k += 2; k + 1 < end; k += 2) {
        const float* p = source + offset[k];
        const float* q = source + offset[k + 1];
        const __m512 w = _mm512_set1_ps(weight[k]);
        const __m512 v = _mm512_set1_ps(weight[k + 1]);
        for (int c = 0; c < 3; ++c) {
            sum[c] = _mm512_fmadd_ps(w, _mm512_load_ps(p + c * kLanes), sum[c]);
            sum[3 + c] = _mm512_fmadd_ps(v, _mm512_load_ps(q + c * kLanes), sum[3 + c]);
        }
    }
    if (k < end) {
        const float* p = source + offset[k];
        const __m512 w = _mm512_set1_ps(weight[k]);
        for (int c = 0; c < 3; ++c)
            sum[c] = _mm512_fmadd_ps(w, _mm512_load_ps(p + c * kLanes), sum[c]);
    }
    for (int c = 0; c < 3; ++c)
        out[c] = _mm512_add_ps(sum[c], sum[3 + c]);
}

// Every column has the same number of entries, `Taps` where that is more than 0: the loop
// over them is then laid out in full and the sums stay in registers. Two columns are summed
// before either is settled, which gives the processor more to do side by side.
template <int Taps>
int SumAcrossColumns(const float* source, const int* first, const int* offset,
                     const float* weight, int count, float margin, float* sums,
                     ResampleUnsureColumn* unsure)
{
    const __m512 spread = _mm512_set1_ps(margin);
    const __m512 belowOne = _mm512_set1_ps(1.0f - margin);
    const __m512 zero = _mm512_setzero_ps();
    const __m512 top = _mm512_set1_ps(255.0f);
    const auto settle = [&](int x, const __m512 channel[3]) {
        std::uint64_t lanes = 0;
        for (int c = 0; c < 3; ++c) {
            __mmask16 open;
            const __m512 whole = Settle(channel[c], spread, belowOne, open);
            _mm512_store_ps(sums + (3 * x + c) * kLanes,
                            _mm512_min_ps(_mm512_max_ps(whole, zero), top));
            lanes |= std::uint64_t(open) << (c * kLanes);
        }
        // Noted at the column's own place: a store whose place waited for the sums would
        // hold up every load after it.
        unsure[x].lanes = lanes;
    };
    const auto end = [&](int x) { return Taps > 0 ? first[x] + Taps : first[x + 1]; };
    int x = 0;
    for (; x + 1 < count; x += 2) {
        __m512 a[3], b[3];
        ColumnSums(source, offset, weight, first[x], end(x), a);
        ColumnSums(source, offset, weight, first[x + 1], end(x + 1), b);
        settle(x, a);
        settle(x + 1, b);
    }
    if (x < count) {
        __m512 a[3];
        ColumnSums(source, offset, weight, first[x], end(x), a);
        settle(x, a);
    }
    int listed = 0;
    for (x = 0; x < count; ++x)
        if (unsure[x].lanes)
            unsure[listed++] = {x, unsure[x].lanes};
    return listed;
}

int SumAcross(const float* source, const int* first, const int* offset, const float* weight,
              int count, float margin, float* sums, ResampleUnsureColumn* unsure)
{
    const auto columns = [&]<int Taps>() {
        return SumAcrossColumns<Taps>(source, first, offset, weight, count, margin, sums, unsure);
    };
    switch (count > 0 ? first[1] - first[0] : 0) {
    case 4:
        return columns.operator()<4>();
    case 5:
        return columns.operator()<5>();
    case 6:
        return columns.operator()<6>();
    case 7:
        return columns.operator()<7>();
    case 8:
        return columns.operator()<8>();
    case 9:
        return columns.operator()<9>();
    case 10:
        return columns.operator()<10>();
    default:
        return columns.operator()<0>();
    }
}

void TransposeSums(const float* sums, int count, float* const* rows)
{
    for (int m = 0; m < count; m += kLanes) {
        __m512i v[kLanes];
        for (int j = 0; j < kLanes; ++j)
            v[j] = _mm512_castps_si512(_mm512_loadu_ps(sums + (m + j) * kLanes));
        Transpose(v);
        for (int l = 0; l < kLanes; ++l)
            _mm512_storeu_ps(rows[l] + m, _mm512_castsi512_ps(v[l]));
    }
}

// Four vectors of settled whole numbers as 64 bytes in their order, clamped to 0 .. 255.
inline __m512i PackBytes(const __m512i whole[4])
{
    // The packs work within 128-bit lanes: dword 4 L + q of `packed` holds values 16 q + 4 L
    // .. 16 q + 4 L + 3, which the permute puts at dword 4 q + L.
    const __m512i top = _mm512_set1_epi16(255);
    const __m512i low = _mm512_min_epu16(_mm512_packus_epi32(whole[0], whole[1]), top);
    const __m512i high = _mm512_min_epu16(_mm512_packus_epi32(whole[2], whole[3]), top);
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    return _mm512_permutexvar_epi32(order, _mm512_packus_epi16(low, high));
}

// The values of out[0 ..] whose bits are set in `open`, summed in double.
[[gnu::noinline]] void Redo(const ResampleDownRow& row, int at, std::uint64_t open, BYTE* out)
{
    for (; open; open &= open - 1) {
        const int i = __builtin_ctzll(open);
        out[i] = ResampleDownExact(row, at + i);
    }
}

// 128 values from `i` on of one row with at least one summed entry: eight sums in flight.
// `Taps`, where more than 0, is the row's number of summed entries, as SumAcrossColumns.
template <int Taps>
[[gnu::always_inline]] inline void SumDownStep(const ResampleDownRow& row, int i, __m512 spread,
                                               __m512 belowOne, BYTE* out)
{
    __m512 sum[8];
    const __m512 first = _mm512_set1_ps(row.weights[0]);
    for (int j = 0; j < 8; ++j)
        sum[j] = _mm512_mul_ps(first, _mm512_loadu_ps(row.summed[0] + i + 16 * j));
    const int taps = Taps > 0 ? Taps : row.summedCount;
    for (int k = 1; k < taps; ++k) {
        const float* p = row.summed[k] + i;
        const __m512 w = _mm512_set1_ps(row.weights[k]);
        for (int j = 0; j < 8; ++j)
            sum[j] = _mm512_fmadd_ps(w, _mm512_loadu_ps(p + 16 * j), sum[j]);
    }
    // Both halves are stored before any is made again, so that no sum has to outlive the
    // call.
    std::uint64_t open[2] = {};
    for (int h = 0; h < 2; ++h) {
        __m512i whole[4];
        for (int q = 0; q < 4; ++q) {
            __mmask16 lanes;
            whole[q] = _mm512_cvttps_epi32(Settle(sum[4 * h + q], spread, belowOne, lanes));
            open[h] |= std::uint64_t(lanes) << (16 * q);
        }
        _mm512_storeu_si512(out + i + 64 * h, PackBytes(whole));
    }
    if (open[0] | open[1]) {
        Redo(row, i, open[0], out + i);
        Redo(row, i + 64, open[1], out + i + 64);
    }
}

// The values from `i` to the end of one row, sixteen at a time.
inline void SumDownTail(const ResampleDownRow& row, int i, int values, __m512 spread,
                        __m512 belowOne, BYTE* out)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i top = _mm512_set1_epi32(255);
    for (; i < values; i += 16) {
        const int left = std::min(16, values - i);
        const __mmask16 inside = __mmask16((1u << left) - 1);
        __m512 sum = _mm512_setzero_ps();
        for (int k = 0; k < row.summedCount; ++k)
            sum = _mm512_fmadd_ps(_mm512_set1_ps(row.weights[k]),
                                  _mm512_maskz_loadu_ps(inside, row.summed[k] + i), sum);
        __mmask16 open;
        const __m512i whole = _mm512_cvttps_epi32(Settle(sum, spread, belowOne, open));
        _mm512_mask_cvtepi32_storeu_epi8(out + i, inside,
                                         _mm512_min_epi32(_mm512_max_epi32(whole, zero), top));
        Redo(row, i, open & inside, out + i);
    }
}

// The rows go through the columns together, so that the rows of pass one they share stay in
// the first-level cache from one destination row to the next.
void SumDown(const ResampleDownRow* rows, int count, int values, float margin,
             BYTE* const* out)
{
    const __m512 spread = _mm512_set1_ps(margin);
    const __m512 belowOne = _mm512_set1_ps(1.0f - margin);
    // Each row's step laid out for its number of entries, in place: a call per step would
    // save and reload what the steps share.
    const int steps = values / 128 * 128;
    for (int i = 0; i < steps; i += 128)
        for (int r = 0; r < count; ++r) {
            const ResampleDownRow& row = rows[r];
            const auto step = [&]<int Taps>() {
                SumDownStep<Taps>(row, i, spread, belowOne, out[r]);
            };
            switch (row.summedCount) {
            case 0:
                break;
            case 4:
                step.operator()<4>();
                break;
            case 5:
                step.operator()<5>();
                break;
            case 6:
                step.operator()<6>();
                break;
            case 7:
                step.operator()<7>();
                break;
            case 8:
                step.operator()<8>();
                break;
            case 9:
                step.operator()<9>();
                break;
            case 10:
                step.operator()<10>();
                break;
            default:
                step.operator()<0>();
            }
        }
    for (int r = 0; r < count; ++r)
        SumDownTail(rows[r], rows[r].summedCount > 0 ? steps : 0, values, spread, belowOne,
                    out[r]);
}

const ResamplePassKernels kKernels512 = {kLanes, TransposeSource, SumAcross, TransposeSums,
                                         SumDown};

} // namespace

#pragma GCC diagnostic pop
VELMORA_TARGET_END

const ResamplePassKernels* ResampleKernels512()
{
    return &kKernels512;
}

#else

const ResamplePassKernels* ResampleKernels512()
{
    return nullptr;
}

#endif
