// Single-cell editing commands: placing, turning and removing one machine, and the switches and setters of the
// machine panels. The machine classes hold the rules; this level adds producer numbering, the title refresh after a
// source changes and the turning of ejectors.

#include "game/Game.h"

#include "ArmControl.h"
#include "SinkControl.h"
#include "SourceControl.h"

namespace {

constexpr unsigned ARM_CARGO_BITS = 0x1FFFu;
constexpr unsigned ARM_SIDE_BITS = 0x1Eu;

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Placing and turning

bool Game::placeOrRotateArm(int x, int y) {
    return controlFor(ARM).place(*this, x, y);
}

bool Game::placeOrRotateLongArm(int x, int y) {
    return controlFor(LONG_ARM).place(*this, x, y);
}

bool Game::placeOrRotateDistributor(int x, int y) {
    return controlFor(DISTRIBUTOR_IN).place(*this, x, y);
}

bool Game::placeOrRotateMixer(int x, int y) {
    return controlFor(MIXER_MAIN).place(*this, x, y);
}

bool Game::placeOrRotateStorage(int x, int y) {
    return controlFor(STORAGE).place(*this, x, y);
}

bool Game::placeOrRotateShop(int x, int y) {
    return controlFor(SHOP).place(*this, x, y);
}

bool Game::placeOrRotateOven(int x, int y) {
    return placeProducer(OVEN, x, y);
}

bool Game::placeOrRotateSmelter(int x, int y) {
    return placeProducer(SMELTER, x, y);
}

bool Game::placeOrRotateFiller(int x, int y) {
    return placeProducer(FILLER, x, y);
}

bool Game::placeOrRotateInjectionMolder(int x, int y) {
    return placeProducer(INJECTION_MOLDER, x, y);
}

bool Game::placeProducer(TileType type, int x, int y) {
    if (!controlFor(type).place(*this, x, y)) return false;
    // A turned machine keeps its number; only cargo producers stamp identities, so only they are numbered.
    Tile& tile = at(x, y);
    if (isCargoProducer(tile.type) && tile.producerNumber == 0) tile.producerNumber = nextProducerNumber++;
    return true;
}

bool Game::placeOrRotateEjector(int x, int y) {
    if (!inGrid(x, y)) return false;
    Tile& tile = at(x, y);
    if (tile.type != EJECTOR) return controlFor(EJECTOR).place(*this, x, y);
    // Turning in the middle of a push would send the item off in the new direction.
    const int index = y * GRID_W + x;
    for (const Item& item : items) {
        if (item.ejectorOwner == index) return false;
    }
    tile.dir = sideDir(tile.dir);
    return true;
}

bool Game::placeGenerator(int x, int y) {
    return controlFor(COAL_GENERATOR).place(*this, x, y);
}

bool Game::placePowerPole(int x, int y) {
    return controlFor(POWER_POLE).place(*this, x, y);
}

bool Game::addSink(int x, int y) {
    return controlFor(SINK).place(*this, x, y);
}

bool Game::addSource(int x, int y) {
    if (!placeProducer(SOURCE, x, y)) return false;
    titleDirty = true;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Removing

bool Game::removeArm(int x, int y) {
    return controlFor(ARM).remove(*this, x, y);
}

bool Game::removeLongArm(int x, int y) {
    return controlFor(LONG_ARM).remove(*this, x, y);
}

bool Game::removeDistributor(int x, int y) {
    return controlFor(DISTRIBUTOR_IN).remove(*this, x, y);
}

bool Game::removeMixer(int x, int y) {
    return controlFor(MIXER_MAIN).remove(*this, x, y);
}

bool Game::removeOven(int x, int y) {
    return controlFor(OVEN).remove(*this, x, y);
}

bool Game::removeSmelter(int x, int y) {
    return controlFor(SMELTER).remove(*this, x, y);
}

bool Game::removeSink(int x, int y) {
    return controlFor(SINK).remove(*this, x, y);
}

bool Game::removeSource(int x, int y) {
    if (!controlFor(SOURCE).remove(*this, x, y)) return false;
    titleDirty = true;
    return true;
}

void Game::eraseTile(int x, int y) {
    controlFor(BELT).remove(*this, x, y);
}

// ---------------------------------------------------------------------------------------------------------------
// Switches and setters

bool Game::toggleSink(int x, int y) {
    if (!inGrid(x, y) || at(x, y).type != SINK) return false;
    sinkRules().toggle(at(x, y));
    return true;
}

bool Game::toggleSource(int x, int y) {
    if (!inGrid(x, y) || at(x, y).type != SOURCE) return false;
    sourceRules().toggle(at(x, y));
    return true;
}

bool Game::setSourceCargo(int x, int y, CargoType cargo) {
    if (!inGrid(x, y) || at(x, y).type != SOURCE) return false;
    // The cargo indexes price and picture tables; a value outside them would be read out of bounds later.
    if (cargo < 0 || cargo >= CARGO_COUNT) return false;
    sourceRules().setCargo(at(x, y), cargo);
    return true;
}

bool Game::setArmCargoMask(int x, int y, unsigned mask) {
    if (!inGrid(x, y) || !isArmTile(at(x, y).type)) return false;
    Tile& tile = at(x, y);
    armRules(tile.type).setFilter(tile, mask & ARM_CARGO_BITS);
    return true;
}

bool Game::setArmGrabSides(int x, int y, unsigned mask) {
    if (!inGrid(x, y) || !isArmTile(at(x, y).type)) return false;
    Tile& tile = at(x, y);
    armRules(tile.type).setGrabSides(tile, mask & ARM_SIDE_BITS);
    return true;
}

bool Game::setArmSignalContinuous(int x, int y, bool continuous) {
    if (!inGrid(x, y) || !isArmTile(at(x, y).type)) return false;
    Tile& tile = at(x, y);
    if (tile.armSignalContinuous == continuous) return false;
    tile.armSignalContinuous = continuous;
    // Pulses counted in the other mode mean nothing in this one.
    tile.armSignalPulses = 0;
    applySensorSignals(0.0f);
    return true;
}

bool Game::toggleEjector(int x, int y) {
    if (!inGrid(x, y) || at(x, y).type != EJECTOR) return false;
    Tile& tile = at(x, y);
    tile.ejectorEnabled = !tile.ejectorEnabled;
    return true;
}
