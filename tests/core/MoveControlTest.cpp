// Moving a machine: what one lift holds, drop tests judged on the map with the machine lifted (its own cells
// free, a bridge middle over a crossing belt, the 10-tile power cable), the move itself with wires following and
// cargo on the old and new cells discarded, the machine arriving in its state at the drop, and refusals that
// leave the whole map text as it was. Every moved world reads back.

#include "MapTextSupport.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using maptext::mapText;

// Writes the game as map text, reads it into a fresh Game and compares the texts of the two. The
// expected text comes from a copy on which applySensorSignals(0.0f) has run, so the caller's game
// stays untouched and a difference made by that call alone is not counted as a failure. The ASSERT
// leaves only this helper: a failed read marks the test as failed, but the caller goes on.
void expectRoundTrip(const Game& game) {
    Game settled = game;
    settled.applySensorSignals(0.0f);
    Game copy;
    ASSERT_TRUE(copy.readMap(mapText(game)));
    EXPECT_TRUE(mapText(copy) == mapText(settled));
}

// Lifts at (x, y) and drops on the target, expecting a refusal that changes nothing.
void expectRefused(Game& game, int x, int y, int tx, int ty) {
    // The lift itself is not judged here. A cell with nothing to lift gives an empty move, which
    // must then be refused like any other.
    const Game::ControlMove move = game.controlMoveAt(x, y);
    const std::string before = mapText(game);
    // The check and the move are both asked, because they must agree: a drop the check rejects
    // must not go through when moveControl is called directly.
    EXPECT_FALSE(game.canMoveControl(move, tx, ty));
    EXPECT_FALSE(game.moveControl(move, tx, ty));
    EXPECT_TRUE(mapText(game) == before);
}

// Lifts and drops in one go, with nothing happening in between. The target is where the cell
// picked at (x, y) lands, not where the machine's main cell lands, so the whole machine shifts by
// (tx - x, ty - y).
bool move(Game& game, int x, int y, int tx, int ty) {
    const Game::ControlMove lifted = game.controlMoveAt(x, y);
    if (!game.canMoveControl(lifted, tx, ty)) return false;
    return game.moveControl(lifted, tx, ty);
}

// Lays a log with 900 as its producer. The producer counter is first raised to at least 1000 so
// that it lies above that number, and std::max keeps it from being lowered if it is already
// higher.
Item& addItem(Game& game, int x, int y, uint64_t serial) {
    game.nextProducerNumber = std::max<uint64_t>(game.nextProducerNumber, 1000);
    return maptext::addItem(game, x, y, E, LOG, 900, serial);
}

// Looks for the serial alone and ignores the producer, so the items of one test need different
// serials.
bool hasItem(const Game& game, uint64_t serial) {
    return std::any_of(game.items.begin(), game.items.end(), [&](const Item& i) { return i.id.serial == serial; });
}

// The order of the cells is part of what is checked. A two-cell machine lists the picked cell
// first, so picking (30, 31) gives (30, 31) and then (30, 30). A bridge lists its cells from west
// to east whichever one is picked.
TEST(ControlMoveAt, LiftsEveryCellOfTheMachine) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateDistributor(30, 30)); // branch at (30, 31)
    ASSERT_TRUE(game.placeTunnel(40, 30, 44, 30));
    ASSERT_TRUE(game.placeOrRotateBridge(50, 30)); // cells (49..51, 30)
    ASSERT_TRUE(game.placeOrRotateOven(20, 20));
    struct Case {
        int x, y;
        bool bridge;
        std::vector<std::pair<int, int>> cells;
    };
    const std::vector<Case> cases = {
        {30, 30, false, {{30, 30}, {30, 31}}},          {30, 31, false, {{30, 31}, {30, 30}}},
        {44, 30, false, {{44, 30}, {40, 30}}},          {51, 30, true, {{49, 30}, {50, 30}, {51, 30}}},
        {49, 30, true, {{49, 30}, {50, 30}, {51, 30}}}, {20, 20, false, {{20, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        const Game::ControlMove lifted = game.controlMoveAt(c.x, c.y);
        // The anchor is the cell that was picked, even where the list of cells starts elsewhere: a
        // bridge picked at (51, 30) has its anchor there while its first cell is (49, 30).
        EXPECT_EQ(lifted.anchorX, c.x);
        EXPECT_EQ(lifted.anchorY, c.y);
        EXPECT_EQ(lifted.bridge, c.bridge);
        ASSERT_EQ(lifted.cells.size(), c.cells.size());
        for (std::size_t i = 0; i < c.cells.size(); ++i) {
            EXPECT_EQ(lifted.cells[i].x, c.cells[i].first);
            EXPECT_EQ(lifted.cells[i].y, c.cells[i].second);
            EXPECT_EQ(lifted.cells[i].tile.type, game.at(c.cells[i].first, c.cells[i].second).type);
        }
    }
    // A wall cannot be lifted. It gives the same empty move as open ground or a position off the
    // grid, so callers can ask for any coordinates and test empty().
    maptext::put(game, 10, 10, WALL);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{10, 10}, {11, 11}, {-1, 0}, {80, 0}, {0, 60}})
        EXPECT_TRUE(game.controlMoveAt(x, y).empty()) << x << "," << y;
}

