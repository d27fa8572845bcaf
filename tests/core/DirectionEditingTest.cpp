// Direction editing: one-step turns of every kind, absolute directions reached by trial on a copy (belts directly,
// arms folded onto their two orientations, multi-cell machines from any cell, bridges over belts), refusals that
// leave the whole map text as it was, and the direction tool's line. Every changed world reads back.

#include "editing/DirectionEditing.h"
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

// The reloaded game is compared with a copy on which applySensorSignals has run, not with the game
// itself, so a difference made by that signal pass alone does not count as a failed read.
void expectRoundTrip(const Game& game) {
    Game settled = game;
    settled.applySensorSignals(0.0f);
    Game copy;
    ASSERT_TRUE(copy.readMap(mapText(game)));
    EXPECT_TRUE(mapText(copy) == mapText(settled));
}

// A refused call leaves every byte of the map text as it was.
void expectRefused(Game& game, int x, int y, Dir d) {
    const std::string before = mapText(game);
    EXPECT_FALSE(setControlDirection(game, x, y, d));
    EXPECT_TRUE(mapText(game) == before);
}

TEST(EditableDirection, FollowsTheKind) {
    Tile tile;
    // The direction is set once and stays S through both loops, so a NONE in the second loop comes
    // from the tile type and not from a missing direction.
    tile.dir = S;
    for (const TileType type : {BELT, SOURCE, ARM, DISTRIBUTOR_BRANCH, MIXER_MAIN, OVEN, TUNNEL_OUT, EJECTOR, SHOP}) {
        tile.type = type;
        EXPECT_EQ(editableControlDirection(tile), S) << type;
    }
    for (const TileType type : {SINK, TUNNEL_IN, SENSOR, COAL_GENERATOR, POWER_POLE, WATER_PIPE, LOGIC_AND, EMPTY}) {
        tile.type = type;
        EXPECT_EQ(editableControlDirection(tile), NONE) << type;
    }
    tile.type = BRIDGE;
    tile.bridgePart = 0;
    // dir is still S here, so the expected W can come from bridgeDir alone.
    tile.bridgeDir = W;
    EXPECT_EQ(editableControlDirection(tile), W);
}

TEST(SetDirection, BeltTurnsDirectly) {
    Game game;
    maptext::put(game, 30, 30, BELT, N);
    ASSERT_TRUE(setControlDirection(game, 30, 30, E));
    EXPECT_EQ(game.at(30, 30).dir, E);
    expectRefused(game, 30, 30, E);
    expectRefused(game, 30, 30, NONE);
    expectRefused(game, -1, 30, N);
    expectRefused(game, 80, 30, N);
    expectRoundTrip(game);
}

// W folds onto E and S onto N. The new arm faces E, so W asks for what it already has and is
// refused; S turns it to N, after which N itself is refused.
TEST(SetDirection, ArmFoldsOntoItsTwoOrientations) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateArm(30, 30));
    ASSERT_EQ(game.at(30, 30).dir, E);
    expectRefused(game, 30, 30, W);
    ASSERT_TRUE(setControlDirection(game, 30, 30, S));
    EXPECT_EQ(game.at(30, 30).dir, N);
    expectRefused(game, 30, 30, N);
    expectRoundTrip(game);
}

// The oven starts facing E, so S, W and N lie one, two and three clockwise quarter turns away. The
// next number must end at number + 1, the state right after placing, so the turns tried on the way
// use up no producer number.
TEST(SetDirection, OvenReachesEveryDirectionAndKeepsItsNumber) {
    for (const Dir d : {S, W, N}) {
        Game game;
        ASSERT_TRUE(game.placeOrRotateOven(30, 30));
        const uint64_t number = game.at(30, 30).producerNumber;
        ASSERT_TRUE(setControlDirection(game, 30, 30, d));
        EXPECT_EQ(game.at(30, 30).dir, d);
        EXPECT_EQ(game.at(30, 30).producerNumber, number);
        EXPECT_EQ(game.nextProducerNumber, number + 1);
        expectRoundTrip(game);
    }
}

