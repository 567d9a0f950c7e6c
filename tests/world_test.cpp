// The world's number helpers and random generator.
#include <gtest/gtest.h>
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

TEST(World, RandomIsSeededAndInRange) {
    seedRandom(42);
    float a[8];
    for (auto& v : a) { v = RND(); EXPECT_GE(v, 0.0f); EXPECT_LT(v, 1.0f); }
    seedRandom(42);
    for (auto v : a) EXPECT_EQ(RND(), v);
}
