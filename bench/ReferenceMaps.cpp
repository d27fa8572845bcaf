#include "ReferenceMaps.h"

#include "Control.h"
#include "SourceControl.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ReferenceMaps {
namespace {

constexpr int STRIPS = 9;     // machine strips of six rows; the rows below them form the router strip
constexpr int STRIP_ROWS = 6; // ring A (2 rows), ring B (2 rows), arm row, machine row
constexpr int ROUTER_TOP = STRIPS * STRIP_ROWS;

Tile& belt(Game& g, int x, int y, Dir dir, int speed) {
    Tile& t = g.at(x, y);
    t = Tile();
    t.type = BELT;
    t.dir = dir;
    t.beltSpeed = speed;
    return t;
}

// Places through the machine class, turning until the machine faces dir (NONE: as placed).
Tile& place(Game& g, TileType type, int x, int y, Dir dir) {
    const Control& control = controlFor(type);
    control.place(g, x, y);
    for (int i = 0; i < 4 && dir != NONE && g.at(x, y).dir != dir; ++i) control.place(g, x, y);
    return g.at(x, y);
}

// A ring two rows high over columns x0..x1: east along row y, west along row y + 1.
template <typename Speed> void ring(Game& g, int x0, int x1, int y, Speed speed) {
    for (int x = x0; x < x1; ++x) belt(g, x, y, E, speed(x, y));
    belt(g, x1, y, S, speed(x1, y));
    for (int x = x1; x > x0; --x) belt(g, x, y + 1, W, speed(x, y + 1));
    belt(g, x0, y + 1, N, speed(x0, y + 1));
}

// A bridge facing E centred on (x, y) over a belt running south.
void bridgeOverSouthBelt(Game& g, int x, int y, int speed) {
    Tile& west = g.at(x - 1, y);
    west = Tile();
    west.type = BRIDGE;
    west.dir = E;
    west.bridgeDir = E;
    west.bridgePart = 0;
    west.beltSpeed = speed;
    Tile& east = g.at(x + 1, y);
    east = west;
    east.bridgePart = 2;
    Tile& middle = belt(g, x, y, S, speed);
    middle.bridgeDir = E;
    middle.bridgePart = 1;
    Tile& deck = g.upperTiles[static_cast<std::size_t>(y * GRID_W + x)];
    deck = Tile();
    deck.type = BELT;
    deck.dir = E;
    deck.beltSpeed = speed;
}

void tunnel(Game& g, int inX, int inY, int outX, int outY, Dir outDir) {
    Tile& in = g.at(inX, inY);
    in = Tile();
    in.type = TUNNEL_IN;
    in.tunnelPartnerX = outX;
    in.tunnelPartnerY = outY;
    Tile& out = g.at(outX, outY);
    out = Tile();
    out.type = TUNNEL_OUT;
    out.dir = outDir;
    out.tunnelPartnerX = inX;
    out.tunnelPartnerY = inY;
}

// A running generator with a full coal store (one trace per unit, as the map format keeps them).
void fuel(Tile& generator) {
    generator.generatorEnabled = true;
    generator.generatorCoal = 10;
    generator.generatorCoalIds.clear();
    for (int i = 0; i < generator.generatorCoal; ++i) generator.generatorCoalIds.push_back(CargoTrace());
}

constexpr uint32_t bits(std::initializer_list<CargoType> kinds) {
    uint32_t mask = 0;
    for (CargoType c : kinds) mask |= cargoBit(c);
    return mask;
}

constexpr uint32_t PRODUCTS =
    bits({COAL, PLANKS, IRON_INGOT, STEEL_INGOT, FULL_BOTTLE, IRON_PLATE, STEEL_PLATE, PLASTIC_GEAR});

// The cargo an arm hands to a machine of the kind.
uint32_t armMaskFor(TileType type) {
    switch (type) {
    case OVEN:
        return bits({LOG, PLANKS});
    case SMELTER:
        return bits({COAL, IRON_ORE, IRON_INGOT});
    case FILLER:
        return bits({EMPTY_BOTTLE});
    case INJECTION_MOLDER:
        return bits({PLASTIC_GRANULATE});
    case SHOP:
    case SINK:
        return PRODUCTS;
    default:
        return ALL_CARGO_MASK;
    }
}

constexpr std::array<TileType, 12> MACHINE_CYCLE{OVEN, SMELTER, FILLER,  OVEN,   STORAGE, SMELTER,
                                                 OVEN, SHOP,    SMELTER, FILLER, OVEN,    SINK};
constexpr std::array<CargoType, 9> LOAD_CYCLE{LOG, IRON_ORE, COAL,     EMPTY_BOTTLE, PLASTIC_GRANULATE,
                                              LOG, COAL,     IRON_ORE, PLANKS};
constexpr std::array<CargoType, 5> SOURCE_CYCLE{LOG, IRON_ORE, EMPTY_BOTTLE, PLASTIC_GRANULATE, COAL};

struct Builder {
    Game& g;
    std::vector<std::string>* refusals;
    std::vector<std::pair<int, int>> sources; // one per strip, top to bottom

