/*
 * Tests the push cycle of ejectors on a small fixed scene. processVisibleEjectors examines the
 * item on the served belt cell and takes it from ejectorPhase 0 to 1 while the target is blocked,
 * or to 2 once it is pushed, with ejectorOwner naming the ejector. The item then has to finish its
 * drawn path before another pass settles it on a belt or in a storage or discards it on bare
 * ground. The rod's stroke runs on its own clock in advanceEjectorPushers and has to end before
 * the next item is taken.
 */
#include "ArmAudio.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Belt E along row 5; an ejector at (5, 4) facing S serves belt cell (5, 5) and pushes onto (5, 6).
class EjectorTest : public ::testing::Test {
protected:
    static constexpr int EJECTOR_INDEX = 4 * GRID_W + 5;

    // Also called again inside a test to start a new case, so it clears both tile layers, the
    // items and the step count itself instead of relying on a new Game.
    void SetUp() override {
        for (Tile& t : game.tiles) t = Tile();
        for (Tile& t : game.upperTiles) t = Tile();
        game.items.clear();
        game.moveStep = 0;
        for (int x = 2; x <= 9; ++x) belt(x, 5, E);
        Tile& ejector = game.at(5, 4);
        ejector.type = EJECTOR;
        ejector.dir = S;
    }

    Tile& belt(int x, int y, Dir dir) {
        Tile& t = game.at(x, y);
        t = Tile();
        t.type = BELT;
        t.dir = dir;
        return t;
    }
    // serial is the list size after the append, so the first item gets 1. With credit 3 an item
    // the ejector lets pass moves on in the same pass; with 0 it stays on the cell until the
    // transport moves it.
    Item& add(int x, int y, CargoType cargo = LOG, int credit = 3) {
        game.items.emplace_back(x, y, E, cargo);
        Item& item = game.items.back();
        item.beltCredit = credit;
        item.id.source = 9;
        item.id.serial = game.items.size();
        return item;
    }
    // End a of the link is the sensor and end b the ejector at (5, 4). With camera false the
    // sensor's cargo kind selects what is pushed; with true the ejector waits for pulses.
    void wire(int sx, int sy, CargoType cargo, bool camera) {
        Tile& sensor = game.at(sx, sy);
        sensor = Tile();
        sensor.type = SENSOR;
        sensor.sensorCargo = cargo;
        sensor.sensorCameraEnabled = camera;
        PowerConnection link;
        link.ax = sx;
        link.ay = sy;
        link.bx = 5;
        link.by = 4;
        game.signalConnections.push_back(link);
    }
    // Lets every drawn position reach its cell.
    void arrive() {
        for (Item& item : game.items) item.advanceVisual(10.0f);
    }

    Game game;
};

