// Single-cell editing commands on Game: placing, turning with contents kept, refusals that change nothing,
// producer numbering across removal, and the panel switches and setters.

#include "game/Game.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using PlaceFn = bool (Game::*)(int, int);

// Everything a refused command must leave alone: the whole world as map text, plus the members the text does not
// carry.
struct Snapshot {
    std::string text;
    bool titleDirty = false;
    uint64_t nextProducerNumber = 0;
    std::size_t itemCount = 0;

    explicit Snapshot(const Game& game)
        : titleDirty(game.titleDirty), nextProducerNumber(game.nextProducerNumber), itemCount(game.items.size()) {
        game.writeMap(text);
    }
    bool operator==(const Snapshot& o) const {
        return text == o.text && titleDirty == o.titleDirty && nextProducerNumber == o.nextProducerNumber &&
               itemCount == o.itemCount;
    }
};

// What a second place call does to a standing machine: Clockwise steps through all four
// directions, ArmAxis switches between E and N, and Never means the call is refused.
enum class Turn { Clockwise, ArmAxis, Never };

// One row of the table below drives all MachineEditing tests. fill writes contents straight into
// the tile and kept tells whether they are still there after a turn. The turning test returns
// before calling them when turn is Never, so just such a row may leave both null.
struct MachineCase {
    const char* name;
    TileType type;
    PlaceFn place;
    PlaceFn remove; // null where the kind has no removing command of this level
    Turn turn;
    // Direction after the first placement, from which the expected turns are counted. It is not
    // compared for SINK.
    Dir placedDir;
    bool producer;
    // The machine has a branch cell whose type must be the enumerator right after the main one,
    // since the tests look for c.type + 1.
    bool twoCells;
    bool turnsWithItem;  // a standing machine turns although an item lies on its cell
    void (*fill)(Tile&); // puts some contents into the machine (null: nothing to keep)
    bool (*kept)(const Tile&);
};

