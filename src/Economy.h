#pragma once

// Cargo prices and the starting cash, in whole euros.

#include "Control.h"

#include <array>
#include <cstdint>

inline constexpr int64_t STARTING_CASH_EURO = 1000000;

// What a source pays for each item it emits, indexed by CargoType.
inline constexpr std::array<int64_t, CARGO_COUNT> SOURCE_COST_EURO = {
    100,  // LOG
    250,  // PLANKS
    200,  // COAL
    300,  // IRON_ORE
    750,  // IRON_INGOT
    2000, // STEEL_INGOT
    100,  // EMPTY_BOTTLE
    250,  // FULL_BOTTLE
    1000, // IRON_PLATE
    2500, // STEEL_PLATE
    180,  // PLASTIC_GRANULATE
    80,   // WATER
    900,  // PLASTIC_GEAR
};

// What a shop pays for each item it takes in, indexed by CargoType.
inline constexpr std::array<int64_t, CARGO_COUNT> SHOP_PRICE_EURO = {
    150,  // LOG
    375,  // PLANKS
    300,  // COAL
    450,  // IRON_ORE
    1125, // IRON_INGOT
    3000, // STEEL_INGOT
    150,  // EMPTY_BOTTLE
    375,  // FULL_BOTTLE
    1500, // IRON_PLATE
    3750, // STEEL_PLATE
    270,  // PLASTIC_GRANULATE
    120,  // WATER
    1350, // PLASTIC_GEAR
};

// Callers pass valid cargo kinds (0 to 12); anything else yields 0.
int64_t sourceCost(CargoType cargo);
int64_t shopPrice(CargoType cargo);
