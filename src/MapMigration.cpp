/*
 * Brings data of older map versions up to the current rules: cargo masks, power links, water links
 * and producer numbers. The upgrade functions compare the saved version and leave newer data
 * unchanged. Water links take two steps in a fixed order: validWaterLinks checks ranges and
 * machine types, then convertWaterLinks, which indexes the tiles without checking the ends itself,
 * lays pipe tiles for each link that has a free route.
 */
#include "MapMigration.h"

#include <SDL_log.h>

#include <algorithm>
#include <cstddef>

namespace MapMigration {

namespace {

// All ten cargo kinds before version 16.
constexpr uint32_t legacyAllCargoMask = 1023u;

// Only a mask with exactly the ten old bits set is widened, so a filter that let everything
// through also admits the newer kinds. A partial mask such as 1022 stays as it is, and from
// version 16 on 1023 is an ordinary choice of ten kinds.
void expandLegacyAllCargoMask(uint32_t& mask, int version) {
    if (version <= 15 && mask == legacyAllCargoMask) mask = ALL_CARGO_MASK;
}

bool inGrid(int x, int y) {
    return x >= 0 && x < GRID_W && y >= 0 && y < GRID_H;
}

std::size_t cellIndex(int x, int y) {
    return static_cast<std::size_t>(y * GRID_W + x);
}

} // namespace

int cargoCountForVersion(int version) {
    return version > 15 ? CARGO_COUNT : 10;
}

// The first matching limit wins, so the checks must stay in ascending order: version 5 fails the
// first and gives BRIDGE.
TileType highestTileType(int version) {
    if (version <= 2) return FILLER;
    if (version <= 6) return BRIDGE;
    if (version <= 9) return STORAGE;
    if (version <= 11) return TUNNEL_OUT;
    if (version <= 15) return SHOP;
    if (version <= 19) return INJECTION_MOLDER;
    if (version == 20) return WATER_SOURCE;
    if (version <= 22) return WATER_PIPE;
    if (version <= 25) return SENSOR;
    if (version <= 32) return EJECTOR;
    if (version == 33) return SIGNAL_LAMP;
    if (version == 34) return LOGIC_COUNTER;
    if (version == 35) return LOGIC_CLOCK;
    if (version == 36) return LOGIC_SWITCH;
    if (version == 37) return LOGIC_BUTTON;
    if (version == 38) return LOGIC_STEPPER;
    if (version <= 41) return POWER_SUPPLY;
    return LOGIC_RS;
}

uint32_t expandedCargoMask(uint32_t mask, int version) {
    expandLegacyAllCargoMask(mask, version);
    return mask;
}

void upgradeHeaderTile(Tile& tile, int version) {
    expandLegacyAllCargoMask(tile.armCargoMask, version);
}

void upgradeStateTile(Tile& tile, int version) {
    expandLegacyAllCargoMask(tile.distributorBranchMask, version);
    expandLegacyAllCargoMask(tile.storageAcceptMask, version);
    expandLegacyAllCargoMask(tile.shopAcceptMask, version);
}

// Both link ends index `tiles` unchecked, so they must already lie inside a map of the given
// width.
void upgradePowerLinks(std::vector<PowerConnection>& links, const std::vector<Tile>& tiles, int width, int version) {
    if (version > 21) return;
    std::erase_if(links, [&](const PowerConnection& link) {
        const auto a = static_cast<std::size_t>(link.ay * width + link.ax);
        const auto b = static_cast<std::size_t>(link.by * width + link.bx);
        return tiles[a].type == INJECTION_MOLDER || tiles[b].type == INJECTION_MOLDER;
    });
}

bool validWaterLinks(const std::vector<PowerConnection>& links, const std::vector<Tile>& tiles) {
    std::vector<std::size_t> molders;
    molders.reserve(links.size());
    for (const PowerConnection& link : links) {
        if (!inGrid(link.ax, link.ay) || !inGrid(link.bx, link.by)) return false;
        const int dx = link.ax - link.bx;
        const int dy = link.ay - link.by;
        // Compares squared distance, so ends may be ten cells apart: offsets 6 and 8 give 100 and
        // pass, 7 and 8 give 113 and fail.
        if (dx * dx + dy * dy > 100) return false;
        if (tiles[cellIndex(link.ax, link.ay)].type != WATER_SOURCE) return false;
        if (tiles[cellIndex(link.bx, link.by)].type != INJECTION_MOLDER) return false;
        const std::size_t molder = cellIndex(link.bx, link.by);
        // A molder may end only one link, while a source may start several.
        if (std::find(molders.begin(), molders.end(), molder) != molders.end()) return false;
        molders.push_back(molder);
    }
    return true;
}

// Breadth-first search from source to molder, so each route is a shortest one. Links are handled
// in order, and pipes laid for one may be reused by the next.
void convertWaterLinks(const std::vector<PowerConnection>& links, std::vector<Tile>& tiles) {
    static constexpr int STEP_X[4] = {0, 1, 0, -1};
    static constexpr int STEP_Y[4] = {-1, 0, 1, 0};
    std::vector<int> predecessor(GRID_CELLS);
    std::vector<int> queue;
    queue.reserve(GRID_CELLS);
    for (const PowerConnection& link : links) {
        std::fill(predecessor.begin(), predecessor.end(), -1);
        queue.clear();
        const int start = link.ay * GRID_W + link.ax;
        const int goal = link.by * GRID_W + link.bx;
        // `predecessor` doubles as the visited mark; the start points to itself so that it is not
        // entered again.
        predecessor[static_cast<std::size_t>(start)] = start;
        queue.push_back(start);
        for (std::size_t head = 0; head < queue.size() && predecessor[static_cast<std::size_t>(goal)] < 0; ++head) {
            const int cell = queue[head];
            const int cx = cell % GRID_W;
            const int cy = cell / GRID_W;
            for (int k = 0; k < 4; ++k) {
                const int nx = cx + STEP_X[k];
                const int ny = cy + STEP_Y[k];
                if (!inGrid(nx, ny)) continue;
                const int next = ny * GRID_W + nx;
                if (predecessor[static_cast<std::size_t>(next)] >= 0) continue;
                // A route needs at least one pipe between the two machines.
                if (next == goal && cell == start) continue;
                // The goal is exempt because it holds the molder and would never count as free.
                if (next != goal) {
                    const Tile& tile = tiles[static_cast<std::size_t>(next)];
                    if ((tile.type != EMPTY && tile.type != WATER_PIPE) || tile.bridgePart != -1) continue;
                }
                predecessor[static_cast<std::size_t>(next)] = cell;
                queue.push_back(next);
            }
        }
        if (predecessor[static_cast<std::size_t>(goal)] < 0) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION,
                        "Alte Wasserleitung (%d,%d)-(%d,%d) konnte nicht in Rohrkacheln umgewandelt werden", link.ax,
                        link.ay, link.bx, link.by);
            continue;
        }
        // Walks back from the cell before the goal and stops at the start, so neither machine is
        // overwritten.
        for (int cell = predecessor[static_cast<std::size_t>(goal)]; cell != start;
             cell = predecessor[static_cast<std::size_t>(cell)]) {
            Tile pipe;
            pipe.type = WATER_PIPE;
            tiles[static_cast<std::size_t>(cell)] = std::move(pipe);
        }
    }
}

// Numbers are given in tile order to producers still at 0. The counter must start above 0 and
// above the numbers in use to keep them distinct.
void numberProducers(std::vector<Tile>& tiles, uint64_t& nextProducerNumber) {
    for (Tile& tile : tiles) {
        if (isCargoProducer(tile.type) && tile.producerNumber == 0) tile.producerNumber = nextProducerNumber++;
    }
}

} // namespace MapMigration
