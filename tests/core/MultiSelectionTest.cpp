// The multi-selection: toggling whole machines from any of their cells, rectangles with the belt crossing under a
// bridge as an entry of its own, the shared kind, rotation all or nothing with every machine selected once
// afterwards and the world always readable, and deletion with wires and cargo in one undo step.

#include "editing/MultiSelection.h"
#include "MapTextSupport.h"
#include "editing/UndoHistory.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using maptext::mapText;
using maptext::put;
using Kind = MultiSelection::Kind;

// Checks only that readMap accepts the written text, not that the game read from it is equal. The
// tests use it to show that an edit left a map that can still be loaded.
bool readsBack(const Game& game) {
    Game copy;
    return copy.readMap(mapText(game));
}

// Collects the cells of all entries in a set, so a cell covered twice, such as a bridge middle
// with its crossing belt also selected, counts once.
std::set<std::pair<int, int>> selectedCells(const MultiSelection& selection) {
    std::set<std::pair<int, int>> cells;
    for (const MultiSelection::Entry& entry : selection.entries) {
        for (const Game::ControlMove::Cell& cell : entry.control.cells) cells.insert({cell.x, cell.y});
    }
    return cells;
}

// A bridge over (50, 30) running east with a belt crossing beneath its middle northwards.
void bridgeOverBelt(Game& game) {
    // The belt goes down first, as the bridge is then built over it. The checks below make sure
    // that the cell ended up as the middle of a bridge running east, which the callers rely on for
    // their coordinates.
    put(game, 50, 30, BELT, N);
    ASSERT_TRUE(game.placeOrRotateBridge(50, 30));
    ASSERT_EQ(game.at(50, 30).bridgePart, 1);
    ASSERT_EQ(game.at(50, 30).bridgeDir, E);
}

// Tells the key from the anchor. The key is the same whichever cell is clicked, which lets a
// second click find the machine again, while the anchor stays the clicked cell. Clicking (30, 31)
// gives the key (30, 30) and the anchor (30, 31).
TEST(MultiSelectionToggle, EveryCellTogglesTheWholeMachine) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateDistributor(30, 30)); // branch at (30, 31)
    ASSERT_TRUE(game.placeOrRotateMixer(34, 30));       // branch at (34, 31)
    ASSERT_TRUE(game.placeTunnel(40, 30, 44, 30));
    bridgeOverBelt(game); // (49..51, 30), belt at (50, 30)
    ASSERT_TRUE(game.placeOrRotateOven(20, 20));
    put(game, 22, 20, BELT, E);
    ASSERT_TRUE(game.placeOrRotateArm(24, 20));
    struct Case {
        int x, y;
        std::pair<int, int> key;
        std::size_t cells;
        Kind kind;
    };
    // A tunnel is keyed by its entrance and a bridge by its end at (49, 30). A tunnel counts as
    // Mixed even on its own, while a bridge shares the kind of the belts.
    const std::vector<Case> cases = {
        {30, 30, {30, 30}, 2, Kind::Distributor}, {30, 31, {30, 30}, 2, Kind::Distributor},
        {34, 31, {34, 30}, 2, Kind::Mixer},       {34, 30, {34, 30}, 2, Kind::Mixer},
        {40, 30, {40, 30}, 2, Kind::Mixed},       {44, 30, {40, 30}, 2, Kind::Mixed},
        {49, 30, {49, 30}, 3, Kind::Belt},        {50, 30, {49, 30}, 3, Kind::Belt}, // the middle: the bridge
        {51, 30, {49, 30}, 3, Kind::Belt},        {20, 20, {20, 20}, 1, Kind::Oven},
        {22, 20, {22, 20}, 1, Kind::Belt},        {24, 20, {24, 20}, 1, Kind::Arm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        MultiSelection selection;
        selection.toggle(game, c.x, c.y);
        ASSERT_EQ(selection.size(), 1u);
        const MultiSelection::Entry& entry = selection.entries.front();
        EXPECT_EQ(std::make_pair(entry.keyX, entry.keyY), c.key);
        EXPECT_EQ(entry.control.cells.size(), c.cells);
        EXPECT_EQ(entry.control.anchorX, c.x);
        EXPECT_EQ(MultiSelection::kindOf(entry.control), c.kind);
        EXPECT_TRUE(selection.contains(c.key.first, c.key.second));
        // Any other cell of the same machine takes it out again.
        const Game::ControlMove::Cell& last = entry.control.cells.back();
        // For a two-cell machine the last cell is the one that was not clicked, so this takes it
        // out by its other half. A one-cell machine is clicked again on the same cell.
        selection.toggle(game, last.x, last.y);
        EXPECT_TRUE(selection.empty());
    }
    MultiSelection selection;
    selection.toggle(game, 10, 10); // empty ground
    selection.toggle(game, -1, 5);  // off the grid
    EXPECT_TRUE(selection.empty());
}