    void check(bool ok, const char* what, int x, int y) {
        if (!ok && refusals != nullptr) {
            refusals->push_back(std::string(what) + " at " + std::to_string(x) + "," + std::to_string(y));
        }
    }
    void power(int ax, int ay, int bx, int by) { check(g.togglePowerLink(ax, ay, bx, by), "power cable", ax, ay); }
    void dc(int ax, int ay, int bx, int by) { check(g.toggleDcLink(ax, ay, bx, by), "5 V cable", ax, ay); }
    void signal(int ax, int ay, int bx, int by, int input) {
        check(g.toggleSignalLink(ax, ay, bx, by, input, 0), "signal wire", ax, ay);
    }
    void measure(int ax, int ay, int bx, int by) {
        check(g.toggleSignalMeasureLink(ax, ay, bx, by), "measure wire", ax, ay);
    }
    Tile& machine(TileType type, int x, int y, Dir dir) {
        Tile& t = place(g, type, x, y, dir);
        check(t.type == type && (dir == NONE || t.dir == dir), "machine", x, y);
        return t;
    }

    // Rows y0..y0+5: two rings, the arm row and the machine row, whose products drop onto the next strip.
    void strip(int s) {
        const int y0 = s * STRIP_ROWS;
        const int armY = y0 + 4;
        const int machineY = y0 + 5;

        // Machines and their arms in columns 7g and 7g + 4; poles in column 7g + 3.
        int index = 0;
        for (int x = 0; x < 77; ++x) {
            const int column = x % 7;
            if (column != 0 && column != 4) continue;
            TileType type = MACHINE_CYCLE[static_cast<std::size_t>((index + 5 * s) % MACHINE_CYCLE.size())];
            if (x == 39) type = INJECTION_MOLDER;
            ++index;
            Tile& m = machine(type, x, machineY, type == SHOP ? N : (type == SINK ? NONE : S));
            if (type == INJECTION_MOLDER) m.injectionEnabled = true;
            if (type == STORAGE) m.storageOutput = (s % 2) == 0;
            if (type == OVEN && (x % 3) == 0) m.ovenAcceptMask = bits({LOG});
            Tile& arm = machine(ARM, x, armY, N);
            arm.armCargoMask = armMaskFor(type);
        }
        for (int g7 = 0; g7 < 11; ++g7) machine(POWER_POLE, 7 * g7 + 3, armY, NONE);

        // Ring A at full width, one speed per strip; ring B with a speed that changes every ten cells.
        ring(g, 0, GRID_W - 1, y0, [s](int, int) { return 3 + s % 3; });
        ring(g, 0, GRID_W - 1, y0 + 2, [s](int x, int) { return 1 + (x / 10 + s) % 5; });

        // Small rings between the machines.
        for (int g7 = 0; g7 < 11; ++g7) {
            for (int a : {7 * g7 + 1, 7 * g7 + 5}) {
                if (a == 36) continue; // the water supply of the molder
                belt(g, a, armY, E, 2);
                belt(g, a + 1, armY, S, 2);
                belt(g, a + 1, machineY, W, 2);
                belt(g, a, machineY, N, 2);
            }
        }
        ring(g, 77, 79, armY, [](int, int) { return 4; });

        // Specials under the poles.
        const int supplyX = 10;
        Tile& source = machine(SOURCE, 3, machineY, W);
        sourceRules().setCargo(source, SOURCE_CYCLE[static_cast<std::size_t>(s) % SOURCE_CYCLE.size()]);
        source.sourceActive = true;
        source.producerNumber = g.nextProducerNumber++;
        sources.push_back({3, machineY});
        machine(POWER_SUPPLY, supplyX, machineY, NONE);
        // Sensors, pipes and water sources have no machine class of their own: editing writes their tiles.
        Tile& sensor = g.at(17, machineY);
        sensor = Tile();
        sensor.type = SENSOR;
        sensor.sensorCargo = LOG;
        sensor.sensorBelowCommand = 1;
        sensor.sensorAboveCommand = 2;
        sensor.sensorPriority = s % 10;
        machine(LOGIC_NOT, 24, machineY, NONE);
        Tile& clock = machine(LOGIC_CLOCK, 31, machineY, NONE);
        clock.logicSeconds = 1 + s % 3;
        g.at(38, machineY) = Tile();
        g.at(38, machineY).type = WATER_PIPE;
        g.at(37, machineY) = Tile();
        g.at(37, machineY).type = WATER_SOURCE;
        belt(g, 36, armY, E, 1);
        belt(g, 37, armY, E, 1);
        belt(g, 36, machineY, N, 1);
        for (int x : {45, 59, 73}) {
            Tile& generator = machine(COAL_GENERATOR, x, machineY, NONE);
            fuel(generator);
        }
        machine(LOGIC_AND, 52, machineY, NONE);
        machine(SIGNAL_LAMP, 66, machineY, NONE);

        // Bridges carry ring A over the drop of the strip above; a tunnel short-cuts ring B.
        if (s > 0) {
            bridgeOverSouthBelt(g, 14, y0, 3 + s % 3);
            bridgeOverSouthBelt(g, 56, y0, 3 + s % 3);
        }
        tunnel(g, 40, y0 + 2, 44, y0 + 2, E);
        for (int x = 41; x <= 43; ++x) belt(g, x, y0 + 2, S, 2);
    }

