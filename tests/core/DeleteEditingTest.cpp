// Deleting machines and cargo: every kind goes from any of its cells with its partner cells, wires and cargo,
// refusals change nothing, the line walk visits the Bresenham cells, and every result reads back.

#include "game/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Two worlds count as equal here when their written maps match, so a field that writeMap leaves
// out goes unnoticed.
std::string mapText(const Game& game) {
    std::string text;
    game.writeMap(text);
    return text;
}

// The first line where two map texts differ, for a short failure message; empty when they are equal.
std::string firstDifference(const std::string& a, const std::string& b) {
    if (a == b) return "";
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const std::size_t start = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
    // Without a further newline find gives npos; npos - start still reaches past the end, so
    // substr takes the rest.
    const auto line = [&](const std::string& s) { return s.substr(start, s.find('\n', start) - start); };
    return "line " + std::to_string(std::count(a.begin(), a.begin() + static_cast<long>(start), '\n') + 1) + ":\n  " +
           line(a) + "\n  " + line(b);
}

// Compares inside EXPECT_TRUE instead of EXPECT_EQ, so a failure prints one line of each map and
// not both texts in full.
#define EXPECT_SAME_MAP(a, b) EXPECT_TRUE((a) == (b)) << firstDifference((a), (b))

// The world reads back and writes the same text again (after the signal pass that reading runs).
void expectRoundTrip(const Game& game) {
    Game settled = game;
    // Reading a map runs a signal pass, which may change written state. The copy gets the same
    // pass with no time elapsed, so both sides are compared after one pass and the caller's game
    // stays untouched.
    settled.applySensorSignals(0.0f);
    const std::string text = mapText(settled);
    Game copy;
    ASSERT_TRUE(copy.readMap(mapText(game)));
    EXPECT_SAME_MAP(mapText(copy), text);
}

// A belt item with an identity the reader accepts (no producer of the map owns source 900).
Item& addItem(Game& game, int x, int y, Dir facing, uint64_t serial) {
    Item& item = game.items.emplace_back(x, y, facing, LOG);
    item.id.source = 900;
    item.id.serial = serial;
    return item;
}

// One row of the parameter table. place is a plain function pointer, so the lambdas cannot capture
// anything; false from it ends the test before the delete.
struct KindCase {
    const char* name;
    bool (*place)(Game&, int, int); // builds the machine with (10, 10) as one of its cells
    int hitX, hitY;                 // the cell the delete is aimed at
};

