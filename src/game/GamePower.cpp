// AC power grid: cable rules, pole coverage, distribution of the generators' capacity by precedence, queries and
// the read-only overview.

#include "game/Game.h"

#include "GeneratorControl.h"
#include "InjectionMolderControl.h"
#include "PowerPoleControl.h"
#include "PowerSupplyControl.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace {

constexpr int LONG_ARM_KW = 10;
constexpr int TRANSPORT_KW = 5;
constexpr int MAX_POLE_CONNECTORS = 3;
constexpr int MAX_SUPPLY_CONNECTORS = 1;
// Poles within the radius of a two-cell machine: at most (2r + 2) * (2r + 1) cells.
constexpr int MAX_COVERING = (2 * PowerPoleControl::SUPPLY_RADIUS + 2) * (2 * PowerPoleControl::SUPPLY_RADIUS + 1);

using Candidates = std::array<int, MAX_COVERING>;

int cellIndex(int x, int y) {
    return y * GRID_W + x;
}

bool cellInGrid(int x, int y) {
    return x >= 0 && x < GRID_W && y >= 0 && y < GRID_H;
}

bool cableInGrid(const PowerConnection& c) {
    return cellInGrid(c.ax, c.ay) && cellInGrid(c.bx, c.by);
}

// Path halving only shortens chains below a root; which index is the root stays exactly as without it.
int findRoot(std::vector<int>& parent, int i) {
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

// Joins the cable ends in list order. The distribution hangs B's root below A's; the overview hangs the larger
// root below the smaller, so that every root is the smallest index of its network. parent must be the identity;
// only cable ends ever leave it, so releaseCables restores it by resetting those.
void joinCables(const std::vector<PowerConnection>& cables, std::vector<int>& parent, bool smallestRoot) {
    for (const PowerConnection& c : cables) {
        if (!cableInGrid(c)) continue;
        const int ra = findRoot(parent, cellIndex(c.ax, c.ay));
        const int rb = findRoot(parent, cellIndex(c.bx, c.by));
        if (ra == rb) continue;
        if (smallestRoot)
            parent[std::max(ra, rb)] = std::min(ra, rb);
        else
            parent[rb] = ra;
    }
}

void releaseCables(const std::vector<PowerConnection>& cables, std::vector<int>& parent) {
    for (const PowerConnection& c : cables) {
        if (!cableInGrid(c)) continue;
        parent[static_cast<std::size_t>(cellIndex(c.ax, c.ay))] = cellIndex(c.ax, c.ay);
        parent[static_cast<std::size_t>(cellIndex(c.bx, c.by))] = cellIndex(c.bx, c.by);
    }
}

// The other cell of a two-cell machine, or the cell itself.
void partnerCell(const Tile& tile, int x, int y, int& px, int& py) {
    px = x;
    py = y;
    const DirVec side = dirVec(sideDir(tile.dir));
    const int dx = static_cast<int>(side.x);
    const int dy = static_cast<int>(side.y);
    if (tile.type == MIXER_MAIN || tile.type == DISTRIBUTOR_IN) {
        px = x + dx;
        py = y + dy;
    } else if (tile.type == MIXER_BRANCH || tile.type == DISTRIBUTOR_BRANCH) {
        px = x - dx;
        py = y - dy;
    }
}

// Covering poles of (x, y) in row-major order; returns their count. isPole answers for a tile index.
template <typename IsPole> int collectCoveringPoles(const Tile& tile, int x, int y, IsPole isPole, Candidates& out) {
    if (!cellInGrid(x, y)) return 0;
    int px = x;
    int py = y;
    partnerCell(tile, x, y, px, py);
    const int r = PowerPoleControl::SUPPLY_RADIUS;
    const int y0 = std::max(0, std::min(y, py) - r);
    const int y1 = std::min(GRID_H - 1, std::max(y, py) + r);
    const int x0 = std::max(0, std::min(x, px) - r);
    const int x1 = std::min(GRID_W - 1, std::max(x, px) + r);
    int count = 0;
    for (int cy = y0; cy <= y1; ++cy) {
        for (int cx = x0; cx <= x1; ++cx) {
            const int i = cellIndex(cx, cy);
            if (isPole(i) && count < MAX_COVERING) out[count++] = i;
        }
    }
    return count;
}

// The same from the pole bits of the pass: only the poles in the window are visited.
int collectCoveringPolesFromBits(const std::vector<uint64_t>& bits, const Tile& tile, int x, int y, Candidates& out) {
    constexpr int WORDS = Game::NetworkScratch::POLE_WORDS;
    int px = x;
    int py = y;
    partnerCell(tile, x, y, px, py);
    const int r = PowerPoleControl::SUPPLY_RADIUS;
    const int y0 = std::max(0, std::min(y, py) - r);
    const int y1 = std::min(GRID_H - 1, std::max(y, py) + r);
    const int x0 = std::max(0, std::min(x, px) - r);
    const int x1 = std::min(GRID_W - 1, std::max(x, px) + r);
    int count = 0;
    for (int cy = y0; cy <= y1; ++cy) {
        for (int w = x0 / 64; w <= x1 / 64; ++w) {
            const int lo = std::max(x0 - w * 64, 0);
            const int hi = std::min(x1 - w * 64, 63);
            const uint64_t window =
                (hi == 63 ? ~uint64_t{0} : ((uint64_t{1} << (hi + 1)) - 1)) & ~((uint64_t{1} << lo) - 1);
            uint64_t found = bits[static_cast<std::size_t>(cy * WORDS + w)] & window;
            while (found != 0 && count < MAX_COVERING) {
                out[count++] = cellIndex(w * 64 + std::countr_zero(found), cy);
                found &= found - 1;
            }
        }
    }
    return count;
}

int collectCoveringPoles(const std::vector<Tile>& tiles, int x, int y, Candidates& out) {
    if (!cellInGrid(x, y)) return 0;
    return collectCoveringPoles(
        tiles[cellIndex(x, y)], x, y, [&](int i) { return tiles[i].type == POWER_POLE; }, out);
}

// The list of Game::HeldCells a kind goes into, besides tickScan. ARMS and TRANSPORT together are the kinds of
// isPoweredTransport, which all go into transportCells.
enum class HeldList { NONE, ARMS, TRANSPORT, EJECTORS, PRODUCERS, SINKS };

HeldList heldListOf(TileType type) {
    switch (type) {
    case ARM:
    case LONG_ARM:
        return HeldList::ARMS;
    case DISTRIBUTOR_IN:
    case DISTRIBUTOR_BRANCH:
    case MIXER_MAIN:
    case MIXER_BRANCH:
        return HeldList::TRANSPORT;
    case EJECTOR:
        return HeldList::EJECTORS;
    case OVEN:
    case SMELTER:
    case FILLER:
    case INJECTION_MOLDER:
    case STORAGE:
        return HeldList::PRODUCERS;
    case SINK:
        return HeldList::SINKS;
    default:
        return HeldList::NONE;
    }
}

bool isArmOrRouterEntry(TileType type) {
    return type == ARM || type == LONG_ARM || type == DISTRIBUTOR_IN;
}

// Power roles by tile type, looked up without calls in the passes over the whole map.
struct PowerTable {
    std::array<bool, TILE_TYPE_COUNT> consumer{};
    std::array<bool, TILE_TYPE_COUNT> endpoint{};
    std::array<bool, TILE_TYPE_COUNT> dcEndpoint{};
    // Kinds the walk with signals only resets and records (see powerPass): no list of the walk takes them, no
    // power or 5 V role, no signal to clear, no work in the tick's tile scan.
    std::array<bool, TILE_TYPE_COUNT> quiet{};
    std::array<bool, TILE_TYPE_COUNT> transport{}; // isPoweredTransport
};

PowerTable makePowerTable() {
    PowerTable t;
    Tile probe;
    probe.sensorCameraFlash = 0.0f;
    for (int i = 0; i < TILE_TYPE_COUNT; ++i) {
        const TileType type = static_cast<TileType>(i);
        t.consumer[i] = Game::isPowerConsumer(type);
        t.endpoint[i] = Game::isPowerEndpoint(type);
        t.dcEndpoint[i] = Game::isDcEndpoint(type);
        t.transport[i] = isPoweredTransport(type);
        probe.type = type;
        t.quiet[i] = !t.consumer[i] && !t.endpoint[i] && !t.dcEndpoint[i] && type != POWER_POLE &&
                     type != COAL_GENERATOR && type != SENSOR && !isArmOrRouterEntry(type) &&
                     heldListOf(type) == HeldList::NONE && !Game::isTickScanCell(probe);
    }
    return t;
}

// Built at start-up, so the passes read it without a guard.
const PowerTable POWER_TABLE = makePowerTable();

bool tableConsumer(TileType type) {
    return type >= 0 && type < TILE_TYPE_COUNT && POWER_TABLE.consumer[static_cast<std::size_t>(type)];
}
bool tableEndpoint(TileType type) {
    return type >= 0 && type < TILE_TYPE_COUNT && POWER_TABLE.endpoint[static_cast<std::size_t>(type)];
}
bool tableDcEndpoint(TileType type) {
    return type >= 0 && type < TILE_TYPE_COUNT && POWER_TABLE.dcEndpoint[static_cast<std::size_t>(type)];
}
bool tableQuiet(TileType type) {
    return type >= 0 && type < TILE_TYPE_COUNT && POWER_TABLE.quiet[static_cast<std::size_t>(type)];
}
bool tableTransport(TileType type) {
    return type >= 0 && type < TILE_TYPE_COUNT && POWER_TABLE.transport[static_cast<std::size_t>(type)];
}

// The branch cell of a distributor or mixer main cell, or -1.
int branchIndexOf(const std::vector<Tile>& tiles, int index) {
    const Tile& tile = tiles[index];
    TileType branchType = EMPTY;
    if (tile.type == MIXER_MAIN)
        branchType = MIXER_BRANCH;
    else if (tile.type == DISTRIBUTOR_IN)
        branchType = DISTRIBUTOR_BRANCH;
    else
        return -1;
    const DirVec side = dirVec(sideDir(tile.dir));
    const int bx = index % GRID_W + static_cast<int>(side.x);
    const int by = index / GRID_W + static_cast<int>(side.y);
    if (!cellInGrid(bx, by)) return -1;
    const int b = cellIndex(bx, by);
    return tiles[b].type == branchType ? b : -1;
}

} // namespace