TEST(MoveControl, RefusalsChangeNothing) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateOven(30, 30));
    maptext::put(game, 35, 30, WALL);
    expectRefused(game, 30, 30, 30, 30); // the anchor itself
    expectRefused(game, 30, 30, 35, 30); // occupied
    expectRefused(game, 30, 30, 80, 30); // off the grid
    expectRefused(game, 10, 40, 12, 40); // nothing lifted
    // The empty move.
    const std::string before = mapText(game);
    // A default-constructed move holds no cells and never went through controlMoveAt, so
    // moveControl has to handle it by itself.
    EXPECT_FALSE(game.moveControl(Game::ControlMove{}, 1, 1));
    EXPECT_TRUE(mapText(game) == before);
}

TEST(MoveControl, TwoCellMachinesMoveWholeFromEitherCell) {
    // Both picks are dropped with the same offset of (+5, +2), so both must end with the main cell
    // on (35, 32) and the branch on (35, 33).
    for (const auto& [px, py] : std::vector<std::pair<int, int>>{{30, 30}, {30, 31}}) {
        SCOPED_TRACE(::testing::Message() << px << "," << py);
        Game game;
        ASSERT_TRUE(game.placeOrRotateMixer(30, 30));
        // The weight shows that the settings of the tile travel with it, not only its type.
        game.at(30, 30).mixerMainWeight = 3;
        ASSERT_TRUE(move(game, px, py, px + 5, py + 2));
        EXPECT_EQ(game.at(30, 30).type, EMPTY);
        EXPECT_EQ(game.at(30, 31).type, EMPTY);
        EXPECT_EQ(game.at(35, 32).type, MIXER_MAIN);
        EXPECT_EQ(game.at(35, 32).mixerMainWeight, 3);
        EXPECT_EQ(game.at(35, 33).type, MIXER_BRANCH);
        expectRoundTrip(game);
    }
    // Shifted along its own axis onto its own branch cell.
    Game game;
    ASSERT_TRUE(game.placeOrRotateDistributor(30, 30));
    // The main cell lands on (30, 31), which the branch still occupies at that moment. The drop is
    // allowed because the machine's own cells count as free, and clearing the old cells must not
    // wipe the new ones: only (30, 30) ends up empty.
    ASSERT_TRUE(move(game, 30, 30, 30, 31));
    EXPECT_EQ(game.at(30, 30).type, EMPTY);
    EXPECT_EQ(game.at(30, 31).type, DISTRIBUTOR_IN);
    EXPECT_EQ(game.at(30, 32).type, DISTRIBUTOR_BRANCH);
    expectRoundTrip(game);
}

