// The undo history: map-text records through record and UndoEvent, the 30-record limit, the small switch and
// paste records, records that cannot be applied, and the reuse of the text buffers.

#include "editing/UndoHistory.h"

#include "game/Game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string mapText(const Game& game) {
    std::string text;
    game.writeMap(text);
    return text;
}

// A world with a fuelled generator feeding a 5 V supply at (5, 5); logic placed with element() is cabled to
// it, so it has 5 V power after the next signal pass.
class UndoFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Tile& gen = put(7, 7, COAL_GENERATOR);
        gen.generatorEnabled = true;
        gen.generatorCoal = 5;
        // The map text keeps one trace per coal; a world without them would be refused by the reader.
        for (int i = 0; i < 5; ++i) gen.generatorCoalIds.push_back(CargoTrace{});
        put(5, 5, POWER_SUPPLY);
        ASSERT_TRUE(g.togglePowerLink(7, 7, 5, 5));
        g.applySensorSignals(0.0f);
    }
    Tile& put(int x, int y, TileType type) {
        Tile& t = g.at(x, y);
        t = Tile();
        t.type = type;
        return t;
    }
    void element(int x, int y, TileType type) {
        ASSERT_TRUE(controlFor(type).place(g, x, y));
        g.dcConnections.push_back({5, 5, x, y, 0, 0});
    }
    // A switch at (10, 10) wired to a source at (14, 10); the switch is off and the source follows it.
    void switchDrivingSource() {
        element(10, 10, LOGIC_SWITCH);
        ASSERT_TRUE(g.addSource(14, 10));
        ASSERT_TRUE(g.toggleSignalLink(10, 10, 14, 10, 0, 0));
        g.applySensorSignals(0.0f);
        ASSERT_FALSE(g.at(14, 10).sourceActive);
    }

    Game g;
    UndoHistory history;
};

using UndoHistoryTest = UndoFixture;

// Stands in for the blueprint paste: writes the occupied cells, a deck over a bridge middle, and the wires
// shifted to the target. False when nothing was written.
bool writeBlueprint(Game& game, const Game::Blueprint& bp, int left, int top) {
    bool wrote = false;
    for (int y = 0; y < bp.height; ++y) {
        for (int x = 0; x < bp.width; ++x) {
            const Tile& tile = bp.tiles[static_cast<std::size_t>(y * bp.width + x)];
            if (tile.type == EMPTY && tile.bridgePart < 0) continue;
            game.at(left + x, top + y) = tile;
            if (tile.bridgePart == 1) {
                Tile deck;
                deck.type = BELT;
                deck.dir = tile.bridgeDir;
                game.upperTiles[static_cast<std::size_t>((top + y) * GRID_W + left + x)] = deck;
            }
            wrote = true;
        }
    }
    if (!wrote) return false;
    const auto shifted = [&](std::vector<PowerConnection>& to, const std::vector<PowerConnection>& from) {
        for (PowerConnection c : from) {
            c.ax += left;
            c.bx += left;
            c.ay += top;
            c.by += top;
            to.push_back(c);
        }
    };
    shifted(game.signalConnections, bp.signalConnections);
    shifted(game.dcConnections, bp.dcConnections);
    game.applySensorSignals(0.0f);
    game.titleDirty = true;
    return true;
}

} // namespace

TEST_F(UndoHistoryTest, ThirtyRecordsAreKeptAndTheOldestIsDropped) {
    // 31 edits, each placing a storage; texts[i] is the map after edit i (texts[0] before any).
    std::vector<std::string> texts{mapText(g)};
    for (int i = 0; i < 31; ++i) {
        ASSERT_TRUE(history.record(g, [&] { return g.placeOrRotateStorage(20 + i, 30); }));
        texts.push_back(mapText(g));
    }
    EXPECT_EQ(history.states.size(), UndoHistory::LIMIT);
    EXPECT_EQ(history.states.front(), texts[1]); // the record taken before edit 1 is gone
    EXPECT_EQ(history.states.back(), texts[30]);

    for (int i = 30; i >= 1; --i) {
        ASSERT_TRUE(history.undo(g)) << i;
        EXPECT_EQ(mapText(g), texts[static_cast<std::size_t>(i)]) << i;
    }
    // 30 undos bring back the state after the first of the 31 edits, and no further.
    EXPECT_EQ(g.at(20, 30).type, STORAGE);
    EXPECT_EQ(g.at(21, 30).type, EMPTY);
    EXPECT_TRUE(history.states.empty());
    EXPECT_FALSE(history.undo(g));
    EXPECT_EQ(mapText(g), texts[1]);
}

