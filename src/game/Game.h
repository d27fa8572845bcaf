#pragma once

// Game: the one owner of the factory world and the grid the machine classes act on.
//
// The class is declared in blocks, one per concern; each block's operations live in their own unit under
// src/game/ (named in the block's heading). Add new operations to the block they belong to, or open a new block
// with a heading of the same form. Data members that are part of the world stay in the "World state" block in
// their fixed order; scratch buffers that only speed up a pass go in the "Scratch buffers" block at the end and
// must not take part in the world's value semantics (see NetworkScratch).

#include "Control.h"
#include "Economy.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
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

class Game : public ControlGrid {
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

    bool inGrid(int x, int y) const override;
    // No bounds test: callers test inGrid first.
    Tile& at(int x, int y) override;
    const Tile& at(int x, int y) const override;
    // Whether any item's logical cell is (x, y), on either layer.
    bool hasItem(int x, int y) const override;
    // Deletes the items of cell (x, y).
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
    // A fuelled generator is reachable from (x, y) through cables, ignoring capacity.
    bool hasPower(int x, int y) const;
    // The item's drawn motion is held by an unpowered arm, distributor or mixer.
    bool cargoPowerBlocked(const Item& item) const;
    // Reads the state the last distribution left.
    PowerOverview powerOverview() const;

    // ===========================================================================================================
    // 5 V network (GameDc.cpp)

    static bool isDcConsumer(TileType type);
    static bool isDcEndpoint(TileType type);
    bool hasDcLink(int ax, int ay, int bx, int by) const;
    // Removes the 5 V cable joining the two cells, or lays one, then runs the signal pass with dt 0.
    bool toggleDcLink(int ax, int ay, int bx, int by);
    // Recomputes the 5 V state of every tile; needs the AC state to be current.
    void distributeDcPower();

    // ===========================================================================================================
    // Signal pass and sensor arbitration (GameSensors.cpp; a stand-in that runs power and 5 V only sits in
    // Game.cpp until that unit exists)

    // Rebuilds power and 5 V, reads the sensors, evaluates the logic and applies the winning commands. Only a
    // non-zero dt advances timers, clocks and pulses.
    void applySensorSignals(float dt);

    // ===========================================================================================================
    // Simulation tick (GameTick.cpp)

    // ===========================================================================================================
    // Machine outputs and source spawning (GameOutputs.cpp)

    // ===========================================================================================================
    // Calendar and production statistics (GameCalendar.cpp; the free calendar functions are in Calendar.h)

    // Advances the game clock by GAME_SECONDS_PER_REAL_SECOND per simulated second and books the month results.
    void advanceCalendar(float realSeconds);

    // ===========================================================================================================
    // Transport step (GameTransport.cpp)

    // ===========================================================================================================
    // Signal and measure wiring, logic (GameSignal.cpp)

    // ===========================================================================================================
    // Arms (GameArms.cpp)

    // ===========================================================================================================
    // Ejectors (GameEjectors.cpp)

    // ===========================================================================================================
    // Cargo visuals (GameVisuals.cpp)

    // ===========================================================================================================
    // Status texts and warnings (GameStatus.cpp)

    // ===========================================================================================================
    // Map text (GameMapText.cpp)

    // ===========================================================================================================
    // Editing (GameEditing.cpp)

    // ===========================================================================================================
    // Scratch buffers
    //
    // Reused by the passes above so that they allocate nothing once warmed. Not part of the world: a copy of a
    // Game starts with empty buffers, which the next pass sizes again.

    struct NetworkScratch {
        std::vector<int> parent;         // union-find over tile indices
        std::vector<int> root;           // root of every tile after the cables are joined
        std::vector<uint8_t> precedence; // power precedence per tile
        std::vector<int> consumers;      // consumer tile indices, row-major
        std::vector<int> ordered;        // consumers by precedence
        std::vector<int> generators;     // fuelled generators, row-major
        std::vector<int> remainingKW;    // per root
        std::vector<int> usedKW;         // per root
        std::vector<int> generatorCount; // fuelled generators per root
        std::vector<int> dcCapacity;     // per root
        std::vector<int> dcDemand;       // per root
        std::vector<uint8_t> mark;       // per tile, all 0 between uses

        NetworkScratch() = default;
        NetworkScratch(const NetworkScratch&) {}
        NetworkScratch(NetworkScratch&&) noexcept = default;
        NetworkScratch& operator=(const NetworkScratch&) { return *this; }
        NetworkScratch& operator=(NetworkScratch&&) noexcept = default;

        // Sizes every per-tile array; allocates only the first time.
        void prepare();
    };
    // mutable: the const queries (hasPower) reuse it as well.
    mutable NetworkScratch networkScratch;
};