    void wireStrip(int s) {
        const int armY = s * STRIP_ROWS + 4;
        const int machineY = armY + 1;
        for (int x = 3; x + 7 < GRID_W - 2; x += 7) power(x, armY, x + 7, armY);
        if (s + 1 < STRIPS) power(3, armY, 3, armY + STRIP_ROWS);
        power(10, machineY, 10, armY);
        for (int x : {45, 59, 73}) power(x, machineY, x, armY);

        for (int x : {17, 24, 31, 52, 66}) dc(10, machineY, x, machineY);
        measure(17, machineY, 18, machineY);
        signal(17, machineY, 18, armY, 0);
        signal(17, machineY, 24, machineY, 0);
        signal(24, machineY, 25, armY, 0);
        signal(31, machineY, 32, armY, 0);
        signal(31, machineY, 52, machineY, 0);
        signal(24, machineY, 52, machineY, 1);
        signal(52, machineY, 66, machineY, 0);
        if (Game::isSignalTarget(g.at(53, machineY).type)) signal(52, machineY, 53, machineY, 0);
        g.at(18, armY).armSignalContinuous = true;
        g.at(25, armY).armSignalContinuous = true;
    }

    // Rows 54..59: a ring taking the last strip's products, and ten loops through a distributor and a mixer.
    void routerStrip() {
        const int y = ROUTER_TOP;
        for (int f = 0; f < 10; ++f) {
            const int a = 8 * f;
            Tile& distributor = machine(DISTRIBUTOR_IN, a + 1, y + 2, E);
            if (f % 3 == 1) {
                distributor.distributorSmart = true;
                distributor.distributorBranchMask = bits({COAL, IRON_ORE, PLANKS});
            }
            Tile& mixer = machine(MIXER_MAIN, a + 3, y + 2, E);
            if (f % 3 == 2) mixer.mixerMainWeight = 2;
            belt(g, a, y + 2, E, 3);
            belt(g, a + 2, y + 2, E, 3);
            belt(g, a + 2, y + 3, E, 3);
            belt(g, a + 4, y + 2, S, 3);
            belt(g, a + 4, y + 3, S, 3);
            for (int x = a + 4; x > a; --x) belt(g, x, y + 4, W, 3);
            belt(g, a, y + 4, N, 3);
            belt(g, a, y + 3, N, 3);
            // A column ring beside the loop.
            for (int row = y + 2; row < y + 5; ++row) belt(g, a + 6, row, S, 5);
            belt(g, a + 6, y + 5, E, 5);
            for (int row = y + 5; row > y + 2; --row) belt(g, a + 7, row, N, 5);
            belt(g, a + 7, y + 2, W, 5);

            machine(FILLER, a + 5, y + 2, S);
            machine(STORAGE, a + 5, y + 3, S);
            machine(SMELTER, a + 5, y + 4, S);
            if (f % 2 == 0) {
                fuel(machine(COAL_GENERATOR, a, y + 5, NONE));
            } else {
                machine(SINK, a, y + 5, NONE);
            }
            machine(SHOP, a + 1, y + 5, N);
            machine(POWER_POLE, a + 2, y + 5, NONE);
            machine(STORAGE, a + 3, y + 5, E);
            machine(OVEN, a + 4, y + 5, E);
            machine(SMELTER, a + 5, y + 5, E);
        }
        ring(g, 0, GRID_W - 1, y, [](int, int) { return 4; });
        bridgeOverSouthBelt(g, 28, y, 4); // under the drop of the last strip's machine at (28, 53)
    }