TEST_F(UndoHistoryTest, RecordStoresOnlyWhenTheMapTextChanged) {
    // A refused edit and an action that only claims success record nothing: the text decides, not the result.
    EXPECT_FALSE(history.record(g, [&] { return g.placeOrRotateOven(-1, 4); }));
    EXPECT_FALSE(history.record(g, [] { return true; }));
    EXPECT_TRUE(history.states.empty());

    // An action that reports failure but changed the map is recorded.
    const std::string before = mapText(g);
    EXPECT_TRUE(history.record(g, [&] {
        g.cash -= 5;
        return false;
    }));
    ASSERT_EQ(history.states.size(), 1u);
    EXPECT_EQ(history.states.back(), before);
}

TEST_F(UndoHistoryTest, PressEventStoresOneRecordOnlyForAChange) {
    { UndoEvent press(history, g); } // a click that changed nothing
    EXPECT_TRUE(history.states.empty());

    const std::string before = mapText(g);
    {
        UndoEvent press(history, g);
        EXPECT_TRUE(press.armed());
        ASSERT_TRUE(g.placeOrRotateOven(12, 12));
    }
    ASSERT_EQ(history.states.size(), 1u);
    EXPECT_EQ(history.states.back(), before);

    // A press whose action records itself adds no second record, also when it changes more after the action.
    {
        UndoEvent press(history, g);
        ASSERT_TRUE(history.record(g, [&] { return g.placeOrRotateSmelter(14, 12); }));
        g.cash -= 1;
    }
    EXPECT_EQ(history.states.size(), 2u);

    // A released event stores nothing; its text goes to the caller.
    const std::string beforeDrag = mapText(g);
    std::string handedOver;
    {
        UndoEvent press(history, g);
        handedOver = press.release();
        EXPECT_FALSE(press.armed());
        ASSERT_TRUE(g.placeOrRotateFiller(16, 12));
    }
    EXPECT_EQ(history.states.size(), 2u);
    EXPECT_EQ(handedOver, beforeDrag);
}

TEST_F(UndoHistoryTest, UndoOfAPlacedMachineRestoresTheMapTextExactly) {
    // Cargo on a belt, a running clock and cash: the record restores all of it, not only the tile.
    ASSERT_TRUE(g.addSource(3, 20));
    g.applySensorSignals(0.0f);
    for (int i = 0; i < 30; ++i) g.update(0.05f, false);
    const std::string before = mapText(g);
    {
        UndoEvent press(history, g);
        ASSERT_TRUE(g.placeOrRotateOven(30, 30));
    }
    for (int i = 0; i < 30; ++i) g.update(0.05f, false);
    ASSERT_NE(mapText(g), before);
    ASSERT_TRUE(history.undo(g));
    EXPECT_EQ(mapText(g), before);
    EXPECT_EQ(g.at(30, 30).type, EMPTY);
    EXPECT_TRUE(history.states.empty());
}

TEST_F(UndoHistoryTest, SwitchRecordRestoresThePreviousStateOnly) {
    switchDrivingSource();
    EXPECT_FALSE(history.toggleSwitch(g, 14, 10)); // no switch there
    EXPECT_FALSE(history.toggleSwitch(g, 80, 10));
    EXPECT_TRUE(history.states.empty());

    ASSERT_TRUE(history.toggleSwitch(g, 10, 10));
    ASSERT_EQ(history.states.size(), 1u);
    EXPECT_EQ(history.states.back(), "MANUAL_SWITCH 10 10 0");
    EXPECT_TRUE(g.at(10, 10).logicSwitchOn);
    EXPECT_TRUE(g.at(14, 10).sourceActive);

    // Later unrecorded changes: the switch flipped twice more, a kiln placed, money spent.
    ASSERT_TRUE(g.toggleLogicSwitch(10, 10));
    ASSERT_TRUE(g.toggleLogicSwitch(10, 10));
    ASSERT_TRUE(g.placeOrRotateOven(30, 30));
    g.cash -= 100;
    const int64_t cash = g.cash;

    ASSERT_TRUE(history.undo(g));
    EXPECT_FALSE(g.at(10, 10).logicSwitchOn);
    // The signal pass ran: the switch's output and the source it drives follow at once.
    EXPECT_FALSE(g.at(10, 10).signalState);
    EXPECT_FALSE(g.at(14, 10).sourceActive);
    // Nothing else was rewound.
    EXPECT_EQ(g.at(30, 30).type, OVEN);
    EXPECT_EQ(g.cash, cash);
    EXPECT_TRUE(history.states.empty());

    // Undoing sets the recorded state, whatever the switch shows now: recorded while on, undone while on.
    ASSERT_TRUE(g.toggleLogicSwitch(10, 10));
    ASSERT_TRUE(history.toggleSwitch(g, 10, 10)); // on -> off, records 1
    EXPECT_EQ(history.states.back(), "MANUAL_SWITCH 10 10 1");
    ASSERT_TRUE(g.toggleLogicSwitch(10, 10)); // on again
    ASSERT_TRUE(history.undo(g));
    EXPECT_TRUE(g.at(10, 10).logicSwitchOn);
    EXPECT_TRUE(g.at(14, 10).sourceActive);
}

