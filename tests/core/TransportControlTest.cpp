// Belt, bridge and tunnel rules on a small grid of the test's own.

#include "BeltControl.h"
#include "BridgeControl.h"
#include "TunnelControl.h"

#include "RecordingGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

// NONE is tried along with the four real directions, so the rules are also pinned for cargo
// without one.
const Dir ALL_APPROACHES[] = {NONE, N, E, S, W};

// Links the two ends to each other, since removal follows the link and also checks that it points
// back. Other tile fields stay as they were, so the cells should be fresh.
void makeTunnel(TestGrid& grid, int inX, int inY, int outX, int outY) {
    Tile& in = grid.at(inX, inY);
    in.type = TUNNEL_IN;
    in.dir = E;
    in.tunnelPartnerX = outX;
    in.tunnelPartnerY = outY;
    Tile& out = grid.at(outX, outY);
    out.type = TUNNEL_OUT;
    out.dir = E;
    out.tunnelPartnerX = inX;
    out.tunnelPartnerY = inY;
}

// Compares the cell with a newly made tile, but just in the fields listed here. A new field that
// removal has to reset must be added for these tests to notice it.
bool isDefault(const Tile& t) {
    const Tile fresh;
    return t.type == fresh.type && t.dir == fresh.dir && t.bridgePart == fresh.bridgePart &&
           t.tunnelPartnerX == fresh.tunnelPartnerX && t.tunnelPartnerY == fresh.tunnelPartnerY &&
           t.beltSpeed == fresh.beltSpeed && t.mergePriority == fresh.mergePriority;
}

TEST(TransportRegistry, EachKindHasItsClassAndTunnelEndsShareOne) {
    // typeid on the returned reference gives the class of the actual object, not the Control base.
    EXPECT_EQ(typeid(controlFor(BELT)), typeid(BeltControl));
    EXPECT_EQ(typeid(controlFor(BRIDGE)), typeid(BridgeControl));
    EXPECT_EQ(typeid(controlFor(TUNNEL_IN)), typeid(TunnelControl));
    // Comparing addresses shows that one object serves both ends, so it must tell entrance from
    // exit by the tile it is given.
    EXPECT_EQ(&controlFor(TUNNEL_IN), &controlFor(TUNNEL_OUT));
    EXPECT_EQ(&controlFor(BELT), &controlFor(BELT));
}

TEST(TransportPlacing, NoneOfTheThreePlacesItsMachine) {
    TestGrid grid(4, 3);
    const std::string before = grid.snapshot();
    for (TileType type : {BELT, BRIDGE, TUNNEL_IN, TUNNEL_OUT}) {
        EXPECT_FALSE(controlFor(type).place(grid, 1, 1)) << type;
    }
    // Not even on a cell of its own kind (no turning through the class).
    grid.at(2, 1).type = BELT;
    grid.at(2, 1).dir = E;
    const std::string withBelt = grid.snapshot();
    EXPECT_FALSE(controlFor(BELT).place(grid, 2, 1));
    EXPECT_EQ(grid.snapshot(), withBelt);
    // Shows that a snapshot does change when a tile does; otherwise the equality check above would
    // prove nothing.
    EXPECT_NE(before, withBelt);
}

TEST(BeltAccepts, EveryCargoFromEveryApproachOnAnyTile) {
    const BeltControl& belt = static_cast<const BeltControl&>(controlFor(BELT));
    Tile stopped;
    stopped.type = BELT;
    stopped.dir = N;
    // A belt at speed 0 still accepts, so a caller cannot learn from accepts that a belt stands
    // still.
    stopped.beltSpeed = 0;
    Tile notABelt;
    notABelt.type = SHOP;
    for (const Tile* tile : {&stopped, &notABelt}) {
        for (Dir d : ALL_APPROACHES) {
            // The count deliberately runs past the last real cargo type, which shows that the belt
            // does not look at the cargo at all.
            for (int c = 0; c <= CARGO_COUNT + 2; ++c) EXPECT_TRUE(belt.accepts(*tile, d, static_cast<CargoType>(c)));
        }
    }
}

