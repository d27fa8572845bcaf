#pragma once

#include "Control.h"

// Two-cell joiner: MIXER_MAIN facing dir, MIXER_BRANCH a quarter turn clockwise beside it.
// The weights and the cycle position live on the main cell; the branch cell holds only its type and dir.
class MixerControl : public Control {
public:
    ~MixerControl() override = default;

    bool accepts(const Tile& tile, Dir approach, CargoType cargo) const override;
    bool place(ControlGrid& grid, int x, int y) const override;
    bool remove(ControlGrid& grid, int x, int y) const override;
};
