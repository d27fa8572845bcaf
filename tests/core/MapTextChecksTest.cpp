// Consistency checks of the map reader: every rule on a world changed in one place and written out; the picture
// repair; the commit of pushed cargo; and the identity budget that keeps a long game saveable.

#include "MapTextSupport.h"
#include "SaveState.h"
#include "SinkControl.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <functional>

using namespace maptext;

namespace {

// Cell number in row order, the form in which items name cells: index(5, 9) is 9 * GRID_W + 5.
constexpr int index(int x, int y) {
    return y * GRID_W + x;
}

// Reports only whether the reader accepts the written text. The world that was read is thrown
// away, so a test that cares about its content has to read it itself.
bool readsBack(const Game& world) {
    Game game;
    // The string returned by mapText lives until the end of this full expression, so the view
    // stays valid for the whole call; keeping the view in a variable of its own would leave it
    // dangling.
    return game.readMap(std::string_view(mapText(world)));
}

} // namespace

// Each row breaks or bends a single thing in a world that is otherwise accepted, so a refusal can
// be put down to that change. The first row, which changes nothing, is what the others rest on.
// Accepted rows mark the near side of a rule, for instance a squared cable length of 100 beside
// the refused 101.
TEST(MapTextChecks, EachRuleOnAWorldChangedInOnePlace) {
    struct Case {
        const char* what;
        std::function<void(Game&)> change;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"the rich world as it is", [](Game&) {}, true},
        // Tunnels
        {"tunnel partner names a third cell", [](Game& g) { g.at(40, 40).tunnelPartnerX = 44; }, false},
        {"tunnel partner of the same type", [](Game& g) { g.at(45, 40).type = TUNNEL_IN; }, false},
        {"tunnel partner is the cell itself",
         [](Game& g) {
             // The cell names itself as partner. The item in the tunnel, at index 3, is taken out
             // so that its steps cannot be the reason for the refusal.
             g.at(40, 40).tunnelPartnerX = 40;
             g.items.erase(g.items.begin() + 3);
         },
         false},
        {"belt with a tunnel partner",
         [](Game& g) {
             g.at(4, 9).tunnelPartnerX = 3;
             g.at(4, 9).tunnelPartnerY = 9;
         },
         false},
        // Bridges
        {"bridge ends swapped",
         [](Game& g) {
             g.at(30, 30).bridgePart = 2;
             g.at(32, 30).bridgePart = 0;
         },
         false},
        {"belt along the bridge under its deck", [](Game& g) { g.at(31, 30).dir = E; }, false},
        {"belt across the bridge under its deck", [](Game& g) { g.at(31, 30).dir = S; }, true},
        {"empty middle",
         [](Game& g) {
             // Only the ground level is cleared here; the cell's bridge fields stay, and with them
             // the deck above it.
             g.at(31, 30).type = EMPTY;
             g.at(31, 30).dir = NONE;
         },
         true},
        {"machine under the deck", [](Game& g) { g.at(31, 30).type = SINK; }, false},
        {"bridge end facing away", [](Game& g) { g.at(30, 30).dir = W; }, false},
        {"bridge tile without its place", [](Game& g) { put(g, 33, 33, BRIDGE, E); }, false},
        {"bridge end that is no bridge tile", [](Game& g) { g.at(32, 30).type = BELT; }, false},
        {"bridge off the grid",
         [](Game& g) {
             // Places part 0 at x = 78 and part 1 at x = 79. Part 2 would have to stand at x = 80,
             // which is no longer on the grid.
             for (int n = 0; n < 2; ++n) {
                 Tile& cell = put(g, 78 + n, 2, n == 1 ? EMPTY : BRIDGE, E);
                 cell.bridgeDir = E;
                 cell.bridgePart = n;
             }
         },
         false},
        // Routers
        {"distributor branch on the wrong side",
         [](Game& g) {
             g.at(51, 10) = Tile();
             put(g, 49, 10, DISTRIBUTOR_BRANCH, N);
         },
         false},
        {"distributor halves facing apart", [](Game& g) { g.at(51, 10).dir = S; }, false},
        {"mixer without direction", [](Game& g) { g.at(50, 20).dir = NONE; }, false},
        {"mixer branch of a distributor", [](Game& g) { g.at(50, 21).type = DISTRIBUTOR_BRANCH; }, false},
        // 5 V cables
        {"5 V cable repeated the other way",
         [](Game& g) {
             // The same pair of cells with its ends exchanged: a cable has no direction when
             // repeats are looked for.
             g.dcConnections.push_back({66, 40, 64, 40, 0, 0});
         },
         false},
        {"5 V cable from a cell to itself",
         [](Game& g) {
             g.dcConnections.push_back({68, 40, 68, 40, 0, 0});
         },
         false},
        {"5 V cable to a belt",
         [](Game& g) {
             g.dcConnections.push_back({64, 40, 4, 9, 0, 0});
         },
         false},
        {"5 V cable off the grid",
         [](Game& g) {
             g.dcConnections.push_back({64, 40, 80, 0, 0, 0});
         },
         false},
        {"5 V cable of any length",
         [](Game& g) {
             // From (64, 40) to (2, 2) the squared length is 62 * 62 + 38 * 38 = 5288. Power
             // cables stop at 100, 5 V cables have no such limit.
             put(g, 2, 2, LOGIC_OR);
             g.dcConnections.push_back({64, 40, 2, 2, 0, 0});
         },
         true},
        // Power cables
        {"power cable of squared length 100",
         [](Game& g) {
             put(g, 60, 50, POWER_POLE);
             g.powerConnections.push_back({60, 40, 60, 50, 0, 0});
         },
         true},
        {"power cable of squared length 101",
         [](Game& g) {
             put(g, 61, 50, POWER_POLE);
             g.powerConnections.push_back({60, 40, 61, 50, 0, 0});
         },
         false},
        {"pole with four cables",
         [](Game& g) {
             // Two more cables for the pole at (62, 40), with squared lengths 16 and 25. Both are
             // short enough, so the number of cables is what fails.
             for (int y = 44; y <= 45; ++y) {
                 put(g, 62, y, POWER_POLE);
                 g.powerConnections.push_back({62, 40, 62, y, 0, 0});
             }
         },
         false},
        {"generator with five cables",
         [](Game& g) {
             for (int y = 42; y <= 45; ++y) {
                 put(g, 58, y, POWER_POLE);
                 g.powerConnections.push_back({60, 40, 58, y, 0, 0});
             }
         },
         true},
        {"5 V supply with two cables",
         [](Game& g) {
             put(g, 64, 44, POWER_POLE);
             g.powerConnections.push_back({64, 44, 64, 40, 0, 0});
         },
         false},
        {"power cable repeated",
         [](Game& g) {
             g.powerConnections.push_back({62, 40, 60, 40, 0, 0});
         },
         false},
        {"power cable to a molder",
         [](Game& g) {
             put(g, 62, 44, INJECTION_MOLDER, E);
             g.powerConnections.push_back({62, 40, 62, 44, 0, 0});
         },
         false},
        // Signal wires
        {"signal wire from a sink",
         [](Game& g) {
             g.signalConnections.push_back({SNK_X, SNK_Y, 68, 40, 0, 0});
         },
         false},
        {"signal loop through logic",
         [](Game& g) {
             // A wire to the new gate and one back close a ring of two elements, so neither could
             // be evaluated before the other.
             put(g, 68, 44, LOGIC_OR);
             g.signalConnections.push_back({68, 40, 68, 44, 0, 0});
             g.signalConnections.push_back({68, 44, 68, 40, 0, 0});
         },
         false},
        {"signal wire to a taken input",
         [](Game& g) {
             g.signalConnections.push_back({66, 42, 68, 40, 1, 0});
         },
         false},
        // Measure wires
        {"measure wire from a sink to a sensor",
         [](Game& g) {
             // Measure wires start at the sensor and end at the measured machine, as in the kiln
             // row; here the ends are reversed.
             g.signalMeasureConnections.push_back({SNK_X, SNK_Y, 66, 40, 0, 0});
         },
         false},
        {"measure wire repeated",
         [](Game& g) {
             g.signalMeasureConnections.push_back({66, 40, SNK_X, SNK_Y, 0, 0});
         },
         false},
        {"measure wire to a kiln",
         [](Game& g) {
             g.signalMeasureConnections.push_back({66, 40, 10, 5, 0, 0});
         },
         true},
        // Identities
        {"one delivered identity in two sinks", [](Game& g) { put(g, 70, 9, SINK).deliveredIds = {id(1, 1)}; }, false},
        {"an item's identity listed as an ingredient elsewhere",
         [](Game& g) { g.at(SNK_X, SNK_Y).deliveredIds.push_back(id(1, 7)); }, false},
        {"serial beyond its producer's", [](Game& g) { g.at(SNK_X, SNK_Y).deliveredIds.push_back(id(2, 5)); }, false},
        {"serial of a producer no longer standing",
         [](Game& g) {
             // Raising the next producer number makes 15 a number that has been given out. As no
             // producer 15 stands on the field, there is no serial to compare 1000 with, and the
             // identity passes.
             g.nextProducerNumber = 20;
             g.at(SNK_X, SNK_Y).deliveredIds.push_back(id(15, 1000));
         },
         true},
        {"source not below the next producer number",
         [](Game& g) { g.at(SNK_X, SNK_Y).deliveredIds.push_back(id(7, 1)); }, false},
        {"machine trace without identity", [](Game& g) { g.at(10, 5).ovenReadyIds.front() = CargoTrace(); }, false},
        {"unregistered queues may repeat identities",
         [](Game& g) {
             // The same identity twice in one queue. It is accepted because the coal queue takes
             // no part in the search for repeated identities.
             g.at(60, 40).generatorCoalIds = {trace(1, 1), trace(1, 1)};
         },
         true},
        {"item without identity", [](Game& g) { g.items[0].id = CargoId(); }, false},
        {"ingredient that is another item's identity", [](Game& g) { g.items[1].ingredients = {id(1, 9)}; }, false},
        // Items
        {"two items on one cell",
         [](Game& g) {
             // The start source is producer 1, and an item may not carry a serial above its
             // producer's. Raising the serial to 12 covers the added item's 11; without it the row
             // would fail for its identity instead of for the shared cell.
             g.at(SRC_X, SRC_Y).producerSerial = 12;
             addItem(g, 5, 9, E, LOG, 1, 11);
         },
         false},
        {"two items on the ground and the deck of one cell",
         [](Game& g) {
             g.at(SRC_X, SRC_Y).producerSerial = 12;
             addItem(g, 31, 30, N, LOG, 1, 11);
         },
         true},
        {"two items in a shop",
         [](Game& g) {
             g.at(SRC_X, SRC_Y).producerSerial = 12;
             addItem(g, 22, 20, E, LOG, 1, 11);
             addItem(g, 22, 20, E, LOG, 1, 12);
         },
         true},
        {"two items at one tunnel step",
         [](Game& g) {
             g.at(SRC_X, SRC_Y).producerSerial = 12;
             addItem(g, 40, 40, E, LOG, 1, 11).tunnelSteps = 4;
         },
         false},
        {"two items at different tunnel steps",
         [](Game& g) {
             g.at(SRC_X, SRC_Y).producerSerial = 12;
             addItem(g, 40, 40, E, LOG, 1, 11).tunnelSteps = 6;
         },
         true},
        {"tunnel steps beyond the tunnel", [](Game& g) { g.items[3].tunnelSteps = 7; }, false},
        {"tunnel steps off a tunnel", [](Game& g) { g.items[0].tunnelSteps = 1; }, false},
        {"item on a wall", [](Game& g) { g.at(5, 9).type = WALL; }, false},
        {"item on empty ground", [](Game& g) { g.at(5, 9) = Tile(); }, false},
        {"deck item off the deck", [](Game& g) { g.items[2].x = 30; }, false},
        {"deck item facing along the belt below", [](Game& g) { g.items[2].facing = N; }, false},
        {"carried item off an arm", [](Game& g) { g.items[0].armAnimating = true; }, false},
        {"item examined at another cell", [](Game& g) { g.items[0].ejectorCheckedTile = index(6, 9); }, false},
        {"item examined at its own belt cell", [](Game& g) { g.items[0].ejectorCheckedTile = index(5, 9); }, true},
    };
    for (const Case& c : cases) {
        Game world = richWorld();
        c.change(world);
        EXPECT_EQ(readsBack(world), c.accepted) << c.what;
    }
}

