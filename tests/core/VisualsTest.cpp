/*
 * Checks where cargo is drawn while it slides after its cell. An item's cell (x, y) and its drawn
 * centre (visualX, visualY) are separate, and advanceItemVisuals moves the centre along queued
 * waypoints unless other cargo, a closed landing cell or missing power holds it. The tests lay a
 * few tiles by hand, add items, queue waypoints, advance, and compare with positions worked out
 * from 1.7 tiles a second. Cargo and cells are unit squares centred on whole coordinates, so cell
 * 10 spans 9.5 to 10.5, and y grows downwards. Items are found again by index, in the order they
 * were added.
 */
#include "ArmAudio.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class VisualsTest : public ::testing::Test {
protected:
    // The source and sink cells are emptied as well, so each test starts with plain tiles there
    // whatever resetMap leaves on them.
    void SetUp() override {
        g.resetMap();
        g.at(SRC_X, SRC_Y) = Tile();
        g.at(SNK_X, SNK_Y) = Tile();
    }

    // Starts from a default tile, so a bridge part or power set on the cell earlier is lost. Lay
    // the ground under a bridge before calling bridge, not after.
    Tile& put(int x, int y, TileType type, Dir dir) {
        Tile& t = g.at(x, y);
        t = Tile();
        t.type = type;
        t.dir = dir;
        return t;
    }

    // A three-cell bridge from (x, y) along dir, over whatever stands on the middle cell.
    void bridge(int x, int y, Dir dir) {
        const DirVec d = dirVec(dir);
        for (int part = 0; part < 3; ++part) {
            const int cx = x + static_cast<int>(d.x) * part;
            const int cy = y + static_cast<int>(d.y) * part;
            Tile& t = g.at(cx, cy);
            // The ramps, parts 0 and 2, replace their ground tiles. The middle keeps its ground
            // tile and is only marked as bridged, with the deck laid as a belt in the upper layer
            // at the same row by row index.
            if (part != 1) {
                t = Tile();
                t.type = BRIDGE;
                t.dir = dir;
            }
            t.bridgePart = part;
            t.bridgeDir = dir;
            if (part == 1) {
                Tile& deck = g.upperTiles[static_cast<std::size_t>(cy * GRID_W + cx)];
                deck = Tile();
                deck.type = BELT;
                deck.dir = dir;
            }
        }
    }

    // The new item has no waypoints, so it stays put until path gives it some. Finish with the
    // returned reference before adding another item, since a growing list may move its items.
    Item& addItem(int x, int y, Dir dir, float vx, float vy) {
        g.items.emplace_back(x, y, dir, LOG);
        g.items.back().visualX = vx;
        g.items.back().visualY = vy;
        return g.items.back();
    }

    // The waypoint takes the item's facing at the time of the call and leaves the item's cell
    // alone, so callers pass addItem the cell where the path will end.
    static void path(Item& item, int x, int y, float speed = Game::ITEM_SPEED) {
        item.visualPath.push_back({x, y, speed, item.facing, false});
    }

    Game g;
};