TEST(MoveControl, TunnelPairStaysLinked) {
    Game game;
    ASSERT_TRUE(game.placeTunnel(40, 30, 44, 30));
    // Picked by its exit, the tunnel shifts by (+2, +5), which takes the entrance from (40, 30) to
    // (42, 35).
    ASSERT_TRUE(move(game, 44, 30, 46, 35));
    EXPECT_EQ(game.at(40, 30).type, EMPTY);
    EXPECT_EQ(game.at(44, 30).type, EMPTY);
    const Tile& in = game.at(42, 35);
    const Tile& out = game.at(46, 35);
    ASSERT_EQ(in.type, TUNNEL_IN);
    ASSERT_EQ(out.type, TUNNEL_OUT);
    // The partners are stored as map coordinates, not as offsets, so a move has to rewrite both.
    // Tiles copied as they were would still point at (44, 30) and (40, 30), which are now empty.
    EXPECT_EQ(in.tunnelPartnerX, 46);
    EXPECT_EQ(in.tunnelPartnerY, 35);
    EXPECT_EQ(out.tunnelPartnerX, 42);
    EXPECT_EQ(out.tunnelPartnerY, 35);
    expectRoundTrip(game);
}

TEST(MoveControl, BridgeLeavesItsBeltAndCrossesOnlyAcross) {
    // The starting map is built once and copied for each move, so the second half does not depend
    // on what the first one did.
    Game base;
    maptext::put(base, 30, 30, BELT, S);
    ASSERT_TRUE(base.placeOrRotateBridge(30, 30)); // east-west over the belt
    maptext::put(base, 40, 20, BELT, N);           // crosses an east-west bridge
    maptext::put(base, 40, 21, BELT, N);
    maptext::put(base, 40, 25, BELT, W); // runs along it
    addItem(base, 40, 20, 1);
    addItem(base, 40, 21, 2);
    expectRoundTrip(base);

    Game game = base;
    // The shift is (+10, -10): the middle goes from (30, 30) to (40, 20) and the ends to (39, 20)
    // and (41, 20).
    ASSERT_TRUE(move(game, 31, 30, 41, 20)); // the end picked: middle lands on (40, 20)
    // The belt that ran under the bridge belongs to the ground and stays behind. Only the bridge
    // mark on its tile goes back to -1, and the upper layer over it is emptied.
    EXPECT_EQ(game.at(30, 30).type, BELT);
    EXPECT_EQ(game.at(30, 30).bridgePart, -1);
    EXPECT_EQ(game.upperTiles[30 * GRID_W + 30].type, EMPTY);
    EXPECT_EQ(game.at(29, 30).type, EMPTY);
    // The belt already at the target keeps its type and direction. The bridge adds only its part
    // number to that tile: 0 and 2 for the ends, 1 for the middle.
    EXPECT_EQ(game.at(40, 20).type, BELT);
    EXPECT_EQ(game.at(40, 20).dir, N);
    EXPECT_EQ(game.at(40, 20).bridgePart, 1);
    EXPECT_EQ(game.at(39, 20).bridgePart, 0);
    EXPECT_EQ(game.at(41, 20).bridgePart, 2);
    // The bridge's own belt lies in upperTiles, which is indexed row by row as y * GRID_W + x. It
    // still runs east, across the northward belt below.
    EXPECT_EQ(game.upperTiles[20 * GRID_W + 40].type, BELT);
    EXPECT_EQ(game.upperTiles[20 * GRID_W + 40].dir, E);
    EXPECT_FALSE(hasItem(game, 1)); // on the belt under the new middle
    EXPECT_TRUE(hasItem(game, 2));
    expectRoundTrip(game);

    // At (40, 25) the belt on the ground runs west, along the bridge instead of across it, so the
    // middle may not land there.
    game = base;
    expectRefused(game, 30, 30, 40, 25);
    ASSERT_TRUE(move(game, 29, 30, 9, 10)); // open ground
    // Over open ground the middle cell keeps the type EMPTY and shows the bridge only through
    // bridgePart. Code that looks for a free cell has to test both.
    EXPECT_EQ(game.at(10, 10).type, EMPTY);
    EXPECT_EQ(game.at(10, 10).bridgePart, 1);
    expectRoundTrip(game);
}

TEST(MoveControl, PowerCableLimitsTheDistance) {
    Game game;
    ASSERT_TRUE(game.placeGenerator(10, 10));
    ASSERT_TRUE(game.placePowerPole(20, 10));
    // The cable starts at its full length: from (10, 10) to (20, 10) is exactly 10 tiles. One tile
    // further is refused below.
    game.powerConnections.push_back({10, 10, 20, 10});
    expectRoundTrip(game);
    expectRefused(game, 20, 10, 21, 10);
    // The limit is measured in a straight line and includes 10 itself, so this drop passes
    // although it lies 6 columns and 8 rows away.
    ASSERT_TRUE(move(game, 20, 10, 16, 18)); // 6 * 6 + 8 * 8 = 100
    ASSERT_EQ(game.powerConnections.size(), 1u);
    EXPECT_TRUE((game.powerConnections[0] == PowerConnection{10, 10, 16, 18}));
    expectRoundTrip(game);
    ASSERT_TRUE(move(game, 16, 18, 12, 10));
    expectRoundTrip(game);
}