TEST(MultiSelectionArea, BridgeWithCrossingBeltGivesTwoBeltEntries) {
    Game game;
    bridgeOverBelt(game);
    MultiSelection selection;
    // The rectangle is given from its lower right corner to its upper left. Without sorting the
    // corners, a loop from the first to the second would visit nothing.
    selection.addArea(game, 52, 31, 48, 29); // corners in any order
    ASSERT_EQ(selection.size(), 2u);
    // The bridge has three cells inside the rectangle but gives one entry. The scan meets (49, 30)
    // first, and the other two cells are recognised as the same machine.
    EXPECT_EQ(selection.entries[0].keyX, 49); // the bridge, found at its first visited cell
    EXPECT_EQ(selection.entries[0].control.anchorX, 49);
    EXPECT_EQ(selection.entries[0].control.cells.size(), 3u);
    const MultiSelection::Entry& belt = selection.entries[1];
    // The belt is keyed by its own cell, which differs from the bridge's key (49, 30), so the two
    // can be told apart although they share (50, 30).
    EXPECT_EQ(std::make_pair(belt.keyX, belt.keyY), std::make_pair(50, 30));
    ASSERT_EQ(belt.control.cells.size(), 1u);
    EXPECT_EQ(belt.control.cells[0].tile.type, BELT);
    // The lifted copy has no bridge marks, while the live tile still has part 1. That lets the
    // entry be handled as a plain belt, and it is why isLowerBridgeBelt needs the game as well as
    // the entry.
    EXPECT_EQ(belt.control.cells[0].tile.bridgePart, -1);
    EXPECT_EQ(belt.control.cells[0].tile.bridgeDir, NONE);
    EXPECT_TRUE(MultiSelection::isLowerBridgeBelt(game, belt));
    EXPECT_EQ(MultiSelection::kindOf(selection.entries[0].control), Kind::Belt);
    EXPECT_EQ(MultiSelection::kindOf(belt.control), Kind::Belt);
    EXPECT_EQ(selection.commonKind(), Kind::Belt);
    // The same rectangle again adds nothing.
    selection.addArea(game, 48, 29, 52, 31);
    EXPECT_EQ(selection.size(), 2u);
}

TEST(MultiSelectionArea, RectangleLargerThanTheMapSelectsWhatIsOnIt) {
    Game game; // the start map: one source and one sink
    put(game, 0, 0, BELT, E);
    put(game, GRID_W - 1, GRID_H - 1, BELT, W);
    MultiSelection selection;
    // The corners lie far outside the grid on every side, so the area has to be cut to the map
    // before any tile is read. The four entries are the two belts in the corners, the source and
    // the sink.
    selection.addArea(game, -500, -500, 5000, 5000);
    EXPECT_EQ(selection.size(), 4u);
    EXPECT_TRUE(selection.contains(0, 0));
    EXPECT_TRUE(selection.contains(GRID_W - 1, GRID_H - 1));
    EXPECT_TRUE(selection.contains(SRC_X, SRC_Y));
}

