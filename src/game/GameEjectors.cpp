// Ejectors: which belt cell each serves, which cargo it selects, whether the cell beyond is free, the landing of
// pushed cargo, and the stroke of the rod. The push itself is a move of the transport step.

#include "game/Game.h"

#include <algorithm>
#include <cmath>

namespace {

// Decides which resting belt cargo an ejector takes, and animates the rod that pushes it.
// processVisibleEjectors first frees landed cargo, then gives waiting items to idle ejectors and
// starts at most one transport move for the whole pass. An item's ejectorPhase carries the state
// between calls: 0 is free, 1 is held on the belt cell, 2 is pushed and sliding to the cell
// beyond. advanceEjectorPushers only moves rods: it follows the picture of phase 2 cargo and then
// draws the rod back. Both borrow the shared transportScratch, so the per-owner tables there must
// be left as the next user expects them.
int vx(Dir d) {
    return d == E ? 1 : d == W ? -1 : 0;
}

int vy(Dir d) {
    return d == S ? 1 : d == N ? -1 : 0;
}

constexpr Dir SIDES_NESW[4] = {N, E, S, W};

// Bare ground counts as a target too: cargo pushed there slides out and is discarded when it
// lands.
bool ejectorTargetType(TileType t) {
    return t == EMPTY || t == BELT || t == STORAGE;
}

} // namespace

// Distance from the cargo's centre back to the rod's reference point at contact, measured along
// the push axis. East and west use the first half extent, north and south the second. A half
// extent of 0.20 gives 0.0833 + 0.20 - 0.02 = 0.2633 cells. The clamp keeps an out-of-range cargo
// value inside the table.
float ejectorCargoContactOffset(CargoType cargo, Dir dir) {
    const int c = std::clamp(static_cast<int>(cargo), 0, CARGO_COUNT - 1);
    const auto& extents = CARGO_HALF_EXTENTS[static_cast<std::size_t>(c)];
    const float half = (dir == E || dir == W) ? extents[0] : extents[1];
    return (1.0f / 12.0f + half) - 0.02f;
}

// Looks for an enabled ejector on each side that faces this belt and has a usable cell opposite.
// If several qualify, the lowest cell index wins, whatever the order of SIDES_NESW: for the belt
// at (5,5), an ejector at (5,4) beats one at (4,5). Returns -1 for none.
int Game::activeEjectorAt(int x, int y) const {
    if (!inGrid(x, y) || at(x, y).type != BELT) return -1;
    int best = -1;
    for (Dir d : SIDES_NESW) {
        const int ex = x - vx(d);
        const int ey = y - vy(d);
        const int tx = x + vx(d);
        const int ty = y + vy(d);
        if (!inGrid(ex, ey) || !inGrid(tx, ty)) continue;
        const Tile& ejector = at(ex, ey);
        if (ejector.type != EJECTOR || !ejector.ejectorEnabled || ejector.dir != d) continue;
        if (!ejectorTargetType(at(tx, ty).type)) continue;
        const int index = ey * GRID_W + ex;
        if (best < 0 || index < best) best = index;
    }
    return best;
}

// Passing -1 as owner means the ejector already recorded in the item. An item whose picture is
// still travelling is never clear to push, so a push starts from rest.
bool Game::ejectorOutputClear(const Item& item, int owner) const {
    if (!item.visualPath.empty()) return false;
    if (owner == -1) owner = item.ejectorOwner;
    // An item no ejector holds has nothing to be pushed by.
    if (owner < 0 || owner >= GRID_CELLS) return false;
    const Dir d = tiles[static_cast<std::size_t>(owner)].dir;
    const int tx = item.x + vx(d);
    const int ty = item.y + vy(d);
    if (!inGrid(tx, ty) || hasItem(tx, ty)) return false;
    const Tile& target = at(tx, ty);
    if (target.type == BELT || target.type == STORAGE) {
        if (!cargoInputAccepts(tx, ty, d, item.cargo)) return false;
    } else if (target.type != EMPTY) {
        return false;
    }
    // The item itself is handed over along with the landing cell it is about to take.
    return armLandingClear(tx, ty, &item);
}

