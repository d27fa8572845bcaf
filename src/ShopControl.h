#pragma once

#include "Control.h"

// Shop: takes cargo in at the side it faces; the sale itself is booked by the world.
class ShopControl : public Control {
public:
    ~ShopControl() override = default;

    // Cargo of a bought kind that arrives through the shop's side, i.e. travels against its facing.
    bool accepts(const Tile& tile, Dir approach, CargoType cargo) const override;
    // Builds a shop facing E on an empty cell, or turns the shop standing there to its next side.
    bool place(ControlGrid& grid, int x, int y) const override;
    bool remove(ControlGrid& grid, int x, int y) const override;
};
