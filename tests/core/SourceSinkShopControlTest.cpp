// Source, sink and shop rules on a small grid of the test's own.

#include "ShopControl.h"
#include "SinkControl.h"
#include "SourceControl.h"

#include "RecordingGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// Building ids through one helper keeps the expected lists short. In the sink tests below, id(0,
// 0) is the identity that must not be recorded.
CargoId id(uint64_t source, uint64_t serial, const char* label = "") {
    return CargoId{source, serial, label};
}

// For sources and sinks the two addresses must match, so the accessor and the lookup by tile type
// hand out one object and not two equal ones. The shop is checked by its dynamic type instead:
// typeid on the reference sees the class behind Control, not Control itself.
TEST(EndRegistry, AccessorsReachTheSharedObjects) {
    EXPECT_EQ(&sourceRules(), &controlFor(SOURCE));
    EXPECT_EQ(&sinkRules(), &controlFor(SINK));
    EXPECT_EQ(typeid(controlFor(SHOP)), typeid(ShopControl));
}

// ---------------------------------------------------------------------------------------------------------------
// Placing and turning sources and shops (same rules apart from what survives a turn)

struct Turning {
    // Becomes the suffix of the test name through the generator at INSTANTIATE_TEST_SUITE_P, so it
    // has to be unique and may hold only characters GoogleTest allows in a name.
    const char* name;
    TileType type;
};

// Every TEST_P on this fixture runs once for SOURCE and once for SHOP, each time with a new grid,
// so nothing one run places is seen by another.
class SourceOrShopPlacing : public testing::TestWithParam<Turning> {
protected:
    // Looks the rules up by the parameter's type, so the test bodies stay the same for both kinds
    // and reach them only through Control.
    const Control& rules() const { return controlFor(GetParam().type); }
    // Valid cells are x 0 to 3 and y 0 to 2, which makes (4, 0) and (0, 3) the first cells
    // outside.
    TestGrid grid{4, 3};
};

TEST_P(SourceOrShopPlacing, NewMachineIsAFreshTileFacingEast) {
    Tile& cell = grid.at(1, 1);
    // Each planted value differs from the one expected after placing, so a place that wrote only
    // the type and the direction would fail the checks below.
    cell.producerLabel = "LEFTOVER";
    cell.sinkCounts[2] = 5;
    cell.shopAcceptMask = 0;
    ASSERT_TRUE(rules().place(grid, 1, 1));
    const Tile& tile = grid.at(1, 1);
    EXPECT_EQ(tile.type, GetParam().type);
    EXPECT_EQ(tile.dir, E);
    EXPECT_FALSE(tile.sourceActive);
    EXPECT_EQ(tile.cargo, LOG);
    EXPECT_EQ(tile.producerNumber, 0u);
    EXPECT_EQ(tile.producerLabel, "");
    EXPECT_EQ(tile.sinkCounts[2], 0);
    EXPECT_EQ(tile.shopAcceptMask, ALL_CARGO_MASK);
}

TEST_P(SourceOrShopPlacing, TurnsClockwiseKeepingStateEvenWithCargoOnTheCell) {
    ASSERT_TRUE(rules().place(grid, 1, 1));
    // The reference is taken once and read after every turn, so the turn has to change the tile in
    // its slot and may not start from a fresh one.
    Tile& tile = grid.at(1, 1);
    tile.cargo = IRON_ORE;
    tile.sourceActive = true;
    tile.sourceCounts[IRON_ORE] = 12;
    tile.producerNumber = 9;
    tile.producerSerial = 12;
    tile.shopAcceptMask = cargoBit(COAL);
    // Cargo on the cell blocks a new machine but must not block a turn, so the item is added after
    // the first place.
    grid.items.push_back({1, 1});

    // The first place left the tile facing E. Five turns run through the whole circle and one step
    // further, which covers the wrap from N to E and shows that the turn goes on after it.
    const Dir expected[] = {S, W, N, E, S};
    for (Dir d : expected) {
        ASSERT_TRUE(rules().place(grid, 1, 1));
        EXPECT_EQ(tile.dir, d);
    }
    EXPECT_EQ(tile.type, GetParam().type);
    EXPECT_EQ(tile.cargo, IRON_ORE);
    EXPECT_TRUE(tile.sourceActive);
    EXPECT_EQ(tile.sourceCounts[IRON_ORE], 12);
    EXPECT_EQ(tile.producerNumber, 9u);
    EXPECT_EQ(tile.producerSerial, 12u);
    EXPECT_EQ(tile.shopAcceptMask, cargoBit(COAL));
    // A turn also leaves the cargo lying there: the item is still counted on the cell and the grid
    // has recorded no removal.
    EXPECT_EQ(grid.itemsAt(1, 1), 1);
    EXPECT_TRUE(grid.removedAt.empty());
}

