#pragma once

#include "Control.h"

// Ejector: only placed and removed here; its pushing is done by the world.
class EjectorControl : public Control {
public:
    bool place(ControlGrid& grid, int x, int y) const override;
    bool remove(ControlGrid& grid, int x, int y) const override;
};
