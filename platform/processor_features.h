#pragma once
// Which wider vector instructions this processor offers, read once. Safe to ask while static
// objects are still being built: the features are read before the first answer.

#if defined(__x86_64__) && defined(__GNUC__)

inline bool ProcessorHasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

// AVX2 with fused multiply-add, the pair the 256-bit float paths are built for.
inline bool ProcessorHasAvx2Fma()
{
    static const bool has = ProcessorHasAvx2() && __builtin_cpu_supports("fma") != 0;
    return has;
}

// 512-bit vectors of floats and of bytes.
inline bool ProcessorHasAvx512Bw()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
    }();
    return has;
}

// 512-bit byte dot products (four byte products summed into each 32-bit lane).
inline bool ProcessorHasAvx512Vnni()
{
    static const bool has = ProcessorHasAvx512Bw() && __builtin_cpu_supports("avx512vnni") != 0;
    return has;
}

// 512-bit vectors of floats and bytes with the float instructions of the doubleword and
// quadword set (such as the fraction of a value) as well.
inline bool ProcessorHasAvx512BwDq()
{
    static const bool has = ProcessorHasAvx512Bw() && __builtin_cpu_supports("avx512dq") != 0;
    return has;
}

// 512-bit byte permutes across the whole vector (vpermb, vpermt2b).
inline bool ProcessorHasAvx512Vbmi()
{
    static const bool has = ProcessorHasAvx512Bw() && __builtin_cpu_supports("avx512vbmi") != 0;
    return has;
}

// 512-bit instructions in their 128- and 256-bit forms too (masked loads and stores of a
// few bytes).
inline bool ProcessorHasAvx512Vl()
{
    static const bool has = ProcessorHasAvx512Bw() && __builtin_cpu_supports("avx512vl") != 0;
    return has;
}

#else

inline bool ProcessorHasAvx2()
{
    return false;
}
inline bool ProcessorHasAvx2Fma()
{
    return false;
}
inline bool ProcessorHasAvx512Bw()
{
    return false;
}
inline bool ProcessorHasAvx512Vnni()
{
    return false;
}
inline bool ProcessorHasAvx512BwDq()
{
    return false;
}
inline bool ProcessorHasAvx512Vbmi()
{
    return false;
}
inline bool ProcessorHasAvx512Vl()
{
    return false;
}

#endif
