// Belts, water pipes and water sources: which cells a belt step joins and what it writes, belts under and onto
// bridges, the axis-stepping line walks with their reached cell, belt speed painting and credits, and producer
// numbers of water sources. Every refusal leaves the map text as it was; every result reads back.

#include "MapTextSupport.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using maptext::mapText;
using maptext::Snapshot;

// The world reads back and writes the same text again (after the signal pass that reading runs).
void expectRoundTrip(const Game& game) {
    // The argument stays untouched: the signal pass runs on a copy. Comparing with the text of the
    // raw game would fail for a world whose sensor signals are not settled yet, because the world
    // read back has already been through that pass.
    Game settled = game;
    settled.applySensorSignals(0.0f);
    Game copy;
    // In a helper, ASSERT returns from the helper only. The calling test records the failure and
    // carries on with its next statement.
    ASSERT_TRUE(copy.readMap(mapText(game)));
    EXPECT_TRUE(mapText(copy) == mapText(settled));
}

// Cargo with an identity the reader accepts: source 900 belongs to no machine and lies below the next number.
Item& addItem(Game& game, int x, int y, Dir facing, uint64_t serial, int layer = 0) {
    // The counter is raised to at least 1000 and never lowered, so it stays above source number
    // 900 and keeps a higher value that the test reached before.
    game.nextProducerNumber = std::max<uint64_t>(game.nextProducerNumber, 1000);
    Item& item = maptext::addItem(game, x, y, facing, LOG, 900, serial);
    item.layer = layer;
    return item;
}

