#pragma once
// Opens and closes a stretch of source whose functions are built for a processor with the
// named features (VELMORA_TARGET_BEGIN(avx512f,avx512bw) ... VELMORA_TARGET_END), in the
// form each compiler takes: GCC's target pragma, clang's attribute pragma. The program calls
// such functions only after it has checked the processor.

#define VELMORA_PRAGMA(text) _Pragma(#text)

#if defined(__clang__)
#define VELMORA_TARGET_BEGIN(...)                                                              \
    VELMORA_PRAGMA(clang attribute push(__attribute__((target(#__VA_ARGS__))),                \
                                        apply_to = function))
#define VELMORA_TARGET_END VELMORA_PRAGMA(clang attribute pop)
#elif defined(__GNUC__)
#define VELMORA_TARGET_BEGIN(...)                                                              \
    VELMORA_PRAGMA(GCC push_options) VELMORA_PRAGMA(GCC target(#__VA_ARGS__))
#define VELMORA_TARGET_END VELMORA_PRAGMA(GCC pop_options)
#endif
