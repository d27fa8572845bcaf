#include "editing/MultiSelection.h"

#include "editing/DirectionEditing.h"

#include <algorithm>
#include <utility>

namespace {

int stepX(Dir d) {
    return static_cast<int>(dirVec(d).x);
}
int stepY(Dir d) {
    return static_cast<int>(dirVec(d).y);
}
bool horizontal(Dir d) {
    return d == E || d == W;
}

bool beltUnderBridge(const Tile& ground) {
    return ground.type == BELT && ground.bridgePart >= 0;
}

// The cell that stays put when a machine turns and through which it is found again: a bridge's middle, a
// distributor's or mixer's main cell, a tunnel's exit (the end that turns), else the cell itself.
std::pair<int, int> pivotCell(const Game& game, int x, int y) {
    if (!game.inGrid(x, y)) return {x, y};
    const Tile& tile = game.at(x, y);
    if (tile.bridgePart >= 0) {
        return {x - stepX(tile.bridgeDir) * (tile.bridgePart - 1), y - stepY(tile.bridgeDir) * (tile.bridgePart - 1)};
    }
    if (tile.type == DISTRIBUTOR_BRANCH || tile.type == MIXER_BRANCH) {
        const int mx = x - stepX(sideDir(tile.dir));
        const int my = y - stepY(sideDir(tile.dir));
        if (game.inGrid(mx, my)) return {mx, my};
    } else if (tile.type == TUNNEL_IN && game.inGrid(tile.tunnelPartnerX, tile.tunnelPartnerY) &&
               game.at(tile.tunnelPartnerX, tile.tunnelPartnerY).type == TUNNEL_OUT) {
        return {tile.tunnelPartnerX, tile.tunnelPartnerY};
    }
    return {x, y};
}

// Turns a belt under a bridge's middle one step. The step that would run it along the bridge is skipped: the
// map reader refuses such a belt, and a bridge turning over a belt skips the same way.
void turnLowerBridgeBelt(Tile& ground) {
    Dir next = ground.dir == NONE ? E : sideDir(ground.dir);
    if (ground.bridgeDir != NONE && horizontal(next) == horizontal(ground.bridgeDir)) next = sideDir(next);
    ground.dir = next;
}

} // namespace

std::pair<int, int> MultiSelection::key(const Game::ControlMove& control) {
    if (control.cells.empty()) return {GRID_W, GRID_H};
    std::pair<int, int> smallest{control.cells.front().x, control.cells.front().y};
    for (const Game::ControlMove::Cell& cell : control.cells) smallest = std::min(smallest, {cell.x, cell.y});
    return smallest;
}

bool MultiSelection::contains(int keyX, int keyY) const {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const Entry& entry) { return entry.keyX == keyX && entry.keyY == keyY; });
}

bool MultiSelection::isLowerBridgeBelt(const Game& game, const Entry& entry) {
    const Game::ControlMove& move = entry.control;
    if (move.cells.size() != 1) return false;
    const Tile& lifted = move.cells.front().tile;
    if (lifted.type != BELT || lifted.bridgePart >= 0) return false;
    return game.inGrid(move.anchorX, move.anchorY) && game.at(move.anchorX, move.anchorY).bridgePart >= 0;
}

MultiSelection::Entry MultiSelection::lowerBridgeBeltEntry(const Game& game, int x, int y) {
    Game::ControlMove move;
    move.anchorX = x;
    move.anchorY = y;
    Tile belt = game.at(x, y);
    belt.bridgeDir = NONE;
    belt.bridgePart = -1;
    move.cells.push_back({x, y, std::move(belt)});
    return Entry(x, y, std::move(move));
}

void MultiSelection::toggle(const Game& game, int x, int y) {
    Game::ControlMove move = game.controlMoveAt(x, y);
    if (move.empty()) return;
    const std::pair<int, int> k = key(move);
    const int kx = k.first;
    const int ky = k.second;
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const Entry& entry) { return entry.keyX == kx && entry.keyY == ky; });
    if (found != entries.end()) {
        entries.erase(found);
    } else {
        entries.emplace_back(kx, ky, std::move(move));
    }
}

void MultiSelection::addArea(const Game& game, int x1, int y1, int x2, int y2) {
    // Cells off the grid lift nothing, so only the part of the rectangle on the grid is visited.
    const int left = std::max(std::min(x1, x2), 0);
    const int right = std::min(std::max(x1, x2), GRID_W - 1);
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), GRID_H - 1);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            Game::ControlMove move = game.controlMoveAt(x, y);
            if (move.empty()) continue;
            const auto [kx, ky] = key(move);
            if (!contains(kx, ky)) entries.emplace_back(kx, ky, std::move(move));
            const Tile& ground = game.at(x, y);
            if (ground.bridgePart == 1 && ground.type == BELT && !contains(x, y)) {
                entries.push_back(lowerBridgeBeltEntry(game, x, y));
            }
        }
    }
}

