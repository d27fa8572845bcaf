// Bridges: the three ground cells and the deck a placement writes, the direction chosen over a belt, turning from
// any cell, refusals that change nothing (deck included), and removal with the cargo that goes and the cargo that
// stays. Every result reads back, the deck rebuilt by the reader as the commands left it.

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
using maptext::Snapshot;

// The world reads back and writes the same text again, with the same bridge decks.
void expectRoundTrip(const Game& game) {
    Game settled = game;
    settled.applySensorSignals(0.0f);
    Game copy;
    ASSERT_TRUE(copy.readMap(mapText(game)));
    EXPECT_TRUE(mapText(copy) == mapText(settled));
    EXPECT_TRUE(Snapshot(copy).upper == Snapshot(game).upper);
}

// Cargo with an identity the reader accepts: source 900 belongs to no machine and lies below the next number.
Item& addItem(Game& game, int x, int y, Dir facing, uint64_t serial, int layer = 0) {
    game.nextProducerNumber = std::max<uint64_t>(game.nextProducerNumber, 1000);
    Item& item = maptext::addItem(game, x, y, facing, LOG, 900, serial);
    item.layer = layer;
    return item;
}

const Tile& deck(const Game& game, int x, int y) {
    return game.upperTiles[static_cast<std::size_t>(y * GRID_W + x)];
}

// Checks the three ground cells and the deck of a bridge with middle (x, y) facing d.
void expectBridge(const Game& game, int x, int y, Dir d, TileType middleType = EMPTY) {
    const DirVec v = dirVec(d);
    const int vx = static_cast<int>(v.x);
    const int vy = static_cast<int>(v.y);
    for (int n = -1; n <= 1; ++n) {
        const Tile& cell = game.at(x + vx * n, y + vy * n);
        SCOPED_TRACE(::testing::Message() << "part " << n + 1);
        EXPECT_EQ(cell.bridgePart, n + 1);
        EXPECT_EQ(cell.bridgeDir, d);
        if (n != 0) {
            EXPECT_EQ(cell.type, BRIDGE);
            EXPECT_EQ(cell.dir, d);
        } else {
            EXPECT_EQ(cell.type, middleType);
        }
    }
    EXPECT_EQ(deck(game, x, y).type, BELT);
    EXPECT_EQ(deck(game, x, y).dir, d);
    int bridgeCells = 0;
    int decks = 0;
    for (int i = 0; i < GRID_CELLS; ++i) {
        bridgeCells += game.tiles[i].bridgePart >= 0 ? 1 : 0;
        decks += game.upperTiles[i].type != EMPTY ? 1 : 0;
    }
    EXPECT_EQ(bridgeCells, 3);
    EXPECT_EQ(decks, 1);
}

TEST(PlaceBridge, OnOpenGroundFacesEast) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateBridge(30, 30));
    expectBridge(game, 30, 30, E);
    expectRoundTrip(game);
}

TEST(PlaceBridge, CrossesTheBeltItStandsOver) {
    const std::pair<Dir, Dir> cases[] = {{E, S}, {W, S}, {N, E}, {S, E}, {NONE, E}};
    for (const auto& [beltDir, bridgeDir] : cases) {
        SCOPED_TRACE(::testing::Message() << "belt " << beltDir);
        Game game;
        maptext::put(game, 30, 30, BELT, beltDir).beltSpeed = 4;
        ASSERT_TRUE(game.placeOrRotateBridge(30, 30));
        expectBridge(game, 30, 30, bridgeDir, BELT);
        // The ground belt keeps everything of its own.
        EXPECT_EQ(game.at(30, 30).dir, beltDir);
        EXPECT_EQ(game.at(30, 30).beltSpeed, 4);
        expectRoundTrip(game);
    }
}

TEST(RotateBridge, FromAnyCellTurnsAQuarterAboutTheMiddle) {
    for (const auto& [hx, hy] : std::vector<std::pair<int, int>>{{29, 30}, {30, 30}, {31, 30}}) {
        Game game;
        ASSERT_TRUE(game.placeOrRotateBridge(30, 30));
        ASSERT_TRUE(game.placeOrRotateBridge(hx, hy));
        expectBridge(game, 30, 30, S);
        EXPECT_EQ(game.at(29, 30).type, EMPTY);
        EXPECT_EQ(game.at(31, 30).type, EMPTY);
        expectRoundTrip(game);
    }
    Game game;
    ASSERT_TRUE(game.placeOrRotateBridge(30, 30));
    const Snapshot start(game);
    for (const Dir d : {S, W, N, E}) {
        ASSERT_TRUE(game.placeOrRotateBridge(30, 30));
        expectBridge(game, 30, 30, d);
    }
    EXPECT_TRUE(Snapshot(game) == start);
}

