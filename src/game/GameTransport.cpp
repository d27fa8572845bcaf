// The discrete transport step: every item that can move takes one transport move at the same time. Planning
// reads the world as it was when the step began; selection decides which planned moves are taken; the commit
// rewrites the items in place (their order and indices never change) and updates the machines they pass.

#include "game/Game.h"

#include "ArmAudio.h"
#include "ArmControl.h"
#include "BeltControl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

namespace {

constexpr float TWO_PI_F = 6.2831855f;
// Bits of TransportScratch::nearMachines.
constexpr uint8_t NEAR_ARM = Game::TransportScratch::NEAR_ARM;
constexpr uint8_t NEAR_DISTRIBUTOR = Game::TransportScratch::NEAR_DISTRIBUTOR;
constexpr uint8_t NEAR_MIXER = Game::TransportScratch::NEAR_MIXER;
constexpr uint8_t NEAR_EJECTOR = Game::TransportScratch::NEAR_EJECTOR;
constexpr uint8_t WAYPOINTS_ASKED = Game::TransportScratch::WAYPOINTS_ASKED;
constexpr uint8_t TUNNEL_COUNTED = Game::TransportScratch::TUNNEL_COUNTED;
constexpr Dir SIDES_EWNS[4] = {E, W, N, S};
constexpr Dir SIDES_NESW[4] = {N, E, S, W};

int vx(Dir d) {
    switch (d) {
    case E:
        return 1;
    case W:
        return -1;
    default:
        return 0;
    }
}

int vy(Dir d) {
    switch (d) {
    case N:
        return -1;
    case S:
        return 1;
    default:
        return 0;
    }
}

// Angle from an arm back to the cell cargo travelling in direction d comes from. Taken from the integer step,
// so that a zero component is +0: west is +pi and east +0, never -pi or -0.
float pickupAngle(Dir d) {
    return std::atan2(static_cast<float>(-vy(d)), static_cast<float>(-vx(d)));
}

bool onBeltTile(TileType t) {
    return t == BELT || t == BRIDGE;
}

bool isMixerType(TileType t) {
    return t == MIXER_MAIN || t == MIXER_BRANCH;
}

bool isDistributorType(TileType t) {
    return t == DISTRIBUTOR_IN || t == DISTRIBUTOR_BRANCH;
}

// Tiles from which the step moves cargo; everything else keeps what it holds.
bool isMovableFrom(TileType t) {
    switch (t) {
    case BELT:
    case BRIDGE:
    case SOURCE:
    case ARM:
    case LONG_ARM:
    case DISTRIBUTOR_IN:
    case DISTRIBUTOR_BRANCH:
    case MIXER_MAIN:
    case MIXER_BRANCH:
    case TUNNEL_OUT:
        return true;
    default:
        return false;
    }
}

// Machines that take cargo in; passing a mixer or distributor into one of them sounds.
bool isTakingMachine(TileType t) {
    switch (t) {
    case SINK:
    case OVEN:
    case SMELTER:
    case FILLER:
    case COAL_GENERATOR:
    case INJECTION_MOLDER:
    case STORAGE:
    case SHOP:
        return true;
    default:
        return false;
    }
}

// Machines that need the item's picture to have arrived before the next move into them.
bool needsArrivedPicture(TileType t) {
    switch (t) {
    case OVEN:
    case SMELTER:
    case FILLER:
    case STORAGE:
    case COAL_GENERATOR:
    case INJECTION_MOLDER:
        return true;
    default:
        return false;
    }
}

bool inside(int x, int y) {
    return x >= 0 && x < GRID_W && y >= 0 && y < GRID_H;
}

int itemSlot(const Item& item) {
    return (item.y + item.layer * GRID_H) * GRID_W + item.x;
}

void insertBeforeLast(SmallQueue<Item::VisualWaypoint>& path, const Item::VisualWaypoint& waypoint) {
    if (path.empty()) {
        path.push_back(waypoint);
        return;
    }
    const Item::VisualWaypoint last = path.back();
    path.pop_back();
    path.push_back(waypoint);
    path.push_back(last);
}

void snapToTarget(Item& item) {
    item.visualX = static_cast<float>(item.x);
    item.visualY = static_cast<float>(item.y);
    if (!item.visualPath.empty()) item.visualFacing = item.visualPath.back().facing;
    item.hiddenUntilBelt = false;
    item.visualPath.clear();
}

// The whole step for one call; holds the step's rules as small functions over the scratch tables.
class TransportStep {
public:
    TransportStep(Game& game, bool fastOnly, int storageBirthIndex)
        : g(game), s(game.transportScratch), fastOnly(fastOnly), birthIndex(storageBirthIndex),
          count(static_cast<int>(game.items.size())) {}

    // A fast-only move of the tick's transport period (held cells, no storage births) in the fast form: the next
    // such move may keep this one's fixed plans (see planAll).
    bool keepsPlans() const { return fastOnly && s.holdCells && birthIndex < 0 && !s.plainStep && s.keepPlans; }
    // The full move of the tick's transport period in the fast form: the fast-only move right after it may keep
    // this one's fixed plans of belt cargo headed onto belts (see planAfterFullMove).
    bool givesFullPlans() const {
        return !fastOnly && s.holdCells && birthIndex < 0 && !s.plainStep && s.keepPlans && s.keepFullPlans;
    }
    // This move is that fast-only move, with the full move's tables standing (see planAfterFullMove).
    bool keepsFullPlans() const {
        return s.lastFullPlans && keepsPlans() && s.keepFullPlans && g.items.size() >= s.fullCount;
    }

    void buildCells();
    // Every ground tile has the fields the table was last built from (see TransportScratch::CellSource).
    bool layoutUnchanged() const;
    void refreshPower();
    void gatherItems(bool refill);
    // Inlined: the full pass calls it for every item.
    // The tables gatherItem reads and writes, as plain pointers taken once per pass: its byte stores (startType) may
    // alias any memory, so the compiler would load the vectors' own pointers again after each of them.
    struct GatherTables {
        Item* items;
        const Game::TransportScratch::CellInfo* cells;
        const Tile* upperTiles;
        int* startSlot;
        uint8_t* startType;
        int* occupant;
        int* slotItems;
    };
    GatherTables gatherTables() const {
        return {g.items.data(),     s.cells.data(),    g.upperTiles.data(), s.startSlot.data(),
                s.startType.data(), s.occupant.data(), s.slotItems.data()};
    }
    [[gnu::always_inline]] inline bool gatherItem(const GatherTables& t, int i, bool refill);
    bool updateGathered();
    void plan(int i, bool secondPass);
    void planAll();
    void select();
    // This move is the fast-only move right after the period's full move in the fast form, with only the tunnel
    // pipeline and the release of machine outputs run between them (see commit).
    bool followsFullMove() const {
        return s.lastFullMove && fastOnly && s.holdCells && birthIndex < 0 && !s.plainStep && s.settleMovedOnly &&
               g.items.size() >= s.fullCount;
    }
    void commit(bool keptPlans, bool afterFullMove);
    void clearActive();

private:
    using CellInfo = Game::TransportScratch::CellInfo;
    // The packed fields every rule reads: type, direction and speed of a slot's tile.
    struct View {
        TileType type;
        Dir dir;
        int beltSpeed;
    };

    const Tile& ground(int x, int y) const { return g.tiles[static_cast<std::size_t>(y * GRID_W + x)]; }
    // Game::slotTile and Game::itemTile, here where the step asks for them for most planned and moved items.
    Tile& slotTile(int slot) const {
        if (slot >= GRID_CELLS) return g.upperTiles[static_cast<std::size_t>(slot - GRID_CELLS)];
        return g.tiles[static_cast<std::size_t>(slot)];
    }
    Tile& itemTile(const Item& item) const {
        const auto index = static_cast<std::size_t>(item.y * GRID_W + item.x);
        return item.layer == 1 ? g.upperTiles[index] : g.tiles[index];
    }
    const CellInfo& info(int x, int y) const { return s.cells[static_cast<std::size_t>(y * GRID_W + x)]; }
    TileType typeAt(int x, int y) const { return static_cast<TileType>(info(x, y).type); }
    Dir dirAt(int x, int y) const { return static_cast<Dir>(info(x, y).dir); }
    View slotView(int slot) const {
        if (slot < GRID_CELLS) {
            const CellInfo& c = s.cells[static_cast<std::size_t>(slot)];
            return {static_cast<TileType>(c.type), static_cast<Dir>(c.dir), c.beltSpeed};
        }
        const Tile& t = g.upperTiles[static_cast<std::size_t>(slot - GRID_CELLS)];
        return {t.type, t.dir, t.beltSpeed};
    }
    View itemView(const Item& item) const { return slotView(itemSlot(item)); }
    TileType itemType(const Item& item) const { return itemView(item).type; }
    Dir mergePriorityOf(int slot) const {
        if (slot < GRID_CELLS) return static_cast<Dir>(s.cells[static_cast<std::size_t>(slot)].mergePriority);
        return g.upperTiles[static_cast<std::size_t>(slot - GRID_CELLS)].mergePriority;
    }
    bool powered(int x, int y) const { return inside(x, y) && info(x, y).powered != 0; }
    int slotAt(int x, int y, Dir approach) const {
        const CellInfo& c = info(x, y);
        const int index = y * GRID_W + x;
        return c.bridgePart == 1 && static_cast<Dir>(c.bridgeDir) == approach ? index + GRID_CELLS : index;
    }
    bool cargoInputAccepts(int x, int y, Dir approach, CargoType cargo) const;
    void markNearMachines();
    int occupantAt(int x, int y) const { return s.occupant[static_cast<std::size_t>(y * GRID_W + x)]; }

    bool acceptsItem(int x, int y, Dir approach, CargoType cargo) const;
    // Nothing enters a bridge deck against its direction (the cell's deck runs along the approach's axis).
    static bool deckRefuses(const CellInfo& cell, Dir approach) {
        const Dir bridgeDir = static_cast<Dir>(cell.bridgeDir);
        if (cell.bridgePart != 1 || approach == bridgeDir) return false;
        const bool bridgeHorizontal = bridgeDir == E || bridgeDir == W;
        return bridgeHorizontal ? (approach == E || approach == W) : (approach == N || approach == S);
    }
    int armReachAt(int x, int y) const;
    bool isMixerTile(int x, int y) const { return inside(x, y) && isMixerType(typeAt(x, y)); }
    bool armReady(int x, int y, Dir approach, const Item& item) const;
    bool mixerReady(int x, int y, Dir approach, CargoType cargo) const;
    bool inputHasItem(int ix, int iy, int askX, int askY, int outX, int outY, Dir flow) const;
    bool tunnelExitOverlapped(int i) const;
    bool landingClear(int x, int y, const Item* carried) const;
    int feedersOf(int tx, int ty) const;
    // Whether cargo from item i headed onto the belt at (tx, ty) waits for cargo coming in from another lane. Inline:
    // planning asks it of most belt cargo, and most cells have one feeder at most (the plain step counts them).
    [[gnu::always_inline]] bool mergeWait(int i, int tx, int ty) const {
        if (!s.plainStep && info(tx, ty).feeders <= 1) return false;
        return mergeWaitAt(i, tx, ty);
    }
    bool mergeWaitAt(int i, int tx, int ty) const;