// Builds one cell of the given kind the way the tools do.
void build(Game& game, TileType type, int x, int y) {
    // The prepared belt faces S while the step under test goes W, so a direction that was
    // overwritten shows up as a difference. EMPTY needs no work because a fresh cell already is
    // empty.
    switch (type) {
    case EMPTY:
        break;
    case BELT:
        maptext::put(game, x, y, BELT, S);
        break;
    case WALL:
        maptext::put(game, x, y, WALL);
        break;
    case SOURCE:
        ASSERT_TRUE(game.addSource(x, y));
        break;
    case SINK:
        ASSERT_TRUE(game.addSink(x, y));
        break;
    case OVEN:
        ASSERT_TRUE(game.placeOrRotateOven(x, y));
        break;
    case SMELTER:
        ASSERT_TRUE(game.placeOrRotateSmelter(x, y));
        break;
    case FILLER:
        ASSERT_TRUE(game.placeOrRotateFiller(x, y));
        break;
    case STORAGE:
        ASSERT_TRUE(game.placeOrRotateStorage(x, y));
        break;
    case SHOP:
        ASSERT_TRUE(game.placeOrRotateShop(x, y));
        break;
    case COAL_GENERATOR:
        ASSERT_TRUE(game.placeGenerator(x, y));
        break;
    case INJECTION_MOLDER:
        ASSERT_TRUE(game.placeOrRotateInjectionMolder(x, y));
        break;
    case ARM:
        ASSERT_TRUE(game.placeOrRotateArm(x, y));
        break;
    case DISTRIBUTOR_IN:
        ASSERT_TRUE(game.placeOrRotateDistributor(x, y));
        break;
    case MIXER_MAIN:
        ASSERT_TRUE(game.placeOrRotateMixer(x, y));
        break;
    case WATER_PIPE:
        ASSERT_TRUE(game.placeWaterPipe(x, y));
        break;
    case TUNNEL_OUT:
        // The entry is the first pair of coordinates and the exit the second, so the exit lands on
        // the requested cell. For (19, 20) the entry goes to (19, 25), out of the way of the step.
        ASSERT_TRUE(game.placeTunnel(x, y + 5, x, y));
        break;
    default:
        // A table row with a kind that has no builder fails here instead of silently testing a
        // step on empty ground.
        FAIL() << "no builder for type " << type;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// One belt step

struct StepCase {
    // Both kinds describe the cells before the step, and joined is the expected return value of
    // connectBelt.
    TileType from;
    TileType to;
    bool joined;
};

// Every step goes west from (20, 20) to (19, 20).
TEST(ConnectBelt, WhichKindsJoinAndWhatTheyBecome) {
    // The relation is not symmetric: an oven or a storage takes a belt as target but refuses to be
    // the start of one. Belts, sources, sinks and bare ground can start a step. Arms,
    // distributors, mixers, walls, pipes and tunnel exits refuse one as target.
    const StepCase cases[] = {
        {EMPTY, EMPTY, true},         {BELT, EMPTY, true},
        {SOURCE, EMPTY, true},        {SINK, EMPTY, true},
        {BELT, BELT, true},           {BELT, SINK, true},
        {BELT, SOURCE, true},         {EMPTY, OVEN, true},
        {BELT, SMELTER, true},        {BELT, FILLER, true},
        {BELT, STORAGE, true},        {BELT, SHOP, true},
        {BELT, COAL_GENERATOR, true}, {BELT, INJECTION_MOLDER, true},
        {OVEN, EMPTY, false},         {STORAGE, EMPTY, false},
        {WALL, EMPTY, false},         {WATER_PIPE, EMPTY, false},
        {BELT, ARM, false},           {BELT, DISTRIBUTOR_IN, false},
        {BELT, MIXER_MAIN, false},    {BELT, WALL, false},
        {BELT, WATER_PIPE, false},    {BELT, TUNNEL_OUT, false},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.from << " to " << c.to);
        // Each row gets its own world, so a tile written by one row cannot influence the next.
        Game game;
        build(game, c.from, 20, 20);
        build(game, c.to, 19, 20);
        // These are copies, not references, since the step writes into the same tiles and the old
        // values are needed for the comparison afterwards.
        const Tile fromBefore = game.at(20, 20);
        const Tile toBefore = game.at(19, 20);
        const Snapshot before(game);
        ASSERT_EQ(game.connectBelt(20, 20, 19, 20), c.joined);
        // A refused step must leave both cells alone, including an EMPTY target that would
        // otherwise have become a belt. The checks below describe joined cells only.
        if (!c.joined) {
            EXPECT_TRUE(Snapshot(game) == before);
            continue;
        }
        const Tile& from = game.at(20, 20);
        const Tile& to = game.at(19, 20);
        // Only bare ground changes its kind. A SOURCE as start stays a SOURCE and merely turns to
        // W, the direction of the step.
        EXPECT_EQ(from.type, c.from == EMPTY ? BELT : c.from);
        EXPECT_EQ(from.dir, W);
        EXPECT_EQ(to.type, c.to == EMPTY ? BELT : c.to);
        // The target takes the direction of the step only when it was bare ground. A belt that was
        // already there keeps facing S, so joining into the side of a line does not bend it.
        EXPECT_EQ(to.dir, c.to == EMPTY ? W : toBefore.dir);
        // Nothing but type and direction is written.
        EXPECT_EQ(from.producerNumber, fromBefore.producerNumber);
        EXPECT_EQ(to.producerNumber, toBefore.producerNumber);
        expectRoundTrip(game);
    }
}

TEST(ConnectBelt, OnlyOrthogonalNeighboursOnTheGrid) {
    Game game;
    const Snapshot before(game);
    // Each entry holds x and y of the start, then of the target. The grid ends at (79, 59), so
    // (80, 59) is outside. In the last entry INT_MIN - INT_MAX does not fit an int and would be 1
    // if it wrapped, which looks like a neighbouring column; the step must be refused all the
    // same.
    const std::vector<std::vector<int>> steps = {{20, 20, 21, 21},        {20, 20, 22, 20}, {20, 20, 20, 20},
                                                 {0, 0, -1, 0},           {-1, 0, 0, 0},    {79, 59, 80, 59},
                                                 {INT_MAX, 0, INT_MIN, 0}};
    for (const auto& s : steps) EXPECT_FALSE(game.connectBelt(s[0], s[1], s[2], s[3])) << s[0] << "," << s[1];
    EXPECT_TRUE(Snapshot(game) == before);
}

TEST(ConnectBelt, SpeedAndCargoOfTheCellsStay) {
    Game game;
    // A speed other than the default shows whether turning the belt rewrites the whole tile. The
    // belt made by the step at (21, 20) gets the default 3 and does not inherit the 5.
    maptext::put(game, 20, 20, BELT, N).beltSpeed = 5;
    addItem(game, 20, 20, N, 1);
    ASSERT_TRUE(game.connectBelt(20, 20, 21, 20));
    EXPECT_EQ(game.at(20, 20).dir, E);
    EXPECT_EQ(game.at(20, 20).beltSpeed, 5);
    EXPECT_EQ(game.at(21, 20).beltSpeed, 3);
    EXPECT_EQ(game.items.size(), 1u);
    expectRoundTrip(game);
}

// An east-facing bridge over (30, 30): ramps on (29, 30) and (31, 30).
class BeltsAtBridge : public ::testing::Test {
protected:
    // SetUp runs before each test of the fixture on a new object, so both tests start from the
    // same untouched bridge. If the assertion fails, the test body is not run.
    void SetUp() override { ASSERT_TRUE(game.placeOrRotateBridge(30, 30)); }
    Game game;
};

TEST_F(BeltsAtBridge, CrossUnderTheMiddleAtRightAngles) {
    // The first step turns the ground under the deck into a belt facing S, and the second starts
    // from that belt. Both run across the east-facing bridge, the only direction in which the
    // middle accepts them here.
    ASSERT_TRUE(game.connectBelt(30, 29, 30, 30));
    ASSERT_TRUE(game.connectBelt(30, 30, 30, 31));
    const Tile& middle = game.at(30, 30);
    EXPECT_EQ(middle.type, BELT);
    EXPECT_EQ(middle.dir, S);
    EXPECT_EQ(middle.bridgePart, 1);
    EXPECT_EQ(middle.bridgeDir, E);
    // The deck is kept apart from the ground in upperTiles, indexed row by row as y * GRID_W + x,
    // here 30 * 80 + 30 = 2430. The crossing belt must not replace it.
    EXPECT_EQ(game.upperTiles[30 * GRID_W + 30].type, BELT);
    expectRoundTrip(game);
}

TEST_F(BeltsAtBridge, RunOntoAndOffTheRampsOnlyAlongTheBridge) {
    const Snapshot before(game);
    EXPECT_FALSE(game.connectBelt(29, 30, 30, 30)); // from a ramp into the middle, along the bridge
    EXPECT_FALSE(game.connectBelt(31, 30, 30, 30));
    EXPECT_FALSE(game.connectBelt(29, 30, 28, 30)); // off the west ramp going west
    EXPECT_FALSE(game.connectBelt(32, 30, 31, 30)); // onto the east ramp going west
    EXPECT_FALSE(game.connectBelt(29, 29, 29, 30)); // onto a ramp from the side
    EXPECT_FALSE(game.connectBelt(29, 30, 29, 31));
    EXPECT_TRUE(Snapshot(game) == before);

    ASSERT_TRUE(game.connectBelt(28, 30, 29, 30)); // onto the west ramp
    ASSERT_TRUE(game.connectBelt(31, 30, 32, 30)); // off the east ramp
    // A step onto or off a ramp turns only the bare cell beside it into a belt. The ramps
    // themselves keep type BRIDGE and their direction.
    for (const int x : {29, 31}) {
        EXPECT_EQ(game.at(x, 30).type, BRIDGE);
        EXPECT_EQ(game.at(x, 30).dir, E);
    }
    EXPECT_EQ(game.at(28, 30).type, BELT);
    EXPECT_EQ(game.at(28, 30).dir, E);
    EXPECT_EQ(game.at(32, 30).type, BELT);
    EXPECT_EQ(game.at(32, 30).dir, E);
    expectRoundTrip(game);
}

// ---------------------------------------------------------------------------------------------------------------
// Belt lines

struct WalkCase {
    int toX, toY;
    std::vector<std::pair<int, int>> cells; // the start, then every cell reached, in order
};

TEST(ConnectBeltsAlongLine, StepsAlongTheLargerDistanceWithTiesToX) {
    // The axis is chosen anew at each step from the distance that remains. Towards (21, 23) it is
    // 1 by 3, then 1 by 2, so y moves twice; at (20, 22) it is 1 by 1 and the tie goes to x,
    // giving (21, 22) before (21, 23).
    const WalkCase cases[] = {
        {23, 21, {{20, 20}, {21, 20}, {22, 20}, {23, 20}, {23, 21}}},
        {21, 23, {{20, 20}, {20, 21}, {20, 22}, {21, 22}, {21, 23}}},
        {18, 18, {{20, 20}, {19, 20}, {19, 19}, {18, 19}, {18, 18}}},
        {20, 17, {{20, 20}, {20, 19}, {20, 18}, {20, 17}}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "to " << c.toX << "," << c.toY);
        Game game;
        // The start value -1 is no cell of the grid, so a walk that forgets to report the reached
        // cell is noticed.
        int rx = -1;
        int ry = -1;
        ASSERT_TRUE(game.connectBeltsAlongLine(20, 20, c.toX, c.toY, rx, ry));
        EXPECT_EQ(rx, c.toX);
        EXPECT_EQ(ry, c.toY);
        for (std::size_t i = 0; i < c.cells.size(); ++i) {
            const auto [x, y] = c.cells[i];
            // Both neighbour indexes are clamped, so the last cell is its own successor and the
            // first its own predecessor. The direction below uses the successor except at the last
            // cell, where only the predecessor gives a step.
            const auto [nx, ny] = c.cells[std::min(i + 1, c.cells.size() - 1)];
            const auto [px, py] = c.cells[i == 0 ? 0 : i - 1];
            // Each cell points at the next; the last keeps the direction it was reached in.
            const Dir expected = i + 1 < c.cells.size() ? dirFromDelta(nx - x, ny - y) : dirFromDelta(x - px, y - py);
            EXPECT_EQ(game.at(x, y).type, BELT) << x << "," << y;
            EXPECT_EQ(game.at(x, y).dir, expected) << x << "," << y;
        }
        int belts = 0;
        // Counting over the whole grid catches belts laid beside the expected path, which the loop
        // over the listed cells would miss. The first case must give exactly 5.
        for (const Tile& tile : game.tiles) belts += tile.type == BELT ? 1 : 0;
        EXPECT_EQ(belts, static_cast<int>(c.cells.size()));
        expectRoundTrip(game);
    }
}

TEST(ConnectBeltsAlongLine, StopsAtTheFirstRefusedStep) {
    Game game;
    maptext::put(game, 23, 20, WALL);
    int rx = -1;
    int ry = -1;
    // The result is true as soon as one step has joined, even if the target was not reached. The
    // steps before the wall are kept, and nothing is laid behind it at (24, 20).
    EXPECT_TRUE(game.connectBeltsAlongLine(20, 20, 25, 20, rx, ry));
    EXPECT_EQ(rx, 22);
    EXPECT_EQ(ry, 20);
    EXPECT_EQ(game.at(22, 20).type, BELT);
    EXPECT_EQ(game.at(24, 20).type, EMPTY);
    // The next drag step goes on from the reached cell, around the wall.
    EXPECT_TRUE(game.connectBeltsAlongLine(rx, ry, 22, 22, rx, ry));
    EXPECT_EQ(game.at(22, 20).dir, S);

    Game blocked;
    maptext::put(blocked, 21, 20, WALL);
    const Snapshot before(blocked);
    // With the very first step refused the result is false, the reached cell is the start, and the
    // start itself does not become a belt either.
    EXPECT_FALSE(blocked.connectBeltsAlongLine(20, 20, 25, 20, rx, ry));
    EXPECT_EQ(rx, 20);
    EXPECT_EQ(ry, 20);
    EXPECT_TRUE(Snapshot(blocked) == before);

    // A walk to its own start has no step to make, so it reports false but still writes the
    // reached cell.
    EXPECT_FALSE(blocked.connectBeltsAlongLine(30, 30, 30, 30, rx, ry));
    EXPECT_EQ(rx, 30);
    EXPECT_EQ(ry, 30);
}

TEST(ConnectBeltsAlongLine, EndsOnAMachineFacingIt) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateOven(23, 20));
    ASSERT_TRUE(game.placeOrRotateOven(23, 20)); // faces S
    int rx = -1;
    int ry = -1;
    // The step from (22, 20) into the oven joins, the one from the oven to (24, 20) is refused, so
    // the walk ends on the machine. The oven keeps facing S although the belt arrives going E.
    EXPECT_TRUE(game.connectBeltsAlongLine(20, 20, 26, 20, rx, ry));
    // The oven takes the belt but no belt leaves it.
    EXPECT_EQ(rx, 23);
    EXPECT_EQ(ry, 20);
    EXPECT_EQ(game.at(22, 20).dir, E);
    EXPECT_EQ(game.at(23, 20).type, OVEN);
    EXPECT_EQ(game.at(23, 20).dir, S);
    EXPECT_EQ(game.at(24, 20).type, EMPTY);
    expectRoundTrip(game);

    const Snapshot before(game);
    // Going S, the way the oven faces, makes no difference: a belt line cannot start on it.
    EXPECT_FALSE(game.connectBeltsAlongLine(23, 20, 23, 25, rx, ry));
    EXPECT_TRUE(Snapshot(game) == before);
}

