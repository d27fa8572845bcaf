// Bottle filler and storage rules on a small grid of the test's own.

#include "FillerControl.h"
#include "StorageControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// An in-memory ControlGrid for the placement tests: tiles lie in one row-major vector, and items
// are bare coordinates, since the rules tested here only ask whether a cell holds one.
class TestGrid : public ControlGrid {
public:
    TestGrid(int w, int h) : w_(w), h_(h), tiles_(static_cast<size_t>(w * h)) {}
    bool inGrid(int x, int y) const override { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    // No bounds check: on a 3x3 grid (3, 1) would give index 1 * 3 + 3 = 6, which is the tile at
    // (0, 2). Callers must ask inGrid first, or they silently read or change a wrong cell.
    Tile& at(int x, int y) override { return tiles_[static_cast<size_t>(y * w_ + x)]; }
    const Tile& at(int x, int y) const override { return tiles_[static_cast<size_t>(y * w_ + x)]; }
    bool hasItem(int x, int y) const override {
        return std::find(items.begin(), items.end(), std::pair{x, y}) != items.end();
    }
    // The call is logged even when the cell holds no item, so a test can tell that a refused
    // removal never got this far. The erase drops every entry with these coordinates, duplicates
    // included.
    void removeItemsAt(int x, int y) override {
        removedAt.push_back({x, y});
        std::erase(items, std::pair{x, y});
    }

    std::vector<std::pair<int, int>> items;
    std::vector<std::pair<int, int>> removedAt;

private:
    int w_;
    int h_;
    // Sized once in the constructor and never resized, so a Tile reference taken from at() stays
    // valid across later place calls; the turning test depends on this.
    std::vector<Tile> tiles_;
};

// The downcast is unchecked and holds only while the object registered for STORAGE is a
// StorageControl.
const StorageControl& storageRules() {
    return static_cast<const StorageControl&>(controlFor(STORAGE));
}

struct Machine {
    const char* name;
    TileType type;
};

// Each TEST_P below runs once for the filler and once for the storage, so both machines are held
// to the same placing, turning and removing rules.
class FillerStoragePlacing : public testing::TestWithParam<Machine> {
protected:
    const Control& rules() const { return controlFor(GetParam().type); }
    TileType type() const { return GetParam().type; }
    // Gives the machine type not under test, used to occupy a cell that the rules under test must
    // leave alone.
    TileType other() const { return type() == FILLER ? STORAGE : FILLER; }
    TestGrid grid{3, 3};
};

// Filler and storage fields are both checked for either machine, because a freshly placed tile
// must have defaults throughout, whatever its type.
TEST_P(FillerStoragePlacing, PlacesAFreshMachineFacingEastOnAnEmptyCell) {
    ASSERT_TRUE(rules().place(grid, 1, 1));
    const Tile& tile = grid.at(1, 1);
    EXPECT_EQ(tile.type, type());
    EXPECT_EQ(tile.dir, E);
    EXPECT_TRUE(tile.fillerAccept);
    EXPECT_FALSE(tile.storageOutput);
    EXPECT_EQ(tile.storageAcceptMask, ALL_CARGO_MASK);
}

TEST_P(FillerStoragePlacing, RefusesOutsideOnBridgesOnItemsAndOnOtherMachines) {
    // The grid is 3 wide, so x = 3 is the first column outside; y = -1 covers the lower bound.
    EXPECT_FALSE(rules().place(grid, 3, 1));
    EXPECT_FALSE(rules().place(grid, 1, -1));
    // Part number 0 already counts as a bridge, so a rule that tested bridgePart for truth would
    // wrongly allow this cell.
    grid.at(0, 0).bridgePart = 0;
    EXPECT_FALSE(rules().place(grid, 0, 0));
    grid.items.push_back({1, 0});
    EXPECT_FALSE(rules().place(grid, 1, 0));
    grid.at(2, 0).type = other();
    EXPECT_FALSE(rules().place(grid, 2, 0));
    EXPECT_EQ(grid.at(0, 0).type, EMPTY);
    EXPECT_EQ(grid.at(1, 0).type, EMPTY);
    EXPECT_EQ(grid.at(2, 0).type, other());
}

TEST_P(FillerStoragePlacing, PlacingAgainTurnsClockwiseAndKeepsTheContents) {
    ASSERT_TRUE(rules().place(grid, 2, 2));
    Tile& tile = grid.at(2, 2);
    tile.fillerWaiting = 2;
    tile.fillerLoad = 3;
    tile.fillerProgress = 1.25f;
    tile.fillerAccept = false;
    tile.storageCargo = {COAL, LOG};
    tile.storageOutput = true;
    tile.storageAcceptMask = cargoBit(COAL);
    // Placing left the machine facing E, so four more placements go once round the circle and end
    // at E again.
    for (Dir expected : {S, W, N, E}) {
        ASSERT_TRUE(rules().place(grid, 2, 2));
        EXPECT_EQ(tile.dir, expected);
    }
    // A machine without a direction has nothing to turn from; placing again gives it the starting
    // direction E.
    tile.dir = NONE;
    ASSERT_TRUE(rules().place(grid, 2, 2));
    EXPECT_EQ(tile.dir, E);
    EXPECT_EQ(tile.fillerWaiting, 2);
    EXPECT_EQ(tile.fillerLoad, 3);
    EXPECT_FLOAT_EQ(tile.fillerProgress, 1.25f);
    EXPECT_FALSE(tile.fillerAccept);
    EXPECT_EQ(tile.storageCargo, (SmallQueue<CargoType>{COAL, LOG}));
    EXPECT_TRUE(tile.storageOutput);
    EXPECT_EQ(tile.storageAcceptMask, cargoBit(COAL));

    // An item on the cell blocks turning as well as first placement, and the refusal leaves the
    // direction as it was.
    grid.items.push_back({2, 2});
    EXPECT_FALSE(rules().place(grid, 2, 2));
    EXPECT_EQ(tile.dir, E);
}

TEST_P(FillerStoragePlacing, RemovingDiscardsContentsAndItemsOnTheCell) {
    ASSERT_TRUE(rules().place(grid, 0, 2));
    grid.at(0, 2).fillerWaiting = 1;
    grid.at(0, 2).storageCargo = {WATER};
    grid.items = {{0, 2}, {1, 2}};
    grid.at(1, 2).type = other();
    // Three refusals: a machine of the other type, an empty cell, and a row outside the grid. None
    // of them may clear items.
    EXPECT_FALSE(rules().remove(grid, 1, 2));
    EXPECT_FALSE(rules().remove(grid, 2, 2));
    EXPECT_FALSE(rules().remove(grid, 0, 3));
    EXPECT_TRUE(grid.removedAt.empty());

    ASSERT_TRUE(rules().remove(grid, 0, 2));
    EXPECT_EQ(grid.at(0, 2).type, EMPTY);
    EXPECT_EQ(grid.at(0, 2).fillerWaiting, 0);
    EXPECT_TRUE(grid.at(0, 2).storageCargo.empty());
    EXPECT_EQ(grid.items, (std::vector<std::pair<int, int>>{{1, 2}}));
    EXPECT_EQ(grid.at(1, 2).type, other());
}

INSTANTIATE_TEST_SUITE_P(FillerAndStorage, FillerStoragePlacing,
                         testing::Values(Machine{"Filler", FILLER}, Machine{"Storage", STORAGE}),
                         [](const testing::TestParamInfo<Machine>& info) { return std::string(info.param.name); });

// ----- Filler -----

Tile fillerFacingEast() {
    Tile tile;
    tile.type = FILLER;
    tile.dir = E;
    return tile;
}

TEST(FillerAccepts, EmptyBottlesFromTheBackAndSidesWhileSwitchedOn) {
    Tile tile = fillerFacingEast();
    for (int c = 0; c < CARGO_COUNT; ++c) {
        const auto cargo = static_cast<CargoType>(c);
        EXPECT_EQ(fillerRules().accepts(tile, E, cargo), cargo == EMPTY_BOTTLE) << "cargo " << c;
    }
    struct Case {
        Dir approach;
        bool accepted;
    };
    // The approach is the direction of travel, not the side entered: moving E into an east-facing
    // filler comes in at the back, while moving W would run against its output. NONE is no valid
    // approach.
    for (const Case& c : {Case{E, true}, Case{N, true}, Case{S, true}, Case{W, false}, Case{NONE, false}}) {
        EXPECT_EQ(fillerRules().accepts(tile, c.approach, EMPTY_BOTTLE), c.accepted) << "approach " << c.approach;
    }
    tile.fillerAccept = false;
    EXPECT_FALSE(fillerRules().accepts(tile, E, EMPTY_BOTTLE));
}

TEST(FillerAccepts, CountsEmptyAndFullBottlesTogether) {
    Tile tile = fillerFacingEast();
    for (int i = 0; i < 5; ++i) fillerRules().enter(tile, EMPTY_BOTTLE, CargoTrace());
    // Setting fillerReady by hand bypasses the bookkeeping, so fillerLoad has to be raised with
    // it: 5 waiting + 4 ready = 9. One place is left, and the next bottle brings the load to the
    // limit of 10.
    tile.fillerReady = 4;
    tile.fillerLoad += 4;
    ASSERT_EQ(tile.fillerLoad, 9);
    EXPECT_TRUE(fillerRules().accepts(tile, S, EMPTY_BOTTLE));
    fillerRules().enter(tile, EMPTY_BOTTLE, CargoTrace());
    EXPECT_FALSE(fillerRules().accepts(tile, S, EMPTY_BOTTLE));
}

TEST(FillerAdvance, FillsOneBottlePerThreeSecondsWithTheFillersIdentity) {
    Tile tile = fillerFacingEast();
    tile.producerNumber = 12;
    tile.producerLabel = "F-1";
    fillerRules().enter(tile, EMPTY_BOTTLE, CargoTrace(3, 1));
    fillerRules().enter(tile, EMPTY_BOTTLE, CargoTrace(3, 2));
    EXPECT_EQ(tile.fillerWaitingIds, (SmallQueue<CargoTrace>{CargoTrace(3, 1), CargoTrace(3, 2)}));

    // Four seconds fill one bottle and carry 1 s over. The load stays 2, because filling only
    // moves a bottle from waiting to ready. The empty bottle's trace is dropped, and the full one
    // gets the filler's number, label and next serial, with no ingredients.
    fillerRules().advance(tile, 4.0f);
    EXPECT_EQ(tile.fillerReady, 1);
    EXPECT_EQ(tile.fillerWaiting, 1);
    EXPECT_EQ(tile.fillerLoad, 2);
    EXPECT_FLOAT_EQ(tile.fillerProgress, 1.0f);
    EXPECT_EQ(tile.fillerWaitingIds, (SmallQueue<CargoTrace>{CargoTrace(3, 2)}));
    EXPECT_EQ(tile.fillerReadyIds, (SmallQueue<CargoTrace>{CargoTrace(CargoId{12, 1, "F-1"}, {})}));

    // The 1 s carried over plus 2 s makes the 3 s for the second bottle.
    fillerRules().advance(tile, 2.0f);
    EXPECT_EQ(tile.fillerReady, 2);
    EXPECT_EQ(tile.fillerWaiting, 0);
    EXPECT_FLOAT_EQ(tile.fillerProgress, 0.0f);
    EXPECT_TRUE(tile.fillerWaitingIds.empty());
    EXPECT_EQ(tile.fillerReadyIds.back(), CargoTrace(CargoId{12, 2, "F-1"}, {}));
}

TEST(FillerAdvance, OneLongStepFillsEverythingAndLeavesNoProgress) {
    Tile tile = fillerFacingEast();
    fillerRules().enter(tile, EMPTY_BOTTLE, CargoTrace());
    fillerRules().enter(tile, EMPTY_BOTTLE, CargoTrace());
    // Two bottles use 6 s; the seventh second is discarded because nothing waits, so a later
    // bottle gets no head start.
    fillerRules().advance(tile, 7.0f);
    EXPECT_EQ(tile.fillerReady, 2);
    EXPECT_EQ(tile.fillerWaiting, 0);
    EXPECT_FLOAT_EQ(tile.fillerProgress, 0.0f);
    EXPECT_EQ(tile.fillerReadyIds.size(), 2u);
}

TEST(FillerAdvance, GoesOnFillingWhileFullBottlesWait) {
    Tile tile = fillerFacingEast();
    tile.fillerReady = 8;
    tile.fillerLoad = 8;
    fillerRules().enter(tile, EMPTY_BOTTLE, CargoTrace());
    fillerRules().enter(tile, EMPTY_BOTTLE, CargoTrace());
    // Ready bottles do not block filling: 8 ready + 2 filled = 10, and the load was already 10
    // before the step.
    fillerRules().advance(tile, 6.0f);
    EXPECT_EQ(tile.fillerReady, 10);
    EXPECT_EQ(tile.fillerLoad, 10);
}

TEST(FillerRelease, BooksTheFrontBottleAsGone) {
    Tile tile = fillerFacingEast();
    tile.producerNumber = 2;
    fillerRules().enter(tile, EMPTY_BOTTLE, CargoTrace());
    fillerRules().enter(tile, EMPTY_BOTTLE, CargoTrace());
    fillerRules().advance(tile, 6.0f);
    fillerRules().release(tile);
    EXPECT_EQ(tile.fillerReady, 1);
    EXPECT_EQ(tile.fillerLoad, 1);
    EXPECT_EQ(tile.fillerReadyIds, (SmallQueue<CargoTrace>{CargoTrace(CargoId{2, 2, ""}, {})}));
    fillerRules().release(tile);
    fillerRules().release(tile); // nothing ready: no change
    EXPECT_EQ(tile.fillerReady, 0);
    EXPECT_EQ(tile.fillerLoad, 0);
}

TEST(FillerRegistry, TypedAccessorReturnsTheSharedObject) {
    // The cast to Control makes both pointers the same type, so this compares object identity
    // rather than equal behaviour.
    EXPECT_EQ(static_cast<const Control*>(&fillerRules()), &controlFor(FILLER));
}

// ----- Storage -----

Tile storageFacingEast() {
    Tile tile;
    tile.type = STORAGE;
    tile.dir = E;
    return tile;
}

TEST(StorageAccepts, AnyCargoInTheMaskFromTheBackAndSides) {
    Tile tile = storageFacingEast();
    for (int c = 0; c < CARGO_COUNT; ++c) {
        EXPECT_TRUE(storageRules().accepts(tile, N, static_cast<CargoType>(c))) << "cargo " << c;
    }
    EXPECT_FALSE(storageRules().accepts(tile, W, LOG));
    EXPECT_FALSE(storageRules().accepts(tile, NONE, LOG));
    tile.storageAcceptMask = cargoBit(WATER) | cargoBit(LOG);
    EXPECT_TRUE(storageRules().accepts(tile, E, WATER));
    EXPECT_FALSE(storageRules().accepts(tile, E, COAL));
    // An empty mask refuses every cargo; zero does not mean "no filter".
    tile.storageAcceptMask = 0;
    for (int c = 0; c < CARGO_COUNT; ++c) {
        EXPECT_FALSE(storageRules().accepts(tile, E, static_cast<CargoType>(c))) << "cargo " << c;
    }
}

TEST(StorageAccepts, TakesAHundredPiecesWhetherOutputIsOnOrOff) {
    for (bool output : {false, true}) {
        Tile tile = storageFacingEast();
        tile.storageOutput = output;
        // Filling stops at 99 pieces, so the last free place is tested before the hundredth piece
        // closes the storage.
        for (int i = 0; i < StorageControl::CAPACITY - 1; ++i) storageRules().enter(tile, COAL, CargoTrace());
        EXPECT_TRUE(storageRules().accepts(tile, E, COAL)) << "output " << output;
        storageRules().enter(tile, COAL, CargoTrace());
        EXPECT_EQ(tile.storageCargo.size(), 100u);
        EXPECT_FALSE(storageRules().accepts(tile, E, COAL)) << "output " << output;
    }
}

TEST(StorageRelease, GivesCargoOutFirstInFirstOutWithItsTrace) {
    Tile tile = storageFacingEast();
    // A trace with ingredients shows that storage hands the whole trace on, unlike the filler,
    // which replaces it with its own.
    const CargoTrace gear(CargoId{4, 1, "M"}, {CargoId{1, 1, ""}, CargoId{1, 2, ""}, CargoId{2, 7, "W"}});
    storageRules().enter(tile, PLASTIC_GEAR, gear);
    storageRules().enter(tile, LOG, CargoTrace());
    storageRules().enter(tile, COAL, CargoTrace(9, 3));
    EXPECT_EQ(tile.storageCargo, (SmallQueue<CargoType>{PLASTIC_GEAR, LOG, COAL}));

    std::vector<std::pair<CargoType, CargoTrace>> out;
    while (!tile.storageCargo.empty()) {
        // Cargo and trace are read before release, which removes the front of both queues; they
        // must stay in step or a piece would leave with another's identity.
        out.push_back({tile.storageCargo.front(), tile.storageIds.front()});
        storageRules().release(tile);
    }
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].first, PLASTIC_GEAR);
    EXPECT_EQ(out[0].second, gear);
    EXPECT_EQ(out[1].first, LOG);
    EXPECT_EQ(out[1].second, CargoTrace());
    EXPECT_EQ(out[2].first, COAL);
    EXPECT_EQ(out[2].second, CargoTrace(9, 3));
    EXPECT_TRUE(tile.storageIds.empty());

    storageRules().release(tile); // empty: no change
    EXPECT_TRUE(tile.storageCargo.empty());
}

TEST(StorageAdvance, DoesNothing) {
    Tile tile = storageFacingEast();
    storageRules().enter(tile, LOG, CargoTrace());
    controlFor(STORAGE).advance(tile, 100.0f);
    EXPECT_EQ(tile.storageCargo, (SmallQueue<CargoType>{LOG}));
}

} // namespace
