/*
 * Runs one set of placing, turning and removing tests against both the distributor and the mixer
 * control, then tests what is particular to each. The controls work on a small in-memory grid
 * through the ControlGrid interface, so no game is needed. Placing on free ground builds an entry
 * cell and a branch cell; placing again on either of them turns the machine a quarter clockwise
 * about its entry. The control objects are shared and const, so the state of a machine lies in the
 * grid's tiles, and a test reads its results from there.
 */
#include "DistributorControl.h"
#include "MixerControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using Cell = std::pair<int, int>;

// A plain grid with items reduced to the cells they lie on.
class TestGrid : public ControlGrid {
public:
    TestGrid(int width = 20, int height = 15) : width_(width), height_(height), tiles_(width * height) {}

    bool inGrid(int x, int y) const override { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Cells are stored row by row without a range check, so inGrid must be asked first: with width
    // 20, (-1, 3) would give index 59, which is the cell (19, 2).
    Tile& at(int x, int y) override { return tiles_[y * width_ + x]; }
    const Tile& at(int x, int y) const override { return tiles_[y * width_ + x]; }
    bool hasItem(int x, int y) const override {
        return std::find(items.begin(), items.end(), Cell{x, y}) != items.end();
    }
    // Removes all entries for the cell, since the list may hold the same cell more than once.
    void removeItemsAt(int x, int y) override { std::erase(items, Cell{x, y}); }

    int width() const { return width_; }
    int height() const { return height_; }

    // Cells that are not a default EMPTY tile, for comparing whole maps.
    std::vector<std::pair<Cell, std::pair<TileType, Dir>>> built() const {
        // Cells are collected row by row, so two snapshots of equal maps compare equal. A bridge
        // part gets a cell listed but is not itself recorded, and neither are power or mode
        // settings.
        std::vector<std::pair<Cell, std::pair<TileType, Dir>>> out;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const Tile& t = at(x, y);
                if (t.type != EMPTY || t.dir != NONE || t.bridgePart >= 0) out.push_back({{x, y}, {t.type, t.dir}});
            }
        return out;
    }

    std::vector<Cell> items;

private:
    int width_;
    int height_;
    std::vector<Tile> tiles_;
};

// Lays a bridge with its middle at (x, y); the middle stays empty ground.
void layBridge(TestGrid& grid, int x, int y, Dir dir = E) {
    // Any direction other than E lays the bridge along the y axis.
    const int dx = dir == E ? 1 : 0;
    const int dy = dir == E ? 0 : 1;
    for (int part = 0; part < 3; ++part) {
        // Parts 0, 1 and 2 lie at offsets -1, 0 and 1: a bridge in direction E around (6, 5)
        // covers (5, 5), (6, 5) and (7, 5).
        Tile& t = grid.at(x + (part - 1) * dx, y + (part - 1) * dy);
        // The middle keeps its type EMPTY, so a control can recognise the ground under the deck
        // only by bridgePart.
        if (part != 1) t.type = BRIDGE;
        t.bridgeDir = dir;
        t.bridgePart = part;
    }
}

// One machine under test: its control and the tile types that control must write to the entry and
// the branch cell.
struct Kind {
    const char* name;
    const Control* control;
    TileType entry;
    TileType branch;
};

// GoogleTest finds this function by argument lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Kind& kind, std::ostream* os) {
    *os << kind.name;
}

// The parameter list points at these two objects, and OtherClassesMachineIsLeftAlone compares
// their addresses to pick the opposite control.
const DistributorControl distributor;
const MixerControl mixer;

class RouterControlTest : public testing::TestWithParam<Kind> {
protected:
    const Control& ctl() const { return *GetParam().control; }
    TileType entryType() const { return GetParam().entry; }
    TileType branchType() const { return GetParam().branch; }

    // The count of two also proves that a turn has cleared the old branch cell. It holds only on a
    // grid with nothing else built.
    void expectMachine(const TestGrid& grid, Cell entry, Cell branch, Dir dir) const {
        EXPECT_EQ(grid.at(entry.first, entry.second).type, entryType());
        EXPECT_EQ(grid.at(entry.first, entry.second).dir, dir);
        EXPECT_EQ(grid.at(branch.first, branch.second).type, branchType());
        EXPECT_EQ(grid.at(branch.first, branch.second).dir, dir);
        EXPECT_EQ(grid.built().size(), 2u);
    }

    // GoogleTest makes a new fixture for each test and parameter, so this grid starts empty.
    TestGrid grid;
};

