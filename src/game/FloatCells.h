#pragma once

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