// Rows are filled by position. After the placed direction come producer, twoCells and
// turnsWithItem, so true, false, false in the Oven row means numbered, one cell, and no turn while
// an item lies on it. The ejector alone starts facing N.
const MachineCase MACHINES[] = {
    {"Arm", ARM, &Game::placeOrRotateArm, &Game::removeArm, Turn::ArmAxis, E, false, false, false,
     [](Tile& t) { t.armCargoMask = cargoBit(LOG); }, [](const Tile& t) { return t.armCargoMask == cargoBit(LOG); }},
    {"LongArm", LONG_ARM, &Game::placeOrRotateLongArm, &Game::removeLongArm, Turn::ArmAxis, E, false, false, false,
     [](Tile& t) { t.armGrabMask = dirBit(N); }, [](const Tile& t) { return t.armGrabMask == dirBit(N); }},
    {"Distributor", DISTRIBUTOR_IN, &Game::placeOrRotateDistributor, &Game::removeDistributor, Turn::Clockwise, E,
     false, true, false,
     [](Tile& t) {
         t.distributorBranchMask = cargoBit(COAL);
         t.distributorSmart = true;
     },
     [](const Tile& t) { return t.distributorBranchMask == cargoBit(COAL) && t.distributorSmart; }},
    {"Mixer", MIXER_MAIN, &Game::placeOrRotateMixer, &Game::removeMixer, Turn::Clockwise, E, false, true, false,
     [](Tile& t) {
         // Two different weights, so a turn that swapped them would be noticed.
         t.mixerMainWeight = 3;
         t.mixerBranchWeight = 2;
     },
     [](const Tile& t) { return t.mixerMainWeight == 3 && t.mixerBranchWeight == 2; }},
    {"Storage", STORAGE, &Game::placeOrRotateStorage, nullptr, Turn::Clockwise, E, false, false, false,
     [](Tile& t) { t.storageCargo.push_back(COAL); }, [](const Tile& t) { return t.storageCargo.size() == 1; }},
    {"Shop", SHOP, &Game::placeOrRotateShop, nullptr, Turn::Clockwise, E, false, false, true,
     [](Tile& t) { t.shopAcceptMask = cargoBit(COAL); },
     [](const Tile& t) { return t.shopAcceptMask == cargoBit(COAL); }},
    {"Oven", OVEN, &Game::placeOrRotateOven, &Game::removeOven, Turn::Clockwise, E, true, false, false,
     [](Tile& t) {
         t.ovenWaiting.push_back(LOG);
         t.ovenLoad = 1;
     },
     [](const Tile& t) { return t.ovenWaiting.size() == 1 && t.ovenLoad == 1; }},
    {"Smelter", SMELTER, &Game::placeOrRotateSmelter, &Game::removeSmelter, Turn::Clockwise, E, true, false, false,
     [](Tile& t) { t.smelterCoalCount = 2; }, [](const Tile& t) { return t.smelterCoalCount == 2; }},
    {"Filler", FILLER, &Game::placeOrRotateFiller, nullptr, Turn::Clockwise, E, true, false, false,
     [](Tile& t) { t.fillerLoad = 1; }, [](const Tile& t) { return t.fillerLoad == 1; }},
    {"InjectionMolder", INJECTION_MOLDER, &Game::placeOrRotateInjectionMolder, nullptr, Turn::Clockwise, E, true, false,
     false, [](Tile& t) { t.injectionWater = 3; }, [](const Tile& t) { return t.injectionWater == 3; }},
    {"Ejector", EJECTOR, &Game::placeOrRotateEjector, nullptr, Turn::Clockwise, N, false, false, true,
     [](Tile& t) { t.ejectorEnabled = false; }, [](const Tile& t) { return !t.ejectorEnabled; }},
    {"Source", SOURCE, &Game::addSource, &Game::removeSource, Turn::Clockwise, E, true, false, true,
     [](Tile& t) {
         // A fresh source is off, so a turn that reset the tile would lose the on state as well as
         // the cargo.
         t.cargo = IRON_ORE;
         t.sourceActive = true;
     },
     [](const Tile& t) { return t.cargo == IRON_ORE && t.sourceActive; }},
    {"Generator", COAL_GENERATOR, &Game::placeGenerator, nullptr, Turn::Never, NONE, false, false, false, nullptr,
     nullptr},
    {"PowerPole", POWER_POLE, &Game::placePowerPole, nullptr, Turn::Never, NONE, false, false, false, nullptr, nullptr},
    {"Sink", SINK, &Game::addSink, &Game::removeSink, Turn::Never, NONE, false, false, false, nullptr, nullptr},
};

// GoogleTest finds this overload through the parameter's namespace and prints the row's name in
// its messages; without it the raw bytes of the struct would be shown.
void PrintTo(const MachineCase& c, std::ostream* out) {
    *out << c.name;
}

class MachineEditing : public ::testing::TestWithParam<MachineCase> {
protected:
    // Far enough from the edges that a two-cell machine has room for its branch on all four sides.
    static constexpr int X = 20;
    static constexpr int Y = 20;
    Game game;

    bool place(int x, int y) { return (game.*GetParam().place)(x, y); }
    void addItem(int x, int y) { game.items.emplace_back(x, y, E, LOG); }
    // The cell one step to the clockwise side of d: where a two-cell machine keeps its branch.
    static std::pair<int, int> branchOf(int x, int y, Dir d) {
        // For d = E the side direction is S, so the branch of a machine at (20, 20) is at (20,
        // 21); for S it is W and the branch is at (19, 20).
        const DirVec v = dirVec(sideDir(d));
        return {x + static_cast<int>(v.x), y + static_cast<int>(v.y)};
    }
};

