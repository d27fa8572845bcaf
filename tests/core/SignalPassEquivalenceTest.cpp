// The signal pass (AC power, 5 V, sensors, logic, arbitration) must give exactly the same tile state whatever
// shortcuts it takes. Seeded random worlds of every density run a fixed series of passes with changes in between;
// a hash of every field the passes write, of the power overview and of the power queries is compared against the
// value the straightforward implementation produced.

#include "game/Game.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The sequence depends on the seed alone. The worlds are defined by the order and number of draws,
// so one draw added, removed or moved shifts everything after it and changes the expected hashes.
struct Rng {
    uint64_t state;
    uint64_t next() {
        // The state only counts up by a constant, wrapping at 64 bits; the mixing works on a copy.
        // Even a state of 0 therefore gives a varied sequence.
        state += 0x9E3779B97F4A7C15ull;
        uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1. n must be positive, because 0 would divide by zero. The slight bias of the
    // modulo does not matter here.
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    // Takes one draw whatever the percentage: 85 is true for the draws 0 to 84.
    bool chance(int percent) { return below(100) < percent; }
};

// FNV-1a over 64 bits. Each byte is mixed into the running value, so the order of the add calls
// counts as much as the values.
struct Hash {
    uint64_t value = 0xCBF29CE484222325ull;
    void add(int64_t v) {
        // Bytes are taken by shifting, lowest first, so the result does not depend on the
        // machine's byte order. A negative value fills the upper bytes: -1 adds eight times 0xFF.
        for (int b = 0; b < 8; ++b) {
            value ^= static_cast<uint64_t>(v >> (8 * b)) & 0xFFu;
            value *= 0x100000001B3ull;
        }
    }
    // Hashes the bit pattern, not a rounded value, so a difference in the last bit counts and 0.0f
    // and -0.0f are distinct. A shortcut that sums floats in another order can fail on this.
    void add(float f) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        add(static_cast<int64_t>(bits));
    }
};

// The casts choose the integer overload; a bool, int or enum converts equally well to int64_t and
// float, and the call would be ambiguous. Adding, dropping or reordering a field here changes the
// hash of every recipe, so the expected values must then be made anew from a trusted
// implementation.
void hashTile(Hash& h, const Tile& t) {
    h.add(static_cast<int64_t>(t.type));
    h.add(static_cast<int64_t>(t.electricConnected));
    h.add(static_cast<int64_t>(t.electricNetwork));
    h.add(static_cast<int64_t>(t.electricPowered));
    h.add(static_cast<int64_t>(t.injectionPowered));
    h.add(static_cast<int64_t>(t.generatorSupplying));
    h.add(static_cast<int64_t>(t.generatorLoadKW));
    h.add(static_cast<int64_t>(t.dcPowered));
    h.add(static_cast<int64_t>(t.dcRestoring));
    h.add(static_cast<int64_t>(t.dcNetwork));
    h.add(static_cast<int64_t>(t.dcDemand));
    h.add(static_cast<int64_t>(t.dcCapacity));
    h.add(static_cast<int64_t>(t.signalState));
    h.add(static_cast<int64_t>(t.logicInputs[0]));
    h.add(static_cast<int64_t>(t.logicInputs[1]));
    h.add(static_cast<int64_t>(t.logicSwitchOn));
    h.add(static_cast<int64_t>(t.logicButtonPressed));
    h.add(static_cast<int64_t>(t.stepperOutput));
    h.add(t.logicElapsed);
    h.add(t.logicPulse);
    h.add(static_cast<int64_t>(t.logicInputHigh));
    h.add(static_cast<int64_t>(t.logicRunning));
    h.add(static_cast<int64_t>(t.rsState));
    h.add(static_cast<int64_t>(t.counterValue));
    h.add(static_cast<int64_t>(t.counterInputHigh));
    h.add(t.counterPulse);
    h.add(t.sensorCameraFlash);
    h.add(static_cast<int64_t>(t.sensorCameraHasFlashedCargo));
    h.add(static_cast<int64_t>(t.sensorCameraFlashedCargo));
    h.add(static_cast<int64_t>(t.sensorCameraFlashedSource));
    h.add(static_cast<int64_t>(t.sensorCameraFlashedSerial));
    h.add(static_cast<int64_t>(t.sensorCameraHasObservedCargo));
    h.add(static_cast<int64_t>(t.sensorCameraObservedCargo));
    h.add(static_cast<int64_t>(t.sensorCameraObservedSource));
    h.add(static_cast<int64_t>(t.sensorCameraObservedSerial));
    h.add(static_cast<int64_t>(t.sensorCameraFlashMatched));
    h.add(static_cast<int64_t>(t.armSignalPulses));
    h.add(static_cast<int64_t>(t.armSignalHigh));
    h.add(static_cast<int64_t>(t.ejectorSignalPulses));
    h.add(static_cast<int64_t>(t.ejectorEnabled));
    h.add(static_cast<int64_t>(t.sourceActive));
    h.add(static_cast<int64_t>(t.sinkActive));
    h.add(static_cast<int64_t>(t.generatorEnabled));
    h.add(static_cast<int64_t>(t.injectionEnabled));
    h.add(static_cast<int64_t>(t.storageOutput));
    h.add(static_cast<int64_t>(t.fillerAccept));
    h.add(static_cast<int64_t>(t.distributorSignalHigh));
    h.add(static_cast<int64_t>(t.ovenAcceptMask));
    h.add(static_cast<int64_t>(t.smelterAcceptMask));
}

