/*
 * Implements placing, turning and removing arms, their grab filters and their resting angle. The
 * objects hold only kind and reach, while settings and pose live in the Tile passed in, so one
 * object serves all arms of its kind. Angles are radians with 0 toward east, growing toward south
 * because y increases downward.
 */
#include "ArmControl.h"

namespace {

constexpr float PI_F = 3.14159265358979323846f;
constexpr float HALF_PI_F = 1.57079632679489661923f;

bool beltAt(const ControlGrid& grid, int x, int y) {
    return grid.inGrid(x, y) && grid.at(x, y).type == BELT;
}

} // namespace

ArmControl::ArmControl(TileType type, int reach) : armType(type), armReach(reach) {}

LongArmControl::LongArmControl() : ArmControl(LONG_ARM, 2) {}

bool ArmControl::place(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y)) return false;
    Tile& tile = grid.at(x, y);
    // A bridge can cross a cell, so the type test alone would not keep the arm off it.
    if (tile.bridgePart >= 0 || grid.hasItem(x, y)) return false;
    if (tile.type != EMPTY && tile.type != armType) return false;

    if (tile.type == EMPTY) {
        // Starts from defaults, so nothing an earlier machine left in the record reaches the new
        // arm.
        tile = Tile();
        tile.type = armType;
        tile.dir = E;
    } else {
        tile.dir = tile.dir == E ? N : E;
    }

    // The arm rests toward the single belt at its reach, else east or south.
    const bool horizontal = tile.dir == E;
    const int dx = horizontal ? armReach : 0;
    const int dy = horizontal ? 0 : armReach;
    const bool positiveBelt = beltAt(grid, x + dx, y + dy);
    const bool negativeBelt = beltAt(grid, x - dx, y - dy);
    float angle = horizontal ? 0.0f : HALF_PI_F;
    // A reach-2 arm at (10, 5) facing E looks at (12, 5) and (8, 5); a belt only at (8, 5) turns
    // it by PI_F to west.
    if (!positiveBelt && negativeBelt) angle += PI_F;
    tile.armAngle = angle;
    tile.armHomeAngle = angle;
    if (tile.armReturnMode != 0) tile.armAngle = returnAngle(tile);
    tile.armReturningHome = false;
    return true;
}

bool ArmControl::remove(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y) || grid.at(x, y).type != armType) return false;
    grid.removeItemsAt(x, y);
    grid.at(x, y) = Tile();
    return true;
}

bool ArmControl::allows(const Tile& tile, CargoType cargo) const {
    // A value outside the kinds has no bit of its own (and shifting by it is undefined).
    if (cargo < 0 || cargo >= CARGO_COUNT) return false;
    return (tile.armCargoMask & cargoBit(cargo)) != 0;
}

// Any direction other than E or W, NONE included, counts as vertical.
bool ArmControl::matchesAxis(const Tile& tile, Dir direction) const {
    const bool horizontalMove = direction == E || direction == W;
    return horizontalMove == (tile.dir == E);
}

bool ArmControl::allowsGrabFrom(const Tile& tile, Dir approach) const {
    // Cargo travelling E comes from the west side, so the W bit decides.
    return (tile.armGrabMask & dirBit(oppositeDir(approach))) != 0;
}

void ArmControl::setFilter(Tile& tile, unsigned mask) const {
    tile.armCargoMask = mask & ALL_CARGO_MASK;
}

void ArmControl::setGrabSides(Tile& tile, unsigned mask) const {
    tile.armGrabMask = mask & ALL_DIR_MASK;
}

int ArmControl::reach() const {
    return armReach;
}

float ArmControl::returnAngle(const Tile& tile) {
    if (tile.armReturnMode == 0) return tile.armHomeAngle;
    // Mode 1 rests toward dir and mode 2 opposite: with dir N that gives -HALF_PI_F or HALF_PI_F.
    const Dir side = tile.armReturnMode == 1 ? tile.dir : oppositeDir(tile.dir);
    switch (side) {
    case N:
        return -HALF_PI_F;
    case S:
        return HALF_PI_F;
    case W:
        return PI_F;
    default:
        return 0.0f;
    }
}

void ArmControl::setReturnMode(Tile& tile, int mode) {
    // Setting the current mode again must not restart a return already finished.
    if (mode < 0 || mode > 2 || mode == tile.armReturnMode) return;
    tile.armReturnMode = mode;
    tile.armReturningHome = mode != 0;
}

const ArmControl& armRules(TileType type) {
    // Only the two arm kinds have an ArmControl behind them.
    return static_cast<const ArmControl&>(controlFor(type == LONG_ARM ? LONG_ARM : ARM));
}
