/*
 * Declares the arm behaviour for both reaches; methods get the tile or grid as an argument and
 * keep no state between calls.
 */
#pragma once

#include "Control.h"

// Grabbing arm. One class serves both kinds; the object carries only its kind and reach.
class ArmControl : public Control {
public:
    ArmControl(TileType type, int reach);
    ~ArmControl() override = default;

    bool place(ControlGrid& grid, int x, int y) const override;
    bool remove(ControlGrid& grid, int x, int y) const override;

    bool allows(const Tile& tile, CargoType cargo) const;
    bool matchesAxis(const Tile& tile, Dir direction) const;
    bool allowsGrabFrom(const Tile& tile, Dir approach) const;
    void setFilter(Tile& tile, unsigned mask) const;
    void setGrabSides(Tile& tile, unsigned mask) const;
    int reach() const;

    // Static because the angle follows from the tile's return mode, dir and home angle, not from
    // the reach.
    static float returnAngle(const Tile& tile);
    static void setReturnMode(Tile& tile, int mode);

private:
    TileType armType;
    int armReach;
};

class LongArmControl : public ArmControl {
public:
    LongArmControl();
    ~LongArmControl() override = default;
};