void hashWorld(Hash& h, const Game& g) {
    for (const Tile& t : g.tiles) hashTile(h, t);
    // Networks are hashed in the order they are listed and with their ids, so a pass that finds
    // the same networks but numbers them differently does not match.
    const Game::PowerOverview overview = g.powerOverview();
    for (const int n : overview.networkAt) h.add(static_cast<int64_t>(n));
    for (const Game::PowerNetworkInfo& n : overview.networks) {
        h.add(static_cast<int64_t>(n.id));
        h.add(static_cast<int64_t>(n.capacityKW));
        h.add(static_cast<int64_t>(n.usedKW));
        h.add(static_cast<int64_t>(n.missingKW));
        h.add(static_cast<int64_t>(n.consumers));
    }
    h.add(static_cast<int64_t>(overview.uncoveredKW));
}

// How many of each thing a world gets; counts are upper bounds (occupied cells are skipped).
struct Recipe {
    const char* name;
    // Seed 0 is special: it keeps the start map and ignores the counts below.
    uint64_t seed;
    int generators;
    int poles;
    int supplies;
    int sensors;
    int logic;
    int machines; // consumers and other machines
    int belts;
    int cables;    // AC cable attempts between endpoints
    int dcCables;  // 5 V cable attempts
    int wires;     // signal wire attempts through toggleSignalLink
    int measures;  // measure wire attempts
    int items;     // items on belts, some held by arms
    int junkWires; // wires appended as they come: any ends, also off the grid
    int passes;
    // Hash over all passes of the world, as returned by World::run.
    uint64_t expected;
};

// Kinds are picked by index, so the order and length of this list are part of each seeded world.
// The same holds for the two lists below.
constexpr std::array<TileType, 12> LOGIC_KINDS{LOGIC_AND,    LOGIC_OR,      LOGIC_XOR,     LOGIC_NOT,
                                               SIGNAL_LAMP,  LOGIC_COUNTER, LOGIC_TIMER,   LOGIC_CLOCK,
                                               LOGIC_SWITCH, LOGIC_BUTTON,  LOGIC_STEPPER, LOGIC_RS};
// The distributor and mixer branches are not listed because placeMachine sets them beside their
// main tile.
constexpr std::array<TileType, 18> MACHINE_KINDS{
    ARM,    LONG_ARM, DISTRIBUTOR_IN, MIXER_MAIN, INJECTION_MOLDER, SOURCE,     SINK, OVEN, SMELTER,
    FILLER, STORAGE,  EJECTOR,        BRIDGE,     WATER_SOURCE,     WATER_PIPE, WALL, SHOP, TUNNEL_IN};
