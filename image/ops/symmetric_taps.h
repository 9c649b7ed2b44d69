#pragma once
// A kernel of odd length summed over byte samples: out[q] is the kernel's sum over tap
// inputs in[0][q] .. in[n - 1][q], added in double in tap order and rounded halves away from
// zero. The sums are taken in float with mirrored taps added first; a float sum lies within
// a known bound of the double one, so it gives the same byte unless it falls within that
// bound of a half, and those few samples (about 1 in 1000) are summed again in double. The
// bytes are therefore always those of the double sums. Where the processor has byte dot
// products, the sums are taken in whole numbers instead, with the same guarantee.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win_types.h"

class SymmetricTaps {
public:
    // `kernel` holds n (odd) weights. Any kernel is summed exactly: one that is not mirrored
    // widens the bound with the difference, so more samples take the double path, and one
    // with a negative weight takes it for every sample.
    SymmetricTaps(const double* kernel, int n);

    int Length() const { return int(m_kernel.size()); }

    // out[q] for q in [0, count); in[t] is tap t's input.
    void Sum(const BYTE* const* in, BYTE* out, std::size_t count) const;
    // Tap t of out[q] read from line[q + t * step].
    void SumAlong(const BYTE* line, int step, BYTE* out, std::size_t count) const;

    // The ways Sum can go, for tests: the portable loop, 256-bit or 512-bit float vectors,
    // and 512-bit whole-number dot products, where the processor has them. Sum takes the last
    // of these there is.
    enum class Vectors { Portable, Bits256, Bits512, Dot512 };
    static bool Supports(Vectors vectors);
    void SumWith(Vectors vectors, const BYTE* const* in, BYTE* out, std::size_t count) const;
    void SumAlongWith(Vectors vectors, const BYTE* line, int step, BYTE* out,
                      std::size_t count) const;

    // The double sum of sample q, as the fast paths must reproduce it.
    BYTE Exact(const BYTE* const* in, std::size_t q) const;

private:
    void SumPortable(const BYTE* const* in, BYTE* out, std::size_t count) const;
    void Sum256(const BYTE* const* in, BYTE* out, std::size_t count) const;
    void Sum512(const BYTE* const* in, BYTE* out, std::size_t count) const;
    void SumDot512(const BYTE* const* in, BYTE* out, std::size_t count) const;
    // Along a line with taps up to kLongestDotStep bytes apart (pixels of up to four bytes),
    // each quad of taps from one load; `in` holds the taps' lines for the rest.
    void SumAlongDot512(const BYTE* line, int step, const BYTE* const* in, BYTE* out,
                        std::size_t count) const;
    static constexpr int kLongestDotStep = 4;
    static Vectors Widest();
    // The whole-number sums' constants, laid out for the 512-bit dot products.
    struct DotSums;
    DotSums WholeSums() const;
    // The 512-bit whole-number sums of blocks of 64 samples, whose quads of taps
    // tapsAt(q, quad, taps) gives for the block at q; samples in doubt are summed again by
    // Exact.
    template <class TapsAt>
    void SumDotBlocks(const DotSums& sums, const BYTE* const* in, BYTE* out, std::size_t count,
                      const TapsAt& tapsAt) const;
    // Lays out m_digits; false when the kernel cannot be summed that way.
    bool TakeWholeWeights();

    std::vector<double> m_kernel;
    // m_pairs[k] weighs in[m - k] + in[m + k]; m_pairs[0] weighs the centre alone.
    std::vector<float> m_pairs;
    // A float sum plus a half within this of a whole number cannot be trusted to truncate
    // like the double one.
    float m_margin = 0;
    // The kernel as whole numbers W[t] ~ kernel[t] x 2^m_shift, each in three signed digits of
    // 7 bits: W = d2 x 2^14 + d1 x 2^7 + d0. m_digits[3 g + d] holds digit d of taps 4g ..
    // 4g + 3, a byte each. A whole sum plus a half within 2^m_wholeMarginBits of a multiple
    // of 2^m_shift is doubtful. Without m_wholeWeights the dot products are not used.
    std::vector<std::uint32_t> m_digits;
    int m_shift = 0;
    int m_wholeMarginBits = 0;
    bool m_wholeWeights = false;
};
