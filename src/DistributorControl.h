#pragma once

#include "Control.h"

// Two-cell splitter: DISTRIBUTOR_IN facing dir, DISTRIBUTOR_BRANCH a quarter turn clockwise beside it.
// The mode settings live on the entry cell; the branch cell holds only its type and dir.
class DistributorControl : public Control {
public:
    ~DistributorControl() override = default;

    bool accepts(const Tile& tile, Dir approach, CargoType cargo) const override;
    bool place(ControlGrid& grid, int x, int y) const override;
    bool remove(ControlGrid& grid, int x, int y) const override;
};
