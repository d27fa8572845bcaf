// Injection molder and ejector rules on a small grid of the test's own.

#include "EjectorControl.h"
#include "InjectionMolderControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Stands in for the game's grid: items are bare coordinates, without cargo. at() does not check
// its arguments, so the code under test has to ask inGrid first.
class TestGrid : public ControlGrid {
public:
    TestGrid(int w, int h) : w_(w), h_(h), tiles_(static_cast<size_t>(w * h)) {}
    bool inGrid(int x, int y) const override { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    // Cells lie row by row, so (2, 1) on a grid of width 3 is index 1 * 3 + 2 = 5. The vector
    // keeps its size after construction, so references to tiles stay valid for the whole test.
    Tile& at(int x, int y) override { return tiles_[static_cast<size_t>(y * w_ + x)]; }
    const Tile& at(int x, int y) const override { return tiles_[static_cast<size_t>(y * w_ + x)]; }
    bool hasItem(int x, int y) const override {
        return std::find(items.begin(), items.end(), std::pair{x, y}) != items.end();
    }
    void removeItemsAt(int x, int y) override {
        // The call is noted even if no item lies on the cell. An empty removedAt thus proves that
        // a refused remove() did not get this far.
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

// Goes through the shared registry and the common interface, as opposed to injectionRules(), which
// gives the molder's own type with receiveWater, advance and release.
const Control& molder() {
    return controlFor(INJECTION_MOLDER);
}
const Control& ejector() {
    return controlFor(EJECTOR);
}

Tile molderFacingEast() {
    Tile tile;
    tile.type = INJECTION_MOLDER;
    tile.dir = E;
    return tile;
}

// A molder holding the given granulate and water, all without identity.
Tile loadedMolder(int granulate, int water) {
    // Fills the molder through its own methods, so the counts and the lists of traces grow
    // together. Setting the counts directly would leave the lists empty.
    Tile tile = molderFacingEast();
    for (int i = 0; i < granulate; ++i) injectionRules().enter(tile, PLASTIC_GRANULATE, CargoTrace());
    // Reports a test that asks for more water than the molder can hold.
    for (int i = 0; i < water; ++i) EXPECT_TRUE(injectionRules().receiveWater(tile, CargoTrace()));
    return tile;
}

// ----- Molder placing -----

TEST(MolderPlace, PlacesASwitchedOffEmptyMolderFacingEast) {
    TestGrid grid(3, 2);
    ASSERT_TRUE(molder().place(grid, 2, 1));
    const Tile& tile = grid.at(2, 1);
    EXPECT_EQ(tile.type, INJECTION_MOLDER);
    EXPECT_EQ(tile.dir, E);
    EXPECT_FALSE(tile.injectionEnabled);
    EXPECT_EQ(tile.injectionGranulate, 0);
    EXPECT_EQ(tile.producerNumber, 0u);
}

// Each refused cell inside the grid has a single obstacle: a bridge part, an item or another
// machine. The columns run from 0 to 2 and the rows from 0 to 1, so x = 3 and y = 2 are the first
// values outside.
TEST(MolderPlace, RefusesOutsideOnBridgesOnItemsAndOnOtherMachines) {
    TestGrid grid(3, 2);
    EXPECT_FALSE(molder().place(grid, 3, 0));
    EXPECT_FALSE(molder().place(grid, 0, 2));
    grid.at(0, 0).bridgePart = 2;
    EXPECT_FALSE(molder().place(grid, 0, 0));
    grid.items.push_back({1, 0});
    EXPECT_FALSE(molder().place(grid, 1, 0));
    grid.at(2, 0).type = EJECTOR;
    EXPECT_FALSE(molder().place(grid, 2, 0));
    EXPECT_EQ(grid.at(0, 0).type, EMPTY);
    EXPECT_EQ(grid.at(1, 0).type, EMPTY);
    EXPECT_EQ(grid.at(2, 0).type, EJECTOR);
}

TEST(MolderPlace, PlacingAgainTurnsClockwiseAndKeepsTheContents) {
    TestGrid grid(2, 2);
    ASSERT_TRUE(molder().place(grid, 0, 1));
    Tile& tile = grid.at(0, 1);
    // Values that a new molder does not have, so a placing that resets the tile instead of turning
    // it is noticed.
    tile.injectionGranulate = 3;
    tile.injectionWater = 2;
    tile.injectionProgress = 1.5f;
    tile.injectionEnabled = true;
    tile.producerNumber = 8;
    // Four placings make a full circle back to E.
    for (Dir expected : {S, W, N, E}) {
        ASSERT_TRUE(molder().place(grid, 0, 1));
        EXPECT_EQ(tile.dir, expected);
    }
    // A molder without a direction has nothing to turn from and gets the starting direction E.
    tile.dir = NONE;
    ASSERT_TRUE(molder().place(grid, 0, 1));
    EXPECT_EQ(tile.dir, E);
    EXPECT_EQ(tile.injectionGranulate, 3);
    EXPECT_EQ(tile.injectionWater, 2);
    EXPECT_FLOAT_EQ(tile.injectionProgress, 1.5f);
    EXPECT_TRUE(tile.injectionEnabled);
    EXPECT_EQ(tile.producerNumber, 8u);

    // An item on the cell blocks turning as well as the first placing, and the direction stays as
    // it was.
    grid.items.push_back({0, 1});
    EXPECT_FALSE(molder().place(grid, 0, 1));
    EXPECT_EQ(tile.dir, E);
}

TEST(MolderRemove, DiscardsContentsAndItemsOnTheCell) {
    TestGrid grid(2, 2);
    ASSERT_TRUE(molder().place(grid, 1, 1));
    grid.at(1, 1).injectionGranulate = 4;
    // One item lies on the molder's cell and one on its neighbour's; only the first may disappear.
    grid.items = {{1, 1}, {0, 1}};
    grid.at(0, 1).type = EJECTOR;
    // The three refusals are another machine, an empty cell and a cell outside the grid. None of
    // them may remove items.
    EXPECT_FALSE(molder().remove(grid, 0, 1));
    EXPECT_FALSE(molder().remove(grid, 0, 0));
    EXPECT_FALSE(molder().remove(grid, 2, 1));
    EXPECT_TRUE(grid.removedAt.empty());
    ASSERT_TRUE(molder().remove(grid, 1, 1));
    EXPECT_EQ(grid.at(1, 1).type, EMPTY);
    EXPECT_EQ(grid.at(1, 1).injectionGranulate, 0);
    EXPECT_EQ(grid.items, (std::vector<std::pair<int, int>>{{0, 1}}));
}

// ----- Molder intake -----

TEST(MolderAccepts, GranulateFromTheBackAndSidesUpToCapacityEvenWhenOff) {
    Tile tile = molderFacingEast();
    for (int c = 0; c < CARGO_COUNT; ++c) {
        const auto cargo = static_cast<CargoType>(c);
        EXPECT_EQ(molder().accepts(tile, E, cargo), cargo == PLASTIC_GRANULATE) << "cargo " << c;
    }
    struct Case {
        Dir approach;
        bool accepted;
    };
    // The approach is the direction in which the cargo moves. For a molder facing E, cargo moving
    // E comes from behind and cargo moving N or S from a side. Cargo moving W would enter through
    // the front and is refused, as is a missing direction.
    for (const Case& c : {Case{E, true}, Case{N, true}, Case{S, true}, Case{W, false}, Case{NONE, false}}) {
        EXPECT_EQ(molder().accepts(tile, c.approach, PLASTIC_GRANULATE), c.accepted) << "approach " << c.approach;
    }
    ASSERT_FALSE(tile.injectionEnabled);
    // Fills up to one below the capacity. With nine units a tenth is still accepted; with ten the
    // next is refused.
    for (int i = 0; i < InjectionMolderControl::CAPACITY - 1; ++i) {
        molder().enter(tile, PLASTIC_GRANULATE, CargoTrace());
    }
    EXPECT_TRUE(molder().accepts(tile, E, PLASTIC_GRANULATE));
    molder().enter(tile, PLASTIC_GRANULATE, CargoTrace());
    EXPECT_EQ(tile.injectionGranulate, 10);
    EXPECT_EQ(tile.injectionGranulateIds.size(), 10u);
    EXPECT_FALSE(molder().accepts(tile, E, PLASTIC_GRANULATE));
}

TEST(MolderEnter, IgnoresCargoOtherThanGranulate) {
    Tile tile = molderFacingEast();
    // Water is ignored here although the molder needs it: it comes in through receiveWater alone.
    molder().enter(tile, WATER, CargoTrace(1, 1));
    molder().enter(tile, COAL, CargoTrace(1, 2));
    EXPECT_EQ(tile.injectionGranulate, 0);
    EXPECT_EQ(tile.injectionWater, 0);
    EXPECT_TRUE(tile.injectionGranulateIds.empty());
}

TEST(MolderReceiveWater, TakesUpToTenUnitsOnlyOnAMolder) {
    Tile tile = molderFacingEast();
    for (int i = 0; i < InjectionMolderControl::CAPACITY; ++i) {
        EXPECT_TRUE(injectionRules().receiveWater(tile, CargoTrace(5, static_cast<uint64_t>(i + 1))));
    }
    EXPECT_EQ(tile.injectionWater, 10);
    // The eleventh unit is refused and leaves no trace either: the last one in the list is still
    // serial 10.
    EXPECT_FALSE(injectionRules().receiveWater(tile, CargoTrace(5, 11)));
    EXPECT_EQ(tile.injectionWater, 10);
    EXPECT_EQ(tile.injectionWaterIds.size(), 10u);
    EXPECT_EQ(tile.injectionWaterIds.back(), CargoTrace(5, 10));

    Tile notAMolder;
    notAMolder.type = FILLER;
    EXPECT_FALSE(injectionRules().receiveWater(notAMolder, CargoTrace(5, 1)));
    EXPECT_EQ(notAMolder.injectionWater, 0);
    EXPECT_TRUE(notAMolder.injectionWaterIds.empty());
}

// ----- Molder work -----

TEST(MolderAdvance, StopsForLackOfWaterAfterOneGear) {
    // A gear takes 4 seconds, two granulate and one water. After the first there is granulate for
    // another but no water, so the remaining 5 of the 9 seconds are lost and progress stays at 0.
    Tile tile = loadedMolder(4, 1);
    injectionRules().advance(tile, 9.0f);
    EXPECT_EQ(tile.injectionReady, 1);
    EXPECT_EQ(tile.injectionGranulate, 2);
    EXPECT_EQ(tile.injectionWater, 0);
    EXPECT_FLOAT_EQ(tile.injectionProgress, 0.0f);
    EXPECT_EQ(tile.injectionGranulateIds.size(), 2u);
    EXPECT_TRUE(tile.injectionWaterIds.empty());
    EXPECT_EQ(tile.injectionReadyIds.size(), 1u);
}

TEST(MolderAdvance, CountsAndProgressAfterNineSeconds) {
    struct Case {
        int granulate;
        int water;
        int gears;
        int granulateLeft;
        int waterLeft;
        float progress;
    };
    for (const Case& c :
         {Case{5, 3, 2, 1, 1, 0.0f}, Case{6, 3, 2, 2, 1, 1.0f}, Case{2, 1, 1, 0, 0, 0.0f}, Case{1, 5, 0, 1, 5, 0.0f}}) {
        Tile tile = loadedMolder(c.granulate, c.water);
        injectionRules().advance(tile, 9.0f);
        EXPECT_EQ(tile.injectionReady, c.gears) << c.granulate << "/" << c.water;
        EXPECT_EQ(tile.injectionGranulate, c.granulateLeft) << c.granulate << "/" << c.water;
        EXPECT_EQ(tile.injectionWater, c.waterLeft) << c.granulate << "/" << c.water;
        EXPECT_FLOAT_EQ(tile.injectionProgress, c.progress) << c.granulate << "/" << c.water;
    }
}

TEST(MolderAdvance, AStarvedMolderWaitsUntilASecondGranulateArrives) {
    Tile tile = loadedMolder(5, 3);
    injectionRules().advance(tile, 9.0f);
    // Six seconds without enough granulate do not add up. If they did, the next granulate would
    // produce a gear at once instead of after another 2.5 + 1.5 = 4 seconds.
    injectionRules().advance(tile, 6.0f);
    EXPECT_EQ(tile.injectionReady, 2);
    EXPECT_FLOAT_EQ(tile.injectionProgress, 0.0f);
    injectionRules().enter(tile, PLASTIC_GRANULATE, CargoTrace());
    injectionRules().advance(tile, 2.5f);
    EXPECT_FLOAT_EQ(tile.injectionProgress, 2.5f);
    injectionRules().advance(tile, 1.5f);
    EXPECT_EQ(tile.injectionReady, 3);
}

TEST(MolderAdvance, ProgressIsKeptAcrossCallsAndWhenStopped) {
    Tile tile = loadedMolder(2, 1);
    // Splitting the 4 seconds over two calls gives the same gear as one call, so the result does
    // not depend on the length of a time step.
    injectionRules().advance(tile, 3.0f);
    EXPECT_FLOAT_EQ(tile.injectionProgress, 3.0f);
    EXPECT_EQ(tile.injectionReady, 0);
    injectionRules().advance(tile, 1.0f);
    EXPECT_EQ(tile.injectionReady, 1);
    EXPECT_FLOAT_EQ(tile.injectionProgress, 0.0f);
}

TEST(MolderAdvance, TenGearsStopTheWorkUntilOneIsReleased) {
    Tile tile = loadedMolder(4, 2);
    // Sets the full output directly, with a trace for each gear so that count and list agree when
    // one is released.
    tile.injectionReady = 10;
    for (int i = 0; i < 10; ++i) tile.injectionReadyIds.push_back(CargoTrace());
    injectionRules().advance(tile, 8.0f);
    EXPECT_EQ(tile.injectionReady, 10);
    EXPECT_EQ(tile.injectionGranulate, 4);
    EXPECT_FLOAT_EQ(tile.injectionProgress, 0.0f);

    injectionRules().release(tile);
    EXPECT_EQ(tile.injectionReady, 9);
    EXPECT_EQ(tile.injectionReadyIds.size(), 9u);
    // Eight seconds and the material would do for two gears, but the first fills the output to ten
    // again. Just one set of material is used, leaving 2 granulate and 1 water.
    injectionRules().advance(tile, 8.0f);
    EXPECT_EQ(tile.injectionReady, 10);
    EXPECT_EQ(tile.injectionGranulate, 2);
    EXPECT_EQ(tile.injectionWater, 1);
}

TEST(MolderAdvance, AGearListsGranulateGranulateWaterWithTheirIngredients) {
    // Material is used in the order of its arrival. The first gear takes g1, the granulate without
    // identity and the first water; the second takes g2, granulate 3/3 and water 6/10.
    Tile tile = molderFacingEast();
    tile.producerNumber = 20;
    tile.producerLabel = "GEAR";
    const CargoId g1{3, 1, "G"};
    const CargoId g1Part{1, 4, ""};
    const CargoId g2{3, 2, "G"};
    const CargoId water{6, 9, "W"};
    const CargoId inherited{1, 5, ""};
    injectionRules().enter(tile, PLASTIC_GRANULATE, CargoTrace(g1, {g1Part}));
    // Granulate without identity passes on only its ingredients.
    injectionRules().enter(tile, PLASTIC_GRANULATE, CargoTrace(CargoId{}, {inherited}));
    injectionRules().enter(tile, PLASTIC_GRANULATE, CargoTrace(g2, {}));
    injectionRules().enter(tile, PLASTIC_GRANULATE, CargoTrace(CargoId{3, 3, "G"}, {}));
    ASSERT_TRUE(injectionRules().receiveWater(tile, CargoTrace(water, {})));
    ASSERT_TRUE(injectionRules().receiveWater(tile, CargoTrace(6, 10)));

    injectionRules().advance(tile, 8.0f);
    ASSERT_EQ(tile.injectionReadyIds.size(), 2u);
    // A material's own identity comes first and its ingredients directly after it: g1, then
    // g1Part. The second granulate has no identity, so just inherited appears. The gear takes
    // number and label from the producer and the next serial, starting at 1.
    EXPECT_EQ(tile.injectionReadyIds[0], CargoTrace(CargoId{20, 1, "GEAR"}, {g1, g1Part, inherited, water}));
    EXPECT_EQ(tile.injectionReadyIds[1],
              CargoTrace(CargoId{20, 2, "GEAR"}, {g2, CargoId{3, 3, "G"}, CargoId{6, 10, ""}}));
    EXPECT_TRUE(tile.injectionGranulateIds.empty());
    EXPECT_TRUE(tile.injectionWaterIds.empty());
    EXPECT_EQ(tile.producerSerial, 2u);

    injectionRules().release(tile);
    EXPECT_EQ(tile.injectionReady, 1);
    // Gears leave in the order they were made: serial 1 is gone and serial 2 moves to the front.
    EXPECT_EQ(tile.injectionReadyIds.front().id.serial, 2u);
}

TEST(MolderRelease, ToleratesMissingTracesAndNothingReady) {
    Tile tile = molderFacingEast();
    tile.injectionReady = 1; // an older map may carry no traces
    injectionRules().release(tile);
    EXPECT_EQ(tile.injectionReady, 0);
    // A release with nothing ready must leave the count at 0 and not take it below.
    injectionRules().release(tile);
    EXPECT_EQ(tile.injectionReady, 0);
}

TEST(MolderRegistry, TypedAccessorReturnsTheSharedObject) {
    // Compares addresses, so a second object with the same behaviour would fail. The cast brings
    // both pointers to the common base type.
    EXPECT_EQ(static_cast<const Control*>(&injectionRules()), &controlFor(INJECTION_MOLDER));
}

// ----- Ejector -----

TEST(EjectorPlace, PlacesASwitchedOnIdleEjectorFacingNorth) {
    TestGrid grid(3, 3);
    ASSERT_TRUE(ejector().place(grid, 1, 1));
    const Tile& tile = grid.at(1, 1);
    EXPECT_EQ(tile.type, EJECTOR);
    EXPECT_EQ(tile.dir, N);
    EXPECT_TRUE(tile.ejectorEnabled);
    EXPECT_EQ(tile.ejectorSignalPulses, 0);
    EXPECT_FLOAT_EQ(tile.ejectorStrokeElapsed, -1.0f);
    EXPECT_FLOAT_EQ(tile.ejectorStrokeTravel, 0.6f);
    EXPECT_FLOAT_EQ(tile.ejectorPusherPosition, 0.5f);
    EXPECT_FALSE(tile.ejectorHasPushedCargo);
}

TEST(EjectorPlace, RefusesEveryCellButAFreeEmptyOneAndNeverTurns) {
    TestGrid grid(3, 3);
    ASSERT_TRUE(ejector().place(grid, 1, 1));
    // Unlike the molder, an ejector is not turned by placing it again; the second call is refused
    // and the direction stays N.
    EXPECT_FALSE(ejector().place(grid, 1, 1));
    EXPECT_EQ(grid.at(1, 1).dir, N);

    EXPECT_FALSE(ejector().place(grid, -1, 0));
    EXPECT_FALSE(ejector().place(grid, 0, 3));
    grid.items.push_back({0, 0});
    EXPECT_FALSE(ejector().place(grid, 0, 0));
    grid.at(2, 0).bridgePart = 1;
    EXPECT_FALSE(ejector().place(grid, 2, 0));
    // A belt that already has a direction must be neither replaced nor turned, so the type is
    // checked again at the end.
    grid.at(2, 2).type = BELT;
    grid.at(2, 2).dir = E;
    EXPECT_FALSE(ejector().place(grid, 2, 2));
    EXPECT_EQ(grid.at(0, 0).type, EMPTY);
    EXPECT_EQ(grid.at(2, 0).type, EMPTY);
    EXPECT_EQ(grid.at(2, 2).type, BELT);
}

TEST(EjectorRemove, LeavesAnEmptyCellWithoutItsItems) {
    TestGrid grid(3, 3);
    ASSERT_TRUE(ejector().place(grid, 0, 2));
    // Switched off before the removal, so that the value true afterwards shows a cell reset to a
    // default Tile and not just a changed type.
    grid.at(0, 2).ejectorEnabled = false;
    grid.items = {{0, 2}, {1, 2}};
    grid.at(1, 2).type = INJECTION_MOLDER;
    // The refusals are another machine, an empty cell and a row outside the grid, again without
    // touching items.
    EXPECT_FALSE(ejector().remove(grid, 1, 2));
    EXPECT_FALSE(ejector().remove(grid, 2, 2));
    EXPECT_FALSE(ejector().remove(grid, 0, 3));
    EXPECT_TRUE(grid.removedAt.empty());
    ASSERT_TRUE(ejector().remove(grid, 0, 2));
    EXPECT_EQ(grid.at(0, 2).type, EMPTY);
    EXPECT_TRUE(grid.at(0, 2).ejectorEnabled);
    EXPECT_EQ(grid.items, (std::vector<std::pair<int, int>>{{1, 2}}));
}

TEST(EjectorCargo, TakesNoCargo) {
    Tile tile;
    tile.type = EJECTOR;
    tile.dir = N;
    // Goes through the whole cargo range, so a type added later is covered as soon as CARGO_COUNT
    // grows. The approach is along the ejector's own direction.
    for (int c = 0; c < CARGO_COUNT; ++c) {
        EXPECT_FALSE(ejector().accepts(tile, N, static_cast<CargoType>(c)));
    }
}

} // namespace