bool Game::isPowerEndpoint(TileType type) {
    return type == COAL_GENERATOR || type == POWER_POLE || type == POWER_SUPPLY;
}

int Game::consumerPowerKW(TileType type) {
    if (type == POWER_SUPPLY) return PowerSupplyControl::INPUT_KW;
    if (type == INJECTION_MOLDER) return InjectionMolderControl::POWER_KW;
    if (type == LONG_ARM) return LONG_ARM_KW;
    if (isPoweredTransport(type)) return TRANSPORT_KW;
    return 0;
}

int Game::powerDemand(const Tile& tile) {
    if (tile.type == INJECTION_MOLDER) {
        const bool canRun = tile.injectionEnabled && tile.injectionGranulate >= 2 && tile.injectionWater >= 1 &&
                            tile.injectionReady <= 9;
        return canRun ? InjectionMolderControl::POWER_KW : 0;
    }
    return consumerPowerKW(tile.type);
}

bool Game::isPowerConsumer(TileType type) {
    return consumerPowerKW(type) >= 1 && type != DISTRIBUTOR_BRANCH && type != MIXER_BRANCH;
}

bool Game::isFuelledGenerator(const Tile& tile) {
    return tile.type == COAL_GENERATOR && tile.generatorEnabled &&
           (tile.generatorBurn > 0.0f || tile.generatorCoal > 0);
}