void Game::processVisibleEjectors() {
    // Without an ejector on the map no resting item has one to examine it, and only cargo an ejector held when it
    // went (phase 1 or 2) has anything left to do below: with none of that the pass would change nothing.
    // Within a tick the signal pass's power walk right before this pass has found whether any item has such a phase,
    // and nothing has changed an item since (see HeldCells::ejectorHands).
    const bool handsFresh = heldCells.ejectorHandsFresh && heldCells.keepEjectorHands;
    // The flag is good for one pass only, so it is copied into handsFresh first and cleared before
    // this pass starts changing phases.
    heldCells.ejectorHandsFresh = false;
    const bool noEjectors = heldCells.usable() && heldCells.ejectors.empty();
    if (noEjectors) {
        const bool held = handsFresh ? heldCells.ejectorHands
                                     : std::any_of(items.begin(), items.end(),
                                                   [](const Item& item) { return item.ejectorPhase != 0; });
        if (!held) return;
    }

    // Landing: cargo that has arrived is free again; on bare ground it is discarded.
    std::size_t kept = 0;
    for (std::size_t r = 0; r < items.size(); ++r) {
        Item& item = items[r];
        bool discard = false;
        // An empty path in phase 2 means the slide has ended. Owner and phase are cleared
        // together, which lets the ejector accept cargo again further down in this same pass.
        if (item.ejectorPhase == 2 && item.visualPath.empty()) {
            item.ejectorOwner = -1;
            item.ejectorPhase = 0;
            discard = inGrid(item.x, item.y) && itemTile(item).type == EMPTY;
        }
        if (discard) continue;
        // Survivors are packed towards the front in their old order. The test avoids moving an
        // item onto itself.
        if (kept != r) items[kept] = std::move(items[r]);
        ++kept;
    }
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());

    TransportScratch& s = transportScratch;
    s.prepare(items.size());
    bool ownersCounted = false;
    bool tryMove = false;
    for (Item& item : items) {
        // Held cargo is not selected again; it only asks for a move once it has belt credit above
        // 2 and the cell beyond is clear. Until then it stays in phase 1 and is tried again on the
        // next pass.
        if (item.ejectorPhase == 1) {
            if (item.beltCredit > 2 && ejectorOutputClear(item, -1)) tryMove = true;
            continue;
        }
        if (noEjectors) continue;
        if (item.ejectorPhase != 0 || item.armAnimating || item.layer != 0 || item.hiddenUntilBelt ||
            !item.visualPath.empty())
            continue;
        const float dx = item.visualX - static_cast<float>(item.x);
        const float dy = item.visualY - static_cast<float>(item.y);
        // Only cargo whose picture sits on the cell centre is examined, so the choice is not made
        // while it still rolls in.
        if (std::sqrt(dx * dx + dy * dy) > 1e-4f) continue;
        const int cell = item.y * GRID_W + item.x;
        // Each item is judged once per belt cell. Without this, cargo that was turned down would
        // be judged again on every pass while it waits there.
        if (item.ejectorCheckedTile == cell) continue;
        // With the tick's layout table, a cell no ejector faces needs no look at its neighbours.
        if (s.layoutCurrent && !s.plainStep && inGrid(item.x, item.y) &&
            (s.nearMachines[static_cast<std::size_t>(cell)] & TransportScratch::NEAR_EJECTOR) == 0)
            continue;
        const int owner = activeEjectorAt(item.x, item.y);
        if (owner < 0) continue;
        Tile& ejector = tiles[static_cast<std::size_t>(owner)];
        // A stroke time of zero or more means the rod is out or returning, so the item waits
        // without being marked as checked.
        if (!ejector.ejectorEnabled || ejector.ejectorStrokeElapsed >= 0.0f) continue;
        // The owner counts are built only when a first candidate needs them, and are kept current
        // below as ejectors take items.
        if (!ownersCounted) {
            ownersCounted = true;
            for (const Item& other : items)
                if (other.ejectorOwner >= 0 && other.ejectorOwner < GRID_CELLS)
                    ++s.ownerCount[static_cast<std::size_t>(other.ejectorOwner)];
        }
        // A busy ejector holds its belt up: the item stays unexamined until the ejector is free.
        if (s.ownerCount[static_cast<std::size_t>(owner)] > 0) continue;

        const int ex = owner % GRID_W;
        const int ey = owner / GRID_W;
        bool camera = false;
        bool filtered = false;
        uint32_t mask = 0;
        for (const PowerConnection& wire : signalConnections) {
            if (wire.bx != ex || wire.by != ey || !inGrid(wire.ax, wire.ay)) continue;
            const Tile& sensor = at(wire.ax, wire.ay);
            if (sensor.type != SENSOR) continue;
            filtered = true;
            mask |= cargoBit(sensor.sensorCargo);
            if (sensor.sensorCameraEnabled) camera = true;
        }
        // A camera sensor on any incoming wire takes precedence: the ejector then needs a stored
        // pulse, and the cargo masks are ignored. Plain sensors combine as "one of these cargoes".
        // With no sensor wired, everything is selected.
        const bool selected = camera     ? ejector.ejectorSignalPulses > 0
                              : filtered ? (mask & cargoBit(item.cargo)) != 0
                                         : true;
        // Marked for rejected cargo as well, so that it can travel on instead of being examined
        // again here.
        item.ejectorCheckedTile = cell;
        if (selected) {
            item.ejectorOwner = owner;
            item.ejectorPhase = 1;
            ++s.ownerCount[static_cast<std::size_t>(owner)];
            // One pulse pays for one item, and it is spent at selection, not when the push starts.
            if (camera) --ejector.ejectorSignalPulses;
            if (item.beltCredit > 2 && ejectorOutputClear(item, -1)) tryMove = true;
        } else if (item.beltCredit > 2) {
            tryMove = true;
        }
    }
    // Sets back to zero just the entries that were raised. Every owner counted above still belongs
    // to an item in the list, so walking the items reaches them all.
    if (ownersCounted) {
        for (const Item& item : items)
            if (item.ejectorOwner >= 0 && item.ejectorOwner < GRID_CELLS)
                s.ownerCount[static_cast<std::size_t>(item.ejectorOwner)] = 0;
    }

    if (tryMove) moveItemsOneTile(true, true, -1);
}