// The aimed cell is not always the one the machine was placed from: a tunnel placed at (10, 10)
// ends at (10 + 5, 10 + 2), so TunnelExit aims at (15, 12), while the branch rows aim at the next
// y and Bridge one cell to the left. Names become part of the test names, so they have to be
// unique and made of letters, digits or underscores.
const KindCase KINDS[] = {
    {"Belt",
     [](Game& g, int x, int y) {
         g.at(x, y).type = BELT;
         return true;
     },
     10, 10},
    {"Source", [](Game& g, int x, int y) { return g.addSource(x, y); }, 10, 10},
    {"Sink", [](Game& g, int x, int y) { return g.addSink(x, y); }, 10, 10},
    {"Arm", [](Game& g, int x, int y) { return g.placeOrRotateArm(x, y); }, 10, 10},
    {"LongArm", [](Game& g, int x, int y) { return g.placeOrRotateLongArm(x, y); }, 10, 10},
    {"DistributorMain", [](Game& g, int x, int y) { return g.placeOrRotateDistributor(x, y); }, 10, 10},
    {"DistributorBranch", [](Game& g, int x, int y) { return g.placeOrRotateDistributor(x, y); }, 10, 11},
    {"MixerBranch", [](Game& g, int x, int y) { return g.placeOrRotateMixer(x, y); }, 10, 11},
    {"Oven", [](Game& g, int x, int y) { return g.placeOrRotateOven(x, y); }, 10, 10},
    {"Smelter", [](Game& g, int x, int y) { return g.placeOrRotateSmelter(x, y); }, 10, 10},
    {"Filler", [](Game& g, int x, int y) { return g.placeOrRotateFiller(x, y); }, 10, 10},
    {"Storage", [](Game& g, int x, int y) { return g.placeOrRotateStorage(x, y); }, 10, 10},
    {"Shop", [](Game& g, int x, int y) { return g.placeOrRotateShop(x, y); }, 10, 10},
    {"Ejector", [](Game& g, int x, int y) { return g.placeOrRotateEjector(x, y); }, 10, 10},
    {"Generator", [](Game& g, int x, int y) { return g.placeGenerator(x, y); }, 10, 10},
    {"Molder", [](Game& g, int x, int y) { return g.placeOrRotateInjectionMolder(x, y); }, 10, 10},
    {"PowerSupply", [](Game& g, int x, int y) { return controlFor(POWER_SUPPLY).place(g, x, y); }, 10, 10},
    {"PowerPole", [](Game& g, int x, int y) { return g.placePowerPole(x, y); }, 10, 10},
    {"TunnelEntrance", [](Game& g, int x, int y) { return g.placeTunnel(x, y, x + 5, y + 2); }, 10, 10},
    {"TunnelExit", [](Game& g, int x, int y) { return g.placeTunnel(x, y, x + 5, y + 2); }, 15, 12},
    {"WaterSource", [](Game& g, int x, int y) { return g.placeWaterSource(x, y); }, 10, 10},
    {"WaterPipe", [](Game& g, int x, int y) { return g.placeWaterPipe(x, y); }, 10, 10},
    {"Sensor",
     [](Game& g, int x, int y) {
         g.at(x, y).type = SENSOR;
         g.at(x, y).dir = E;
         return true;
     },
     10, 10},
    {"LogicAnd", [](Game& g, int x, int y) { return controlFor(LOGIC_AND).place(g, x, y); }, 10, 10},
    {"LogicRs", [](Game& g, int x, int y) { return controlFor(LOGIC_RS).place(g, x, y); }, 10, 10},
    {"Bridge", [](Game& g, int x, int y) { return g.placeOrRotateBridge(x, y); }, 9, 10},
};

class DeleteKind : public ::testing::TestWithParam<KindCase> {};

// Deleting from the aimed cell gives back the map as it was before placing; only the producer counter keeps its
// advance.
TEST_P(DeleteKind, DeletesTheWholeMachine) {
    const KindCase& c = GetParam();
    Game game;
    Game before = game;
    ASSERT_TRUE(c.place(game, 10, 10));
    // Without a visible change from placing, the comparison after the delete would prove nothing.
    ASSERT_TRUE(mapText(game) != mapText(before));
    expectRoundTrip(game);

    EXPECT_TRUE(game.deleteControl(c.hitX, c.hitY));
    before.nextProducerNumber = game.nextProducerNumber;
    EXPECT_SAME_MAP(mapText(game), mapText(before));
    // Looks at the upper layer directly, so a leftover there shows even where the lower tile is
    // already empty.
    for (int i = 0; i < GRID_CELLS; ++i) EXPECT_EQ(game.upperTiles[i].type, EMPTY) << i;
    // Nothing is left to delete.
    const std::string after = mapText(game);
    EXPECT_FALSE(game.deleteControl(c.hitX, c.hitY));
    EXPECT_SAME_MAP(mapText(game), after);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, DeleteKind, ::testing::ValuesIn(KINDS),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST(DeleteControl, NothingToDeleteChangesNothing) {
    Game game;
    game.at(20, 20).type = WALL;
    const std::string before = mapText(game);
    // A wall, an empty cell, and cells just past the left, right and bottom edges of the 80 x 60
    // grid.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{20, 20}, {21, 20}, {-1, 0}, {80, 0}, {0, 60}}) {
        EXPECT_FALSE(game.deleteControl(x, y)) << x << "," << y;
    }
    EXPECT_SAME_MAP(mapText(game), before);
}

