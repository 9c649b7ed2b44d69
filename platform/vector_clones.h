#pragma once
// Marks a function whose loops the compiler vectorises: it is built twice, for the baseline
// processor and for one with 256-bit vectors, and the program picks the version once at
// start-up. Neither target has fused multiply-add, so both versions round every product and
// sum the same way and give the same bytes.
//
// The loader picks the version from the processor alone, so these clones do not follow the
// vector level (platform/processor_features.h). They need not: the two versions are one
// source built twice without fused multiply-add, the same bytes by construction, so the tests
// at any level hold the bytes of both. The level switch is for the hand-written forms, each
// its own source.
//
// Function templates take VELMORA_VECTOR_CLONES_TEMPLATE: clang does not clone templates, so
// there they are built for the baseline alone (same bytes, as above).

#if defined(__x86_64__) && defined(__GNUC__)
#define VELMORA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VELMORA_VECTOR_CLONES
#endif

#if defined(__clang__)
#define VELMORA_VECTOR_CLONES_TEMPLATE
#else
#define VELMORA_VECTOR_CLONES_TEMPLATE VELMORA_VECTOR_CLONES
#endif