TEST_P(SourceOrShopPlacing, WithoutADirectionTurnsToEast) {
    // The type is written directly, not through place, because place would already have set the
    // direction to E. The turn from NONE has to end at E, as for a new machine.
    grid.at(2, 2).type = GetParam().type;
    ASSERT_EQ(grid.at(2, 2).dir, NONE);
    ASSERT_TRUE(rules().place(grid, 2, 2));
    EXPECT_EQ(grid.at(2, 2).dir, E);
}

TEST_P(SourceOrShopPlacing, RefusesCargoBridgesOtherKindsAndOffTheMap) {
    grid.items.push_back({0, 0}); // cargo on an empty cell
    grid.at(1, 0).bridgePart = 1; // under a bridge
    // The other of the two kinds: a shop when the source rules are tested and a source when the
    // shop rules are. Neither may replace or turn the other.
    grid.at(2, 0).type = GetParam().type == SOURCE ? SHOP : SOURCE;
    grid.at(3, 0).type = SINK;
    grid.at(0, 1).type = BELT;
    grid.at(1, 1).type = GetParam().type; // its own kind on a bridge cell is not turned either
    // With a direction set, an unwanted turn would show as S in the snapshot.
    grid.at(1, 1).dir = E;
    // 0 already counts as a bridge part here. Without it this cell would hold a machine of its own
    // kind and would simply be turned.
    grid.at(1, 1).bridgePart = 0;
    const std::string before = grid.snapshot();
    // The first six are the cells prepared above; the last three lie one step beyond the left,
    // right and lower edge.
    const std::pair<int, int> cells[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {-1, 0}, {4, 0}, {0, 3}};
    for (auto [x, y] : cells) EXPECT_FALSE(rules().place(grid, x, y)) << x << ',' << y;
    // Comparing the snapshot catches a place that returns false but has already written something.
    EXPECT_EQ(grid.snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Ends, SourceOrShopPlacing, testing::Values(Turning{"Source", SOURCE}, Turning{"Shop", SHOP}),
                         [](const testing::TestParamInfo<Turning>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------------------------
// Removing: each class only its own kind, with the cargo on the cell

TEST(EndRemove, EachClassRemovesOnlyItsOwnKind) {
    // Each pair of rules and standing type gets its own grid, fifteen in all. Removal may succeed
    // in the three pairs where both are the same; BELT and EMPTY are refused by all three classes.
    const TileType kinds[] = {SOURCE, SINK, SHOP};
    for (TileType rulesOf : kinds) {
        for (TileType standing : {SOURCE, SINK, SHOP, BELT, EMPTY}) {
            SCOPED_TRACE(testing::Message() << "class of " << rulesOf << " on " << standing);
            TestGrid grid(3, 2);
            Tile& tile = grid.at(1, 0);
            tile.type = standing;
            tile.dir = W;
            tile.producerNumber = 4;
            tile.sinkCounts[COAL] = 3;
            tile.deliveredIds.push_back(id(4, 1));
            // Two items lie on the cell and one elsewhere. Removal has to take both from (1, 0)
            // and leave the one at (2, 1).
            grid.items = {{1, 0}, {1, 0}, {2, 1}};
            const std::string before = grid.snapshot();
            const bool removed = controlFor(rulesOf).remove(grid, 1, 0);
            EXPECT_EQ(removed, standing == rulesOf);
            if (removed) {
                // The reference still names the same slot of the grid, which must now hold an
                // empty tile with no counts or identities left from the machine.
                EXPECT_EQ(tile.type, EMPTY);
                EXPECT_EQ(tile.dir, NONE);
                EXPECT_EQ(tile.producerNumber, 0u);
                EXPECT_EQ(tile.sinkCounts[COAL], 0);
                EXPECT_TRUE(tile.deliveredIds.empty());
                EXPECT_EQ(grid.itemsAt(1, 0), 0);
                EXPECT_EQ(grid.itemsAt(2, 1), 1);
            } else {
                EXPECT_EQ(grid.snapshot(), before);
            }
        }
        // One step outside a grid three cells wide, on the left and on the right.
        TestGrid grid(3, 2);
        EXPECT_FALSE(controlFor(rulesOf).remove(grid, -1, 0));
        EXPECT_FALSE(controlFor(rulesOf).remove(grid, 3, 0));
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Source bookkeeping

TEST(SourceBooking, SpawnsCountPerCargoAndRaiseTheSerial) {
    const SourceControl& source = sourceRules();
    Tile tile;
    tile.type = SOURCE;
    // A new source tile starts switched off, so the first toggle turns it on and the second, at
    // the end, turns it off again.
    EXPECT_FALSE(source.canSpawn(tile));
    source.toggle(tile);
    EXPECT_TRUE(source.canSpawn(tile));

    source.recordSpawn(tile);
    source.recordSpawn(tile);
    // Changing the cargo between spawns separates the counts: two go to LOG, the cargo of a new
    // tile, and one to PLASTIC_GRANULATE. The serial belongs to the whole source and runs on to 3.
    source.setCargo(tile, PLASTIC_GRANULATE);
    source.recordSpawn(tile);
    EXPECT_EQ(tile.sourceCounts[LOG], 2);
    EXPECT_EQ(tile.sourceCounts[PLASTIC_GRANULATE], 1);
    EXPECT_EQ(tile.producerSerial, 3u);
    EXPECT_EQ(tile.cargo, PLASTIC_GRANULATE);
    // The sum over every cargo proves that no other counter was raised: 2 + 1 = 3.
    int total = 0;
    for (int c : tile.sourceCounts) total += c;
    EXPECT_EQ(total, 3);

    source.toggle(tile);
    EXPECT_FALSE(source.canSpawn(tile));
}

TEST(SourceBooking, CountStopsAtTheLargestIntWhileTheSerialGoesOn) {
    Tile tile;
    tile.type = SOURCE;
    tile.cargo = WATER;
    // The first spawn brings the count to INT_MAX. The second would overflow a signed int, so the
    // count has to stay there, while the serial still goes from 100 to 102.
    tile.sourceCounts[WATER] = INT_MAX - 1;
    tile.producerSerial = 100;
    sourceRules().recordSpawn(tile);
    sourceRules().recordSpawn(tile);
    EXPECT_EQ(tile.sourceCounts[WATER], INT_MAX);
    EXPECT_EQ(tile.producerSerial, 102u);
}

TEST(SourceBooking, SourceTakesNoCargo) {
    Tile tile;
    tile.type = SOURCE;
    tile.dir = E;
    // Neither the side the source faces nor an approach without direction opens it to cargo.
    for (Dir d : {NONE, N, E, S, W}) EXPECT_FALSE(controlFor(SOURCE).accepts(tile, d, LOG));
}

// ---------------------------------------------------------------------------------------------------------------
// Sinks

TEST(SinkPlacing, SetsOnlyTheTypeOfAnEmptyCell) {
    TestGrid grid(3, 2);
    ASSERT_TRUE(sinkRules().place(grid, 0, 0));
    EXPECT_EQ(grid.at(0, 0).type, SINK);
    // A sink gets no direction of its own, unlike a source or shop, and a new tile already has its
    // intake switched on.
    EXPECT_EQ(grid.at(0, 0).dir, NONE);
    EXPECT_TRUE(grid.at(0, 0).sinkActive);

    // Nothing but the type is written.
    grid.at(1, 0).producerLabel = "KEPT";
    grid.at(1, 0).dir = S;
    ASSERT_TRUE(sinkRules().place(grid, 1, 0));
    EXPECT_EQ(grid.at(1, 0).producerLabel, "KEPT");
    EXPECT_EQ(grid.at(1, 0).dir, S);
}

// Placing on a cell of the same kind is refused here, where a source or shop would turn. The count
// of 2 on the standing sink would show in the snapshot if it were reset.
TEST(SinkPlacing, RefusesASinkOtherMachinesBridgesCargoAndOffTheMap) {
    TestGrid grid(3, 2);
    grid.at(0, 0).type = SINK;
    grid.at(0, 0).sinkCounts[LOG] = 2;
    grid.at(1, 0).type = SHOP;
    grid.at(2, 0).bridgePart = 1;
    grid.items.push_back({0, 1});
    const std::string before = grid.snapshot();
    const std::pair<int, int> cells[] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {-1, 0}, {3, 0}, {0, 2}};
    for (auto [x, y] : cells) EXPECT_FALSE(sinkRules().place(grid, x, y)) << x << ',' << y;
    EXPECT_EQ(grid.snapshot(), before);
}

TEST(SinkAccepts, OnlyItsSwitchDecides) {
    const SinkControl& sink = sinkRules();
    Tile tile;
    tile.type = SINK;
    Tile odd; // the type is not looked at
    odd.type = BELT;
    // The order matters for the end of the test: the loop leaves the tile switched off, so the two
    // toggles that follow must give on and then off.
    for (bool active : {true, false}) {
        tile.sinkActive = active;
        odd.sinkActive = active;
        for (Dir d : {NONE, N, E, S, W}) {
            for (int c = 0; c < CARGO_COUNT; ++c) {
                EXPECT_EQ(sink.accepts(tile, d, static_cast<CargoType>(c)), active);
                EXPECT_EQ(sink.accepts(odd, d, static_cast<CargoType>(c)), active);
            }
        }
    }
    sink.toggle(tile);
    EXPECT_TRUE(tile.sinkActive);
    sink.toggle(tile);
    EXPECT_FALSE(tile.sinkActive);
}

TEST(SinkDelivery, CountsAndRecordsIdentitiesInArrivalOrder) {
    const Control& sink = controlFor(SINK);
    Tile tile;
    tile.type = SINK;

    // A plain item without identity: counted, nothing recorded.
    sink.enter(tile, LOG, CargoTrace());
    // A product with its own id and two ingredients.
    sink.enter(tile, PLASTIC_GEAR, CargoTrace(id(7, 1, "GEAR"), {id(3, 4), id(5, 2, "W")}));
    // A product without identity that still carries ingredients.
    sink.enter(tile, COAL, CargoTrace(id(0, 0), {id(2, 8), id(2, 9)}));
    // An item with an id only.
    sink.enter(tile, LOG, CargoTrace(1, 6));

    EXPECT_EQ(tile.sinkCounts[LOG], 2);
    EXPECT_EQ(tile.sinkCounts[PLASTIC_GEAR], 1);
    EXPECT_EQ(tile.sinkCounts[COAL], 1);
    // Four deliveries, four counts: ingredients are recorded by identity but do not raise any
    // counter.
    int total = 0;
    for (int c : tile.sinkCounts) total += c;
    EXPECT_EQ(total, 4);
    // For each delivery the product's own id comes first and its ingredients follow in their given
    // order. The plain log and the empty id of the coal leave no entry.
    const std::vector<CargoId> expected = {id(7, 1, "GEAR"), id(3, 4), id(5, 2, "W"), id(2, 8), id(2, 9), id(1, 6)};
    EXPECT_EQ(tile.deliveredIds, expected);
    // advance does nothing for a sink.
    sink.advance(tile, 3.0f);
    EXPECT_EQ(tile.deliveredIds, expected);
}

TEST(SinkDelivery, CountStopsAtTheLargestIntAndEmptyIdsAreNeverRecorded) {
    Tile tile;
    tile.type = SINK;
    // Starting at the limit shows that a count that can no longer rise does not stop the
    // identities from being recorded.
    tile.sinkCounts[STEEL_PLATE] = INT_MAX;
    // An ingredient without a producer has no place in the record (the map format refuses one).
    controlFor(SINK).enter(tile, STEEL_PLATE, CargoTrace(id(0, 0), {id(0, 0), id(6, 1)}));
    EXPECT_EQ(tile.sinkCounts[STEEL_PLATE], INT_MAX);
    EXPECT_EQ(tile.deliveredIds, (std::vector<CargoId>{id(6, 1)}));
}

// ---------------------------------------------------------------------------------------------------------------
// Shops

TEST(ShopAccepts, OnlyBoughtCargoArrivingThroughItsSide) {
    const Control& shop = controlFor(SHOP);
    for (Dir side : {N, E, S, W}) {
        Tile tile;
        tile.type = SHOP;
        tile.dir = side;
        for (Dir approach : {NONE, N, E, S, W}) {
            for (int c = 0; c < CARGO_COUNT; ++c) {
                // The approach is the direction of travel, not the side of entry: a shop facing E
                // is entered by cargo moving W. One approach of the five fits each side.
                EXPECT_EQ(shop.accepts(tile, approach, static_cast<CargoType>(c)), approach == oppositeDir(side))
                    << "side " << side << " approach " << approach;
            }
        }
    }
}

TEST(ShopAccepts, FilterTypeAndMissingSideRefuse) {
    const Control& shop = controlFor(SHOP);
    Tile tile;
    tile.type = SHOP;
    tile.dir = S; // fed from its south neighbour, travelling north
    // Two bits in one mask: each cargo is tested against its own bit, so the filter can let
    // several kinds through.
    tile.shopAcceptMask = cargoBit(COAL) | cargoBit(FULL_BOTTLE);
    for (int c = 0; c < CARGO_COUNT; ++c) {
        const CargoType cargo = static_cast<CargoType>(c);
        EXPECT_EQ(shop.accepts(tile, N, cargo), cargo == COAL || cargo == FULL_BOTTLE) << c;
    }
    tile.shopAcceptMask = 0;
    EXPECT_FALSE(shop.accepts(tile, N, COAL));

    // The copy keeps the direction S that let coal in above, and its mask is opened again, so the
    // type alone is left as the reason to refuse.
    Tile notAShop = tile;
    notAShop.type = SINK;
    notAShop.shopAcceptMask = ALL_CARGO_MASK;
    EXPECT_FALSE(shop.accepts(notAShop, N, COAL));

    Tile noSide;
    noSide.type = SHOP;
    // NONE is among the approaches on purpose: a missing side must not count as matching a missing
    // direction of travel.
    for (Dir approach : {NONE, N, E, S, W}) EXPECT_FALSE(shop.accepts(noSide, approach, LOG));
}

TEST(ShopDelivery, TakingCargoInLeavesTheShopTileAlone) {
    TestGrid grid(1, 1);
    ASSERT_TRUE(controlFor(SHOP).place(grid, 0, 0));
    // Taken after placing, so that only enter and advance can cause a difference. A sink would
    // have counted this coal and kept its id.
    const std::string before = grid.snapshot();
    controlFor(SHOP).enter(grid.at(0, 0), COAL, CargoTrace(3, 3));
    controlFor(SHOP).advance(grid.at(0, 0), 1.0f);
    EXPECT_EQ(grid.snapshot(), before);
    EXPECT_TRUE(grid.at(0, 0).deliveredIds.empty());
}

} // namespace
