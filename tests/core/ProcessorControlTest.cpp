// Kiln and smelter rules on a small grid of the test's own.

#include "OvenControl.h"
#include "SmelterControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// These tests pin how the kiln and smelter rules treat a Tile, which holds the state of one
// machine. Placing, turning and removing run once per machine type through the common Control
// interface on a TestGrid, which lets a test plant obstacles and see what was cleared. The
// remaining tests need no grid: they build a lone Tile, put cargo in with enter, let time pass
// with advance and take products out with release. After these steps they compare the load, the
// queues, their traces and the progress, which have to change together.
class TestGrid : public ControlGrid {
public:
    // Cells are stored row by row in one vector that is never resized, so a Tile reference taken
    // from at() stays valid for the whole test.
    TestGrid(int w, int h) : w_(w), h_(h), tiles_(static_cast<size_t>(w * h)) {}
    bool inGrid(int x, int y) const override { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    // There is no bounds check, so coordinates must have passed inGrid first. In a grid 4 wide,
    // (1, 2) is index 2 * 4 + 1 = 9.
    Tile& at(int x, int y) override { return tiles_[static_cast<size_t>(y * w_ + x)]; }
    const Tile& at(int x, int y) const override { return tiles_[static_cast<size_t>(y * w_ + x)]; }
    bool hasItem(int x, int y) const override {
        return std::find(items.begin(), items.end(), std::pair{x, y}) != items.end();
    }
    // The call is logged even if nothing lies on the cell, so an empty removedAt proves that a
    // refusal never got this far. Duplicates on the cell are all erased.
    void removeItemsAt(int x, int y) override {
        removedAt.push_back({x, y});
        std::erase(items, std::pair{x, y});
    }

    std::vector<std::pair<int, int>> items;
    std::vector<std::pair<int, int>> removedAt;

private:
    int w_;
    int h_;
    std::vector<Tile> tiles_;
};

CargoTrace traced(uint64_t source, uint64_t serial) {
    return CargoTrace(source, serial);
}

// Builds the trace expected on a finished piece: the machine's producer number as source, then the
// serial and the label, with an empty second argument.
CargoTrace product(uint64_t source, uint64_t serial, const char* label) {
    return CargoTrace(CargoId{source, serial, label}, {});
}

// The name ends up in the generated test name, so it must be unique among the parameters and use
// only characters GoogleTest allows there.
struct Processor {
    const char* name;
    TileType type;
};

// GoogleTest builds a new fixture for every test and parameter, so each starts with an untouched
// grid. Valid cells are x 0 to 3 and y 0 to 2.
class ProcessorPlacing : public testing::TestWithParam<Processor> {
protected:
    const Control& rules() const { return controlFor(GetParam().type); }
    TileType type() const { return GetParam().type; }
    TestGrid grid{4, 3};
};

TEST_P(ProcessorPlacing, PlacesAFreshMachineFacingEastOnAnEmptyCell) {
    // A label left on an empty cell would survive if placing only wrote type and facing; the check
    // below shows that it is reset.
    grid.at(1, 1).producerLabel = "LEFTOVER";
    ASSERT_TRUE(rules().place(grid, 1, 1));
    const Tile& tile = grid.at(1, 1);
    EXPECT_EQ(tile.type, type());
    EXPECT_EQ(tile.dir, E);
    EXPECT_EQ(tile.producerNumber, 0u);
    EXPECT_EQ(tile.producerLabel, "");
    EXPECT_EQ(tile.ovenAcceptMask, 0x3u);
    // Both masks are checked whichever machine was placed, so a kiln also gets a full set of
    // smelter defaults and the reverse.
    EXPECT_EQ(tile.smelterAcceptMask, 0x1Cu);
}

// Each obstacle gets its own cell in row 0, so no refusal can be caused by an earlier one. In this
// 4 by 3 grid, x = 4 and y = 3 are the first coordinates outside.
TEST_P(ProcessorPlacing, RefusesOutsideOnBridgesOnItemsAndOnOtherMachines) {
    EXPECT_FALSE(rules().place(grid, -1, 0));
    EXPECT_FALSE(rules().place(grid, 4, 0));
    EXPECT_FALSE(rules().place(grid, 0, 3));

    grid.at(0, 0).bridgePart = 1;
    EXPECT_FALSE(rules().place(grid, 0, 0));
    EXPECT_EQ(grid.at(0, 0).type, EMPTY);

    grid.items.push_back({1, 0});
    EXPECT_FALSE(rules().place(grid, 1, 0));
    EXPECT_EQ(grid.at(1, 0).type, EMPTY);

    grid.at(2, 0).type = WALL;
    EXPECT_FALSE(rules().place(grid, 2, 0));
    EXPECT_EQ(grid.at(2, 0).type, WALL);

    const TileType other = type() == OVEN ? SMELTER : OVEN;
    grid.at(3, 0).type = other;
    // With a facing set, a wrongly accepted call that turned the other machine would show as S
    // instead of E.
    grid.at(3, 0).dir = E;
    EXPECT_FALSE(rules().place(grid, 3, 0));
    EXPECT_EQ(grid.at(3, 0).type, other);
    EXPECT_EQ(grid.at(3, 0).dir, E);
    // Placing must refuse a cell with cargo on it, not clear the cargo to make room.
    EXPECT_TRUE(grid.removedAt.empty());
}

TEST_P(ProcessorPlacing, PlacingAgainTurnsClockwiseAndKeepsTheContents) {
    ASSERT_TRUE(rules().place(grid, 2, 1));
    Tile& tile = grid.at(2, 1);
    tile.producerNumber = 5;
    tile.ovenWaiting.push_back(LOG);
    tile.smelterWaiting.push_back(IRON_ORE);
    tile.ovenProgress = 1.5f;
    tile.smelterProgress = 2.5f;
    // Zero differs from the mask of a fresh machine, so a turn that rebuilt the tile would be
    // caught here as well as by the contents.
    tile.ovenAcceptMask = 0;
    // Four turns from E come back to E, which checks the wrap-around after N as well as the
    // direction of turning.
    for (Dir expected : {S, W, N, E}) {
        ASSERT_TRUE(rules().place(grid, 2, 1));
        EXPECT_EQ(tile.dir, expected);
    }
    EXPECT_EQ(tile.type, type());
    EXPECT_EQ(tile.producerNumber, 5u);
    EXPECT_EQ(tile.ovenWaiting.size(), 1u);
    EXPECT_EQ(tile.smelterWaiting.size(), 1u);
    EXPECT_FLOAT_EQ(tile.ovenProgress, 1.5f);
    EXPECT_FLOAT_EQ(tile.smelterProgress, 2.5f);
    EXPECT_EQ(tile.ovenAcceptMask, 0u);
}

// The item check applies to turning too, not just to an empty cell: the second call fails and the
// facing stays E rather than becoming S.
TEST_P(ProcessorPlacing, AStandingMachineWithAnItemOnItsCellIsNotTurned) {
    ASSERT_TRUE(rules().place(grid, 2, 1));
    grid.items.push_back({2, 1});
    EXPECT_FALSE(rules().place(grid, 2, 1));
    EXPECT_EQ(grid.at(2, 1).dir, E);
}

// NONE has no clockwise neighbour, so the turn falls back to the facing of a newly placed machine.
TEST_P(ProcessorPlacing, AMachineWithoutFacingTurnsToEast) {
    ASSERT_TRUE(rules().place(grid, 2, 1));
    grid.at(2, 1).dir = NONE;
    EXPECT_TRUE(rules().place(grid, 2, 1));
    EXPECT_EQ(grid.at(2, 1).dir, E);
}

TEST_P(ProcessorPlacing, RemovingDiscardsContentsAndItemsOnTheCell) {
    ASSERT_TRUE(rules().place(grid, 1, 2));
    grid.at(1, 2).ovenWaiting.push_back(PLANKS);
    grid.at(1, 2).smelterCoalCount = 3;
    grid.items.push_back({1, 2});
    // This neighbour must survive the removal, which shows that only cargo on the machine's own
    // cell is discarded.
    grid.items.push_back({0, 2});

    EXPECT_FALSE(rules().remove(grid, -1, 2));
    EXPECT_FALSE(rules().remove(grid, 0, 2)); // empty cell
    grid.at(3, 2).type = type() == OVEN ? SMELTER : OVEN;
    EXPECT_FALSE(rules().remove(grid, 3, 2));
    // Checked before the successful removal, so that a refused call which already cleared items
    // cannot hide behind it.
    EXPECT_TRUE(grid.removedAt.empty());

    ASSERT_TRUE(rules().remove(grid, 1, 2));
    const Tile& tile = grid.at(1, 2);
    EXPECT_EQ(tile.type, EMPTY);
    EXPECT_EQ(tile.dir, NONE);
    EXPECT_TRUE(tile.ovenWaiting.empty());
    EXPECT_EQ(tile.smelterCoalCount, 0);
    // Exactly one clearing call is expected, for the machine's cell.
    EXPECT_EQ(grid.removedAt, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(grid.items, (std::vector<std::pair<int, int>>{{0, 2}}));
}

INSTANTIATE_TEST_SUITE_P(KilnAndSmelter, ProcessorPlacing,
                         testing::Values(Processor{"Kiln", OVEN}, Processor{"Smelter", SMELTER}),
                         [](const testing::TestParamInfo<Processor>& info) { return std::string(info.param.name); });

// Compares addresses, not behaviour. The placing tests go through controlFor and the later ones
// through the typed accessors, so this ties both to the same two objects.
TEST(ProcessorRegistry, TypedAccessorsReturnTheSharedObjects) {
    EXPECT_EQ(static_cast<const Control*>(&ovenRules()), &controlFor(OVEN));
    EXPECT_EQ(static_cast<const Control*>(&smelterRules()), &controlFor(SMELTER));
}

// ----- Kiln -----

Tile kilnFacingEast() {
    // Built without place(), so the producer number is left at its default; tests that check
    // product identity set it themselves.
    Tile tile;
    tile.type = OVEN;
    tile.dir = E;
    return tile;
}

// Goes through enter so that load, cargo queue and trace queue grow together. It does not ask
// accepts, so the caller has to keep the count within capacity.
void fillKiln(Tile& tile, CargoType cargo, int count) {
    for (int i = 0; i < count; ++i) ovenRules().enter(tile, cargo, CargoTrace());
}

TEST(KilnAccepts, TakesFromTheBackAndSidesOnly) {
    const Tile tile = kilnFacingEast();
    struct Case {
        Dir approach;
        bool accepted;
    };
    // The approach is the direction the cargo travels. Moving E into a machine that faces E enters
    // at the back, N and S enter at the sides, and W would run into the front. Cargo without a
    // direction is refused.
    for (const Case& c : {Case{E, true}, Case{N, true}, Case{S, true}, Case{W, false}, Case{NONE, false}}) {
        EXPECT_EQ(ovenRules().accepts(tile, c.approach, LOG), c.accepted) << "approach " << c.approach;
    }
}

TEST(KilnAccepts, TakesLogsAndPlanksThatItsMaskLetsIn) {
    Tile tile = kilnFacingEast();
    for (int c = 0; c < CARGO_COUNT; ++c) {
        const auto cargo = static_cast<CargoType>(c);
        EXPECT_EQ(ovenRules().accepts(tile, E, cargo), cargo == LOG || cargo == PLANKS) << "cargo " << c;
    }
    tile.ovenAcceptMask = cargoBit(PLANKS);
    EXPECT_FALSE(ovenRules().accepts(tile, E, LOG));
    EXPECT_TRUE(ovenRules().accepts(tile, E, PLANKS));
    // A zero mask shuts the kiln even to cargo it can process.
    tile.ovenAcceptMask = 0;
    EXPECT_FALSE(ovenRules().accepts(tile, E, PLANKS));
}

TEST(KilnAccepts, CountsEachInputKindApartUpToCapacity) {
    Tile tile = kilnFacingEast();
    fillKiln(tile, LOG, OvenControl::CAPACITY - 1);
    EXPECT_TRUE(ovenRules().accepts(tile, E, LOG));
    fillKiln(tile, LOG, 1);
    EXPECT_FALSE(ovenRules().accepts(tile, E, LOG));
    // The limit is per kind, not on the total, so a kiln full of logs still takes planks and
    // ovenLoad may exceed CAPACITY.
    EXPECT_TRUE(ovenRules().accepts(tile, E, PLANKS));
    // Finished charcoal does not count against the inputs.
    tile.ovenReady = OvenControl::CAPACITY;
    // The load counts waiting and finished pieces together, so it is raised along with ovenReady.
    // It now stands at twice CAPACITY, and planks are still accepted.
    tile.ovenLoad += OvenControl::CAPACITY;
    EXPECT_TRUE(ovenRules().accepts(tile, E, PLANKS));
}

TEST(KilnEnter, QueuesTheCargoWithItsTrace) {
    Tile tile = kilnFacingEast();
    ovenRules().enter(tile, PLANKS, traced(3, 1));
    ovenRules().enter(tile, LOG, traced(3, 2));
    EXPECT_EQ(tile.ovenLoad, 2);
    EXPECT_EQ(tile.ovenWaiting, (SmallQueue<CargoType>{PLANKS, LOG}));
    // The two queues run in parallel: the trace at a position belongs to the cargo at the same
    // position, so both must be pushed and erased together.
    EXPECT_EQ(tile.ovenWaitingIds, (SmallQueue<CargoTrace>{traced(3, 1), traced(3, 2)}));
}

TEST(KilnAdvance, FinishesOnePiecePerFiveSecondsAndKeepsTheRest) {
    Tile tile = kilnFacingEast();
    tile.producerNumber = 7;
    tile.producerLabel = "K1";
    ovenRules().enter(tile, LOG, traced(2, 1));
    ovenRules().enter(tile, PLANKS, traced(2, 2));
    ovenRules().enter(tile, LOG, traced(2, 3));

    // Two pieces use 10 of the 12 seconds, and the other 2 stay as progress on the third.
    ovenRules().advance(tile, 12.0f);
    EXPECT_EQ(tile.ovenReady, 2);
    // Finishing moves a piece from waiting to ready, so the load stays at 3; it falls only on
    // release.
    EXPECT_EQ(tile.ovenLoad, 3);
    EXPECT_FLOAT_EQ(tile.ovenProgress, 2.0f);
    EXPECT_EQ(tile.ovenWaiting, (SmallQueue<CargoType>{LOG}));
    EXPECT_EQ(tile.ovenWaitingIds, (SmallQueue<CargoTrace>{traced(2, 3)}));
    // Charcoal carries the kiln's own identity; the inputs' traces are dropped.
    EXPECT_EQ(tile.ovenReadyIds, (SmallQueue<CargoTrace>{product(7, 1, "K1"), product(7, 2, "K1")}));
    // The serial is raised before use: the first product gets 1, and the field holds the last
    // number given out.
    EXPECT_EQ(tile.producerSerial, 2u);
}

TEST(KilnAdvance, RunningDryLosesTheLeftoverTime) {
    Tile tile = kilnFacingEast();
    fillKiln(tile, LOG, 3);
    // Three logs use 15 of the 17 seconds. The last 2 are dropped, or a log arriving later would
    // be done after 3 seconds instead of 5.
    ovenRules().advance(tile, 17.0f);
    EXPECT_EQ(tile.ovenReady, 3);
    EXPECT_TRUE(tile.ovenWaiting.empty());
    EXPECT_FLOAT_EQ(tile.ovenProgress, 0.0f);
    // Without a producer number the charcoal has no identity, but still one trace each.
    EXPECT_EQ(tile.ovenReadyIds.size(), 3u);
    EXPECT_EQ(tile.ovenReadyIds.front(), CargoTrace());
}

TEST(KilnAdvance, StopsWhenTheReadyCountReachesCapacityUntilARelease) {
    Tile tile = kilnFacingEast();
    fillKiln(tile, LOG, 10);
    fillKiln(tile, PLANKS, 2);
    // 100 seconds would do for 20 pieces, but the kiln stops at 10 ready with two planks left. The
    // unused time is not stored as progress.
    ovenRules().advance(tile, 100.0f);
    EXPECT_EQ(tile.ovenReady, 10);
    EXPECT_EQ(tile.ovenWaiting, (SmallQueue<CargoType>{PLANKS, PLANKS}));
    EXPECT_FLOAT_EQ(tile.ovenProgress, 0.0f);

    // A full kiln gains no progress even with input waiting, so the release below does not set off
    // an instant finish.
    ovenRules().advance(tile, 4.0f);
    EXPECT_FLOAT_EQ(tile.ovenProgress, 0.0f);
    EXPECT_EQ(tile.ovenReady, 10);

    ovenRules().release(tile);
    EXPECT_EQ(tile.ovenReady, 9);
    // Twelve pieces went in and one left. Baking starts again from 0, so the next piece takes 4 +
    // 1 seconds.
    EXPECT_EQ(tile.ovenLoad, 11);
    EXPECT_EQ(tile.ovenReadyIds.size(), 9u);
    ovenRules().advance(tile, 4.0f);
    EXPECT_FLOAT_EQ(tile.ovenProgress, 4.0f);
    ovenRules().advance(tile, 1.0f);
    EXPECT_EQ(tile.ovenReady, 10);
    EXPECT_EQ(tile.ovenWaiting.size(), 1u);
}

TEST(KilnAdvance, NonPositiveTimeChangesNothing) {
    Tile tile = kilnFacingEast();
    fillKiln(tile, LOG, 1);
    tile.ovenProgress = 2.0f;
    ovenRules().advance(tile, 0.0f);
    // Added blindly, -3 would take the progress from 2 to -1.
    ovenRules().advance(tile, -3.0f);
    EXPECT_FLOAT_EQ(tile.ovenProgress, 2.0f);
}

TEST(KilnRelease, DropsTheFrontTraceAndToleratesMissingTraces) {
    Tile tile = kilnFacingEast();
    tile.ovenReady = 2;
    tile.ovenLoad = 2;
    // Only one trace for two ready pieces, so release has to go by ovenReady and not by the length
    // of the trace queue.
    tile.ovenReadyIds.push_back(traced(4, 9));
    ovenRules().release(tile);
    EXPECT_EQ(tile.ovenReady, 1);
    EXPECT_EQ(tile.ovenLoad, 1);
    EXPECT_TRUE(tile.ovenReadyIds.empty());
    ovenRules().release(tile); // an older map may carry no traces
    EXPECT_EQ(tile.ovenReady, 0);
    EXPECT_EQ(tile.ovenLoad, 0);
    ovenRules().release(tile); // nothing ready: no change
    EXPECT_EQ(tile.ovenReady, 0);
    EXPECT_EQ(tile.ovenLoad, 0);
}

// ----- Smelter -----

Tile smelterFacingEast() {
    Tile tile;
    tile.type = SMELTER;
    tile.dir = E;
    return tile;
}

// Coal added this way goes to the coal count and not to the waiting queue, because enter sorts it.
void fillSmelter(Tile& tile, CargoType cargo, int count) {
    for (int i = 0; i < count; ++i) smelterRules().enter(tile, cargo, CargoTrace());
}

TEST(SmelterAccepts, TakesCoalOreAndIngotsFromTheBackAndSides) {
    Tile tile = smelterFacingEast();
    for (int c = 0; c < CARGO_COUNT; ++c) {
        const auto cargo = static_cast<CargoType>(c);
        EXPECT_EQ(smelterRules().accepts(tile, N, cargo), cargo == COAL || cargo == IRON_ORE || cargo == IRON_INGOT)
            << "cargo " << c;
    }
    EXPECT_FALSE(smelterRules().accepts(tile, W, COAL));
    EXPECT_FALSE(smelterRules().accepts(tile, NONE, COAL));
    EXPECT_TRUE(smelterRules().accepts(tile, E, COAL));
    EXPECT_TRUE(smelterRules().accepts(tile, S, COAL));
    tile.smelterAcceptMask = cargoBit(COAL);
    EXPECT_TRUE(smelterRules().accepts(tile, E, COAL));
    EXPECT_FALSE(smelterRules().accepts(tile, E, IRON_ORE));
    // A mask bit alone does not let other cargo in.
    tile.smelterAcceptMask = ALL_CARGO_MASK;
    EXPECT_FALSE(smelterRules().accepts(tile, E, STEEL_INGOT));
}

TEST(SmelterAccepts, CapacityCountsEveryPlaceAKindIsHeld) {
    Tile tile = smelterFacingEast();
    fillSmelter(tile, COAL, 9);
    EXPECT_TRUE(smelterRules().accepts(tile, E, COAL));
    fillSmelter(tile, COAL, 1);
    EXPECT_FALSE(smelterRules().accepts(tile, E, COAL));

    // Iron ingots: waiting, ready from ore, and counted towards steel.
    fillSmelter(tile, IRON_INGOT, 5);
    // smelterLoad is left as it was, since cargoCount adds up the places themselves. Iron comes to
    // 5 waiting + 2 ready + 2 in hand = 9, and the steel counts only for its own kind.
    tile.smelterReady = {IRON_INGOT, IRON_INGOT, STEEL_INGOT};
    tile.smelterIngotCount = 2;
    EXPECT_EQ(smelterRules().cargoCount(tile, IRON_INGOT), 9);
    EXPECT_EQ(smelterRules().cargoCount(tile, STEEL_INGOT), 1);
    EXPECT_EQ(smelterRules().cargoCount(tile, COAL), 10);
    EXPECT_TRUE(smelterRules().accepts(tile, E, IRON_INGOT));
    // A third ingot in hand makes 10 and closes the intake for ingots, while ore, counted apart,
    // is still let in.
    tile.smelterIngotCount = 3;
    EXPECT_FALSE(smelterRules().accepts(tile, E, IRON_INGOT));
    EXPECT_TRUE(smelterRules().accepts(tile, E, IRON_ORE));
}

TEST(SmelterEnter, CoalGoesToTheCoalCountAndTheRestWaits) {
    Tile tile = smelterFacingEast();
    smelterRules().enter(tile, IRON_ORE, traced(1, 1));
    smelterRules().enter(tile, COAL, traced(2, 1));
    smelterRules().enter(tile, IRON_INGOT, traced(3, 1));
    EXPECT_EQ(tile.smelterLoad, 3);
    EXPECT_EQ(tile.smelterCoalCount, 1);
    EXPECT_EQ(tile.smelterCoalIds, (SmallQueue<CargoTrace>{traced(2, 1)}));
    // Coal is left out of this queue, so the order of ore and ingots is the order in which work is
    // picked.
    EXPECT_EQ(tile.smelterWaiting, (SmallQueue<CargoType>{IRON_ORE, IRON_INGOT}));
    EXPECT_EQ(tile.smelterWaitingIds, (SmallQueue<CargoTrace>{traced(1, 1), traced(3, 1)}));
}

TEST(SmelterAdvance, OreWaitsForCoalThenBecomesAnIngot) {
    Tile tile = smelterFacingEast();
    tile.producerNumber = 4;
    tile.producerLabel = "S";
    smelterRules().enter(tile, IRON_ORE, traced(1, 1));
    // Time spent without coal is not saved up; otherwise the ore would turn into an ingot as soon
    // as coal arrived.
    smelterRules().advance(tile, 20.0f);
    EXPECT_EQ(tile.smelterWaiting.size(), 1u);
    EXPECT_FLOAT_EQ(tile.smelterProgress, 0.0f);

    smelterRules().enter(tile, COAL, traced(2, 1));
    smelterRules().advance(tile, 4.0f);
    EXPECT_TRUE(tile.smelterReady.empty());
    EXPECT_FLOAT_EQ(tile.smelterProgress, 4.0f);
    smelterRules().advance(tile, 1.0f);
    EXPECT_EQ(tile.smelterReady, (SmallQueue<CargoType>{IRON_INGOT}));
    EXPECT_EQ(tile.smelterReadyIds, (SmallQueue<CargoTrace>{product(4, 1, "S")}));
    EXPECT_TRUE(tile.smelterWaiting.empty());
    EXPECT_TRUE(tile.smelterWaitingIds.empty());
    EXPECT_EQ(tile.smelterCoalCount, 0);
    EXPECT_TRUE(tile.smelterCoalIds.empty());
    // One ore and one coal became one ingot, so the load drops from 2 to 1.
    EXPECT_EQ(tile.smelterLoad, 1);
    EXPECT_FLOAT_EQ(tile.smelterProgress, 0.0f);

    smelterRules().release(tile);
    EXPECT_TRUE(tile.smelterReady.empty());
    EXPECT_TRUE(tile.smelterReadyIds.empty());
    EXPECT_EQ(tile.smelterLoad, 0);
}

TEST(SmelterAdvance, ThreeIngotsAndOneCoalMakeSteelInFifteenSeconds) {
    Tile tile = smelterFacingEast();
    tile.producerNumber = 9;
    fillSmelter(tile, IRON_INGOT, 3);
    smelterRules().enter(tile, COAL, traced(5, 5));
    tile.smelterFirstIngotId = traced(1, 1); // cleared whenever an ingot is taken in hand
    EXPECT_EQ(tile.smelterLoad, 4);

    // Each ingot takes 5 seconds to be taken in hand. The load stays at 4 (1 waiting, 2 in hand, 1
    // coal), because the coal is burnt only with the third ingot.
    smelterRules().advance(tile, 10.0f);
    EXPECT_EQ(tile.smelterIngotCount, 2);
    EXPECT_EQ(tile.smelterCoalCount, 1);
    EXPECT_EQ(tile.smelterLoad, 4);
    EXPECT_EQ(tile.smelterFirstIngotId, CargoTrace());
    EXPECT_TRUE(tile.smelterReady.empty());

    smelterRules().advance(tile, 5.0f);
    EXPECT_EQ(tile.smelterReady, (SmallQueue<CargoType>{STEEL_INGOT}));
    EXPECT_EQ(tile.smelterReadyIds, (SmallQueue<CargoTrace>{product(9, 1, "")}));
    EXPECT_EQ(tile.smelterIngotCount, 0);
    EXPECT_EQ(tile.smelterCoalCount, 0);
    EXPECT_TRUE(tile.smelterCoalIds.empty());
    // Three ingots and one coal leave the load and one steel enters it: 4 - 4 + 1 = 1.
    EXPECT_EQ(tile.smelterLoad, 1);
    EXPECT_FLOAT_EQ(tile.smelterProgress, 0.0f);
}

TEST(SmelterAdvance, PassesOverOreWhenThereIsNoRoomForIngots) {
    Tile tile = smelterFacingEast();
    smelterRules().enter(tile, IRON_ORE, traced(1, 1));
    smelterRules().enter(tile, IRON_INGOT, traced(1, 2));
    smelterRules().enter(tile, COAL, CargoTrace());
    // Nine ready and one waiting make 10 iron ingots, so the ore at the front has no room for its
    // product.
    for (int i = 0; i < 9; ++i) tile.smelterReady.push_back(IRON_INGOT);
    tile.smelterLoad += 9;
    ASSERT_EQ(smelterRules().cargoCount(tile, IRON_INGOT), 10);

    // The ingot behind the blocked ore is picked instead. It needs no room, as moving from waiting
    // to in hand leaves the ingot total at 10, and a first ingot burns no coal.
    smelterRules().advance(tile, 5.0f);
    EXPECT_EQ(tile.smelterIngotCount, 1);
    EXPECT_EQ(tile.smelterWaiting, (SmallQueue<CargoType>{IRON_ORE}));
    // The erased trace is the ingot's, at its own position.
    EXPECT_EQ(tile.smelterWaitingIds, (SmallQueue<CargoTrace>{traced(1, 1)}));
    EXPECT_EQ(tile.smelterCoalCount, 1);
    // Still no room: the ore stays and the progress is kept at 0 with nothing else to do.
    smelterRules().advance(tile, 3.0f);
    EXPECT_EQ(tile.smelterWaiting.size(), 1u);
    EXPECT_FLOAT_EQ(tile.smelterProgress, 0.0f);
}

TEST(SmelterAdvance, AThirdIngotWaitsForRoomForSteelWhileOreGoesOn) {
    Tile tile = smelterFacingEast();
    tile.smelterIngotCount = 2;
    for (int i = 0; i < 10; ++i) tile.smelterReady.push_back(STEEL_INGOT);
    // Two ingots in hand and ten ready steel. The entries below raise the load to 16.
    tile.smelterLoad = 12;
    smelterRules().enter(tile, IRON_INGOT, CargoTrace());
    smelterRules().enter(tile, IRON_ORE, CargoTrace());
    fillSmelter(tile, COAL, 2);

    // The ingot at the front would complete a steel, for which there is no room, so the ore behind
    // it is smelted in the first 5 seconds.
    smelterRules().advance(tile, 7.0f);
    EXPECT_EQ(tile.smelterWaiting, (SmallQueue<CargoType>{IRON_INGOT}));
    EXPECT_EQ(tile.smelterReady.back(), IRON_INGOT);
    EXPECT_EQ(tile.smelterIngotCount, 2);
    EXPECT_EQ(tile.smelterCoalCount, 1);
    // The two seconds beyond the ore are not spent on the blocked ingot.
    EXPECT_FLOAT_EQ(tile.smelterProgress, 0.0f);

    // Release takes the front piece, a steel, which frees the place the blocked ingot was waiting
    // for.
    smelterRules().release(tile);
    smelterRules().advance(tile, 5.0f);
    EXPECT_EQ(tile.smelterIngotCount, 0);
    EXPECT_EQ(tile.smelterReady.back(), STEEL_INGOT);
    EXPECT_EQ(tile.smelterCoalCount, 0);
    // The ore step left 15 and the release 14; the steel then replaces three ingots and one coal,
    // giving 14 - 4 + 1 = 11, equal to the pieces now ready.
    EXPECT_EQ(tile.smelterLoad, 11);
    EXPECT_TRUE(tile.smelterWaiting.empty());
}

TEST(SmelterAdvance, ProgressCarriesOverToTheNextPick) {
    Tile tile = smelterFacingEast();
    smelterRules().enter(tile, IRON_ORE, CargoTrace());
    smelterRules().enter(tile, IRON_ORE, CargoTrace());
    fillSmelter(tile, COAL, 1);
    // One coal, two ores: the second ore waits with its share of the time kept.
    smelterRules().advance(tile, 8.0f);
    EXPECT_EQ(tile.smelterReady.size(), 1u);
    EXPECT_EQ(tile.smelterCoalCount, 0);
    // The first ore uses 5 of the 8 seconds and the only coal. With nothing left to burn, the
    // other 3 seconds are dropped and progress returns to 0.
    EXPECT_FLOAT_EQ(tile.smelterProgress, 0.0f);
    EXPECT_EQ(tile.smelterWaiting.size(), 1u);

    fillSmelter(tile, COAL, 1);
    smelterRules().advance(tile, 2.0f);
    EXPECT_FLOAT_EQ(tile.smelterProgress, 2.0f);
    // Progress does last between calls while work is possible: 2 + 3 seconds complete the second
    // ore.
    smelterRules().advance(tile, 3.0f);
    EXPECT_EQ(tile.smelterReady.size(), 2u);
    // Both ores and both coals are used up, so just the two ingots count.
    EXPECT_EQ(tile.smelterLoad, 2);
}

} // namespace