TEST(RotateBridge, OverANorthSouthBeltItReverses) {
    Game game;
    maptext::put(game, 30, 30, BELT, S);
    ASSERT_TRUE(game.placeOrRotateBridge(30, 30));
    expectBridge(game, 30, 30, E, BELT);
    ASSERT_TRUE(game.placeOrRotateBridge(31, 30));
    expectBridge(game, 30, 30, W, BELT);
    EXPECT_EQ(game.at(30, 30).dir, S);
    ASSERT_TRUE(game.placeOrRotateBridge(29, 30));
    expectBridge(game, 30, 30, E, BELT);
    expectRoundTrip(game);
}

struct RefusalCase {
    const char* name;
    void (*setup)(Game&); // builds the obstacle around (30, 30)
    int x, y;             // the click
};

const RefusalCase REFUSALS[] = {
    {"MachineOnRamp", [](Game& g) { ASSERT_TRUE(g.placeOrRotateOven(31, 30)); }, 30, 30},
    {"WallOnRamp", [](Game& g) { maptext::put(g, 29, 30, WALL); }, 30, 30},
    {"BeltOnRamp", [](Game& g) { maptext::put(g, 29, 30, BELT, E); }, 30, 30},
    {"ItemOnRamp", [](Game& g) { g.items.emplace_back(31, 30, E, LOG); }, 30, 30},
    {"ItemOnMiddle", [](Game& g) { g.items.emplace_back(30, 30, E, LOG); }, 30, 30},
    {"ItemOnBeltUnderMiddle",
     [](Game& g) {
         maptext::put(g, 30, 30, BELT, S);
         g.items.emplace_back(30, 30, S, LOG);
     },
     30, 30},
    {"MachineInMiddle", [](Game& g) { ASSERT_TRUE(g.placeOrRotateStorage(30, 30)); }, 30, 30},
    {"PipeInMiddle", [](Game& g) { ASSERT_TRUE(g.placeWaterPipe(30, 30)); }, 30, 30},
    {"RampOfAnotherBridge", [](Game& g) { ASSERT_TRUE(g.placeOrRotateBridge(32, 30)); }, 30, 30},
    {"MiddleOfAnotherBridgeAsRamp",
     [](Game& g) {
         ASSERT_TRUE(g.placeOrRotateBridge(30, 30));
         ASSERT_TRUE(g.placeOrRotateBridge(30, 30)); // faces S: (30, 29) to (30, 31)
     },
     31, 30},
    {"WestEdge", [](Game&) {}, 0, 30},
    {"EastEdge", [](Game&) {}, 79, 30},
    {"OffGrid", [](Game&) {}, -1, 30},
    {"TurnIntoTheTopEdge", [](Game& g) { ASSERT_TRUE(g.placeOrRotateBridge(30, 0)); }, 30, 0},
    {"TurnOntoAnotherBridge",
     [](Game& g) {
         ASSERT_TRUE(g.placeOrRotateBridge(30, 28));
         ASSERT_TRUE(g.placeOrRotateBridge(30, 28)); // faces S: (30, 27) to (30, 29)
         ASSERT_TRUE(g.placeOrRotateBridge(30, 30)); // faces E; facing S it would need (30, 29)
     },
     30, 30},
    {"TurnWithCargoOnTheDeck",
     [](Game& g) {
         ASSERT_TRUE(g.placeOrRotateBridge(30, 30));
         addItem(g, 30, 30, E, 1, 1);
     },
     29, 30},
    {"TurnWithCargoOnARamp",
     [](Game& g) {
         ASSERT_TRUE(g.placeOrRotateBridge(30, 30));
         addItem(g, 29, 30, E, 1);
     },
     30, 30},
    {"TurnWithCargoCrossingUnder",
     [](Game& g) {
         maptext::put(g, 30, 30, BELT, S);
         ASSERT_TRUE(g.placeOrRotateBridge(30, 30));
         addItem(g, 30, 30, S, 1);
     },
     31, 30},
    // Cargo that has left the exit ramp but is still drawn on it would be erased with the old bridge.
    {"TurnWithCargoStillDrawnOnTheExitRamp",
     [](Game& g) {
         ASSERT_TRUE(g.placeOrRotateBridge(30, 30));
         maptext::put(g, 32, 30, BELT, E);
         Item& item = addItem(g, 32, 30, E, 1);
         item.visualX = 31.4f;
         item.visualPath.push_back({32, 30, 1.7f, E, false});
     },
     30, 30},
};

class BridgeRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BridgeRefusal, ChangesNothing) {
    Game game;
    GetParam().setup(game);
    const Snapshot before(game);
    EXPECT_FALSE(game.placeOrRotateBridge(GetParam().x, GetParam().y));
    EXPECT_TRUE(Snapshot(game) == before);
}

