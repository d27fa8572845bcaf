// Blueprints: the copied rectangle (clamping, machines of several cells copied whole or not at all, settings
// without contents), pasting with new producer numbers, relocated tunnels, rebuilt bridge decks and the inner
// wires, refusals that change nothing, and worlds that still save and read back after pastes of every kind of
// machine.

#include "MapTextSupport.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using maptext::mapText;

// Everything a refused paste must leave alone, the bridge deck and the producer counter included.
struct PasteSnapshot {
    // All three values are taken when the snapshot is built, so a second one made after the paste
    // can be compared with it. Of the cargo, items adds only the count.
    maptext::Snapshot world;
    uint64_t next;
    std::size_t items;
    explicit PasteSnapshot(const Game& game) : world(game), next(game.nextProducerNumber), items(game.items.size()) {}
    bool operator==(const PasteSnapshot& o) const { return world == o.world && next == o.next && items == o.items; }
};

// The text reads back into an equal world.
void expectRoundTrip(const Game& game) {
    const std::string text = mapText(game);
    Game copy;
    ASSERT_TRUE(copy.readMap(text));
    // The signal pass needs a changeable world, so it runs on a copy. Reading runs the same pass,
    // and without it here the two texts could differ in signal state alone.
    Game settled = game;
    settled.applySensorSignals(0.0f);
    EXPECT_TRUE(mapText(copy) == mapText(settled));
}

bool occupiedCell(const Tile& tile) {
    // The type alone is not enough: the ground under a bridge middle can be EMPTY while bridgePart
    // is 1. Cells without a bridge have a negative part.
    return tile.type != EMPTY || tile.bridgePart >= 0;
}

const Tile& bpAt(const Game::Blueprint& bp, int x, int y) {
    // Cells lie row by row in blueprint coordinates, so (2, 1) of a 3 x 2 copy is index 1 * 3 + 2
    // = 5. There is no range check; x and y must be inside the copy.
    return bp.tiles[static_cast<std::size_t>(y * bp.width + x)];
}