TEST(DeleteControl, ItemsOnTheMachineGoWithIt) {
    Game game;
    // Starts the numbering above 900, so no machine placed from here on receives the source number
    // of the items added by addItem.
    game.nextProducerNumber = 1000;
    ASSERT_TRUE(game.connectBelt(20, 20, 21, 20));
    ASSERT_TRUE(game.placeOrRotateShop(22, 20));
    addItem(game, 20, 20, E, 1);
    addItem(game, 21, 20, E, 2);
    addItem(game, 22, 20, E, 3); // taken in by the shop
    EXPECT_TRUE(game.deleteControl(21, 20));
    ASSERT_EQ(game.items.size(), 2u);
    EXPECT_EQ(game.items[0].id.serial, 1u);
    EXPECT_EQ(game.items[1].id.serial, 3u);
    EXPECT_TRUE(game.deleteControl(22, 20));
    ASSERT_EQ(game.items.size(), 1u);
    expectRoundTrip(game);
}

TEST(DeleteControl, DistributorBranchTakesTheWireOfItsMainCell) {
    Game game;
    game.at(20, 18).type = SENSOR;
    ASSERT_TRUE(game.placeOrRotateDistributor(20, 20)); // branch on (20, 21)
    ASSERT_TRUE(game.toggleSignalLink(20, 18, 20, 20, 0, 0));
    ASSERT_TRUE(game.toggleSignalMeasureLink(20, 18, 20, 21)); // normalised onto the main cell
    ASSERT_EQ(game.signalConnections.size(), 1u);
    ASSERT_EQ(game.signalMeasureConnections.size(), 1u);
    expectRoundTrip(game);

    // Aimed at the branch, while both wires are stored with the main cell (20, 20). The delete has
    // to find the main cell first, or the wires would be left behind pointing at an empty tile.
    EXPECT_TRUE(game.deleteControl(20, 21));
    EXPECT_TRUE(game.signalConnections.empty());
    EXPECT_TRUE(game.signalMeasureConnections.empty());
    EXPECT_EQ(game.at(20, 20).type, EMPTY);
    EXPECT_EQ(game.at(20, 21).type, EMPTY);
    EXPECT_EQ(game.at(20, 18).type, SENSOR);
    expectRoundTrip(game);
}

// Five wires join four machines. Three of them end at the sensor: the DC cable from the supply,
// the signal to the NOT gate and the measure link to the sink. The supply's cable to the gate and
// the gate's signal to the sink must survive.
TEST(DeleteControl, SensorTakesAllItsWires) {
    Game game;
    game.at(30, 30).type = SENSOR;
    game.at(30, 28).type = POWER_SUPPLY;
    controlFor(LOGIC_NOT).place(game, 32, 30);
    ASSERT_TRUE(game.addSink(30, 32));
    ASSERT_TRUE(game.toggleDcLink(30, 28, 30, 30));
    ASSERT_TRUE(game.toggleDcLink(30, 28, 32, 30));
    ASSERT_TRUE(game.toggleSignalLink(30, 30, 32, 30, 0, 0));
    ASSERT_TRUE(game.toggleSignalMeasureLink(30, 30, 30, 32));
    ASSERT_TRUE(game.toggleSignalLink(32, 30, 30, 32, 0, 0));
    expectRoundTrip(game);

    EXPECT_TRUE(game.deleteControl(30, 30));
    EXPECT_EQ(game.at(30, 30).type, EMPTY);
    // Only the wires between the other machines are left.
    ASSERT_EQ(game.dcConnections.size(), 1u);
    EXPECT_EQ(game.dcConnections[0].bx, 32);
    ASSERT_EQ(game.signalConnections.size(), 1u);
    EXPECT_EQ(game.signalConnections[0].ax, 32);
    EXPECT_TRUE(game.signalMeasureConnections.empty());
    expectRoundTrip(game);
}

