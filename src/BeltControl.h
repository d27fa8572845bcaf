#pragma once

#include "Control.h"

// Conveyor belt. Belts are laid by the editing commands; the class only lets cargo on and takes belts away.
class BeltControl final : public Control {
public:
    ~BeltControl() override = default;

    // Any cargo from any approach: which cells to ask is the transport step's decision.
    static bool takes(Dir, CargoType) { return true; }
    bool accepts(const Tile&, Dir approach, CargoType cargo) const override { return takes(approach, cargo); }
    // Removes a belt that is not part of a bridge, with the cargo on it.
    bool remove(ControlGrid& grid, int x, int y) const override;
};
