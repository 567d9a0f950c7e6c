// The world's number helpers and random generator.
#include <gtest/gtest.h>

#include <cmath>

#include "world/world.h"

TEST(World, RoundingIsTiesToEvenAndSaturates) {
    struct { long double in; int32_t out; } cases[] = {
        {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-0.5L, 0}, {-1.5L, -2}, {10.5L, 10}, {11.5L, 12},
        {1e30L, INT32_MAX}, {-1e30L, INT32_MIN}, {NAN, 0},
    };
    for (auto c : cases) EXPECT_EQ(CINT(c.in), c.out) << static_cast<double>(c.in);
    EXPECT_EQ(INT(-0.25L), -1);
    EXPECT_EQ(INT(7.99L), 7);
}

// INT is the floor however its argument lies against the halves and whole numbers, the ends of
// the int range and the long doubles that are all whole.
TEST(World, IntIsTheFloorSaturating) {
    const long double tiny = 0x1p-60L;
    const long double cases[] = {
        0.0L, -0.0L, 0.5L, -0.5L, 1.5L, -1.5L, 2.5L, -2.5L, 0.49999L, -0.49999L, 3.0L, -3.0L,
        tiny, -tiny, 1 - tiny, -1 + tiny, 2 + 0x1p-62L, -2 - 0x1p-62L, 2147483646.5L, 2147483647.0L,
        2147483647.5L, -2147483647.5L, -2147483648.0L, -2147483648.5L, 0x1p63L, -0x1p63L, 0x1p63L - 1,
        -0x1p63L + 0.5L, 1e30L, -1e30L, INFINITY, -INFINITY,
    };
    for (long double v : cases) {
        const long double f = std::floor(v);
        const int32_t expected = f >= 2147483647.0L ? INT32_MAX : f <= -2147483648.0L ? INT32_MIN : int32_t(f);
        EXPECT_EQ(INT(v), expected) << static_cast<double>(v);
    }
    EXPECT_EQ(INT(NAN), 0);
}

TEST(World, RandomIsSeededAndInRange) {
    seedRandom(42);
    float a[8];
    for (auto& v : a) { v = RND(); EXPECT_GE(v, 0.0f); EXPECT_LT(v, 1.0f); }
    seedRandom(42);
    for (auto v : a) EXPECT_EQ(RND(), v);
}