TEST(MoveControl, OtherWiresFollowHoweverLong) {
    Game game;
    ASSERT_TRUE(controlFor(POWER_SUPPLY).place(game, 10, 10));
    ASSERT_TRUE(controlFor(LOGIC_NOT).place(game, 11, 10));
    ASSERT_TRUE(game.placeOrRotateOven(12, 10));
    ASSERT_TRUE(game.toggleDcLink(10, 10, 11, 10));
    ASSERT_TRUE(game.toggleSignalLink(11, 10, 12, 10, 0, 0));
    ASSERT_EQ(game.dcConnections.size(), 1u);
    ASSERT_EQ(game.signalConnections.size(), 1u);
    // A copy taken before the move, since its input and output are needed afterwards to show that
    // the ports did not change.
    const PowerConnection signal = game.signalConnections[0];
    expectRoundTrip(game);
    // The new place is 60 columns and 40 rows from the supply, far beyond what a power cable would
    // allow, and the move still goes through.
    ASSERT_TRUE(move(game, 11, 10, 70, 50));
    const PowerConnection dc = game.dcConnections[0];
    // The DC link may hold its two ends in either order, so both are accepted. The signal link
    // below must keep its moved cell as the first end and the oven as the second.
    EXPECT_TRUE((dc.ax == 70 && dc.ay == 50 && dc.bx == 10 && dc.by == 10) ||
                (dc.bx == 70 && dc.by == 50 && dc.ax == 10 && dc.ay == 10));
    EXPECT_TRUE((game.signalConnections[0] == PowerConnection{70, 50, 12, 10, signal.input, signal.output}));
    expectRoundTrip(game);
}

TEST(MoveControl, CargoOnOldAndNewCellsIsDiscarded) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateOven(30, 30));
    maptext::put(game, 40, 30, BELT, E);
    maptext::put(game, 41, 30, BELT, E);
    // The target has to be empty for the drop to be allowed. The second item is then laid on this
    // bare cell, so cargo can lie where no machine stands.
    maptext::put(game, 40, 30, EMPTY);
    addItem(game, 30, 30, 1);
    addItem(game, 40, 30, 2);
    addItem(game, 41, 30, 3);
    ASSERT_TRUE(move(game, 30, 30, 40, 30));
    EXPECT_FALSE(hasItem(game, 1));
    EXPECT_FALSE(hasItem(game, 2));
    // This item lies right beside the target on a belt the move does not touch, so the clearing
    // must stop at the machine's own cells.
    EXPECT_TRUE(hasItem(game, 3));
    expectRoundTrip(game);
}

TEST(MoveControl, MachineArrivesWithItsContents) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateOven(30, 30));
    ASSERT_TRUE(game.placeOrRotateOven(20, 30)); // a second producer keeps its own number
    Tile& oven = game.at(30, 30);
    game.nextProducerNumber = std::max<uint64_t>(game.nextProducerNumber, 1000);
    // Waiting goods and their ids are kept in two separate lists, so each log is added to both to
    // keep them the same length.
    for (uint64_t serial = 1; serial <= 2; ++serial) {
        oven.ovenWaiting.push_back(LOG);
        oven.ovenWaitingIds.push_back(maptext::trace(900, serial));
    }
    oven.ovenLoad = 2;
    oven.ovenProgress = 1.25f;
    // This is a copy, not another reference: after the move the cell behind oven is empty and
    // could no longer serve as the expected state.
    const Tile lifted = oven;
    ASSERT_TRUE(move(game, 30, 30, 33, 34));
    const Tile& moved = game.at(33, 34);
    EXPECT_EQ(moved.type, OVEN);
    EXPECT_EQ(moved.ovenWaiting.size(), lifted.ovenWaiting.size());
    EXPECT_EQ(moved.ovenLoad, lifted.ovenLoad);
    EXPECT_EQ(moved.ovenProgress, lifted.ovenProgress);
    // The number travels with the machine instead of being handed out anew, so goods already
    // traced to this oven still match it.
    EXPECT_EQ(moved.producerNumber, lifted.producerNumber);
    EXPECT_NE(moved.producerNumber, game.at(20, 30).producerNumber);
    expectRoundTrip(game);
}