constexpr std::array<Dir, 4> DIRS{N, E, S, W};

// Builds a Game from a recipe and drives it through its passes. Construction and run share one
// random sequence, so a change in how the world is built also changes the steps, churn and queries
// that follow.
class World {
public:
    // The order matters: supplies need the generator cells, cables and wires need all tiles in
    // place, and items need the finished belts and arms.
    explicit World(const Recipe& r) : rng{r.seed} {
        if (r.seed == 0) return; // the start map as it is
        // A new Game comes with its start map, so tiles, items and all four connection lists are
        // emptied before anything random is placed.
        for (Tile& t : g.tiles) t = Tile();
        g.items.clear();
        g.powerConnections.clear();
        g.signalConnections.clear();
        g.signalMeasureConnections.clear();
        g.dcConnections.clear();

        for (int k = 0; k < r.generators; ++k) {
            Tile* t = put(COAL_GENERATOR);
            if (t == nullptr) continue;
            t->generatorEnabled = rng.chance(85);
            // Coal and burn are drawn apart, so there are generators with no coal that are still
            // burning, and stocked ones that are not.
            t->generatorCoal = rng.chance(80) ? rng.below(5) : 0;
            t->generatorBurn = rng.chance(40) ? 0.5f : 0.0f;
        }
        for (int k = 0; k < r.poles; ++k) put(POWER_POLE);
        std::vector<int> generatorCells;
        for (int i = 0; i < GRID_CELLS; ++i)
            if (g.tiles[i].type == COAL_GENERATOR) generatorCells.push_back(i);
        // Most supplies stand near a generator and get a cable to it.
        for (int k = 0; k < r.supplies; ++k) {
            // Without generators the chance is not drawn at all, because && stops first. The same
            // pattern recurs below, so swapping the operands of such a condition would change the
            // worlds.
            const bool fed = !generatorCells.empty() && rng.chance(75);
            const int anchor = fed ? pick(generatorCells) : -1;
            Tile* t = put(POWER_SUPPLY, anchor);
            if (t == nullptr || anchor < 0) continue;
            // put returns a pointer into g.tiles, so the distance from the start is the cell
            // index; x is the index modulo GRID_W and y the index divided by it.
            const int i = static_cast<int>(t - g.tiles.data());
            g.togglePowerLink(anchor % GRID_W, anchor / GRID_W, i % GRID_W, i / GRID_W);
        }
        for (int k = 0; k < r.sensors; ++k) {
            Tile* t = put(SENSOR);
            if (t == nullptr) continue;
            t->sensorCargo = static_cast<CargoType>(rng.below(CARGO_COUNT));
            t->sensorThreshold = rng.below(4);
            t->sensorCompare = rng.below(2);
            t->sensorBelowCommand = rng.below(3);
            t->sensorAboveCommand = rng.below(3);
            t->sensorPriority = rng.below(3);
            t->sensorCameraEnabled = rng.chance(60);
            t->sensorCameraPulse = rng.chance(50);
            // Gives -1 to 7.
            t->sensorCameraDirection = rng.below(9) - 1;
        }
        for (int k = 0; k < r.logic; ++k) {
            Tile* t = put(LOGIC_KINDS[static_cast<std::size_t>(rng.below(static_cast<int>(LOGIC_KINDS.size())))]);
            if (t == nullptr) continue;
            // Set on whatever logic kind was placed, without regard to whether that kind uses the
            // field; this keeps the number of draws per tile the same.
            t->sensorBelowCommand = rng.below(3);
            t->sensorAboveCommand = rng.below(3);
            t->sensorPriority = rng.below(3);
            t->sensorThreshold = 1 + rng.below(3);
            t->logicSeconds = 1 + rng.below(2);
            t->logicSwitchOn = rng.chance(50);
        }
        for (int k = 0; k < r.machines; ++k) placeMachine();
        for (int k = 0; k < r.belts; ++k) put(BELT);

        // One cell can be in several of these lists. They are filled in grid order, so a pick by
        // index finds the same cell each time.
        std::vector<int> ac;
        std::vector<int> dc;
        std::vector<int> sources;
        std::vector<int> targets;
        std::vector<int> sensorCells;
        std::vector<int> supplyCells;
        for (int i = 0; i < GRID_CELLS; ++i) {
            const TileType type = g.tiles[i].type;
            if (Game::isPowerEndpoint(type)) ac.push_back(i);
            if (Game::isDcEndpoint(type)) dc.push_back(i);
            if (isSignalSource(type)) sources.push_back(i);
            if (Game::isSignalTarget(type) || isLogicControl(type)) targets.push_back(i);
            if (type == SENSOR) sensorCells.push_back(i);
            if (type == POWER_SUPPLY) supplyCells.push_back(i);
        }
        // Needs two endpoints to be worth trying. b can still equal a, since near may fall back to
        // any cell.
        for (int k = 0; k < r.cables && ac.size() > 1; ++k) {
            const int a = pick(ac);
            const int b = near(ac, a);
            g.togglePowerLink(a % GRID_W, a / GRID_W, b % GRID_W, b / GRID_W);
        }
        for (int k = 0; k < r.dcCables && dc.size() > 1; ++k) {
            const int a = pick(dc);
            const int b = !supplyCells.empty() && rng.chance(70) ? pick(supplyCells) : pick(dc);
            // Appended directly, with no check on distance, duplicates or a equal to b, so the 5 V
            // pass also meets long, doubled and looped cables.
            g.dcConnections.push_back({a % GRID_W, a / GRID_W, b % GRID_W, b / GRID_W, 0, 0});
        }
        for (int k = 0; k < r.wires && !sources.empty() && !targets.empty(); ++k) {
            const int a = pick(sources);
            const int b = pick(targets);
            g.toggleSignalLink(a % GRID_W, a / GRID_W, b % GRID_W, b / GRID_W, rng.below(2), rng.below(4));
        }
        for (int k = 0; k < r.measures && !sensorCells.empty() && !targets.empty(); ++k) {
            const int a = pick(sensorCells);
            const int b = pick(targets);
            g.toggleSignalMeasureLink(a % GRID_W, a / GRID_W, b % GRID_W, b / GRID_W);
        }
        for (int k = 0; k < r.junkWires; ++k) {
            // The braces fix the order of the six draws from left to right. The first end runs
            // from -2 to GRID_W + 1 across and -2 to GRID_H + 1 down, so it can lie off the grid
            // on any side; the second end stays on it.
            const PowerConnection c{rng.below(GRID_W + 4) - 2,
                                    rng.below(GRID_H + 4) - 2,
                                    rng.below(GRID_W),
                                    rng.below(GRID_H),
                                    rng.below(2),
                                    rng.below(2)};
            switch (rng.below(4)) {
            case 0:
                g.powerConnections.push_back(c);
                break;
            case 1:
                g.dcConnections.push_back(c);
                break;
            case 2:
                g.signalConnections.push_back(c);
                break;
            default:
                g.signalMeasureConnections.push_back(c);
                break;
            }
        }

        std::vector<int> beltCells;
        std::vector<int> armCells;
        for (int i = 0; i < GRID_CELLS; ++i) {
            if (g.tiles[i].type == BELT) beltCells.push_back(i);
            if (isArmTile(g.tiles[i].type)) armCells.push_back(i);
        }
        for (int k = 0; k < r.items && !beltCells.empty(); ++k) {
            // About one item in five sits on an arm cell and is marked as being moved by it. With
            // no arms in the world, all go to belts.
            const bool held = !armCells.empty() && rng.chance(20);
            const int cell = held ? pick(armCells) : pick(beltCells);
            Item item(cell % GRID_W, cell / GRID_W, E, static_cast<CargoType>(rng.below(CARGO_COUNT)));
            item.armAnimating = held;
            item.hiddenUntilBelt = rng.chance(5);
            // The first number is one of 1 to 3 and the second is the loop index, so no two of
            // these ids are equal. The remaining items keep the id a new Item has.
            if (rng.chance(60))
                item.id = CargoId{1 + static_cast<uint64_t>(rng.below(3)), static_cast<uint64_t>(k), ""};
            g.items.push_back(item);
        }
    }

