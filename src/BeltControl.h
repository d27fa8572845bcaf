#pragma once

#include "Control.h"

// Conveyor belt. Belts are laid by the editing commands; the class only lets cargo on and takes belts away.
class BeltControl : public Control {
public:
    ~BeltControl() override = default;

    // Any cargo from any approach: which cells to ask is the transport step's decision.
    bool accepts(const Tile& tile, Dir approach, CargoType cargo) const override;
    // Removes a belt that is not part of a bridge, with the cargo on it.
    bool remove(ControlGrid& grid, int x, int y) const override;
};