TEST(MultiSelectionKind, CommonKindOfMixedSelections) {
    Game game;
    put(game, 10, 10, BELT, E);
    put(game, 11, 10, BELT, E);
    ASSERT_TRUE(game.placeOrRotateBridge(20, 10));
    ASSERT_TRUE(game.placeOrRotateArm(10, 12));
    ASSERT_TRUE(game.placeOrRotateLongArm(12, 12));
    ASSERT_TRUE(game.placeOrRotateDistributor(30, 10));
    ASSERT_TRUE(game.placeOrRotateDistributor(32, 10));
    ASSERT_TRUE(game.placeOrRotateOven(10, 20));
    ASSERT_TRUE(game.placeOrRotateSmelter(12, 20));
    ASSERT_TRUE(game.placeTunnel(40, 20, 44, 20));
    ASSERT_TRUE(game.placeGenerator(50, 20));
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> clicks;
        Kind kind;
    };
    // An empty selection has no shared kind and gives Mixed. Bridges count as belts and long arms
    // as arms, but an oven and a smelter differ. The belt and the generator are tried in both
    // orders, because a Mixed found first must not be replaced by the kind of a later entry.
    const std::vector<Case> cases = {
        {"empty", {}, Kind::Mixed},
        {"source and sink", {{SRC_X, SRC_Y}, {SNK_X, SNK_Y}}, Kind::Mixed},
        {"one source", {{SRC_X, SRC_Y}}, Kind::Source},
        {"belts and a bridge", {{10, 10}, {11, 10}, {21, 10}}, Kind::Belt},
        {"arm and long arm", {{10, 12}, {12, 12}}, Kind::Arm},
        {"distributors by either half", {{30, 10}, {32, 11}}, Kind::Distributor},
        {"oven and smelter", {{10, 20}, {12, 20}}, Kind::Mixed},
        {"a tunnel", {{40, 20}}, Kind::Mixed},
        {"belt then generator", {{10, 10}, {50, 20}}, Kind::Mixed},
        {"generator then belt", {{50, 20}, {10, 10}}, Kind::Mixed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MultiSelection selection;
        // Each click of a case hits a different machine. A second click on the same one would take
        // it out again.
        for (const auto& [x, y] : c.clicks) selection.toggle(game, x, y);
        EXPECT_EQ(selection.commonKind(), c.kind);
    }
}

TEST(MultiSelectionRotate, EveryEntryTurns) {
    Game game;
    put(game, 10, 10, BELT, E);
    ASSERT_TRUE(game.placeOrRotateArm(12, 10));
    ASSERT_TRUE(game.placeOrRotateOven(14, 10));
    MultiSelection selection;
    selection.addArea(game, 10, 10, 14, 10);
    ASSERT_EQ(selection.size(), 3u);
    // The directions are read before the turn. The belt and the oven must then face exactly
    // sideDir of the old value, while for the arm it is enough that it changed.
    const Dir belt = game.at(10, 10).dir;
    const Dir arm = game.at(12, 10).dir;
    const Dir oven = game.at(14, 10).dir;
    ASSERT_TRUE(selection.rotate(game));
    EXPECT_EQ(game.at(10, 10).dir, sideDir(belt));
    EXPECT_NE(game.at(12, 10).dir, arm);
    EXPECT_EQ(game.at(14, 10).dir, sideDir(oven));
    // The lifted copies follow.
    EXPECT_EQ(selection.entries[0].control.cells[0].tile.dir, sideDir(belt));
    EXPECT_TRUE(readsBack(game));
}

TEST(MultiSelectionRotate, OneRefusedTurnLeavesEverythingAsItWas) {
    Game game;
    put(game, 10, 10, BELT, E);
    ASSERT_TRUE(game.placeOrRotateOven(12, 10));
    ASSERT_TRUE(game.addSink(14, 10)); // has no direction to turn
    ASSERT_TRUE(game.placeOrRotateDistributor(16, 10));
    MultiSelection selection;
    // The rectangle reaches down to row 11 and so covers both cells of the distributor, which
    // still counts as one entry: four machines in all.
    selection.addArea(game, 10, 10, 16, 11);
    ASSERT_EQ(selection.size(), 4u);
    const std::string before = mapText(game);
    std::vector<std::pair<int, int>> keys;
    for (const auto& entry : selection.entries) keys.push_back({entry.keyX, entry.keyY});
    // The sink refuses. The belt, the oven and the distributor could all turn by themselves, so
    // none of them may keep a turn when the call returns false.
    EXPECT_FALSE(selection.rotate(game));
    EXPECT_TRUE(mapText(game) == before);
    // The selection is left alone as well: the same keys in the same order, so the player can go
    // on with it after a refusal.
    ASSERT_EQ(selection.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(std::make_pair(selection.entries[i].keyX, selection.entries[i].keyY), keys[i]);
    }
}