TEST(ConnectBeltsAlongLine, EndsAtTheGridEdge) {
    Game game;
    int rx = -1;
    int ry = -1;
    // The target may lie far off the grid. From 77 the walk joins 78 and 79, and the step to 80 is
    // refused.
    EXPECT_TRUE(game.connectBeltsAlongLine(77, 40, INT_MAX, 40, rx, ry));
    EXPECT_EQ(rx, 79);
    EXPECT_EQ(ry, 40);
    // The start is off the grid, so no step joins. The distance INT_MIN - 40 in y does not fit an
    // int, which the choice of the axis has to cope with.
    EXPECT_FALSE(game.connectBeltsAlongLine(-3, 40, INT_MIN, INT_MIN, rx, ry));
}

// ---------------------------------------------------------------------------------------------------------------
// Belt speed

TEST(PaintBeltSpeed, SpeedsOutsideTheLevelsAreRefused) {
    Game game;
    // A real belt lies on the painted cell, so the refusal can only come from the speed. The tests
    // here accept 0 and 5, and refuse the neighbours -1 and 6.
    game.at(20, 20).type = BELT;
    const Snapshot before(game);
    for (const int speed : {-1, 6, INT_MIN, INT_MAX}) EXPECT_FALSE(game.paintBeltSpeedAlongLine(20, 20, 20, 20, speed));
    EXPECT_TRUE(Snapshot(game) == before);
}