TEST(MapTextChecks, ItemsPushedByAnEjector) {
    // The ejector at (70, 42) faces E.
    auto pushed = [](int phase, float visualX, std::function<void(Game&, Item&)> change) {
        // Builds a world with one cargo on its way from the ejector. The phase is the distance of
        // its cell from the ejector: 1 gives (71, 42), 2 gives (72, 42). visualX is where it is
        // drawn, and may lag behind that cell.
        Game g = richWorld();
        g.at(SRC_X, SRC_Y).producerSerial = 12;
        // Just phase 1 needs something to carry the cargo; the cell for phase 2 is left bare,
        // which the reader accepts while the cargo is moving.
        if (phase == 1) put(g, 71, 42, BELT, E);
        Item& item = addItem(g, 70 + phase, 42, E, IRON_ORE, 1, 11);
        item.ejectorOwner = index(70, 42);
        item.ejectorPhase = phase;
        item.visualX = visualX;
        item.visualY = 42.0f;
        // Has to come last: the change may add an item, which can move the stored ones and leave
        // the reference item dangling.
        change(g, item);
        return g;
    };
    struct Case {
        const char* what;
        Game world;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"phase 1 on the belt in front", pushed(1, 71.1f, [](Game&, Item&) {}), true},
        {"phase 1 drawn too far off", pushed(1, 71.17f, [](Game&, Item&) {}), false},
        {"phase 1 waypoint at the hidden speed",
         pushed(1, 71.0f,
                [](Game&, Item& item) {
                    // The third value is the speed of the waypoint: 1000 is refused and 999, in
                    // the next row, is accepted.
                    item.visualPath.push_back({71, 42, 1000.0f, E, false});
                }),
         false},
        {"phase 1 waypoint below it",
         pushed(1, 71.0f,
                [](Game&, Item& item) {
                    item.visualPath.push_back({71, 42, 999.0f, E, false});
                }),
         true},
        {"phase 1 on bare ground", pushed(1, 71.0f, [](Game& g, Item&) { g.at(71, 42) = Tile(); }), false},
        {"phase 2 on bare ground, on its way", pushed(2, 71.5f, [](Game&, Item&) {}), true},
        {"phase 2 not yet started", pushed(2, 70.9998f, [](Game&, Item&) {}), false},
        {"phase 2 off its line", pushed(2, 71.5f, [](Game&, Item& item) { item.visualY = 42.001f; }), false},
        {"phase 2 on a wall", pushed(2, 71.5f, [](Game& g, Item&) { put(g, 72, 42, WALL); }), false},
        {"phase 2 examined", pushed(2, 71.5f, [](Game&, Item& item) { item.ejectorCheckedTile = index(72, 42); }),
         false},
        {"pushed by a belt", pushed(2, 71.5f, [](Game& g, Item&) { g.at(70, 42).type = BELT; }), false},
        {"pushed from the wrong distance", pushed(2, 71.5f, [](Game&, Item& item) { item.ejectorPhase = 1; }), false},
        {"pushed while carried", pushed(2, 71.5f, [](Game&, Item& item) { item.armAnimating = true; }), false},
        {"two items of one ejector",
         pushed(2, 71.5f,
                [](Game& g, Item&) {
                    // The second cargo stands on a proper belt with an identity of its own, so the
                    // shared owner is what the reader objects to.
                    put(g, 71, 42, BELT, E);
                    Item& other = addItem(g, 71, 42, E, LOG, 1, 12);
                    other.ejectorOwner = index(70, 42);
                    other.ejectorPhase = 1;
                }),
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(readsBack(c.world), c.accepted) << c.what;

    // A push in flight restarts the ejector's stroke at the item.
    Game game;
    ASSERT_TRUE(game.readMap(std::string_view(mapText(pushed(2, 71.5f, [](Game&, Item&) {})))));
    const Tile& ejector = game.at(70, 42);
    EXPECT_EQ(ejector.ejectorStrokeElapsed, 0.0f);
    EXPECT_EQ(ejector.ejectorStrokeTravel, 0.04f);
    EXPECT_TRUE(ejector.ejectorHasPushedCargo);
    EXPECT_EQ(ejector.ejectorPushedCargo, id(1, 11));
    // The cargo is drawn at 71.5, which is 1.5 cells from the ejector at 70; the pusher stands
    // behind that point by the contact offset for this cargo and direction.
    EXPECT_FLOAT_EQ(ejector.ejectorPusherPosition, 1.5f - ejectorCargoContactOffset(IRON_ORE, E));
}

TEST(MapTextRepair, MergingPicturesAtATunnelExitAreSnapped) {
    // Two items leave the tunnel exit at (45, 40) for the belt at (46, 40); the second is drawn ahead of the first's
    // target, so both pictures and the one of an item resting behind are put back on their cells.
    Game g = richWorld();
    g.at(SRC_X, SRC_Y).producerSerial = 20;
    put(g, 46, 40, BELT, E);
    put(g, 47, 40, BELT, E);
    Item& a = addItem(g, 46, 40, E, LOG, 1, 11);
    a.visualX = 45.2f;
    a.visualY = 40.0f;
    a.visualPath.push_back({46, 40, 1.7f, E, false});
    Item& b = addItem(g, 47, 40, E, LOG, 1, 12);
    b.visualX = 46.5f;
    b.visualY = 40.0f;
    b.visualPath.push_back({46, 40, 1.7f, E, false});
    b.visualPath.push_back({47, 40, 1.7f, E, false});
    Item& calm = addItem(g, 4, 9, E, LOG, 1, 13);
    calm.visualX = 3.5f;
    calm.visualPath.push_back({4, 9, 1.7f, E, false});
    Game back;
    ASSERT_TRUE(back.readMap(std::string_view(mapText(g))));
    // The three added items are the last ones, and reading keeps their order: n - 3 is a, n - 2 is
    // b, n - 1 is calm.
    const std::size_t n = back.items.size();
    // Snapped means the path is dropped and the picture is put on the item's own cell, 46 for a
    // and 47 for b.
    EXPECT_TRUE(back.items[n - 3].visualPath.empty());
    EXPECT_EQ(back.items[n - 3].visualX, 46.0f);
    EXPECT_TRUE(back.items[n - 2].visualPath.empty());
    EXPECT_EQ(back.items[n - 2].visualX, 47.0f);
    EXPECT_EQ(back.items[n - 1].visualPath.size(), 1u); // elsewhere nothing changes
    EXPECT_EQ(back.items[0].visualPath.size(), 1u);
}

TEST(MapTextRepair, PathThroughTheBeltInFrontOfAnEjectorContinuesAtThePushedToCell) {
    // Ejector at (10, 20) facing S serves the belt (10, 21) running E; an item drawn on that belt whose path came
    // from behind it and then runs to the pushed-to cell (10, 22) loses the waypoints before that cell.
    Game g = richWorld();
    g.at(SRC_X, SRC_Y).producerSerial = 20;
    put(g, 10, 20, EJECTOR, S);
    put(g, 9, 21, BELT, E);
    put(g, 10, 21, BELT, E);
    put(g, 10, 22, BELT, S);
    Item& item = addItem(g, 10, 22, S, LOG, 1, 11);
    // Drawn one cell north of the cell it belongs to: the item counts as being at (10, 22) while
    // its picture is still on the belt at (10, 21).
    item.visualX = 10.0f;
    item.visualY = 21.0f;
    item.visualPath.push_back({9, 21, 1.7f, E, false});
    item.visualPath.push_back({10, 21, 1.7f, E, false});
    item.visualPath.push_back({10, 22, 1.7f, S, false});
    Game back;
    ASSERT_TRUE(back.readMap(std::string_view(mapText(g))));
    const Item& repaired = back.items.back();
    // Of the three waypoints (9, 21), (10, 21) and (10, 22) the first two are gone, so the picture
    // moves straight on to the pushed-to cell and not back to x = 9.
    ASSERT_EQ(repaired.visualPath.size(), 1u);
    EXPECT_EQ(repaired.visualPath.front().x, 10);
    EXPECT_EQ(repaired.visualPath.front().y, 22);
}

TEST(MapTextIdentities, AWorldAtTheLimitSavesAndReadsBack) {
    Game g;
    Tile& source = g.at(SRC_X, SRC_Y);
    // Must be as high as the largest serial recorded below, or the reader would refuse the sinks'
    // records.
    source.producerSerial = Game::MAX_RECORDED_IDS;
    put(g, 70, 9, SINK);
    std::vector<CargoId>& first = g.at(SNK_X, SNK_Y).deliveredIds;
    std::vector<CargoId>& second = g.at(70, 9).deliveredIds;
    // Every third serial goes to the second sink, so the two records differ in length by about two
    // to one and the trim has a longest one to choose.
    for (uint64_t serial = 1; serial <= Game::MAX_RECORDED_IDS; ++serial) {
        (serial % 3 == 0 ? second : first).push_back(id(1, serial));
    }
    EXPECT_EQ(g.recordedIdCount(), Game::MAX_RECORDED_IDS);
    g.limitRecordedIds();
    EXPECT_EQ(g.recordedIdCount(), Game::MAX_RECORDED_IDS); // at the limit nothing is dropped
    const std::string text = mapText(g);
    Game back;
    ASSERT_TRUE(back.readMap(std::string_view(text)));
    EXPECT_EQ(back.recordedIdCount(), Game::MAX_RECORDED_IDS);

    // One more identity anywhere and the reader refuses the world; the trim brings it back within the limit.
    source.producerSerial += 1;
    // The item's identity counts like a delivered one, and the serial was raised first, so the
    // total is the reason for the refusal.
    addItem(g, SRC_X, SRC_Y, E, LOG, 1, Game::MAX_RECORDED_IDS + 1);
    EXPECT_FALSE(readsBack(g));
    const std::size_t longer = first.size();
    const CargoId newest = first.back();
    g.limitRecordedIds();
    EXPECT_LE(g.recordedIdCount(), Game::MAX_RECORDED_IDS - Game::MAX_RECORDED_IDS / 20);
    EXPECT_LT(first.size(), longer);
    EXPECT_EQ(first.back(), newest); // the oldest go first
    // The longest record is cut first: the shorter one keeps all of its 333,333.
    EXPECT_EQ(second.size(), 333'333u);
    // Worked for a limit of 1,000,000: with the added item there are 1,000,001 identities, and the
    // trim aims at 950,000, so 50,001 go. The first sink held 666,667 and keeps 616,666; 616,666 +
    // 333,333 + 1 item = 950,000.
    EXPECT_EQ(first.size(), 616'666u);
    EXPECT_TRUE(readsBack(g));
}

TEST(MapTextIdentities, ASinkDropsItsOldestRecordsAtTheReadersLimit) {
    Tile sink;
    sink.type = SINK;
    sink.deliveredIds.reserve(SaveState::MAX_DELIVERED_IDS);
    for (uint64_t serial = 1; serial <= SaveState::MAX_DELIVERED_IDS; ++serial)
        sink.deliveredIds.push_back(id(1, serial));
    sinkRules().enter(sink, LOG, trace(1, SaveState::MAX_DELIVERED_IDS + 1));
    EXPECT_LE(sink.deliveredIds.size(), SaveState::MAX_DELIVERED_IDS);
    EXPECT_EQ(sink.deliveredIds.back(), id(1, SaveState::MAX_DELIVERED_IDS + 1));
    // A whole sixteenth goes at once, not one record per delivery: the first MAX_DELIVERED_IDS /
    // 16 serials are missing and the next one is now the oldest.
    EXPECT_EQ(sink.deliveredIds.front(), id(1, SaveState::MAX_DELIVERED_IDS / 16 + 1));
}

TEST(MapTextCommit, CameraSensorsSeeTheCargoOfTheReadWorld) {
    // The camera of the sensor at (66, 40) looks south-east, at (67, 41).
    Game g = richWorld();
    g.at(SRC_X, SRC_Y).producerSerial = 12;
    put(g, 67, 41, BELT, E);
    addItem(g, 67, 41, E, IRON_ORE, 1, 11);
    Game back;
    ASSERT_TRUE(back.readMap(std::string_view(mapText(g))));
    // No update runs between reading and these checks, so readMap itself must have filled in what
    // the camera sees.
    const Tile& sensor = back.at(66, 40);
    EXPECT_TRUE(sensor.sensorCameraHasObservedCargo);
    EXPECT_EQ(sensor.sensorCameraObservedCargo, IRON_ORE);
    EXPECT_EQ(sensor.sensorCameraObservedSource, 1u);
    EXPECT_EQ(sensor.sensorCameraObservedSerial, 11u);
    EXPECT_TRUE(sensor.sensorCameraHasFlashedCargo);
    EXPECT_EQ(sensor.sensorCameraFlashedSerial, 11u);

    // Without cargo in view the camera holds nothing.
    Game empty;
    ASSERT_TRUE(empty.readMap(std::string_view(mapText(richWorld()))));
    EXPECT_FALSE(empty.at(66, 40).sensorCameraHasObservedCargo);
}
