#include "game/FloatCells.h"
#include "game/Game.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int SLOT_COUNT = 2 * GRID_CELLS;

// Room for one entry per item, growing by doubling like the per-item tables, so that a list filled by push_back
// allocates only when the item count passes its largest size so far.
void reserveForItems(std::vector<int>& list, std::size_t count) {
    if (list.capacity() < count) list.reserve(std::max(count, 2 * list.capacity()));
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Slots

int Game::transportSlot(int x, int y, Dir approach) const {
    const int index = y * GRID_W + x;
    const Tile& ground = tiles[static_cast<std::size_t>(index)];
    if (ground.bridgePart == 1 && ground.bridgeDir == approach) return index + GRID_CELLS;
    return index;
}

const Tile& Game::slotTile(int slot) const {
    if (slot >= GRID_CELLS) return upperTiles[static_cast<std::size_t>(slot - GRID_CELLS)];
    return tiles[static_cast<std::size_t>(slot)];
}

Tile& Game::slotTile(int slot) {
    if (slot >= GRID_CELLS) return upperTiles[static_cast<std::size_t>(slot - GRID_CELLS)];
    return tiles[static_cast<std::size_t>(slot)];
}

const Tile& Game::itemTile(const Item& item) const {
    const auto index = static_cast<std::size_t>(item.y * GRID_W + item.x);
    return item.layer == 1 ? upperTiles[index] : tiles[index];
}

Tile& Game::itemTile(const Item& item) {
    const auto index = static_cast<std::size_t>(item.y * GRID_W + item.x);
    return item.layer == 1 ? upperTiles[index] : tiles[index];
}

// ---------------------------------------------------------------------------------------------------------------
// Items of a cell

bool Game::hasItem(int x, int y) const {
    return std::any_of(items.begin(), items.end(), [&](const Item& item) { return item.x == x && item.y == y; });
}

bool Game::itemTouchesTile(const Item& item, int x, int y) {
    if (item.x == x && item.y == y) return true;
    if (!item.armAnimating && static_cast<int>(std::floor(item.visualX + 0.5f)) == x &&
        static_cast<int>(std::floor(item.visualY + 0.5f)) == y)
        return true;
    return std::any_of(item.visualPath.begin(), item.visualPath.end(),
                       [&](const Item::VisualWaypoint& w) { return w.x == x && w.y == y; });
}

void Game::removeItemsAt(int x, int y) {
    const int cell = y * GRID_W + x;
    for (Item& item : items) {
        if (item.ejectorOwner != cell) continue;
        // Cargo in flight onto bare ground goes with its ejector; cargo bound for a belt stays.
        if (item.ejectorPhase == 2 && inGrid(item.x, item.y) && itemTile(item).type == EMPTY) {
            item.x = x;
            item.y = y;
        }
        item.ejectorOwner = -1;
        item.ejectorPhase = 0;
        item.ejectorCheckedTile = -1;
    }
    std::erase_if(items, [&](const Item& item) { return itemTouchesTile(item, x, y); });
}

// ---------------------------------------------------------------------------------------------------------------
// Cargo inputs

bool Game::cargoInputAccepts(int x, int y, Dir approach, CargoType cargo) const {
    if (!inGrid(x, y)) return false;
    const Tile& target = slotTile(transportSlot(x, y, approach));
    if (!transportPowered(x, y)) return false;
    if (!isCargoInputControl(target.type) && target.type != TUNNEL_IN) return false;
    return controlFor(target.type).accepts(target, approach, cargo);
}

// ---------------------------------------------------------------------------------------------------------------
// Mixer exits

std::pair<float, float> Game::mixerExitVisual(const Item& item, int mainX, int mainY) {
    return {static_cast<float>(mainX - item.x) + item.visualX, static_cast<float>(mainY - item.y) + item.visualY};
}

namespace {

// The probe of the mixer exit test: the leaving item placed on the output cell, drawn at the main cell's
// equivalent of its position, heading through the main cell to the output.
void buildMixerProbe(Item& probe, const Item& leaving, int mainX, int mainY, int outputX, int outputY) {
    probe = leaving;
    probe.x = outputX;
    probe.y = outputY;
    const auto [vx, vy] = Game::mixerExitVisual(leaving, mainX, mainY);
    probe.visualX = vx;
    probe.visualY = vy;
    probe.visualPath.clear();
    probe.visualPath.push_back({mainX, mainY, Game::ITEM_SPEED, leaving.facing, false});
    probe.visualPath.push_back({outputX, outputY, Game::ITEM_SPEED, leaving.facing, false});
}

// Whether other blocks the probe's exit; the caller skips the leaving item itself.
bool blocksMixerExit(const Game& game, const Item& leaving, const Item& probe, const Item& other) {
    if (other.armAnimating && other.armPhase > 0) return false;
    if (std::fabs(other.visualX - probe.visualX) >= 0.99f || std::fabs(other.visualY - probe.visualY) >= 0.99f)
        return false;
    if (game.followsOnRoute(leaving, other)) return false;
    if (game.routeDistance(other, probe.visualX, probe.visualY) >= 0.5f) return false;
    return game.routeDistance(probe, other.visualX, other.visualY) < 0.5f;
}

int nearestCell(float v, int size) {
    // Within the grid the clamp changes nothing; outside it the plain rounding and clamp.
    int cell = 0;
    if (nearestCellWithin(v, size, cell)) return cell;
    return std::clamp(static_cast<int>(std::floor(v + 0.5f)), 0, size - 1);
}

} // namespace

bool Game::mixerExitClear(const Item& leaving, int mainX, int mainY, int outputX, int outputY) const {
    TransportScratch& scratch = transportScratch;
    Item& probe = scratch.probe;
    buildMixerProbe(probe, leaving, mainX, mainY, outputX, outputY);
    if (!scratch.planning) {
        for (const Item& other : items) {
            if (&other != &leaving && blocksMixerExit(*this, leaving, probe, other)) return false;
        }
        return true;
    }
    // While the step plans, only the items drawn near the probe can block it.
    scratch.buildVisualIndex(items);
    const int cx = nearestCell(probe.visualX, GRID_W);
    const int cy = nearestCell(probe.visualY, GRID_H);
    for (int y = std::max(0, cy - 1); y <= std::min(GRID_H - 1, cy + 1); ++y) {
        for (int x = std::max(0, cx - 1); x <= std::min(GRID_W - 1, cx + 1); ++x) {
            for (int j = scratch.visualHead[static_cast<std::size_t>(y * GRID_W + x)]; j >= 0;
                 j = scratch.visualNext[static_cast<std::size_t>(j)]) {
                const Item& other = items[static_cast<std::size_t>(j)];
                if (&other != &leaving && blocksMixerExit(*this, leaving, probe, other)) return false;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Scratch tables

void Game::TransportScratch::prepare(std::size_t count) {
    if (occupant.size() != static_cast<std::size_t>(SLOT_COUNT)) {
        occupant.assign(SLOT_COUNT, -1);
        slotItems.assign(SLOT_COUNT, 0);
        armReservation.assign(SLOT_COUNT, -1);
        carriedReservations.assign(SLOT_COUNT, -1);
        claimant.assign(SLOT_COUNT, -1);
        occupiedSlots.clear();
        reservedCells.clear();
        claimedSlots.clear();
        landingCells.clear();
        visualHead.assign(GRID_CELLS, -1);
        waypointHead.assign(GRID_CELLS, -1);
        waypointCells.clear();
        waypointCells.reserve(GRID_CELLS);
        groundCount.assign(GRID_CELLS, 0);
        tunnelHead.assign(GRID_CELLS, -1);
        ownerCount.assign(GRID_CELLS, 0);
        ownerFirst.assign(GRID_CELLS, -1);
        nearMachines.assign(GRID_CELLS, 0);
        cells.assign(GRID_CELLS, CellInfo());
        cellSources.assign(GRID_CELLS, CellSource());
        cellSourcesValid = false;
        poweredCells.clear();
        poweredCells.reserve(GRID_CELLS);
        slotMark.assign(SLOT_COUNT, 0);
        waitHead.assign(SLOT_COUNT, -1);
        markedSlots.clear();
        waitSlots.clear();
        markedSlots.reserve(SLOT_COUNT);
        waitSlots.reserve(SLOT_COUNT);
    }
    destination.resize(count);
    targetX.resize(count);
    targetY.resize(count);
    direction.resize(count);
    alternateDestination.resize(count);
    alternateX.resize(count);
    alternateY.resize(count);
    alternateDirection.resize(count);
    ejecting.resize(count);
    selected.resize(count);
    state.resize(count);
    triedAlternative.resize(count);
    startSlot.resize(count);
    startType.resize(count);
    waitNext.resize(count);
    activeMover.resize(count);
    for (std::vector<int>* list : {&movers, &distributorMovers, &occupiedSlots, &reservedCells, &claimedSlots,
                                   &landingCells, &claimOrder, &laterOrder, &movedItems, &activeMovers, &examineChain})
        reserveForItems(*list, count);
    // A move that keeps plans adds the new slots and landing cells of the items the last move moved to these lists.
    reserveForItems(occupiedSlots, 2 * count);
    reserveForItems(reservedCells, 2 * count);
    ringMark.resize(count);
    inRing.resize(count);
    visualNext.resize(count);
    tunnelNext.resize(count);
    visualIndexBuilt = false;
    waypointIndexBuilt = false;
}

void Game::TransportScratch::buildVisualIndex(const std::vector<Item>& list) {
    if (visualIndexBuilt) return;
    visualIndexBuilt = true;
    std::fill(visualHead.begin(), visualHead.end(), -1);
    visualNext.resize(list.size());
    // Pushed from the back, so every list runs in item order.
    for (std::size_t k = list.size(); k-- > 0;) {
        const Item& item = list[k];
        const auto cell =
            static_cast<std::size_t>(nearestCell(item.visualY, GRID_H) * GRID_W + nearestCell(item.visualX, GRID_W));
        visualNext[k] = visualHead[cell];
        visualHead[cell] = static_cast<int>(k);
    }
}

void Game::TransportScratch::buildWaypointIndex(const std::vector<Item>& list) {
    if (waypointIndexBuilt) return;
    waypointIndexBuilt = true;
    // Only the cells listed by the last build hold an entry: clearing those leaves the whole table at -1 (the plain
    // step clears it all).
    if (plainStep) {
        std::fill(waypointHead.begin(), waypointHead.end(), -1);
    } else {
        for (const int cell : waypointCells) waypointHead[static_cast<std::size_t>(cell)] = -1;
    }
    waypointCells.clear();
    waypointNext.clear();
    waypointItem.clear();
    waypointFromX.clear();
    waypointFromY.clear();
    // Entries on cells the step never looks up change no answer: leave them out when the table says which those are.
    const bool askedOnly = cellsValid && !plainStep;
    const uint8_t* const asked = nearMachines.data();
    int* const head = waypointHead.data();
    const Item* const first = list.data();
    // From the back, so every list runs in item order.
    for (const Item* item = first + list.size(); item-- != first;) {
        const std::size_t count = item->visualPath.size();
        if (count == 0) continue;
        const Item::VisualWaypoint* const path = item->visualPath.begin();
        for (std::size_t w = 0; w < count; ++w) {
            const int x = path[w].x;
            const int y = path[w].y;
            if (x < 0 || x >= GRID_W || y < 0 || y >= GRID_H) continue;
            const std::size_t cell = static_cast<std::size_t>(y * GRID_W + x);
            if (askedOnly && (asked[cell] & WAYPOINTS_ASKED) == 0) continue;
            bool seen = false;
            for (std::size_t e = 0; e < w && !seen; ++e) seen = path[e].x == x && path[e].y == y;
            if (seen) continue; // only an item's first waypoint on a cell counts
            if (head[cell] < 0) waypointCells.push_back(static_cast<int>(cell));
            waypointNext.push_back(head[cell]);
            waypointItem.push_back(static_cast<int>(item - first));
            waypointFromX.push_back(w == 0 ? item->visualX : static_cast<float>(path[w - 1].x));
            waypointFromY.push_back(w == 0 ? item->visualY : static_cast<float>(path[w - 1].y));
            head[cell] = static_cast<int>(waypointItem.size()) - 1;
        }
    }
}

int Game::tunnelEntrySteps(int x, int y) const {
    if (!inGrid(x, y)) return 0;
    const Tile& entrance = at(x, y);
    if (entrance.type != TUNNEL_IN) return 0;
    return std::abs(x - entrance.tunnelPartnerX) + std::abs(y - entrance.tunnelPartnerY) + 1;
}
