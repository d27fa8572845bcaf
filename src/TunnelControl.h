#pragma once

#include "Control.h"

// Both ends of a tunnel share this object. Tunnels are built by the editing commands.
class TunnelControl : public Control {
public:
    ~TunnelControl() override = default;

    // Only an entrance takes cargo, from any approach; an exit never takes cargo from outside.
    bool accepts(const Tile& tile, Dir approach, CargoType cargo) const override;
    // Removes the end at (x, y) and, when it names this cell back, its partner, with the cargo on both.
    bool remove(ControlGrid& grid, int x, int y) const override;
};
