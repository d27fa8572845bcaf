#pragma once

// Game: the one owner of the factory world and the grid the machine classes act on.
//
// The class is declared in blocks, one per concern; each block's operations live in their own unit under
// src/game/ (named in the block's heading). Add new operations to the block they belong to, or open a new block
// with a heading of the same form. Data members that are part of the world stay in the "World state" block in
// their fixed order; scratch buffers that only speed up a pass go in the "Scratch buffers" block at the end and
// must not take part in the world's value semantics (see NetworkScratch).

#include "ArmAudio.h"
#include "Control.h"
#include "Economy.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

class ArmAudio;

// Game clock of a new world: 08:00 on 01.01.2000, in seconds since 01.01.2000 00:00.
inline constexpr double INITIAL_GAME_CLOCK_SECONDS = 28800.0;
// Cells of the start source and the start sink.
inline constexpr int SRC_X = 3;
inline constexpr int SRC_Y = 9;
inline constexpr int SNK_X = 76;
inline constexpr int SNK_Y = 9;
// Longest shop income log; older entries are dropped first.
inline constexpr std::size_t MAX_SHOP_SALES = 64;
// Longest AC cable: squared length in tiles.
inline constexpr int POWER_LINK_MAX_SQUARED = 100;

// ---------------------------------------------------------------------------------------------------------------
// Signals and sensor cameras (GameSignals.cpp, GameSensors.cpp)

// How long a counter, timer or clock output stays high.
inline constexpr float SIGNAL_PULSE_SECONDS = 0.18f;
// How long a camera sensor flashes when a new item passes.
inline constexpr float SENSOR_CAMERA_FLASH_SECONDS = 0.32f;
// Most pulses an arm or ejector keeps pending.
inline constexpr int MAX_SIGNAL_PULSES = 1000;
// A camera sees an item whose drawn position lies this close to the watched cell's centre on both axes.
inline constexpr float SENSOR_CAMERA_REACH = 0.16f;
// Camera steps clockwise from north: N, NE, E, SE, S, SW, W, NW.
inline constexpr std::array<std::array<int, 2>, 8> SENSOR_CAMERA_OFFSETS{
    {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}};

// The camera's direction: sensorCameraDirection when it is 0 to 7, else taken from dir (N 0, S 4, W 6, else 2).
int sensorCameraDirectionIndex(const Tile& sensor);
// The camera's step to the watched cell.
std::pair<int, int> sensorCameraOffset(const Tile& sensor);
// The camera's step as a unit vector, for drawing its view.
std::pair<float, float> sensorCameraVector(const Tile& sensor);

// ---------------------------------------------------------------------------------------------------------------
// Ejector pushers (GameEjectors.cpp)

// Speed of an ejector's rod, out and back, in tiles per second.
inline constexpr float EJECTOR_ROD_SPEED = 40.0f;
// Push time of every stroke in seconds.
inline constexpr float EJECTOR_STROKE_TRAVEL = 0.04f;
// Half width and half height of each cargo picture in tiles, in CargoType order.
inline constexpr std::array<std::array<float, 2>, CARGO_COUNT> CARGO_HALF_EXTENTS{{{0.4375f, 0.2969f},
                                                                                   {0.4844f, 0.4375f},
                                                                                   {0.4219f, 0.4375f},
                                                                                   {0.4531f, 0.4219f},
                                                                                   {0.3906f, 0.3438f},
                                                                                   {0.4375f, 0.3594f},
                                                                                   {0.1875f, 0.4219f},
                                                                                   {0.1719f, 0.3594f},
                                                                                   {0.4531f, 0.2812f},
                                                                                   {0.4062f, 0.2812f},
                                                                                   {0.3125f, 0.2344f},
                                                                                   {0.25f, 0.3281f},
                                                                                   {0.3125f, 0.2812f}}};

// Distance from the rod head to the centre of the cargo when they touch: half width for E and W, half height
// otherwise.
float ejectorCargoContactOffset(CargoType cargo, Dir dir);

// final: the passes inside Game call its grid accessors directly (and inline), not through the virtual table.
class Game final : public ControlGrid {
public:
    // ===========================================================================================================
    // Records that travel with the world (Game.cpp)

    // One shop income event for the income pop-ups.
    struct ShopSale {
        int x = 0;
        int y = 0;
        int64_t amount = 0; // euros actually credited
    };

    // A copied rectangle of the map, with the wires copied along (never AC cables).
    struct Blueprint {
        int width = 0;
        int height = 0;
        std::vector<Tile> tiles; // row-major
        std::vector<PowerConnection> signalConnections;
        std::vector<PowerConnection> signalMeasureConnections;
        std::vector<PowerConnection> dcConnections;

        bool empty() const { return width <= 0 || height <= 0 || tiles.empty(); }
    };

    // A machine lifted off the map for moving.
    struct ControlMove {
        struct Cell {
            int x = 0;
            int y = 0;
            Tile tile;
        };
        int anchorX = -1;
        int anchorY = -1;
        bool bridge = false;
        std::vector<Cell> cells;

        bool empty() const { return cells.empty(); }
    };

    // ===========================================================================================================
    // Power overview records (GamePower.cpp)

    struct PowerNetworkInfo {
        int id = 0;         // smallest tile index among the network's endpoints
        int capacityKW = 0; // 120 per fuelled generator
        int usedKW = 0;     // summed generator load
        int missingKW = 0;  // demand of the network's consumers that went unpowered
        int consumers = 0;  // consumers assigned to the network
    };

    struct PowerOverview {
        std::vector<int> networkAt; // per ground tile: index into networks, or -1
        std::vector<PowerNetworkInfo> networks;
        int uncoveredKW = 0; // demand of consumers no network covers
    };

    // ===========================================================================================================
    // World state (Game.cpp). Declaration order is fixed.

    ArmAudio* audio = nullptr;    // sound engine, not owned; may be null, test before every use
    std::vector<Tile> tiles;      // ground layer, GRID_CELLS entries, index y * GRID_W + x
    std::vector<Tile> upperTiles; // bridge-deck layer, same indexing; reached by index, not through at()
    std::vector<Item> items;      // creation order; the transport step relies on it
    std::vector<PowerConnection> powerConnections;         // AC cables
    std::vector<PowerConnection> signalConnections;        // signal wires a (source) -> b (target)
    std::vector<PowerConnection> signalMeasureConnections; // measure wires from sensors
    std::vector<PowerConnection> dcConnections;            // 5 V cables
    std::vector<ShopSale> shopSales;                       // at most MAX_SHOP_SALES, oldest first
    uint64_t nextProducerNumber = 1;
    int delivered = 0;
    int64_t cash = STARTING_CASH_EURO;
    int64_t monthOpeningCash = STARTING_CASH_EURO;
    int64_t previousMonthResult = 0;
    bool hasPreviousMonthResult = false;
    bool sourcesEnabled = true;
    double gameClockSeconds = INITIAL_GAME_CLOCK_SECONDS;
    float spawnTimer = 0.0f;
    float moveTimer = 0.0f;
    std::size_t moveStep = 0;
    bool titleDirty = true;
    bool titlePending = true;
    std::string lastTitle;

    // ===========================================================================================================
    // Construction, copy and grid accessors (Game.cpp)

    // A new world showing the start layout.
    Game();
    // Member-wise; the copy sounds through the same engine.
    Game(const Game&) = default;
    Game(Game&&) = default;
    Game& operator=(const Game&) = default;
    Game& operator=(Game&&) = default;
    ~Game() override;
    // Becomes other's world (a trial copy that succeeded) but keeps this world's scratch buffers and the room of
    // its item and sale lists: a copy starts with empty buffers, which the next ticks would grow again. Every pass
    // takes the buffers as an edit in place leaves them, so the results are those of other's own buffers.
    void adoptWorld(Game&& other);

    bool inGrid(int x, int y) const override { return x >= 0 && x < GRID_W && y >= 0 && y < GRID_H; }
    // No bounds test: callers test inGrid first.
    Tile& at(int x, int y) override { return tiles[static_cast<std::size_t>(y * GRID_W + x)]; }
    const Tile& at(int x, int y) const override { return tiles[static_cast<std::size_t>(y * GRID_W + x)]; }
    // Whether any item's logical cell is (x, y), on either layer (GameSlots.cpp).
    bool hasItem(int x, int y) const override;
    // Releases the items an ejector at (x, y) holds and deletes every item touching the cell (GameSlots.cpp).
    void removeItemsAt(int x, int y) override;
    // The cell is in the grid and has 5 V power (GameDc.cpp).
    virtual bool signalPowered(int x, int y) const;
    // The cell is in the grid and is either no powered transport or is powered (GamePower.cpp).
    virtual bool transportPowered(int x, int y) const;