    // Changes between passes, of the kinds the tick makes: fuel, molder work, cargo motion, switches.
    void churn() {
        // Tiles are visited in grid order, and a chance is drawn only where the type matches, so
        // the number of draws depends on what the world holds.
        for (Tile& t : g.tiles) {
            // Half of the changes empty the generator and half set it to 1 to 3 coal, so supply
            // both fails and returns between passes.
            if (t.type == COAL_GENERATOR && rng.chance(15)) t.generatorCoal = rng.chance(50) ? 0 : 1 + rng.below(3);
            if (t.type == INJECTION_MOLDER && rng.chance(20)) t.injectionProgress = rng.chance(50) ? 0.0f : 0.3f;
            if (t.type == LOGIC_SWITCH && rng.chance(10)) t.logicSwitchOn = !t.logicSwitchOn;
            if (t.type == LOGIC_BUTTON && rng.chance(10)) t.logicButtonPressed = !t.logicButtonPressed;
            if (t.type == STORAGE && rng.chance(10)) t.storageCargo.push_back(static_cast<CargoType>(rng.below(3)));
        }
        for (Item& item : g.items) {
            if (rng.chance(30)) {
                // The shifts add up over the passes, so an item can wander well away from where it
                // was placed.
                item.visualX += rng.chance(50) ? 0.1f : -0.1f;
                item.visualY += rng.chance(50) ? 0.12f : -0.12f;
            }
        }
        // Cables are taken away and none are added, so networks shrink or split as the passes go
        // on. The check for an empty list also protects below from a zero range.
        if (!g.powerConnections.empty() && rng.chance(20))
            g.powerConnections.erase(g.powerConnections.begin() +
                                     rng.below(static_cast<int>(g.powerConnections.size())));
        if (!g.dcConnections.empty() && rng.chance(20))
            g.dcConnections.erase(g.dcConnections.begin() + rng.below(static_cast<int>(g.dcConnections.size())));
    }