// Every machine of the selection is listed once, whole, under its live key.
void expectEachMachineOnce(const Game& game, const MultiSelection& selection) {
    std::set<std::pair<int, int>> keys;
    for (const MultiSelection::Entry& entry : selection.entries) {
        // insert reports false in second when the key is already there, which is how a machine
        // listed twice shows up. This check also covers crossing belts, as it comes before the
        // skip.
        EXPECT_TRUE(keys.insert({entry.keyX, entry.keyY}).second) << entry.keyX << "," << entry.keyY;
        // A lift at this cell would give the bridge above instead of the belt, so the comparison
        // with the live machine cannot be made for such an entry.
        if (MultiSelection::isLowerBridgeBelt(game, entry)) continue;
        // Lifts the machine again at the stored anchor. Had the anchor stayed on a cell the
        // machine swung away from, the lift would come back empty or with another machine, and the
        // key or the number of cells would differ.
        const Game::ControlMove live = game.controlMoveAt(entry.control.anchorX, entry.control.anchorY);
        EXPECT_EQ(MultiSelection::key(live), std::make_pair(entry.keyX, entry.keyY));
        EXPECT_EQ(live.cells.size(), entry.control.cells.size());
    }
}

TEST(MultiSelectionRotate, MachinesWhoseAnchorSwungAwayStaySelectedOnce) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateDistributor(30, 30)); // branch (30, 31)
    ASSERT_TRUE(game.placeOrRotateMixer(36, 30));       // branch (36, 31)
    bridgeOverBelt(game);                               // bridge (49..51, 30) over a belt at (50, 30)
    ASSERT_TRUE(game.placeOrRotateBridge(60, 30));      // a bridge over bare ground
    MultiSelection selection;
    // Picking the branch is the hard case: the main cell stays at (30, 30) while the branch swings
    // round it, so the anchor at (30, 31) is no longer part of the machine after a turn.
    selection.toggle(game, 30, 31); // by the branch half
    selection.toggle(game, 36, 31);
    selection.toggle(game, 51, 30); // by an end
    selection.toggle(game, 59, 30);
    // An area of a single cell is how the belt gets in. A click on (50, 30) would mean the bridge
    // and take it out again.
    selection.addArea(game, 50, 30, 50, 30); // the crossing belt (its bridge is selected already)
    ASSERT_EQ(selection.size(), 5u);
    // The turns build on one another, each starting from the keys and anchors the last one left
    // behind, so an entry that was not updated shows up at a later turn at the latest.
    for (int turn = 0; turn < 8; ++turn) {
        SCOPED_TRACE(turn);
        ASSERT_TRUE(selection.rotate(game));
        ASSERT_EQ(selection.size(), 5u);
        expectEachMachineOnce(game, selection);
        EXPECT_EQ(selection.commonKind(), Kind::Mixed);
        // The crossing belt stays the belt, never a second entry of its bridge, and never runs along it.
        const MultiSelection::Entry& belt = selection.entries[4];
        EXPECT_EQ(std::make_pair(belt.keyX, belt.keyY), std::make_pair(50, 30));
        EXPECT_TRUE(MultiSelection::isLowerBridgeBelt(game, belt));
        EXPECT_TRUE(readsBack(game));
        const std::set<std::pair<int, int>> cells = selectedCells(selection);
        // These four are the cells the machines turn about: the main cells of the distributor and
        // the mixer and the middles of the two bridges. They must stay covered at every turn, or a
        // machine has wandered off.
        EXPECT_EQ(cells.count({30, 30}), 1u);
        EXPECT_EQ(cells.count({36, 30}), 1u);
        EXPECT_EQ(cells.count({50, 30}), 1u);
        EXPECT_EQ(cells.count({60, 30}), 1u);
    }
}