TEST_P(MachineEditing, PlacesOnEmptyCellAndNumbersProducers) {
    const MachineCase& c = GetParam();
    const uint64_t next = game.nextProducerNumber;
    ASSERT_TRUE(place(X, Y));
    const Tile& tile = game.at(X, Y);
    EXPECT_EQ(tile.type, c.type);
    // addSink is expected to write the type alone, so a sink's direction says nothing about the
    // placing.
    if (c.type != SINK) {
        EXPECT_EQ(tile.dir, c.placedDir);
    }
    if (c.producer) {
        EXPECT_EQ(tile.producerNumber, next);
        EXPECT_EQ(game.nextProducerNumber, next + 1);
    } else {
        EXPECT_EQ(tile.producerNumber, 0u);
        EXPECT_EQ(game.nextProducerNumber, next);
    }
    if (c.twoCells) {
        const auto [bx, by] = branchOf(X, Y, tile.dir);
        EXPECT_EQ(game.at(bx, by).type, static_cast<TileType>(c.type + 1));
    }
}

TEST_P(MachineEditing, TurningKeepsNumberAndContents) {
    const MachineCase& c = GetParam();
    ASSERT_TRUE(place(X, Y));
    // For a kind that does not turn, the second call has to be refused and leave everything as it
    // was. The return also keeps the null fill and kept from being called.
    if (c.turn == Turn::Never) {
        const Snapshot before(game);
        EXPECT_FALSE(place(X, Y));
        EXPECT_TRUE(Snapshot(game) == before);
        return;
    }
    c.fill(game.at(X, Y));
    const uint64_t number = game.at(X, Y).producerNumber;
    const uint64_t next = game.nextProducerNumber;

    // One full round, ending where it began: a machine placed facing E goes S, W, N, E, the
    // ejector from N goes E, S, W, N. An arm goes N, E, N, which shows that its second turn leads
    // back and the third starts over.
    const std::vector<Dir> expected = c.turn == Turn::ArmAxis
                                          ? std::vector<Dir>{N, E, N}
                                          : std::vector<Dir>{sideDir(c.placedDir), sideDir(sideDir(c.placedDir)),
                                                             sideDir(sideDir(sideDir(c.placedDir))), c.placedDir};
    for (Dir d : expected) {
        ASSERT_TRUE(place(X, Y));
        const Tile& tile = game.at(X, Y);
        EXPECT_EQ(tile.type, c.type);
        EXPECT_EQ(tile.dir, d);
        EXPECT_EQ(tile.producerNumber, number);
        EXPECT_TRUE(c.kept(tile));
        if (c.twoCells) {
            // The branch moves with the direction: after the first turn from E it must be at (19,
            // 20) instead of (20, 21).
            const auto [bx, by] = branchOf(X, Y, d);
            EXPECT_EQ(game.at(bx, by).type, static_cast<TileType>(c.type + 1));
        }
    }
    EXPECT_EQ(game.nextProducerNumber, next);
}

TEST_P(MachineEditing, RefusalsChangeNothing) {
    const MachineCase& c = GetParam();
    struct Refusal {
        const char* what;
        int x, y;
        void (*prepare)(Game&, int, int);
    };
    const Refusal refusals[] = {
        {"left of the grid", -1, Y, nullptr},
        {"right of the grid", GRID_W, Y, nullptr},
        {"below the grid", X, GRID_H, nullptr},
        {"above the grid", X, -1, nullptr},
        {"wall", X, Y, [](Game& g, int x, int y) { g.at(x, y).type = WALL; }},
        {"belt", X, Y, [](Game& g, int x, int y) { g.at(x, y).type = BELT; }},
        {"bridge ramp", X, Y,
         [](Game& g, int x, int y) {
             // The tile type is left as a fresh game has it, so the refusal has to come from the
             // bridge fields alone.
             g.at(x, y).bridgePart = 0;
             g.at(x, y).bridgeDir = E;
         }},
        {"item on empty cell", X, Y, [](Game& g, int x, int y) { g.items.emplace_back(x, y, E, LOG); }},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        Game fresh;
        game = fresh;
        if (r.prepare != nullptr) r.prepare(game, r.x, r.y);
        const Snapshot before(game);
        EXPECT_FALSE(place(r.x, r.y));
        EXPECT_TRUE(Snapshot(game) == before);
    }

    // Another machine kind standing on the cell.
    game = Game();
    // The blocking machine must be of another kind than the row's, or the call would turn it. An
    // oven serves for all rows except the oven's own, which gets a smelter.
    ASSERT_TRUE(c.type == OVEN ? game.placeOrRotateSmelter(X, Y) : game.placeOrRotateOven(X, Y));
    const Snapshot occupied(game);
    EXPECT_FALSE(place(X, Y));
    EXPECT_TRUE(Snapshot(game) == occupied);
}