bool MultiSelection::erase(Game& game) {
    std::erase_if(game.items, [&](const Item& item) {
        for (const Entry& entry : entries) {
            for (const Game::ControlMove::Cell& cell : entry.control.cells) {
                if (Game::itemTouchesTile(item, cell.x, cell.y)) return true;
            }
        }
        return false;
    });
    bool deleted = false;
    for (const Entry& entry : entries) {
        if (isLowerBridgeBelt(game, entry) && beltUnderBridge(game.at(entry.keyX, entry.keyY))) {
            // Deleting the cell would take the bridge over it; only the belt beneath goes.
            Tile& ground = game.at(entry.keyX, entry.keyY);
            Tile cleared;
            cleared.bridgeDir = ground.bridgeDir;
            cleared.bridgePart = ground.bridgePart;
            ground = std::move(cleared);
            deleted = true;
            continue;
        }
        if (game.deleteControl(entry.keyX, entry.keyY)) deleted = true;
    }
    std::erase_if(game.items, [&](const Item& item) {
        if (!game.inGrid(item.x, item.y)) return true;
        const Tile& ground = game.at(item.x, item.y);
        return ground.type == EMPTY && ground.bridgePart < 0;
    });
    entries.clear();
    return deleted;
}

MultiSelection::Kind MultiSelection::kindOf(const Game::ControlMove& control) {
    if (control.cells.empty()) return Kind::Mixed;
    const Tile& first = control.cells.front().tile;
    if (first.bridgePart >= 0) return Kind::Belt;
    switch (first.type) {
    case SOURCE:
        return Kind::Source;
    case SINK:
        return Kind::Sink;
    case BELT:
        return Kind::Belt;
    case ARM:
    case LONG_ARM:
        return Kind::Arm;
    case OVEN:
        return Kind::Oven;
    case SMELTER:
        return Kind::Smelter;
    case FILLER:
        return Kind::Filler;
    case STORAGE:
        return Kind::Storage;
    case MIXER_MAIN:
    case MIXER_BRANCH:
        return Kind::Mixer;
    case DISTRIBUTOR_IN:
    case DISTRIBUTOR_BRANCH:
        return Kind::Distributor;
    default:
        return Kind::Mixed;
    }
}

MultiSelection::Kind MultiSelection::commonKind() const {
    if (entries.empty()) return Kind::Mixed;
    const Kind kind = kindOf(entries.front().control);
    if (kind == Kind::Mixed) return Kind::Mixed;
    for (const Entry& entry : entries) {
        if (kindOf(entry.control) != kind) return Kind::Mixed;
    }
    return kind;
}

Tile* MultiSelection::tile(Game& game, const Entry& entry) const {
    return const_cast<Tile*>(tile(static_cast<const Game&>(game), entry));
}

const Tile* MultiSelection::tile(const Game& game, const Entry& entry) const {
    int x = entry.control.anchorX;
    int y = entry.control.anchorY;
    if (!game.inGrid(x, y)) return nullptr;
    if (!isLowerBridgeBelt(game, entry)) {
        const Tile& anchor = game.at(x, y);
        if (anchor.bridgePart >= 0) {
            // A bridge keeps its settings on its ramps; the ground under its middle belongs to a crossing belt.
            x -= stepX(anchor.bridgeDir) * anchor.bridgePart;
            y -= stepY(anchor.bridgeDir) * anchor.bridgePart;
        } else if (anchor.type == DISTRIBUTOR_BRANCH || anchor.type == MIXER_BRANCH) {
            // The branch half holds none of the machine's settings.
            x -= stepX(sideDir(anchor.dir));
            y -= stepY(sideDir(anchor.dir));
        }
        if (!game.inGrid(x, y)) return nullptr;
    }
    return &game.at(x, y);
}

bool MultiSelection::rotate(Game& game) {
    // Every turn runs on a copy, which replaces the world only when all of them succeeded.
    Game trial = game;
    std::vector<std::pair<int, int>> pivots;
    std::vector<bool> lowerBelts;
    pivots.reserve(entries.size());
    lowerBelts.reserve(entries.size());
    for (const Entry& entry : entries) {
        const bool lower = isLowerBridgeBelt(game, entry);
        lowerBelts.push_back(lower);
        pivots.push_back(lower ? std::pair{entry.control.anchorX, entry.control.anchorY}
                               : pivotCell(game, entry.control.anchorX, entry.control.anchorY));
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Entries lifted before other edits may by now name one machine twice; it turns once.
        bool turnedAlready = false;
        for (std::size_t j = 0; j < i; ++j) {
            if (pivots[j] == pivots[i] && lowerBelts[j] == lowerBelts[i]) turnedAlready = true;
        }
        if (turnedAlready) continue;
        const auto [px, py] = pivots[i];
        if (lowerBelts[i]) {
            turnLowerBridgeBelt(trial.at(px, py));
        } else if (!rotateSelectedControl(trial, px, py)) {
            return false;
        }
    }
    trial.audio = game.audio;
    game.adoptWorld(std::move(trial));

    // Lifted again through the cell that stayed put, so a machine whose other cells swung round is found whole
    // and listed once under its new key.
    std::vector<Entry> refreshed;
    refreshed.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int px = pivots[i].first;
        const int py = pivots[i].second;
        if (lowerBelts[i] && game.inGrid(px, py) && beltUnderBridge(game.at(px, py))) {
            if (std::none_of(refreshed.begin(), refreshed.end(),
                             [&](const Entry& e) { return e.keyX == px && e.keyY == py; })) {
                refreshed.push_back(lowerBridgeBeltEntry(game, px, py));
            }
            continue;
        }
        Game::ControlMove move = game.controlMoveAt(px, py);
        if (move.empty()) continue;
        const std::pair<int, int> k = key(move);
        const int kx = k.first;
        const int ky = k.second;
        if (std::any_of(refreshed.begin(), refreshed.end(),
                        [&](const Entry& e) { return e.keyX == kx && e.keyY == ky; })) {
            continue;
        }
        refreshed.emplace_back(kx, ky, std::move(move));
    }
    entries = std::move(refreshed);
    return true;
}