int Game::powerLinkCount(int x, int y) const {
    int count = 0;
    for (const PowerConnection& c : powerConnections) {
        if ((c.ax == x && c.ay == y) || (c.bx == x && c.by == y)) ++count;
    }
    return count;
}

bool Game::hasPowerLink(int ax, int ay, int bx, int by) const {
    return std::any_of(powerConnections.begin(), powerConnections.end(), [&](const PowerConnection& c) {
        return (c.ax == ax && c.ay == ay && c.bx == bx && c.by == by) ||
               (c.ax == bx && c.ay == by && c.bx == ax && c.by == ay);
    });
}

bool Game::togglePowerLink(int ax, int ay, int bx, int by) {
    if (!inGrid(ax, ay) || !inGrid(bx, by)) return false;
    if (ax == bx && ay == by) return false;
    const TileType typeA = at(ax, ay).type;
    const TileType typeB = at(bx, by).type;
    if (!isPowerEndpoint(typeA) || !isPowerEndpoint(typeB)) return false;

    // An existing cable can always be removed, whatever its length or the connector counts.
    for (auto it = powerConnections.begin(); it != powerConnections.end(); ++it) {
        if ((it->ax == ax && it->ay == ay && it->bx == bx && it->by == by) ||
            (it->ax == bx && it->ay == by && it->bx == ax && it->by == ay)) {
            powerConnections.erase(it);
            return true;
        }
    }

    const int dx = bx - ax;
    const int dy = by - ay;
    if (dx * dx + dy * dy > POWER_LINK_MAX_SQUARED) return false;

    auto freeConnector = [&](TileType type, int x, int y) {
        if (type == COAL_GENERATOR) return true;
        const int limit = type == POWER_POLE ? MAX_POLE_CONNECTORS : MAX_SUPPLY_CONNECTORS;
        return powerLinkCount(x, y) < limit;
    };
    if (!freeConnector(typeA, ax, ay) || !freeConnector(typeB, bx, by)) return false;

    powerConnections.push_back(PowerConnection{ax, ay, bx, by, 0, 0});
    return true;
}

void Game::removePowerLinksAt(int x, int y) {
    std::erase_if(powerConnections,
                  [&](const PowerConnection& c) { return (c.ax == x && c.ay == y) || (c.bx == x && c.by == y); });
}

std::vector<int> Game::coveringPoles(int x, int y) const {
    Candidates found{};
    const int count = collectCoveringPoles(tiles, x, y, found);
    return std::vector<int>(found.begin(), found.begin() + count);
}

void Game::NetworkScratch::makeClean() {
    if (parent.size() != static_cast<std::size_t>(GRID_CELLS)) clean = false; // new, or moved from
    prepare();
    if (clean) return;
    for (int i = 0; i < GRID_CELLS; ++i) parent[static_cast<std::size_t>(i)] = i;
    for (std::vector<int>* v : {&remainingKW, &usedKW, &generatorCount, &dcCapacity, &dcDemand})
        std::fill(v->begin(), v->end(), 0);
    for (std::vector<uint8_t>* v : {&precedence, &mark, &onCable}) std::fill(v->begin(), v->end(), uint8_t{0});
    consumerLevel.reserve(GRID_CELLS);
    orderLevels.reserve(GRID_CELLS);
    dcCells.reserve(GRID_CELLS);
    dcEnds.reserve(GRID_CELLS);
    carriedCells.reserve(GRID_CELLS);
    clean = true;
}

