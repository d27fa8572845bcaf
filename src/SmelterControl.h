#pragma once

#include "Control.h"

// Smelter: ore + coal -> iron ingot; three iron ingots + coal -> steel ingot.
// Every ore or ingot taken in hand costs PROCESS_SECONDS, and needs coal present.
class SmelterControl : public Control {
public:
    static constexpr float PROCESS_SECONDS = 5.0f;
    static constexpr int CAPACITY = 10;

    bool accepts(const Tile& tile, Dir approach, CargoType cargo) const override;
    bool place(ControlGrid& grid, int x, int y) const override;
    bool remove(ControlGrid& grid, int x, int y) const override;
    void enter(Tile& tile, CargoType cargo, CargoTrace id) const override;
    void advance(Tile& tile, float dt) const override;

    // Books the front finished product as gone; the caller has read it and checked smelterReady is not empty.
    void release(Tile& tile) const;
    // Units of one cargo kind inside: coal held, or waiting plus ready (plus counted ingots for IRON_INGOT).
    int cargoCount(const Tile& tile, CargoType cargo) const;
};