// A negative stroke time means idle, with the rod at 0.5. While pushed cargo moves, the rod
// follows it; afterwards the rod finishes its outward time and returns.
void Game::advanceEjectorPushers(float dt) {
    TransportScratch& s = transportScratch;
    s.prepare(items.size());
    bool firstFound = false;
    const bool fromList = heldCells.usable();
    const int count = fromList ? static_cast<int>(heldCells.ejectors.size()) : GRID_CELLS;
    for (int k = 0; k < count; ++k) {
        const int index = fromList ? heldCells.ejectors[static_cast<std::size_t>(k)] : k;
        const int x = index % GRID_W;
        const int y = index / GRID_W;
        Tile& ejector = tiles[static_cast<std::size_t>(index)];
        if (ejector.type != EJECTOR) continue;
        if (ejector.ejectorStrokeElapsed < 0.0f) {
            ejector.ejectorPusherPosition = 0.5f;
            continue;
        }
        const float travel = std::max(EJECTOR_STROKE_TRAVEL, ejector.ejectorStrokeTravel);
        const Dir d = ejector.dir == NONE ? N : ejector.dir;
        // Distance of the item's picture from the ejector's centre along the push: 1 on the belt
        // cell, 2 on the cell beyond.
        const auto along = [&](const Item& item) {
            return (item.visualX - static_cast<float>(x)) * static_cast<float>(vx(d)) +
                   (item.visualY - static_cast<float>(y)) * static_cast<float>(vy(d));
        };

        const Item* moving = nullptr;
        if (ejector.ejectorHasPushedCargo) {
            // The table of the first phase 2 item per owner is built once per call, and only if
            // some rod has pushed cargo.
            if (!firstFound) {
                firstFound = true;
                std::fill(s.ownerFirst.begin(), s.ownerFirst.end(), -1);
                for (std::size_t k = 0; k < items.size(); ++k) {
                    const Item& item = items[k];
                    if (item.ejectorPhase != 2 || item.ejectorOwner < 0 || item.ejectorOwner >= GRID_CELLS) continue;
                    int& first = s.ownerFirst[static_cast<std::size_t>(item.ejectorOwner)];
                    if (first < 0) first = static_cast<int>(k);
                }
            }
            const int first = s.ownerFirst[static_cast<std::size_t>(index)];
            if (first >= 0 && !items[static_cast<std::size_t>(first)].visualPath.empty()) {
                moving = &items[static_cast<std::size_t>(first)];
            } else {
                // Cargo that no longer shows up as a moving phase 2 item is looked up by identity,
                // so the rod can still follow it until its picture reaches distance 2.
                for (const Item& item : items) {
                    if (item.id.source != ejector.ejectorPushedCargo.source ||
                        item.id.serial != ejector.ejectorPushedCargo.serial)
                        continue;
                    if (!item.visualPath.empty() && along(item) < 2.0f) moving = &item;
                    break;
                }
            }
        }

        if (moving) {
            const Item::VisualWaypoint& front = moving->visualPath.front();
            if (front.x != x + 2 * vx(d) || front.y != y + 2 * vy(d)) continue; // not on its push yet
            // Capped at travel while the cargo moves, so the return cannot begin under it.
            ejector.ejectorStrokeElapsed = std::min(travel, ejector.ejectorStrokeElapsed + dt);
            const float c = ejectorCargoContactOffset(moving->cargo, d);
            const float contact = 1.0f - c;
            // The rod first closes the gap to cargo resting at distance 1, then keeps its offset c
            // behind the picture. With c = 0.26 it runs up to 0.74 and then follows to at most
            // 1.74.
            if (ejector.ejectorPusherPosition < contact) {
                ejector.ejectorPusherPosition =
                    std::min(contact, ejector.ejectorPusherPosition + EJECTOR_ROD_SPEED * dt);
            } else {
                ejector.ejectorPusherPosition = std::max(contact, std::min(2.0f - c, along(*moving) - c));
            }
            continue;
        }

        ejector.ejectorHasPushedCargo = false;
        ejector.ejectorStrokeElapsed += dt;
        const float full = 2.0f - ejectorCargoContactOffset(LOG, d);
        // Time to come back from full reach to 0.5 at rod speed. The stroke ends when travel and
        // this return time have both passed.
        const float returnTime = (full - 0.5f) / EJECTOR_ROD_SPEED;
        if (ejector.ejectorStrokeElapsed >= travel + returnTime) {
            ejector.ejectorStrokeElapsed = -1.0f;
            ejector.ejectorPusherPosition = 0.5f;
        } else if (ejector.ejectorStrokeElapsed <= travel) {
            ejector.ejectorPusherPosition = std::min(full, ejector.ejectorPusherPosition + EJECTOR_ROD_SPEED * dt);
        } else {
            ejector.ejectorPusherPosition = std::max(0.5f, ejector.ejectorPusherPosition - EJECTOR_ROD_SPEED * dt);
        }
    }
}