TEST_F(EjectorTest, PushedCargoDisappearsOnBareGroundAndStaysOnABeltOrInAStorage) {
    struct Case {
        const char* name;
        TileType target;
        bool stays;
    };
    for (const Case& c :
         {Case{"bare ground", EMPTY, false}, Case{"belt", BELT, true}, Case{"storage", STORAGE, true}}) {
        SetUp();
        ArmAudio audio;
        game.audio = &audio;
        if (c.target == BELT) belt(5, 6, S);
        if (c.target == STORAGE) game.at(5, 6).type = STORAGE;
        add(5, 5);
        game.processVisibleEjectors();
        ASSERT_EQ(game.items.size(), 1u) << c.name;
        const Item& pushed = game.items[0];
        EXPECT_EQ(std::make_pair(pushed.x, pushed.y), std::make_pair(5, 6)) << c.name;
        EXPECT_EQ(pushed.ejectorPhase, 2) << c.name;
        EXPECT_EQ(pushed.ejectorOwner, EJECTOR_INDEX) << c.name;
        ASSERT_EQ(pushed.visualPath.size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(pushed.visualPath[0].speed, 1.7f * 3.0f / 3.0f * 1.35f) << c.name;
        const Tile& ejector = game.at(5, 4);
        EXPECT_EQ(ejector.ejectorStrokeElapsed, 0.0f) << c.name;
        EXPECT_FLOAT_EQ(ejector.ejectorStrokeTravel, 0.04f) << c.name;
        EXPECT_TRUE(ejector.ejectorHasPushedCargo) << c.name;
        EXPECT_EQ(ejector.ejectorPushedCargo.serial, 1u) << c.name;
        ASSERT_EQ(audio.log.size(), 1u) << c.name;
        EXPECT_EQ(audio.log[0].sound, ArmAudio::EJECTOR_HIT) << c.name;
        EXPECT_EQ(audio.log[0].id, EJECTOR_INDEX) << c.name;

        arrive();
        game.processVisibleEjectors();
        EXPECT_EQ(game.items.size(), c.stays ? 1u : 0u) << c.name;
        if (c.stays) {
            EXPECT_EQ(game.items[0].ejectorPhase, 0) << c.name;
            EXPECT_EQ(game.items[0].ejectorOwner, -1) << c.name;
        }
        // audio lives for one pass of the loop, so the game must let go of it before it is
        // destroyed.
        game.audio = nullptr;
    }
}

TEST_F(EjectorTest, FilteredEjectorExaminesAnItemOnceAndLetsTheOthersPass) {
    wire(7, 3, COAL, false);
    add(5, 5, LOG);
    game.processVisibleEjectors();
    const Item& item = game.items[0];
    EXPECT_EQ(item.ejectorPhase, 0);
    EXPECT_EQ(std::make_pair(item.x, item.y), std::make_pair(6, 5)) << "it went on along the belt at once";
    EXPECT_EQ(item.ejectorCheckedTile, -1) << "a move starts a fresh visit";
    // A COAL item is taken.
    game.items.clear();
    add(5, 5, COAL);
    game.processVisibleEjectors();
    EXPECT_EQ(std::make_pair(game.items[0].x, game.items[0].y), std::make_pair(5, 6));
}

TEST_F(EjectorTest, UnexaminedItemWaitsOnTheBeltCellAndIsNotExaminedTwice) {
    wire(7, 3, COAL, false);
    add(5, 5, LOG, 0);
    // The item has no examination mark yet, and that mark is what lets the transport take it off a
    // served cell; the same call at the end of the test does move it.
    game.moveItemsOneTile(false, true, -1);
    EXPECT_EQ(game.items[0].x, 5) << "the transport holds an item the ejector has not looked at";
    game.items[0].beltCredit = 0; // no extra step right after the examination
    game.processVisibleEjectors();
    // The mark is the index of the belt cell at (5, 5), not that of the ejector.
    EXPECT_EQ(game.items[0].ejectorCheckedTile, 5 * GRID_W + 5);
    game.items[0].beltCredit = 0;
    wire(8, 3, LOG, false); // now LOG would be taken, but this visit was already examined
    game.processVisibleEjectors();
    EXPECT_EQ(game.items[0].ejectorPhase, 0);
    game.moveItemsOneTile(false, true, -1);
    EXPECT_EQ(game.items[0].x, 6);
}

TEST_F(EjectorTest, CameraEjectorTakesOneItemPerPulse) {
    wire(7, 3, COAL, true);
    add(5, 5, LOG);
    game.processVisibleEjectors();
    EXPECT_EQ(game.items[0].x, 6) << "no pulse: it passes";
    game.items.clear();
    // The sensor is set to COAL, yet the LOG is pushed: in camera mode the pulse decides, not the
    // cargo kind. Taking the item uses the pulse up.
    game.at(5, 4).ejectorSignalPulses = 1;
    add(5, 5, LOG);
    game.processVisibleEjectors();
    EXPECT_EQ(game.items[0].y, 6);
    EXPECT_EQ(game.at(5, 4).ejectorSignalPulses, 0);
}

TEST_F(EjectorTest, BusyEjectorHoldsTheNextItemUntilItsStrokeHasEnded) {
    add(5, 5);
    game.processVisibleEjectors();
    ASSERT_EQ(game.items[0].y, 6);
    add(5, 5);
    game.processVisibleEjectors();
    EXPECT_EQ(game.items[1].ejectorPhase, 0);
    // The waiting item keeps its mark at -1, so it is examined later instead of being let through.
    EXPECT_EQ(game.items[1].ejectorCheckedTile, -1);
    EXPECT_EQ(game.items[1].x, 5);
    // The pushed item lands and is discarded; the stroke runs out; then the second item is taken.
    arrive();
    game.processVisibleEjectors();
    ASSERT_EQ(game.items.size(), 1u);
    int ticks = 0;
    // 100 ticks of 0.01 bound the loop in case the stroke does not end. A negative
    // ejectorStrokeElapsed means it has ended, and until then the second item, now items[0], has
    // to stay on row 5.
    while (ticks < 100) {
        game.advanceEjectorPushers(0.01f);
        ++ticks;
        if (game.at(5, 4).ejectorStrokeElapsed < 0.0f) break;
        game.processVisibleEjectors();
        EXPECT_EQ(game.items[0].y, 5);
    }
    EXPECT_GT(ticks, 4) << "push time and return of the rod";
    game.processVisibleEjectors();
    EXPECT_EQ(game.items[0].y, 6) << "taken in the pass after the stroke ended";
}

TEST_F(EjectorTest, SelectedItemWaitsWhileTheTargetIsTaken) {
    belt(5, 6, S);
    add(5, 6, LOG, 0); // standing on the target
    add(5, 5);
    game.processVisibleEjectors();
    EXPECT_EQ(game.items[1].ejectorPhase, 1);
    EXPECT_EQ(game.items[1].y, 5);
    game.at(5, 4).ejectorEnabled = false; // switching off after the selection does not release it
    // Frees the target and moves the selected item from index 1 to 0.
    game.items.erase(game.items.begin());
    game.processVisibleEjectors();
    EXPECT_EQ(game.items[0].y, 6);
}

TEST_F(EjectorTest, ServedBeltCell) {
    EXPECT_EQ(game.activeEjectorAt(5, 5), EJECTOR_INDEX);
    EXPECT_EQ(game.activeEjectorAt(6, 5), -1);
    game.at(5, 6).type = SINK; // a machine other than belt or storage beyond: not served
    EXPECT_EQ(game.activeEjectorAt(5, 5), -1);
    game.at(5, 6).type = EMPTY;
    // A second ejector from the other side: the smaller tile index serves.
    game.at(5, 6).type = EJECTOR;
    game.at(5, 6).dir = N;
    game.at(5, 4).dir = S;
    EXPECT_EQ(game.activeEjectorAt(5, 5), -1) << "each one's target is the other ejector";
    game.at(5, 6) = Tile();
    game.at(5, 4).ejectorEnabled = false;
    EXPECT_EQ(game.activeEjectorAt(5, 5), -1);
    game.at(5, 4).ejectorEnabled = true;
    game.at(5, 4).dir = E;
    EXPECT_EQ(game.activeEjectorAt(5, 5), -1) << "facing past the belt cell";
}

TEST_F(EjectorTest, OutputTestWithoutAnOwnerIsFalse) {
    Item& item = add(5, 5);
    EXPECT_FALSE(game.ejectorOutputClear(item, -1));
    EXPECT_TRUE(game.ejectorOutputClear(item, EJECTOR_INDEX));
    // GRID_CELLS is the first index past the last tile, so it names no ejector, just like -1.
    EXPECT_FALSE(game.ejectorOutputClear(item, GRID_CELLS));
    item.visualPath.push_back({5, 5, 1.7f, E, false});
    EXPECT_FALSE(game.ejectorOutputClear(item, EJECTOR_INDEX)) << "still moving";
}

TEST_F(EjectorTest, ClearingTheEjectorCellReleasesOrDeletesItsCargo) {
    belt(6, 6, S);
    Item& overGround = add(5, 6);
    overGround.ejectorOwner = EJECTOR_INDEX;
    overGround.ejectorPhase = 2;
    overGround.visualPath.push_back({5, 6, 1.0f, S, false});
    // The item lies at (5, 6), not on the cleared cell (5, 4); it is found through ejectorOwner.
    game.removeItemsAt(5, 4);
    EXPECT_TRUE(game.items.empty()) << "cargo in flight onto bare ground goes with the ejector";
    Item& overBelt = add(6, 6);
    overBelt.ejectorOwner = EJECTOR_INDEX;
    overBelt.ejectorPhase = 2;
    game.removeItemsAt(5, 4);
    ASSERT_EQ(game.items.size(), 1u);
    EXPECT_EQ(game.items[0].ejectorOwner, -1);
    EXPECT_EQ(game.items[0].ejectorPhase, 0);
}

TEST(EjectorRod, ContactOffsetUsesTheCargoExtentAcrossThePush) {
    EXPECT_NEAR(1.0f - ejectorCargoContactOffset(LOG, E), 0.4992f, 1e-4f);
    EXPECT_NEAR(1.0f - ejectorCargoContactOffset(LOG, N), 0.6398f, 1e-4f);
    // (1/12 + 0.1875) - 0.02 is about 0.2508 for W; NONE still gives a value, with 0.4219 in place
    // of 0.1875, about 0.4852.
    EXPECT_FLOAT_EQ(ejectorCargoContactOffset(EMPTY_BOTTLE, W), (1.0f / 12.0f + 0.1875f) - 0.02f);
    EXPECT_FLOAT_EQ(ejectorCargoContactOffset(EMPTY_BOTTLE, NONE), (1.0f / 12.0f + 0.4219f) - 0.02f);
}

TEST_F(EjectorTest, RodTouchesFollowsAndReturns) {
    add(5, 5);
    game.processVisibleEjectors();
    Tile& ejector = game.at(5, 4);
    const float contact = 1.0f - ejectorCargoContactOffset(LOG, S);
    game.advanceEjectorPushers(0.001f);
    // The rod parks at 0.5, and the stroke starts with the 0.04 of travel already seen after the
    // push.
    EXPECT_FLOAT_EQ(ejector.ejectorPusherPosition, 0.5f + 0.04f);
    game.advanceEjectorPushers(0.01f);
    EXPECT_FLOAT_EQ(ejector.ejectorPusherPosition, contact) << "shoots out until it touches the cargo";
    // The pushed cargo moves at 1.7 * 3 / 3 * 1.35 = 2.295, so 0.2 carries it 0.459 along.
    game.items[0].advanceVisual(0.2f); // cargo 0.459 tile along from the belt centre
    game.advanceEjectorPushers(0.001f);
    // visualY - 4 is the cargo's distance from the ejector's row; at the belt centre it is 1,
    // which gives the contact value used above.
    EXPECT_NEAR(ejector.ejectorPusherPosition, game.items[0].visualY - 4.0f - ejectorCargoContactOffset(LOG, S), 1e-5f);
    // Landed and gone: the rod extends to the full stroke, then returns and parks.
    arrive();
    game.processVisibleEjectors();
    for (int t = 0; t < 100 && ejector.ejectorStrokeElapsed >= 0.0f; ++t) game.advanceEjectorPushers(0.005f);
    EXPECT_EQ(ejector.ejectorStrokeElapsed, -1.0f);
    EXPECT_EQ(ejector.ejectorPusherPosition, 0.5f);
    EXPECT_FALSE(ejector.ejectorHasPushedCargo);
}

} // namespace
