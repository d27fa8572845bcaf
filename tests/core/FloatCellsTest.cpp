// The float-to-cell conversions of the visual slices against std::floor and std::ceil.

#include "game/FloatCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

void expectAsStd(float v) {
    EXPECT_EQ(floorSmall(v), static_cast<int>(std::floor(v))) << v;
    EXPECT_EQ(ceilSmall(v), static_cast<int>(std::ceil(v))) << v;
}

TEST(FloatCells, FloorAndCeilAsTheStandardOnes) {
    // Whole numbers, halves, values just beside them and the ends of the range, on both sides of zero.
    const float values[] = {0.0f,        -0.0f,      0.5f,       1.0f,     1.5f,       2.0f,
                            79.0f,       79.5f,      80.0f,      1.0e-30f, 0.9999999f, 1.0000001f,
                            16777215.0f, 8388607.5f, 9999999.0f, 1.0e6f,   123456.7f};
    for (const float v : values) {
        for (const float x : {v, -v, std::nextafter(v, 1.0e9f), std::nextafter(v, -1.0e9f)}) expectAsStd(x);
    }
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> grid(-100.0f, 100.0f);
    std::uniform_real_distribution<float> wide(-1.0e7f, 1.0e7f);
    for (int k = 0; k < 20000; ++k) {
        expectAsStd(grid(rng));
        expectAsStd(wide(rng));
        expectAsStd(std::round(grid(rng) * 2.0f) * 0.5f); // halves, where nearest cells switch
    }
}

// The nearest cell of a value as the visual slices round it with std::floor, then clamped or tested against the
// range, over cell borders, the ends of the map, the values where the rounding gives up and those not finite.
TEST(FloatCells, NearestCellAsTheFloorOfTheHalfAbove) {
    const auto nearest = [](float v) {
        return std::fabs(v) < 1.0e6f ? static_cast<int>(std::floor(v + 0.5f)) : -1000000;
    };
    const auto expectAsFloor = [&](float v, int size) {
        const int n = nearest(v);
        EXPECT_EQ(clampedNearestCell(v, size), std::clamp(n, 0, size - 1)) << v << " in " << size;
        int cell = -7;
        const bool within = nearestCellWithin(v, size, cell);
        EXPECT_EQ(within, n >= 0 && n < size) << v << " in " << size;
        if (within) {
            EXPECT_EQ(cell, n) << v << " in " << size;
        }
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {0.0f,
                            -0.0f,
                            0.5f,
                            -0.5f,
                            0.49999997f,
                            1.5f,
                            59.5f,
                            79.5f,
                            80.0f,
                            80.5f,
                            60.5f,
                            1.0e5f,
                            999999.5f,
                            1.0e6f,
                            1.0e7f,
                            3.0e38f,
                            inf,
                            -inf,
                            std::numeric_limits<float>::quiet_NaN(),
                            1.0e-30f,
                            4.5f};
    for (const int size : {1, 60, 80}) {
        for (const float v : values) {
            for (const float x : {v, -v, std::nextafter(v, 1.0e9f), std::nextafter(v, -1.0e9f)}) expectAsFloor(x, size);
        }
    }
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> grid(-3.0f, 83.0f);
    std::uniform_real_distribution<float> wide(-2.0e6f, 2.0e6f);
    for (int k = 0; k < 20000; ++k) {
        expectAsFloor(grid(rng), 80);
        expectAsFloor(wide(rng), 60);
        expectAsFloor(std::round(grid(rng) * 2.0f) * 0.5f - 0.5f, 80); // cell borders
    }
}

// The step to the next float as std::nextafter takes it, over zero, subnormals, the largest finite floats and both
// directions from values of either sign.
TEST(FloatCells, NextFloatTowardAsTheStandardOne) {
    const float big = std::numeric_limits<float>::max();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float values[] = {0.0f,   -0.0f, tiny,       -tiny, 1.0e-40f, std::numeric_limits<float>::min(),
                            0.998f, 1.0f,  1.0000001f, 2.0f,  79.5f,    1000.0f,
                            big,    -big,  -1.0f,      -0.5f, 3.0e38f,  16777216.0f};
    for (const float a : values) {
        for (const float to : values) {
            const float want = std::nextafter(a, to);
            const float got = nextFloatToward(a, to);
            EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want)) << a << " towards " << to;
        }
    }
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> grid(-100.0f, 100.0f);
    for (int k = 0; k < 20000; ++k) {
        const float a = grid(rng);
        const float to = k % 3 == 0 ? a : grid(rng);
        EXPECT_EQ(std::bit_cast<uint32_t>(nextFloatToward(a, to)), std::bit_cast<uint32_t>(std::nextafter(a, to)))
            << a << " towards " << to;
    }
}

} // namespace