TEST(MultiSelectionRotate, BeltUnderABridgeNeverTurnsAlongIt) {
    for (const Dir start : {NONE, N, E, S, W}) {
        SCOPED_TRACE(static_cast<int>(start));
        Game game;
        ASSERT_TRUE(game.placeOrRotateBridge(50, 30)); // running east
        Tile& ground = game.at(50, 30);
        // The type is written straight into the tile beneath the bridge, which leaves its
        // bridgePart and bridgeDir as they were.
        ground.type = BELT;
        // A belt along the bridge is not a valid map; such starts stand in for a plain belt going through the
        // turn that would bring it there.
        ground.dir = (start == E || start == W) ? NONE : start;
        MultiSelection selection;
        selection.addArea(game, 50, 30, 50, 30);
        ASSERT_EQ(selection.size(), 2u);
        // The area brings in the bridge and the belt together. Only one end of the bridge is
        // clicked here, as the middle lies on the belt's cell.
        selection.toggle(game, 49, 30); // the bridge out again: the belt alone
        ASSERT_EQ(selection.size(), 1u);
        for (int turn = 0; turn < 4; ++turn) {
            // The turn must succeed, not be refused. A quarter turn from N would run along the
            // bridge, which runs east, so the belt has to go on to a direction that crosses it:
            // only N and S are left.
            ASSERT_TRUE(selection.rotate(game));
            const Dir d = game.at(50, 30).dir;
            EXPECT_TRUE(d == N || d == S) << static_cast<int>(d);
            // The bridge is not selected, so it must not turn along with the belt under it.
            EXPECT_EQ(game.at(50, 30).bridgeDir, E);
            EXPECT_TRUE(readsBack(game));
        }
    }
}

// A crowded map: every kind of turnable machine scattered with a fixed seed, some bridges over crossing belts.
Game crowdedMap(std::mt19937& rng) {
    // The generator is passed by reference and goes on being used by the caller, so the map and
    // the selections drawn afterwards form one sequence. Adding or removing a draw here changes
    // all that follows.
    Game game;
    std::uniform_int_distribution<int> xs(1, GRID_W - 2);
    std::uniform_int_distribution<int> ys(1, GRID_H - 2);
    std::uniform_int_distribution<int> kinds(0, 11);
    for (int i = 0; i < 900; ++i) {
        const int x = xs(rng);
        const int y = ys(rng);
        // Taken cells are skipped, because the placeOrRotate calls would turn what stands there.
        // The part number is tested too, since the middle of a bridge over bare ground has the
        // type EMPTY.
        if (game.at(x, y).type != EMPTY || game.at(x, y).bridgePart >= 0) continue;
        switch (kinds(rng)) {
        case 0:
        case 1:
            // 1 + i % 4 runs through the values 1 to 4, so i = 6 gives 3. The direction follows
            // the loop counter and uses up no random number.
            put(game, x, y, BELT, static_cast<Dir>(1 + (i % 4)));
            break;
        case 2:
            // The results of the placing calls are ignored here and below: a machine that does not
            // fit is simply left out, and the next try goes on elsewhere.
            game.placeOrRotateArm(x, y);
            break;
        case 3:
            game.placeOrRotateDistributor(x, y);
            break;
        case 4:
            game.placeOrRotateMixer(x, y);
            break;
        case 5:
            game.placeOrRotateOven(x, y);
            break;
        case 6:
            game.placeOrRotateBridge(x, y);
            break;
        case 7:
            // A northward belt goes down before the bridge, so that some bridges on the map have a
            // crossing belt beneath them.
            put(game, x, y, BELT, N);
            game.placeOrRotateBridge(x, y);
            break;
        case 8:
            game.placeOrRotateStorage(x, y);
            break;
        case 9:
            game.placeOrRotateLongArm(x, y);
            break;
        case 10:
            // The exit lies three cells to the east but no further than the last column. As x is
            // at most GRID_W - 2, at least one column is left between the two ends.
            game.placeTunnel(x, y, std::min(GRID_W - 1, x + 3), y);
            break;
        default:
            game.placeOrRotateSmelter(x, y);
            break;
        }
    }
    return game;
}