TEST_P(MachineEditing, ItemOnStandingMachine) {
    const MachineCase& c = GetParam();
    ASSERT_TRUE(place(X, Y));
    addItem(X, Y);
    const Snapshot before(game);
    const Dir dir = game.at(X, Y).dir;
    // Shop, ejector and source turn with an item on their cell and leave it there; the other kinds
    // that can turn are refused, and so are those that do not turn at all.
    if (c.turn != Turn::Never && c.turnsWithItem) {
        EXPECT_TRUE(place(X, Y));
        EXPECT_NE(game.at(X, Y).dir, dir);
        EXPECT_EQ(game.items.size(), 1u);
    } else {
        EXPECT_FALSE(place(X, Y));
        EXPECT_TRUE(Snapshot(game) == before);
    }
}

TEST_P(MachineEditing, RemovedAndPlacedAgainGetsNewNumber) {
    const MachineCase& c = GetParam();
    // Kinds without a removing command of their own go through their class, as the delete command does.
    const auto remove = [&](int x, int y) {
        return c.remove != nullptr ? (game.*c.remove)(x, y) : controlFor(c.type).remove(game, x, y);
    };
    ASSERT_TRUE(place(X, Y));
    const uint64_t first = game.at(X, Y).producerNumber;
    addItem(X, Y); // cargo touching the machine goes with it
    ASSERT_TRUE(remove(X, Y));
    EXPECT_EQ(game.at(X, Y).type, EMPTY);
    // A pole leaves cargo where it lies: nothing rests on a pole that could be in the way.
    EXPECT_EQ(game.items.empty(), c.type != POWER_POLE);
    if (c.twoCells) {
        const auto [bx, by] = branchOf(X, Y, c.placedDir);
        EXPECT_EQ(game.at(bx, by).type, EMPTY);
    }
    const uint64_t nextAfterRemove = game.nextProducerNumber;

    // Removing again finds nothing of its kind.
    const Snapshot empty(game);
    EXPECT_FALSE(remove(X, Y));
    EXPECT_TRUE(Snapshot(game) == empty);

    // The pole's removal leaves the item on the cell, and an item on an empty cell refuses the
    // next placing.
    game.items.clear();
    ASSERT_TRUE(place(X, Y));
    // If the first machine got 7, the counter must still be at 8 after the removal, and the new
    // machine must get more than 7.
    if (c.producer) {
        EXPECT_EQ(nextAfterRemove, first + 1); // removal hands nothing back
        EXPECT_GT(game.at(X, Y).producerNumber, first);
    } else {
        EXPECT_EQ(game.at(X, Y).producerNumber, 0u);
    }
}

// The row's name becomes the last part of the test name, so names in MACHINES must differ from one
// another and consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(AllMachines, MachineEditing, ::testing::ValuesIn(MACHINES),
                         [](const ::testing::TestParamInfo<MachineCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------------------------

TEST(ProducerNumbers, UniqueAcrossKindsAndRemovals) {
    Game game;
    // Numbers in the order they were given. The cells (10, 10) and (12, 10) are each used twice,
    // with a removal in between, so a number handed back on removal would show up as a repeat.
    std::vector<uint64_t> seen;
    const auto note = [&](int x, int y) { seen.push_back(game.at(x, y).producerNumber); };
    ASSERT_TRUE(game.placeOrRotateOven(10, 10));
    note(10, 10);
    ASSERT_TRUE(game.addSource(12, 10));
    note(12, 10);
    ASSERT_TRUE(game.removeOven(10, 10));
    ASSERT_TRUE(game.placeOrRotateSmelter(10, 10));
    note(10, 10);
    ASSERT_TRUE(game.removeSource(12, 10));
    ASSERT_TRUE(game.addSource(12, 10));
    note(12, 10);
    ASSERT_TRUE(game.placeOrRotateFiller(14, 10));
    note(14, 10);
    ASSERT_TRUE(game.placeOrRotateInjectionMolder(16, 10));
    note(16, 10);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // 0 marks a tile without a number. The pairwise check asks for rising numbers, which also
        // rules out duplicates across kinds.
        EXPECT_NE(seen[i], 0u);
        for (std::size_t j = i + 1; j < seen.size(); ++j) EXPECT_LT(seen[i], seen[j]);
    }
    EXPECT_EQ(game.nextProducerNumber, seen.back() + 1);
}