TEST_F(VisualsTest, OverlapAreaOfUnitSquares) {
    struct Case {
        float ax, ay, bx, by, area;
    };
    // The last pair lies apart on both axes. Its overlaps of 1 - 2 = -1 would multiply to an area
    // of 1 if they were not held at zero first.
    const Case cases[] = {
        {0, 0, 0, 0, 1.0f}, {0, 0, 0.5f, 0, 0.5f}, {0, 0, 0.5f, 0.5f, 0.25f}, {0, 0, 1, 0, 0.0f}, {3, 3, 1, 1, 0.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Game::overlapArea(c.ax, c.ay, c.bx, c.by), c.area);
}

TEST_F(VisualsTest, BridgeLiftRisesOverTheRampsAlongTheDeck) {
    bridge(10, 10, E);
    const Item& item = addItem(11, 10, E, 10.0f, 10.0f);
    EXPECT_FLOAT_EQ(g.bridgeLift(item), 0.09375f);
    g.items[0].visualX = 11.0f;
    EXPECT_FLOAT_EQ(g.bridgeLift(g.items[0]), 0.1875f);
    g.items[0].visualX = 12.0f;
    EXPECT_FLOAT_EQ(g.bridgeLift(g.items[0]), 0.09375f);
    g.items[0].visualX = 10.25f;
    // The ramp's values fit a share of x - 9.5: a half at its centre, 10.0, and 0.75 here at
    // 10.25, of the full lift 0.1875.
    EXPECT_FLOAT_EQ(g.bridgeLift(g.items[0]), 0.1875f * 0.75f);
    g.items[0].visualX = 13.0f;
    EXPECT_EQ(g.bridgeLift(g.items[0]), 0.0f);
    g.items[0].visualX = 11.0f;
    g.items[0].visualFacing = S; // crossing under the middle
    EXPECT_FALSE(g.onBridgeDeck(g.items[0]));
    EXPECT_EQ(g.bridgeLift(g.items[0]), 0.0f);
}

TEST_F(VisualsTest, DrawsAboveBridgeLooksOneCellEachWay) {
    bridge(10, 10, E);
    struct Case {
        float x, y;
        Dir facing;
        bool above;
    };
    const Case cases[] = {
        {9.1f, 10.0f, E, true},  // less than a tile before the ramp, on its track
        {9.0f, 10.0f, E, false}, // a whole tile before
        {8.1f, 10.0f, E, false}, // two cells before
        {12.6f, 10.0f, E, true}, // just came down
        {9.1f, 10.2f, E, false}, // beside the track
        {11.0f, 10.0f, E, true}, // on the deck
        {11.0f, 9.0f, S, false}, // about to cross under the middle
        {9.1f, 10.0f, W, false}, // travelling against the bridge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Game world = g;
        // The cell (0, 0) is far from the bridge, so the answer can come only from the drawn
        // position and the facing.
        world.items.emplace_back(0, 0, c.facing, LOG);
        world.items.back().visualX = c.x;
        world.items.back().visualY = c.y;
        EXPECT_EQ(world.drawsAboveBridge(world.items.back()), c.above);
    }
}

TEST_F(VisualsTest, DeckAndCrossingCargoRideIndependentTracks) {
    bridge(10, 10, E);
    // Copies rather than references, because all three items are used after the list has grown.
    const Item deck = addItem(12, 10, E, 10.6f, 10.0f);
    const Item under = addItem(11, 11, S, 11.0f, 10.3f);
    const Item beside = addItem(12, 11, S, 12.0f, 10.3f);
    EXPECT_TRUE(g.independentBridgeTracks(deck, under));
    EXPECT_TRUE(g.independentBridgeTracks(under, deck));
    EXPECT_FALSE(g.independentBridgeTracks(deck, beside));
    EXPECT_FALSE(g.independentBridgeTracks(deck, deck)); // both horizontal
}

TEST_F(VisualsTest, DeckAndCrossingCargoPassEachOtherFreely) {
    bridge(10, 10, E);
    put(11, 8, BELT, S);
    put(11, 9, BELT, S);
    put(11, 11, BELT, S);
    Item& deck = addItem(12, 10, E, 10.5f, 10.0f);
    path(deck, 11, 10);
    path(deck, 12, 10);
    Item& under = addItem(11, 11, S, 11.0f, 9.4f);
    path(under, 11, 10);
    path(under, 11, 11);
    // Half a second at 1.7 tiles a second is 0.85 tile. The two squares overlap from the start, by
    // 0.5 x 0.4, and more by the end, so either would be held back if it counted the other as
    // being in its way.
    g.advanceItemVisuals(0.5f);
    EXPECT_NEAR(g.items[0].visualX, 10.5f + 0.85f, 1e-4f);
    EXPECT_NEAR(g.items[1].visualY, 9.4f + 0.85f, 1e-4f);
}

TEST_F(VisualsTest, FollowerStopsShortOfLaggingCargoAndFollowsItOn) {
    for (int x = 5; x <= 15; ++x) put(x, 10, BELT, E);
    addItem(11, 10, E, 10.0f, 10.0f);             // ahead, lagging behind its cell
    Item& back = addItem(10, 10, E, 8.5f, 10.0f); // its path leads into the square ahead
    path(back, 9, 10);
    path(back, 10, 10);

    // One second allows 1.7 tiles, enough to cover the 1.5 to the end of the path at 10. Only the
    // item ahead, which has no waypoint, can stop the follower near 9, one tile behind it.
    g.advanceItemVisuals(1.0f);
    const float stop = g.items[1].visualX;
    EXPECT_GT(stop, 8.99f);
    EXPECT_LT(stop, 9.01f); // touching at most by the follow tolerance
    EXPECT_EQ(g.items[0].visualX, 10.0f);

    path(g.items[0], 11, 10);
    // Both now have one tile or so to go and time for 1.7, so each ends exactly on its last
    // waypoint, the follower moving up in the same advance as the item ahead.
    g.advanceItemVisuals(1.0f);
    EXPECT_EQ(g.items[0].visualX, 11.0f);
    EXPECT_EQ(g.items[1].visualX, 10.0f);
    EXPECT_TRUE(g.items[1].visualPath.empty());
}

TEST_F(VisualsTest, CargoRoundACornerMayComeCloserThanATile) {
    // Belt east along y = 10 to (12, 10), which turns south.
    for (int x = 9; x <= 11; ++x) put(x, 10, BELT, E);
    put(12, 10, BELT, S);
    put(12, 11, BELT, S);
    put(12, 12, BELT, S);
    Item& ahead = addItem(12, 11, S, 12.0f, 10.6f); // past the corner, going south
    path(ahead, 12, 11);
    Item& back = addItem(12, 10, E, 11.2f, 10.0f);
    path(back, 12, 10);
    // The straight gap would shrink below a tile, but one lies at least 0.998 tile along the other's route.
    ASSERT_TRUE(g.followsOnRoute(g.items[1], g.items[0]));
    // The squares already overlap by 0.2 x 0.4, but along the route the gap is 0.8 + 0.6 = 1.4
    // tiles. The follower may therefore cover its full 0.25 x 1.7 = 0.425 tile.
    g.advanceItemVisuals(0.25f);
    EXPECT_NEAR(g.items[1].visualX, 11.2f + 0.425f, 1e-4f);
}

TEST_F(VisualsTest, OverlappingCargoMayMoveApartButNotCloser) {
    for (int x = 5; x <= 15; ++x) put(x, 10, BELT, W);
    addItem(10, 10, W, 10.0f, 10.0f);
    Item& away = addItem(9, 10, W, 9.5f, 10.0f);
    path(away, 9, 10);
    g.advanceItemVisuals(0.1f);
    EXPECT_NEAR(g.items[1].visualX, 9.33f, 1e-4f);

    Game closer = g; // the other way round: moving into the square it overlaps is refused
    // The copy was made after the first advance, so the mover goes back from 9.33 to 9.5 to
    // overlap by half a tile again.
    closer.items[1].visualX = 9.5f;
    closer.items[1].visualPath.clear();
    // Queued by hand because path would give the waypoint the item's own facing, west.
    closer.items[1].visualPath.push_back({11, 10, 1.7f, E, false});
    closer.items[1].x = 11;
    closer.items[0].x = 12; // not on the mover's onward route
    closer.advanceItemVisuals(0.1f);
    EXPECT_EQ(closer.items[1].visualX, 9.5f);
}

TEST_F(VisualsTest, HiddenTransferWaitsForItsLandingCellThenJumps) {
    Item& hop = addItem(21, 11, E, 20.0f, 10.0f);
    hop.visualPath.push_back({20, 11, Game::HIDDEN_TRANSFER_SPEED, E, false});
    hop.visualPath.push_back({21, 11, Game::ITEM_SPEED, E, false});
    // Its overlap with the landing cell (20, 11) is 0.6 x 0.5 = 0.3.
    addItem(30, 30, E, 20.4f, 11.5f); // covers 0.3 of the landing cell

    g.advanceItemVisuals(0.1f);
    EXPECT_EQ(g.items[0].visualPath.size(), 2u);
    EXPECT_EQ(g.items[0].visualX, 20.0f);
    EXPECT_EQ(g.items[0].visualY, 10.0f);

    g.items[1].visualX = 21.5f; // clear of the landing cell now
    // At y = 12 it is a whole tile below the row of the next waypoint, so it does not stop the
    // slide that follows the jump.
    g.items[1].visualY = 12.0f;
    g.advanceItemVisuals(1.0f / 60.0f);
    ASSERT_EQ(g.items[0].visualPath.size(), 1u);
    EXPECT_EQ(g.items[0].visualY, 11.0f);
    // The jump takes next to no time: the same advance still slides almost the full 1.7 / 60 tile
    // towards the second waypoint.
    EXPECT_NEAR(g.items[0].visualX, 20.0f + 1.7f / 60.0f, 1e-5f);
}

TEST_F(VisualsTest, CargoBlockedByPowerDoesNotMove) {
    put(20, 10, ARM, E); // unpowered
    // The item's cell is the arm's, though it is drawn a tile before it. With power missing there,
    // even the ordinary first waypoint must wait; otherwise 0.2 s would move it 0.34 tile.
    Item& held = addItem(20, 10, E, 19.0f, 10.0f);
    path(held, 20, 10);
    held.visualPath.push_back({20, 10, Game::HIDDEN_TRANSFER_SPEED, E, false});
    g.advanceItemVisuals(0.2f);
    EXPECT_EQ(g.items[0].visualX, 19.0f);
    EXPECT_EQ(g.items[0].visualPath.size(), 2u);
}

TEST_F(VisualsTest, RouteDistanceAlongWaypointsAndOnwardBelts) {
    put(10, 10, BELT, E);
    put(11, 10, BELT, S);
    put(11, 11, BELT, S);
    Item& item = addItem(10, 10, E, 9.5f, 10.0f);
    path(item, 10, 10);
    EXPECT_NEAR(g.routeDistance(item, 10.0f, 10.0f), 0.5f, 1e-5f);
    EXPECT_NEAR(g.routeDistance(item, 11.0f, 10.0f), 1.5f, 1e-5f);  // onward belt
    EXPECT_NEAR(g.routeDistance(item, 11.0f, 10.5f), 2.0f, 1e-5f);  // round the corner
    // The eastward leg ends at (11, 10), only 0.01 away, so the point is met there at 1.5 and not
    // at 1.51 on the leg south.
    EXPECT_NEAR(g.routeDistance(item, 11.0f, 10.01f), 1.5f, 1e-5f); // within 0.02 of the route
    // A result of -1 means the point is not on the route, which here ends at (11, 11) after two
    // onward belts.
    EXPECT_EQ(g.routeDistance(item, 11.0f, 11.5f), -1.0f);          // two cells on only
    EXPECT_EQ(g.routeDistance(item, 9.5f, 11.0f), -1.0f);           // off the route
}

TEST_F(VisualsTest, VisibleCargoRectClipsMachinesAndBridgeDecks) {
    put(10, 10, BELT, E);
    put(11, 10, OVEN, E);
    Item& item = addItem(11, 10, E, 10.5f, 10.0f);
    // Left unset, as the corners are read only after a call that returned true.
    float x0, y0, x1, y1;
    ASSERT_TRUE(g.visibleCargoRect(item, x0, y0, x1, y1));
    EXPECT_FLOAT_EQ(x0, 10.0f);
    EXPECT_FLOAT_EQ(x1, 10.5f);
    EXPECT_FLOAT_EQ(y0, 9.5f);
    EXPECT_FLOAT_EQ(y1, 10.5f);

    g.items[0].visualX = 11.0f; // wholly inside the kiln
    EXPECT_FALSE(g.visibleCargoRect(g.items[0], x0, y0, x1, y1));

    g.items[0].visualX = 10.0f; // wholly on the belt
    ASSERT_TRUE(g.visibleCargoRect(g.items[0], x0, y0, x1, y1));
    EXPECT_FLOAT_EQ(x0, 9.5f);
    EXPECT_FLOAT_EQ(x1, 10.5f);

    // Under a bridge middle running east the deck, drawn raised, hides the upper part of crossing cargo.
    bridge(20, 20, E);
    Item& under = addItem(21, 21, S, 21.0f, 20.6f);
    ASSERT_TRUE(g.visibleCargoRect(under, x0, y0, x1, y1));
    // The middle cell's lower edge, 20.5, is raised by 0.21875 to 20.28125. The cargo spans 20.1
    // to 21.1, so its first 0.18 or so is hidden.
    EXPECT_FLOAT_EQ(y0, 20.5f - 0.21875f);
    EXPECT_FLOAT_EQ(y1, 21.1f);

    Game hidden = g;
    hidden.items[0].hiddenUntilBelt = true;
    EXPECT_FALSE(hidden.visibleCargoRect(hidden.items[0], x0, y0, x1, y1));
    hidden.items[0].hiddenUntilBelt = false;
    // The item is still drawn on the belt at (10, 10) and its flag is off again, so only the
    // source on its own cell can hide it.
    hidden.items[0].x = 30;
    hidden.items[0].y = 30;
    hidden.at(30, 30).type = SOURCE;
    EXPECT_FALSE(hidden.cargoVisible(hidden.items[0]));
}

TEST_F(VisualsTest, SnapPutsFreeCargoOnItsCell) {
    put(10, 10, BELT, E);
    Item& item = addItem(10, 10, S, 9.3f, 10.0f);
    path(item, 10, 10);
    item.hiddenUntilBelt = true;
    item.firstBeltX = 10;
    item.firstBeltY = 10;
    item.releasedByArm = 5;
    item.visualDelay = 0.5f;
    // Its cell is 11 but it is drawn at 10, so a snap that failed to skip it would show.
    Item& held = addItem(11, 10, E, 10.0f, 10.0f);
    held.armAnimating = true;
    g.snapCargoVisuals();
    const Item& snapped = g.items[0];
    EXPECT_EQ(snapped.visualX, 10.0f);
    EXPECT_EQ(snapped.visualFacing, S);
    EXPECT_TRUE(snapped.visualPath.empty());
    EXPECT_FALSE(snapped.hiddenUntilBelt);
    EXPECT_EQ(snapped.releasedByArm, -1);
    EXPECT_EQ(snapped.visualDelay, 0.0f);
    EXPECT_EQ(g.items[1].visualX, 10.0f); // held by an arm: untouched
}

TEST_F(VisualsTest, MixerSoundsWhenCargoPassesItsCentre) {
    ArmAudio audio;
    // The game is given only a pointer to this local object, so it must not be advanced after the
    // test body ends.
    g.audio = &audio;
    put(20, 10, MIXER_MAIN, E).electricPowered = true;
    put(20, 11, MIXER_BRANCH, E).electricPowered = true;
    Item& item = addItem(21, 10, E, 20.0f, 10.0f);
    path(item, 21, 10);
    g.advanceItemVisuals(1.0f / 60.0f);
    ASSERT_EQ(audio.eventCounts[ArmAudio::MIXER], 1);
    // The sound is identified by the main cell's row by row index, but placed midway between the
    // two mixer cells, at y = 10.5.
    EXPECT_EQ(audio.log.back().id, 10 * GRID_W + 20);
    EXPECT_FLOAT_EQ(audio.log.back().x, 20.0f);
    EXPECT_FLOAT_EQ(audio.log.back().y, 10.5f);
}

} // namespace