TEST(MultiSelectionRotate, RandomSelectionsOfACrowdedMapAlwaysSave) {
    std::mt19937 rng(19);
    Game game = crowdedMap(rng);
    // The starting map must be readable already, or a failure further down could not be blamed on
    // a turn.
    ASSERT_TRUE(readsBack(game));
    std::uniform_int_distribution<int> xs(0, GRID_W - 1);
    std::uniform_int_distribution<int> ys(0, GRID_H - 1);
    std::uniform_int_distribution<int> size(0, 12);
    int turned = 0;
    int refused = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        MultiSelection selection;
        const int x = xs(rng);
        const int y = ys(rng);
        // The rectangle spans 1 to 13 cells each way and may reach past the right or lower edge,
        // where it is cut off.
        selection.addArea(game, x, y, x + size(rng), y + size(rng));
        // These clicks land anywhere. They may add a machine far away, take out one from the
        // rectangle or hit empty ground.
        for (int i = 0; i < 3; ++i) selection.toggle(game, xs(rng), ys(rng));
        // The same selection is turned up to three times, so entries updated by one turn are put
        // to use by the next.
        for (int step = 0; step < 3; ++step) {
            const std::string before = mapText(game);
            const std::size_t count = selection.size();
            if (selection.rotate(game)) {
                ++turned;
                EXPECT_EQ(selection.size(), count);
                expectEachMachineOnce(game, selection);
            } else {
                ++refused;
                EXPECT_TRUE(mapText(game) == before);
            }
            // An ASSERT, because each round goes on with the same game: once the map is
            // unreadable, the later rounds would only repeat the failure.
            ASSERT_TRUE(readsBack(game));
        }
    }
    // Both paths ran.
    EXPECT_GT(turned, 10);
    EXPECT_GT(refused, 10);
}

TEST(MultiSelectionErase, MachinesWiresAndCargoGoInOneUndoStep) {
    Game game;
    ASSERT_TRUE(game.placeGenerator(20, 20));
    ASSERT_TRUE(game.placePowerPole(24, 20));
    // The cable joins a machine that will be deleted to one that stays, so it has to go because of
    // one end alone.
    ASSERT_TRUE(game.togglePowerLink(20, 20, 24, 20));
    ASSERT_TRUE(game.placeOrRotateDistributor(30, 30));
    put(game, 10, 10, BELT, E);
    put(game, 11, 10, BELT, E); // not selected
    maptext::addItem(game, 10, 10, E, LOG, 900, 1);
    maptext::addItem(game, 11, 10, E, LOG, 900, 2);
    maptext::addItem(game, 30, 31, E, LOG, 900, 3); // on the distributor's branch
    game.nextProducerNumber = std::max<uint64_t>(game.nextProducerNumber, 1000);
    ASSERT_EQ(game.powerConnections.size(), 1u);
    ASSERT_TRUE(readsBack(game));
    MultiSelection selection;
    selection.toggle(game, 20, 20);
    // The distributor is picked by its branch, and both of its cells have to be cleared by the
    // deletion.
    selection.toggle(game, 30, 31);
    selection.toggle(game, 10, 10);
    UndoHistory undo;
    const std::string before = mapText(game);
    bool deleted = false;
    // The lambda stores the result of erase and also returns it, so that record learns whether the
    // edit changed anything and the test can check the same value afterwards.
    EXPECT_TRUE(undo.record(game, [&] { return deleted = selection.erase(game); }));
    EXPECT_TRUE(deleted);
    // Three machines, a cable and two items are gone, yet one state was recorded. A single undo
    // must therefore bring back everything.
    EXPECT_EQ(undo.states.size(), 1u);
    EXPECT_TRUE(selection.empty());
    EXPECT_EQ(game.at(20, 20).type, EMPTY);
    EXPECT_EQ(game.at(24, 20).type, POWER_POLE);
    EXPECT_TRUE(game.powerConnections.empty());
    EXPECT_EQ(game.at(30, 30).type, EMPTY);
    EXPECT_EQ(game.at(30, 31).type, EMPTY);
    EXPECT_EQ(game.at(10, 10).type, EMPTY);
    EXPECT_EQ(game.at(11, 10).type, BELT);
    // The item left is the one on the belt that was not selected. The other two lay on deleted
    // cells, one of them on the distributor's branch.
    ASSERT_EQ(game.items.size(), 1u);
    EXPECT_EQ(game.items[0].id.serial, 2u);
    EXPECT_TRUE(readsBack(game));
    ASSERT_TRUE(undo.undo(game));
    EXPECT_TRUE(mapText(game) == before);

    // Cargo left lying on bare ground goes with the cleanup after the deletion.
    maptext::addItem(game, 40, 40, E, LOG, 900, 4);
    // The undo brought the belt and its item back, but the selection was emptied by erase, so this
    // click adds the belt anew.
    selection.toggle(game, 10, 10);
    EXPECT_TRUE(selection.erase(game));
    EXPECT_TRUE(std::none_of(game.items.begin(), game.items.end(),
                             [](const Item& item) { return item.id.serial == 4 || item.id.serial == 1; }));
    // Four items were on the map. Item 1 goes with its belt and item 4 with the cleanup, which
    // leaves item 2 on its belt and item 3 on the restored distributor.
    EXPECT_EQ(game.items.size(), 2u);
}

