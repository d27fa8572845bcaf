#pragma once

#include "Control.h"

// Coal generator: takes coal from any side and burns it in proportion to the load it carries.
class GeneratorControl : public Control {
public:
    static constexpr int CAPACITY = 10;
    static constexpr float COAL_SECONDS = 10.0f;
    static constexpr float COAL_GAME_HOURS = 4.0f;
    static constexpr int OUTPUT_KW = 120;

    ~GeneratorControl() override = default;

    bool accepts(const Tile& tile, Dir approach, CargoType cargo) const override;
    bool place(ControlGrid& grid, int x, int y) const override;
    bool remove(ControlGrid& grid, int x, int y) const override;
    void enter(Tile& tile, CargoType cargo, CargoTrace trace) const override;
    // dt is measured in seconds of full output.
    void advance(Tile& tile, float dt) const override;
};