namespace {

// The consumer's place in the precedence order before its state is reset.
uint8_t consumerLevel(const Tile& tile, uint8_t precedence) {
    if (tile.injectionProgress > 0.0f) return 2;
    if (tile.electricPowered) return std::max<uint8_t>(precedence, 1);
    return precedence;
}

// Inline in the walk over the map, where a call per tile would cost more than the test.
[[gnu::always_inline]] inline void resetPowerState(Tile& tile) {
    if (tile.electricPowered || tile.electricConnected || tile.electricNetwork != -1 || tile.injectionPowered ||
        tile.generatorSupplying || tile.generatorLoadKW != 0) {
        tile.electricPowered = false;
        tile.electricConnected = false;
        tile.electricNetwork = -1;
        tile.injectionPowered = false;
        tile.generatorSupplying = false;
        tile.generatorLoadKW = 0;
    }
}

void clearUnlinkedSignal(Tile& tile) {
    if (tile.type == DISTRIBUTOR_IN) {
        if (tile.distributorSignalHigh) tile.distributorSignalHigh = false;
    } else if (tile.armSignalPulses != 0 || tile.armSignalHigh) {
        tile.armSignalPulses = 0;
        tile.armSignalHigh = false;
    }
}

// The root of tile index i in the distribution's networks: from the kept table, or from the joined cables.
int networkRoot(Game::NetworkScratch& s, bool keptRoots, int i) {
    return keptRoots ? s.cableRoot[static_cast<std::size_t>(i)] : findRoot(s.parent, i);
}

// Brings s.cableRoot to the roots joinCables gives every tile for cables (with findRoot, in list order): the
// identity except at cable ends. The roots depend on the cable list alone, so a table worked out for the same
// list (compared in full) is the same table and is kept. Leaves parent the identity.
void keepCableRoots(Game::NetworkScratch& s, const std::vector<PowerConnection>& cables) {
    if (s.cableRoot.size() != static_cast<std::size_t>(GRID_CELLS)) {
        s.cableRoot.resize(GRID_CELLS);
        for (int i = 0; i < GRID_CELLS; ++i) s.cableRoot[static_cast<std::size_t>(i)] = i;
        s.rootCables.clear();
        s.rootsKept = false;
    }
    if (s.rootsKept && s.rootCables == cables) return;
    // Only the ends of the last list left the identity.
    for (const PowerConnection& c : s.rootCables) {
        if (!cableInGrid(c)) continue;
        s.cableRoot[static_cast<std::size_t>(cellIndex(c.ax, c.ay))] = cellIndex(c.ax, c.ay);
        s.cableRoot[static_cast<std::size_t>(cellIndex(c.bx, c.by))] = cellIndex(c.bx, c.by);
    }
    joinCables(cables, s.parent, false);
    for (const PowerConnection& c : cables) {
        if (!cableInGrid(c)) continue;
        for (const int end : {cellIndex(c.ax, c.ay), cellIndex(c.bx, c.by)})
            s.cableRoot[static_cast<std::size_t>(end)] = findRoot(s.parent, end);
    }
    releaseCables(cables, s.parent);
    s.rootCables = cables;
    s.rootsKept = true;
}

void addFuelledGenerator(Game::NetworkScratch& s, bool keptRoots, const Tile& tile, int i) {
    if (!Game::isFuelledGenerator(tile)) return;
    s.generators.push_back(i);
    const int r = networkRoot(s, keptRoots, i);
    ++s.generatorCount[static_cast<std::size_t>(r)];
    s.remainingKW[static_cast<std::size_t>(r)] += GeneratorControl::OUTPUT_KW;
}

// The lists a walk with signals collects for the rest of the tick (see Game::HeldCells).
void collectHeldCell(Game::HeldCells& held, const Tile& tile, int i) {
    held.beltStep[static_cast<std::size_t>(i)] = Game::movingBeltStep(tile);
    switch (heldListOf(tile.type)) {
    case HeldList::ARMS:
        held.arms.push_back(i);
        held.transportCells.push_back(i);
        break;
    case HeldList::TRANSPORT:
        held.transportCells.push_back(i);
        break;
    case HeldList::EJECTORS:
        held.ejectors.push_back(i);
        break;
    case HeldList::PRODUCERS:
        held.producers.push_back(i);
        break;
    case HeldList::SINKS:
        held.sinks.push_back(i);
        break;
    case HeldList::NONE:
        break;
    }
    if (Game::isTickScanCell(tile)) held.tickScan.push_back(i);
}

// The power pass. The walk over the map reads every tile once: its precedence, the reset of what the pass writes
// (written only where it differs, so that untouched tiles stay clean in the cache), capacities, and the dense
// lists the rest works from. With signals it also does the per-tile work of the 5 V pass and of
// clearUnlinkedArmSignals for the cells that need nothing more, and collects the cells the signal pass reads.
// Everything after the walk works from the lists alone.
//
// Within a tick (Game::HeldCells) the first walk with signals also keeps the lists that do not depend on anything
// the tick changes, and the later passes of the tick visit only those cells: tile kinds and wires stay as they
// are, and outside the cells in the lists no pass of the tick writes power, 5 V or the signal state of an unwired
// arm, so the first walk's reset of all other tiles still holds.
template <bool SIGNALS> void powerPass(Game& game) {
    Game::NetworkScratch& s = game.networkScratch;
    Game::HeldCells& held = game.heldCells;
    s.makeClean();
    std::vector<Tile>& tiles = game.tiles;
    const bool fromLists = held.usable();
    // Within a tick the cables stay as they are: the table the first pass of the tick brought up to date holds.
    const bool keptRoots = s.keepRoots;
    if (!keptRoots)
        joinCables(game.powerConnections, s.parent, false);
    else if (!(fromLists && s.rootsKept))
        keepCableRoots(s, game.powerConnections);
    const bool collect = SIGNALS && held.hold && !fromLists;
    [[maybe_unused]] const bool skipQuiet = s.skipQuietTiles;

    s.consumerLevel.clear();
    s.generators.clear();
    if (!fromLists) {
        s.consumers.clear();
        s.consumerShape.clear();
        s.consumerBranch.clear();
        s.endpoints.clear();
        std::fill(s.poleBits.begin(), s.poleBits.end(), uint64_t{0});
    }
    if (collect) {
        held.powerWritten.clear();
        held.generators.clear();
        held.unlinkedSignalCells.clear();
        held.arms.clear();
        held.ejectors.clear();
        held.producers.clear();
        held.sinks.clear();
        held.tickScan.clear();
        held.transportCells.clear();
        held.beltStep.resize(GRID_CELLS);
        held.logicOrdered = false;
        held.sensorWiresGrouped = false;
        held.dcEndsChecked = false;
    }

    // Arms carrying cargo come first: the item lies logically on the arm's cell.
    s.carriedCells.clear();
    int ejectorPhases = 0;
    for (const Item& item : game.items) {
        if constexpr (SIGNALS) ejectorPhases |= item.ejectorPhase; // for the ejector pass (HeldCells::ejectorHands)
        if (item.armAnimating && cellInGrid(item.x, item.y)) {
            s.precedence[cellIndex(item.x, item.y)] = 3;
            s.carriedCells.push_back(cellIndex(item.x, item.y));
        }
    }

    Game::SignalScratch& sig = game.signalScratch;
    if constexpr (SIGNALS) held.noteEjectorHands(ejectorPhases != 0);
    if constexpr (SIGNALS) {
        if (!fromLists) {
            if (sig.linked.size() != static_cast<std::size_t>(GRID_CELLS)) sig.linked.assign(GRID_CELLS, 0);
            sig.types.resize(GRID_CELLS);
            sig.sensors.clear();
            sig.logicCount = 0;
            s.dcCells.clear();
            for (const PowerConnection& c : game.signalConnections)
                if (cellInGrid(c.bx, c.by)) sig.linked[static_cast<std::size_t>(cellIndex(c.bx, c.by))] = 1;
            if (collect) held.wireTargets.assign(sig.linked.begin(), sig.linked.end());
        }
        for (const PowerConnection& c : game.dcConnections) {
            if (!cableInGrid(c)) continue;
            s.onCable[static_cast<std::size_t>(cellIndex(c.ax, c.ay))] = 1;
            s.onCable[static_cast<std::size_t>(cellIndex(c.bx, c.by))] = 1;
        }
    }

    if (fromLists) {
        for (const int i : s.consumers) {
            s.consumerLevel.push_back(
                consumerLevel(tiles[static_cast<std::size_t>(i)], s.precedence[static_cast<std::size_t>(i)]));
        }
        for (const int i : held.powerWritten) resetPowerState(tiles[static_cast<std::size_t>(i)]);
        for (const int i : held.generators) addFuelledGenerator(s, keptRoots, tiles[static_cast<std::size_t>(i)], i);
        if constexpr (SIGNALS) {
            for (const int i : held.unlinkedSignalCells) clearUnlinkedSignal(tiles[static_cast<std::size_t>(i)]);
        }
    } else {
        // Plain pointers for the walk: a store through the byte tables may alias anything, which would make the
        // compiler read every vector's data pointer afresh after it. None of these vectors changes size below.
        Tile* const grid = tiles.data();
        const uint8_t* const onCable = s.onCable.data();
        uint8_t* const types = SIGNALS ? sig.types.data() : nullptr;
        Dir* const beltStep = collect ? held.beltStep.data() : nullptr;
        for (int i = 0; i < GRID_CELLS; ++i) {
            Tile& tile = grid[i];
            const TileType type = tile.type;
            if constexpr (SIGNALS) {
                // A quiet kind without a 5 V cable end: what the tests below come to for it.
                if (skipQuiet && tableQuiet(type) && onCable[i] == 0) {
                    resetPowerState(tile);
                    types[i] = static_cast<uint8_t>(type);
                    Game::clearDcState(tile);
                    if (collect) {
                        beltStep[i] = Game::movingBeltStep(tile);
                        if (tile.sensorCameraFlash > 0.0f) held.tickScan.push_back(i);
                    }
                    continue;
                }
            }
            const bool consumer = tableConsumer(type);
            const bool endpoint = tableEndpoint(type);
            if (consumer) {
                s.consumers.push_back(i);
                s.consumerShape.push_back(static_cast<uint16_t>((type << 8) | (tile.dir & 0xFF)));
                s.consumerBranch.push_back(branchIndexOf(tiles, i));
                s.consumerLevel.push_back(consumerLevel(tile, s.precedence[static_cast<std::size_t>(i)]));
            }
            resetPowerState(tile);
            if (type == POWER_POLE) {
                s.poleBits[static_cast<std::size_t>((i / GRID_W) * Game::NetworkScratch::POLE_WORDS +
                                                    (i % GRID_W) / 64)] |= uint64_t{1} << ((i % GRID_W) % 64);
            }
            if (type == COAL_GENERATOR) {
                addFuelledGenerator(s, keptRoots, tile, i);
                if (collect) held.generators.push_back(i);
            }
            if (endpoint) s.endpoints.push_back(i);
            if (collect && (consumer || endpoint)) held.powerWritten.push_back(i);

            if constexpr (SIGNALS) {
                types[i] = type >= 0 && type < TILE_TYPE_COUNT ? static_cast<uint8_t>(type) : uint8_t{255};
                const bool dcEndpoint = tableDcEndpoint(type);
                if (dcEndpoint || onCable[i] != 0) {
                    s.dcCells.push_back(i);
                } else {
                    Game::clearDcState(tile);
                }
                if (isArmOrRouterEntry(type) && sig.linked[static_cast<std::size_t>(i)] == 0) {
                    clearUnlinkedSignal(tile);
                    if (collect) held.unlinkedSignalCells.push_back(i);
                }
                if (type == SENSOR) sig.sensors.push_back(i);
                if (dcEndpoint && type != SENSOR && type != POWER_SUPPLY) ++sig.logicCount;
                if (collect) collectHeldCell(held, tile, i);
            }
        }
        if (collect) {
            // The branch halves the distribution copies its main cells' state to.
            for (const int branch : s.consumerBranch)
                if (branch >= 0) held.powerWritten.push_back(branch);
        }
    }

    for (const int c : s.carriedCells) s.precedence[static_cast<std::size_t>(c)] = 0;
    if constexpr (SIGNALS) {
        if (!fromLists) {
            for (const PowerConnection& c : game.signalConnections)
                if (cellInGrid(c.bx, c.by)) sig.linked[static_cast<std::size_t>(cellIndex(c.bx, c.by))] = 0;
        }
    }
    if (collect) {
        held.valid = true;
        // The networks covering each consumer depend on the consumers' cells, kinds and directions (a two-cell
        // machine is covered around both its cells), the poles and the cables alone.
        held.networksKept = held.keepNetworks && held.networksSaved && held.networksConsumers == s.consumers &&
                            held.networksShapes == s.consumerShape && held.networksPoles == s.poleBits &&
                            held.networksCables == game.powerConnections;
    }

    // Without a fuelled generator no network has capacity: every tile keeps the state the walk reset it to.
    if (!s.generators.empty()) {
        for (int e : s.endpoints)
            tiles[static_cast<std::size_t>(e)].electricConnected =
                s.remainingKW[static_cast<std::size_t>(networkRoot(s, keptRoots, e))] > 0;

        // Stable order by precedence, highest first; row-major among equals: the entries of consumers counted by
        // level (0 to 3), then placed. The order is one of the entries' places in the list, worked out from their
        // levels alone: for the same levels (compared in full) the last order is the same and is kept.
        if (!(s.keepOrder && s.orderKept && s.orderLevels == s.consumerLevel)) {
            std::array<int, 5> levelStart{};
            for (const uint8_t level : s.consumerLevel)
                if (level <= 3) ++levelStart[static_cast<std::size_t>(4 - level)];
            for (std::size_t k = 1; k < levelStart.size(); ++k) levelStart[k] += levelStart[k - 1];
            s.ordered.resize(static_cast<std::size_t>(levelStart[4]));
            for (std::size_t k = 0; k < s.consumerLevel.size(); ++k) {
                const uint8_t level = s.consumerLevel[k];
                if (level <= 3) s.ordered[static_cast<std::size_t>(levelStart[3 - level]++)] = static_cast<int>(k);
            }
            s.orderKept = s.keepOrder;
            if (s.keepOrder) s.orderLevels = s.consumerLevel;
        }

        // The networks covering each consumer depend on the poles and cables alone: within a tick the first
        // distribution keeps them for the later ones.
        const bool cachedNetworks = held.usable() && held.networksKept;
        const bool keepNetworks = held.usable() && !held.networksKept;
        if (keepNetworks) {
            held.networkStart.resize(GRID_CELLS);
            held.networks.clear();
        }
        for (const int slot : s.ordered) {
            const int c = s.consumers[static_cast<std::size_t>(slot)];
            Tile& tile = tiles[static_cast<std::size_t>(c)];
            const int demand = Game::powerDemand(tile);
            Candidates networks;                // only the first count entries are used
            const int* found = networks.data(); // the count networks, here or in the kept list
            int count = 0;
            if (tile.type == POWER_SUPPLY) {
                networks[count++] = networkRoot(s, keptRoots, c);
            } else if (cachedNetworks) {
                const int start = held.networkStart[static_cast<std::size_t>(c)];
                count = held.networks[static_cast<std::size_t>(start)];
                found = held.networks.data() + start + 1;
            } else {
                count = collectCoveringPolesFromBits(s.poleBits, tile, c % GRID_W, c / GRID_W, networks);
                for (int k = 0; k < count; ++k) networks[k] = networkRoot(s, keptRoots, networks[k]);
                std::sort(networks.begin(), networks.begin() + count);
                count = static_cast<int>(std::unique(networks.begin(), networks.begin() + count) - networks.begin());
                if (keepNetworks) {
                    held.networkStart[static_cast<std::size_t>(c)] = static_cast<int>(held.networks.size());
                    held.networks.push_back(count);
                    held.networks.insert(held.networks.end(), networks.begin(), networks.begin() + count);
                }
            }
            for (int k = 0; k < count; ++k) {
                const int net = found[k];
                if (s.generatorCount[static_cast<std::size_t>(net)] == 0) continue;
                tile.electricConnected = true;
                if (!tile.electricPowered && s.remainingKW[static_cast<std::size_t>(net)] >= demand) {
                    tile.electricPowered = true;
                    tile.electricNetwork = net;
                    tile.injectionPowered = tile.type == INJECTION_MOLDER && demand > 0;
                    s.remainingKW[static_cast<std::size_t>(net)] -= demand;
                    s.usedKW[static_cast<std::size_t>(net)] += demand;
                }
            }
            const int branch = s.consumerBranch[static_cast<std::size_t>(slot)];
            if (branch >= 0) {
                Tile& half = tiles[static_cast<std::size_t>(branch)];
                half.electricConnected = tile.electricConnected;
                half.electricPowered = tile.electricPowered;
                half.electricNetwork = tile.electricNetwork;
            }
        }

        if (keepNetworks) {
            held.networksKept = true;
            held.networksSaved = held.keepNetworks;
            if (held.keepNetworks) {
                held.networksConsumers = s.consumers;
                held.networksShapes = s.consumerShape;
                held.networksPoles = s.poleBits;
                held.networksCables = game.powerConnections;
            }
        }

        // Networks are independent, so sharing each one's load over its generators in row-major order gives the
        // same result as walking the networks by id.
        for (int g : s.generators) {
            int& toShare = s.usedKW[static_cast<std::size_t>(networkRoot(s, keptRoots, g))];
            const int share = std::min(GeneratorControl::OUTPUT_KW, toShare);
            tiles[static_cast<std::size_t>(g)].generatorLoadKW = share;
            tiles[static_cast<std::size_t>(g)].generatorSupplying = share > 0;
            toShare -= share;
        }
        for (int g : s.generators) {
            const std::size_t r = static_cast<std::size_t>(networkRoot(s, keptRoots, g));
            s.remainingKW[r] = 0;
            s.usedKW[r] = 0;
            s.generatorCount[r] = 0;
        }
    }
    if (!keptRoots) releaseCables(game.powerConnections, s.parent);
    held.transportKnown = false;
}

} // namespace

