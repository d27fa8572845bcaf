#include "LogicControls.h"

#include <utility>

namespace {

// Signal command values proposed to the wired machines.
constexpr int COMMAND_OFF = 2;

// Writes a fresh element of the given type on an empty cell that no bridge crosses and no cargo lies on.
// Returns the new tile, or nullptr when refused (nothing written).
Tile* placeElement(ControlGrid& grid, int x, int y, TileType type) {
    if (!grid.inGrid(x, y) || grid.hasItem(x, y)) return nullptr;
    Tile& tile = grid.at(x, y);
    if (tile.bridgePart >= 0 || tile.type != EMPTY) return nullptr;
    Tile fresh;
    fresh.type = type;
    fresh.dir = NONE;
    tile = std::move(fresh);
    return &tile;
}

// Gates, timers and the rest switch their machines on while high and off while low.
bool placeSwitchingElement(ControlGrid& grid, int x, int y, TileType type) {
    Tile* tile = placeElement(grid, x, y, type);
    if (tile == nullptr) return false;
    tile->sensorAboveCommand = COMMAND_OFF;
    return true;
}

} // namespace

bool AndControl::place(ControlGrid& grid, int x, int y) const {
    return placeSwitchingElement(grid, x, y, LOGIC_AND);
}

bool OrControl::place(ControlGrid& grid, int x, int y) const {
    return placeSwitchingElement(grid, x, y, LOGIC_OR);
}

bool XorControl::place(ControlGrid& grid, int x, int y) const {
    return placeSwitchingElement(grid, x, y, LOGIC_XOR);
}

bool NotControl::place(ControlGrid& grid, int x, int y) const {
    return placeSwitchingElement(grid, x, y, LOGIC_NOT);
}

bool SignalLampControl::place(ControlGrid& grid, int x, int y) const {
    return placeSwitchingElement(grid, x, y, SIGNAL_LAMP);
}

bool CounterControl::place(ControlGrid& grid, int x, int y) const {
    Tile* tile = placeElement(grid, x, y, LOGIC_COUNTER);
    if (tile == nullptr) return false;
    // The low output keeps its default command (none), so between pulses the counter proposes nothing.
    tile->sensorThreshold = DEFAULT_TARGET;
    return true;
}

bool TimerControl::place(ControlGrid& grid, int x, int y) const {
    return placeSwitchingElement(grid, x, y, LOGIC_TIMER);
}

bool ClockControl::place(ControlGrid& grid, int x, int y) const {
    return placeSwitchingElement(grid, x, y, LOGIC_CLOCK);
}

bool SwitchControl::place(ControlGrid& grid, int x, int y) const {
    return placeSwitchingElement(grid, x, y, LOGIC_SWITCH);
}

bool ButtonControl::place(ControlGrid& grid, int x, int y) const {
    return placeSwitchingElement(grid, x, y, LOGIC_BUTTON);
}

bool StepperControl::place(ControlGrid& grid, int x, int y) const {
    return placeSwitchingElement(grid, x, y, LOGIC_STEPPER);
}

bool RsControl::place(ControlGrid& grid, int x, int y) const {
    return placeSwitchingElement(grid, x, y, LOGIC_RS);
}
