// Moving a machine: lifting it with every cell it occupies, testing a drop position on the map with the machine
// lifted, and carrying out the move with its wires following and the cargo on its old and new cells discarded.
//
// Every refusal is decided before the first write.

#include "game/Game.h"

#include <algorithm>
#include <cstddef>

namespace {

int stepX(Dir d) {
    return static_cast<int>(dirVec(d).x);
}

int stepY(Dir d) {
    return static_cast<int>(dirVec(d).y);
}

bool isLiftedBridgeMiddle(const Game::ControlMove& move, const Game::ControlMove::Cell& cell) {
    return move.bridge && cell.tile.bridgePart == 1;
}

const Game::ControlMove::Cell* findCell(const Game::ControlMove& move, int x, int y) {
    for (const Game::ControlMove::Cell& cell : move.cells) {
        if (cell.x == x && cell.y == y) return &cell;
    }
    return nullptr;
}

// What the drop test needs of a ground cell; read without copying the tile, so the per-frame preview allocates
// nothing.
struct CellView {
    TileType type = EMPTY;
    Dir dir = NONE;
    int bridgePart = -1;

    bool occupied() const { return type != EMPTY || bridgePart >= 0; }
};

// The ground at (x, y) once the move's cells are lifted: a lifted bridge leaves its middle's ground (a crossing
// belt or nothing) behind, every other lifted cell becomes empty.
CellView clearedTile(const Game& game, const Game::ControlMove& move, int x, int y) {
    const Tile& ground = game.at(x, y);
    const Game::ControlMove::Cell* cell = findCell(move, x, y);
    if (cell == nullptr) return {ground.type, ground.dir, ground.bridgePart};
    if (isLiftedBridgeMiddle(move, *cell)) return {ground.type, ground.dir, -1};
    return {};
}

bool eastWest(Dir d) {
    return d == E || d == W;
}

// Whether the live map still holds the lifted machine cell for cell: a machine deleted, replaced or rebuilt since
// it was lifted must not be written back from its copy.
bool sameShape(const Game::ControlMove& lifted, const Game::ControlMove& live) {
    if (live.bridge != lifted.bridge || live.cells.size() != lifted.cells.size()) return false;
    for (std::size_t i = 0; i < live.cells.size(); ++i) {
        const Game::ControlMove::Cell& a = lifted.cells[i];
        const Game::ControlMove::Cell& b = live.cells[i];
        if (a.x != b.x || a.y != b.y || a.tile.bridgePart != b.tile.bridgePart || a.tile.bridgeDir != b.tile.bridgeDir)
            return false;
        // The ground under a bridge's middle is no part of the machine.
        if (lifted.bridge && a.tile.bridgePart == 1) continue;
        if (a.tile.type != b.tile.type || a.tile.dir != b.tile.dir) return false;
    }
    return true;
}

} // namespace

Game::ControlMove Game::controlMoveAt(int x, int y) const {
    ControlMove move;
    if (!inGrid(x, y)) return move;
    const Tile& picked = at(x, y);
    const auto add = [&](int cx, int cy) {
        if (!inGrid(cx, cy)) return false;
        move.cells.push_back({cx, cy, at(cx, cy)});
        return true;
    };
    bool whole = true;
    if (picked.bridgePart >= 0) {
        const int vx = stepX(picked.bridgeDir);
        const int vy = stepY(picked.bridgeDir);
        const int centreX = x - vx * (picked.bridgePart - 1);
        const int centreY = y - vy * (picked.bridgePart - 1);
        move.bridge = true;
        for (int part = 0; part < 3 && whole; ++part) whole = add(centreX + vx * (part - 1), centreY + vy * (part - 1));
    } else {
        switch (picked.type) {
        case EMPTY:
        case WALL:
            return move;
        case TUNNEL_IN:
        case TUNNEL_OUT:
            whole = add(x, y) && add(picked.tunnelPartnerX, picked.tunnelPartnerY);
            break;
        case DISTRIBUTOR_IN:
        case MIXER_MAIN:
            whole = add(x, y) && add(x + stepX(sideDir(picked.dir)), y + stepY(sideDir(picked.dir)));
            break;
        case DISTRIBUTOR_BRANCH:
        case MIXER_BRANCH:
            whole = add(x, y) && add(x - stepX(sideDir(picked.dir)), y - stepY(sideDir(picked.dir)));
            break;
        default:
            whole = add(x, y);
            break;
        }
    }
    // The map keeps every machine whole; a cell off the grid would mean a broken one, which is not lifted.
    if (!whole) return ControlMove{};
    move.anchorX = x;
    move.anchorY = y;
    return move;
}