TEST(SetDirection, OvenWithCargoOnItsCellIsRefused) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateOven(30, 30));
    game.nextProducerNumber = std::max<uint64_t>(game.nextProducerNumber, 1000);
    maptext::addItem(game, 30, 30, E, LOG, 900, 1);
    expectRefused(game, 30, 30, S);
}

// Facing E the branch is at (30, 31). The way to N goes through S with the branch at (29, 30) and
// W with it at (30, 29), and ends with it at (31, 30). The main cell stays in place even though
// the call names the branch cell.
TEST(SetDirection, DistributorTurnsAsAWholeFromItsBranch) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateDistributor(30, 30));
    ASSERT_EQ(game.at(30, 31).type, DISTRIBUTOR_BRANCH);
    ASSERT_TRUE(setControlDirection(game, 30, 31, N));
    EXPECT_EQ(game.at(30, 30).type, DISTRIBUTOR_IN);
    EXPECT_EQ(game.at(30, 30).dir, N);
    EXPECT_EQ(game.at(31, 30).type, DISTRIBUTOR_BRANCH);
    EXPECT_EQ(game.at(30, 31).type, EMPTY);
    expectRoundTrip(game);
}

TEST(SetDirection, DistributorWhoseNextBranchCellIsTakenIsRefused) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateDistributor(30, 30));
    // Facing E the branch lies south; the first quarter turn (to S) needs the cell west.
    maptext::put(game, 29, 30, WALL);
    // W and N would put the branch at (30, 29) and (31, 30), both free, yet they are refused too:
    // the turns are tried one after another and the first one already fails at the wall.
    for (const Dir d : {S, W, N}) expectRefused(game, 30, 31, d);
}

// The bridge covers x = 29 to 31 and crosses a belt running S, so N and S would lay it along that
// belt. W keeps the same three cells; the call from the end cell (31, 30) has to change bridgeDir
// on all of them and leave the belt's own dir alone.
TEST(SetDirection, BridgeOverABeltOnlyReverses) {
    Game game;
    maptext::put(game, 30, 30, BELT, S);
    ASSERT_TRUE(game.placeOrRotateBridge(30, 30));
    ASSERT_EQ(game.at(30, 30).bridgeDir, E);
    expectRefused(game, 31, 30, N);
    expectRefused(game, 29, 30, S);
    ASSERT_TRUE(setControlDirection(game, 31, 30, W));
    for (int x = 29; x <= 31; ++x) EXPECT_EQ(game.at(x, 30).bridgeDir, W);
    EXPECT_EQ(game.at(30, 30).type, BELT);
    EXPECT_EQ(game.at(30, 30).dir, S);
    expectRoundTrip(game);
}

TEST(SetDirection, KindsWithoutDirectionAreLeftAlone) {
    Game game;
    maptext::put(game, 30, 30, SENSOR, E);
    ASSERT_TRUE(game.addSink(32, 30));
    ASSERT_TRUE(game.placeTunnel(40, 30, 44, 30));
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{30, 30}, {32, 30}, {40, 30}})
        for (const Dir d : {N, E, S, W}) expectRefused(game, x, y, d);
    // A sensor has no direction to set, but the one-step turn still works on it, here from E to S.
    // The text is therefore taken again after this step, before the refusals on the sink, the
    // empty cell and the cell off the grid.
    EXPECT_TRUE(rotateSelectedControl(game, 30, 30));
    EXPECT_EQ(game.at(30, 30).dir, S);
    const std::string before = mapText(game);
    EXPECT_FALSE(rotateSelectedControl(game, 32, 30));
    EXPECT_FALSE(rotateSelectedControl(game, 10, 40));
    EXPECT_FALSE(rotateSelectedControl(game, -3, 40));
    EXPECT_TRUE(mapText(game) == before);
}

