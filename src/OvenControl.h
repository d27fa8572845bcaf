#pragma once

#include "Control.h"

// Charcoal kiln: every log or plank becomes one charcoal after PROCESS_SECONDS.
class OvenControl : public Control {
public:
    static constexpr float PROCESS_SECONDS = 5.0f;
    static constexpr int CAPACITY = 10;

    bool accepts(const Tile& tile, Dir approach, CargoType cargo) const override;
    bool place(ControlGrid& grid, int x, int y) const override;
    bool remove(ControlGrid& grid, int x, int y) const override;
    void enter(Tile& tile, CargoType cargo, CargoTrace id) const override;
    void advance(Tile& tile, float dt) const override;

    // Books the front finished charcoal as gone; the caller has read it and checked ovenReady > 0.
    void release(Tile& tile) const;
};
