// Hot pixel and particle loops built twice, for the processors' common instruction set and for AVX2, the faster chosen at start-up.
#pragma once

#include <cstdint>
#include <cstring>

// Put before a function whose loops the compiler vectorises: on x86-64 it is also built for AVX2,
// which tests eight singles or pixels where the common build tests four. GCC only: clang (the fuzz
// build) cannot build templates twice this way, and builds them once.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define WITH_AVX2_BUILD __attribute__((target_clones("avx2", "default")))
#else
#define WITH_AVX2_BUILD
#endif

// The first index from k (a multiple of 8) on that may hold a mark of the scans' byte marks (0 or
// 1): runs of eight 0 marks are passed over, thirty-two at a time while they last. Its eight marks
// from there are not all 0, or fewer than eight are left (count when none is).
inline int32_t nextMarked(const uint8_t* marks, int32_t k, int32_t count) {
    for (uint64_t m[4]; k + 32 <= count; k += 32) {
        std::memcpy(m, marks + k, sizeof m);
        if ((m[0] | m[1] | m[2] | m[3]) != 0) break;
    }
    for (uint64_t m; k + 8 <= count; k += 8) {
        std::memcpy(&m, marks + k, sizeof m);
        if (m != 0) break;
    }
    return k;
}