    // Inlined: the moves that keep plans ask it for most movers.
    [[gnu::always_inline]] inline bool planIsFixed(int i, bool acrossRelease = false) const;
    void planAfterFullMove();
    void resetPlan(int i) {
        const auto k = static_cast<std::size_t>(i);
        s.destination[k] = -1;
        s.direction[k] = NONE;
        s.ejecting[k] = 0;
    }
    void markChanged(int slot);
    // A mixer half, whose examination asks about more cells than the target's, or an arm, whose claim reserves a
    // landing cell.
    bool headsIntoMachineOfCanMove(int dest) const {
        if (dest < 0) return false;
        const TileType type = slotView(dest).type;
        return isMixerType(type) || isArmTile(type);
    }
    void markActive();
    // The movers that selection, the ring search and the commit visit: all of them, or those markActive found.
    const std::vector<int>& examined() const { return s.changedMarked ? s.activeMovers : s.movers; }
    static void settle(Item& item);
    [[gnu::always_inline]] inline void commitMove(int i);
    void undoClaims();
    void selectMoves();
    bool canMove(int i);
    [[gnu::always_inline]] inline bool examine(int i, int& next);
    void markRings();

    Game& g;
    Game::TransportScratch& s;
    bool fastOnly;
    int birthIndex;
    int count;
};

// ---------------------------------------------------------------------------------------------------------------
// Predicates of the planning

bool TransportStep::acceptsItem(int x, int y, Dir approach, CargoType cargo) const {
    if (!inside(x, y)) return false;
    if (deckRefuses(info(x, y), approach)) return false;
    return cargoInputAccepts(x, y, approach, cargo);
}

// Game::cargoInputAccepts over the packed fields; the machine's own accepts still sees the whole tile.
bool TransportStep::cargoInputAccepts(int x, int y, Dir approach, CargoType cargo) const {
    if (!inside(x, y)) return false;
    const int slot = slotAt(x, y, approach);
    const TileType type = slotView(slot).type;
    if (!powered(x, y)) return false;
    // Most cargo goes onto belts, whose rule needs neither the tile nor a lookup of the control (the plain step
    // asks the control, as the reference).
    if (type == BELT && !s.plainStep) return BeltControl::takes(approach, cargo);
    if (!Game::isCargoInputControl(type) && type != TUNNEL_IN) return false;
    return controlFor(type).accepts(slotTile(slot), approach, cargo);
}

int TransportStep::armReachAt(int x, int y) const {
    if (!inside(x, y)) return 0;
    const TileType type = typeAt(x, y);
    return isArmTile(type) ? armRules(type).reach() : 0;
}

bool TransportStep::armReady(int x, int y, Dir approach, const Item& item) const {
    const int reach = armReachAt(x, y);
    if (reach == 0) return false;
    const Tile& arm = ground(x, y);
    const ArmControl& rules = armRules(arm.type);
    if (!powered(x, y) || !g.armSignalReady(x, y) || !rules.allows(arm, item.cargo)) return false;
    if (item.releasedByArm == y * GRID_W + x || occupantAt(x, y) >= 0) return false;
    if (onBeltTile(itemType(item)) || arm.armReturningHome) return false;
    const int dx = vx(approach);
    const int dy = vy(approach);
    if (std::fabs(std::remainder(pickupAngle(approach) - arm.armAngle, TWO_PI_F)) > 0.025f) return false;
    if (std::fabs(item.visualX - static_cast<float>(x - dx * reach)) > 0.15f ||
        std::fabs(item.visualY - static_cast<float>(y - dy * reach)) > 0.15f)
        return false;
    if (!rules.matchesAxis(arm, approach) || !rules.allowsGrabFrom(arm, approach)) return false;
    const int ox = x + reach * dx;
    const int oy = y + reach * dy;
    if (!inside(ox, oy) || occupantAt(ox, oy) >= 0) return false;
    if (s.armReservation[static_cast<std::size_t>(oy * GRID_W + ox)] >= 0) return false;
    if (!landingClear(ox, oy, &item)) return false;
    return acceptsItem(ox, oy, approach, item.cargo);
}

bool TransportStep::inputHasItem(int ix, int iy, int askX, int askY, int outX, int outY, Dir flow) const {
    if (!inside(ix, iy)) return false;
    const CellInfo& input = info(ix, iy);
    const TileType inputType = static_cast<TileType>(input.type);
    const Dir inputDir = static_cast<Dir>(input.dir);
    int waiting = occupantAt(ix, iy);
    if (isMixerType(inputType)) {
        // A mixer feeding this one: its item counts only when that mixer empties into the asked cell.
        const Dir side = sideDir(inputDir);
        const int mainX = inputType == MIXER_MAIN ? ix : ix - vx(side);
        const int mainY = inputType == MIXER_MAIN ? iy : iy - vy(side);
        if (mainX + vx(inputDir) != askX || mainY + vy(inputDir) != askY) return false;
        waiting = inside(mainX, mainY) ? occupantAt(mainX, mainY) : -1;
        const int branchX = mainX + vx(side);
        const int branchY = mainY + vy(side);
        if (waiting < 0 && inside(branchX, branchY)) waiting = occupantAt(branchX, branchY);
    }
    if (waiting < 0) return false;
    const Item& item = g.items[static_cast<std::size_t>(waiting)];
    if (!acceptsItem(outX, outY, flow, item.cargo)) return false;
    if (onBeltTile(inputType)) return input.beltSpeed > 0 && item.beltCredit > 2;
    if (inputType == SOURCE) return !fastOnly;
    return inputDir == flow && (isMixerType(inputType) || isDistributorType(inputType) || isArmTile(inputType));
}

bool TransportStep::mixerReady(int x, int y, Dir approach, CargoType cargo) const {
    if (!isMixerTile(x, y)) return false;
    const Tile& half = ground(x, y);
    const Dir flow = half.dir;
    if (!controlFor(half.type).accepts(half, approach, cargo)) return false;
    const Dir side = sideDir(flow);
    const bool askedBranch = half.type == MIXER_BRANCH;
    const int mainX = askedBranch ? x - vx(side) : x;
    const int mainY = askedBranch ? y - vy(side) : y;
    if (!inside(mainX, mainY)) return false;
    const int branchX = mainX + vx(side);
    const int branchY = mainY + vy(side);
    const int outX = mainX + vx(flow);
    const int outY = mainY + vy(flow);
    if (!acceptsItem(outX, outY, flow, cargo)) return false;
    const bool mainReady = inputHasItem(mainX - vx(flow), mainY - vy(flow), x, y, outX, outY, flow);
    const bool branchReady = inputHasItem(branchX - vx(flow), branchY - vy(flow), x, y, outX, outY, flow);
    const Tile& mainTile = ground(mainX, mainY);
    const bool scheduledBranch = mainTile.mixerSchedule >= mainTile.mixerMainWeight;
    if (mainReady && branchReady) return askedBranch == scheduledBranch;
    return askedBranch ? branchReady : mainReady;
}

bool TransportStep::tunnelExitOverlapped(int i) const {
    const Item& item = g.items[static_cast<std::size_t>(i)];
    s.buildVisualIndex(g.items);
    const int cx = std::clamp(static_cast<int>(std::floor(item.visualX + 0.5f)), 0, GRID_W - 1);
    const int cy = std::clamp(static_cast<int>(std::floor(item.visualY + 0.5f)), 0, GRID_H - 1);
    // A lifted item is drawn up to 0.1875 tile higher than its position: look one row further south.
    for (int y = std::max(0, cy - 1); y <= std::min(GRID_H - 1, cy + 2); ++y) {
        for (int x = std::max(0, cx - 1); x <= std::min(GRID_W - 1, cx + 1); ++x) {
            for (int j = s.visualHead[static_cast<std::size_t>(y * GRID_W + x)]; j >= 0;
                 j = s.visualNext[static_cast<std::size_t>(j)]) {
                if (j == i) continue;
                const Item& other = g.items[static_cast<std::size_t>(j)];
                if (other.layer != item.layer) continue;
                if (other.armAnimating && other.armPhase > 0) continue;
                if (other.tunnelSteps > 0 && other.visualPath.empty()) continue;
                if (other.hiddenUntilBelt && itemType(other) == TUNNEL_OUT) continue;
                const float area =
                    Game::overlapArea(item.visualX, item.visualY, other.visualX, other.visualY - g.bridgeLift(other));
                if (area > 0.00001f) return true;
            }
        }
    }
    return false;
}

int TransportStep::feedersOf(int tx, int ty) const {
    int feeders = 0;
    for (Dir side : SIDES_NESW) {
        const int nx = tx - vx(side);
        const int ny = ty - vy(side);
        if (!inside(nx, ny)) continue;
        const TileType type = typeAt(nx, ny);
        if ((type == BELT || type == SOURCE || type == TUNNEL_OUT) && dirAt(nx, ny) == side) ++feeders;
    }
    return feeders;
}

// Game::armLandingClear for an in-grid cell, over the planning's indexes: an item drawn less than a tile from the
// cell is drawn nearest one of the 3 x 3 cells around it, and an item with a waypoint on the cell is listed under
// it in the waypoint index. The items do not change while the step plans, so the indexes list them as they are.
bool TransportStep::landingClear(int x, int y, const Item* carried) const {
    if (s.plainStep) return g.armLandingClear(x, y, carried);
    const bool underDeck = info(x, y).bridgePart == 1;
    const auto exempt = [&](const Item& item) {
        return &item == carried || (underDeck && (item.layer == 1 || g.onBridgeDeck(item)));
    };
    s.buildWaypointIndex(g.items);
    for (int e = s.waypointHead[static_cast<std::size_t>(y * GRID_W + x)]; e >= 0;
         e = s.waypointNext[static_cast<std::size_t>(e)]) {
        if (!exempt(g.items[static_cast<std::size_t>(s.waypointItem[static_cast<std::size_t>(e)])])) return false;
    }
    s.buildVisualIndex(g.items);
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    for (int cy = std::max(0, y - 1); cy <= std::min(GRID_H - 1, y + 1); ++cy) {
        for (int cx = std::max(0, x - 1); cx <= std::min(GRID_W - 1, x + 1); ++cx) {
            for (int j = s.visualHead[static_cast<std::size_t>(cy * GRID_W + cx)]; j >= 0;
                 j = s.visualNext[static_cast<std::size_t>(j)]) {
                const Item& item = g.items[static_cast<std::size_t>(j)];
                if (exempt(item)) continue;
                if (std::fabs(item.visualX - fx) < 1.0f && std::fabs(item.visualY - fy) < 1.0f) return false;
            }
        }
    }
    return true;
}

bool TransportStep::mergeWaitAt(int i, int tx, int ty) const {
    const int feeders = s.plainStep ? feedersOf(tx, ty) : info(tx, ty).feeders;
    if (feeders <= 1) return false;
    s.buildWaypointIndex(g.items);
    const Item& item = g.items[static_cast<std::size_t>(i)];
    const float dx = static_cast<float>(item.x - tx);
    const float dy = static_cast<float>(item.y - ty);
    for (int e = s.waypointHead[static_cast<std::size_t>(ty * GRID_W + tx)]; e >= 0;
         e = s.waypointNext[static_cast<std::size_t>(e)]) {
        if (s.waypointItem[static_cast<std::size_t>(e)] == i) continue;
        const float fx = s.waypointFromX[static_cast<std::size_t>(e)] - static_cast<float>(tx);
        const float fy = s.waypointFromY[static_cast<std::size_t>(e)] - static_cast<float>(ty);
        const bool sameLane = fx * dx > 0.0f || fy * dy > 0.0f;
        if (!sameLane) return true; // cargo is on its way in from another lane
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Planning

// The two blocks of a tile's fields that the table is built from (see TransportScratch::CellSource): kind, facing,
// bridge direction and part; belt speed, merge priority and tunnel partner. They lie side by side in the tile's
// first cache line, so the kept-layout compare reads one line per tile.
constexpr std::size_t KIND_BLOCK = offsetof(Tile, type);
constexpr std::size_t BELT_BLOCK = offsetof(Tile, beltSpeed);
static_assert(std::is_standard_layout_v<Tile>);
static_assert(sizeof(TileType) == 4 && sizeof(Dir) == 4);
static_assert(offsetof(Tile, dir) == KIND_BLOCK + 4 && offsetof(Tile, bridgeDir) == KIND_BLOCK + 8 &&
              offsetof(Tile, bridgePart) == KIND_BLOCK + 12);
static_assert(offsetof(Tile, mergePriority) == BELT_BLOCK + 4 && offsetof(Tile, tunnelPartnerX) == BELT_BLOCK + 8 &&
              offsetof(Tile, tunnelPartnerY) == BELT_BLOCK + 12);
static_assert(BELT_BLOCK == KIND_BLOCK + 16 && BELT_BLOCK + 16 <= 64 && alignof(Tile) >= 64);

Game::TransportScratch::CellSource cellSource(const Tile& t) {
    Game::TransportScratch::CellSource source;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&t);
    std::memcpy(&source.words[0], bytes + KIND_BLOCK, 16);
    std::memcpy(&source.words[2], bytes + BELT_BLOCK, 16);
    return source;
}

bool TransportStep::layoutUnchanged() const {
    if (!s.cellSourcesValid) return false;
    const Tile* tiles = g.tiles.data();
    const Game::TransportScratch::CellSource* kept = s.cellSources.data();
    for (int row = 0; row < GRID_H; ++row) {
        uint64_t differs = 0;
        for (int x = 0; x < GRID_W; ++x, ++tiles, ++kept) {
            const Game::TransportScratch::CellSource now = cellSource(*tiles);
            differs |= (now.words[0] ^ kept->words[0]) | (now.words[1] ^ kept->words[1]) |
                       (now.words[2] ^ kept->words[2]) | (now.words[3] ^ kept->words[3]);
        }
        if (differs != 0) return false;
    }
    return true;
}

void TransportStep::buildCells() {
    // Kept from the last build, of this tick or an earlier one, when no cell has changed a field it was built from
    // since (not for the references of the tests): a build would come out the same but for the power of the cells of
    // powered kinds, set here from the tiles as a build sets it.
    if (s.keepLayout && s.reuseHeldCells && !s.plainStep && layoutUnchanged()) {
        for (const int cell : s.poweredCells)
            s.cells[static_cast<std::size_t>(cell)].powered = g.tiles[static_cast<std::size_t>(cell)].electricPowered;
        s.cellsValid = true;
        if (s.holdCells || g.heldCells.hold) s.layoutCurrent = true;
        ++s.layoutsKept;
        return;
    }
    s.poweredCells.clear();
    std::fill(s.nearMachines.begin(), s.nearMachines.end(), 0);
    s.tunnelEntrances.clear();
    s.tunnelCountCells.clear();
    const auto mark = [&](int x, int y, uint8_t bit) {
        if (inside(x, y)) s.nearMachines[static_cast<std::size_t>(y * GRID_W + x)] |= bit;
    };
    for (int y = 0; y < GRID_H; ++y) {
        for (int x = 0; x < GRID_W; ++x) {
            const Tile& t = ground(x, y);
            CellInfo& c = s.cells[static_cast<std::size_t>(y * GRID_W + x)];
            c.type = static_cast<uint8_t>(t.type);
            c.dir = static_cast<uint8_t>(t.dir);
            c.bridgeDir = static_cast<uint8_t>(t.bridgeDir);
            c.mergePriority = static_cast<uint8_t>(t.mergePriority);
            c.bridgePart = static_cast<int8_t>(t.bridgePart);
            c.beltSpeed = static_cast<int16_t>(t.beltSpeed);
            c.powered = !isPoweredTransport(t.type) || t.electricPowered; // Game::transportPowered
            c.feeders = 0;
            s.cellSources[static_cast<std::size_t>(y * GRID_W + x)] = cellSource(t);
            if (isPoweredTransport(t.type)) s.poweredCells.push_back(y * GRID_W + x);
            switch (t.type) {
            case ARM:
            case LONG_ARM: {
                const int reach = armRules(t.type).reach();
                // Each such cell is also a landing cell of the arm, which landingClear asks the waypoint index about.
                for (Dir d : SIDES_NESW) mark(x - reach * vx(d), y - reach * vy(d), NEAR_ARM | WAYPOINTS_ASKED);
                break;
            }
            case DISTRIBUTOR_IN:
                mark(x - vx(t.dir), y - vy(t.dir), NEAR_DISTRIBUTOR);
                break;
            case MIXER_MAIN:
            case MIXER_BRANCH:
                mark(x - vx(t.dir), y - vy(t.dir), NEAR_MIXER);
                break;
            case EJECTOR:
                mark(x + vx(t.dir), y + vy(t.dir), NEAR_EJECTOR);
                break;
            case TUNNEL_IN:
                // advanceTunnelPipeline counts the ground items of an entrance and of its exit only.
                s.tunnelEntrances.push_back(y * GRID_W + x);
                s.tunnelCountCells.push_back(y * GRID_W + x);
                mark(x, y, TUNNEL_COUNTED);
                if (inside(t.tunnelPartnerX, t.tunnelPartnerY)) {
                    s.tunnelCountCells.push_back(t.tunnelPartnerY * GRID_W + t.tunnelPartnerX);
                    mark(t.tunnelPartnerX, t.tunnelPartnerY, TUNNEL_COUNTED);
                }
                break;
            default:
                break;
            }
        }
    }
    // A cell's feeders are its neighbours of those kinds whose direction points at it: each such cell feeds
    // exactly the one cell it faces.
    for (int y = 0; y < GRID_H; ++y) {
        for (int x = 0; x < GRID_W; ++x) {
            const TileType type = typeAt(x, y);
            if (type != BELT && type != SOURCE && type != TUNNEL_OUT) continue;
            const Dir dir = dirAt(x, y);
            const int tx = x + vx(dir);
            const int ty = y + vy(dir);
            if ((tx == x && ty == y) || !inside(tx, ty)) continue;
            const auto target = static_cast<std::size_t>(ty * GRID_W + tx);
            // A merge: mergeWait asks the waypoint index about it.
            if (++s.cells[target].feeders > 1) s.nearMachines[target] |= WAYPOINTS_ASKED;
        }
    }
    s.cellsValid = true;
    s.cellSourcesValid = true;
    if (s.holdCells || g.heldCells.hold) s.layoutCurrent = true;
}

// The table of a later move in the same tick: no pass of a tick turns, places or removes a tile or changes a belt's
// speed, so everything but the power of the cells still stands as the first move built it. Power is set by the
// power and signal passes between the moves; only the kinds that need it can have lost or gained it.
void TransportStep::refreshPower() {
    for (int index = 0; index < GRID_CELLS; ++index) {
        CellInfo& c = s.cells[static_cast<std::size_t>(index)];
        if (isPoweredTransport(static_cast<TileType>(c.type)))
            c.powered = g.tiles[static_cast<std::size_t>(index)].electricPowered;
    }
    s.cellsValid = true;
}

// One item's part of gatherItems: its start slot and kind, the credit refill, its entries of the occupancy and of
// the arm reservations (the highest index wins a shared entry, whatever order the items come in) and whether it is a
// mover.
inline bool TransportStep::gatherItem(const GatherTables& t, int i, bool refill) {
    const auto k = static_cast<std::size_t>(i);
    Item& item = t.items[k];
    const int slot = itemSlot(item);
    View v;
    if (slot < GRID_CELLS) { // slotView over the pointers
        const CellInfo& c = t.cells[static_cast<std::size_t>(slot)];
        v = {static_cast<TileType>(c.type), static_cast<Dir>(c.dir), c.beltSpeed};
    } else {
        const Tile& upper = t.upperTiles[static_cast<std::size_t>(slot - GRID_CELLS)];
        v = {upper.type, upper.dir, upper.beltSpeed};
    }
    t.startSlot[k] = slot;
    t.startType[k] = static_cast<uint8_t>(v.type);
    const bool onBelt = onBeltTile(v.type);
    if (refill && onBelt) {
        const int cap = v.beltSpeed == 2 ? 4 : v.beltSpeed > 3 ? 9 : 3;
        item.beltCredit = std::min(cap, item.beltCredit + v.beltSpeed);
    }

    bool inTunnel = false;
    if (item.tunnelSteps > 0 && v.type == TUNNEL_IN) {
        const Tile& tile = itemTile(item);
        // Inside the tunnel, no longer on its entrance.
        inTunnel = std::abs(item.x - tile.tunnelPartnerX) + std::abs(item.y - tile.tunnelPartnerY) >= item.tunnelSteps;
    }
    if (!inTunnel) {
        int& occupant = t.occupant[static_cast<std::size_t>(slot)];
        if (occupant < 0) s.occupiedSlots.push_back(slot);
        occupant = std::max(occupant, i);
        ++t.slotItems[static_cast<std::size_t>(slot)];
    }

    if (item.armAnimating && isArmTile(v.type)) {
        const int reach = armRules(v.type).reach();
        const int lx = item.x + reach * vx(item.facing);
        const int ly = item.y + reach * vy(item.facing);
        if (inside(lx, ly)) {
            int& reserved = s.armReservation[static_cast<std::size_t>(ly * GRID_W + lx)];
            if (reserved < 0) s.reservedCells.push_back(ly * GRID_W + lx);
            reserved = std::max(reserved, i);
        }
    }

    return (birthIndex < 0 || i >= birthIndex) && item.ejectorPhase != 2 && (onBelt || !fastOnly) &&
           (!onBelt || (v.beltSpeed != 0 && item.beltCredit > 2)) && isMovableFrom(v.type);
}

// The tables of a fast-only move that keeps the last one's plans (see planAll), from the last move's: nothing has
// run since it, and its commit changed of an item it did not move only fromX, fromY and visualDelay, which
// gatherItem does not read (and no refill runs in a fast-only move). So every such item has its start slot, kind,
// occupancy and reservation entries and mover status as they stand. The moved items (movers of the last move, on
// belts, so none inside a tunnel and none reserving a landing cell) leave their old slots and are gathered afresh;
// a gathered item counts in slotItems, so an old slot that another item shares, whose occupant would have to fall
// back to that item, sends the move to the full pass instead. Returns false, changing nothing, in that case.
bool TransportStep::updateGathered() {
    for (const int i : s.movedItems) {
        const auto slot = static_cast<std::size_t>(s.startSlot[static_cast<std::size_t>(i)]);
        if (s.occupant[slot] != i || s.slotItems[slot] != 1) return false;
    }
    const bool mark = s.sparseSelect;
    for (const int i : s.movedItems) {
        const auto slot = static_cast<std::size_t>(s.startSlot[static_cast<std::size_t>(i)]);
        s.occupant[slot] = -1;
        s.slotItems[slot] = 0;
        if (mark) markChanged(static_cast<int>(slot));
    }
    // The moved items are movers of the last move (only a selected mover moves); a mover it did not move stays one.
    // A fast-only move has no distributor movers.
    std::size_t kept = 0;
    std::size_t next = 0;
    const GatherTables tables = gatherTables();
    for (const int i : s.movers) {
        if (next < s.movedItems.size() && s.movedItems[next] == i) {
            ++next;
            if (!gatherItem(tables, i, false)) continue;
        }
        s.movers[kept++] = i;
    }
    s.movers.resize(kept);
    if (mark) {
        for (const int i : s.movedItems) markChanged(s.startSlot[static_cast<std::size_t>(i)]);
        s.changedMarked = true;
    }
    return true;
}

// One pass over the items: the credit refill (first move of a period, before anything reads a credit), the
// occupancy and the arm reservations, and the movers. An item is left out of the movers only where plan() would
// return before it sets anything: born before the storage births, being pushed, off a belt in a fast-only move, on a
// stopped belt or short of credit, or on a tile that keeps its cargo. Such an item keeps no destination and no
// direction, so it claims nothing, is never selected and ends every chain of the selection and of the ring search:
// visiting it there changes nothing.
void TransportStep::gatherItems(bool refill) {
    if (s.lastKeptPlans && keepsPlans() && !refill && updateGathered()) return;
    // Outside the step both tables are -1 (slotItems 0) except where the last step's items stood and reserved.
    for (const int slot : s.occupiedSlots) {
        s.occupant[static_cast<std::size_t>(slot)] = -1;
        s.slotItems[static_cast<std::size_t>(slot)] = 0;
    }
    for (const int cell : s.reservedCells) s.armReservation[static_cast<std::size_t>(cell)] = -1;
    s.occupiedSlots.clear();
    s.reservedCells.clear();
    if (s.plainStep) {
        std::fill(s.occupant.begin(), s.occupant.end(), -1);
        std::fill(s.slotItems.begin(), s.slotItems.end(), 0);
        std::fill(s.armReservation.begin(), s.armReservation.end(), -1);
    }
    s.distributorMovers.clear();
    // Written in place: at most every item is a mover.
    s.movers.resize(static_cast<std::size_t>(count));
    int* const movers = s.movers.data();
    const GatherTables tables = gatherTables();
    std::size_t found = 0;
    for (int i = 0; i < count; ++i) {
        if (gatherItem(tables, i, refill) || s.plainStep) {
            movers[found++] = i;
            if (static_cast<TileType>(s.startType[static_cast<std::size_t>(i)]) == DISTRIBUTOR_IN)
                s.distributorMovers.push_back(i);
        }
    }
    s.movers.resize(found);
}

void TransportStep::plan(int i, bool secondPass) {
    const auto k = static_cast<std::size_t>(i);
    const Item& item = g.items[k];
    if (birthIndex >= 0 && i < birthIndex) return;
    const View tile = itemView(item);
    if (secondPass && tile.type != DISTRIBUTOR_IN) return;
    s.destination[k] = -1;
    s.ejecting[k] = 0;

    const int x = item.x;
    const int y = item.y;
    const uint8_t near = inside(x, y) ? s.nearMachines[static_cast<std::size_t>(y * GRID_W + x)] : 0;
    // Cargo on a belt in the grid, not pushed, with no ejector, distributor or mixer beside it, headed onto a belt
    // slot: of the tests below only the power and credit, the merge wait, the target's power and the deck's direction
    // can refuse it (an arm never takes cargo from a belt, a belt slot takes any cargo), and they run in the same
    // order, writing what they write. Any other target takes the full tests. The plain step runs them all.
    if (!s.plainStep && tile.type == BELT && item.ejectorPhase == 0 && inside(x, y) &&
        (near & (NEAR_EJECTOR | NEAR_DISTRIBUTOR | NEAR_MIXER)) == 0) {
        if (!powered(x, y) || tile.beltSpeed == 0 || item.beltCredit <= 2) return;
        const Dir movement = tile.dir;
        if (movement == NONE) {
            s.direction[k] = NONE;
            return;
        }
        const int tx = x + vx(movement);
        const int ty = y + vy(movement);
        if (!inside(tx, ty)) {
            s.direction[k] = movement;
            return;
        }
        const int targetSlot = slotAt(tx, ty, movement);
        if (slotView(targetSlot).type == BELT) {
            s.direction[k] = movement;
            if (mergeWait(i, tx, ty) || !powered(tx, ty) || deckRefuses(info(tx, ty), movement)) return;
            s.destination[k] = targetSlot;
            s.targetX[k] = tx;
            s.targetY[k] = ty;
            return;
        }
    }
    if (item.ejectorPhase == 2) return;
    if (item.ejectorPhase == 0 && item.layer == 0 && (near & NEAR_EJECTOR) && g.activeEjectorAt(x, y) >= 0 &&
        item.ejectorCheckedTile != y * GRID_W + x)
        return; // the ejector has not looked at it yet
    if (!powered(x, y)) return;
    const bool onBelt = onBeltTile(tile.type);
    if (fastOnly && !onBelt) return;
    if (onBelt && (tile.beltSpeed == 0 || item.beltCredit <= 2)) return;
    if (!isMovableFrom(tile.type)) return;
    if (tile.type == TUNNEL_OUT && item.hiddenUntilBelt && tunnelExitOverlapped(i)) return;

    Dir movement = isArmTile(tile.type) ? item.facing : tile.dir;
    int step = 1;

    if (isArmTile(tile.type)) {
        if (item.armAnimating && item.armPhase != 3) return;
        if (itemTile(item).armCargoMask == 0) return;
        const bool axisOk = tile.dir == E ? (movement == E || movement == W) : (movement == N || movement == S);
        if (!axisOk) return;
        step = armRules(tile.type).reach();
        if (item.armAnimating) {
            const int lx = x + step * vx(movement);
            const int ly = y + step * vy(movement);
            if (!inside(lx, ly) || !landingClear(lx, ly, &item)) return;
        }
    }

    if (tile.type == DISTRIBUTOR_IN) {
        const Tile& router = itemTile(item);
        const Dir dir = tile.dir;
        const Dir side = sideDir(dir);
        const bool directFree = acceptsItem(x + vx(dir), y + vy(dir), dir, item.cargo);
        const bool branchFree = acceptsItem(x + vx(side) + vx(dir), y + vy(side) + vy(dir), dir, item.cargo);
        bool preferBranch = router.nextBranch;
        if (router.distributorSignalControlled) {
            preferBranch = router.distributorSignalHigh;
        } else if (router.distributorSmart) {
            preferBranch = (router.distributorBranchMask & cargoBit(item.cargo)) != 0;
        }
        if (router.distributorSignalControlled) {
            movement = (preferBranch && branchFree) ? side : (!preferBranch && directFree) ? dir : NONE;
        } else {
            if (secondPass) preferBranch = !preferBranch;
            if (preferBranch && branchFree) {
                movement = side;
            } else if (directFree) {
                movement = dir;
            } else if (branchFree) {
                movement = side;
            } else {
                movement = NONE;
            }
        }
    }

    if ((tile.type == BELT && item.layer == 0) || tile.type == SOURCE) {
        bool found = false;
        // An arm never takes cargo that stands on a belt (armReady refuses it before anything else decides), so only
        // a source's cargo looks for one (the plain step asks every arm, as the reference).
        const bool armMayTake = tile.type == SOURCE || s.plainStep;
        for (int distance = 1; distance <= 2 && !found && armMayTake && (near & NEAR_ARM); ++distance) {
            for (Dir candidate : SIDES_EWNS) {
                const int nx = x + distance * vx(candidate);
                const int ny = y + distance * vy(candidate);
                if (armReachAt(nx, ny) == distance && armReady(nx, ny, candidate, item)) {
                    movement = candidate;
                    step = distance;
                    found = true;
                    break;
                }
            }
        }
        for (int c = 0; c < 4 && !found && (near & NEAR_DISTRIBUTOR); ++c) {
            const Dir candidate = SIDES_EWNS[c];
            const int nx = x + vx(candidate);
            const int ny = y + vy(candidate);
            if (inside(nx, ny) && typeAt(nx, ny) == DISTRIBUTOR_IN && dirAt(nx, ny) == candidate &&
                occupantAt(nx, ny) < 0) {
                movement = candidate;
                found = true;
            }
        }
        for (int c = 0; c < 4 && !found && (near & NEAR_MIXER); ++c) {
            const Dir candidate = SIDES_EWNS[c];
            if (mixerReady(x + vx(candidate), y + vy(candidate), candidate, item.cargo)) {
                movement = candidate;
                found = true;
            }
        }
    }

    if (item.ejectorPhase == 1) {
        if (!g.ejectorOutputClear(item, -1)) return;
        movement = g.tiles[static_cast<std::size_t>(item.ejectorOwner)].dir;
        step = 1;
        s.ejecting[k] = 1;
    }

    s.direction[k] = movement;
    if (movement == NONE) return;

    int tx = x + step * vx(movement);
    int ty = y + step * vy(movement);
    if (tile.type == DISTRIBUTOR_IN && movement == sideDir(tile.dir)) {
        // Branch exits jump diagonally over the branch cell.
        tx += vx(tile.dir);
        ty += vy(tile.dir);
        movement = tile.dir;
        s.direction[k] = movement;
    }
    bool internalMixerTransfer = false;
    if (tile.type == MIXER_BRANCH) {
        const Dir side = sideDir(tile.dir);
        tx -= vx(side);
        ty -= vy(side);
        internalMixerTransfer = inside(tx, ty) && typeAt(tx, ty) == MIXER_MAIN;
    }
    if (!inside(tx, ty)) return;
    if (tile.type == MIXER_MAIN || (tile.type == MIXER_BRANCH && !internalMixerTransfer)) {
        if (!g.mixerExitClear(item, tx - vx(movement), ty - vy(movement), tx, ty)) return;
    }
    const int targetSlot = slotAt(tx, ty, movement);
    const View targetTile = slotView(targetSlot);
    if (birthIndex >= 0 && !onBeltTile(targetTile.type)) return;
    if (needsArrivedPicture(targetTile.type) && item.remainingVisualDistance() > 0.15f) return;
    if (targetTile.type == BELT && mergeWait(i, tx, ty)) return;
    if (!powered(tx, ty)) return;

    if (s.ejecting[k]) {
        if (targetTile.type == EMPTY) {
            // thrown onto bare ground; the ejector pass discards it once it has landed
        } else if ((targetTile.type == BELT || targetTile.type == STORAGE) &&
                   acceptsItem(tx, ty, movement, item.cargo)) {
            if (targetTile.type == BELT) s.direction[k] = targetTile.dir;
        } else {
            return;
        }
    } else {
        bool enters = false;
        if (isArmTile(targetTile.type)) {
            enters = !isArmTile(tile.type) && armReady(tx, ty, movement, item);
        } else if (targetTile.type == DISTRIBUTOR_IN) {
            enters = controlFor(DISTRIBUTOR_IN).accepts(slotTile(targetSlot), movement, item.cargo);
        } else if (isMixerType(targetTile.type)) {
            enters = internalMixerTransfer || mixerReady(tx, ty, movement, item.cargo);
        } else {
            enters = acceptsItem(tx, ty, movement, item.cargo);
        }
        if (!enters) return;
    }
    s.destination[k] = targetSlot;
    s.targetX[k] = tx;
    s.targetY[k] = ty;
}

// Whether plan(i) reads nothing that a fast-only move changes: an item on a belt (either layer), not pushed, with no
// distributor or mixer beside it, heading out of the grid, onto a belt slot that no other lane feeds, or into any
// other kind but a mixer. Every test plan() makes of such an item is one of its own fields (position, layer, credit,
// cargo, ejector phase and checked tile, drawn position and path), of the packed cells (kind, direction, speed,
// bridge, power, feeders, nearMachines), of BeltControl::takes, or of tile fields that no move of cargo from a belt
// writes (a fast-only move writes only the pushing ejector's stroke, a mixer's schedule and an arm's angle and
// signal): the kind, direction and switch of the ejectors beside it, and the target machine's tile, which takes in
// what stands on it only in a later pass. An arm beside it never takes it (armReady refuses cargo standing on a
// belt). A merge would ask the waypoints, a distributor beside it or a mixer the occupancy.
// Across the release of machine outputs after a full move (acrossRelease) the target machine's tile may have changed
// what it accepts: then only a plan onto a belt slot or off the grid is fixed (a belt slot takes cargo by the
// stateless BeltControl::takes).
inline bool TransportStep::planIsFixed(int i, bool acrossRelease) const {
    const Item& item = g.items[static_cast<std::size_t>(i)];
    if (item.ejectorPhase != 0 || !inside(item.x, item.y)) return false;
    const View tile = itemView(item);
    if (tile.type != BELT) return false;
    const auto cell = static_cast<std::size_t>(item.y * GRID_W + item.x);
    if (item.layer == 0 && (s.nearMachines[cell] & (NEAR_DISTRIBUTOR | NEAR_MIXER)) != 0) return false;
    const int tx = item.x + vx(tile.dir);
    const int ty = item.y + vy(tile.dir);
    if (!inside(tx, ty)) return true;
    const TileType target = slotView(slotAt(tx, ty, tile.dir)).type;
    if (target == BELT) return info(tx, ty).feeders <= 1;
    return !acrossRelease && !isMixerType(target);
}

// The plans of the fast-only move right after the full move of the period, from the full move's tables. Between the
// two ran the full move's commit, the tunnel pipeline and the release of machine outputs. The commit changed of an
// item it did not move only fromX, fromY and visualDelay, which no planning reads; the pipeline changed only items
// inside tunnels, which stand on no movable tile and so were no movers of the full move; the release changed no
// item, only appended products (indices from fullCount on) and wrote machine tiles. None of them turns, places or
// removes a tile or changes a belt's speed or the power, and the cell table is the held one. So a mover of this move
// that was a mover of the full move (gathered after its refill, so with the credit it has now) and was not moved by
// it has all its fields as they were when the full move planned it, and a plan fixed across the release (see
// planIsFixed) comes out the same: fastOnly changes nothing in such a plan (the item is on a belt and has no mixer
// beside it or ahead). That plan is kept; every other mover is planned afresh. Every other entry of the tables goes
// to the defaults: the full move's movers that are no movers now (cargo on arms, machines, distributors, whose stale
// plans selection, the ring search and the commit would read through the occupancy) and the appended items. A
// fast-only move has no distributor movers, so no alternative plans are made.
void TransportStep::planAfterFullMove() {
    for (int i = static_cast<int>(s.fullCount); i < count; ++i) resetPlan(i);
    const std::vector<int>& before = s.fullMovers;
    std::size_t b = 0;
    for (const int i : s.movers) {
        while (b < before.size() && before[b] < i) resetPlan(before[b++]);
        const bool wasMover = b < before.size() && before[b] == i;
        if (wasMover) ++b;
        if (wasMover && s.state[static_cast<std::size_t>(i)] != 2 && planIsFixed(i, true)) {
            ++s.fullPlansKept;
            continue;
        }
        resetPlan(i);
        plan(i, false);
    }
    while (b < before.size()) resetPlan(before[b++]);
}

void TransportStep::planAll() {
    if (keepsFullPlans()) {
        planAfterFullMove();
    } else if (!(s.lastKeptPlans && keepsPlans())) {
        std::fill(s.destination.begin(), s.destination.end(), -1);
        std::fill(s.direction.begin(), s.direction.end(), NONE);
        std::fill(s.ejecting.begin(), s.ejecting.end(), 0);
        for (const int i : s.movers) plan(i, false);
    } else {
        // The last step was a fast-only move of this period too, and nothing has run since. Its plan tables hold
        // its movers' plans and the defaults elsewhere; fast-only moves have no distributor items, so no
        // alternative plans were swapped in. An item it did not move has all its fields as they were, so it is a
        // mover again exactly when it was one, and a fixed plan of it comes out the same: it is kept. The items
        // it moved (the only last movers that may not be movers now) go back to the defaults, and every other
        // mover is planned afresh.
        for (const int i : s.movedItems) {
            const auto k = static_cast<std::size_t>(i);
            s.destination[k] = -1;
            s.direction[k] = NONE;
            s.ejecting[k] = 0;
        }
        for (const int i : s.movers) {
            const auto k = static_cast<std::size_t>(i);
            if (s.state[k] != 2 && planIsFixed(i)) continue; // state still tells what the last step did
            const int before = s.destination[k];
            const Dir beforeDir = s.direction[k];
            const uint8_t beforeEjecting = s.ejecting[k];
            const int beforeX = s.targetX[k];
            const int beforeY = s.targetY[k];
            s.direction[k] = NONE;
            plan(i, false);
            if (s.changedMarked) {
                const int dest = s.destination[k];
                const bool same = s.state[k] != 2 && dest == before && s.direction[k] == beforeDir &&
                                  s.ejecting[k] == beforeEjecting &&
                                  (dest < 0 || (s.targetX[k] == beforeX && s.targetY[k] == beforeY));
                if (same && !headsIntoMachineOfCanMove(dest)) continue; // as if kept (see markActive)
                s.activeMover[k] = 1;
                if (before >= 0) markChanged(before);
                if (dest >= 0) markChanged(dest);
            }
        }
        if (s.changedMarked) markActive();
    }
    // Without distributor items the second pass plans nothing: the alternatives would equal the first plan, and
    // only the distributor movers' alternatives are ever read.
    if (s.distributorMovers.empty()) return;
    s.alternateDestination = s.destination;
    s.alternateX = s.targetX;
    s.alternateY = s.targetY;
    s.alternateDirection = s.direction;
    for (const int i : s.distributorMovers) plan(i, true); // the second pass plans only distributor items
    // The first plan is the one to try; the inverted distributor plan is the alternative.
    std::swap(s.destination, s.alternateDestination);
    std::swap(s.targetX, s.alternateX);
    std::swap(s.targetY, s.alternateY);
    std::swap(s.direction, s.alternateDirection);
}

void TransportStep::markChanged(int slot) {
    uint8_t& mark = s.slotMark[static_cast<std::size_t>(slot)];
    if (mark == 0) s.markedSlots.push_back(slot);
    mark |= Game::TransportScratch::CHANGED_SLOT;
}

// The movers of a move that keeps plans whose outcome may differ from the last move's: those planAll marked (moved by
// the last move, or re-planned to a plan other than the last one, or into a mixer or an arm), and every other mover
// headed into a changed slot, into a cell an arm may land cargo on, into the start slot of an active mover or into the
// slot an active mover is headed for.
//
// Every other mover m stays where it is, exactly as the full passes would leave it. Its plan is the last move's (kept
// or planned again alike), so it heads for a slot d that is no mixer half or arm, or nowhere (then it claims nothing
// and cannot move). No item moved from or to d and no item whose plan changed was or is headed there, so the items
// standing on d are the last move's and the movers headed there are the last move's, all of them inactive (else m would
// be active); no landing claim can reserve d, and the carried reservations are the gathered ones, unchanged. The
// rotation start is the same (moveStep changes only in a full move), so the same mover wins d as in the last move, and
// it did not move then (else d would be changed): the same chain of unchanged items with unchanged plans blocks it (a
// shop takes any number: its winner would have moved). By the same argument along the chain, every inactive mover comes
// out unselected or unable to move, which is what canMove answers for it when only the active movers are selected
// (selected stays 0 for it). An active mover's answer is unchanged too: the movers competing with it for a slot are
// active, and a ring through it consists of movers headed into active start slots.
void TransportStep::markActive() {
    using Scratch = Game::TransportScratch;
    for (const int i : s.movers) {
        const auto k = static_cast<std::size_t>(i);
        if (s.activeMover[k]) continue;
        const int dest = s.destination[k];
        if (dest < 0) continue;
        const auto d = static_cast<std::size_t>(dest);
        if ((s.slotMark[d] & Scratch::CHANGED_SLOT) != 0 ||
            (dest < GRID_CELLS && (s.nearMachines[d] & NEAR_ARM) != 0)) {
            s.activeMover[k] = 1;
            continue;
        }
        if (s.waitHead[d] < 0) s.waitSlots.push_back(dest);
        s.waitNext[k] = s.waitHead[d];
        s.waitHead[d] = i;
    }
    // The active movers so far, then every waiter reached from them; claimOrder serves as the queue.
    std::vector<int>& queue = s.claimOrder;
    queue.clear();
    for (const int i : s.movers)
        if (s.activeMover[static_cast<std::size_t>(i)]) queue.push_back(i);
    const auto wake = [&](int slot) {
        int& head = s.waitHead[static_cast<std::size_t>(slot)];
        for (int w = head; w >= 0; w = s.waitNext[static_cast<std::size_t>(w)]) {
            s.activeMover[static_cast<std::size_t>(w)] = 1;
            queue.push_back(w);
        }
        head = -1;
    };
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const auto k = static_cast<std::size_t>(queue[q]);
        wake(s.startSlot[k]);
        if (s.destination[k] >= 0) wake(s.destination[k]);
    }
    s.activeMovers.clear();
    for (const int i : s.movers)
        if (s.activeMover[static_cast<std::size_t>(i)]) s.activeMovers.push_back(i);
    s.sparseSkipped += s.movers.size() - s.activeMovers.size();
}

// Leaves the tables of markActive clear for the next move.
void TransportStep::clearActive() {
    if (!s.changedMarked) return;
    for (const int slot : s.markedSlots) s.slotMark[static_cast<std::size_t>(slot)] = 0;
    for (const int slot : s.waitSlots) s.waitHead[static_cast<std::size_t>(slot)] = -1;
    for (const int i : s.activeMovers) s.activeMover[static_cast<std::size_t>(i)] = 0;
    s.markedSlots.clear();
    s.waitSlots.clear();
    s.activeMovers.clear();
    s.changedMarked = false;
}

// ---------------------------------------------------------------------------------------------------------------
// Selection

// Puts the claims and landing reservations of the last selection attempt back: the claimant table all -1 and
// armReservation as planning left it. Only the entries an attempt wrote differ, and both lists hold them.
void TransportStep::undoClaims() {
    for (const int slot : s.claimedSlots) s.claimant[static_cast<std::size_t>(slot)] = -1;
    for (const int cell : s.landingCells) s.armReservation[static_cast<std::size_t>(cell)] = -1;
    s.claimedSlots.clear();
    s.landingCells.clear();
}

void TransportStep::selectMoves() {
    undoClaims();
    if (s.plainStep) {
        std::fill(s.claimant.begin(), s.claimant.end(), -1);
        std::copy(s.carriedReservations.begin(), s.carriedReservations.end(), s.armReservation.begin());
    }
    std::fill(s.selected.begin(), s.selected.end(), 0);
    // The rotation starts at index moveStep mod count and wraps; only the movers with a destination can claim
    // anything, so they are visited in that order (from the first at or after the start to the end, then from
    // the beginning), those whose direction is the target's merge priority first.
    const int start = static_cast<int>(g.moveStep % static_cast<std::size_t>(count));
    const std::vector<int>& movers = examined();
    const std::size_t total = movers.size();
    const std::size_t first =
        static_cast<std::size_t>(std::lower_bound(movers.begin(), movers.end(), start) - movers.begin());
    s.claimOrder.clear();
    s.laterOrder.clear();
    for (std::size_t offset = 0; offset < total; ++offset) {
        const std::size_t at = first + offset;
        const int i = movers[at < total ? at : at - total];
        const auto k = static_cast<std::size_t>(i);
        const int dest = s.destination[k];
        if (dest < 0) continue;
        const Dir priority = mergePriorityOf(dest);
        (priority != NONE && priority == s.direction[k] ? s.claimOrder : s.laterOrder).push_back(i);
    }
    s.claimOrder.insert(s.claimOrder.end(), s.laterOrder.begin(), s.laterOrder.end());
    for (const int i : s.claimOrder) {
        const auto k = static_cast<std::size_t>(i);
        const int dest = s.destination[k];
        if (s.claimant[static_cast<std::size_t>(dest)] >= 0) continue;
        const int reserved = s.armReservation[static_cast<std::size_t>(dest)];
        if (reserved >= 0 && reserved != i) continue;
        const View destTile = slotView(dest);
        if (isArmTile(destTile.type)) {
            // The arm's landing cell goes with it, so that no later item is handed to the same cell.
            const int reach = armRules(destTile.type).reach();
            const int ox = dest % GRID_W + reach * vx(s.direction[k]);
            const int oy = (dest / GRID_W) % GRID_H + reach * vy(s.direction[k]);
            if (!inside(ox, oy)) continue;
            const auto out = static_cast<std::size_t>(oy * GRID_W + ox);
            if (s.claimant[out] >= 0 || s.armReservation[out] >= 0) continue;
            s.armReservation[out] = i;
            s.landingCells.push_back(static_cast<int>(out));
        }
        s.claimant[static_cast<std::size_t>(dest)] = i;
        s.claimedSlots.push_back(dest);
        s.selected[k] = 1;
    }
}

// Whether the selected mover i can move, once all it depends on is known. A mover whose target's occupant must move
// first (a chain along a belt, or a ring) takes that occupant's answer; a chain closing on itself moves as a ring.
bool TransportStep::canMove(int i) {
    const auto k = static_cast<std::size_t>(i);
    if (s.state[k] == 1 || s.state[k] == 2) return true;
    if (s.state[k] == 3 || !s.selected[k]) return false;
    if (s.plainStep || !s.chainedExamination) {
        s.state[k] = 1;
        int next = -1;
        bool ok = examine(i, next);
        if (next >= 0) ok = canMove(next);
        s.state[k] = ok ? 2 : 3;
        return ok;
    }
    // The same answers without a call per link of a chain: the links wait on a stack (in state 1, as in the
    // recursion) until its end is answered, and all take that answer. A machine's examination may ask canMove of other
    // items on the way; those calls stack their own links above these.
    std::vector<int>& chain = s.examineChain;
    const std::size_t base = chain.size();
    bool ok = false;
    for (int at = i;;) {
        const auto j = static_cast<std::size_t>(at);
        if (s.state[j] == 1 || s.state[j] == 2) {
            ok = true;
            break;
        }
        if (s.state[j] == 3 || !s.selected[j]) {
            ok = false;
            break;
        }
        s.state[j] = 1;
        int next = -1;
        ok = examine(at, next);
        if (next < 0) {
            s.state[j] = ok ? 2 : 3;
            break;
        }
        chain.push_back(at);
        ++s.chainLinks;
        at = next;
    }
    while (chain.size() > base) {
        s.state[static_cast<std::size_t>(chain.back())] = ok ? 2 : 3;
        chain.pop_back();
    }
    return ok;
}

// canMove's rules for the mover i, whose state is 1: the answer, or (next >= 0) the item whose answer it takes.
inline bool TransportStep::examine(int i, int& next) {
    const auto k = static_cast<std::size_t>(i);
    const int dest = s.destination[k];
    // The ground cell of the destination slot (a slot is a ground cell, or one plus GRID_CELLS on the deck layer);
    // its coordinates are worked out only by the rules that need them.
    const int groundCell = dest >= GRID_CELLS ? dest - GRID_CELLS : dest;
    const View cell = slotView(groundCell);
    bool ok = true;
    if (cell.type == SHOP) {
        ok = true; // a shop takes any number of items
    } else if (isMixerType(cell.type)) {
        const int cx = groundCell % GRID_W;
        const int cy = groundCell / GRID_W;
        // A mixer holds one item across both halves and passes it on to its output cell.
        const Dir side = sideDir(cell.dir);
        const int sign = cell.type == MIXER_MAIN ? 1 : -1;
        const int ox = cx + sign * vx(side);
        const int oy = cy + sign * vy(side);
        const int occupant = s.occupant[static_cast<std::size_t>(dest)];
        if (occupant >= 0 && occupant != i) ok = canMove(occupant);
        if (ok && inside(ox, oy)) {
            const int other = occupantAt(ox, oy);
            if (other >= 0 && other != i) ok = canMove(other);
        }
        const int mainX = cell.type == MIXER_MAIN ? cx : ox;
        const int mainY = cell.type == MIXER_MAIN ? cy : oy;
        const int outX = mainX + vx(cell.dir);
        const int outY = mainY + vy(cell.dir);
        if (ok && inside(outX, outY)) {
            const int waiting = occupantAt(outX, outY);
            if (waiting >= 0 && waiting != i) ok = canMove(waiting);
        }
    } else {
        if (static_cast<TileType>(s.startType[k]) == DISTRIBUTOR_IN) {
            const Item& item = g.items[k];
            const Dir fromDir = itemView(item).dir;
            const int cx = groundCell % GRID_W;
            const int cy = groundCell / GRID_W;
            if (std::abs(cx - item.x) + std::abs(cy - item.y) == 2) {
                const int bx = item.x + vx(sideDir(fromDir));
                const int by = item.y + vy(sideDir(fromDir));
                if (inside(bx, by)) {
                    const int inBranch = occupantAt(bx, by);
                    if (inBranch >= 0 && !canMove(inBranch)) ok = false;
                }
            }
        }
        if (ok) {
            const int occupant = s.occupant[static_cast<std::size_t>(dest)];
            if (occupant < 0) {
                ok = true;
            } else if (isArmTile(slotView(dest).type)) {
                ok = false;
            } else {
                // No two items swap places.
                ok = s.destination[static_cast<std::size_t>(occupant)] != s.startSlot[k];
                if (ok) next = occupant;
            }
        }
    }
    return ok;
}

void TransportStep::select() {
    if (s.plainStep) std::copy(s.armReservation.begin(), s.armReservation.end(), s.carriedReservations.begin());
    // Only the distributor movers' entries are ever read (the plain step clears them all).
    if (s.plainStep) {
        std::fill(s.triedAlternative.begin(), s.triedAlternative.end(), 0);
    } else {
        for (const int i : s.distributorMovers) s.triedAlternative[static_cast<std::size_t>(i)] = 0;
    }
    for (;;) {
        selectMoves();
        std::fill(s.state.begin(), s.state.end(), 0);
        // canMove answers a mover already examined or not selected at once and changes nothing: it is not asked.
        for (const int i : examined()) {
            const auto k = static_cast<std::size_t>(i);
            if (s.state[k] == 0 && s.selected[k]) canMove(i);
        }
        bool changed = false;
        // Only items that started on a DISTRIBUTOR_IN have an alternative: the distributor movers, in index order.
        for (const int i : s.distributorMovers) {
            const auto k = static_cast<std::size_t>(i);
            if (s.triedAlternative[k] || s.state[k] == 2) continue;
            const int alternative = s.alternateDestination[k];
            if (alternative < 0 || alternative == s.destination[k]) continue;
            if (static_cast<TileType>(s.startType[k]) != DISTRIBUTOR_IN) continue;
            s.destination[k] = alternative;
            s.targetX[k] = s.alternateX[k];
            s.targetY[k] = s.alternateY[k];
            s.direction[k] = s.alternateDirection[k];
            s.triedAlternative[k] = 1;
            changed = true;
        }
        if (!changed) break;
    }
    undoClaims();
}

// ---------------------------------------------------------------------------------------------------------------
// Commit

// Marks the items whose chain of destination -> occupant closes on itself: a ring of items moving as one.
void TransportStep::markRings() {
    std::fill(s.ringMark.begin(), s.ringMark.end(), -1);
    std::fill(s.inRing.begin(), s.inRing.end(), 0);
    const auto next = [&](int j) {
        const int dest = s.destination[static_cast<std::size_t>(j)];
        return dest >= 0 ? s.occupant[static_cast<std::size_t>(dest)] : -1;
    };
    for (const int start : examined()) {
        if (s.ringMark[static_cast<std::size_t>(start)] >= 0) continue;
        // A walk from an item without a destination ends at once: whether it is marked by its own walk or by one
        // that reaches it later, no chain through it closes, so it need not be walked from.
        if (s.destination[static_cast<std::size_t>(start)] < 0 && !s.plainStep) continue;
        int j = start;
        while (j >= 0 && s.ringMark[static_cast<std::size_t>(j)] < 0) {
            s.ringMark[static_cast<std::size_t>(j)] = start;
            j = next(j);
        }
        if (j < 0 || s.ringMark[static_cast<std::size_t>(j)] != start) continue;
        int r = j;
        do {
            s.inRing[static_cast<std::size_t>(r)] = 1;
            r = next(r);
        } while (r != j);
    }
}

// An item the step does not move: it starts its next move from where it stands, with no delay.
void TransportStep::settle(Item& item) {
    item.fromX = item.x;
    item.fromY = item.y;
    item.visualDelay = 0.0f;
}

// The moves in index order; every other item is settled. A fast-only move that keeps the last one's plans (see
// planAll) settles only the items the last move moved: the last commit settled every other item, and nothing has
// written those fields since (planning writes no item field but a refill's credit, which a fast-only move skips). The
// moved items are the movers it selected as movable, and settling and moving write nothing but the item's own fields
// and the tiles, so the order between the two lists does not matter.
// The fast-only move right after the period's full move (afterFullMove) settles only the items the full move moved
// and the products released after it (from fullCount on): the full move's commit settled every other item, the tunnel
// pipeline sets an item it lets out to stand settled on the exit (fromX, fromY with x, y; the delay untouched) and the
// release writes no item it did not append.
void TransportStep::commit(bool keptPlans, bool afterFullMove) {
    markRings();
    if (keptPlans || afterFullMove) {
        for (const int i : s.movedItems)
            if (s.state[static_cast<std::size_t>(i)] != 2) settle(g.items[static_cast<std::size_t>(i)]);
        if (afterFullMove) {
            for (int i = static_cast<int>(s.fullCount); i < count; ++i)
                if (s.state[static_cast<std::size_t>(i)] != 2) settle(g.items[static_cast<std::size_t>(i)]);
            s.settlesSkipped += s.fullCount - s.movedItems.size();
        }
        s.movedItems.clear();
        for (const int i : examined())
            if (s.state[static_cast<std::size_t>(i)] == 2) commitMove(i);
        return;
    }
    s.movedItems.clear();
    for (int i = 0; i < count; ++i) {
        if (s.state[static_cast<std::size_t>(i)] == 2) {
            commitMove(i);
        } else {
            settle(g.items[static_cast<std::size_t>(i)]);
        }
    }
}

inline void TransportStep::commitMove(int i) {
    ArmAudio* audio = g.audio;
    {
        const auto k = static_cast<std::size_t>(i);
        Item& item = g.items[k];
        s.movedItems.push_back(i);
        const int oldX = item.x;
        const int oldY = item.y;
        const int oldCredit = item.beltCredit;
        const bool wasHeld = item.armAnimating;
        Tile& fromTile = itemTile(item); // written only by the few moves that change their machine
        const View from = itemView(item);
        const TileType fromType = from.type;
        const Dir fromDir = from.dir;
        const int fromSpeed = from.beltSpeed;
        const bool fromArm = isArmTile(fromType);
        const bool fromBelt = onBeltTile(fromType);
        const int dest = s.destination[k];
        const int tx = s.targetX[k];
        const int ty = s.targetY[k];
        const Dir dir = s.direction[k];
        const bool push = s.ejecting[k] != 0;
        Tile& targetTile = slotTile(dest);
        const View target = slotView(dest);
        const TileType targetType = target.type;
        const bool targetBelt = onBeltTile(targetType);
        const int targetSpeed = target.beltSpeed;

        if (fromArm) fromTile.armReturningHome = fromTile.armReturnMode != 0;

        if (push && item.ejectorOwner >= 0 && item.ejectorOwner < GRID_CELLS) {
            const int owner = item.ejectorOwner;
            Tile& ejector = g.tiles[static_cast<std::size_t>(owner)];
            if (ejector.ejectorStrokeElapsed < 0.0f) {
                ejector.ejectorStrokeTravel = EJECTOR_STROKE_TRAVEL;
                ejector.ejectorStrokeElapsed = 0.0f;
                ejector.ejectorPusherPosition = 0.5f;
                ejector.ejectorHasPushedCargo = true;
                ejector.ejectorPushedCargo = item.id;
                if (audio)
                    audio->ejectorHit(owner, static_cast<float>(owner % GRID_W), static_cast<float>(owner / GRID_W));
            }
        }

        if (wasHeld && fromArm && audio) audio->release(oldY * GRID_W + oldX, oldX, oldY, fromType == LONG_ARM);

        const bool fromMixer = isMixerType(fromType);
        if (audio && (fromMixer || fromType == DISTRIBUTOR_BRANCH || (fromType == DISTRIBUTOR_IN && dir == fromDir)) &&
            isTakingMachine(targetType)) {
            const Dir side = sideDir(fromDir);
            const bool fromBranchHalf = fromType == MIXER_BRANCH || fromType == DISTRIBUTOR_BRANCH;
            const int baseX = fromBranchHalf ? oldX - vx(side) : oldX;
            const int baseY = fromBranchHalf ? oldY - vy(side) : oldY;
            const float px = static_cast<float>(baseX) + 0.5f * static_cast<float>(vx(side));
            const float py = static_cast<float>(baseY) + 0.5f * static_cast<float>(vy(side));
            if (fromMixer) {
                audio->mixer(baseY * GRID_W + baseX, px, py);
            } else {
                audio->distributor(baseY * GRID_W + baseX, px, py);
            }
        }

        if (fromType == DISTRIBUTOR_IN) fromTile.nextBranch = tx == oldX + vx(fromDir) && ty == oldY + vy(fromDir);

        if (isMixerType(targetType)) {
            Tile* mainTile = &targetTile;
            if (targetType == MIXER_MAIN) {
                targetTile.nextBranch = true;
            } else {
                const Dir side = sideDir(target.dir);
                const int mx = tx - vx(side);
                const int my = ty - vy(side);
                mainTile = inside(mx, my) ? &g.at(mx, my) : nullptr;
                if (mainTile) mainTile->nextBranch = false;
            }
            if (mainTile) {
                const int cycle = mainTile->mixerMainWeight + mainTile->mixerBranchWeight;
                mainTile->mixerSchedule = cycle > 0 ? (mainTile->mixerSchedule + 1) % cycle : 0;
            }
        }

        // The moved item as a fresh record on its new cell that keeps identity, drawn state and path.
        item.layer = dest >= GRID_CELLS ? 1 : 0; // a slot lies on one of the two layers
        item.x = tx;
        item.y = ty;
        item.facing = dir;
        item.visualDelay = 0.0f;
        item.armAnimating = false;
        item.armPhase = 0;
        item.armTurn = 0.0f;
        item.armPause = 0.0f;
        item.ejectorCheckedTile = -1;
        if (push) {
            item.ejectorPhase = 2;
        } else {
            item.ejectorOwner = -1;
            item.ejectorPhase = 0;
        }
        if (fromType == SOURCE) {
            item.hiddenUntilBelt = true;
            item.firstBeltX = tx;
            item.firstBeltY = ty;
        } else if (fromType == TUNNEL_OUT && item.hiddenUntilBelt) {
            item.hiddenUntilBelt = false;
            item.firstBeltX = -1;
            item.firstBeltY = -1;
        }

        float speed = fromBelt ? Game::ITEM_SPEED * static_cast<float>(fromSpeed) / 3.0f : Game::ITEM_SPEED;
        if (push) {
            speed = Game::ITEM_SPEED * static_cast<float>(std::max(fromSpeed, 1)) / 3.0f * 1.35f;
        } else if (fromBelt && targetBelt && targetSpeed > 0) {
            // A slower belt: arrive just when the next move is due.
            const auto capSpeed = [&]() {
                const int remaining = std::max(oldCredit - 3, 0);
                const int ticks = (std::max(3 - remaining, 0) + targetSpeed - 1) / targetSpeed;
                if (ticks > 0) speed = std::min(speed, Game::ITEM_SPEED / static_cast<float>(ticks));
            };
            if (targetSpeed > fromSpeed) {
                speed = Game::ITEM_SPEED * static_cast<float>(targetSpeed) / 3.0f;
            } else if (targetSpeed < fromSpeed) {
                capSpeed();
            }
            const int nx = tx + vx(target.dir);
            const int ny = ty + vy(target.dir);
            if (inside(nx, ny) && typeAt(nx, ny) == SINK && g.at(nx, ny).sinkActive) capSpeed();
        }
        item.visualPath.push_back({tx, ty, speed, targetBelt ? target.dir : dir, false});

        if (targetType == TUNNEL_IN) item.tunnelSteps = g.tunnelEntrySteps(tx, ty);

        const int reachMoved = std::abs(tx - oldX) + std::abs(ty - oldY);
        if (fromType == DISTRIBUTOR_IN && reachMoved == 2) {
            const Dir side = sideDir(fromDir);
            insertBeforeLast(item.visualPath,
                             {oldX + vx(side), oldY + vy(side), Game::HIDDEN_TRANSFER_SPEED, fromDir, false});
        } else if (fromType != MIXER_BRANCH && reachMoved == 2) {
            // A long arm's move over a cell that holds cargo: drawn at its target at once.
            const int mx = (oldX + tx) / 2;
            const int my = (oldY + ty) / 2;
            if (s.occupant[static_cast<std::size_t>(my * GRID_W + mx)] >= 0) snapToTarget(item);
        }

        if (isArmTile(targetType)) {
            g.consumeArmSignal(tx, ty);
            item.armAnimating = true;
            item.armPhase = 2;
            if (audio) audio->grab(ty * GRID_W + tx, tx, ty, targetType == LONG_ARM);
            item.visualX = static_cast<float>(oldX);
            item.visualY = static_cast<float>(oldY);
            item.visualPath.clear();
            item.hiddenUntilBelt = false;
            targetTile.armAngle = pickupAngle(dir);
            targetTile.armHomeAngle = targetTile.armAngle;
        }
        if (wasHeld && fromArm) {
            item.visualX = static_cast<float>(tx);
            item.visualY = static_cast<float>(ty);
            item.visualPath.clear();
            item.hiddenUntilBelt = false;
        }
        if (fromType == MIXER_BRANCH && !isArmTile(targetType)) {
            const Dir side = sideDir(fromDir);
            insertBeforeLast(item.visualPath,
                             {oldX - vx(side), oldY - vy(side), Game::HIDDEN_TRANSFER_SPEED, fromDir, false});
        }

        item.fromX = oldX;
        item.fromY = oldY;
        int credit = fromBelt ? oldCredit - 3 : oldCredit;
        if (targetBelt && !fromBelt) credit = 0;
        if (fromBelt && targetBelt && targetSpeed > fromSpeed) credit = std::min(9, credit + targetSpeed);
        item.beltCredit = credit;

        if (fromArm) item.releasedByArm = oldY * GRID_W + oldX;

        const int occupant = s.occupant[static_cast<std::size_t>(dest)];
        if (occupant >= 0 && !isDistributorType(targetType) && s.direction[static_cast<std::size_t>(occupant)] != dir)
            item.visualDelay = 0.5f; // turning into a cell that is being vacated
        if (s.inRing[k]) item.visualDelay = 1.0f;
        if (item.visualDelay >= 1.0f) snapToTarget(item);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The step

void Game::moveItemsOneTile(bool fastOnly, bool paced, int storageBirthIndex) {
    if (items.empty()) {
        transportScratch.lastKeptPlans = false;
        transportScratch.lastFullPlans = false;
        transportScratch.lastFullMove = false;
        if (!fastOnly) {
            releaseProcessorOutputs(paced, false);
            ++moveStep;
        }
        return;
    }

    TransportScratch& s = transportScratch;
    TransportStep step(*this, fastOnly, storageBirthIndex);
    // A fast-only move right after one that moved nothing, with nothing run between them, meets the same items, tiles
    // and tables and would move nothing again; all it would write are the fields its commit gives every item it
    // does not move (fromX, fromY, visualDelay), which the last move has just given them and which no planning
    // reads. Its tables would come out as the last move left them.
    if (s.lastKeptPlans && s.movedItems.empty() && step.keepsPlans()) return;
    // The full move's movers stay for planAfterFullMove; gatherItems lists this move's in the other buffer.
    if (step.keepsFullPlans()) std::swap(s.movers, s.fullMovers);
    s.prepare(items.size());
    if (!(s.holdCells && s.reuseHeldCells && s.cellsValid)) {
        if (s.layoutCurrent && s.reuseHeldCells && !s.plainStep) {
            step.refreshPower();
        } else {
            step.buildCells();
        }
    }
    const bool keptPlans = s.lastKeptPlans && step.keepsPlans();
    const bool afterFullMove = step.followsFullMove();
    s.planning = true;
    step.gatherItems(paced && !fastOnly);
    step.planAll();
    step.select();
    s.planning = false;
    step.commit(keptPlans, afterFullMove);
    step.clearActive();
    s.lastKeptPlans = step.keepsPlans();
    s.lastFullMove = !fastOnly && s.holdCells && storageBirthIndex < 0 && !s.plainStep;
    s.lastFullPlans = step.givesFullPlans();
    s.fullCount = items.size();
    if (!fastOnly) advanceTunnelPipeline();
    if (!s.holdCells) s.cellsValid = false;

    if (!fastOnly) {
        releaseProcessorOutputs(paced, false);
        ++moveStep;
    }
}

void Game::advanceTunnelPipeline() {
    TransportScratch& s = transportScratch;
    s.prepare(items.size());
    // Within a step the packed cells answer the type without touching the tiles, and (not in the plain step) list
    // the entrances in row-major order and mark the only cells whose ground counts the pipeline reads: the
    // entrances and their exits. Counts and lists elsewhere are never read, so they are neither cleared nor kept.
    const bool listed = s.cellsValid && !s.plainStep;
    if (listed) {
        if (s.tunnelEntrances.empty()) return;
        for (const int cell : s.tunnelCountCells) {
            s.groundCount[static_cast<std::size_t>(cell)] = 0;
            s.tunnelHead[static_cast<std::size_t>(cell)] = -1;
        }
    } else {
        std::fill(s.groundCount.begin(), s.groundCount.end(), 0);
        std::fill(s.tunnelHead.begin(), s.tunnelHead.end(), -1);
    }
    const auto typeAt = [&](std::size_t cell) {
        return s.cellsValid ? static_cast<TileType>(s.cells[cell].type) : tiles[cell].type;
    };
    for (std::size_t k = items.size(); k-- > 0;) {
        const Item& item = items[k];
        if (item.layer != 0 || !inGrid(item.x, item.y)) continue;
        const auto cell = static_cast<std::size_t>(item.y * GRID_W + item.x);
        if (listed && (s.nearMachines[cell] & TransportScratch::TUNNEL_COUNTED) == 0) continue;
        ++s.groundCount[cell];
        if (item.tunnelSteps > 0 && typeAt(cell) == TUNNEL_IN) {
            s.tunnelNext[k] = s.tunnelHead[cell];
            s.tunnelHead[cell] = static_cast<int>(k);
        }
    }
    const auto advance = [&](int x, int y) {
        const auto cell = static_cast<std::size_t>(y * GRID_W + x);
        const Tile& entrance = tiles[cell];
        if (!inGrid(entrance.tunnelPartnerX, entrance.tunnelPartnerY)) return;
        const int px = entrance.tunnelPartnerX;
        const int py = entrance.tunnelPartnerY;
        const int distance = std::abs(x - px) + std::abs(y - py);
        // Positions 1 .. distance + 1; the later item of the list holds a contested position.
        s.tunnelHolder.assign(static_cast<std::size_t>(distance) + 2, -1);
        for (int j = s.tunnelHead[cell]; j >= 0; j = s.tunnelNext[static_cast<std::size_t>(j)]) {
            const int steps = items[static_cast<std::size_t>(j)].tunnelSteps;
            if (steps >= 1 && steps <= distance + 1) s.tunnelHolder[static_cast<std::size_t>(steps)] = j;
        }
        const auto exitCell = static_cast<std::size_t>(py * GRID_W + px);
        bool outputFree = s.groundCount[exitCell] == 0;
        for (int position = 1; position <= distance + 1; ++position) {
            const int j = s.tunnelHolder[static_cast<std::size_t>(position)];
            if (j < 0) continue;
            Item& item = items[static_cast<std::size_t>(j)];
            if (position == 1) {
                if (!outputFree) continue;
                const Tile& exitTile = tiles[exitCell];
                item.x = px;
                item.y = py;
                item.fromX = px;
                item.fromY = py;
                item.facing = exitTile.dir;
                item.visualFacing = exitTile.dir;
                item.visualX = static_cast<float>(px);
                item.visualY = static_cast<float>(py);
                item.visualPath.clear();
                item.hiddenUntilBelt = true;
                item.firstBeltX = px;
                item.firstBeltY = py;
                item.tunnelSteps = 0;
                --s.groundCount[cell];
                ++s.groundCount[exitCell];
                s.tunnelHolder[1] = -1;
                outputFree = false; // one item per exit and step
            } else if (s.tunnelHolder[static_cast<std::size_t>(position) - 1] < 0) {
                item.tunnelSteps -= 1;
                s.tunnelHolder[static_cast<std::size_t>(position) - 1] = j;
                s.tunnelHolder[static_cast<std::size_t>(position)] = -1;
            }
        }
    };
    if (listed) {
        for (const int cell : s.tunnelEntrances) advance(cell % GRID_W, cell / GRID_W);
        return;
    }
    for (int y = 0; y < GRID_H; ++y) {
        for (int x = 0; x < GRID_W; ++x) {
            if (typeAt(static_cast<std::size_t>(y * GRID_W + x)) == TUNNEL_IN) advance(x, y);
        }
    }
}