// Whether a number is given depends on the tile type and not on the command: storage placed
// through placeProducer stays at 0 and the counter does not move.
TEST(ProducerNumbers, NonProducerThroughProducerPathStaysUnnumbered) {
    Game game;
    const uint64_t next = game.nextProducerNumber;
    ASSERT_TRUE(game.placeProducer(STORAGE, 10, 10));
    EXPECT_EQ(game.at(10, 10).producerNumber, 0u);
    EXPECT_EQ(game.nextProducerNumber, next);
}

TEST(SourceTitle, PlacingTurningAndRemovingMarkTheTitle) {
    Game game;
    // The flag is cleared before each step, so a true afterwards comes from that step alone and
    // not from an earlier one.
    game.titleDirty = false;
    ASSERT_TRUE(game.addSource(10, 10));
    EXPECT_TRUE(game.titleDirty);

    game.titleDirty = false;
    game.items.emplace_back(10, 10, E, LOG);
    ASSERT_TRUE(game.addSource(10, 10)); // turned with an item on it
    EXPECT_EQ(game.at(10, 10).dir, S);
    EXPECT_TRUE(game.titleDirty);

    game.titleDirty = false;
    EXPECT_FALSE(game.removeSource(11, 10));
    EXPECT_FALSE(game.titleDirty);
    ASSERT_TRUE(game.removeSource(10, 10));
    EXPECT_TRUE(game.titleDirty);
}

TEST(TwoCellMachines, BranchCellBlockedOrOffGrid) {
    for (PlaceFn place : {&Game::placeOrRotateDistributor, &Game::placeOrRotateMixer}) {
        Game game;
        // A new one faces E and keeps its branch to the south: the bottom row has no room for it.
        const Snapshot atEdge(game);
        // Facing E at row GRID_H - 1 would put the branch in row GRID_H, one past the last.
        EXPECT_FALSE((game.*place)(10, GRID_H - 1));
        EXPECT_TRUE(Snapshot(game) == atEdge);

        // The wall stands on the branch cell and the main cell is free, so a machine that wrote
        // its main cell before checking the branch would be caught by the snapshot.
        game.at(10, 11).type = WALL;
        const Snapshot blocked(game);
        EXPECT_FALSE((game.*place)(10, 10));
        EXPECT_TRUE(Snapshot(game) == blocked);

        // Turning to face S puts the branch west of the main cell; an item on the old branch stops it.
        game.at(10, 11).type = EMPTY;
        ASSERT_TRUE((game.*place)(10, 10));
        // The new branch cell (9, 10) is free; the item on (10, 11) is the one reason for the
        // refusal.
        game.items.emplace_back(10, 11, E, LOG);
        const Snapshot busy(game);
        EXPECT_FALSE((game.*place)(10, 10));
        EXPECT_TRUE(Snapshot(game) == busy);
    }
}