    // ===========================================================================================================
    // New map (Game.cpp)

    // Turns the world into the start map: empty field, start source and sink, fresh money and clock.
    Game& resetMap();

    // ===========================================================================================================
    // AC power grid (GamePower.cpp)

    static bool isPowerEndpoint(TileType type);
    // Nominal demand in kW.
    static int consumerPowerKW(TileType type);
    // Actual demand: an injection molder demands only while it can run.
    static int powerDemand(const Tile& tile);
    // Whether the tile draws power of its own (nominal demand at least 1 and not a branch half).
    static bool isPowerConsumer(TileType type);
    // Whether a COAL_GENERATOR tile adds capacity: enabled and with coal or burn left.
    static bool isFuelledGenerator(const Tile& tile);

    const std::vector<PowerConnection>& powerLinks() const { return powerConnections; }
    int powerLinkCount(int x, int y) const;
    bool hasPowerLink(int ax, int ay, int bx, int by) const;
    // Removes the cable joining the two cells, or lays one; true when the list changed. Takes effect at the next
    // signal pass.
    bool togglePowerLink(int ax, int ay, int bx, int by);
    void removePowerLinksAt(int x, int y);
    // Tile indices of the poles covering (x, y), row-major.
    std::vector<int> coveringPoles(int x, int y) const;
    // Recomputes every tile's power state from the cables and tiles.
    void distributePower();
    // distributePower, distributeDcPower and clearUnlinkedArmSignals as the signal pass runs them: the same results
    // from one walk over the map, which also collects what the rest of the pass reads (signalScratch.types, sensors,
    // logicCount). Leaves the scratch clean, so it may also be called on its own.
    void distributeSignalPassPower();
    // A fuelled generator is reachable from (x, y) through cables, ignoring capacity.
    bool hasPower(int x, int y) const;
    // The item's drawn motion is held by an unpowered arm, distributor or mixer.
    bool cargoPowerBlocked(const Item& item) const;
    // Reads the state the last distribution left.
    PowerOverview powerOverview() const;
    // The same into `out`, reusing its buffers (for a panel drawn every frame).
    void powerOverview(PowerOverview& out) const;

    // ===========================================================================================================
    // 5 V network (GameDc.cpp)

    static bool isDcConsumer(TileType type);
    static bool isDcEndpoint(TileType type);
    // Clears the 5 V state of a cell that belongs to no 5 V network.
    static void clearDcState(Tile& tile) {
        if (tile.dcPowered || tile.dcRestoring || tile.dcNetwork != -1 || tile.dcDemand != 0 || tile.dcCapacity != 0) {
            tile.dcPowered = false;
            tile.dcRestoring = false;
            tile.dcNetwork = -1;
            tile.dcDemand = 0;
            tile.dcCapacity = 0;
        }
    }
    bool hasDcLink(int ax, int ay, int bx, int by) const;
    // Removes the 5 V cable joining the two cells, or lays one, then runs the signal pass with dt 0.
    bool toggleDcLink(int ax, int ay, int bx, int by);
    // Recomputes the 5 V state of every tile; needs the AC state to be current.
    void distributeDcPower();
    // The 5 V half of distributeSignalPassPower, for the cells its walk just collected (it cleared all others);
    // called only by it.
    void distributeCollectedDcPower();

    // ===========================================================================================================
    // Signal pass and sensor arbitration (GameSensors.cpp)

    // Rebuilds power and 5 V, reads the sensors, evaluates the logic and applies the winning commands. Only a
    // non-zero dt advances timers, clocks and pulses.
    void applySensorSignals(float dt);
    // What a measure wire reads at a target machine.
    int sensorStock(const Tile& target, CargoType cargo) const;
    // The item the camera of the sensor at (x, y) sees, or null.
    const Item* visibleCameraItem(int x, int y, const Tile& sensor) const;
    const Item* sensorCameraItem(int x, int y, const Tile& sensor) const;
    // 1 when the camera sees an item of the sensor's cargo, else 0.
    int sensorCameraStock(int x, int y, const Tile& sensor) const;

    // ===========================================================================================================
    // Simulation tick (GameTick.cpp)

    // Advances the whole factory by dt simulated seconds. fastForward snaps the drawn cargo to its cells after
    // every transport step (used while skipping time).
    void update(float dt, bool fastForward);
    // Whether the tick's tile scan acts on the tile: the kinds it works on, and any tile whose camera flash runs.
    static bool isTickScanCell(const Tile& tile) {
        // A camera flash is only ever started on a sensor, so a tile without one now gets none within the tick.
        if (tile.sensorCameraFlash > 0.0f) return true;
        switch (tile.type) {
        case SENSOR:
        case LOGIC_COUNTER:
        case STORAGE:
        case COAL_GENERATOR:
        case OVEN:
        case SMELTER:
        case FILLER:
        case INJECTION_MOLDER:
        case WATER_SOURCE:
            return true;
        default:
            return false;
        }
    }

    // ===========================================================================================================
    // Machine outputs and source spawning (GameOutputs.cpp)

    // Hands out at most one product per producing machine: storages only, or every machine but storages.
    void releaseProcessorOutputs(bool animateArms, bool storageOnly);
    // Where the next item of the storage at (x, y) may start on the belt it faces, and with which belt credit;
    // false while cargo lies less than a tile ahead on the output line.
    bool storageOutputStart(int x, int y, float& startX, float& startY, int& credit) const;
    // Takes in the items whose drawn position has arrived on a sink, shop, storage or processing machine.
    void finishCoveredInputs();
    // One spawn pass over all sources; each pays for what it emits.
    void spawnAtSources();
    // Books one sale at the shop (x, y): credits its price (saturating) and logs what was credited.
    void recordShopSale(int x, int y, CargoType cargo);

    // ===========================================================================================================
    // Calendar and production statistics (GameCalendar.cpp; the free calendar functions are in Calendar.h)

    // Advances the game clock by GAME_SECONDS_PER_REAL_SECOND per simulated second and books the month results.
    void advanceCalendar(float realSeconds);

    // ===========================================================================================================
    // Transport slots and item queries (GameSlots.cpp). A transport slot is y * GRID_W + x on the ground layer,
    // plus GRID_CELLS on the bridge-deck layer.

