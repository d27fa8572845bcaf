#pragma once

#include "Control.h"

// End cell of a three-cell bridge. Bridges are built and taken down by the editing commands.
class BridgeControl : public Control {
public:
    ~BridgeControl() override = default;

    // Cargo enters either end only while it travels in the bridge's direction.
    bool accepts(const Tile& tile, Dir approach, CargoType cargo) const override;
};
