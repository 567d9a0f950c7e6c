// Hot pixel and particle loops built twice, for the processors' common instruction set and for AVX2, the faster chosen at start-up.
#pragma once

// Put before a function whose loops the compiler vectorises: on x86-64 it is also built for AVX2,
// which tests eight singles or pixels where the common build tests four. GCC only: clang (the fuzz
// build) cannot build templates twice this way, and builds them once.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define WITH_AVX2_BUILD __attribute__((target_clones("avx2", "default")))
#else
#define WITH_AVX2_BUILD
#endif