TEST(PaintBeltSpeed, ChangesBeltsAndRampsAndTheirCreditsOnly) {
    Game game;
    // Set before anything is built, so that no number given out in this test can meet 900, the
    // source number of the cargo.
    game.nextProducerNumber = 1000;
    int rx = 0;
    int ry = 0;
    ASSERT_TRUE(game.connectBeltsAlongLine(20, 20, 26, 20, rx, ry));
    ASSERT_TRUE(game.placeWaterPipe(27, 20));
    ASSERT_TRUE(game.placeOrRotateShop(24, 21));
    // The checks below find cargo by its index in items, so the order of these calls matters: 0
    // and 1 ride the long belt, 2 is on the deck, 3 on the crossing belt.
    addItem(game, 21, 20, E, 1).beltCredit = 2;
    addItem(game, 25, 20, E, 2).beltCredit = 2;
    // A bridge over a crossing belt, with cargo on the deck and on the belt under it.
    ASSERT_TRUE(game.placeOrRotateBridge(30, 30));
    ASSERT_TRUE(game.connectBelt(30, 29, 30, 30));
    addItem(game, 30, 30, E, 3, 1).beltCredit = 1;
    addItem(game, 30, 29, S, 4).beltCredit = 1;
    ASSERT_TRUE(game.placeWaterPipe(30, 31));

    // The line starts on bare ground at (19, 20), which is skipped without ending the walk. Belts
    // 20 to 23 are painted; the credit of the cargo at 21 drops to 0, while the cargo at 25 lies
    // past the end and keeps its 2.
    EXPECT_TRUE(game.paintBeltSpeedAlongLine(19, 20, 23, 20, 5));
    for (int x = 20; x <= 26; ++x) EXPECT_EQ(game.at(x, 20).beltSpeed, x <= 23 ? 5 : 3) << x;
    EXPECT_EQ(game.items[0].beltCredit, 0);
    EXPECT_EQ(game.items[1].beltCredit, 2);
    // Again at the same speed: nothing to change.
    const Snapshot painted(game);
    // The result tells whether some speed changed, not whether the line met a belt.
    EXPECT_FALSE(game.paintBeltSpeedAlongLine(19, 20, 23, 20, 5));
    EXPECT_TRUE(Snapshot(game) == painted);

    EXPECT_TRUE(game.paintBeltSpeedAlongLine(28, 30, 32, 30, 0));
    EXPECT_EQ(game.at(29, 30).beltSpeed, 0);
    EXPECT_EQ(game.at(30, 30).beltSpeed, 0);
    EXPECT_EQ(game.at(31, 30).beltSpeed, 0);
    EXPECT_EQ(game.items[2].beltCredit, 0); // on the deck above the repainted middle
    // This cargo is on (30, 29), one row above the painted line, so its credit stays.
    EXPECT_EQ(game.items[3].beltCredit, 1);
    // Other kinds are passed over.
    EXPECT_FALSE(game.paintBeltSpeedAlongLine(24, 21, 24, 21, 1));
    EXPECT_FALSE(game.paintBeltSpeedAlongLine(30, 31, 30, 31, 1));
    EXPECT_FALSE(game.paintBeltSpeedAlongLine(27, 20, 27, 20, 1));
    expectRoundTrip(game);
}

