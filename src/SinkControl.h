#pragma once

#include "Control.h"

// Sink: swallows cargo, counts it per kind and records every identity that arrives.
class SinkControl : public Control {
public:
    ~SinkControl() override = default;

    // Only its on switch decides; approach, cargo and even the tile's type are not looked at.
    bool accepts(const Tile& tile, Dir approach, CargoType cargo) const override;
    // Makes an empty cell a sink by setting its type alone; a sink is never turned.
    bool place(ControlGrid& grid, int x, int y) const override;
    bool remove(ControlGrid& grid, int x, int y) const override;
    // Books one delivery: the cargo count, then the item's own id (when it has one), then its ingredients.
    void enter(Tile& tile, CargoType cargo, CargoTrace trace) const override;

    void toggle(Tile& tile) const;

private:
    // The one place that appends to deliveredIds.
    static void recordDelivered(Tile& tile, CargoId&& id);
};