TEST(TwoCellMachines, EditedFromTheBranchCell) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateDistributor(10, 10));
    ASSERT_EQ(game.at(10, 11).type, DISTRIBUTOR_BRANCH);
    ASSERT_TRUE(game.placeOrRotateDistributor(10, 11)); // turns the whole distributor
    EXPECT_EQ(game.at(10, 10).type, DISTRIBUTOR_IN);
    EXPECT_EQ(game.at(10, 10).dir, S);
    // Facing S, the clockwise side is W: the branch goes from (10, 11) to (9, 10), and the old
    // cell must be empty afterwards.
    EXPECT_EQ(game.at(9, 10).type, DISTRIBUTOR_BRANCH);
    EXPECT_EQ(game.at(10, 11).type, EMPTY);
    ASSERT_TRUE(game.removeDistributor(9, 10));
    EXPECT_EQ(game.at(10, 10).type, EMPTY);
    EXPECT_EQ(game.at(9, 10).type, EMPTY);

    ASSERT_TRUE(game.placeOrRotateMixer(20, 10));
    EXPECT_FALSE(game.removeDistributor(20, 11)); // a mixer is no distributor
    ASSERT_TRUE(game.removeMixer(20, 11));
    EXPECT_EQ(game.at(20, 10).type, EMPTY);
}