    // One hash runs through all passes, so a deviation in any of them changes the result, even if
    // a later pass would put the tiles right again.
    uint64_t run(int passes) {
        Hash h;
        // Covers no time at all, a short frame, and 1.3, which in one step exceeds the smallest
        // logicSeconds the constructor sets, 1.
        constexpr std::array<float, 4> STEPS{0.0f, 1.0f / 60.0f, 0.5882353f, 1.3f};
        for (int p = 0; p < passes; ++p) {
            // The first pass sees the world as built, including the random electricPowered values
            // from put.
            if (p > 0) churn();
            g.applySensorSignals(STEPS[static_cast<std::size_t>(rng.below(4))]);
            hashWorld(h, g);
            // Now and then power is distributed on its own, outside the full signal pass, and must
            // match there too.
            if (rng.chance(30)) {
                g.distributePower();
                hashWorld(h, g);
            }
            // The power queries read the same scratch as the passes.
            for (int k = 0; k < 8; ++k) {
                // The coordinates stay on the grid but may hit any tile, empty ones included. The
                // answers reflect whichever pass ran last.
                const int x = rng.below(GRID_W);
                const int y = rng.below(GRID_H);
                h.add(static_cast<int64_t>(g.hasPower(x, y)));
                h.add(static_cast<int64_t>(g.transportPowered(x, y)));
                h.add(static_cast<int64_t>(g.signalPowered(x, y)));
            }
        }
        return h.value;
    }

