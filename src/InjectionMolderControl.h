#pragma once

#include "Control.h"

// Injection molder: two granulate and one water make one plastic gear per PROCESS_SECONDS of powered time.
// Each gear's trace lists the granulate and water it was made from.
class InjectionMolderControl : public Control {
public:
    // Most granulate, most water and most finished gears, each counted apart.
    static constexpr int CAPACITY = 10;
    static constexpr float PROCESS_SECONDS = 4.0f;
    static constexpr int POWER_KW = 50;

    bool accepts(const Tile& tile, Dir approach, CargoType cargo) const override;
    bool place(ControlGrid& grid, int x, int y) const override;
    bool remove(ControlGrid& grid, int x, int y) const override;
    void enter(Tile& tile, CargoType cargo, CargoTrace trace) const override;
    // Works for dt seconds of powered time; the caller runs it only while the molder is on and powered.
    void advance(Tile& tile, float dt) const override;

    // Offers one unit of water; true when taken.
    bool receiveWater(Tile& tile, CargoTrace trace) const;
    // Books the front gear as gone; the caller has read it and checked injectionReady > 0.
    void release(Tile& tile) const;
};