void Game::distributePower() {
    powerPass<false>(*this);
}

void Game::distributeSignalPassPower() {
    powerPass<true>(*this);
    // The walk marked the 5 V cable ends and collected the cells; the 5 V half consumes and clears both.
    distributeCollectedDcPower();
}

bool Game::transportPowered(int x, int y) const {
    if (!inGrid(x, y)) return false;
    const Tile& tile = at(x, y);
    return !isPoweredTransport(tile.type) || tile.electricPowered;
}

bool Game::hasPower(int x, int y) const {
    if (!inGrid(x, y)) return false;
    NetworkScratch& s = networkScratch;
    s.prepare();

    Candidates starts{};
    int count = 0;
    if (isPowerEndpoint(at(x, y).type)) {
        starts[count++] = cellIndex(x, y);
    } else {
        count = collectCoveringPoles(tiles, x, y, starts);
    }
    if (count == 0) return false;

    s.makeClean();
    joinCables(powerConnections, s.parent, false);
    bool found = false;
    for (int k = 0; k < count; ++k) {
        if (isFuelledGenerator(tiles[starts[k]])) found = true;
        s.mark[findRoot(s.parent, starts[k])] = 1;
    }
    // A generator joined to a start cell lies on some cable.
    for (const PowerConnection& c : powerConnections) {
        if (found) break;
        if (!cableInGrid(c)) continue;
        for (int end : {cellIndex(c.ax, c.ay), cellIndex(c.bx, c.by)}) {
            if (isFuelledGenerator(tiles[end]) && s.mark[findRoot(s.parent, end)]) found = true;
        }
    }
    for (int k = 0; k < count; ++k) s.mark[findRoot(s.parent, starts[k])] = 0;
    releaseCables(powerConnections, s.parent);
    return found;
}

