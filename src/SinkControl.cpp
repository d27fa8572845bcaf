#include "SinkControl.h"

#include "SaveState.h"

#include <climits>
#include <utility>

bool SinkControl::accepts(const Tile& tile, Dir, CargoType) const {
    return tile.sinkActive;
}

bool SinkControl::place(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y)) return false;
    Tile& tile = grid.at(x, y);
    if (tile.bridgePart >= 0 || tile.type != EMPTY || grid.hasItem(x, y)) return false;
    tile.type = SINK;
    return true;
}

bool SinkControl::remove(ControlGrid& grid, int x, int y) const {
    if (!grid.inGrid(x, y) || grid.at(x, y).type != SINK) return false;
    grid.removeItemsAt(x, y);
    grid.at(x, y) = Tile();
    return true;
}

void SinkControl::enter(Tile& tile, CargoType cargo, CargoTrace trace) const {
    // A count that wrapped negative would make the saved map unreadable, so it stops at the largest int.
    if (cargo >= 0 && cargo < CARGO_COUNT) {
        int& count = tile.sinkCounts[static_cast<std::size_t>(cargo)];
        if (count < INT_MAX) ++count;
    }
    recordDelivered(tile, std::move(trace.id));
    for (CargoId& ingredient : trace.ingredients) recordDelivered(tile, std::move(ingredient));
}

void SinkControl::toggle(Tile& tile) const {
    tile.sinkActive = !tile.sinkActive;
}

void SinkControl::recordDelivered(Tile& tile, CargoId&& id) {
    // An id without a producer names nothing; the map format has no place for it in this list.
    if (id.source == 0) return;
    // The map reader takes at most MAX_DELIVERED_IDS per sink; past that the oldest sixteenth goes at once, so a
    // long game stays saveable and the erase is rare. The world-wide limit is Game::limitRecordedIds'.
    std::vector<CargoId>& ids = tile.deliveredIds;
    if (ids.size() >= SaveState::MAX_DELIVERED_IDS) {
        ids.erase(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(SaveState::MAX_DELIVERED_IDS / 16));
    }
    ids.push_back(std::move(id));
}

const SinkControl& sinkRules() {
    return static_cast<const SinkControl&>(controlFor(SINK));
}