TEST(PaintBeltSpeed, WalksTheBresenhamLine) {
    Game game;
    // Both rows are filled with belts, so a walk that strays from the line paints a cell where the
    // check below expects the default 3.
    for (int y = 20; y < 22; ++y) {
        for (int x = 20; x < 24; ++x) game.at(x, y).type = BELT;
    }
    EXPECT_TRUE(game.paintBeltSpeedAlongLine(20, 20, 23, 21, 1));
    // The exact line has y = 20.33 at x = 21 and 20.67 at x = 22, rounded to 20 and 21. It moves
    // diagonally between these two, unlike the belt walk, which changes one axis at a time.
    const std::vector<std::pair<int, int>> line = {{20, 20}, {21, 20}, {22, 21}, {23, 21}};
    for (int y = 20; y < 22; ++y) {
        for (int x = 20; x < 24; ++x) {
            const bool on = std::find(line.begin(), line.end(), std::pair{x, y}) != line.end();
            EXPECT_EQ(game.at(x, y).beltSpeed, on ? 1 : 3) << x << "," << y;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Water pipes and sources

using PlaceCell = bool (Game::*)(int, int);

// The parameter is the placing method itself. Pipe and source share a signature and the same rules
// about free ground, so each test body runs once for either.
class WaterCell : public ::testing::TestWithParam<PlaceCell> {};

TEST_P(WaterCell, OnlyOnFreeEmptyGround) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateBridge(30, 30));
    game.at(20, 20).type = BELT;
    maptext::put(game, 21, 20, WALL);
    // The item is put in directly, without the identity that addItem supplies. That is enough to
    // occupy the cell, but it is removed again before the world is read back.
    game.items.emplace_back(22, 20, E, LOG); // cargo pushed onto bare ground
    const Snapshot before(game);
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{30, 30}, {29, 30}, {20, 20}, {21, 20}, {22, 20}, {-1, 5}, {80, 5}}) {
        EXPECT_FALSE((game.*GetParam())(x, y)) << x << "," << y;
    }
    EXPECT_TRUE(Snapshot(game) == before);
    EXPECT_TRUE((game.*GetParam())(23, 20));
    // The second call finds the cell taken by the first. Unlike the placeOrRotate commands, these
    // do not act on their own machine.
    EXPECT_FALSE((game.*GetParam())(23, 20));
    game.items.clear();
    expectRoundTrip(game);
}