TEST(BeltRemove, TakesTheBeltAndOnlyTheCargoOnIt) {
    TestGrid grid(4, 3);
    Tile& belt = grid.at(1, 1);
    belt.type = BELT;
    belt.dir = S;
    belt.beltSpeed = 5;
    belt.mergePriority = W;
    grid.at(2, 1).type = BELT;
    // Two items lie on the belt to be removed and one on its neighbour, which must keep its own.
    grid.items = {{1, 1}, {2, 1}, {1, 1}};

    ASSERT_TRUE(controlFor(BELT).remove(grid, 1, 1));
    EXPECT_TRUE(isDefault(grid.at(1, 1)));
    EXPECT_EQ(grid.itemsAt(1, 1), 0);
    EXPECT_EQ(grid.itemsAt(2, 1), 1);
    EXPECT_EQ(grid.at(2, 1).type, BELT);
    // One call clears the cell, however many items lie on it, and no other cell is touched.
    EXPECT_EQ(grid.removedAt, (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST(BeltRemove, RefusesBridgeGroundOtherKindsAndOffTheMap) {
    TestGrid grid(5, 3);
    // A belt crossing under the middle of a bridge stays with its cargo.
    grid.at(1, 1).type = BELT;
    grid.at(1, 1).bridgePart = 1;
    grid.at(1, 1).bridgeDir = S;
    grid.items.push_back({1, 1});
    grid.at(0, 1).type = BRIDGE;
    grid.at(0, 1).bridgePart = 0;
    grid.at(2, 1).type = TUNNEL_IN;
    grid.at(3, 1).type = SINK;
    const std::string before = grid.snapshot();

    // In order: the belt under the bridge, a bridge end, a tunnel entrance, a sink and bare
    // ground, then cells beyond the left, right and bottom edges of the 5 x 3 grid.
    const std::pair<int, int> cells[] = {{1, 1}, {0, 1}, {2, 1}, {3, 1}, {4, 1}, {-1, 1}, {5, 1}, {0, 3}};
    for (auto [x, y] : cells) EXPECT_FALSE(controlFor(BELT).remove(grid, x, y)) << x << ',' << y;
    EXPECT_EQ(grid.snapshot(), before);
}

TEST(BridgeAccepts, OnlyCargoTravellingInTheBridgeDirection) {
    const Control& bridge = controlFor(BRIDGE);
    for (Dir bridgeDir : {N, E, S, W}) {
        Tile end;
        end.type = BRIDGE;
        end.dir = bridgeDir;
        end.bridgeDir = bridgeDir;
        end.bridgePart = 2;
        for (Dir approach : ALL_APPROACHES) {
            for (CargoType c : {LOG, STEEL_PLATE, PLASTIC_GEAR}) {
                // A bridge facing E takes cargo travelling E and refuses N, S, W and NONE,
                // whatever the cargo is.
                EXPECT_EQ(bridge.accepts(end, approach, c), approach == bridgeDir)
                    << "bridge " << bridgeDir << " approach " << approach;
            }
        }
    }
}

TEST(BridgeRemove, IsNotDoneByTheClass) {
    TestGrid grid(3, 1);
    for (int x = 0; x < 3; ++x) {
        grid.at(x, 0).bridgeDir = E;
        // Parts 0, 1 and 2 run from one end over the middle to the other. The middle cell carries
        // the bridge without being of type BRIDGE.
        grid.at(x, 0).bridgePart = x;
    }
    grid.at(0, 0).type = BRIDGE;
    grid.at(2, 0).type = BRIDGE;
    grid.items.push_back({0, 0});
    const std::string before = grid.snapshot();
    // Both ends refuse and nothing changes, so a caller has to take a bridge down by other means
    // than this class.
    EXPECT_FALSE(controlFor(BRIDGE).remove(grid, 0, 0));
    EXPECT_FALSE(controlFor(BRIDGE).remove(grid, 2, 0));
    EXPECT_EQ(grid.snapshot(), before);
}

TEST(TunnelAccepts, EntranceFromEveryApproachExitNever) {
    const Control& tunnel = controlFor(TUNNEL_IN);
    Tile in;
    in.type = TUNNEL_IN;
    in.dir = E;
    // The exit is a copy of the entrance that differs in type alone, so its refusal can come from
    // nothing else.
    Tile out = in;
    out.type = TUNNEL_OUT;
    Tile belt;
    belt.type = BELT;
    for (Dir approach : ALL_APPROACHES) {
        for (int c = 0; c < CARGO_COUNT; ++c) {
            const CargoType cargo = static_cast<CargoType>(c);
            EXPECT_TRUE(tunnel.accepts(in, approach, cargo));
            EXPECT_FALSE(tunnel.accepts(out, approach, cargo));
            EXPECT_FALSE(tunnel.accepts(belt, approach, cargo));
        }
    }
}

// Gives each test its own 6 x 3 grid with an entrance at (0, 1) and an exit at (4, 1). One item
// lies on the entrance, one between the ends and two on the exit. The grid member is built before
// the constructor body runs, although it is declared below it.
class TunnelRemove : public testing::Test {
protected:
    TunnelRemove() {
        makeTunnel(grid, 0, 1, 4, 1);
        grid.items = {{0, 1}, {4, 1}, {2, 1}, {4, 1}};
    }
    TestGrid grid{6, 3};
};

TEST_F(TunnelRemove, ByEitherEndClearsBothEndsAndTheirCargo) {
    for (bool byExit : {false, true}) {
        SCOPED_TRACE(byExit ? "by exit" : "by entrance");
        // Removal destroys the tunnel, so each round builds its own grid instead of using the
        // fixture's.
        TestGrid g(6, 3);
        makeTunnel(g, 0, 1, 4, 1);
        g.items = {{0, 1}, {4, 1}, {2, 1}, {4, 1}};
        ASSERT_TRUE(controlFor(byExit ? TUNNEL_OUT : TUNNEL_IN).remove(g, byExit ? 4 : 0, 1));
        EXPECT_TRUE(isDefault(g.at(0, 1)));
        EXPECT_TRUE(isDefault(g.at(4, 1)));
        EXPECT_EQ(g.itemsAt(0, 1), 0);
        EXPECT_EQ(g.itemsAt(4, 1), 0);
        EXPECT_EQ(g.itemsAt(2, 1), 1); // cargo between the ends is not the tunnel's
    }
}

TEST_F(TunnelRemove, PartnerOfAnotherTunnelIsLeftStanding) {
    // (0,1) names (4,1), but (4,1) has been re-paired with (5,2).
    grid.at(5, 2).type = TUNNEL_IN;
    grid.at(5, 2).tunnelPartnerX = 4;
    grid.at(5, 2).tunnelPartnerY = 1;
    grid.at(4, 1).tunnelPartnerX = 5;
    grid.at(4, 1).tunnelPartnerY = 2;

    ASSERT_TRUE(controlFor(TUNNEL_IN).remove(grid, 0, 1));
    EXPECT_TRUE(isDefault(grid.at(0, 1)));
    EXPECT_EQ(grid.at(4, 1).type, TUNNEL_OUT);
    EXPECT_EQ(grid.at(4, 1).tunnelPartnerX, 5);
    EXPECT_EQ(grid.at(5, 2).type, TUNNEL_IN);
    EXPECT_EQ(grid.itemsAt(4, 1), 2);
    EXPECT_EQ(grid.removedAt, (std::vector<std::pair<int, int>>{{0, 1}}));
}

TEST_F(TunnelRemove, EndWithoutAUsablePartnerGoesAlone) {
    struct Case {
        const char* what;
        int px, py;
        TileType partnerType;
    };
    // The grid is 6 cells wide, so x = 9 lies outside. In the last case the cell at (4, 1) still
    // names (0, 1) but is a belt, so a link back is not enough without the right type.
    const Case cases[] = {
        {"no partner", -1, -1, TUNNEL_OUT},
        {"partner off the map", 9, 1, TUNNEL_OUT},
        {"partner cell is no tunnel", 4, 1, BELT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestGrid g(6, 3);
        makeTunnel(g, 0, 1, 4, 1);
        g.at(0, 1).tunnelPartnerX = c.px;
        g.at(0, 1).tunnelPartnerY = c.py;
        g.at(4, 1).type = c.partnerType;
        g.items = {{0, 1}, {4, 1}};
        ASSERT_TRUE(controlFor(TUNNEL_IN).remove(g, 0, 1));
        EXPECT_TRUE(isDefault(g.at(0, 1)));
        EXPECT_EQ(g.at(4, 1).type, c.partnerType);
        // The far cell keeps its old link to (0, 1): removal does not search the map for tiles
        // that name the removed end.
        EXPECT_EQ(g.at(4, 1).tunnelPartnerX, 0);
        EXPECT_EQ(g.itemsAt(4, 1), 1);
        EXPECT_EQ(g.itemsAt(0, 1), 0);
    }
}

TEST_F(TunnelRemove, RefusesOtherKindsAndOffTheMap) {
    grid.at(2, 1).type = BELT;
    const std::string before = grid.snapshot();
    // Bare ground, a belt, and cells beyond the left, right and bottom edges.
    const std::pair<int, int> cells[] = {{1, 1}, {2, 1}, {-1, 1}, {6, 1}, {0, 3}};
    for (auto [x, y] : cells) EXPECT_FALSE(controlFor(TUNNEL_IN).remove(grid, x, y)) << x << ',' << y;
    EXPECT_EQ(grid.snapshot(), before);
}

TEST(TransportAdvance, EnterAndAdvanceLeaveTheTileAlone) {
    TestGrid grid(1, 1);
    Tile& tile = grid.at(0, 0);
    tile.type = BELT;
    tile.dir = E;
    const std::string before = grid.snapshot();
    for (TileType type : {BELT, BRIDGE, TUNNEL_IN}) {
        // For these three kinds neither arriving cargo nor passing time is written into the tile,
        // so the snapshot must stay the same.
        controlFor(type).enter(tile, COAL, CargoTrace(3, 9));
        controlFor(type).advance(tile, 5.0f);
    }
    EXPECT_EQ(grid.snapshot(), before);
}

} // namespace
