#pragma once

#include "Control.h"

// First-in, first-out buffer; gives its cargo out unchanged, with its trace, while storageOutput is on.
class StorageControl : public Control {
public:
    static constexpr int CAPACITY = 100;

    bool accepts(const Tile& tile, Dir approach, CargoType cargo) const override;
    bool place(ControlGrid& grid, int x, int y) const override;
    bool remove(ControlGrid& grid, int x, int y) const override;
    void enter(Tile& tile, CargoType cargo, CargoTrace id) const override;

    // Takes the front piece off; the caller has read it and checked storageOutput and a non-empty storageCargo.
    void release(Tile& tile) const;
};