    void wireRouterStrip() {
        const int y = ROUTER_TOP + 5;
        for (int f = 0; f + 1 < 10; ++f) power(8 * f + 2, y, 8 * f + 10, y);
        power(2, y, 3, (STRIPS - 1) * STRIP_ROWS + 4);
        for (int f = 0; f < 10; f += 2) power(8 * f, y, 8 * f + 2, y);
    }

    // Every belt cell and every bridge deck carries one item, stamped by the source of its strip.
    void load() {
        for (int layer = 0; layer < 2; ++layer) {
            const std::vector<Tile>& grid = layer == 0 ? g.tiles : g.upperTiles;
            for (int y = 0; y < GRID_H; ++y) {
                for (int x = 0; x < GRID_W; ++x) {
                    const Tile& t = grid[static_cast<std::size_t>(y * GRID_W + x)];
                    if (t.type != BELT) continue;
                    const CargoType cargo = LOAD_CYCLE[static_cast<std::size_t>((x * 7 + y * 3) % 9)];
                    Item item(x, y, t.dir, cargo);
                    item.layer = layer;
                    const auto [sx, sy] = sources[static_cast<std::size_t>(std::min(y / STRIP_ROWS, STRIPS - 1))];
                    Tile& source = g.at(sx, sy);
                    item.id = CargoId{source.producerNumber, ++source.producerSerial, ""};
                    g.items.push_back(item);
                }
            }
        }
    }
};

} // namespace

Game startMap() {
    return Game();
}

Game denseFactory(std::vector<std::string>* refusals) {
    Game g;
    for (Tile& t : g.tiles) t = Tile();
    for (Tile& t : g.upperTiles) t = Tile();
    g.items.clear();
    g.nextProducerNumber = 1;
    g.cash = 1'000'000'000;
    g.monthOpeningCash = g.cash;

    Builder b{g, refusals, {}};
    for (int s = 0; s < STRIPS; ++s) b.strip(s);
    b.routerStrip();
    for (int s = 0; s < STRIPS; ++s) b.wireStrip(s);
    b.wireRouterStrip();
    b.load();
    g.applySensorSignals(0.0f);

    // Hand out the world as a load of its own map text would give it: the signal pass of a freshly read world
    // sees every 5 V network come back at once, which a world wired step by step never does.
    std::string text;
    g.writeMap(text);
    Game loaded;
    if (!loaded.readMap(std::string_view(text))) {
        if (refusals != nullptr) refusals->push_back("map text of the built world refused by the reader");
        return g;
    }
    return loaded;
}

Census census(const Game& game) {
    Census c;
    c.items = game.items.size();
    for (const Tile& t : game.tiles) {
        if (t.type != EMPTY || t.bridgePart >= 0) ++c.usedCells;
        switch (t.type) {
        case BELT:
            ++c.belts;
            break;
        case OVEN:
        case SMELTER:
        case FILLER:
        case STORAGE:
        case INJECTION_MOLDER:
            ++c.processors;
            break;
        case ARM:
        case LONG_ARM:
            ++c.arms;
            break;
        case DISTRIBUTOR_IN:
        case MIXER_MAIN:
            ++c.routers;
            break;
        case TUNNEL_IN:
            ++c.tunnels;
            break;
        default:
            break;
        }
        if (t.bridgePart == 1) ++c.bridges;
    }
    return c;
}

} // namespace ReferenceMaps
