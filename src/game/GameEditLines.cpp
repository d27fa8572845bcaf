// Line and multi-cell editing commands: deleting any machine with its wires and cargo, drawing belts and water
// pipes, repainting belt speeds, water sources, and building, turning and removing bridges and tunnels.
//
// Every refusal is decided before the first write. Line commands that stop at a refused cell keep what they laid
// before it. Multi-cell machines are edited as a whole from any of their cells.

#include "game/Game.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Line walks

// Whether a walk that stands off the grid at coordinate c, stepping by s (0 when it no longer moves on that axis),
// can still come back onto the grid of the given size.
bool mayReturn(int64_t c, int64_t s, int64_t size) {
    if (c < 0) return s > 0;
    if (c >= size) return s < 0;
    return true;
}

// Calls visit(x, y) on every cell of the Bresenham line from (fromX, fromY) to (toX, toY), both ends included.
// The arithmetic is 64-bit so that any int end points are safe, and the walk stops once it has left the grid for
// good: no later cell could be on it.
template <typename Visit> void walkBresenham(int fromX, int fromY, int toX, int toY, Visit&& visit) {
    const int64_t endX = toX;
    const int64_t endY = toY;
    int64_t x = fromX;
    int64_t y = fromY;
    const int64_t dx = std::llabs(endX - x);
    const int64_t dy = -std::llabs(endY - y);
    const int64_t sx = x < endX ? 1 : -1;
    const int64_t sy = y < endY ? 1 : -1;
    int64_t err = dx + dy;
    for (;;) {
        visit(static_cast<int>(x), static_cast<int>(y));
        if (x == endX && y == endY) return;
        if (!mayReturn(x, dx == 0 ? 0 : sx, GRID_W) || !mayReturn(y, dy == 0 ? 0 : sy, GRID_H)) return;
        const int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// The next cell of the axis-stepping walk from (x, y) towards (toX, toY): along x while the x distance is at least
// the y distance (ties go to x), else along y. Precondition: the two cells differ.
void axisStep(int x, int y, int toX, int toY, int& nextX, int& nextY) {
    const int64_t dx = static_cast<int64_t>(toX) - x;
    const int64_t dy = static_cast<int64_t>(toY) - y;
    nextX = x;
    nextY = y;
    if (std::llabs(dx) >= std::llabs(dy) && dx != 0) {
        nextX = dx > 0 ? x + 1 : x - 1;
    } else {
        nextY = dy > 0 ? y + 1 : y - 1;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Cell kinds

bool horizontalDir(Dir d) {
    return d == E || d == W;
}

// Both directions are set and lie on the same axis.
bool sameAxis(Dir a, Dir b) {
    return a != NONE && b != NONE && horizontalDir(a) == horizontalDir(b);
}

// May stand on either end of a belt connection.
bool beltCompatible(TileType type) {
    return type == EMPTY || type == BELT || type == SOURCE || type == SINK || type == BRIDGE;
}

// Takes cargo from a belt led onto it; only the target end of a connection.
bool beltFedMachine(TileType type) {
    switch (type) {
    case OVEN:
    case SMELTER:
    case FILLER:
    case STORAGE:
    case SHOP:
    case COAL_GENERATOR:
    case INJECTION_MOLDER:
        return true;
    default:
        return false;
    }
}

// An EMPTY ground cell that no bridge crosses.
bool freeGround(const Tile& tile) {
    return tile.type == EMPTY && tile.bridgePart < 0;
}

int roundedCell(float v) {
    return static_cast<int>(std::floor(v + 0.5f));
}

int cellStep(float v) {
    return static_cast<int>(v);
}

// Whether a facing lies on the axis of the unit step (vx, vy).
bool onAxis(Dir facing, int vx, int vy) {
    const DirVec f = dirVec(facing);
    return cellStep(f.x) * vx + cellStep(f.y) * vy != 0;
}

} // namespace

// ===============================================================================================================
// Deleting machines and cargo

bool Game::deleteControl(int x, int y) {
    if (!inGrid(x, y)) return false;
    // The whole bridge goes from any of its cells; a belt under its middle stays.
    if (at(x, y).bridgePart >= 0) return removeBridge(x, y);

    if (at(x, y).type == DISTRIBUTOR_BRANCH) {
        // Wires end on the main cell.
        const DirVec side = dirVec(sideDir(at(x, y).dir));
        const int mx = x - cellStep(side.x);
        const int my = y - cellStep(side.y);
        if (inGrid(mx, my)) {
            x = mx;
            y = my;
        }
    }

    const TileType type = at(x, y).type;
    // Wires go before the machine.
    const std::size_t wiresBefore =
        powerConnections.size() + signalConnections.size() + signalMeasureConnections.size() + dcConnections.size();
    if (isPowerEndpoint(type)) removePowerLinksAt(x, y);
    if (isDcEndpoint(type) || isSignalSource(type) || isLogicControl(type) || isSignalTarget(type)) {
        removeSignalLinksAt(x, y);
    }
    const bool wiresChanged = wiresBefore != powerConnections.size() + signalConnections.size() +
                                                 signalMeasureConnections.size() + dcConnections.size();

    bool removed = false;
    if (isLogicControl(type)) {
        removeItemsAt(x, y);
        at(x, y) = Tile();
        removed = true;
    } else {
        switch (type) {
        case BELT:
            eraseTile(x, y);
            removed = true;
            break;
        case SOURCE:
            removed = removeSource(x, y);
            break;
        case SINK:
            removed = removeSink(x, y);
            break;
        case ARM:
            removed = removeArm(x, y);
            break;
        case LONG_ARM:
            removed = removeLongArm(x, y);
            break;
        case DISTRIBUTOR_IN:
        case DISTRIBUTOR_BRANCH:
            removed = removeDistributor(x, y);
            break;
        case MIXER_MAIN:
        case MIXER_BRANCH:
            removed = removeMixer(x, y);
            break;
        case OVEN:
            removed = removeOven(x, y);
            break;
        case SMELTER:
            removed = removeSmelter(x, y);
            break;
        case FILLER:
        case STORAGE:
        case SHOP:
        case EJECTOR:
        case COAL_GENERATOR:
        case INJECTION_MOLDER:
        case POWER_SUPPLY:
        case POWER_POLE:
        case TUNNEL_IN:
        case TUNNEL_OUT:
            removed = controlFor(type).remove(*this, x, y);
            break;
        case WATER_SOURCE:
        case WATER_PIPE:
        case SENSOR:
            removeItemsAt(x, y);
            at(x, y) = Tile();
            removed = true;
            break;
        default:
            break;
        }
    }
    // Power, 5 V and signals follow the lost wires before the next step.
    if (wiresChanged) applySensorSignals(0.0f);
    return removed || wiresChanged;
}

bool Game::deleteControlsAlongLine(int fromX, int fromY, int toX, int toY) {
    bool changed = false;
    walkBresenham(fromX, fromY, toX, toY, [&](int x, int y) {
        if (deleteControl(x, y)) changed = true;
    });
    return changed;
}

bool Game::deleteCargo(const CargoId& id) {
    // Cargo without an identity cannot be picked.
    if (id.source == 0 || id.serial == 0) return false;
    const auto found = std::find_if(items.begin(), items.end(), [&](const Item& item) {
        return item.id.source == id.source && item.id.serial == id.serial;
    });
    if (found == items.end()) return false;
    items.erase(found);
    return true;
}

// ===============================================================================================================
// Belts, water pipes and water sources

bool Game::connectBelt(int fromX, int fromY, int toX, int toY) {
    if (!inGrid(fromX, fromY) || !inGrid(toX, toY)) return false;
    if (std::abs(toX - fromX) + std::abs(toY - fromY) != 1) return false;
    const TileType fromType = at(fromX, fromY).type;
    const TileType toType = at(toX, toY).type;
    if (!beltCompatible(fromType)) return false;
    if (!beltCompatible(toType) && !beltFedMachine(toType)) return false;

    const Dir direction = dirFromDelta(toX - fromX, toY - fromY);
    for (const Tile* cell : {&at(fromX, fromY), &at(toX, toY)}) {
        // Belts cross under a bridge only at right angles, and run onto and off it only along it.
        if (cell->bridgePart == 1 && sameAxis(direction, cell->bridgeDir)) return false;
        if (cell->type == BRIDGE && cell->bridgeDir != direction) return false;
    }

    Tile& from = at(fromX, fromY);
    if (from.type != BRIDGE) from.dir = direction;
    if (from.type == EMPTY) from.type = BELT;
    Tile& to = at(toX, toY);
    if (to.type == EMPTY) {
        to.type = BELT;
        to.dir = direction;
    }
    return true;
}

bool Game::connectBeltsAlongLine(int fromX, int fromY, int toX, int toY, int& reachedX, int& reachedY) {
    reachedX = fromX;
    reachedY = fromY;
    bool changed = false;
    while (reachedX != toX || reachedY != toY) {
        int nextX = 0;
        int nextY = 0;
        axisStep(reachedX, reachedY, toX, toY, nextX, nextY);
        if (!connectBelt(reachedX, reachedY, nextX, nextY)) break;
        reachedX = nextX;
        reachedY = nextY;
        changed = true;
    }
    return changed;
}

bool Game::paintBeltSpeedAlongLine(int fromX, int fromY, int toX, int toY, int speed) {
    if (speed < 0 || speed >= 6) return false;
    bool changed = false;
    walkBresenham(fromX, fromY, toX, toY, [&](int x, int y) {
        if (!inGrid(x, y)) return;
        Tile& tile = at(x, y);
        if (!isBeltTransport(tile.type) || tile.beltSpeed == speed) return;
        tile.beltSpeed = speed;
        // Credit earned at the old speed would carry over into the new one.
        for (Item& item : items) {
            if (item.x == x && item.y == y) item.beltCredit = 0;
        }
        changed = true;
    });
    return changed;
}

bool Game::placeWaterPipe(int x, int y) {
    if (!inGrid(x, y) || !freeGround(at(x, y)) || hasItem(x, y)) return false;
    Tile pipe;
    pipe.type = WATER_PIPE;
    at(x, y) = std::move(pipe);
    return true;
}

bool Game::placeWaterPipesAlongLine(int fromX, int fromY, int toX, int toY, int& reachedX, int& reachedY) {
    reachedX = fromX;
    reachedY = fromY;
    bool changed = false;
    while (reachedX != toX || reachedY != toY) {
        int nextX = 0;
        int nextY = 0;
        axisStep(reachedX, reachedY, toX, toY, nextX, nextY);
        if (!inGrid(nextX, nextY)) break;
        if (at(nextX, nextY).type != WATER_PIPE) {
            if (!placeWaterPipe(nextX, nextY)) break;
            changed = true;
        }
        reachedX = nextX;
        reachedY = nextY;
    }
    return changed;
}

bool Game::placeWaterSource(int x, int y) {
    if (!inGrid(x, y) || !freeGround(at(x, y)) || hasItem(x, y)) return false;
    // A number must be left that keeps the map readable: 0 means none and the largest value is never stored.
    if (nextProducerNumber == 0 || nextProducerNumber >= std::numeric_limits<uint64_t>::max() - 1) return false;
    Tile source;
    source.type = WATER_SOURCE;
    source.producerNumber = nextProducerNumber++;
    at(x, y) = std::move(source);
    return true;
}

// ===============================================================================================================
// Bridges

bool Game::itemOnBridge(const Item& item, int middleX, int middleY, Dir bridgeDir) {
    const DirVec v = dirVec(bridgeDir);
    const int vx = cellStep(v.x);
    const int vy = cellStep(v.y);
    if (itemTouchesTile(item, middleX - vx, middleY - vy) || itemTouchesTile(item, middleX + vx, middleY + vy)) {
        return true;
    }
    if (item.x == middleX && item.y == middleY && item.layer == 1) return true;
    // Drawn on the middle and travelling along the deck; cargo crossing underneath faces across the axis.
    if (!item.armAnimating && roundedCell(item.visualX) == middleX && roundedCell(item.visualY) == middleY &&
        onAxis(item.visualFacing, vx, vy)) {
        return true;
    }
    return std::any_of(item.visualPath.begin(), item.visualPath.end(), [&](const Item::VisualWaypoint& w) {
        return w.x == middleX && w.y == middleY && onAxis(w.facing, vx, vy);
    });
}

bool Game::placeOrRotateBridge(int x, int y) {
    if (!inGrid(x, y)) return false;
    Dir wanted = E;
    if (at(x, y).bridgePart >= 0) {
        const Tile& part = at(x, y);
        const DirVec v = dirVec(part.bridgeDir);
        wanted = sideDir(part.bridgeDir);
        x -= cellStep(v.x) * (part.bridgePart - 1);
        y -= cellStep(v.y) * (part.bridgePart - 1);
        if (!inGrid(x, y)) return false;
    }
    // A bridge crosses the belt it stands over.
    if (at(x, y).type == BELT && sameAxis(at(x, y).dir, wanted)) wanted = sideDir(wanted);

    const Dir oldDir = at(x, y).bridgeDir;
    const DirVec w = dirVec(wanted);
    const DirVec o = dirVec(oldDir);
    const int wx = cellStep(w.x);
    const int wy = cellStep(w.y);
    const int ox = cellStep(o.x);
    const int oy = cellStep(o.y);

    const auto partOfOldBridge = [&](int cx, int cy) {
        const Tile& cell = at(cx, cy);
        return cell.bridgePart >= 0 && oldDir != NONE && cell.bridgeDir == oldDir &&
               x + ox * (cell.bridgePart - 1) == cx && y + oy * (cell.bridgePart - 1) == cy;
    };

    for (int n = -1; n <= 1; ++n) {
        const int cx = x + wx * n;
        const int cy = y + wy * n;
        if (!inGrid(cx, cy) || hasItem(cx, cy)) return false;
        const Tile& cell = at(cx, cy);
        const bool old = partOfOldBridge(cx, cy);
        if (cell.bridgePart >= 0 && !old) return false;
        if (n == 0) {
            if (cell.type != EMPTY && cell.type != BELT) return false;
            if (cell.type == BELT && sameAxis(cell.dir, wanted)) return false;
        } else if (cell.type != EMPTY && !old) {
            return false;
        }
    }

    if (oldDir != NONE) {
        for (int n = -1; n <= 1; ++n) {
            if (hasItem(x + ox * n, y + oy * n)) return false;
        }
        // Cargo drawn on the ramps or heading along the deck would be lost with the old bridge.
        for (const Item& item : items) {
            if (itemOnBridge(item, x, y, oldDir)) return false;
        }
        removeBridge(x, y);
    }

    for (int n = -1; n <= 1; ++n) {
        Tile& cell = at(x + wx * n, y + wy * n);
        if (n != 0) {
            cell = Tile();
            cell.type = BRIDGE;
            cell.dir = wanted;
        }
        cell.bridgeDir = wanted;
        cell.bridgePart = n + 1;
    }
    Tile deck;
    deck.type = BELT;
    deck.dir = wanted;
    upperTiles[static_cast<std::size_t>(y * GRID_W + x)] = std::move(deck);
    return true;
}

bool Game::removeBridge(int x, int y) {
    if (!inGrid(x, y) || at(x, y).bridgePart < 0) return false;
    const Tile& part = at(x, y);
    const Dir dir = part.bridgeDir;
    const DirVec v = dirVec(dir);
    const int vx = cellStep(v.x);
    const int vy = cellStep(v.y);
    const int mx = x - vx * (part.bridgePart - 1);
    const int my = y - vy * (part.bridgePart - 1);
    // A broken bridge (its cells off the grid) is not touched; the map reader never yields one.
    if (!inGrid(mx - vx, my - vy) || !inGrid(mx + vx, my + vy)) return false;

    std::erase_if(items, [&](const Item& item) { return itemOnBridge(item, mx, my, dir); });
    at(mx - vx, my - vy) = Tile();
    at(mx + vx, my + vy) = Tile();
    Tile& middle = at(mx, my);
    middle.bridgePart = -1;
    middle.bridgeDir = NONE;
    upperTiles[static_cast<std::size_t>(my * GRID_W + mx)] = Tile();
    return true;
}

// ===============================================================================================================
// Tunnels

bool Game::placeTunnel(int inputX, int inputY, int outputX, int outputY) {
    if (!inGrid(inputX, inputY) || !inGrid(outputX, outputY)) return false;
    if (inputX == outputX && inputY == outputY) return false;
    // A bridge middle's ground is EMPTY too, but a fresh tile there would cut the bridge in two. Cargo resting on
    // bare ground (pushed off by an ejector) cannot stand in a tunnel end.
    for (const auto& [cx, cy] : {std::pair{inputX, inputY}, std::pair{outputX, outputY}}) {
        if (!freeGround(at(cx, cy)) || hasItem(cx, cy)) return false;
    }

    const int dx = outputX - inputX;
    const int dy = outputY - inputY;
    Dir exitDir = E;
    if (std::abs(dx) < std::abs(dy)) {
        exitDir = dy < 0 ? N : S;
    } else {
        exitDir = dx < 0 ? W : E;
    }

    Tile entrance;
    entrance.type = TUNNEL_IN;
    entrance.tunnelPartnerX = outputX;
    entrance.tunnelPartnerY = outputY;
    Tile exit;
    exit.type = TUNNEL_OUT;
    exit.dir = exitDir;
    exit.tunnelPartnerX = inputX;
    exit.tunnelPartnerY = inputY;
    at(inputX, inputY) = std::move(entrance);
    at(outputX, outputY) = std::move(exit);
    return true;
}