TEST_F(UndoHistoryTest, SwitchRecordOfADeletedSwitchStaysOnTop) {
    switchDrivingSource();
    ASSERT_TRUE(history.toggleSwitch(g, 10, 10));
    g.at(10, 10) = Tile();
    const std::string world = mapText(g);
    EXPECT_FALSE(history.undo(g));
    EXPECT_EQ(mapText(g), world);
    ASSERT_EQ(history.states.size(), 1u);
    // A switch standing there again lets the same record apply.
    element(10, 10, LOGIC_SWITCH);
    g.at(10, 10).logicSwitchOn = true;
    EXPECT_TRUE(history.undo(g));
    EXPECT_FALSE(g.at(10, 10).logicSwitchOn);
}

TEST_F(UndoHistoryTest, RecordsThatCannotBeAppliedChangeNothingAndStayOnTop) {
    // A machine on the first cell of the paste records below: a partial undo would remove it.
    ASSERT_TRUE(g.placeOrRotateOven(1, 1));
    std::string goodMap = mapText(g);
    std::string badMap = goodMap;
    badMap.insert(badMap.find('\n'), " 7"); // a stray field in the header line
    const std::string cases[] = {
        "PASTE_AREA 0",
        "PASTE_AREA 4801 1 1",
        "PASTE_AREA -3 1 1",
        "PASTE_AREA 2 1 1 80 0", // the second cell lies off the grid
        "PASTE_AREA 2 1 1 3",    // a pair is missing a coordinate
        "PASTE_AREA 2 1 1",      // fewer pairs than counted
        "PASTE_AREA X 1 1",      // no count
        "PASTE_AREA 1 1 1x",     // a malformed number
        "MANUAL_SWITCH 5 5 1",   // no switch at (5, 5)
        "MANUAL_SWITCH 10",      // short
        "MANUAL_SWITCH -1 0 1",  // off the grid
        badMap,                  // map text the reader refuses
        "NOT A MAP",
    };
    history.push(goodMap); // a good record below the bad one must not be reached
    for (const std::string& record : cases) {
        history.push(record);
        const std::string world = mapText(g);
        EXPECT_FALSE(history.undo(g)) << record.substr(0, 40);
        EXPECT_EQ(mapText(g), world) << record.substr(0, 40);
        ASSERT_EQ(history.states.size(), 2u);
        EXPECT_EQ(history.states.back(), record);
        history.states.pop_back();
    }
    EXPECT_EQ(g.at(1, 1).type, OVEN);
}

