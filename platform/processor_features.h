#pragma once
// Which wider vector instructions the routines may use: what this processor offers, capped by
// the vector level in force. Every routine with vector forms asks here, so one switch moves
// the whole program to the forms an older processor takes.
//
// The environment variable VELMORA_VECTOR_LEVEL sets the cap at start-up: "portable" (no
// vectors beyond the baseline), "avx2" (256-bit vectors with fused multiply-add), "avx512"
// (512-bit vectors: F, BW, DQ and VL) or "avx512-vbmi" (with the byte permutes and byte dot
// products as well). Tests change it through ScopedVectorLevel. Safe to ask while static
// objects are still being built: the features are read before the first answer.

#include <atomic>
#include <cstdlib>
#include <cstring>

enum class VectorLevel { Portable, Avx2, Avx512, Avx512Vbmi };

// The level named by text as the environment variable takes it; Avx512Vbmi (no cap) for text
// that names no level.
inline VectorLevel VectorLevelNamed(const char* name)
{
    if (name == nullptr)
        return VectorLevel::Avx512Vbmi;
    if (std::strcmp(name, "portable") == 0)
        return VectorLevel::Portable;
    if (std::strcmp(name, "avx2") == 0)
        return VectorLevel::Avx2;
    if (std::strcmp(name, "avx512") == 0)
        return VectorLevel::Avx512;
    return VectorLevel::Avx512Vbmi;
}

inline const char* VectorLevelName(VectorLevel level)
{
    switch (level) {
    case VectorLevel::Portable:
        return "portable";
    case VectorLevel::Avx2:
        return "avx2";
    case VectorLevel::Avx512:
        return "avx512";
    case VectorLevel::Avx512Vbmi:
        break;
    }
    return "avx512-vbmi";
}

namespace processor_features_detail {

inline std::atomic<int>& VectorLevelCap()
{
    static std::atomic<int> cap{
        static_cast<int>(VectorLevelNamed(std::getenv("VELMORA_VECTOR_LEVEL")))};
    return cap;
}

inline bool Allows(VectorLevel level)
{
    return VectorLevelCap().load(std::memory_order_relaxed) >= static_cast<int>(level);
}


} // namespace processor_features_detail

#if defined(__x86_64__) && defined(__GNUC__)

// Each feature is read once; the cap is asked on every call, as tests change it.
#define VELMORA_PROCESSOR_FEATURE(level, ...)                                                    \
    static const bool has = [] {                                                                 \
        __builtin_cpu_init();                                                                    \
        return __VA_ARGS__;                                                                      \
    }();                                                                                         \
    return has && processor_features_detail::Allows(level)

inline bool ProcessorHasAvx2()
{
    VELMORA_PROCESSOR_FEATURE(VectorLevel::Avx2, __builtin_cpu_supports("avx2") != 0);
}

// AVX2 with fused multiply-add, the pair the 256-bit float paths are built for.
inline bool ProcessorHasAvx2Fma()
{
    VELMORA_PROCESSOR_FEATURE(VectorLevel::Avx2, __builtin_cpu_supports("avx2") != 0 &&
                                                     __builtin_cpu_supports("fma") != 0);
}

// 512-bit vectors of floats and of bytes.
inline bool ProcessorHasAvx512Bw()
{
    VELMORA_PROCESSOR_FEATURE(VectorLevel::Avx512, __builtin_cpu_supports("avx512f") != 0 &&
                                                       __builtin_cpu_supports("avx512bw") != 0);
}

// 512-bit vectors of floats and bytes with the float instructions of the doubleword and
// quadword set (such as the fraction of a value) as well.
inline bool ProcessorHasAvx512BwDq()
{
    VELMORA_PROCESSOR_FEATURE(VectorLevel::Avx512, __builtin_cpu_supports("avx512f") != 0 &&
                                                       __builtin_cpu_supports("avx512bw") != 0 &&
                                                       __builtin_cpu_supports("avx512dq") != 0);
}

// 512-bit instructions in their 128- and 256-bit forms too (masked loads and stores of a
// few bytes).
inline bool ProcessorHasAvx512Vl()
{
    VELMORA_PROCESSOR_FEATURE(VectorLevel::Avx512, __builtin_cpu_supports("avx512f") != 0 &&
                                                       __builtin_cpu_supports("avx512bw") != 0 &&
                                                       __builtin_cpu_supports("avx512vl") != 0);
}

// 512-bit byte dot products (four byte products summed into each 32-bit lane).
inline bool ProcessorHasAvx512Vnni()
{
    VELMORA_PROCESSOR_FEATURE(VectorLevel::Avx512Vbmi,
                              __builtin_cpu_supports("avx512f") != 0 &&
                                  __builtin_cpu_supports("avx512bw") != 0 &&
                                  __builtin_cpu_supports("avx512vnni") != 0);
}

// 512-bit byte permutes across the whole vector (vpermb, vpermt2b).
inline bool ProcessorHasAvx512Vbmi()
{
    VELMORA_PROCESSOR_FEATURE(VectorLevel::Avx512Vbmi,
                              __builtin_cpu_supports("avx512f") != 0 &&
                                  __builtin_cpu_supports("avx512bw") != 0 &&
                                  __builtin_cpu_supports("avx512vbmi") != 0);
}

#undef VELMORA_PROCESSOR_FEATURE

// The highest level whose every feature this processor offers, whatever the cap.
inline VectorLevel MachineVectorLevel()
{
    static const VectorLevel level = [] {
        __builtin_cpu_init();
        const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
        const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") &&
                            __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
        const bool vbmi = avx512 && __builtin_cpu_supports("avx512vbmi") &&
                          __builtin_cpu_supports("avx512vnni");
        return vbmi     ? VectorLevel::Avx512Vbmi
               : avx512 ? VectorLevel::Avx512
               : avx2   ? VectorLevel::Avx2
                        : VectorLevel::Portable;
    }();
    return level;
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
inline VectorLevel MachineVectorLevel()
{
    return VectorLevel::Portable;
}

#endif

// The level the routines take now: the machine's, capped.
inline VectorLevel VectorLevelInUse()
{
    const int cap = processor_features_detail::VectorLevelCap().load(std::memory_order_relaxed);
    const int machine = static_cast<int>(MachineVectorLevel());
    return static_cast<VectorLevel>(cap < machine ? cap : machine);
}

// Caps the level for as long as it lives, then puts the cap before it back; for tests that
// run each vector form of a routine on one machine. Not for use while other threads run
// routines.
class ScopedVectorLevel {
public:
    explicit ScopedVectorLevel(VectorLevel level)
        : previous_(processor_features_detail::VectorLevelCap().exchange(static_cast<int>(level)))
    {
    }
    ~ScopedVectorLevel() { processor_features_detail::VectorLevelCap().store(previous_); }
    ScopedVectorLevel(const ScopedVectorLevel&) = delete;
    ScopedVectorLevel& operator=(const ScopedVectorLevel&) = delete;

private:
    int previous_;
};