    // The slot cargo travelling in direction approach enters at (x, y): the deck at a bridge middle along the
    // bridge, else the ground. No grid check.
    int transportSlot(int x, int y, Dir approach) const;
    const Tile& slotTile(int slot) const;
    Tile& slotTile(int slot);
    // The tile of the item's logical cell on its layer.
    const Tile& itemTile(const Item& item) const;
    Tile& itemTile(const Item& item);
    // The item's logical cell is (x, y), or its drawn position is nearest to it (not while an arm holds it), or
    // one of its waypoints is (x, y).
    static bool itemTouchesTile(const Item& item, int x, int y);
    // Tiles whose control decides whether cargo may enter; inline, as the transport step asks it for most moves.
    static bool isCargoInputControl(TileType type) {
        switch (type) {
        case BELT:
        case BRIDGE:
        case SINK:
        case DISTRIBUTOR_IN:
        case MIXER_MAIN:
        case MIXER_BRANCH:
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
    // Whether cargo travelling in direction approach may enter (x, y) now.
    bool cargoInputAccepts(int x, int y, Dir approach, CargoType cargo) const;
    // The item's drawn position shifted from its cell to the mixer's main cell.
    static std::pair<float, float> mixerExitVisual(const Item& item, int mainX, int mainY);
    // Whether the item may leave the mixer at (mainX, mainY) for (outputX, outputY) without running into cargo.
    bool mixerExitClear(const Item& leaving, int mainX, int mainY, int outputX, int outputY) const;

    // ===========================================================================================================
    // Transport step (GameTransport.cpp)

    // Speed of drawn motion on a speed-3 belt and out of every other tile, in tiles per second.
    static constexpr float ITEM_SPEED = 1.7f;
    // Speed of the waypoints that jump invisibly between the two cells of a distributor or a mixer.
    static constexpr float HIDDEN_TRANSFER_SPEED = 1000.0f;

    // One transport move of every item that can move. fastOnly: only items on belts and bridges, no credit refill
    // and no end of step. storageBirthIndex >= 0: only items from that index on, and only onto belts.
    void moveItemsOneTile(bool fastOnly, bool paced, int storageBirthIndex);
    // Moves the items inside every tunnel one position on and lets the first out.
    void advanceTunnelPipeline();
    // tunnelSteps of an item entering the TUNNEL_IN at (x, y): its length plus one; 0 for any other cell.
    int tunnelEntrySteps(int x, int y) const;

    // ===========================================================================================================
    // Signal and measure wiring, logic (GameSignals.cpp)

    static bool isSignalTarget(TileType type);
    // Validates a wire request and orients it source -> target in place; branch halves of a distributor stand
    // for its main cell.
    bool normalizeSignalLink(int& ax, int& ay, int& bx, int& by, bool measure) const;
    // Removes the signal wire or lays it; true when the list changed. Refuses a wire that would leave the list
    // invalid (loop, taken input, pin out of range, repeat). The signal pass is left to the caller.
    bool toggleSignalLink(int ax, int ay, int bx, int by, int input, int output);
    // Removes the measure wire or lays it; true unless the ends are invalid.
    bool toggleSignalMeasureLink(int ax, int ay, int bx, int by);
    // Whether links holds the normalised wire; measure rules when links is signalMeasureConnections.
    bool hasSignalLink(const std::vector<PowerConnection>& links, int ax, int ay, int bx, int by, int input,
                       int output) const;
    // Deletes every signal, measure and 5 V wire with an end at (x, y).
    void removeSignalLinksAt(int x, int y);

    // Buffers of logicOrder, reused between calls.
    struct LogicOrderScratch {
        std::vector<int> inDegree;  // per tile: logic edges not yet walked
        std::vector<int> fromStart; // per tile + 1: start of the wires leaving the tile
        std::vector<int> fromWire;  // wire indices grouped by source, list order within a source
        std::vector<int> intoStart; // per tile + 1: start of the wires ending at the tile
        std::vector<int> intoWire;  // wire indices grouped by target, list order within a target
        std::vector<int> pinMark;   // per (source tile, pin): target + 1 while that target is checked
        std::vector<int> cursor;    // fill positions while grouping
    };
    // Groups wire indices by the tile index of their source (or target) end, keeping list order within a group;
    // wires with that end outside the grid are left out. start gets GRID_CELLS + 1 entries.
    static void groupSignalWires(const std::vector<PowerConnection>& links, bool byTarget, std::vector<int>& start,
                                 std::vector<int>& wires, std::vector<int>& cursor);
    // Validates a signal list against a ground layer of GRID_CELLS tiles and fills order with the evaluation
    // order (tile indices); false on any invalid wire or a feedback loop through logic controls.
    static bool logicOrder(const std::vector<Tile>& grid, const std::vector<PowerConnection>& links,
                           std::vector<int>& order);
    static bool logicOrder(const std::vector<Tile>& grid, const std::vector<PowerConnection>& links,
                           std::vector<int>& order, LogicOrderScratch& scratch);

    bool armHasSignalLink(int x, int y) const;
    void clearUnlinkedArmSignals();
    // The arm may act: unwired, or its level is high (continuous mode), or it has a pulse pending.
    bool armSignalReady(int x, int y) const;
    // Uses one pending pulse of a wired pulse-mode arm.
    void consumeArmSignal(int x, int y);
    // The level on a source pin; a stepper is high only on its active pin.
    static bool signalValue(const Tile& tile, int output);
    // The on-state of a signal target, for display.
    static bool signalTargetEnabled(const Tile& tile);
    // Evaluates every logic control once in logic order; only a non-zero dt advances time.
    void evaluateLogic(float dt);
    // Flips a LOGIC_SWITCH and runs the signal pass.
    bool toggleLogicSwitch(int x, int y);
    // Presses or releases a LOGIC_BUTTON and runs the signal pass; false when it already is so.
    bool setLogicButton(int x, int y, bool pressed);

    // ===========================================================================================================
    // Arms (GameArms.cpp)

    // Whether an arm may put cargo down on (x, y): no other item drawn within a tile of it or heading there.
    bool armLandingClear(int x, int y, const Item* carried) const;
    // The same answer through motionScratch's landing index, which the calling pass built with indexLanding:
    // items [0, indexed) are looked up by cell, later ones one by one.
    bool armLandingClearIndexed(int x, int y, const Item* carried, std::size_t indexed) const;
    // Turns idle arms towards approaching cargo or their rest angle and runs the cycle of every held item.
    void advanceArms(float dt);
    // Lets every ready arm snatch at most one item passing on a belt at its pick-up cell. afterArms: advanceArms
    // has just run and nothing has changed the items since, so its marks of the items' cells and its list of held
    // items still describe them.
    void grabPassingCargo(bool afterArms = false);
    // The direction cargo is carried on from the tile in the arms' aiming search: a belt's with speed above 0, else
    // NONE.
    static Dir movingBeltStep(const Tile& tile) { return tile.type == BELT && tile.beltSpeed != 0 ? tile.dir : NONE; }
    // Calls visit(cell) for the cells of every ARM and LONG_ARM, row-major, or for every cell of the map when the
    // tick holds no list of them.
    template <typename Visit> void forEachArmCell(Visit visit) const {
        if (heldCells.usable()) {
            for (const int cell : heldCells.arms) visit(cell);
        } else {
            for (int cell = 0; cell < GRID_CELLS; ++cell) visit(cell);
        }
    }

    // The kinds of the ground tiles, one byte per cell (255 for a value outside TileType), as the first signal walk
    // of the tick recorded them for the logic order; no pass of a tick changes a kind, so within the tick the table
    // stands for the tiles. The walks over every item ask it instead of each item's tile, whose kind lies in a far
    // cache line. nullptr outside a tick's held lists, or with heldCells.readTypes cleared.
    const uint8_t* heldTileTypes() const {
        return heldCells.usable() && heldCells.readTypes ? signalScratch.types.data() : nullptr;
    }

    // ===========================================================================================================
    // Ejectors (GameEjectors.cpp)

    // The tile index of the enabled ejector serving the belt cell (x, y), or -1.
    int activeEjectorAt(int x, int y) const;
    // Whether the item can be pushed now; owner -1 means the item's own ejectorOwner.
    bool ejectorOutputClear(const Item& item, int owner) const;
    // Finishes landed pushes and examines resting items; may run one extra transport step.
    void processVisibleEjectors();
    // Runs the stroke of every ejector and moves its rod.
    void advanceEjectorPushers(float dt);

    // ===========================================================================================================
    // Cargo visuals (GameVisuals.cpp)

    // Overlap area of two unit squares centred on the two points.
    static float overlapArea(float ax, float ay, float bx, float by);
    // Distance along from's route until it passes the point; -1 when not within its next tiles.
    float routeDistance(const Item& from, float toX, float toY) const;
    // One of the two items lies on the other's route at 0.998 tile or more.
    bool followsOnRoute(const Item& a, const Item& b) const;
    // How high the item is lifted on a bridge deck, in tiles.
    float bridgeLift(const Item& item) const;
    // Advances every drawn position by dt along its waypoints without letting cargo squares slide into each other.
    void advanceItemVisuals(float dt);
    // The same advance with every query asked of the world and every retry run: the reference of the tests.
    void advanceItemVisualsPlain(float dt);
    // Puts every free item's drawn state on its logical cell (fast-forward).
    void snapCargoVisuals();
    // The two items ride on tracks of a bridge crossing that cannot meet: one on the deck, one under its middle.
    bool independentBridgeTracks(const Item& a, const Item& b) const;
    // The cell nearest the drawn position is a bridge cell whose direction is the item's drawn facing.
    bool onBridgeDeck(const Item& item) const;
    // On a deck, or within a tile of climbing onto or coming down from a bridge along its track.
    bool drawsAboveBridge(const Item& item) const;
    // False in a source cell and while hidden until the first belt.
    bool cargoVisible(const Item& item) const;
    // The largest part of the item's unit square not covered by machines; false when nothing worth drawing is left.
    bool visibleCargoRect(const Item& item, float& x0, float& y0, float& x1, float& y1) const;

    // ===========================================================================================================
    // Status texts and warnings (GameStatus.cpp)

    // Warning bits of one machine, combined in an unsigned.
    enum ControlWarning : unsigned {
        WARNING_NONE = 0,
        WARNING_ACCEPTANCE_OFF = 1, // refuses some or all cargo by its own setting
        WARNING_FULL = 2,           // a storage holds more than 99 pieces
        WARNING_MISSING_COAL = 4,   // a smelter has work but no coal
        WARNING_OUTPUT_BLOCKED = 8, // a ready product cannot be handed to the faced cell
    };

    // The warning bits of the tile at (x, y); 0 outside the grid.
    unsigned controlWarnings(int x, int y) const;
    // Every cell's warning bits at this moment (as controlWarnings), for a frame that shows them all: the items
    // are looked at once for the whole grid instead of once per blocked output.
    struct ControlWarningTable {
        std::vector<unsigned> warnings;  // per cell, y * GRID_W + x
        std::vector<std::uint8_t> marks; // per cell: what the items do there (reused)
    };
    void controlWarningTable(ControlWarningTable& table) const;
    // German status line of the machine at (x, y); empty outside the grid and for cells without a machine.
    std::string machineStatus(int x, int y) const;
    // The same, written into `out` (reused by callers that show it every frame).
    void machineStatus(int x, int y, std::string& out) const;
    // Why a resting item does not move; empty while it moves or when no reason applies.
    std::string_view blockReason(const Item& item) const;

    // ===========================================================================================================
    // Map text (GameMapText.cpp)

    // The reader's limit on identities in one world (sink records, machine traces, items).
    static constexpr std::size_t MAX_RECORDED_IDS = 1'000'000;
    // Largest map file that is read at all. The longest text the writer produces within the reader's limits is
    // about 2.5 GB: 9600 items of 9600 waypoints of at most 25 bytes (2.3 GB), 1,000,000 identities of at most
    // 103 bytes, 4800 tile header and state lines, the wires. A larger file is refused before it is read.
    static constexpr std::uint64_t MAX_MAP_FILE_BYTES = std::uint64_t{4} << 30;

    // Writes the whole world as map text of the current version; false when the stream is not good afterwards.
    // Leaves the stream's floating-point precision at 9 significant digits.
    bool writeMap(std::ostream& out) const;
    // Appends the map text to text: the same bytes without a stream.
    void writeMap(std::string& text) const;
    // Reads a map text of any version from the stream's position to its end (at most MAX_MAP_FILE_BYTES). All or
    // nothing: on false the Game is exactly as before; running out of memory while reading is a refusal too.
    bool readMap(std::istream& in);
    bool readMap(std::string_view text);
    // Reads a regular file of at most MAX_MAP_FILE_BYTES; a FIFO, device or directory is refused unread.
    bool loadMap(const std::filesystem::path& path);
    // Writes path + ".tmp", reads that file back and only then moves it over path. False leaves the target as it
    // was (the temporary file stays); an empty path and a target without any write permission bit are refused.
    bool saveMap(const std::filesystem::path& path) const;
    // The world is still the start map of resetMap: no cargo, no bridge deck, nothing on the ground but the start
    // source and sink in their start state (GameMapEmpty.cpp).
    bool isMapEmpty() const;
    // Identities the map reader would register for this world.
    std::size_t recordedIdCount() const;
    // Keeps recordedIdCount within MAX_RECORDED_IDS: once it is passed, the longest sink records lose their oldest
    // identities until the world holds at most 95 % of the limit. Run after every intake of sinks.
    void limitRecordedIds();

    // ===========================================================================================================
    // Editing (GameEditing.cpp)
    //
    // Single-cell commands of the map tools and machine panels. Each takes any (x, y), refuses cells off the grid
    // and returns true only when the map changed; on false nothing was changed. Cargo producers receive the next
    // nextProducerNumber when first placed; numbers are never handed out twice and survive turning.

    // Place a machine, or turn the one standing on the cell.
    bool placeOrRotateArm(int x, int y);
    bool placeOrRotateLongArm(int x, int y);
    bool placeOrRotateDistributor(int x, int y); // either cell of a standing distributor turns it
    bool placeOrRotateMixer(int x, int y);       // either cell of a standing mixer turns it
    bool placeOrRotateStorage(int x, int y);
    bool placeOrRotateShop(int x, int y);
    bool placeOrRotateOven(int x, int y);
    bool placeOrRotateSmelter(int x, int y);
    bool placeOrRotateFiller(int x, int y);
    bool placeOrRotateInjectionMolder(int x, int y);
    // Ejectors turn a quarter clockwise, but not while pushing an item.
    bool placeOrRotateEjector(int x, int y);
    // Never turned: false on a standing machine.
    bool placeGenerator(int x, int y);
    bool placePowerPole(int x, int y);
    bool addSink(int x, int y);
    // Places or turns a source and marks the window title for rebuilding.
    bool addSource(int x, int y);
    // The shared path of the producer commands: controlFor(type).place, then numbering of a new producer.
    bool placeProducer(TileType type, int x, int y);

    // Remove one kind of machine with the items touching it; false when the cell holds another kind.
    bool removeArm(int x, int y);
    bool removeLongArm(int x, int y);
    bool removeDistributor(int x, int y); // both cells, from either
    bool removeMixer(int x, int y);       // both cells, from either
    bool removeOven(int x, int y);
    bool removeSmelter(int x, int y);
    bool removeSink(int x, int y);
    bool removeSource(int x, int y);
    // Removes a belt that is no bridge cell.
    void eraseTile(int x, int y);

    // Switches and setters; false unless the cell holds the named kind (arm setters: ARM or LONG_ARM).
    bool toggleSink(int x, int y);
    bool toggleSource(int x, int y);
    // False for a value outside the cargo kinds.
    bool setSourceCargo(int x, int y, CargoType cargo);
    bool setArmCargoMask(int x, int y, unsigned mask); // keeps the 13 cargo bits
    bool setArmGrabSides(int x, int y, unsigned mask); // keeps the four side bits
    // Changes the arm's signal mode, drops its counted pulses and runs the signal pass; false when unchanged.
    bool setArmSignalContinuous(int x, int y, bool continuous);
    bool toggleEjector(int x, int y);

    // Blueprints (GameBlueprint.cpp).
    // The settings of the rectangle spanned by two corner cells (clamped to the grid) with the signal, measure and
    // 5 V wires inside it; empty when the rectangle cuts through a bridge, distributor, mixer or tunnel.
    Blueprint copyArea(int x1, int y1, int x2, int y2) const;
    // Whether every occupied blueprint cell lands on free ground (no machine, bridge cell or item) inside the grid
    // with the blueprint's top-left cell at (left, top).
    bool canPasteArea(const Blueprint& blueprint, int left, int top) const;
    // Writes the occupied cells with new producer numbers, rebuilds bridge decks and lays the wires; true when a
    // cell was written.
    bool pasteArea(const Blueprint& blueprint, int left, int top);

    // ===========================================================================================================
    // Line and multi-cell editing (GameEditLines.cpp)
    //
    // Deleting, belts, water pipes and sources, bridges and tunnels. Same contract as the single-cell commands:
    // true when the map changed, false with nothing changed. Line commands keep what they laid before a refusal.

    // Deletes whatever machine stands on the cell with the wires ending on it, its cargo and its partner cells;
    // any bridge cell takes the whole bridge (a belt under its middle stays). Runs the signal pass when wires went.
    bool deleteControl(int x, int y);
    // deleteControl on every cell of the Bresenham line, both ends included; true when any call was.
    bool deleteControlsAlongLine(int fromX, int fromY, int toX, int toY);
    // Erases the first item with this source and serial (the label is not compared); false for source or serial 0.
    bool deleteCargo(const CargoId& id);

    // Joins two orthogonal neighbours with a belt step: the first cell points at the second, EMPTY cells become
    // belts. The first cell may be EMPTY, BELT, SOURCE, SINK or a bridge ramp; the second also a belt-fed machine.
    bool connectBelt(int fromX, int fromY, int toX, int toY);
    // connectBelt cell after cell along the larger remaining axis distance (x on ties), stopping at the first
    // refusal; reached receives the last cell joined (the start when none).
    bool connectBeltsAlongLine(int fromX, int fromY, int toX, int toY, int& reachedX, int& reachedY);
    // Sets the speed level (0 to 5) of the belts and bridge ramps on the Bresenham line and zeroes the belt credit
    // of the cargo on the cells it changed.
    bool paintBeltSpeedAlongLine(int fromX, int fromY, int toX, int toY, int speed);
    // A water pipe on an EMPTY cell that is no bridge cell and holds no item.
    bool placeWaterPipe(int x, int y);
    // Pipes cell after cell as connectBeltsAlongLine walks, the start excluded; existing pipes are passed through.
    bool placeWaterPipesAlongLine(int fromX, int fromY, int toX, int toY, int& reachedX, int& reachedY);
    // A water source where a pipe could go, with the next producer number.
    bool placeWaterSource(int x, int y);

    // On a non-bridge cell builds a bridge centred there (facing E, or S across an east-west belt); on any bridge
    // cell turns the bridge a quarter about its middle (half when a quarter would run along its ground belt).
    bool placeOrRotateBridge(int x, int y);
    // Removes the bridge of which (x, y) is any cell, with its deck and the cargo on it.
    bool removeBridge(int x, int y);
    // Whether the item travels on the bridge with this middle and direction (on a ramp, on the deck or drawn
    // along it), so that it goes with the bridge; cargo crossing under the middle does not.
    static bool itemOnBridge(const Item& item, int middleX, int middleY, Dir bridgeDir);

    // Builds a tunnel entrance and its exit on two distinct free EMPTY cells; the exit faces along the larger
    // offset from the entrance (horizontal on ties).
    bool placeTunnel(int inputX, int inputY, int outputX, int outputY);

    // ===========================================================================================================
    // Moving a machine (GameMoveControl.cpp)

    // Lifts the machine at (x, y) with all its cells, (x, y) as anchor; empty when there is nothing to lift.
    ControlMove controlMoveAt(int x, int y) const;
    // Whether move may be dropped with its anchor on (targetX, targetY), judged on the map with the move lifted.
    bool canMoveControl(const ControlMove& move, int targetX, int targetY) const;
    // The wire with each end on a cell of move shifted by the drop offset.
    static PowerConnection movedControlLink(PowerConnection link, const ControlMove& move, int targetX, int targetY);
    // Moves the machine with its wires, discarding cargo on its old and new cells; true when it moved. The
    // machine must still stand as lifted; it arrives in its state at the moment of the drop.
    bool moveControl(const ControlMove& move, int targetX, int targetY);

    // ===========================================================================================================
    // Scratch buffers
    //
    // Reused by the passes above so that they allocate nothing once warmed. Not part of the world: a copy of a
    // Game starts with empty buffers, which the next pass sizes again.

    struct NetworkScratch {
        static constexpr int POLE_WORDS = (GRID_W + 63) / 64;
        std::vector<int> parent;             // union-find over tile indices
        std::vector<int> root;               // root of every tile after the cables are joined
        std::vector<uint8_t> precedence;     // power precedence per tile
        std::vector<int> consumers;          // consumer tile indices, row-major
        std::vector<int> ordered;            // entries of consumers by precedence
        std::vector<int> generators;         // fuelled generators, row-major
        std::vector<int> remainingKW;        // per root
        std::vector<int> usedKW;             // per root
        std::vector<int> generatorCount;     // fuelled generators per root
        std::vector<int> dcCapacity;         // per root
        std::vector<int> dcDemand;           // per root
        std::vector<uint8_t> mark;           // per tile, all 0 between uses
        std::vector<uint64_t> poleBits;      // per row, POLE_WORDS words: bit x set on a POWER_POLE
        std::vector<uint8_t> onCable;        // per tile: 1 when a cable ends there
        std::vector<int> endpoints;          // power endpoint tile indices, row-major
        std::vector<uint8_t> consumerLevel;  // power precedence of each entry of consumers
        std::vector<uint16_t> consumerShape; // kind and direction of each entry of consumers
        std::vector<int> consumerBranch;     // branch cell of each entry of consumers, or -1
        std::vector<int> dcCells;            // 5 V endpoints and 5 V cable ends, row-major (signal pass)
        std::vector<int> carriedCells;       // cells of the items arms carry, while one pass has marked them
        bool clean = false;                  // parent is the identity, per-root totals and marks are all 0
        // Clear to run every test of the walk with signals on every tile, quiet kinds as well (the reference of
        // the tests).
        bool skipQuietTiles = true;
        // The root of every tile in the distribution's networks for the cable list rootCables (the identity off the
        // cable ends), while rootsKept. Kept from pass to pass while the list is the same.
        std::vector<int> cableRoot;
        std::vector<PowerConnection> rootCables;
        bool rootsKept = false;
        // Clear to join the cables in every distribution (the reference of the tests).
        bool keepRoots = true;
        // The consumers' levels that ordered was worked out from, while orderKept (the order depends on them alone).
        std::vector<uint8_t> orderLevels;
        bool orderKept = false;
        // Clear to order the consumers afresh in every distribution (the reference of the tests).
        bool keepOrder = true;
        // The distinct ends of the in-grid 5 V cables of the list dcEndCables, each with its network's root, while
        // dcEndsKept. Kept from pass to pass while the list is the same.
        struct DcEnd {
            int cell;
            int root;
        };
        std::vector<DcEnd> dcEnds;
        std::vector<PowerConnection> dcEndCables;
        bool dcEndsKept = false;
        // Clear to join the 5 V cables in every pass (the reference of the tests).
        bool keepDcEnds = true;

        NetworkScratch() = default;
        NetworkScratch(const NetworkScratch&) {}
        NetworkScratch(NetworkScratch&&) noexcept = default;
        NetworkScratch& operator=(const NetworkScratch&) { return *this; }
        NetworkScratch& operator=(NetworkScratch&&) noexcept = default;

        // Sizes every per-tile array; allocates only the first time.
        void prepare();
        // prepare, then establishes what clean promises (GamePower.cpp).
        void makeClean();
    };
    // mutable: the const queries (hasPower) reuse it as well.
    mutable NetworkScratch networkScratch;

    // Tables of the transport step and the ejector pass (GameTransport.cpp, GameEjectors.cpp, GameSlots.cpp).
    struct TransportScratch {
        // Per transport slot (2 * GRID_CELLS).
        std::vector<int> occupant;            // item standing in the slot at the start of the step, -1 none
        std::vector<int> slotItems;           // items standing in the slot (occupant the highest of them), 0 none
        std::vector<int> armReservation;      // item an arm is carrying to the ground cell, -1 none
        std::vector<int> carriedReservations; // armReservation as planning left it (the plain step's copy)
        std::vector<int> claimant;            // item that claimed the slot in this selection attempt
        // The entries written into those tables, so that clearing them costs what writing did: occupant and
        // armReservation as the step's planning wrote them (cleared by the next step), claimant and the landing
        // cells a selection attempt added to armReservation (cleared after each attempt).
        std::vector<int> occupiedSlots;
        std::vector<int> reservedCells;
        std::vector<int> claimedSlots;
        std::vector<int> landingCells;
        // The selection's visiting order: the movers with a destination, merge-priority ones first.
        std::vector<int> claimOrder;
        std::vector<int> laterOrder;
        // Per item.
        std::vector<int> destination;
        std::vector<int> targetX;
        std::vector<int> targetY;
        std::vector<Dir> direction;
        std::vector<int> alternateDestination;
        std::vector<int> alternateX;
        std::vector<int> alternateY;
        std::vector<Dir> alternateDirection;
        std::vector<uint8_t> ejecting;
        std::vector<uint8_t> selected;
        std::vector<uint8_t> state; // 0 unexamined, 1 in examination, 2 can move, 3 cannot
        std::vector<uint8_t> triedAlternative;
        std::vector<int> startSlot;     // the item's transport slot when the step began
        std::vector<uint8_t> startType; // the type of that slot's tile
        std::vector<int> ringMark;      // closed-ring search: walk that reached the item, -1 not yet
        std::vector<uint8_t> inRing;
        // Per ground cell: which machines an item standing there might be handed to (arm, distributor or mixer
        // beside it) or examined by (an ejector serving it). Only a hint: the full rules still decide.
        std::vector<uint8_t> nearMachines;
        static constexpr uint8_t NEAR_ARM = 1;
        static constexpr uint8_t NEAR_DISTRIBUTOR = 2;
        static constexpr uint8_t NEAR_MIXER = 4;
        static constexpr uint8_t NEAR_EJECTOR = 8; // an ejector faces the cell
        // The step asks the waypoint index about this cell: an arm's landing cell (every cell NEAR_ARM marks lies
        // an arm's reach from it) or a merge (two or more feeders).
        static constexpr uint8_t WAYPOINTS_ASKED = 16;
        // A tunnel entrance or the exit of one: advanceTunnelPipeline counts the ground items there.
        static constexpr uint8_t TUNNEL_COUNTED = 32;
        // The TUNNEL_IN cells of the table in row-major order, and the cells marked TUNNEL_COUNTED (a cell may
        // appear twice); built with the table.
        std::vector<int> tunnelEntrances;
        std::vector<int> tunnelCountCells;
        // Per ground cell, the tile fields the step reads most, packed so that a step over a full map stays in
        // the cache; rebuilt at the start of every move unless held (the moves change none of them).
        struct CellInfo {
            uint8_t type = 0;
            uint8_t dir = 0;
            uint8_t bridgeDir = 0;
            uint8_t mergePriority = 0;
            int8_t bridgePart = -1;
            int16_t beltSpeed = 0;
            uint8_t powered = 0; // transportPowered
            uint8_t feeders = 0; // ground belts, sources and tunnel exits that face this cell (a merge: 2 or more)
        };
        std::vector<CellInfo> cells;
        bool cellsValid = false;
        // The tile fields every cell of the table was last built from, as two raw blocks of the tile (kind, facing,
        // bridge; belt speed, merge priority, tunnel partner), and the cells of kinds that need power. Everything the
        // table, nearMachines and the tunnel lists hold follows from these fields and the power, so a later build
        // (in any later tick) that finds them all unchanged keeps the table and refreshes only the power of those
        // cells. Tiles are written in many places between ticks; comparing the fields themselves is the one sure
        // signal that none of them changed.
        struct CellSource {
            uint64_t words[4] = {};
        };
        std::vector<CellSource> cellSources;
        std::vector<int> poweredCells;
        bool cellSourcesValid = false;
        // Clear to build the table afresh at the first move of every tick (the reference of the tests).
        bool keepLayout = true;
        std::size_t layoutsKept = 0; // builds that kept the table, summed (read by tests)
        // Set by the tick around its transport steps, which change none of the fields the table packs: the table
        // (and nearMachines) is then built by the first move and kept for the others. False between ticks.
        bool holdCells = false;
        // Set when the tick's transport steps build the table, cleared at the end of the tick. Nothing in a tick
        // turns, places or removes a tile, so until then the table's kinds and directions and nearMachines
        // describe the ground tiles, also for the passes after the transport steps.
        bool layoutCurrent = false;
        // Clear to rebuild the table for every move even within the tick (the reference of the tests).
        bool reuseHeldCells = true;
        // The items the last step moved, in index order.
        std::vector<int> movedItems;
        // The last step was a fast-only move of the tick's transport period in the fast form, so that a fast-only
        // move right after it may keep its fixed plans (see TransportStep::planAll). Cleared by every other step.
        bool lastKeptPlans = false;
        bool keepPlans = true; // clear to plan every mover in every move (the reference of the tests)
        // The last step was the full move of a transport period in the fast form, so that the fast-only move right
        // after it may keep its fixed plans of belt cargo headed onto belts (see TransportStep::planAfterFullMove);
        // cleared by every other step. fullMovers holds that move's movers (swapped in by the next move) and
        // fullCount its item count.
        bool lastFullPlans = false;
        bool keepFullPlans = true; // clear to plan every mover in that move (the reference of the tests)
        std::vector<int> fullMovers;
        std::size_t fullCount = 0;
        std::size_t fullPlansKept = 0; // plans that move kept, summed over all moves (read by tests)
        // The last step was the full move of a transport period in the fast form: the fast-only move right after it
        // settles only the items that move moved and those appended since (see TransportStep::commit). Cleared by
        // every other step.
        bool lastFullMove = false;
        bool settleMovedOnly = true; // clear to settle every item the move does not move (the reference of the tests)
        std::size_t settlesSkipped = 0; // items those moves left as the full move settled them, summed (read by tests)
        // A move that keeps plans selects, examines and commits only the movers whose outcome can differ from the
        // last move's (see TransportStep::markActive); clear to run those passes over every mover.
        bool sparseSelect = true;
        // canMove follows a chain of movers, each waiting for the occupant of its target, in a loop over examineChain
        // instead of a call per link; clear for the recursion (the plain step recurses). chainLinks counts the links
        // the loop took (read by tests).
        bool chainedExamination = true;
        std::vector<int> examineChain;
        std::size_t chainLinks = 0;
        // The tables of that rule, all clear between moves. Per slot: CHANGED_SLOT where the last move moved an item
        // from or to, or a re-planned item was headed before or is headed now; waitHead, the kept-plan movers
        // headed there (linked by waitNext). Per item: activeMover. The lists hold what was written.
        static constexpr uint8_t CHANGED_SLOT = 1;
        std::vector<uint8_t> slotMark;
        std::vector<int> markedSlots;
        std::vector<int> waitHead;
        std::vector<int> waitNext;
        std::vector<int> waitSlots;
        std::vector<uint8_t> activeMover;
        std::vector<int> activeMovers; // in index order
        bool changedMarked = false;    // slotMark holds this move's changed slots
        std::size_t sparseSkipped = 0; // movers those passes have left out, summed over all moves (read by tests)
        // Items that the step plans, in index order: those that pass the plan's first tests (see gatherItems). A
        // fast-only move that keeps plans updates them, the occupancy and the reservations by the items the last
        // move moved (see gatherItems).
        std::vector<int> movers;
        std::vector<int> distributorMovers; // the movers standing on a DISTRIBUTOR_IN
        // Set to run the plain step, the reference of the tests: every item planned, selected and searched for
        // rings, merge feeders counted at each merge, and every fast-forward snap in full from the tiles.
        bool plainStep = false;
        // Items by the ground cell nearest their drawn position (clamped to the grid); linked lists.
        std::vector<int> visualHead; // per ground cell
        std::vector<int> visualNext; // per item
        bool visualIndexBuilt = false;
        // Items by the cells of their waypoints: each item's first waypoint per cell, with the point it comes
        // from. Linked lists per ground cell.
        std::vector<int> waypointHead;
        std::vector<int> waypointCells; // the cells whose head the last build set, once each
        std::vector<int> waypointNext;
        std::vector<int> waypointItem;
        std::vector<float> waypointFromX;
        std::vector<float> waypointFromY;
        bool waypointIndexBuilt = false;
        // Tunnel pipeline.
        std::vector<int> groundCount; // ground-layer items per cell
        std::vector<int> tunnelHead;  // per TUNNEL_IN cell: items inside, linked by tunnelNext
        std::vector<int> tunnelNext;
        std::vector<int> tunnelHolder; // item at each tunnel position
        // Ejector pass.
        std::vector<int> ownerCount; // per ground cell: items that have the cell as ejectorOwner
        std::vector<int> ownerFirst; // per ground cell: first item pushed by that ejector, -1 none
        // Probe of the mixer exit test.
        Item probe{0, 0, NONE, LOG};

        TransportScratch() = default;
        TransportScratch(const TransportScratch&) {}
        TransportScratch(TransportScratch&&) noexcept = default;
        TransportScratch& operator=(const TransportScratch&) { return *this; }
        TransportScratch& operator=(TransportScratch&&) noexcept = default;

        // Set while the transport step plans: the indexes then describe the items as they are.
        bool planning = false;

        // Sizes the per-slot and per-cell tables and the per-item tables for count items.
        void prepare(std::size_t count);
        // Builds the drawn-position index once per planning.
        void buildVisualIndex(const std::vector<Item>& items);
        // Builds the waypoint index once per planning. With the step's table (cellsValid, not the plain step) it
        // lists only the cells marked WAYPOINTS_ASKED, the only ones the step looks up.
        void buildWaypointIndex(const std::vector<Item>& items);
    };
    mutable TransportScratch transportScratch;

    // Buffers of the machine outputs, the arms and the cargo visuals (GameOutputs.cpp, GameArms.cpp,
    // GameVisuals.cpp).
    struct MotionScratch {
        // A spot a hidden transfer is about to land on; other cargo must not slide into it.
        struct HiddenReservation {
            std::size_t owner = 0; // item index
            float x = 0.0f;
            float y = 0.0f;
        };
        std::vector<uint8_t> occupied;    // per ground cell: no further product may be placed there
        std::vector<int> producers;       // cells with a product ready when a release pass starts, row-major
        std::vector<uint8_t> cellHasItem; // per ground cell: some item's logical cell (either layer)
        std::vector<int> heldItems;       // items an arm holds on a cell in the grid, ascending (advanceArms)
        std::vector<uint8_t> landing;     // per ground cell: a held item is bound for it
        std::vector<int> drawnHead;       // per ground cell: first item drawn nearest it, -1 none
        std::vector<int> drawnNext;       // per indexed item: the next item of its cell, ascending, -1 last
        std::vector<int> armSlot;         // per ground cell: index into idleArms, or -1
        std::vector<uint8_t> pickupCell;  // per ground cell: some arm taking part in the aiming search reaches it
        std::vector<int> idleArms;        // idle arm cells taking part in the aiming search
        std::vector<float> armBest;       // per idle arm: best candidate distance
        std::vector<float> armTarget;     // per idle arm: angle to turn to
        std::vector<float> remaining;     // per item: time left in the visual slice
        std::vector<float> beforeX;       // per item: drawn position before the slice
        std::vector<float> beforeY;
        std::vector<HiddenReservation> reservations;
        std::vector<int> reservationStart; // per ground cell + 1: reservations grouped by cell
        std::vector<int> reservationOrder;
        std::vector<int> cellHead;   // per ground cell: first item drawn nearest it, or -1 (linked buckets)
        std::vector<int> nextInCell; // per item
        std::vector<int> prevInCell; // per item
        std::vector<int> itemCell;   // per item: the bucket it is linked into
        std::vector<int> nearby;     // items near one slide attempt
        // Items near any probe of one slide attempt, with their drawn position (lifted) and the overlap of the
        // item's current cargo square with theirs, in walk order.
        struct Candidate {
            float x = 0.0f;
            float y = 0.0f;
            float before = 0.0f;
            int item = 0;
        };
        std::vector<Candidate> candidates;
        // The pieces of the route walks from a slide attempt's probes to its candidates past their first piece.
        struct WalkStep {
            float len = 0.0f;   // the segment's length
            float along = 0.0f; // t * len of the nearest point, for a segment that passes near the candidate
            uint8_t kind = 0;   // 0 shorter than the least segment, 1 clear of the candidate, 2 near it
        };
        std::vector<WalkStep> walkSteps;
        // The legs of one slide attempt's probes, from the drawn position to the first waypoint and from each
        // waypoint to the next: the step towards the waypoint, its length, the facing after the turn, and whether
        // the probe arrives at once.
        struct ProbeLeg {
            float dx = 0.0f;
            float dy = 0.0f;
            float d = 0.0f;
            Dir facing = NONE;
            bool direct = false;
        };
        std::vector<ProbeLeg> probeLegs;
        // Indexed visual slice: packed bridge cells and per-item records of the drawn state, refreshed as items
        // move, and the items that block each waiting item, for skipping retries that cannot succeed.
        enum ItemFlag : uint8_t {
            ALWAYS_EXEMPT = 1,
            HORIZONTAL = 2,
            ON_DECK = 4,
            DECK_ALONG_X = 8,
            HAS_PATH = 16,
            RESERVES = 32, // some hidden waypoint of its path makes a reservation
        };
        // A reservation near some probe of one slide attempt, with the cell it is filed under.
        struct ReservationCandidate {
            float x = 0.0f;
            float y = 0.0f;
            int cellX = 0;
            int cellY = 0;
            std::size_t owner = 0;
        };
        // One entry of a list of waiting items to wake when something they wait for changes.
        struct Waiter {
            int item = 0;
            uint32_t sleep = 0; // the item's sleep count when it was filed; a later wake makes the entry stale
            int next = -1;
        };
        static constexpr int BRIDGE_ROW_WORDS = (GRID_W + 63) / 64;
        std::vector<uint8_t> bridgeCells;   // per ground cell: bridge part and direction, packed
        std::vector<uint64_t> bridgeRows;   // per row, BRIDGE_ROW_WORDS words: a bit per bridge cell
        std::vector<float> drawnX;          // per item: visualX
        std::vector<float> drawnY;          // per item: visualY
        std::vector<float> liftedY;         // per item: visualY minus its bridge lift
        std::vector<float> deckMiddle;      // per item on a deck: the crossing line of its bridge
        std::vector<uint8_t> itemFlags;     // per item: ItemFlag bits
        std::vector<int8_t> routeTailCount; // per item: route cells after its waypoints, -1 not yet found
        std::vector<int> routeTail;         // per item: up to two route cells (x, y)
        std::vector<uint8_t> routeBoxState; // per item: 0 not yet found, 1 routeBox holds, 2 no usable box
        std::vector<float> routeBox;        // per item: x0, y0, x1, y1 around every point of its route
        std::vector<uint64_t> awake;        // bit per item: to be tried in the coming passes
        std::vector<uint32_t> sleepCount;   // per item: times it was put to sleep or woken in the slice
        std::vector<int> waiterHead;        // per item: first waiter to wake when it moves, -1 none
        std::vector<Waiter> waiters;        // the waiter lists of one slice
        std::vector<int> reservers;         // items that may make reservations in the slice, ascending
        // Clear to test every midpoint of a slide's bisection in full, also behind a single item on a straight line
        // (the reference of the tests).
        bool useFollowThresholds = true;
        // Clear to find an item's route box afresh after each of its moves instead of widening the one it had.
        bool keepRouteBoxes = true;
        // Clear to send every slide attempt the full way instead of first asking whether the item that stopped
        // the item's last attempt without progress stops both its smallest and its full probe.
        bool useKeptBlockers = true;
        // Clear to build the smallest and every midpoint probe of a slide in full also where its follow threshold
        // answers them from their first step along the line.
        bool useQuickMidpoints = true;
        // Clear to ask each midpoint of such a slide's bisection through the general test of a later probe instead
        // of the loop that works out the quick answers from the values the midpoints share.
        bool useQuickBisection = true;
        // Clear to work out every leg of a slide attempt's probes before its first probe instead of each leg after
        // the first when a probe first arrives at its start.
        bool legsOnDemand = true;
        // Clear to look at the bridge bits of every row a slide attempt gathers from, also of rows without a bridge.
        bool skipBridgelessRows = true;
        // Clear to find the box around a slide attempt's probe routes before its first probe instead of when a probe
        // first tests whether a nearby item follows it.
        bool routeBoxOnDemand = true;
        // Clear to keep no blocker after a slide attempt that made progress, instead of keeping the item that last
        // stopped one of its probes for as long as that item does not move.
        bool keepBlockersAfterProgress = true;
        std::vector<int> keptBlockers; // per item: that item, -1 none; only a guess, kept across slices
        // Per item: for a blocker kept after progress, the kept item's move count then; ANY_MOVES for one kept after
        // an attempt without progress, which is asked whatever moved.
        static constexpr uint32_t ANY_MOVES = ~uint32_t{0};
        std::vector<uint32_t> keptSince;
        std::vector<uint32_t> moveCount; // per item: the moves it made, counted across slices (wrapping)
        std::vector<ReservationCandidate> reservationCandidates;
        std::vector<HiddenReservation> lastReservations; // the previous pass's reservations
        Item probe{0, 0, NONE, LOG};
        Item storageProbe{0, 0, NONE, LOG};

        // Fills drawnHead / drawnNext: every item with a finite drawn position under the cell nearest it,
        // clamped into the grid (so a query over clamped cell ranges still finds items drawn just off the map).
        void indexItemsByDrawnCell(const std::vector<Item>& items);
        // indexItemsByDrawnCell plus waypointCount; given the tiles, also the waypoint lists of the bridge middles
        // (not in the plain passes), and with markCells cellHasItem and heldItems as markItemCells marks them.
        void indexLanding(const std::vector<Item>& items, const std::vector<Tile>* tiles = nullptr,
                          bool markCells = false);
        std::vector<int> waypointCount; // per ground cell: waypoints of indexed items that end there
        // The waypoints of the items indexLanding indexed as linked lists of item indices per ground cell (an item
        // once per such waypoint), for the cells under a bridge middle, where deck cargo does not count. Built on the
        // first query that needs them after indexLanding, from the paths as they are then; only those cells are
        // asked, so only theirs are listed (every cell in the plain passes).
        void buildWaypointLists(const std::vector<Item>& items, const std::vector<Tile>& tiles);
        void clearWaypointLists(bool everyCell);
        void addWaypointEntry(int cell, std::size_t item);
        bool waypointListsBuilt = false;
        std::size_t landingIndexed = 0; // items indexLanding indexed
        std::vector<int> waypointHead;  // per ground cell, -1 none
        std::vector<int> waypointItem;  // per entry
        std::vector<int> waypointNext;  // per entry, -1 last
        std::vector<int> waypointCells; // the cells with an entry, each once

        // The aiming search from the arms' side: items by the cell their walk starts on, linked lists, and per item
        // 0 not yet asked, 1 not on a bridge deck, 2 on one.
        std::vector<int> walkHead;
        std::vector<int> walkNext;
        std::vector<uint8_t> deckState;
        // advanceArms built the landing index for grabPassingCargo and the aiming search walked its drawn-cell lists.
        bool drawnShared = false;
        // The cell an item is filed under by indexItemsByDrawnCell, -1 for none.
        static int drawnCellOf(const Item& item);
        // Refiles the item from one cell's drawn list to another's (-1 for none), in ascending place.
        void moveDrawnEntry(int item, int from, int to);
        // Set to run the arm and output passes in their plain form, the reference of the tests: the aiming search
        // walks every item, and the landing index is built for every pass with a product to hand over.
        bool plainArmPasses = false;
        // Set to have the fast-forward snap test the power of every item, also of those it would leave as they are.
        bool plainSnap = false;

        MotionScratch() = default;
        MotionScratch(const MotionScratch&) {}
        MotionScratch(MotionScratch&&) noexcept = default;
        MotionScratch& operator=(const MotionScratch&) { return *this; }
        MotionScratch& operator=(MotionScratch&&) noexcept = default;
    };
    // mutable: the const queries (storageOutputStart) reuse it as well.
    mutable MotionScratch motionScratch;

    // Buffers of the signal pass and the wiring checks (GameSignals.cpp, GameSensors.cpp).
    struct SignalScratch {
        // One command proposal per ground tile: the highest priority wins, then the lower source index.
        struct Decision {
            int priority = -1;
            int sensor = 2147483647;
            int command = 0;
        };
        LogicOrderScratch logic;
        std::vector<int> order;          // logic evaluation order
        std::vector<Decision> decisions; // per ground tile
        std::vector<int> fromStart;      // per sensor + 1: start of the signal wires leaving it
        std::vector<int> fromWire;       // signal wire indices grouped by sensor, list order within one
        std::vector<int> measureStart;   // per sensor + 1: start of the measure wires leaving it
        std::vector<int> measureWire;    // measure wire indices grouped by sensor
        std::vector<int> cameraItem;     // per tile: first item a camera sees on it; -1 between passes
        std::vector<int> cursor;         // fill positions while grouping
        std::vector<uint8_t> linked;     // per tile: some signal wire ends there; 0 between passes
        std::vector<uint8_t> types;      // per tile: its type at the pass's walk over the map, 255 for none
        bool typesCurrent = false;       // types and logicCount describe the map (within one signal pass)
        int logicCount = 0;              // logic controls on the map
        std::vector<int> sensors;        // SENSOR cells, row-major
        std::vector<int> watched;        // per sensor: the belt cell its camera watches, or -1
        std::vector<int> sensorSlot;     // per tile: index into sensors; -1 between passes
        std::vector<int> touched;        // tiles that received a proposal; their decisions are reset after
        // The kinds and the wire list that order and logic.intoStart / intoWire were last worked out from, while
        // orderKept; orderKeptOk tells whether the wires were valid. Cleared by whatever else uses those buffers.
        std::vector<uint8_t> orderTypes;
        std::vector<PowerConnection> orderWires;
        bool orderKept = false;
        bool orderKeptOk = false;
        // Clear to work the logic order out afresh in every tick (the reference of the tests).
        bool keepLogicOrder = true;

        SignalScratch() = default;
        SignalScratch(const SignalScratch&) {}
        SignalScratch(SignalScratch&&) noexcept = default;
        SignalScratch& operator=(const SignalScratch&) { return *this; }
        SignalScratch& operator=(SignalScratch&&) noexcept = default;
    };
    mutable SignalScratch signalScratch;

    // Cell lists of one tick. No pass of the tick changes a tile's kind or any wire, so the lists the first signal
    // pass's walk over the map collects (row-major, by kind) stand for the whole map until the tick ends; the later
    // walks of the tick work from them instead of the map (GamePower.cpp, GameTick.cpp, GameArms.cpp,
    // GameEjectors.cpp, GameOutputs.cpp, GameSignals.cpp, GameMapText.cpp).
    struct HeldCells {
        bool hold = false;  // set by update for the time of its passes
        bool valid = false; // the lists were collected in this tick
        bool reuse = true;  // clear to walk the map in every pass (the reference of the tests)
        // The power pass: cells where it may write power state (consumers, their branch halves, endpoints; a
        // cell may appear twice), every generator, arm and router entries without a signal wire.
        std::vector<int> powerWritten;
        std::vector<int> generators;
        std::vector<int> unlinkedSignalCells;
        std::vector<int> arms;            // ARM and LONG_ARM
        std::vector<int> ejectors;        // EJECTOR
        std::vector<int> producers;       // OVEN, SMELTER, FILLER, INJECTION_MOLDER, STORAGE
        std::vector<int> sinks;           // SINK
        std::vector<int> tickScan;        // what the tick's tile scan acts on, see GameTick.cpp
        std::vector<Dir> beltStep;        // per ground cell: Game::movingBeltStep of its tile
        std::vector<uint8_t> wireTargets; // per ground cell: 1 when some signal wire ends there
        // Per consumer cell: where its entry in networks starts (a count, then the sorted roots of the networks
        // whose poles cover it), as the first distribution of the tick found them.
        std::vector<int> networkStart;
        std::vector<int> networks;
        bool networksKept = false;
        // What the kept networks were worked out from: the consumer cells with their kinds and directions, the
        // poles (NetworkScratch::poleBits) and the cable list. While the first walk of a later tick finds the same,
        // the networks are the same and stay kept.
        std::vector<int> networksConsumers;
        std::vector<uint16_t> networksShapes;
        std::vector<uint64_t> networksPoles;
        std::vector<PowerConnection> networksCables;
        bool networksSaved = false;
        // Clear to work the networks out afresh in every tick (the reference of the tests).
        bool keepNetworks = true;
        bool logicOrdered = false; // the logic order of this tick is in signalScratch
        bool logicOrderOk = false; // and whether the wires were valid
        // The signal and measure wires of this tick are grouped by sensor in signalScratch.
        bool sensorWiresGrouped = false;
        // The 5 V cable list of this tick was compared with the one NetworkScratch::dcEnds belongs to.
        bool dcEndsChecked = false;
        // The cells of the powered transport kinds (isPoweredTransport), and whether any of them is without power as
        // the last power pass of the tick left it, while transportKnown (see cargoPowerBlocked).
        std::vector<int> transportCells;
        bool transportBlocked = true;
        bool transportKnown = false;
        // Clear to test every item's cells in cargoPowerBlocked (the reference of the tests).
        bool keepTransportPower = true;

        // Whether some item had an ejectorPhase other than 0 when the power walk of the last signal pass walked the
        // items (for the arms' cargo it reads the same cache line), and whether that still stands: set by that walk
        // within a tick, cleared by the ejector pass that reads it and at the end of the tick. The signal pass changes
        // no item, so the ejector pass right after it in the tick may take the answer instead of walking the items.
        bool ejectorHands = true;
        bool ejectorHandsFresh = false;
        bool keepEjectorHands = true; // clear to walk the items in the ejector pass (the reference of the tests)
        void noteEjectorHands(bool any) {
            ejectorHands = any;
            ejectorHandsFresh = hold;
        }
        // Clear to read every kind from the tiles in the item walks of the outputs, intake and sources (the reference
        // of the tests; see heldTileTypes).
        bool readTypes = true;

        bool usable() const { return hold && valid && reuse; }

        HeldCells() = default;
        HeldCells(const HeldCells&) {}
        HeldCells(HeldCells&&) noexcept = default;
        HeldCells& operator=(const HeldCells&) { return *this; }
        HeldCells& operator=(HeldCells&&) noexcept = default;
    };
    mutable HeldCells heldCells;

    // Working lists of one tick, rebuilt by every update.
    struct TickScratch {
        std::vector<int> availableGenerators; // tile indices, row-major
        std::vector<int> injectionMachines;
        std::vector<int> waterSources;
        std::vector<int> waitingMachines;
        std::vector<int> waterQueue;   // breadth-first search over the pipes of one source
        std::vector<int> waterMolders; // molders reached by one source, in search order
        std::vector<uint32_t> visited; // per tile: the search number that last visited it
        uint32_t search = 0;
        std::vector<ArmAudio::MotorSource> armMotors;
        std::vector<ArmAudio::MotorSource> molderMotors;

        TickScratch() = default;
        TickScratch(const TickScratch&) {}
        TickScratch(TickScratch&&) noexcept = default;
        TickScratch& operator=(const TickScratch&) { return *this; }
        TickScratch& operator=(TickScratch&&) noexcept = default;
    };
    TickScratch tickScratch;
};

// Runs timeScale ticks of dt, each followed by the calendar step, unless paused (GameTick.cpp).
void advanceSimulation(Game& game, float dt, bool paused, int timeScale);