TEST(RotateSelected, OneStepPerKind) {
    struct Case {
        const char* name;
        bool (Game::*place)(int, int);
        std::vector<Dir> steps;
    };
    const std::vector<Case> cases = {
        {"oven", &Game::placeOrRotateOven, {S, W, N, E}},       {"storage", &Game::placeOrRotateStorage, {S, W, N, E}},
        {"ejector", &Game::placeOrRotateEjector, {E, S, W, N}}, // placed facing N {"arm", &Game::placeOrRotateArm, {N, E, N}},
        {"long arm", &Game::placeOrRotateLongArm, {N, E}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        ASSERT_TRUE((game.*c.place)(30, 30));
        for (const Dir d : c.steps) {
            ASSERT_TRUE(rotateSelectedControl(game, 30, 30));
            EXPECT_EQ(game.at(30, 30).dir, d);
        }
        expectRoundTrip(game);
    }
    Game game;
    maptext::put(game, 30, 30, BELT, NONE);
    ASSERT_TRUE(rotateSelectedControl(game, 30, 30));
    EXPECT_EQ(game.at(30, 30).dir, E);
    ASSERT_TRUE(game.placeTunnel(40, 30, 44, 30));
    const Dir exit = game.at(44, 30).dir;
    ASSERT_TRUE(rotateSelectedControl(game, 44, 30));
    EXPECT_EQ(game.at(44, 30).dir, sideDir(exit));
    expectRoundTrip(game);
}

TEST(PaintDirection, TurnsEveryMachineOnTheLine) {
    Game game;
    for (int x = 20; x <= 24; ++x) maptext::put(game, x, 30, BELT, E);
    ASSERT_TRUE(game.placeOrRotateOven(25, 30));
    ASSERT_TRUE(game.addSink(26, 30));
    // The sink at x = 26 has no direction and is passed over without turning the result to false.
    ASSERT_TRUE(paintControlDirection(game, 20, 30, 26, 30, N));
    for (int x = 20; x <= 25; ++x) EXPECT_EQ(game.at(x, 30).dir, N) << x;
    expectRoundTrip(game);
    const std::string before = mapText(game);
    // Now everything on the line that can turn faces N already, so the same line walked backwards
    // changes nothing and returns false.
    EXPECT_FALSE(paintControlDirection(game, 26, 30, 20, 30, N));
    EXPECT_TRUE(mapText(game) == before);
    // A click is the line from the cell to itself; a line may start off the grid.
    ASSERT_TRUE(paintControlDirection(game, 22, 30, 22, 30, W));
    EXPECT_EQ(game.at(22, 30).dir, W);
    EXPECT_EQ(game.at(21, 30).dir, N);
    ASSERT_TRUE(paintControlDirection(game, -5, 30, 20, 30, S));
    EXPECT_EQ(game.at(20, 30).dir, S);
}

TEST(PaintDirection, DiagonalWalksTheBresenhamCells) {
    Game game;
    for (int x = 10; x <= 14; ++x)
        for (int y = 10; y <= 12; ++y) maptext::put(game, x, y, BELT, E);
    ASSERT_TRUE(paintControlDirection(game, 10, 10, 14, 12, S));
    // With 4 steps in x and 2 in y the ideal line passes y = 10.5 at x = 11 and 11.5 at x = 13.
    // Both halves go to the larger y, which gives (11, 11) and (13, 12). The other cells of the
    // block must keep E.
    const std::vector<std::pair<int, int>> line = {{10, 10}, {11, 11}, {12, 11}, {13, 12}, {14, 12}};
    for (int x = 10; x <= 14; ++x) {
        for (int y = 10; y <= 12; ++y) {
            const bool onLine = std::find(line.begin(), line.end(), std::make_pair(x, y)) != line.end();
            EXPECT_EQ(game.at(x, y).dir, onLine ? S : E) << x << "," << y;
        }
    }
}

} // namespace