TEST(MultiSelectionErase, CrossingBeltAloneLeavesItsBridge) {
    Game game;
    bridgeOverBelt(game);
    MultiSelection selection;
    selection.addArea(game, 50, 30, 50, 30);
    // Leaves a single entry for the cell (50, 30), which the bridge shares. Deleting by
    // coordinates alone would hit the bridge, so erase has to treat this entry as the belt below.
    selection.toggle(game, 49, 30); // the bridge out: the belt alone
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_TRUE(selection.erase(game));
    EXPECT_EQ(game.at(49, 30).type, BRIDGE);
    // The ground is bare now, but the bridge still passes over it, so the part number stays at 1
    // while the type is EMPTY.
    EXPECT_EQ(game.at(50, 30).type, EMPTY);
    EXPECT_EQ(game.at(50, 30).bridgePart, 1);
    EXPECT_TRUE(readsBack(game));

    // Both together: the bridge and the belt go.
    Game both;
    bridgeOverBelt(both);
    MultiSelection all;
    // One row is enough to take in both: the bridge with its three cells and the belt under its
    // middle as a second entry.
    all.addArea(both, 49, 30, 51, 30);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all.erase(both));
    for (int x = 49; x <= 51; ++x) {
        // Deleting one of the two must not keep the other from being deleted: no belt is left on
        // the ground, and no bridge mark on any of the three cells.
        EXPECT_EQ(both.at(x, 30).type, EMPTY);
        EXPECT_EQ(both.at(x, 30).bridgePart, -1);
    }
    EXPECT_TRUE(readsBack(both));
}

TEST(MultiSelectionApply, SettingsLandOnTheMachinesOwnCell) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateDistributor(30, 30)); // branch (30, 31)
    ASSERT_TRUE(game.placeOrRotateMixer(36, 30));       // branch (36, 31)
    bridgeOverBelt(game);
    MultiSelection selection;
    selection.toggle(game, 30, 31);
    selection.toggle(game, 36, 31);
    selection.toggle(game, 50, 30); // the bridge by its middle
    // The click on the middle took the bridge, so the belt below is added as an area of one cell
    // and becomes the fourth entry.
    selection.addArea(game, 50, 30, 50, 30);
    ASSERT_EQ(selection.size(), 4u);
    // The addresses are compared, so the tile returned must be the live one in the game. A setting
    // written to the lifted copy in the entry would have no effect on the map. The distributor and
    // the mixer answer with their main cell although they were picked by the branch.
    EXPECT_EQ(selection.tile(game, selection.entries[0]), &game.at(30, 30));
    EXPECT_EQ(selection.tile(game, selection.entries[1]), &game.at(36, 30));
    EXPECT_EQ(selection.tile(game, selection.entries[2]), &game.at(49, 30)); // the entry ramp
    EXPECT_EQ(selection.tile(game, selection.entries[3]), &game.at(50, 30)); // the crossing belt itself
    int calls = 0;
    // ++calls < 0 is false at each call, so the callback reports no change and apply returns
    // false. The count still shows that it ran once for each of the four entries.
    EXPECT_FALSE(selection.apply(game, [&](Tile&) { return ++calls < 0; }));
    EXPECT_EQ(calls, 4);
    // The OR does not stop at the first change.
    calls = 0;
    // Only the first call returns true, as calls is 1 there and 2 to 4 afterwards. The result must
    // stay true although the later calls report false, and those later entries must still be
    // visited to receive the setting.
    EXPECT_TRUE(selection.apply(game, [&](Tile&) { return ++calls == 1; }));
    EXPECT_EQ(calls, 4);
}

} // namespace