// The cells a command built, as their bounding box; the start source and sink are left out.
struct Box {
    // The box starts inside out, so the first cell found sets all four sides. If nothing was
    // built, left stays greater than right.
    int left = GRID_W, top = GRID_H, right = -1, bottom = -1;
};
Box builtBox(const Game& game) {
    Box box;
    for (int y = 0; y < GRID_H; ++y) {
        for (int x = 0; x < GRID_W; ++x) {
            // A new game already contains the start source and sink. Counting them would stretch
            // the box far beyond the machine under test.
            if ((x == SRC_X && y == SRC_Y) || (x == SNK_X && y == SNK_Y) || !occupiedCell(game.at(x, y))) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

// Sensors and walls have no command of this level: the sensor tool writes a fresh sensor facing east.
bool placeSensorOrWall(Game& game, TileType type, int x, int y) {
    // Only the ground type is checked, not bridges or cargo, so callers pick a cell that is free
    // of both.
    if (game.at(x, y).type != EMPTY) return false;
    maptext::put(game, x, y, type, type == SENSOR ? E : NONE);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Copying

TEST(CopyArea, CornersInEitherOrderAndOffTheMapGiveTheClampedRectangle) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateOven(0, 0));
    ASSERT_TRUE(game.placeOrRotateArm(2, 1));
    struct Case {
        // The first four values are the corners as given, the last two the expected size after
        // clamping. Corners (70, 50) and (200, 200) become (70, 50) and (79, 59), thus 10 x 10.
        // With (-9, -9) and (-1, -1) both corners clamp to (0, 0), which still yields one cell and
        // not an empty copy.
        int x1, y1, x2, y2, width, height;
    } const cases[] = {
        {0, 0, 2, 1, 3, 2}, {2, 1, 0, 0, 3, 2},     {-5, -3, 2, 1, 3, 2},       {2, -3, -1, 1, 3, 2},
        {0, 0, 0, 0, 1, 1}, {-9, -9, -1, -1, 1, 1}, {70, 50, 200, 200, 10, 10}, {-1, -1, 99, 99, GRID_W, GRID_H},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        const Game::Blueprint bp = game.copyArea(c.x1, c.y1, c.x2, c.y2);
        ASSERT_FALSE(bp.empty());
        EXPECT_EQ(bp.width, c.width);
        EXPECT_EQ(bp.height, c.height);
        ASSERT_EQ(bp.tiles.size(), static_cast<std::size_t>(c.width * c.height));
        // Only rectangles whose smaller corner clamps to the origin begin with the oven; the one
        // from (70, 50) does not contain it.
        if (std::min(c.x1, c.x2) <= 0 && std::min(c.y1, c.y2) <= 0) {
            EXPECT_EQ(bpAt(bp, 0, 0).type, OVEN);
        }
    }
    // Giving the corners in reverse must not mirror the content: the arm is still found at (2, 1).
    const Game::Blueprint bp = game.copyArea(2, 1, 0, 0);
    EXPECT_EQ(bpAt(bp, 2, 1).type, ARM);
    EXPECT_EQ(bpAt(bp, 1, 0).type, EMPTY);
}

struct MultiCellCase {
    // The name labels failures. The builder is a plain function pointer, so the lambdas in the
    // table must not capture anything.
    const char* name;
    bool (*build)(Game&);
};

TEST(CopyArea, MachinesOfSeveralCellsAreCopiedWholeOrNotAtAll) {
    // A second placeOrRotate call turns the machine that is already there. For the last bridge the
    // call names the ramp at (29, 30), not the middle.
    const MultiCellCase cases[] = {
        {"distributor", [](Game& g) { return g.placeOrRotateDistributor(30, 30); }},
        {"mixer", [](Game& g) { return g.placeOrRotateMixer(30, 30) && g.placeOrRotateMixer(30, 30); }},
        {"tunnel", [](Game& g) { return g.placeTunnel(30, 30, 34, 30); }},
        {"vertical tunnel", [](Game& g) { return g.placeTunnel(30, 30, 30, 33); }},
        {"bridge", [](Game& g) { return g.placeOrRotateBridge(30, 30); }},
        {"turned bridge", [](Game& g) { return g.placeOrRotateBridge(30, 30) && g.placeOrRotateBridge(29, 30); }},
    };
    for (const MultiCellCase& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        ASSERT_TRUE(c.build(game));
        const Box box = builtBox(game);
        // This holds exactly when the box is longer than one cell in some direction. It also fails
        // for an untouched box, whose left and top exceed right and bottom.
        ASSERT_LT(box.left + box.top, box.right + box.bottom) << "the machine spans several cells";
        EXPECT_FALSE(game.copyArea(box.left, box.top, box.right, box.bottom).empty());
        EXPECT_FALSE(game.copyArea(box.left - 1, box.top - 1, box.right + 1, box.bottom + 1).empty());
        // Leaving out the first or the last cell in either axis cuts the machine.
        if (box.right > box.left) {
            // The window keeps its size and moves by one cell, so it loses one end of the machine
            // and gains an empty column. For the tunnel from 30 to 34 the window 31 to 35 holds
            // only the exit, and the refused copy comes back empty. The guard skips axes in which
            // the machine is one cell wide and cannot be cut.
            EXPECT_TRUE(game.copyArea(box.left + 1, box.top, box.right + 1, box.bottom).empty());
            EXPECT_TRUE(game.copyArea(box.left - 1, box.top, box.right - 1, box.bottom).empty());
        }
        if (box.bottom > box.top) {
            EXPECT_TRUE(game.copyArea(box.left, box.top + 1, box.right, box.bottom + 1).empty());
            EXPECT_TRUE(game.copyArea(box.left, box.top - 1, box.right, box.bottom - 1).empty());
        }
    }
}

TEST(CopyArea, TakesSettingsButNoContentsOrIdentities) {
    Game game;
    ASSERT_TRUE(game.addSource(10, 10));
    // The reference is still read after further machines were placed, which relies on placing to
    // write into the existing grid without moving its tiles.
    Tile& source = game.at(10, 10);
    source.cargo = IRON_ORE;
    source.sourceActive = true;
    source.producerLabel = "WEST 1";
    source.producerSerial = 4;
    source.sourceCounts[IRON_ORE] = 4;
    ASSERT_TRUE(game.addSink(11, 10));
    Tile& sink = game.at(11, 10);
    sink.sinkActive = false;
    sink.sinkCounts[COAL] = 3;
    // The delivery refers to the source by its producer number. Such a record must not travel with
    // a copy, because the pasted sink has received nothing.
    sink.deliveredIds.push_back(maptext::id(source.producerNumber, 1));
    ASSERT_TRUE(game.placeOrRotateOven(12, 10));
    Tile& oven = game.at(12, 10);
    oven.ovenAcceptMask = cargoBit(LOG);
    oven.ovenLoad = 1;
    oven.ovenWaiting.push_back(LOG);
    oven.ovenWaitingIds.push_back(maptext::trace(source.producerNumber, 2));
    ASSERT_TRUE(game.placeOrRotateArm(13, 10));
    Tile& arm = game.at(13, 10);
    // Home and current angle differ on purpose, so the check below can tell which of the two the
    // copy took for armAngle.
    arm.armHomeAngle = 1.25f;
    arm.armAngle = 2.5f; // in mid-swing
    arm.armSignalPulses = 3;
    arm.armCargoMask = cargoBit(COAL);
    ASSERT_TRUE(game.placeGenerator(14, 10));
    game.at(14, 10).generatorEnabled = true;
    game.at(14, 10).generatorCoal = 2;

    // The rectangle is one row high, so columns 0 to 4 of the copy are source, sink, oven, arm and
    // generator in the order they were built.
    const Game::Blueprint bp = game.copyArea(10, 10, 14, 10);
    ASSERT_FALSE(bp.empty());
    const Tile& s = bpAt(bp, 0, 0);
    EXPECT_EQ(s.cargo, IRON_ORE);
    EXPECT_TRUE(s.sourceActive);
    EXPECT_EQ(s.producerLabel, "WEST 1");
    // In a copy 0 stands for no number yet; pasting gives out the real one. The label is a setting
    // and stays, while serial and counts describe what this one source has produced.
    EXPECT_EQ(s.producerNumber, 0u);
    EXPECT_EQ(s.producerSerial, 0u);
    EXPECT_EQ(s.sourceCounts[IRON_ORE], 0);
    const Tile& k = bpAt(bp, 1, 0);
    EXPECT_FALSE(k.sinkActive);
    EXPECT_TRUE(k.deliveredIds.empty());
    EXPECT_EQ(k.sinkCounts[COAL], 0);
    const Tile& o = bpAt(bp, 2, 0);
    EXPECT_EQ(o.ovenAcceptMask, cargoBit(LOG));
    EXPECT_EQ(o.ovenLoad, 0);
    EXPECT_TRUE(o.ovenWaiting.empty());
    EXPECT_TRUE(o.ovenWaitingIds.empty());
    const Tile& a = bpAt(bp, 3, 0);
    EXPECT_EQ(a.armCargoMask, cargoBit(COAL));
    EXPECT_FLOAT_EQ(a.armHomeAngle, 1.25f);
    EXPECT_FLOAT_EQ(a.armAngle, 1.25f) << "an arm is copied at rest";
    EXPECT_EQ(a.armSignalPulses, 0);
    const Tile& gen = bpAt(bp, 4, 0);
    EXPECT_FALSE(gen.generatorEnabled) << "pasted generators start switched off";
    EXPECT_EQ(gen.generatorCoal, 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Pasting

TEST(PasteArea, ProducersGetNewNumbersOnEveryPaste) {
    Game game;
    ASSERT_TRUE(game.addSource(10, 10));
    game.at(10, 10).cargo = COAL;
    game.at(10, 10).sourceActive = true;
    game.at(10, 10).producerLabel = "A";
    ASSERT_TRUE(game.placeOrRotateSmelter(11, 10));
    const uint64_t copied = game.at(10, 10).producerNumber;
    const Game::Blueprint bp = game.copyArea(10, 10, 11, 10);

    // The counter is read after copying, and each paste of source and smelter takes two numbers:
    // next and next + 1 for the first, next + 2 and next + 3 for the second.
    const uint64_t next = game.nextProducerNumber;
    ASSERT_TRUE(game.pasteArea(bp, 20, 20));
    ASSERT_TRUE(game.pasteArea(bp, 20, 22));
    EXPECT_EQ(game.nextProducerNumber, next + 4);
    EXPECT_EQ(game.at(20, 20).producerNumber, next) << "numbered row by row";
    EXPECT_EQ(game.at(21, 20).producerNumber, next + 1);
    EXPECT_EQ(game.at(20, 22).producerNumber, next + 2);
    EXPECT_EQ(game.at(21, 22).producerNumber, next + 3);
    // Cargo carries the number of its producer, so a pasted source sharing the number of its
    // original would stamp identities that cannot be told apart.
    EXPECT_NE(game.at(20, 20).producerNumber, copied);
    const Tile& pasted = game.at(20, 22);
    EXPECT_EQ(pasted.type, SOURCE);
    EXPECT_EQ(pasted.cargo, COAL);
    EXPECT_TRUE(pasted.sourceActive);
    EXPECT_EQ(pasted.producerLabel, "A");
    EXPECT_TRUE(game.titleDirty);
    expectRoundTrip(game);
}

TEST(PasteArea, TunnelEndsPointAtEachOther) {
    Game game;
    ASSERT_TRUE(game.placeTunnel(10, 10, 13, 10));
    const Game::Blueprint bp = game.copyArea(10, 10, 13, 10);
    ASSERT_FALSE(bp.empty());
    // Inside a copy the partner is stored relative to the upper left corner, here column 13 - 10 =
    // 3 on row 0. Pasting at (15, 10) adds the target corner, so the entry points at 18 and the
    // exit, whose partner is at 0, points back at 15.
    EXPECT_EQ(bpAt(bp, 0, 0).tunnelPartnerX, 3);
    EXPECT_EQ(bpAt(bp, 0, 0).tunnelPartnerY, 0);
    ASSERT_TRUE(game.pasteArea(bp, 15, 10));
    EXPECT_EQ(game.at(15, 10).type, TUNNEL_IN);
    EXPECT_EQ(game.at(15, 10).tunnelPartnerX, 18);
    EXPECT_EQ(game.at(15, 10).tunnelPartnerY, 10);
    EXPECT_EQ(game.at(18, 10).tunnelPartnerX, 15);
    EXPECT_EQ(game.at(18, 10).tunnelPartnerY, 10);
    EXPECT_EQ(game.at(10, 10).tunnelPartnerX, 13) << "the copied tunnel is untouched";
    expectRoundTrip(game);
}

TEST(PasteArea, BridgeDeckIsRebuiltAlongTheBridge) {
    for (const bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "north-south" : "east-west");
        Game game;
        ASSERT_TRUE(game.placeOrRotateBridge(30, 30));
        if (turned) {
            // The second call on the same middle cell turns the bridge, so its ramps now lie above
            // and below it.
            ASSERT_TRUE(game.placeOrRotateBridge(30, 30));
        }
        const Box box = builtBox(game);
        const Dir dir = game.at(30, 30).bridgeDir;
        const Game::Blueprint bp = game.copyArea(box.left, box.top, box.right, box.bottom);
        ASSERT_FALSE(bp.empty());
        // The middle keeps its distance from the corner of the box. East-west the box starts at
        // (29, 30), so the middle goes to (11, 10); north-south it starts at (30, 29) and the
        // middle goes to (10, 11).
        const int mx = 10 + (30 - box.left);
        const int my = 10 + (30 - box.top);
        ASSERT_TRUE(game.pasteArea(bp, 10, 10));
        EXPECT_EQ(game.at(mx, my).bridgePart, 1);
        // The deck lives in upperTiles, outside the ground tiles, and has to be laid again from
        // the direction of the bridge. Without it the pasted bridge would have ramps but no belt
        // across.
        const Tile& deck = game.upperTiles[static_cast<std::size_t>(my * GRID_W + mx)];
        EXPECT_EQ(deck.type, BELT);
        EXPECT_EQ(deck.dir, dir);
        expectRoundTrip(game);
    }
}

TEST(PasteArea, InnerWiresAreCopiedAndLaidAgainShifted) {
    Game game;
    ASSERT_TRUE(placeSensorOrWall(game, SENSOR, 10, 10));
    ASSERT_TRUE(game.placeProducer(SIGNAL_LAMP, 11, 10));
    ASSERT_TRUE(game.placeProducer(POWER_SUPPLY, 12, 10));
    ASSERT_TRUE(game.placeOrRotateArm(10, 11));
    ASSERT_TRUE(game.placePowerPole(11, 11));
    ASSERT_TRUE(game.placePowerPole(12, 11));
    ASSERT_TRUE(game.placeProducer(SIGNAL_LAMP, 14, 10)); // outside the copy
    ASSERT_TRUE(game.toggleSignalLink(10, 10, 11, 10, 0, 0));
    // This wire has one end inside the rectangle and one outside. Only wires with both ends inside
    // can be laid again at the target.
    ASSERT_TRUE(game.toggleSignalLink(10, 10, 14, 10, 0, 0));
    ASSERT_TRUE(game.toggleSignalMeasureLink(10, 10, 10, 11));
    ASSERT_TRUE(game.toggleDcLink(12, 10, 10, 10));
    ASSERT_TRUE(game.toggleDcLink(12, 10, 11, 10));
    ASSERT_TRUE(game.togglePowerLink(11, 11, 12, 11));

    const Game::Blueprint bp = game.copyArea(10, 10, 12, 11);
    ASSERT_EQ(bp.signalConnections.size(), 1u) << "the wire to the lamp outside stays behind";
    // Wire ends are relative as well: (10, 10) and (11, 10) become (0, 0) and (1, 0). Pasted at
    // (30, 40) they turn into (30, 40) and (31, 40).
    EXPECT_EQ(bp.signalConnections[0], (PowerConnection{0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(bp.signalMeasureConnections.size(), 1u);
    EXPECT_EQ(bp.dcConnections.size(), 2u);
    // Taken before the paste as the expected value afterwards: the poles are pasted, the cable
    // between them is not.
    const std::size_t power = game.powerConnections.size();

    const std::size_t signal = game.signalConnections.size();
    ASSERT_TRUE(game.pasteArea(bp, 30, 40));
    ASSERT_EQ(game.signalConnections.size(), signal + 1);
    EXPECT_EQ(game.signalConnections.back(), (PowerConnection{30, 40, 31, 40, 0, 0}));
    // The measured arm was at (10, 11), so it is (0, 1) in the copy and (30, 41) after the paste.
    // Looking at back() relies on pasting to append new wires behind the old ones.
    EXPECT_EQ(game.signalMeasureConnections.back().bx, 30);
    EXPECT_EQ(game.signalMeasureConnections.back().by, 41);
    EXPECT_EQ(game.dcConnections.size(), 4u);
    EXPECT_EQ(game.powerConnections.size(), power) << "AC cables are never copied";
    expectRoundTrip(game);
}

TEST(PasteArea, EmptyGroundPastesNothing) {
    Game game;
    const Game::Blueprint bp = game.copyArea(20, 20, 25, 25);
    // A copy of bare ground has a size and is not empty(); that answer is kept for copies with no
    // rectangle at all. Pasting still reports false because there is nothing to build.
    ASSERT_FALSE(bp.empty());
    const PasteSnapshot before(game);
    EXPECT_FALSE(game.pasteArea(bp, 30, 30));
    EXPECT_TRUE(PasteSnapshot(game) == before);
}

TEST(PasteArea, RefusalsChangeNothing) {
    // Blueprint: an oven at (0, 0) and a source at (2, 1) of a 3 x 2 rectangle; (1, 0) is empty.
    Game game;
    ASSERT_TRUE(game.placeOrRotateOven(10, 10));
    ASSERT_TRUE(game.addSource(12, 11));
    const Game::Blueprint bp = game.copyArea(10, 10, 12, 11);
    // These obstacles are placed after copying, so the blueprint holds just the oven and the
    // source.
    ASSERT_TRUE(game.placeOrRotateStorage(41, 30));
    int reached[2];
    ASSERT_TRUE(game.connectBeltsAlongLine(40, 35, 44, 35, reached[0], reached[1]));
    ASSERT_TRUE(game.placeOrRotateBridge(50, 30)); // cells 49..51 on row 30
    maptext::addItem(game, 60, 30, E, LOG, 1, 1);

    // left and top say where the upper left cell of the copy goes. The oven lands there and the
    // source two columns right and one row down: (42, 34) puts the source on the belt at (44, 35),
    // (48, 29) under the bridge middle at (50, 30), and (58, 29) on the item at (60, 30). Column
    // 78 fails because 78 + 3 passes 80.
    struct Case {
        const char* name;
        int left, top;
    } const cases[] = {
        {"past the last column", 78, 0},  {"past the last row", 0, 59},      {"left of the grid", -1, 0},
        {"above the grid", 0, -1},        {"onto the start source", 3, 9},   {"onto a belt", 42, 34},
        {"onto a bridge end", 49, 30},    {"under a bridge middle", 48, 29}, {"onto an item", 58, 29},
        {"onto the copy itself", 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PasteSnapshot before(game);
        // The check and the paste itself must agree, and the comparison below covers both calls
        // together.
        EXPECT_FALSE(game.canPasteArea(bp, c.left, c.top));
        EXPECT_FALSE(game.pasteArea(bp, c.left, c.top));
        EXPECT_TRUE(PasteSnapshot(game) == before);
    }
    Game::Blueprint none;
    const PasteSnapshot before(game);
    EXPECT_FALSE(game.canPasteArea(none, 20, 20));
    EXPECT_FALSE(game.pasteArea(none, 20, 20));
    EXPECT_TRUE(PasteSnapshot(game) == before);

    // The empty cell of the blueprint may lie on anything.
    EXPECT_TRUE(game.canPasteArea(bp, 40, 30));
    // The tightest fit: the source would land on (79, 59), the last cell of the grid.
    EXPECT_TRUE(game.canPasteArea(bp, 77, 58));
    ASSERT_TRUE(game.pasteArea(bp, 40, 30));
    EXPECT_EQ(game.at(41, 30).type, STORAGE);
    EXPECT_EQ(game.at(40, 30).type, OVEN);
    EXPECT_EQ(game.at(42, 31).type, SOURCE);
}

// ---------------------------------------------------------------------------------------------------------------
// Saving after pastes

// A factory with every kind of machine, running cargo, filled machines, sinks that have recorded deliveries, and
// wires of every kind, inside the rectangle (5, 20) to (44, 27).
void buildFactory(Game& game) {
    // The calls need somewhere to write the reached cell, but its value is not used here.
    int rx = 0, ry = 0;
    // Source -> belts -> oven -> belts -> sink, with traces in the machines as they run.
    ASSERT_TRUE(game.addSource(5, 20));
    game.at(5, 20).sourceActive = true;
    game.at(5, 20).producerLabel = "LOGS";
    ASSERT_TRUE(game.connectBeltsAlongLine(5, 20, 9, 20, rx, ry));
    ASSERT_TRUE(game.addSink(10, 20));
    // The line ends on the belt at (9, 20), which already faces E. This step joins it to the sink,
    // which was placed after the line.
    ASSERT_TRUE(game.connectBelt(9, 20, 10, 20));
    ASSERT_TRUE(game.addSource(5, 22));
    game.at(5, 22).sourceActive = true;
    ASSERT_TRUE(game.connectBeltsAlongLine(5, 22, 8, 22, rx, ry));
    ASSERT_TRUE(game.placeOrRotateStorage(9, 22));
    ASSERT_TRUE(game.connectBelt(8, 22, 9, 22));

    // One of every single-cell kind.
    int x = 12;
    // The loop covers each value from WALL up to the count, so a new kind is tried automatically
    // through placeProducer and reported below if that refuses it. Belts and machines of several
    // cells are left out, as they do not fit one cell per column and are built separately.
    for (int type = WALL; type < TILE_TYPE_COUNT; ++type) {
        const TileType t = static_cast<TileType>(type);
        if (t == BELT || t == BRIDGE || t == TUNNEL_IN || t == TUNNEL_OUT || t == DISTRIBUTOR_IN ||
            t == DISTRIBUTOR_BRANCH || t == MIXER_MAIN || t == MIXER_BRANCH)
            continue;
        bool placed = false;
        if (t == WATER_SOURCE) {
            placed = game.placeWaterSource(x, 24);
        } else if (t == WATER_PIPE) {
            placed = game.placeWaterPipe(x, 24);
        } else if (t == SENSOR || t == WALL) {
            placed = placeSensorOrWall(game, t, x, 24);
        } else {
            placed = game.placeProducer(t, x, 24);
        }
        // A plain EXPECT lets the loop go on, so one run names each kind that could not be placed.
        EXPECT_TRUE(placed) << "type " << type;
        x += 1;
    }
    // x is one past the last machine, so 44 means that column 43 is the last used. The search
    // below ends there too, and the copied rectangle reaches to column 44.
    ASSERT_LE(x, 44);
    ASSERT_TRUE(game.placeOrRotateDistributor(12, 26));
    ASSERT_TRUE(game.placeOrRotateMixer(14, 26));
    ASSERT_TRUE(game.placeTunnel(17, 26, 20, 26));
    ASSERT_TRUE(game.connectBeltsAlongLine(23, 26, 27, 26, rx, ry));
    ASSERT_TRUE(game.placeOrRotateBridge(25, 26)); // over the belt, north to south
    ASSERT_TRUE(game.placeOrRotateBridge(30, 26));

    // Wires of every kind between the machines of row 24.
    const auto cell = [&](TileType t) {
        // The leftmost machine of the kind wins. A kind that is missing gives -1, which is not a
        // column of the grid.
        for (int cx = 12; cx < 44; ++cx) {
            if (game.at(cx, 24).type == t) return cx;
        }
        return -1;
    };
    // The number of links made here is what the copy is checked against later: three signal wires,
    // one measuring wire and two DC wires. The AC cable at the end is not copied.
    ASSERT_TRUE(game.toggleSignalLink(cell(SENSOR), 24, cell(SIGNAL_LAMP), 24, 0, 0));
    ASSERT_TRUE(game.toggleSignalLink(cell(LOGIC_SWITCH), 24, cell(LOGIC_AND), 24, 0, 0));
    ASSERT_TRUE(game.toggleSignalLink(cell(LOGIC_AND), 24, cell(ARM), 24, 0, 0));
    ASSERT_TRUE(game.toggleSignalMeasureLink(cell(SENSOR), 24, cell(OVEN), 24));
    ASSERT_TRUE(game.toggleDcLink(cell(POWER_SUPPLY), 24, cell(SENSOR), 24));
    ASSERT_TRUE(game.toggleDcLink(cell(POWER_SUPPLY), 24, cell(LOGIC_AND), 24));
    ASSERT_TRUE(game.togglePowerLink(cell(COAL_GENERATOR), 24, cell(POWER_POLE), 24));
}

TEST(PasteArea, WorldStillSavesAfterPastesOfEveryMachine) {
    Game game;
    buildFactory(game);
    // A fatal failure inside buildFactory ends only that helper, so the test has to stop itself
    // before it runs half a factory.
    if (HasFatalFailure()) return;
    // 600 steps of 1/30 second are 20 simulated seconds, enough for cargo to reach the sink.
    // Machines are then filled and belts loaded when the copy is made.
    for (int step = 0; step < 600; ++step) advanceSimulation(game, 1.0f / 30.0f, false, 1);
    ASSERT_FALSE(game.at(10, 20).deliveredIds.empty()) << "the sink has recorded deliveries";
    ASSERT_GT(game.items.size(), 0u);
    expectRoundTrip(game);

    const Game::Blueprint bp = game.copyArea(5, 20, 44, 27);
    ASSERT_FALSE(bp.empty());
    EXPECT_EQ(bp.signalConnections.size(), 3u);
    EXPECT_EQ(bp.signalMeasureConnections.size(), 1u);
    EXPECT_EQ(bp.dcConnections.size(), 2u);

    const uint64_t next = game.nextProducerNumber;
    // The copy is 8 rows high, so the targets at rows 30 and 40 overlap neither each other nor the
    // original. Columns stay the same, which puts the sink from (10, 20) at (10, 30) and the
    // storage from (9, 22) at (9, 32).
    ASSERT_TRUE(game.pasteArea(bp, 5, 30));
    ASSERT_TRUE(game.pasteArea(bp, 5, 40));
    EXPECT_EQ(game.at(10, 30).type, SINK);
    EXPECT_TRUE(game.at(10, 30).deliveredIds.empty());
    EXPECT_TRUE(game.at(9, 32).storageIds.empty());
    expectRoundTrip(game);

    std::set<uint64_t> numbers;
    int producers = 0;
    for (const Tile& tile : game.tiles) {
        if (!isCargoProducer(tile.type)) continue;
        ++producers;
        // insert reports false in second when the number is already in the set, so this finds any
        // two producers with the same number across original and pastes.
        EXPECT_TRUE(numbers.insert(tile.producerNumber).second) << "number " << tile.producerNumber << " twice";
        EXPECT_LT(tile.producerNumber, game.nextProducerNumber);
    }
    // One producer, the start source, lies outside the copied rectangle; the rest are three equal
    // groups, two of them pasted. With 10 per group there would be 31 producers, and (31 - 1) / 3
    // * 2 = 20 numbers taken.
    EXPECT_EQ(game.nextProducerNumber - next, static_cast<uint64_t>((producers - 1) / 3 * 2))
        << "only pasted producers took numbers";

    // The pasted factory runs, stamps its own identities, and the world still reads back.
    for (int step = 0; step < 600; ++step) advanceSimulation(game, 1.0f / 30.0f, false, 1);
    // The sink of the second paste started without records, so its deliveries must come from the
    // second run, fed by its own pasted source.
    EXPECT_FALSE(game.at(10, 40).deliveredIds.empty());
    expectRoundTrip(game);
}

} // namespace