namespace {

// The cell a drawn coordinate lies in, floor(v + 0.5), or -1 when that is off the map's n cells. The test is made on
// the float: floor(s) lies in [0, n) exactly when s does (n is whole), and there the truncation is the floor; a sum
// that is not a number lies in no cell either way.
int drawnCell(float v, int n) {
    const float s = v + 0.5f;
    return s >= 0.0f && s < static_cast<float>(n) ? static_cast<int>(s) : -1;
}

} // namespace

bool Game::cargoPowerBlocked(const Item& item) const {
    if (item.layer == 1) return false;
    // Its own cell off the map counts as unpowered (transportPowered).
    if (!cellInGrid(item.x, item.y)) return true;
    // Within a tick only the power passes write the power flags, and each one clears transportKnown: until the next
    // one, whether any powered transport cell of the map is without power stays as first found. When none is, no
    // cell holds cargo back.
    HeldCells& held = heldCells;
    if (held.usable() && held.keepTransportPower) {
        if (!held.transportKnown) {
            held.transportBlocked = std::any_of(held.transportCells.begin(), held.transportCells.end(), [this](int i) {
                return !tiles[static_cast<std::size_t>(i)].electricPowered;
            });
            held.transportKnown = true;
        }
        if (!held.transportBlocked) return false;
    }
    // A powered transport cell without power, by tile index; off the map no cell holds cargo back.
    const Tile* const grid = tiles.data();
    const auto heldAt = [grid](int cell) {
        const Tile& tile = grid[cell];
        return tableTransport(tile.type) && !tile.electricPowered;
    };
    if (heldAt(cellIndex(item.x, item.y))) return true;
    const int drawnX = drawnCell(item.visualX, GRID_W);
    const int drawnY = drawnCell(item.visualY, GRID_H);
    if (drawnX >= 0 && drawnY >= 0 && heldAt(cellIndex(drawnX, drawnY))) return true;
    if (item.visualPath.empty()) return false;
    const int nextX = item.visualPath.front().x;
    const int nextY = item.visualPath.front().y;
    return cellInGrid(nextX, nextY) && heldAt(cellIndex(nextX, nextY));
}