INSTANTIATE_TEST_SUITE_P(Bridges, BridgeRefusal, ::testing::ValuesIn(REFUSALS),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(RotateBridge, CargoDrawnBesideTheBridgeDoesNotBlock) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateBridge(30, 30));
    maptext::put(game, 33, 30, BELT, E);
    addItem(game, 33, 30, E, 1);
    ASSERT_TRUE(game.placeOrRotateBridge(30, 30));
    expectBridge(game, 30, 30, S);
    EXPECT_EQ(game.items.size(), 1u);
    expectRoundTrip(game);
}

// ---------------------------------------------------------------------------------------------------------------
// Removing

// An east-facing bridge over a north-south belt, cargo on both ramps, on the deck and crossing underneath.
class LoadedBridge : public ::testing::Test {
protected:
    void SetUp() override {
        int rx = 0;
        int ry = 0;
        ASSERT_TRUE(game.connectBeltsAlongLine(30, 28, 30, 32, rx, ry));
        ASSERT_TRUE(game.placeOrRotateBridge(30, 30));
        ASSERT_TRUE(game.connectBelt(28, 30, 29, 30));
        ASSERT_TRUE(game.connectBelt(31, 30, 32, 30));
        addItem(game, 29, 30, E, 1);    // west ramp
        addItem(game, 30, 30, E, 2, 1); // deck
        addItem(game, 31, 30, E, 3);    // east ramp
        addItem(game, 30, 30, S, 4);    // crossing under the middle
        addItem(game, 30, 29, S, 5);    // on the belt before the crossing
        addItem(game, 28, 30, E, 6);    // before the west ramp
        expectRoundTrip(game);
    }
    std::vector<uint64_t> serials() const {
        std::vector<uint64_t> result;
        for (const Item& item : game.items) result.push_back(item.id.serial);
        return result;
    }
    Game game;
};

TEST_F(LoadedBridge, RemovingFromAnyCellTakesRampsDeckAndTheirCargo) {
    for (const auto& [hx, hy] : std::vector<std::pair<int, int>>{{31, 30}, {29, 30}, {30, 30}}) {
        Game copy = game;
        ASSERT_TRUE(copy.removeBridge(hx, hy));
        EXPECT_EQ(copy.at(29, 30).type, EMPTY);
        EXPECT_EQ(copy.at(31, 30).type, EMPTY);
        EXPECT_EQ(copy.at(29, 30).bridgePart, -1);
        const Tile& middle = copy.at(30, 30);
        EXPECT_EQ(middle.type, BELT);
        EXPECT_EQ(middle.dir, S);
        EXPECT_EQ(middle.bridgePart, -1);
        EXPECT_EQ(middle.bridgeDir, NONE);
        EXPECT_EQ(deck(copy, 30, 30).type, EMPTY);
        std::vector<uint64_t> left;
        for (const Item& item : copy.items) left.push_back(item.id.serial);
        EXPECT_EQ(left, (std::vector<uint64_t>{4, 5, 6}));
        expectRoundTrip(copy);
    }
}

TEST_F(LoadedBridge, DeleteControlTakesTheBridgeAndLeavesTheBelt) {
    EXPECT_TRUE(game.deleteControl(30, 30));
    EXPECT_EQ(game.at(30, 30).type, BELT);
    EXPECT_EQ(game.at(29, 30).type, EMPTY);
    EXPECT_EQ(serials(), (std::vector<uint64_t>{4, 5, 6}));
    // The belt is a plain belt now and goes with the next delete.
    EXPECT_TRUE(game.deleteControl(30, 30));
    EXPECT_EQ(game.at(30, 30).type, EMPTY);
    EXPECT_EQ(serials(), (std::vector<uint64_t>{5, 6}));
    expectRoundTrip(game);
}

TEST_F(LoadedBridge, CargoHeadingAlongTheDeckGoesWithIt) {
    // Drawn on the middle, facing along the bridge, logically already past it.
    Item& leaving = addItem(game, 32, 30, E, 7);
    leaving.visualX = 30.2f;
    leaving.visualPath.push_back({32, 30, 1.7f, E, false});
    // Queued to cross the deck.
    Item& queued = addItem(game, 33, 30, E, 8);
    maptext::put(game, 33, 30, BELT, E);
    queued.visualPath.push_back({30, 30, 1.7f, E, false});
    ASSERT_TRUE(game.removeBridge(30, 30));
    EXPECT_EQ(serials(), (std::vector<uint64_t>{4, 5, 6}));
}

TEST(RemoveBridge, NoBridgeCellIsRefused) {
    Game game;
    game.at(30, 30).type = BELT;
    const Snapshot before(game);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{30, 30}, {31, 30}, {-1, 0}, {0, 60}}) {
        EXPECT_FALSE(game.removeBridge(x, y));
    }
    EXPECT_TRUE(Snapshot(game) == before);
}

} // namespace