    // Public because the copy test works on the game directly.
    Game g;

private:
    // A free cell anywhere, or within 5 cells of anchor.
    int freeCell(int anchor) {
        // Gives up after 20 tries and returns -1, so a crowded world ends up with fewer things
        // than its recipe asks for.
        for (int attempt = 0; attempt < 20; ++attempt) {
            // Drawn even when an anchor is given and the value is replaced below. Moving it into
            // an else branch would look harmless but shift the whole sequence.
            int i = rng.below(GRID_CELLS);
            if (anchor >= 0) {
                // below(11) - 5 gives -5 to 5, so the cell lies in an 11 by 11 square around the
                // anchor. A position off the grid uses up one of the tries.
                const int x = anchor % GRID_W + rng.below(11) - 5;
                const int y = anchor / GRID_W + rng.below(11) - 5;
                if (x < 0 || x >= GRID_W || y < 0 || y >= GRID_H) continue;
                i = y * GRID_W + x;
            }
            if (g.tiles[i].type == EMPTY) return i;
        }
        return -1;
    }
    // Returns null when no free cell was found, and then draws neither direction nor power state.
    // The pointer refers to the tile in the grid, so callers fill in the rest in place.
    Tile* put(TileType type, int anchor = -1) {
        const int i = freeCell(anchor);
        if (i < 0) return nullptr;
        Tile& t = g.tiles[i];
        t.type = type;
        t.dir = DIRS[static_cast<std::size_t>(rng.below(4))];
        t.electricPowered = rng.chance(30); // last pass's state feeds the precedence
        return &t;
    }
    void placeMachine() {
        const TileType type =
            MACHINE_KINDS[static_cast<std::size_t>(rng.below(static_cast<int>(MACHINE_KINDS.size())))];
        Tile* t = put(type);
        if (t == nullptr) return;
        const int i = static_cast<int>(t - g.tiles.data());
        if (type == DISTRIBUTOR_IN || type == MIXER_MAIN) {
            // The branch beside it; sometimes left out, as in a damaged map.
            const DirVec side = dirVec(sideDir(t->dir));
            const int bx = i % GRID_W + static_cast<int>(side.x);
            const int by = i / GRID_W + static_cast<int>(side.y);
            // The branch needs a cell on the grid that is still empty, and the 85 percent chance
            // is drawn only then. Bounds are checked before the tile is read, and bx on its own
            // matters: past the right edge the index would land in the next row.
            if (bx >= 0 && bx < GRID_W && by >= 0 && by < GRID_H && g.tiles[by * GRID_W + bx].type == EMPTY &&
                rng.chance(85)) {
                Tile& branch = g.tiles[by * GRID_W + bx];
                branch.type = type == DISTRIBUTOR_IN ? DISTRIBUTOR_BRANCH : MIXER_BRANCH;
                branch.dir = t->dir;
            }
        }
        // Gives machines a state from the middle of play, so the passes meet pending pulses, work
        // in progress and filled stores. Kinds without a case keep the values of a new tile.
        switch (type) {
        case ARM:
        case LONG_ARM:
            t->armSignalContinuous = rng.chance(50);
            t->armSignalPulses = rng.below(3);
            t->armSignalHigh = rng.chance(30);
            break;
        case DISTRIBUTOR_IN:
            t->distributorSignalHigh = rng.chance(50);
            break;
        case INJECTION_MOLDER:
            t->injectionEnabled = rng.chance(80);
            t->injectionGranulate = rng.below(4);
            t->injectionWater = rng.below(3);
            // One in ten gets 10 and the others 0 to 2.
            t->injectionReady = rng.chance(10) ? 10 : rng.below(3);
            t->injectionProgress = rng.chance(30) ? 0.4f : 0.0f;
            break;
        case SOURCE:
            t->sourceCounts[static_cast<std::size_t>(rng.below(CARGO_COUNT))] = rng.below(6);
            break;
        case STORAGE:
            // The count, 0 to 4, is drawn once at the start of the loop; each piece then draws its
            // cargo.
            for (int n = rng.below(5); n > 0; --n) t->storageCargo.push_back(static_cast<CargoType>(rng.below(4)));
            break;
        case EJECTOR:
            t->ejectorSignalPulses = rng.below(3);
            break;
        default:
            break;
        }
    }
    // cells must not be empty, or below would divide by zero; the callers check this first.
    int pick(const std::vector<int>& cells) {
        return cells[static_cast<std::size_t>(rng.below(static_cast<int>(cells.size())))];
    }
    // Mostly an endpoint within cable reach of a, sometimes any.
    int near(const std::vector<int>& cells, int a) {
        // Distances are compared squared, which avoids a root: 3 across and 4 down gives 25. After
        // ten misses any cell is taken, including one out of reach or a itself, so refused links
        // are tried as well.
        for (int attempt = 0; attempt < 10; ++attempt) {
            const int b = pick(cells);
            const int dx = b % GRID_W - a % GRID_W;
            const int dy = b / GRID_W - a / GRID_W;
            if (b != a && dx * dx + dy * dy <= POWER_LINK_MAX_SQUARED) return b;
        }
        return pick(cells);
    }

