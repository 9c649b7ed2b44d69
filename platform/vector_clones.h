#pragma once
// Marks a function whose loops the compiler vectorises: it is built twice, for the baseline
// processor and for one with 256-bit vectors, and the program picks the version once at
// start-up. Neither target has fused multiply-add, so both versions round every product and
// sum the same way and give the same bytes.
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
