/*
 * Serialises a Game to a string, copies what is needed to compare two states of it, and builds a
 * fixed test world by writing tiles, items and connection lists directly. A test can take a
 * Snapshot before an operation and another after it, then compare them with ==. The id, trace, put
 * and addItem helpers exist for richWorld and for tests that alter its result. Nothing here ticks
 * the simulation, so related values such as serials, queue sizes and partner coordinates agree
 * only because they are set by hand.
 */
#pragma once

// Shared helpers of the map text tests: a rich world that exercises every line kind, and a full snapshot of a
// Game for the all-or-nothing tests.

#include "SaveState.h"
#include "game/Game.h"

#include <string>
#include <vector>

namespace maptext {

inline std::string mapText(const Game& game) {
    std::string text;
    game.writeMap(text);
    return text;
}

// Everything a read may change, including what the text does not hold.
struct Snapshot {
    // These are copies, so a Snapshot stays comparable after the Game has changed. A Game field
    // that neither writeMap prints nor this struct copies can change unnoticed.
    std::string text;
    std::string upper;
    // Only the number of sales is kept, so replacing one sale with another leaves the snapshots
    // equal.
    std::size_t shopSales = 0;
    bool titleDirty = false;
    bool titlePending = false;
    std::string lastTitle;

    explicit Snapshot(const Game& game)
        : text(mapText(game)), shopSales(game.shopSales.size()), titleDirty(game.titleDirty),
          titlePending(game.titlePending), lastTitle(game.lastTitle) {
        for (const Tile& tile : game.upperTiles) {
            // The spaces keep neighbouring numbers apart: type 1 with dir 23 would otherwise read
            // the same as type 12 with dir 3.
            upper += std::to_string(tile.type) + " " + std::to_string(tile.dir) + " ";
            upper += SaveState::tileStateLine(tile);
        }
    }
    bool operator==(const Snapshot& other) const {
        return text == other.text && upper == other.upper && shopSales == other.shopSales &&
               titleDirty == other.titleDirty && titlePending == other.titlePending && lastTitle == other.lastTitle;
    }
};

inline CargoId id(uint64_t source, uint64_t serial, std::string label = "") {
    CargoId result;
    result.source = source;
    result.serial = serial;
    result.label = std::move(label);
    return result;
}

inline CargoTrace trace(uint64_t source, uint64_t serial, std::vector<CargoId> ingredients = {}) {
    return CargoTrace(id(source, serial), std::move(ingredients));
}

inline Tile& put(Game& game, int x, int y, TileType type, Dir dir = NONE) {
    Tile& tile = game.at(x, y);
    // Resets the whole tile first, so state from an earlier put on the same cell cannot leak into
    // the new one.
    tile = Tile();
    tile.type = type;
    tile.dir = dir;
    return tile;
}

inline Item& addItem(Game& game, int x, int y, Dir dir, CargoType cargo, uint64_t source, uint64_t serial) {
    Item& item = game.items.emplace_back(x, y, dir, cargo);
    // The label stays empty here; callers that need one set it through the returned reference.
    item.id = id(source, serial);
    return item;
}

// A world with something in every field group: machines with queues and traces, a bridge with cargo on its deck,
// a tunnel with cargo inside, routers, power, 5 V, logic, all four wire kinds, items with paths and odd floats.
inline Game richWorld() {
    Game g;
    Tile& source = g.at(SRC_X, SRC_Y);
    // Matches the highest serial used with source 1 below, the tunnel item's 9. Raise it when
    // adding an item with a later serial.
    source.producerSerial = 9;
    source.producerLabel = "LINE-A 1.5";
    source.sourceActive = true;
    source.sourceCounts[LOG] = 9;
    // x % 6 gives the five belts the speeds 4, 5, 0, 1 and 2, so zero is covered too.
    for (int x = 4; x <= 8; ++x) put(g, x, 9, BELT, E).beltSpeed = x % 6;
    g.at(6, 9).mergePriority = N;

    Item& first = addItem(g, 5, 9, E, LOG, 1, 7);
    first.id.label = "LINE-A 1.5";
    // The item is on cell 5 and came from cell 4, so 4.6 draws it between the two.
    first.visualX = 4.6f;
    first.visualPath.push_back({5, 9, 1.7f, E, false});
    first.fromX = 4;
    first.beltCredit = 3;
    first.visualDelay = 0.5f;
    Item& second = addItem(g, 7, 9, E, LOG, 1, 8);
    second.visualX = 6.333333f;
    second.visualPath.push_back({7, 9, 3.4f, E, true});

    Tile& sink = g.at(SNK_X, SNK_Y);
    sink.sinkCounts[LOG] = 2;
    sink.sinkCounts[PLASTIC_GEAR] = 1;
    sink.deliveredIds = {id(1, 1, "LINE-A 1.5"), id(1, 2)};

    Tile& oven = put(g, 10, 5, OVEN, E);
    oven.producerNumber = g.nextProducerNumber++;
    oven.producerSerial = 3;
    oven.producerLabel = "KILN 2";
    oven.ovenWaiting = {LOG, PLANKS};
    // Runs parallel to ovenWaiting: the log is trace 1/3 and the planks are 1/4. Change both lists
    // together.
    oven.ovenWaitingIds = {trace(1, 3), trace(1, 4)};
    oven.ovenReady = 1;
    oven.ovenReadyIds = {trace(2, 1)};
    // Equals the two waiting pieces plus the one ready.
    oven.ovenLoad = 3;
    oven.ovenProgress = 1.25f;
    oven.ovenAcceptMask = cargoBit(LOG);

    Tile& smelter = put(g, 12, 5, SMELTER, S);
    smelter.producerNumber = g.nextProducerNumber++;
    smelter.smelterWaiting = {IRON_ORE};
    smelter.smelterWaitingIds = {trace(1, 5)};
    smelter.smelterCoalCount = 1;
    smelter.smelterCoalIds = {trace(2, 2)};
    smelter.smelterLoad = 2;
    smelter.smelterProgress = 0.1f;

    Tile& storage = put(g, 20, 20, STORAGE, S);
    storage.storageCargo = {COAL, LOG};
    storage.storageIds = {trace(2, 3), trace(1, 6)};
    storage.storageOutput = true;
    storage.storageAcceptMask = cargoBit(COAL) | cargoBit(LOG);
    put(g, 22, 20, SHOP, W).shopAcceptMask = 5;

    Tile& filler = put(g, 14, 5, FILLER, E);
    filler.producerNumber = g.nextProducerNumber++;
    filler.fillerAccept = false;

    // Bridge over x = 30..32 going east, a belt running north underneath, cargo on the deck.
    for (int n = 0; n < 3; ++n) {
        Tile& cell = g.at(30 + n, 30);
        if (n != 1) {
            cell.type = BRIDGE;
            cell.dir = E;
        }
        cell.bridgeDir = E;
        cell.bridgePart = n;
    }
    g.at(31, 30).type = BELT;
    g.at(31, 30).dir = N;
    // The upper layer is a flat row-major array, y * GRID_W + x, so this is x = 31, y = 30. The
    // middle cell thus holds two belts, north on the ground and east on the deck.
    g.upperTiles[static_cast<std::size_t>(30 * GRID_W + 31)].type = BELT;
    g.upperTiles[static_cast<std::size_t>(30 * GRID_W + 31)].dir = E;
    Item& deck = addItem(g, 31, 30, E, COAL, 2, 3);
    // Layer 1 puts the coal on the deck, whose belt runs east like the item; the ground belt in
    // the same cell runs north.
    deck.layer = 1;
    deck.id = id(2, 4, "KILN 2"); // not in the storage
    // Raised from 3 because the deck item above took serial 4 under the oven's label.
    oven.producerSerial = 4;

    // Tunnel 40 -> 45 on row 40 with one item inside.
    Tile& entrance = put(g, 40, 40, TUNNEL_IN, E);
    // The two ends must name each other, so moving one means updating both.
    entrance.tunnelPartnerX = 45;
    entrance.tunnelPartnerY = 40;
    Tile& exit = put(g, 45, 40, TUNNEL_OUT, E);
    exit.tunnelPartnerX = 40;
    exit.tunnelPartnerY = 40;
    // The item keeps the entrance's coordinates while inside; its progress is in tunnelSteps, here
    // 4 of the 5 cells to the exit.
    addItem(g, 40, 40, E, IRON_ORE, 1, 9).tunnelSteps = 4;

    // Routers: a distributor facing N has its branch east, a mixer facing E has its branch south.
    put(g, 50, 10, DISTRIBUTOR_IN, N).distributorSignalControlled = true;
    g.at(50, 10).distributorBranchMask = 6;
    put(g, 51, 10, DISTRIBUTOR_BRANCH, N);
    Tile& mixer = put(g, 50, 20, MIXER_MAIN, E);
    mixer.mixerMainWeight = 2;
    mixer.mixerBranchWeight = 3;
    mixer.mixerSchedule = 4;
    put(g, 50, 21, MIXER_BRANCH, E);

    Tile& arm = put(g, 12, 12, LONG_ARM, E);
    arm.armCargoMask = 5;
    arm.armGrabMask = dirBit(W) | dirBit(N);
    arm.armHomeAngle = 3.14159274f;
    arm.armAngle = -1.5707964f;
    arm.armReturnMode = 1;
    arm.armReturningHome = true;
    arm.armSignalContinuous = true;

    // Power: generator -> pole -> 5 V supply; 5 V to a sensor; logic.
    Tile& generator = put(g, 60, 40, COAL_GENERATOR, NONE);
    generator.generatorEnabled = true;
    generator.generatorCoal = 2;
    // Two entries to match generatorCoal; the second is a default trace, covering coal without a
    // set identity.
    generator.generatorCoalIds = {trace(2, 1), CargoTrace()};
    generator.generatorBurn = 7.5f;
    put(g, 62, 40, POWER_POLE);
    put(g, 64, 40, POWER_SUPPLY);
    Tile& sensor = put(g, 66, 40, SENSOR, E);
    sensor.sensorCameraEnabled = true;
    sensor.sensorCameraDirection = 3;
    sensor.sensorCargo = IRON_ORE;
    sensor.sensorPriority = 7;
    put(g, 68, 40, LOGIC_AND);
    Tile& counter = put(g, 70, 40, LOGIC_COUNTER);
    counter.sensorThreshold = 7;
    counter.counterValue = 2;
    counter.counterPulse = 0.18f;
    put(g, 72, 40, LOGIC_STEPPER).stepperOutput = 2;
    put(g, 74, 40, LOGIC_RS).rsState = true;
    put(g, 66, 42, LOGIC_SWITCH).logicSwitchOn = true;
    Tile& clock = put(g, 68, 42, LOGIC_CLOCK);
    clock.logicSeconds = 60;
    // The largest float below 60. Printed with six significant digits it becomes 60, the full
    // logicSeconds, so a round trip needs nine.
    clock.logicElapsed = 59.9999962f;
    clock.logicRunning = true;
    put(g, 70, 42, EJECTOR, E).ejectorEnabled = false;
    Tile& water = put(g, 28, 50, WATER_SOURCE);
    water.producerNumber = g.nextProducerNumber++;
    water.waterTimer = 1.5f;
    put(g, 29, 50, WATER_PIPE);
    Tile& molder = put(g, 30, 50, INJECTION_MOLDER, E);
    molder.producerNumber = 0; // numbered by the writer
    molder.injectionGranulate = 1;
    molder.injectionGranulateIds = {trace(1, 1)};

    // Each entry starts with the x and y of both ends, which must match the tiles placed above:
    // 60,40 is the generator and 62,40 the pole.
    g.powerConnections = {{60, 40, 62, 40, 0, 0}, {62, 40, 64, 40, 0, 0}};
    g.dcConnections = {{64, 40, 66, 40, 0, 0}, {66, 40, 68, 40, 0, 0}};
    g.signalConnections = {{66, 40, 68, 40, 1, 0}, {72, 40, 74, 40, 0, 3}};
    g.signalMeasureConnections = {{66, 40, SNK_X, SNK_Y, 0, 0}};

    g.delivered = 17;
    // Too large for 32 bits, so narrowing anywhere on the way through the text would show.
    g.cash = 987'654'321'012LL;
    g.monthOpeningCash = 5;
    g.previousMonthResult = -123;
    g.hasPreviousMonthResult = true;
    g.sourcesEnabled = false;
    // A float would turn this into 123456.7890625, so the clock has to pass through the text as a
    // double.
    g.gameClockSeconds = 123456.789;
    g.spawnTimer = 0.3f;
    g.moveTimer = 0.1f;
    g.moveStep = 42;
    return g;
}

} // namespace maptext
