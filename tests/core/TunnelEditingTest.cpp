// Tunnels: the exit's direction from the offset between the ends, the partner fields of both ends, refusals that
// change nothing (bridge middles and cargo on bare ground included), and deleting from either end. Every result
// reads back.

#include "MapTextSupport.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

using maptext::mapText;
using maptext::Snapshot;

// The text is written from the game as it stands, but the loaded copy is compared with one whose
// signals were settled first, so a difference that the signal pass alone makes does not fail the
// check. Settling works on a copy, so the caller's game stays as it was.
void expectRoundTrip(const Game& game) {
    Game settled = game;
    settled.applySensorSignals(0.0f);
    Game copy;
    ASSERT_TRUE(copy.readMap(mapText(game)));
    EXPECT_TRUE(mapText(copy) == mapText(settled));
}

struct ExitCase {
    int x, y;
    Dir facing;
};

TEST(PlaceTunnel, ExitFacesAlongTheLargerOffset) {
    // The entrance is at (10, 10). Exit (14, 11) has offsets 4 and 1, so it faces E; (10, 5) has 0
    // and -5, so N. On a tie the horizontal offset wins: (12, 12) gives E and (8, 8) gives W.
    const ExitCase cases[] = {
        {14, 11, E}, {10, 5, N}, {7, 12, W}, {12, 12, E}, {8, 8, W}, {10, 11, S}, {11, 10, E}, {9, 10, W}, {10, 59, S},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "exit " << c.x << "," << c.y);
        Game game;
        ASSERT_TRUE(game.placeTunnel(10, 10, c.x, c.y));
        const Tile& entrance = game.at(10, 10);
        const Tile& exit = game.at(c.x, c.y);
        EXPECT_EQ(entrance.type, TUNNEL_IN);
        EXPECT_EQ(entrance.dir, NONE);
        EXPECT_EQ(entrance.tunnelPartnerX, c.x);
        EXPECT_EQ(entrance.tunnelPartnerY, c.y);
        EXPECT_EQ(exit.type, TUNNEL_OUT);
        EXPECT_EQ(exit.dir, c.facing);
        EXPECT_EQ(exit.tunnelPartnerX, 10);
        EXPECT_EQ(exit.tunnelPartnerY, 10);
        expectRoundTrip(game);
    }
}

TEST(PlaceTunnel, EndsAreFreshTiles) {
    Game game;
    // Opposite corners of the 80 x 60 grid, so the last valid column and row are covered too.
    ASSERT_TRUE(game.placeTunnel(0, 0, 79, 59));
    Tile entrance = game.at(0, 0);
    Tile exit = game.at(79, 59);
    // Only the fields a tunnel end may set are put back, on copies. Any other written field that
    // placement changed would show up against the empty game's text.
    entrance.type = EMPTY;
    entrance.tunnelPartnerX = entrance.tunnelPartnerY = -1;
    exit.type = EMPTY;
    exit.dir = NONE;
    exit.tunnelPartnerX = exit.tunnelPartnerY = -1;
    Game reference;
    reference.at(0, 0) = entrance;
    reference.at(79, 59) = exit;
    EXPECT_TRUE(mapText(reference) == mapText(Game()));
    expectRoundTrip(game);
}

TEST(PlaceTunnel, RefusalsChangeNothing) {
    Game game;
    maptext::put(game, 20, 20, WALL);
    maptext::put(game, 21, 20, BELT, E);
    ASSERT_TRUE(game.placeOrRotateOven(22, 20));
    ASSERT_TRUE(game.placeWaterPipe(23, 20));
    ASSERT_TRUE(game.placeTunnel(24, 20, 25, 20));
    // The middle of a bridge over bare ground is EMPTY too; a tunnel end there would cut the bridge in two.
    ASSERT_TRUE(game.placeOrRotateBridge(30, 30));
    // Cargo pushed onto bare ground cannot stand in a tunnel end.
    game.items.emplace_back(40, 40, E, LOG);
    // Taken after the setup, so the final comparison covers the refused calls alone.
    const Snapshot before(game);
    // The INT_MIN and INT_MAX pair needs the range check to come before any offset is computed,
    // since INT_MIN - 10 would overflow.
    const std::vector<std::pair<int, int>> taken = {{20, 20}, {21, 20}, {22, 20},          {23, 20}, {24, 20},
                                                    {25, 20}, {29, 30}, {30, 30},          {40, 40}, {-1, 10},
                                                    {80, 10}, {10, 60}, {INT_MIN, INT_MAX}};
    // Each cell is tried as entrance and as exit. The other end, (10, 10), must stay free, or
    // later refusals would prove nothing about the listed cell.
    for (const auto& [x, y] : taken) {
        EXPECT_FALSE(game.placeTunnel(x, y, 10, 10)) << x << "," << y;
        EXPECT_FALSE(game.placeTunnel(10, 10, x, y)) << x << "," << y;
    }
    EXPECT_FALSE(game.placeTunnel(10, 10, 10, 10));
    EXPECT_TRUE(Snapshot(game) == before);
}

TEST(PlaceTunnel, DeletingEitherEndTakesBoth) {
    for (const auto& [hx, hy] : std::vector<std::pair<int, int>>{{10, 10}, {30, 40}}) {
        Game game;
        const std::string before = mapText(game);
        ASSERT_TRUE(game.placeTunnel(10, 10, 30, 40));
        game.nextProducerNumber = 1000;
        maptext::addItem(game, 30, 40, S, COAL, 900, 1); // leaving the exit
        Item& inside = maptext::addItem(game, 10, 10, S, COAL, 900, 2);
        // A step count above zero puts this item inside the tunnel, so deletion must clear cargo
        // under way as well as cargo on the exit.
        inside.tunnelSteps = 3;
        expectRoundTrip(game);

        EXPECT_TRUE(game.deleteControl(hx, hy));
        EXPECT_TRUE(game.items.empty());
        // The test raised this counter itself, so it is reset before the texts are compared.
        game.nextProducerNumber = Game().nextProducerNumber;
        EXPECT_TRUE(mapText(game) == before);
    }
}

TEST(PlaceTunnel, SeveralTunnelsStaySeparate) {
    Game game;
    ASSERT_TRUE(game.placeTunnel(10, 10, 20, 10));
    // Nested in the first tunnel on the same row: deleting the exit at (19, 10) must remove its
    // own partner at (11, 10) and leave the outer pair.
    ASSERT_TRUE(game.placeTunnel(11, 10, 19, 10));
    EXPECT_EQ(game.at(19, 10).dir, E);
    ASSERT_TRUE(game.deleteControl(19, 10));
    EXPECT_EQ(game.at(11, 10).type, EMPTY);
    EXPECT_EQ(game.at(10, 10).type, TUNNEL_IN);
    EXPECT_EQ(game.at(20, 10).type, TUNNEL_OUT);
    expectRoundTrip(game);
}

} // namespace
