#pragma once

#include "Control.h"

// Bottle filler: every empty bottle becomes a full one after PROCESS_SECONDS; needs no power or water.
class FillerControl : public Control {
public:
    static constexpr float PROCESS_SECONDS = 3.0f;
    // Most bottles inside, empty and full together.
    static constexpr int CAPACITY = 10;

    bool accepts(const Tile& tile, Dir approach, CargoType cargo) const override;
    bool place(ControlGrid& grid, int x, int y) const override;
    bool remove(ControlGrid& grid, int x, int y) const override;
    void enter(Tile& tile, CargoType cargo, CargoTrace id) const override;
    void advance(Tile& tile, float dt) const override;

    // Books the front full bottle as gone; the caller has read it and checked fillerReady > 0.
    void release(Tile& tile) const;
};