TEST_F(UndoHistoryTest, PasteRecordListsTheOccupiedTargetCells) {
    // 3 x 2: a sensor, an empty cell, a bridge middle over empty ground; a switch, two empty cells.
    Game::Blueprint bp;
    bp.width = 3;
    bp.height = 2;
    bp.tiles.resize(6);
    bp.tiles[0].type = SENSOR;
    bp.tiles[2].bridgePart = 1;
    bp.tiles[3].type = LOGIC_SWITCH;
    std::string record = "unchanged";
    ASSERT_TRUE(UndoHistory::pasteRecord(bp, 40, 50, record));
    EXPECT_EQ(record, "PASTE_AREA 3 40 50 42 50 40 51");

    // Off the grid or nothing occupied: no record, the string untouched.
    record = "unchanged";
    EXPECT_FALSE(UndoHistory::pasteRecord(bp, 78, 50, record));
    EXPECT_FALSE(UndoHistory::pasteRecord(bp, -1, 0, record));
    EXPECT_FALSE(UndoHistory::pasteRecord(Game::Blueprint{}, 0, 0, record));
    Game::Blueprint blank;
    blank.width = blank.height = 2;
    blank.tiles.resize(4);
    EXPECT_FALSE(UndoHistory::pasteRecord(blank, 0, 0, record));
    EXPECT_EQ(record, "unchanged");

    // A refused paste stores nothing; the paste action does not run for a record that cannot be made.
    bool ran = false;
    EXPECT_FALSE(history.recordPaste(bp, 10, 10, [] { return false; }));
    EXPECT_FALSE(history.recordPaste(bp, 78, 10, [&] { return ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(history.states.empty());
}

TEST_F(UndoHistoryTest, UndoOfAPasteDeletesExactlyThePastedCells) {
    // A sensor cabled to a logic switch beside it, and a bridge (ramp, middle, ramp) in the row below.
    Game::Blueprint bp;
    bp.width = 3;
    bp.height = 2;
    bp.tiles.resize(6);
    bp.tiles[0].type = SENSOR;
    bp.tiles[0].dir = E;
    bp.tiles[1].type = LOGIC_AND;
    for (int x = 0; x < 3; ++x) {
        Tile& t = bp.tiles[static_cast<std::size_t>(3 + x)];
        t.type = x == 1 ? EMPTY : BRIDGE;
        t.dir = x == 1 ? NONE : E;
        t.bridgePart = x;
        t.bridgeDir = E;
    }
    bp.signalConnections.push_back({0, 0, 1, 0, 0, 0});

    // Standing outside: a smelter beside the paste, and a 5 V cable from the supply to the pasted gate.
    ASSERT_TRUE(g.placeOrRotateSmelter(24, 20));
    const std::size_t dcBefore = g.dcConnections.size();
    const std::string beforePaste = mapText(g);
    ASSERT_TRUE(history.recordPaste(bp, 20, 20, [&] { return writeBlueprint(g, bp, 20, 20); }));
    EXPECT_EQ(history.states.back(), "PASTE_AREA 5 20 20 21 20 20 21 21 21 22 21");
    g.dcConnections.push_back({5, 5, 21, 20, 0, 0});
    g.applySensorSignals(0.0f);
    EXPECT_TRUE(g.at(21, 20).dcPowered);
    // Cargo lying on the bridge deck.
    Item item(21, 21, E, LOG);
    item.layer = 1;
    g.items.push_back(item);
    g.titleDirty = false;

    ASSERT_TRUE(history.undo(g));
    EXPECT_TRUE(history.states.empty());
    EXPECT_EQ(g.at(20, 20).type, EMPTY);
    EXPECT_EQ(g.at(21, 20).type, EMPTY);
    for (int x = 20; x <= 22; ++x) {
        EXPECT_EQ(g.at(x, 21).bridgePart, -1) << x;
        EXPECT_EQ(g.upperTiles[static_cast<std::size_t>(21 * GRID_W + x)].type, EMPTY) << x;
    }
    EXPECT_TRUE(g.items.empty());
    EXPECT_TRUE(g.signalConnections.empty());
    EXPECT_EQ(g.dcConnections.size(), dcBefore);
    EXPECT_EQ(g.at(24, 20).type, SMELTER);
    EXPECT_TRUE(g.titleDirty);
    // With the pasted cells, their wires and cargo gone, the map is the map from before the paste.
    EXPECT_EQ(mapText(g), beforePaste);
}

TEST_F(UndoHistoryTest, TextBuffersAreReusedAfterWarmUp) {
    const char* buffer = nullptr;
    {
        UndoEvent press(history, g);
        buffer = press.before.data();
    }
    // A press that changed nothing hands its buffer back; the next press writes into the same one.
    for (int i = 0; i < 3; ++i) {
        UndoEvent press(history, g);
        EXPECT_EQ(press.before.data(), buffer);
    }

    // A record dropped as the oldest gives its buffer to the next capture.
    for (int i = 0; i < static_cast<int>(UndoHistory::LIMIT); ++i) {
        ASSERT_TRUE(history.record(g, [&] { return g.placeOrRotateStorage(i, 40); }));
    }
    const char* oldest = history.states.front().data();
    ASSERT_TRUE(history.record(g, [&] { return g.placeOrRotateStorage(40, 40); }));
    UndoEvent press(history, g);
    EXPECT_EQ(press.before.data(), oldest);
}
