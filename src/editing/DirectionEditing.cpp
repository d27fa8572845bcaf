/*
 * Turns machines by single steps or to a wanted direction, and paints a direction along a line of
 * cells. paintControlDirection calls setControlDirection for each cell it walks; that finds the
 * machine's main cell, compares its direction through editableControlDirection and, except for
 * plain belts, repeats rotateSelectedControl on a copy of the game until the direction fits. The
 * copy replaces the live world only on success.
 */
#include "editing/DirectionEditing.h"

#include "game/Game.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

int stepX(Dir d) {
    return static_cast<int>(dirVec(d).x);
}

int stepY(Dir d) {
    return static_cast<int>(dirVec(d).y);
}

// c is a coordinate and s its step: once outside, a cell moving further out or not at all on that
// axis cannot come back.
bool offGridForGood(int64_t c, int64_t s, int64_t size) {
    if (c < 0) return s <= 0;
    if (c >= size) return s >= 0;
    return false;
}

} // namespace

Dir editableControlDirection(const Tile& tile) {
    // Checked before the type, because a bridge cell can also hold a belt with a direction of its
    // own.
    if (tile.bridgePart >= 0) return tile.bridgeDir;
    switch (tile.type) {
    case BELT:
    case SOURCE:
    case ARM:
    case LONG_ARM:
    case DISTRIBUTOR_IN:
    case DISTRIBUTOR_BRANCH:
    case MIXER_MAIN:
    case MIXER_BRANCH:
    case OVEN:
    case SMELTER:
    case FILLER:
    case STORAGE:
    case TUNNEL_OUT:
    case SHOP:
    case INJECTION_MOLDER:
    case EJECTOR:
        return tile.dir;
    default:
        return NONE;
    }
}

bool rotateSelectedControl(Game& game, int x, int y) {
    if (!game.inGrid(x, y)) return false;
    Tile& tile = game.at(x, y);
    if (tile.bridgePart >= 0) return game.placeOrRotateBridge(x, y);
    switch (tile.type) {
    case BELT:
        tile.dir = tile.dir == NONE ? E : sideDir(tile.dir);
        return true;
    case SOURCE:
        return game.addSource(x, y);
    case ARM:
        return game.placeOrRotateArm(x, y);
    case LONG_ARM:
        return game.placeOrRotateLongArm(x, y);
    case DISTRIBUTOR_IN:
    case DISTRIBUTOR_BRANCH:
        return game.placeOrRotateDistributor(x, y);
    case MIXER_MAIN:
    case MIXER_BRANCH:
        return game.placeOrRotateMixer(x, y);
    case OVEN:
        return game.placeOrRotateOven(x, y);
    case SMELTER:
        return game.placeOrRotateSmelter(x, y);
    case FILLER:
        return game.placeOrRotateFiller(x, y);
    case INJECTION_MOLDER:
        return game.placeOrRotateInjectionMolder(x, y);
    case STORAGE:
        return game.placeOrRotateStorage(x, y);
    case SHOP:
        return game.placeOrRotateShop(x, y);
    case TUNNEL_OUT:
        if (tile.dir == NONE) return false; // an exit always faces somewhere; NONE would not stay a valid map
        tile.dir = sideDir(tile.dir);
        return true;
    case SENSOR:
        tile.dir = sideDir(tile.dir == NONE ? E : tile.dir);
        return true;
    case EJECTOR:
        return game.placeOrRotateEjector(x, y);
    default:
        return false;
    }
}

bool setControlDirection(Game& game, int x, int y, Dir direction) {
    if (!game.inGrid(x, y) || direction == NONE) return false;
    int ox = x;
    int oy = y;
    const Tile& picked = game.at(x, y);
    if (picked.bridgePart >= 0) {
        // Part 1 is the middle, so part 0 moves one cell forward along the bridge and part 2 one
        // cell back.
        ox -= stepX(picked.bridgeDir) * (picked.bridgePart - 1);
        oy -= stepY(picked.bridgeDir) * (picked.bridgePart - 1);
    } else if (picked.type == DISTRIBUTOR_BRANCH || picked.type == MIXER_BRANCH) {
        ox -= stepX(sideDir(picked.dir));
        oy -= stepY(sideDir(picked.dir));
    }
    if (!game.inGrid(ox, oy)) return false;
    const Tile& owner = game.at(ox, oy);
    Dir wanted = direction;
    // Arms are set by axis only: W becomes E and S becomes N, so asking an arm at N for S changes
    // nothing.
    if (owner.type == ARM || owner.type == LONG_ARM) wanted = (wanted == E || wanted == W) ? E : N;
    const Dir current = editableControlDirection(owner);
    if (wanted == current) return false;
    // A plain belt is written directly, without copying the game; a belt under a bridge must not
    // take this way, since the bridge is what turns there.
    if (owner.type == BELT && owner.bridgePart < 0) {
        game.at(ox, oy).dir = wanted;
        return true;
    }
    if (current == NONE) return false;

    // Trial on a copy: the world changes only once the wanted direction is reached.
    Game trial = game;
    for (int turn = 0; turn < 4; ++turn) {
        // A refused turn on the way ends the attempt even if a later direction would fit; the
        // trial is simply dropped.
        if (!rotateSelectedControl(trial, ox, oy)) return false;
        if (editableControlDirection(trial.at(ox, oy)) == wanted) {
            // Carries the live audio state over, so the trial turns leave no trace in it.
            trial.audio = game.audio;
            game.adoptWorld(std::move(trial));
            return true;
        }
    }
    return false;
}

bool paintControlDirection(Game& game, int fromX, int fromY, int toX, int toY, Dir direction) {
    // 64-bit steps so that any int end points are safe; the walk ends once no later cell can be on the grid.
    const int64_t endX = toX;
    const int64_t endY = toY;
    int64_t x = fromX;
    int64_t y = fromY;
    const int64_t dx = std::llabs(endX - x);
    const int64_t dy = -std::llabs(endY - y);
    const int64_t sx = x < endX ? 1 : -1;
    const int64_t sy = y < endY ? 1 : -1;
    // Bresenham's error term, with dy negative. From (0,0) to (3,1) it starts at 2 and the walk
    // visits (0,0), (1,0), (2,1) and (3,1).
    int64_t err = dx + dy;
    bool changed = false;
    for (;;) {
        // Cells off the grid return false, so a line may start outside and still paint where it
        // enters.
        if (setControlDirection(game, static_cast<int>(x), static_cast<int>(y), direction)) changed = true;
        if (x == endX && y == endY) break;
        // sx and sy are -1 when the axis does not move, which would look like a return from beyond
        // the far edge; passing 0 ends the walk there.
        if (offGridForGood(x, dx == 0 ? 0 : sx, GRID_W) || offGridForGood(y, dy == 0 ? 0 : sy, GRID_H)) break;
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
    return changed;
}
