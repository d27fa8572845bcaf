#pragma once

#include "Control.h"

// AC grid node; supplies the consumers within SUPPLY_RADIUS tiles along both axes.
class PowerPoleControl : public Control {
public:
    static constexpr int SUPPLY_RADIUS = 3;

    ~PowerPoleControl() override = default;

    bool place(ControlGrid& grid, int x, int y) const override;
    bool remove(ControlGrid& grid, int x, int y) const override;
};