    // Carries on from construction into run, so a second run on the same World would draw other
    // values and give another hash.
    Rng rng;
};

// clang-format off
const Recipe RECIPES[] = {
    // name               seed  gen poles sup sens logic mach belts cab  dc wires meas items junk pass expected
    {"start map",            0,   0,   0,   0,   0,   0,    0,    0,   0,   0,   0,   0,   0,   0, 12, 0x338dd6a5786c55a2ull},
    {"machines, no power",  11,   0,   0,   0,   0,   0,  150,  300,   0,   0,   0,   0,  40,   0, 10, 0xe058726afe6b4058ull},
    {"generators only",     12,  10,   0,   0,   0,   0,    0,   50,   0,   0,   0,   0,   0,   0,  8, 0xe20bccaad3455e3dull},
    {"grid, no 5 V",        13,  12,  60,   0,   0,   0,  200,  400, 120,   0,   0,   0,  60,   0, 14, 0x1cbe554e7abcdc42ull},
    {"supplies, no cable",  14,   4,  20,  10,  25,  20,   60,  100,  30,   0,  60,  20,  30,   0, 12, 0x2466b70ae354c301ull},
    {"medium factory",      15,  15,  80,  12,  40,  50,  300,  600, 200, 120, 150,  60, 150,   0, 16, 0x32492e6e0977ebdeull},
    {"dense factory",       16,  30, 200,  30,  80, 120,  900, 1600, 500, 300, 400, 150, 500,   0, 16, 0x59dd091bcdf714a0ull},
    {"logic board",         17,   6,  20,  20,  60, 200,  100,  200,  40, 400, 600, 100,  80,   0, 20, 0xf3d6709a6f03dbccull},
    {"junk wires",          18,   8,  30,   8,  20,  30,  100,  200,  40,  40,  60,  30,  40, 200, 10, 0x6125b2de41c6f39bull},
};
// clang-format on

void PrintTo(const Recipe& r, std::ostream* out) {
    *out << r.name;
}

class SignalPassEquivalence : public ::testing::TestWithParam<Recipe> {};

TEST_P(SignalPassEquivalence, TileStateMatchesTheReference) {
    const Recipe& r = GetParam();
    World world(r);
    const uint64_t actual = world.run(r.passes);
    // Printed in the form used in the table, with 0x in front and ull behind, so a mismatch can be
    // compared with its entry directly.
    EXPECT_EQ(actual, r.expected) << r.name << ": 0x" << std::hex << actual << "ull";
}

INSTANTIATE_TEST_SUITE_P(Worlds, SignalPassEquivalence, ::testing::ValuesIn(RECIPES),
                         [](const ::testing::TestParamInfo<Recipe>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // names must be unique. "grid, no 5 V" becomes "grid__no_5_V", so two
                             // recipes must not differ in punctuation alone.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A copy of a world computes the same as the world itself: the scratch buffers carry nothing over.
TEST(SignalPassEquivalenceCopy, CopiedWorldComputesTheSame) {
    // The medium factory, which has generators, poles, supplies, sensors, logic and items
    // together.
    World world(RECIPES[5]);
    // This pass fills the scratch buffers before the copy is made. Copying a fresh world would not
    // show whether leftovers matter.
    world.g.applySensorSignals(0.25f);
    Game copy = world.g;
    world.g.applySensorSignals(0.25f);
    // Both sides take the same step from the same state, so any difference comes from what the
    // copy did or did not bring along.
    copy.applySensorSignals(0.25f);
    Hash a;
    Hash b;
    hashWorld(a, world.g);
    hashWorld(b, copy);
    EXPECT_EQ(a.value, b.value);
}

} // namespace