TEST(MoveControl, DropUsesTheMachineAsItStandsNow) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateOven(30, 30));
    const Game::ControlMove lifted = game.controlMoveAt(30, 30);
    // The machine worked during the drag: what it holds now must arrive, not the copy from the lift.
    game.at(30, 30).ovenReady = 1;
    game.at(30, 30).producerSerial = 7;
    // moveControl gets a lift older than the changes above. The lift says which machine is meant
    // and where it was picked, while the contents come from the live tile.
    ASSERT_TRUE(game.moveControl(lifted, 35, 30));
    EXPECT_EQ(game.at(35, 30).ovenReady, 1);
    EXPECT_EQ(game.at(35, 30).producerSerial, 7u);

    // A machine removed, turned or replaced since the lift is not written back.
    for (int variant = 0; variant < 3; ++variant) {
        Game g;
        ASSERT_TRUE(g.placeOrRotateOven(30, 30));
        const Game::ControlMove stale = g.controlMoveAt(30, 30);
        if (variant == 0) {
            ASSERT_TRUE(g.deleteControl(30, 30));
        }
        if (variant == 1) {
            // Called on a cell that already holds an oven, this turns it instead of placing a
            // second one.
            ASSERT_TRUE(g.placeOrRotateOven(30, 30));
        }
        if (variant == 2) {
            ASSERT_TRUE(g.deleteControl(30, 30));
            ASSERT_TRUE(g.placeOrRotateSmelter(30, 30));
        }
        const std::string before = mapText(g);
        EXPECT_FALSE(g.moveControl(stale, 35, 30)) << variant;
        EXPECT_TRUE(mapText(g) == before) << variant;
    }
}

TEST(MoveControl, EjectorPushingCargoStays) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateEjector(30, 30));
    Item& item = addItem(game, 30, 29, 1);
    // The owner is given as a cell index, row times GRID_W plus column, so this names the ejector
    // at (30, 30). The item itself lies one cell north of it.
    item.ejectorOwner = 30 * GRID_W + 30;
    item.ejectorPhase = 1;
    const Game::ControlMove lifted = game.controlMoveAt(30, 30);
    const std::string before = mapText(game);
    EXPECT_FALSE(game.moveControl(lifted, 35, 35));
    EXPECT_TRUE(mapText(game) == before);
    game.items.clear();
    // The same lift is used again and now succeeds, so the refusal came from the pushed item alone
    // and did not spoil the lift.
    ASSERT_TRUE(game.moveControl(lifted, 35, 35));
    EXPECT_EQ(game.at(35, 35).type, EJECTOR);
    expectRoundTrip(game);
}

TEST(MovedControlLink, ShiftsOnlyEndsOnTheMove) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateDistributor(30, 30));
    // The distributor is picked by its branch, so the offset counts from (30, 31). A drop at (32,
    // 35) shifts by (+2, +4) and takes the main cell to (32, 34).
    const Game::ControlMove lifted = game.controlMoveAt(30, 31);
    const PowerConnection both{30, 30, 30, 31, 2, 1};
    const PowerConnection one{5, 5, 30, 31, 1, 0};
    const PowerConnection none{5, 5, 6, 6, 0, 0};
    // Both ends lie on the machine and both shift, while the port numbers 2 and 1 are carried
    // over. In the next case only the second end belongs to the machine, so (5, 5) stays.
    EXPECT_TRUE((Game::movedControlLink(both, lifted, 32, 35) == PowerConnection{32, 34, 32, 35, 2, 1}));
    EXPECT_TRUE((Game::movedControlLink(one, lifted, 32, 35) == PowerConnection{5, 5, 32, 35, 1, 0}));
    EXPECT_TRUE((Game::movedControlLink(none, lifted, 32, 35) == none));
}

} // namespace
