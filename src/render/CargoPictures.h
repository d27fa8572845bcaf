#pragma once
// The picture files of the cargo kinds, in CargoType order, under the program's assets directory.

#include "Control.h"

inline constexpr const char* CARGO_FILES[CARGO_COUNT] = {
    "log.png",
    "planks.png",
    "coal.png",
    "iron_ore.png",
    "iron_ingot.png",
    "steel_ingot.png",
    "empty_bottle.png",
    "full_bottle.png",
    "iron_plate.png",
    "steel_plate.png",
    "plastic_granulate.png",
    "water.png",
    "plastic_gear.png",
};