TEST_P(RouterControlTest, NewMachineFacesEastWithItsBranchSouth) {
    grid.at(10, 11).electricPowered = true; // leftover state on the branch cell is cleared
    ASSERT_TRUE(ctl().place(grid, 10, 10));
    expectMachine(grid, {10, 10}, {10, 11}, E);
    EXPECT_FALSE(grid.at(10, 11).electricPowered);
}

TEST_P(RouterControlTest, TurningFromEitherCellSwingsTheBranchClockwise) {
    ASSERT_TRUE(ctl().place(grid, 10, 10));
    struct Turn {
        Cell click;
        Dir dir;
        Cell branch;
    };
    // The rows build on one another, so their order matters. The entry stays at (10, 10) and the
    // branch lies to the right of the facing direction: south for E, west for S, north for W and
    // east for N, with y growing downwards.
    const Turn turns[] = {
        {{10, 11}, S, {9, 10}},  // clicked on the branch
        {{10, 10}, W, {10, 9}},  // clicked on the entry
        {{10, 9}, N, {11, 10}},  // branch again
        {{11, 10}, E, {10, 11}}, // back where it started
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.dir);
        ASSERT_TRUE(ctl().place(grid, t.click.first, t.click.second));
        expectMachine(grid, {10, 10}, t.branch, t.dir);
    }
}

TEST_P(RouterControlTest, BranchCellHoldsOnlyTypeAndDirection) {
    ASSERT_TRUE(ctl().place(grid, 10, 10));
    // The second placement turns the machine south, which moves the branch from (10, 11) to (9,
    // 10).
    ASSERT_TRUE(ctl().place(grid, 10, 10));
    const Tile& branch = grid.at(9, 10);
    const Tile fresh;
    // Compared with a fresh tile, these show that the entry's settings are not copied onto the
    // branch.
    EXPECT_EQ(branch.mixerMainWeight, fresh.mixerMainWeight);
    EXPECT_EQ(branch.distributorBranchMask, fresh.distributorBranchMask);
    EXPECT_EQ(branch.bridgePart, -1);
    const Tile& oldBranch = grid.at(10, 11);
    EXPECT_EQ(oldBranch.type, EMPTY);
    EXPECT_EQ(oldBranch.dir, NONE);
}