INSTANTIATE_TEST_SUITE_P(PipeAndSource, WaterCell, ::testing::Values(&Game::placeWaterPipe, &Game::placeWaterSource));

TEST(WaterPipe, IsAFreshTileWithoutDirection) {
    Game game;
    ASSERT_TRUE(game.placeWaterPipe(20, 20));
    Tile expected;
    expected.type = WATER_PIPE;
    Game reference;
    // The reference holds a default tile with nothing but its type set, so any other stored field
    // that the command wrote would make the two texts differ.
    reference.at(20, 20) = expected;
    EXPECT_TRUE(mapText(game) == mapText(reference));
}

TEST(WaterPipesAlongLine, LaysFromTheCellAfterTheStart) {
    Game game;
    int rx = -1;
    int ry = -1;
    // The start is where the drag already is and gets no pipe. The walk follows the belt rule: 2
    // by 1 moves x to (21, 20), the tie moves x again to (22, 20), then y.
    EXPECT_TRUE(game.placeWaterPipesAlongLine(20, 20, 22, 21, rx, ry));
    EXPECT_EQ(rx, 22);
    EXPECT_EQ(ry, 21);
    EXPECT_EQ(game.at(20, 20).type, EMPTY);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{21, 20}, {22, 20}, {22, 21}}) {
        EXPECT_EQ(game.at(x, y).type, WATER_PIPE) << x << "," << y;
    }
    expectRoundTrip(game);
}

