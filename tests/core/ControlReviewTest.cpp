// Machine rules at their edges: a cycle whose progress reaches its length completes, cargo values outside the 13
// kinds are refused, and a two-cell machine that has lost its branch cell is turned without touching foreign cells.

#include "ArmControl.h"
#include "DistributorControl.h"
#include "FillerControl.h"
#include "InjectionMolderControl.h"
#include "MixerControl.h"
#include "OvenControl.h"
#include "SmelterControl.h"
#include "StorageControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

namespace {

using Cell = std::pair<int, int>;

// A small map whose at() never leaves its tiles: an access outside the map is counted and lands on a scratch tile.
class CheckedGrid : public ControlGrid {
public:
    CheckedGrid(int w, int h) : w_(w), h_(h), tiles_(static_cast<size_t>(w * h)) {}
    bool inGrid(int x, int y) const override { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    Tile& at(int x, int y) override {
        if (!inGrid(x, y)) {
            ++outsideAccesses;
            return outside_;
        }
        return tiles_[static_cast<size_t>(y * w_ + x)];
    }
    const Tile& at(int x, int y) const override {
        if (!inGrid(x, y)) {
            ++outsideAccesses;
            return outside_;
        }
        return tiles_[static_cast<size_t>(y * w_ + x)];
    }
    bool hasItem(int x, int y) const override {
        for (const Cell& c : items)
            if (c == Cell{x, y}) return true;
        return false;
    }
    void removeItemsAt(int x, int y) override { std::erase(items, Cell{x, y}); }

    std::vector<Cell> items;
    mutable int outsideAccesses = 0;

private:
    int w_;
    int h_;
    std::vector<Tile> tiles_;
    Tile outside_;
};

// ----- A cycle that reaches its length completes -----
//
// The step that brings the progress up to the cycle's length finishes the piece, even when the step is shorter
// than the time left as computed beforehand (the sum rounds up to the length). Progress never stays at the length:
// a map holding it cannot be read back, so such a world could not be saved.

float justBelow(float length) {
    return std::nextafter(length, 0.0f);
}

// A step shorter than length - progress whose sum with progress still rounds to length.
float roundingUpStep(float progress, float length) {
    return (length - progress) * 0.6f;
}

TEST(CycleEnd, FillerFinishesTheBottleWhoseProgressReachesThreeSeconds) {
    Tile tile;
    tile.type = FILLER;
    tile.dir = E;
    fillerRules().enter(tile, EMPTY_BOTTLE, CargoTrace());
    fillerRules().enter(tile, EMPTY_BOTTLE, CargoTrace());
    tile.fillerProgress = justBelow(FillerControl::PROCESS_SECONDS);
    const float dt = roundingUpStep(tile.fillerProgress, FillerControl::PROCESS_SECONDS);
    ASSERT_LT(dt, FillerControl::PROCESS_SECONDS - tile.fillerProgress);
    ASSERT_EQ(tile.fillerProgress + dt, FillerControl::PROCESS_SECONDS);

    fillerRules().advance(tile, dt);
    EXPECT_EQ(tile.fillerReady, 1);
    EXPECT_EQ(tile.fillerWaiting, 1);
    EXPECT_EQ(tile.fillerProgress, 0.0f);
    EXPECT_EQ(tile.fillerReadyIds.size(), 1u);
}

TEST(CycleEnd, SmelterFinishesTheStepWhoseProgressReachesFiveSeconds) {
    Tile tile;
    tile.type = SMELTER;
    tile.dir = E;
    smelterRules().enter(tile, IRON_ORE, CargoTrace());
    smelterRules().enter(tile, IRON_ORE, CargoTrace());
    smelterRules().enter(tile, COAL, CargoTrace());
    smelterRules().enter(tile, COAL, CargoTrace());
    tile.smelterProgress = justBelow(SmelterControl::PROCESS_SECONDS);
    const float dt = roundingUpStep(tile.smelterProgress, SmelterControl::PROCESS_SECONDS);
    ASSERT_LT(dt, SmelterControl::PROCESS_SECONDS - tile.smelterProgress);
    ASSERT_EQ(tile.smelterProgress + dt, SmelterControl::PROCESS_SECONDS);

    smelterRules().advance(tile, dt);
    EXPECT_EQ(tile.smelterReady.size(), 1u);
    EXPECT_EQ(tile.smelterWaiting.size(), 1u);
    EXPECT_EQ(tile.smelterCoalCount, 1);
    EXPECT_EQ(tile.smelterLoad, 3);
    EXPECT_EQ(tile.smelterProgress, 0.0f);
}

TEST(CycleEnd, MolderFinishesTheGearWhoseProgressReachesFourSeconds) {
    Tile tile;
    tile.type = INJECTION_MOLDER;
    tile.dir = E;
    for (int i = 0; i < 4; ++i) injectionRules().enter(tile, PLASTIC_GRANULATE, CargoTrace());
    ASSERT_TRUE(injectionRules().receiveWater(tile, CargoTrace()));
    ASSERT_TRUE(injectionRules().receiveWater(tile, CargoTrace()));
    tile.injectionProgress = justBelow(InjectionMolderControl::PROCESS_SECONDS);
    const float dt = roundingUpStep(tile.injectionProgress, InjectionMolderControl::PROCESS_SECONDS);
    ASSERT_LT(dt, InjectionMolderControl::PROCESS_SECONDS - tile.injectionProgress);
    ASSERT_EQ(tile.injectionProgress + dt, InjectionMolderControl::PROCESS_SECONDS);

    injectionRules().advance(tile, dt);
    EXPECT_EQ(tile.injectionReady, 1);
    EXPECT_EQ(tile.injectionGranulate, 2);
    EXPECT_EQ(tile.injectionWater, 1);
    EXPECT_EQ(tile.injectionProgress, 0.0f);
}

TEST(CycleEnd, KilnFinishesThePieceWhoseProgressReachesFiveSeconds) {
    Tile tile;
    tile.type = OVEN;
    tile.dir = E;
    ovenRules().enter(tile, LOG, CargoTrace());
    ovenRules().enter(tile, LOG, CargoTrace());
    tile.ovenProgress = justBelow(OvenControl::PROCESS_SECONDS);
    ovenRules().advance(tile, roundingUpStep(tile.ovenProgress, OvenControl::PROCESS_SECONDS));
    EXPECT_EQ(tile.ovenReady, 1);
    EXPECT_EQ(tile.ovenProgress, 0.0f);
}

// ----- Cargo values outside the 13 kinds -----

const int OUT_OF_RANGE_CARGO[] = {CARGO_COUNT, 31, 32, 34, 45, -1};

TEST(CargoRange, StorageSmelterAndArmRefuseValuesOutsideTheKinds) {
    Tile storage;
    storage.type = STORAGE;
    storage.dir = E;
    Tile smelter;
    smelter.type = SMELTER;
    smelter.dir = E;
    smelter.smelterAcceptMask = 0xFFFFFFFFu; // even a mask with every bit set lets no stray value in
    Tile arm;
    arm.type = ARM;
    arm.dir = E;
    arm.armCargoMask = 0xFFFFFFFFu;
    const ArmControl& arms = armRules(ARM);
    for (int value : OUT_OF_RANGE_CARGO) {
        const auto cargo = static_cast<CargoType>(value);
        EXPECT_FALSE(controlFor(STORAGE).accepts(storage, E, cargo)) << value;
        EXPECT_FALSE(smelterRules().accepts(smelter, E, cargo)) << value;
        EXPECT_FALSE(arms.allows(arm, cargo)) << value;
    }
    // The kinds themselves are still judged by the masks.
    storage.storageAcceptMask = cargoBit(LOG);
    EXPECT_TRUE(controlFor(STORAGE).accepts(storage, E, LOG));
    EXPECT_FALSE(controlFor(STORAGE).accepts(storage, E, COAL));
    EXPECT_TRUE(smelterRules().accepts(smelter, E, IRON_ORE));
    arm.armCargoMask = cargoBit(PLASTIC_GEAR);
    EXPECT_TRUE(arms.allows(arm, PLASTIC_GEAR));
    EXPECT_FALSE(arms.allows(arm, LOG));
}

// ----- Turning a two-cell machine whose branch cell is missing -----
//
// A sound map always has the branch beside its entry (the map reader refuses others). Should the branch be gone
// anyway, turning must neither write outside the map nor clear a cell that belongs to something else.

struct Router {
    const char* name;
    const Control* control;
    TileType entry;
    TileType branch;
};

void PrintTo(const Router& router, std::ostream* os) {
    *os << router.name;
}

class BranchlessTurn : public testing::TestWithParam<Router> {};

TEST_P(BranchlessTurn, OldBranchOffTheMapIsNotWritten) {
    CheckedGrid grid(4, 4);
    // Entry on the east edge facing N: its branch would lie east of it, off the map.
    Tile& entry = grid.at(3, 1);
    entry.type = GetParam().entry;
    entry.dir = N;
    ASSERT_TRUE(GetParam().control->place(grid, 3, 1));
    EXPECT_EQ(grid.outsideAccesses, 0);
    EXPECT_EQ(grid.at(3, 1).type, GetParam().entry);
    EXPECT_EQ(grid.at(3, 1).dir, E);
    EXPECT_EQ(grid.at(3, 2).type, GetParam().branch);
    EXPECT_EQ(grid.at(3, 2).dir, E);
}

TEST_P(BranchlessTurn, ForeignCellWhereTheBranchShouldBeIsKept) {
    CheckedGrid grid(4, 4);
    Tile& entry = grid.at(1, 1);
    entry.type = GetParam().entry;
    entry.dir = E;
    Tile& belt = grid.at(1, 2); // where the branch of an east-facing machine belongs
    belt.type = BELT;
    belt.dir = W;
    belt.beltSpeed = 5;
    ASSERT_TRUE(GetParam().control->place(grid, 1, 1));
    EXPECT_EQ(grid.at(1, 2).type, BELT);
    EXPECT_EQ(grid.at(1, 2).dir, W);
    EXPECT_EQ(grid.at(1, 2).beltSpeed, 5);
    EXPECT_EQ(grid.at(1, 1).dir, S);
    EXPECT_EQ(grid.at(0, 1).type, GetParam().branch);
}

TEST_P(BranchlessTurn, SoundMachineStillClearsItsOldBranch) {
    CheckedGrid grid(4, 4);
    ASSERT_TRUE(GetParam().control->place(grid, 1, 1));
    ASSERT_EQ(grid.at(1, 2).type, GetParam().branch);
    ASSERT_TRUE(GetParam().control->place(grid, 1, 1));
    EXPECT_EQ(grid.at(1, 2).type, EMPTY);
    EXPECT_EQ(grid.at(1, 2).dir, NONE);
    EXPECT_EQ(grid.at(0, 1).type, GetParam().branch);
    EXPECT_EQ(grid.outsideAccesses, 0);
}

const DistributorControl distributor;
const MixerControl mixer;

INSTANTIATE_TEST_SUITE_P(Kinds, BranchlessTurn,
                         testing::Values(Router{"Distributor", &distributor, DISTRIBUTOR_IN, DISTRIBUTOR_BRANCH},
                                         Router{"Mixer", &mixer, MIXER_MAIN, MIXER_BRANCH}),
                         [](const testing::TestParamInfo<Router>& info) { return info.param.name; });

} // namespace
