#pragma once
// Numbers below the smallest normal float or double (denormals) take the processor's slow
// microcode path, about a hundred times the cost of a normal operation. A recursive filter
// running over a long stretch of zeros decays through them on its way to zero; while a
// DenormalsAsZero lives, the calling thread's vector arithmetic takes such inputs and
// results as zero instead. Where every value that matters is far above the denormals (a
// byte's worth of signal), this changes no result that a later rounding to bytes can see.

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

class DenormalsAsZero {
public:
#if defined(__SSE2__)
    // Flush to zero (bit 15) and denormals are zero (bit 6) in the SSE control register.
    DenormalsAsZero() : m_saved(_mm_getcsr())
    {
        _mm_setcsr(m_saved | kFlushBits);
    }
    ~DenormalsAsZero()
    {
        _mm_setcsr(m_saved);
    }

private:
    static constexpr unsigned kFlushBits = 0x8040;
    unsigned m_saved;
#else
    DenormalsAsZero() = default;
#endif

public:
    DenormalsAsZero(const DenormalsAsZero&) = delete;
    DenormalsAsZero& operator=(const DenormalsAsZero&) = delete;
};