Game::PowerOverview Game::powerOverview() const {
    PowerOverview overview;
    powerOverview(overview);
    return overview;
}

void Game::powerOverview(PowerOverview& overview) const {
    overview.networkAt.assign(GRID_CELLS, -1);
    overview.networks.clear();
    overview.uncoveredKW = 0;
    NetworkScratch& s = networkScratch;
    s.makeClean();
    joinCables(powerConnections, s.parent, true);
    // root is reused here as: network root -> entry index in overview.networks (-1 none)
    std::fill(s.root.begin(), s.root.end(), -1);

    for (int i = 0; i < GRID_CELLS; ++i) {
        const Tile& tile = tiles[i];
        if (!isPowerEndpoint(tile.type)) continue;
        const int r = findRoot(s.parent, i);
        if (s.root[r] < 0) {
            s.root[r] = static_cast<int>(overview.networks.size());
            overview.networks.push_back(PowerNetworkInfo{r, 0, 0, 0, 0});
        }
        const int entry = s.root[r];
        overview.networkAt[i] = entry;
        if (tile.type == COAL_GENERATOR) {
            if (isFuelledGenerator(tile)) overview.networks[entry].capacityKW += GeneratorControl::OUTPUT_KW;
            overview.networks[entry].usedKW += tile.generatorLoadKW;
        }
    }

    for (int i = 0; i < GRID_CELLS; ++i) {
        const Tile& tile = tiles[i];
        if (!isPowerConsumer(tile.type)) continue;
        Candidates candidates{};
        int count = 0;
        if (tile.type == POWER_SUPPLY) {
            candidates[count++] = i;
        } else {
            count = collectCoveringPoles(tiles, i % GRID_W, i / GRID_W, candidates);
        }
        const bool poweredByKnown =
            tile.electricPowered && tile.electricNetwork >= 0 && tile.electricNetwork < GRID_CELLS;
        const int poweringRoot = poweredByKnown ? findRoot(s.parent, tile.electricNetwork) : -1;
        int chosen = -1;
        for (int k = 0; k < count; ++k) {
            const int n = overview.networkAt[candidates[k]];
            if (n < 0) continue;
            if (chosen < 0 || (overview.networks[chosen].capacityKW == 0 && overview.networks[n].capacityKW > 0))
                chosen = n;
            if (poweredByKnown && findRoot(s.parent, candidates[k]) == poweringRoot) {
                chosen = n;
                break;
            }
        }
        overview.networkAt[i] = chosen;
        const int demand = powerDemand(tile);
        if (chosen < 0) {
            overview.uncoveredKW += demand;
        } else {
            ++overview.networks[chosen].consumers;
            if (!tile.electricPowered) overview.networks[chosen].missingKW += demand;
        }
        const int branch = branchIndexOf(tiles, i);
        if (branch >= 0) overview.networkAt[branch] = chosen;
    }
    releaseCables(powerConnections, s.parent);
}