TEST(DeleteControl, PowerPoleTakesItsCables) {
    Game game;
    ASSERT_TRUE(game.placeGenerator(40, 40));
    ASSERT_TRUE(game.placePowerPole(44, 40));
    ASSERT_TRUE(game.placePowerPole(48, 40));
    ASSERT_TRUE(game.togglePowerLink(40, 40, 44, 40));
    ASSERT_TRUE(game.togglePowerLink(44, 40, 48, 40));
    // Closes a triangle, so one cable does not touch the pole at (44, 40) and must outlive it.
    ASSERT_TRUE(game.togglePowerLink(40, 40, 48, 40));
    EXPECT_TRUE(game.deleteControl(44, 40));
    ASSERT_EQ(game.powerConnections.size(), 1u);
    EXPECT_TRUE(game.hasPowerLink(40, 40, 48, 40));
    expectRoundTrip(game);
}

// The signal pass runs when wires went, so the 5 V state follows the edit before the next step.
TEST(DeleteControl, PowerFollowsTheLostWiresAtOnce) {
    Game game;
    Tile& generator = game.at(7, 7);
    generator.type = COAL_GENERATOR;
    generator.generatorEnabled = true;
    generator.generatorCoal = 5;
    game.at(5, 5).type = POWER_SUPPLY;
    game.at(9, 5).type = SENSOR;
    ASSERT_TRUE(game.togglePowerLink(7, 7, 5, 5));
    ASSERT_TRUE(game.toggleDcLink(5, 5, 9, 5));
    // The toggles alone brought power; no step was run, and none runs between the delete and the
    // checks below.
    ASSERT_TRUE(game.at(9, 5).dcPowered);

    EXPECT_TRUE(game.deleteControl(5, 5));
    EXPECT_FALSE(game.at(9, 5).dcPowered);
    EXPECT_TRUE(game.dcConnections.empty());
    EXPECT_TRUE(game.powerConnections.empty());
}

// Items carry a producer's number as source, so a reused number could make new cargo collide with
// what the deleted machine sent out. The next machine therefore gets a higher number.
TEST(DeleteControl, ProducerNumberIsNotGivenBack) {
    Game game;
    ASSERT_TRUE(game.placeWaterSource(20, 20));
    const uint64_t first = game.at(20, 20).producerNumber;
    ASSERT_TRUE(game.deleteControl(20, 20));
    ASSERT_TRUE(game.placeWaterSource(20, 20));
    EXPECT_GT(game.at(20, 20).producerNumber, first);
}

// ---------------------------------------------------------------------------------------------------------------
// Along a line

struct LineCase {
    int fromX, fromY, toX, toY;
    // Compared as a set: a missing or extra cell fails, the order of the visit does not matter.
    std::vector<std::pair<int, int>> visited;
};

TEST(DeleteControlsAlongLine, VisitsTheBresenhamCellsWithBothEnds) {
    // From (20, 20) to (23, 21) the exact y is 20.33 at x = 21 and 20.67 at x = 22, rounded to 20
    // and 21. The third case is steep, so there y advances by one per cell and x is rounded; the
    // last is a single cell.
    const LineCase cases[] = {
        {20, 20, 23, 21, {{20, 20}, {21, 20}, {22, 21}, {23, 21}}},
        {23, 21, 20, 20, {{23, 21}, {22, 21}, {21, 20}, {20, 20}}},
        {20, 20, 21, 23, {{20, 20}, {20, 21}, {21, 22}, {21, 23}}},
        {20, 20, 23, 23, {{20, 20}, {21, 21}, {22, 22}, {23, 23}}},
        {22, 22, 22, 22, {{22, 22}}},
    };
    for (const LineCase& c : cases) {
        Game game;
        // Pipes on every cell of the 4 x 4 square.
        for (int y = 20; y < 24; ++y) {
            for (int x = 20; x < 24; ++x) ASSERT_TRUE(game.placeWaterPipe(x, y));
        }
        EXPECT_TRUE(game.deleteControlsAlongLine(c.fromX, c.fromY, c.toX, c.toY));
        for (int y = 20; y < 24; ++y) {
            for (int x = 20; x < 24; ++x) {
                const bool onLine = std::find(c.visited.begin(), c.visited.end(), std::pair{x, y}) != c.visited.end();
                EXPECT_EQ(game.at(x, y).type, onLine ? EMPTY : WATER_PIPE)
                    << "line " << c.fromX << "," << c.fromY << " -> " << c.toX << "," << c.toY << " at " << x << ","
                    << y;
            }
        }
    }
}