// A removing command must refuse even a closely related kind, such as a long arm for removeArm or
// a distributor for removeMixer, and a cell off the grid as well.
TEST(Removing, EachCommandTakesOnlyItsKind) {
    struct Case {
        const char* name;
        PlaceFn remove;
        PlaceFn placeOther;
    };
    const Case cases[] = {
        {"arm on long arm", &Game::removeArm, &Game::placeOrRotateLongArm},
        {"long arm on arm", &Game::removeLongArm, &Game::placeOrRotateArm},
        {"oven on smelter", &Game::removeOven, &Game::placeOrRotateSmelter},
        {"smelter on oven", &Game::removeSmelter, &Game::placeOrRotateOven},
        {"sink on source", &Game::removeSink, &Game::addSource},
        {"source on sink", &Game::removeSource, &Game::addSink},
        {"distributor on storage", &Game::removeDistributor, &Game::placeOrRotateStorage},
        {"mixer on distributor", &Game::removeMixer, &Game::placeOrRotateDistributor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        ASSERT_TRUE((game.*c.placeOther)(10, 10));
        // Placing a source marks the title; with the flag cleared first, a refused removal that
        // sets it would differ from the snapshot.
        game.titleDirty = false;
        const Snapshot before(game);
        EXPECT_FALSE((game.*c.remove)(10, 10));
        EXPECT_FALSE((game.*c.remove)(-1, 10));
        EXPECT_TRUE(Snapshot(game) == before);
    }
}

TEST(Removing, EraseTileTakesBeltsButNotBridgeCells) {
    Game game;
    game.at(10, 10).type = BELT;
    game.items.emplace_back(10, 10, E, LOG);
    game.eraseTile(10, 10);
    EXPECT_EQ(game.at(10, 10).type, EMPTY);
    EXPECT_TRUE(game.items.empty());

    // A belt crossing under the middle of a bridge.
    game.at(12, 10).type = BELT;
    game.at(12, 10).bridgePart = 1;
    game.at(12, 10).bridgeDir = N;
    game.at(13, 10).type = OVEN;
    const Snapshot before(game);
    game.eraseTile(12, 10);
    game.eraseTile(13, 10);
    game.eraseTile(GRID_W, 10);
    EXPECT_TRUE(Snapshot(game) == before);
}

// ---------------------------------------------------------------------------------------------------------------
// Switches and setters

TEST(Switches, ActOnlyOnTheirKind) {
    struct Case {
        const char* name;
        PlaceFn placeRight;
        PlaceFn placeWrong;
        bool (*apply)(Game&, int, int);
        bool (*changed)(const Tile&);
    };
    // The mask rows pass more bits than are kept: 0xFFFFFFFF must end as 0x1FFF, the low thirteen
    // bits, and 0xFF as 0x1E, bits 1 to 4, which leaves out bit 0 and the bits from 5 up.
    const Case cases[] = {
        {"toggleSink", &Game::addSink, &Game::addSource, [](Game& g, int x, int y) { return g.toggleSink(x, y); },
         [](const Tile& t) { return !t.sinkActive; }},
        {"toggleSource", &Game::addSource, &Game::addSink, [](Game& g, int x, int y) { return g.toggleSource(x, y); },
         [](const Tile& t) { return t.sourceActive; }},
        {"setSourceCargo", &Game::addSource, &Game::addSink,
         [](Game& g, int x, int y) { return g.setSourceCargo(x, y, PLASTIC_GEAR); },
         [](const Tile& t) { return t.cargo == PLASTIC_GEAR; }},
        {"setArmCargoMask", &Game::placeOrRotateArm, &Game::placeOrRotateStorage,
         [](Game& g, int x, int y) { return g.setArmCargoMask(x, y, 0xFFFFFFFFu); },
         [](const Tile& t) { return t.armCargoMask == 0x1FFFu; }},
        {"setArmGrabSides", &Game::placeOrRotateLongArm, &Game::placeOrRotateStorage,
         [](Game& g, int x, int y) { return g.setArmGrabSides(x, y, 0xFFu); },
         [](const Tile& t) { return t.armGrabMask == 0x1Eu; }},
        {"setArmSignalContinuous", &Game::placeOrRotateArm, &Game::placeOrRotateShop,
         [](Game& g, int x, int y) { return g.setArmSignalContinuous(x, y, true); },
         [](const Tile& t) { return t.armSignalContinuous; }},
        {"toggleEjector", &Game::placeOrRotateEjector, &Game::placeGenerator,
         [](Game& g, int x, int y) { return g.toggleEjector(x, y); }, [](const Tile& t) { return !t.ejectorEnabled; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        ASSERT_TRUE((game.*c.placeRight)(10, 10));
        ASSERT_TRUE((game.*c.placeWrong)(12, 10));
        game.at(14, 10).type = BELT;
        const Snapshot before(game);
        EXPECT_FALSE(c.apply(game, 12, 10));
        EXPECT_FALSE(c.apply(game, 14, 10));
        EXPECT_FALSE(c.apply(game, 16, 10)); // empty
        EXPECT_FALSE(c.apply(game, -1, 10));
        EXPECT_FALSE(c.apply(game, 10, GRID_H));
        EXPECT_TRUE(Snapshot(game) == before);
        EXPECT_TRUE(c.apply(game, 10, 10));
        EXPECT_TRUE(c.changed(game.at(10, 10)));
    }
}

TEST(Switches, TogglesFlipBackAndForth) {
    Game game;
    ASSERT_TRUE(game.addSink(10, 10));
    ASSERT_TRUE(game.addSource(12, 10));
    ASSERT_TRUE(game.placeOrRotateEjector(14, 10));
    const bool sink = game.at(10, 10).sinkActive;
    const bool source = game.at(12, 10).sourceActive;
    const bool ejector = game.at(14, 10).ejectorEnabled;
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(game.toggleSink(10, 10));
        ASSERT_TRUE(game.toggleSource(12, 10));
        ASSERT_TRUE(game.toggleEjector(14, 10));
        // After an odd number of toggles the state is the opposite of the start, after the second
        // it is back to it.
        EXPECT_EQ(game.at(10, 10).sinkActive, sink != (i % 2 == 1));
        EXPECT_EQ(game.at(12, 10).sourceActive, source != (i % 2 == 1));
        EXPECT_EQ(game.at(14, 10).ejectorEnabled, ejector != (i % 2 == 1));
    }
}

TEST(Switches, SourceCargoOutsideTheKindsIsRefused) {
    Game game;
    ASSERT_TRUE(game.addSource(10, 10));
    ASSERT_TRUE(game.setSourceCargo(10, 10, IRON_ORE));
    const Snapshot before(game);
    // CARGO_COUNT is the first value past the last kind and -1 lies below the first; the loop then
    // shows that the values from 0 to CARGO_COUNT - 1 are accepted.
    EXPECT_FALSE(game.setSourceCargo(10, 10, static_cast<CargoType>(CARGO_COUNT)));
    EXPECT_FALSE(game.setSourceCargo(10, 10, static_cast<CargoType>(-1)));
    EXPECT_TRUE(Snapshot(game) == before);
    for (int c = 0; c < CARGO_COUNT; ++c) {
        EXPECT_TRUE(game.setSourceCargo(10, 10, static_cast<CargoType>(c)));
        EXPECT_EQ(game.at(10, 10).cargo, c);
    }
}

TEST(Switches, ArmSignalModeDropsPulsesOnlyOnChange) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateLongArm(10, 10));
    game.at(10, 10).armSignalPulses = 4;
    const Snapshot before(game);
    EXPECT_FALSE(game.setArmSignalContinuous(10, 10, false)); // already in pulse mode
    EXPECT_EQ(game.at(10, 10).armSignalPulses, 4);
    EXPECT_TRUE(Snapshot(game) == before);

    ASSERT_TRUE(game.setArmSignalContinuous(10, 10, true));
    EXPECT_TRUE(game.at(10, 10).armSignalContinuous);
    EXPECT_EQ(game.at(10, 10).armSignalPulses, 0);
    // The counter is filled again while the arm is in continuous mode, to show that the change
    // back to pulse mode clears it too.
    game.at(10, 10).armSignalPulses = 2;
    ASSERT_TRUE(game.setArmSignalContinuous(10, 10, false));
    EXPECT_EQ(game.at(10, 10).armSignalPulses, 0);
}

