#pragma once

#include "Control.h"

// 5 V supply: an AC consumer that feeds CAPACITY consumers of its 5 V network.
class PowerSupplyControl : public Control {
public:
    static constexpr int INPUT_KW = 1;
    static constexpr int CAPACITY = 100;

    ~PowerSupplyControl() override = default;

    bool place(ControlGrid& grid, int x, int y) const override;
    bool remove(ControlGrid& grid, int x, int y) const override;
};