TEST(WaterPipesAlongLine, PassesThroughPipesAndStopsBeforeMachines) {
    Game game;
    for (int x = 20; x <= 25; ++x) ASSERT_TRUE(game.placeWaterPipe(x, 20));
    const Snapshot before(game);
    int rx = -1;
    int ry = -1;
    // Existing pipes let the walk through to the end, but the result is false because no new pipe
    // was laid. Reached cell and result must therefore be read separately.
    EXPECT_FALSE(game.placeWaterPipesAlongLine(20, 20, 25, 20, rx, ry));
    EXPECT_EQ(rx, 25);
    EXPECT_EQ(ry, 20);
    EXPECT_TRUE(Snapshot(game) == before);

    ASSERT_TRUE(game.placeOrRotateInjectionMolder(28, 20));
    // The walk crosses the old pipes up to 25, lays 26 and 27 and stops in front of the molder. A
    // belt walk would have ended on the machine instead.
    EXPECT_TRUE(game.placeWaterPipesAlongLine(20, 20, 30, 20, rx, ry));
    EXPECT_EQ(rx, 27);
    EXPECT_EQ(game.at(26, 20).type, WATER_PIPE);
    EXPECT_EQ(game.at(27, 20).type, WATER_PIPE);
    EXPECT_EQ(game.at(28, 20).type, INJECTION_MOLDER);
    EXPECT_EQ(game.at(29, 20).type, EMPTY);

    EXPECT_TRUE(game.placeWaterPipesAlongLine(77, 40, INT_MAX, 40, rx, ry));
    EXPECT_EQ(rx, 79);
    expectRoundTrip(game);
}

TEST(WaterSource, EachGetsTheNextProducerNumber) {
    Game game;
    const uint64_t first = game.nextProducerNumber;
    ASSERT_TRUE(game.placeWaterSource(20, 20));
    // An oven takes its number from the same counter, so the second water source gets first + 2
    // and not first + 1.
    ASSERT_TRUE(game.placeOrRotateOven(21, 20));
    ASSERT_TRUE(game.placeWaterSource(22, 20));
    EXPECT_EQ(game.at(20, 20).producerNumber, first);
    EXPECT_EQ(game.at(21, 20).producerNumber, first + 1);
    EXPECT_EQ(game.at(22, 20).producerNumber, first + 2);
    EXPECT_EQ(game.nextProducerNumber, first + 3);
    EXPECT_EQ(game.at(20, 20).dir, NONE);
    expectRoundTrip(game);
}

TEST(WaterSource, RefusedWhenNoStorableNumberIsLeft) {
    Game game;
    // The limit is tested from both sides: with the counter at max - 1 the source is refused,
    // while max - 2 is still given out and the resulting world must read back.
    game.nextProducerNumber = std::numeric_limits<uint64_t>::max() - 1;
    const Snapshot before(game);
    EXPECT_FALSE(game.placeWaterSource(20, 20));
    EXPECT_TRUE(Snapshot(game) == before);
    EXPECT_EQ(game.nextProducerNumber, std::numeric_limits<uint64_t>::max() - 1);
    game.nextProducerNumber = std::numeric_limits<uint64_t>::max() - 2;
    EXPECT_TRUE(game.placeWaterSource(20, 20));
    expectRoundTrip(game);
}

} // namespace