TEST(Switches, ArmMasksKeepOnlyTheirBits) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateArm(10, 10));
    ASSERT_TRUE(game.setArmCargoMask(10, 10, cargoBit(COAL) | 0x80000000u));
    EXPECT_EQ(game.at(10, 10).armCargoMask, cargoBit(COAL));
    // Bit 0 and bit 5 lie on either side of the four direction bits 1 to 4, so dirBit(W) is all
    // that is left.
    ASSERT_TRUE(game.setArmGrabSides(10, 10, dirBit(W) | 1u | 0x20u));
    EXPECT_EQ(game.at(10, 10).armGrabMask, dirBit(W));
    // An empty mask is accepted and stored as 0; it is not taken as a request for all kinds.
    ASSERT_TRUE(game.setArmCargoMask(10, 10, 0));
    EXPECT_EQ(game.at(10, 10).armCargoMask, 0u);
}

TEST(Ejector, NotTurnedWhilePushing) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateEjector(10, 10));
    ASSERT_EQ(game.at(10, 10).dir, N);
    // An item on the belt in front, held by the ejector's rod.
    Item pushed(10, 9, N, COAL);
    // The owner is a tile index, y * GRID_W + x, here that of the ejector at (10, 10). It links
    // the item to the ejector although the item lies on another cell.
    pushed.ejectorOwner = 10 * GRID_W + 10;
    game.items.push_back(pushed);
    // Another ejector's push does not hold this one.
    Item other(30, 30, N, COAL);
    other.ejectorOwner = 30 * GRID_W + 31;
    game.items.push_back(other);

    const Snapshot before(game);
    EXPECT_FALSE(game.placeOrRotateEjector(10, 10));
    EXPECT_TRUE(Snapshot(game) == before);

    // The list holds a copy of pushed, so the release is written to the item in the list. The
    // other item stays held by its own owner and must not matter.
    game.items[0].ejectorOwner = -1;
    ASSERT_TRUE(game.placeOrRotateEjector(10, 10));
    EXPECT_EQ(game.at(10, 10).dir, E);
}

// A count written before the sink exists is still there afterwards, so addSink does not clear the
// tile it is placed on.
TEST(Sink, PlacingSetsOnlyTheType) {
    Game game;
    game.at(10, 10).sinkCounts[2] = 5; // leftovers a bare type change keeps
    ASSERT_TRUE(game.addSink(10, 10));
    EXPECT_EQ(game.at(10, 10).type, SINK);
    EXPECT_EQ(game.at(10, 10).sinkCounts[2], 5);
}

} // namespace
