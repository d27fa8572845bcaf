// The float-to-cell conversions of the visual slices against std::floor and std::ceil.

#include "game/FloatCells.h"

#include <gtest/gtest.h>

#include <cmath>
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

} // namespace
