#pragma once

#include <bit>
#include <cstdint>
#include <limits>

// static_cast<int>(std::floor(v)) and static_cast<int>(std::ceil(v)) for |v| < 1e7, without rounding a float: the
// build targets have no float rounding instruction, and the visual slices ask for the cells of every probe.
// Truncation towards zero is exact for such values, and so is the float of the truncated value, so comparing the
// two gives the step to floor or ceil.

inline int floorSmall(float v) {
    const int t = static_cast<int>(v);
    return static_cast<float>(t) > v ? t - 1 : t;
}

inline int ceilSmall(float v) {
    const int t = static_cast<int>(v);
    return static_cast<float>(t) < v ? t + 1 : t;
}

// The cell whose centre is nearest v, static_cast<int>(std::floor(v + 0.5f)), when it lies in [0, size) for a size
// of at most 1e6: v + 0.5f lies in [0, size) exactly then (the floor is monotone, NaN fails the test), and the
// truncation is the floor there. One range test instead of a floor and two comparisons.
inline bool nearestCellWithin(float v, int size, int& cell) {
    const float a = v + 0.5f;
    if (!(a >= 0.0f && a < static_cast<float>(size))) return false;
    cell = static_cast<int>(a);
    return true;
}

// The nearest cell of v clamped into [0, size): std::clamp(n, 0, size - 1) with n = std::floor(v + 0.5f) for
// |v| < 1e6 and n = -1000000 (so 0) beyond that and for values that are not finite, as the visual slices round.
inline int clampedNearestCell(float v, int size) {
    int cell = 0;
    if (nearestCellWithin(v, size, cell)) return cell;
    return v + 0.5f >= static_cast<float>(size) && v < 1.0e6f ? size - 1 : 0;
}

// std::nextafter(a, to) for finite floats, without the library call: the float next to a in the direction of to, to
// itself when the two are equal. Floats of one sign are ordered as their bit patterns, so the step is one up or down
// in the pattern: up for a step away from zero, down for one towards it.
inline float nextFloatToward(float a, float to) {
    if (a == to) return to;
    if (a == 0.0f)
        return to > 0.0f ? std::numeric_limits<float>::denorm_min() : -std::numeric_limits<float>::denorm_min();
    const uint32_t bits = std::bit_cast<uint32_t>(a);
    return std::bit_cast<float>((a < to) == (a > 0.0f) ? bits + 1 : bits - 1);
}
