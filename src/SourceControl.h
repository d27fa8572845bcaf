#pragma once

#include "Control.h"

// Source: buys one chosen cargo kind and emits it in its direction. Buying and spawning are the world's; the
// class keeps the tile's own counters and switches.
class SourceControl : public Control {
public:
    ~SourceControl() override = default;

    // Builds a source facing E on an empty cell, or turns the source standing there a quarter clockwise.
    bool place(ControlGrid& grid, int x, int y) const override;
    bool remove(ControlGrid& grid, int x, int y) const override;

    bool canSpawn(const Tile& tile) const;
    // Books one emitted item: its cargo count and the running serial go up by one.
    void recordSpawn(Tile& tile) const;
    void setCargo(Tile& tile, CargoType cargo) const;
    void toggle(Tile& tile) const;
};