PowerConnection Game::movedControlLink(PowerConnection link, const ControlMove& move, int targetX, int targetY) {
    const int dx = targetX - move.anchorX;
    const int dy = targetY - move.anchorY;
    const bool moveA = findCell(move, link.ax, link.ay) != nullptr;
    const bool moveB = findCell(move, link.bx, link.by) != nullptr;
    if (moveA) {
        link.ax += dx;
        link.ay += dy;
    }
    if (moveB) {
        link.bx += dx;
        link.by += dy;
    }
    return link;
}

bool Game::canMoveControl(const ControlMove& move, int targetX, int targetY) const {
    if (move.empty()) return false;
    const int dx = targetX - move.anchorX;
    const int dy = targetY - move.anchorY;
    if (dx == 0 && dy == 0) return false;
    for (const ControlMove::Cell& cell : move.cells) {
        const int tx = cell.x + dx;
        const int ty = cell.y + dy;
        if (!inGrid(tx, ty)) return false;
        const CellView t = clearedTile(*this, move, tx, ty);
        if (!isLiftedBridgeMiddle(move, cell)) {
            if (t.occupied()) return false;
            continue;
        }
        // The new middle may stand over empty ground or over a belt that crosses the bridge.
        if (t.bridgePart >= 0) return false;
        if (t.type != EMPTY && t.type != BELT) return false;
        if (t.type == BELT && t.dir != NONE && eastWest(t.dir) == eastWest(cell.tile.bridgeDir)) return false;
    }
    for (const PowerConnection& cable : powerConnections) {
        const PowerConnection moved = movedControlLink(cable, move, targetX, targetY);
        const int lx = moved.ax - moved.bx;
        const int ly = moved.ay - moved.by;
        if (lx * lx + ly * ly > 100) return false;
    }
    return true;
}

bool Game::moveControl(const ControlMove& lifted, int targetX, int targetY) {
    if (lifted.empty() || (targetX == lifted.anchorX && targetY == lifted.anchorY)) return false;
    // The machine arrives as it stands now: writing back the copy from the start of the drag would undo what the
    // simulation did to it meanwhile (cargo taken in would be lost, cargo handed out would exist twice).
    const ControlMove move = controlMoveAt(lifted.anchorX, lifted.anchorY);
    if (!sameShape(lifted, move)) return false;
    if (!canMoveControl(move, targetX, targetY)) return false;
    for (const Item& item : items) {
        if (item.ejectorOwner < 0) continue;
        for (const ControlMove::Cell& cell : move.cells) {
            if (item.ejectorOwner == cell.y * GRID_W + cell.x) return false;
        }
    }

    for (std::vector<PowerConnection>* links :
         {&powerConnections, &signalConnections, &signalMeasureConnections, &dcConnections}) {
        for (PowerConnection& link : *links) link = movedControlLink(link, move, targetX, targetY);
    }

    const int dx = targetX - move.anchorX;
    const int dy = targetY - move.anchorY;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const Item& item) {
                                   for (const ControlMove::Cell& cell : move.cells) {
                                       if (itemTouchesTile(item, cell.x, cell.y) ||
                                           itemTouchesTile(item, cell.x + dx, cell.y + dy))
                                           return true;
                                   }
                                   return false;
                               }),
                items.end());

    for (const ControlMove::Cell& cell : move.cells) {
        const std::size_t index = static_cast<std::size_t>(cell.y * GRID_W + cell.x);
        if (isLiftedBridgeMiddle(move, cell)) {
            Tile& ground = at(cell.x, cell.y);
            ground = cell.tile;
            ground.bridgePart = -1;
            ground.bridgeDir = NONE;
            upperTiles[index] = Tile{};
        } else {
            at(cell.x, cell.y) = Tile{};
        }
    }

    for (const ControlMove::Cell& cell : move.cells) {
        const int tx = cell.x + dx;
        const int ty = cell.y + dy;
        if (isLiftedBridgeMiddle(move, cell)) {
            Tile& ground = at(tx, ty);
            ground.bridgeDir = cell.tile.bridgeDir;
            ground.bridgePart = 1;
            Tile deck;
            deck.type = BELT;
            deck.dir = cell.tile.bridgeDir;
            upperTiles[static_cast<std::size_t>(ty * GRID_W + tx)] = deck;
            continue;
        }
        Tile& ground = at(tx, ty);
        ground = cell.tile;
        if (ground.type == TUNNEL_IN || ground.type == TUNNEL_OUT) {
            ground.tunnelPartnerX += dx;
            ground.tunnelPartnerY += dy;
        }
    }

    applySensorSignals(0);
    titleDirty = true;
    return true;
}