TEST(DeleteControlsAlongLine, ResultTellsWhetherAnythingWent) {
    Game game;
    const std::string before = mapText(game);
    EXPECT_FALSE(game.deleteControlsAlongLine(10, 20, 30, 25));
    EXPECT_SAME_MAP(mapText(game), before);
    // Refused cells do not end the walk.
    game.at(12, 20).type = WALL;
    // On the line: five columns at a slope of 5 / 20 give y = 21.25, rounded to 21.
    ASSERT_TRUE(game.placeWaterPipe(15, 21));
    EXPECT_TRUE(game.deleteControlsAlongLine(10, 20, 30, 25));
    EXPECT_EQ(game.at(15, 21).type, EMPTY);
    EXPECT_EQ(game.at(12, 20).type, WALL);
}

TEST(DeleteControlsAlongLine, FarEndsOffTheGridAreSafe) {
    Game game;
    for (int x = 70; x < GRID_W; ++x) ASSERT_TRUE(game.placeWaterPipe(x, 30));
    // The distance is 2147483647 - 70 = 2147483577; doubled, as Bresenham's error term commonly
    // is, it no longer fits an int. The ten pipes up to the right edge must go all the same.
    EXPECT_TRUE(game.deleteControlsAlongLine(70, 30, INT_MAX, 30));
    for (int x = 70; x < GRID_W; ++x) EXPECT_EQ(game.at(x, 30).type, EMPTY) << x;
    EXPECT_FALSE(game.deleteControlsAlongLine(INT_MAX, INT_MAX, INT_MAX - 5, INT_MAX));
    EXPECT_FALSE(game.deleteControlsAlongLine(-5, -5, INT_MIN, INT_MIN));
}

// ---------------------------------------------------------------------------------------------------------------
// Cargo

TEST(DeleteCargo, ErasesTheFirstMatchOnly) {
    Game game;
    game.nextProducerNumber = 1000;
    int rx = 0;
    int ry = 0;
    ASSERT_TRUE(game.connectBeltsAlongLine(20, 20, 24, 20, rx, ry));
    addItem(game, 20, 20, E, 7);
    addItem(game, 21, 20, E, 8).id.label = "A";
    // Same source and serial as the item before, only the label differs.
    addItem(game, 22, 20, E, 8).id.label = "B";
    const std::string before = mapText(game);

    // Serial 7 and source 900 both exist, but a zero in either part, or a source that does not go
    // with the serial, finds nothing.
    EXPECT_FALSE(game.deleteCargo(CargoId{0, 7, ""}));
    EXPECT_FALSE(game.deleteCargo(CargoId{900, 0, ""}));
    EXPECT_FALSE(game.deleteCargo(CargoId{901, 7, ""}));
    EXPECT_SAME_MAP(mapText(game), before);

    // The label is not compared.
    EXPECT_TRUE(game.deleteCargo(CargoId{900, 8, "B"}));
    ASSERT_EQ(game.items.size(), 2u);
    EXPECT_EQ(game.items[0].id.serial, 7u);
    // Label B was asked for, yet the item labelled A went, as it stands first in the list.
    EXPECT_EQ(game.items[1].id.label, "B");
    EXPECT_EQ(game.at(21, 20).type, BELT);
    expectRoundTrip(game);
}

} // namespace