TEST_P(RouterControlTest, RefusedPlacementsChangeNothing) {
    struct Case {
        const char* name;
        Cell click;
        // The setup also receives the control under test, because the turning cases need a machine
        // placed first.
        void (*setup)(TestGrid&, const Control&);
    };
    // The grid is 20 by 15, so a branch below (5, 14) would lie in row 15, outside. Cases that
    // build first expect the next click to swing the branch from (5, 6) to (4, 5).
    const Case cases[] = {
        {"outside the grid", {-1, 3}, [](TestGrid&, const Control&) {}},
        {"branch below the bottom row", {5, 14}, [](TestGrid&, const Control&) {}},
        {"clicked cell is a bridge end", {5, 5}, [](TestGrid& g, const Control&) { layBridge(g, 6, 5); }},
        {"clicked cell is under a bridge deck", {5, 5}, [](TestGrid& g, const Control&) { layBridge(g, 5, 5); }},
        {"branch cell is under a bridge deck", {5, 5}, [](TestGrid& g, const Control&) { layBridge(g, 5, 6); }},
        {"branch cell is a bridge end", {5, 5}, [](TestGrid& g, const Control&) { layBridge(g, 4, 6); }},
        {"entry cell holds a machine", {5, 5}, [](TestGrid& g, const Control&) { g.at(5, 5).type = BELT; }},
        {"branch cell holds a machine", {5, 5}, [](TestGrid& g, const Control&) { g.at(5, 6).type = WALL; }},
        {"item on the entry cell",
         {5, 5},
         [](TestGrid& g, const Control&) {
             g.items.push_back({5, 5});
         }},
        {"turn onto a machine",
         {5, 5},
         [](TestGrid& g, const Control& c) {
             c.place(g, 5, 5);
             // The new machine faces east; its turn would put the branch exactly here.
             g.at(4, 5).type = SINK;
         }},
        {"turn out of the grid", {0, 5}, [](TestGrid& g, const Control& c) { c.place(g, 0, 5); }},
        {"turn onto the ground under a bridge deck",
         {5, 5},
         [](TestGrid& g, const Control& c) {
             c.place(g, 5, 5);
             // Direction S puts the ends at (4, 4) and (4, 6), so the cell wanted for the branch
             // is of type EMPTY and only its bridge part can refuse the turn.
             layBridge(g, 4, 5, S); // the middle lies west of the entry
         }},
        {"item on the entry when turning",
         {5, 6},
         [](TestGrid& g, const Control& c) {
             // The click is on the branch, yet the item on the entry must still stop the turn:
             // both present cells have to be free of items.
             c.place(g, 5, 5);
             g.items.push_back({5, 5});
         }},
        {"item on the old branch when turning",
         {5, 5},
         [](TestGrid& g, const Control& c) {
             c.place(g, 5, 5);
             g.items.push_back({5, 6});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGrid g;
        c.setup(g, ctl());
        // The snapshots are taken after the setup, so they include a machine it has placed.
        const auto before = g.built();
        const auto itemsBefore = g.items;
        EXPECT_FALSE(ctl().place(g, c.click.first, c.click.second));
        EXPECT_EQ(g.built(), before);
        EXPECT_EQ(g.items, itemsBefore);
    }
}

TEST_P(RouterControlTest, ItemOnTheNewBranchCellDoesNotRefuse) {
    // An item blocks a new machine on the entry cell but not on the branch cell, where it stays
    // lying.
    grid.items.push_back({10, 11});
    ASSERT_TRUE(ctl().place(grid, 10, 10));
    expectMachine(grid, {10, 10}, {10, 11}, E);
    EXPECT_EQ(grid.items.size(), 1u);
}

TEST_P(RouterControlTest, MachineBesideABridgeStillTurns) {
    // The bridge passes over (9..11, 12); only the cells it spans are refused.
    layBridge(grid, 10, 12);
    // The bridge covers (9, 12) to (11, 12), one row below the first branch at (10, 11), and the
    // turn moves that branch to (9, 10).
    ASSERT_TRUE(ctl().place(grid, 10, 10));
    ASSERT_TRUE(ctl().place(grid, 10, 10));
    EXPECT_EQ(grid.at(9, 10).type, branchType());
    EXPECT_EQ(grid.at(10, 12).bridgePart, 1);
}

TEST_P(RouterControlTest, OtherClassesMachineIsLeftAlone) {
    // The cast gives both arms of the conditional the common type Control, since the two classes
    // do not convert to each other.
    const Control& other = GetParam().control == &distributor ? static_cast<const Control&>(mixer) : distributor;
    ASSERT_TRUE(other.place(grid, 10, 10));
    const auto before = grid.built();
    EXPECT_FALSE(ctl().place(grid, 10, 10));
    // Entry and branch are tried separately, because the control has to recognise both foreign
    // cell types.
    EXPECT_FALSE(ctl().place(grid, 10, 11));
    EXPECT_FALSE(ctl().remove(grid, 10, 10));
    EXPECT_FALSE(ctl().remove(grid, 10, 11));
    EXPECT_EQ(grid.built(), before);
}

TEST_P(RouterControlTest, RemoveFromEitherCellClearsBothWithTheirItems) {
    for (Cell click : {Cell{10, 10}, Cell{10, 11}}) {
        TestGrid g;
        ASSERT_TRUE(ctl().place(g, 10, 10));
        // The item at (11, 10) lies next to the machine and must survive; the two on its cells go
        // with it.
        g.items = {{10, 10}, {10, 11}, {11, 10}};
        ASSERT_TRUE(ctl().remove(g, click.first, click.second));
        EXPECT_TRUE(g.built().empty());
        EXPECT_EQ(g.items, (std::vector<Cell>{{11, 10}}));
    }
}

TEST_P(RouterControlTest, RemoveRefusals) {
    EXPECT_FALSE(ctl().remove(grid, 10, 10));
    EXPECT_FALSE(ctl().remove(grid, -1, 0));
    // The last column is 19, so x = 20 is the first one outside.
    EXPECT_FALSE(ctl().remove(grid, 20, 0));
    grid.at(3, 3).type = BELT;
    EXPECT_FALSE(ctl().remove(grid, 3, 3));
    EXPECT_EQ(grid.at(3, 3).type, BELT);
}

TEST_P(RouterControlTest, RegistryServesBothCellsWithOneObject) {
    EXPECT_EQ(&controlFor(entryType()), &controlFor(branchType()));
    // The registry may own a different object than the one in this test, so the classes are
    // compared and not the addresses.
    EXPECT_EQ(typeid(controlFor(entryType())), typeid(ctl()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RouterControlTest,
                         testing::Values(Kind{"Distributor", &distributor, DISTRIBUTOR_IN, DISTRIBUTOR_BRANCH},
                                         Kind{"Mixer", &mixer, MIXER_MAIN, MIXER_BRANCH}),
                         [](const testing::TestParamInfo<Kind>& info) { return info.param.name; });

TEST(DistributorControlTest, TurnKeepsTheModeSettingsButNotTheAlternation) {
    TestGrid grid;
    ASSERT_TRUE(distributor.place(grid, 10, 10));
    // The reference stays good through the turns, because the entry keeps its cell and the tile
    // vector is not resized.
    Tile& entry = grid.at(10, 10);
    entry.distributorBranchMask = cargoBit(COAL) | cargoBit(IRON_ORE);
    entry.distributorSmart = true;
    entry.distributorSignalControlled = true;
    entry.distributorSignalHigh = true;
    entry.nextBranch = true;
    entry.electricPowered = true;
    // Four quarter turns lead back to east, so a changed setting can only come from the turning
    // itself.
    for (int turn = 0; turn < 4; ++turn) ASSERT_TRUE(distributor.place(grid, 10, 10));
    EXPECT_EQ(entry.dir, E);
    EXPECT_EQ(entry.distributorBranchMask, cargoBit(COAL) | cargoBit(IRON_ORE));
    EXPECT_TRUE(entry.distributorSmart);
    EXPECT_TRUE(entry.distributorSignalControlled);
    EXPECT_TRUE(entry.distributorSignalHigh);
    EXPECT_FALSE(entry.nextBranch);
    EXPECT_FALSE(entry.electricPowered);
}

TEST(DistributorControlTest, EntryTakesCargoOnlyFromBehind) {
    TestGrid grid;
    ASSERT_TRUE(distributor.place(grid, 10, 10));
    const Tile& entry = grid.at(10, 10);
    const Tile& branch = grid.at(10, 11);
    for (int c = 0; c < CARGO_COUNT; ++c) {
        const CargoType cargo = static_cast<CargoType>(c);
        // The direction is that of the cargo's travel: E into an entry facing east means it
        // arrives from behind.
        EXPECT_TRUE(distributor.accepts(entry, E, cargo));
        for (Dir d : {NONE, N, S, W}) EXPECT_FALSE(distributor.accepts(entry, d, cargo));
        for (Dir d : {NONE, N, E, S, W}) EXPECT_FALSE(distributor.accepts(branch, d, cargo));
    }
    // The direction would fit, so the refusal here rests on the tile type alone.
    Tile mixerMain;
    mixerMain.type = MIXER_MAIN;
    mixerMain.dir = E;
    EXPECT_FALSE(distributor.accepts(mixerMain, E, LOG));
}

TEST(MixerControlTest, TurnKeepsTheWeightsAndTheCyclePosition) {
    struct Case {
        int main, branch, schedule, expected;
    };
    // The expected position is the old one modulo the sum of the weights: 4 of 3+2 stays 4, while
    // 3 of 1+1 becomes 1.
    const Case cases[] = {{3, 2, 4, 4}, {1, 1, 1, 1}, {5, 5, 9, 9}, {1, 1, 3, 1}, {2, 1, 0, 0}};
    for (const Case& c : cases) {
        TestGrid grid;
        ASSERT_TRUE(mixer.place(grid, 10, 10));
        Tile& main = grid.at(10, 10);
        main.mixerMainWeight = c.main;
        main.mixerBranchWeight = c.branch;
        main.mixerSchedule = c.schedule;
        ASSERT_TRUE(mixer.place(grid, 10, 11)); // the branch cell
        EXPECT_EQ(main.dir, S);
        EXPECT_EQ(main.mixerMainWeight, c.main);
        EXPECT_EQ(main.mixerBranchWeight, c.branch);
        EXPECT_EQ(main.mixerSchedule, c.expected) << c.main << "+" << c.branch << " at " << c.schedule;
    }
}

TEST(MixerControlTest, BothCellsTakeCargoFromBehind) {
    TestGrid grid;
    ASSERT_TRUE(mixer.place(grid, 10, 10));
    // Unlike the distributor, whose branch refuses cargo from all sides, the mixer takes it on
    // both cells.
    for (Cell cell : {Cell{10, 10}, Cell{10, 11}}) {
        const Tile& t = grid.at(cell.first, cell.second);
        EXPECT_TRUE(mixer.accepts(t, E, PLASTIC_GEAR));
        EXPECT_TRUE(mixer.accepts(t, E, LOG));
        for (Dir d : {NONE, N, S, W}) EXPECT_FALSE(mixer.accepts(t, d, LOG));
    }
    Tile distributorIn;
    distributorIn.type = DISTRIBUTOR_IN;
    distributorIn.dir = E;
    EXPECT_FALSE(mixer.accepts(distributorIn, E, LOG));
}

} // namespace
