// Undo through synthetic input: each press leaves at most one record, Ctrl+Z restores the map text exactly,
// a drag is recorded before it is undone, and a switch click keeps its small record.

#include "PressFixture.h"

#include "main/AppState.h"
#include "main/MainLoop.h"
#include "main/MapPress.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

class UndoPressTest : public PressFixture {
protected:
    // A left press on the centre of a map tile (camera at the origin, 32 pixels per tile).
    void pressTile(int tx, int ty) { press(at(tx), at(ty)); }
    void releaseTile(int tx, int ty) { release(at(tx), at(ty)); }
};

} // namespace

TEST_F(UndoPressTest, PlacementUndoneByCtrlZRestoresTheMapText) {
    const std::string before = mapText();
    state->activeTool = Tool::OVEN;
    pressTile(6, 6);
    ASSERT_EQ(game.at(6, 6).type, OVEN);
    ASSERT_EQ(state->undo.states.size(), 1u);
    state->ovenMenuOpen = true; // an open panel closes with the undo

    ctrlZ();
    EXPECT_EQ(mapText(), before);
    EXPECT_EQ(game.at(6, 6).type, EMPTY);
    EXPECT_TRUE(state->undo.states.empty());
    EXPECT_FALSE(state->ovenMenuOpen);

    // Nothing left to undo: the next Ctrl+Z changes nothing.
    ctrlZ();
    EXPECT_EQ(mapText(), before);
}

TEST_F(UndoPressTest, PressesThatChangeNothingOrRecordThemselvesLeaveOneRecordAtMost) {
    state->activeTool = Tool::OVEN;
    pressTile(-1, 3); // off the grid: refused
    EXPECT_TRUE(state->undo.states.empty());

    // The logic tools record through record(); the press's own event adds nothing for the same change.
    state->activeTool = Tool::LOGIC_AND;
    const std::string beforeGate = mapText();
    pressTile(10, 10);
    ASSERT_EQ(game.at(10, 10).type, LOGIC_AND);
    ASSERT_EQ(state->undo.states.size(), 1u);
    EXPECT_EQ(state->undo.states.back(), beforeGate);
}

TEST_F(UndoPressTest, CtrlZDuringABeltStrokeRecordsItAndUndoesIt) {
    const std::string before = mapText();
    state->activeTool = Tool::BELT;
    pressTile(8, 8);
    ASSERT_TRUE(state->buildingLeft);
    ASSERT_EQ(game.at(8, 8).type, BELT);
    EXPECT_TRUE(state->undo.states.empty()); // the stroke's record is pending

    ctrlZ();
    EXPECT_EQ(mapText(), before);
    EXPECT_FALSE(state->buildingLeft);
    EXPECT_TRUE(state->dragUndoState.empty());
    EXPECT_TRUE(state->undo.states.empty());
}

TEST_F(UndoPressTest, SwitchClickKeepsASmallRecord) {
    ASSERT_TRUE(controlFor(LOGIC_SWITCH).place(game, 12, 12));
    state->activeTool = Tool::SELECT;
    // On the map the switch toggles at the release, unless the pointer left it to pull a wire.
    pressTile(12, 12);
    ASSERT_FALSE(game.at(12, 12).logicSwitchOn);
    releaseTile(12, 12);
    ASSERT_TRUE(game.at(12, 12).logicSwitchOn);
    ASSERT_EQ(state->undo.states.size(), 1u);
    EXPECT_EQ(state->undo.states.back(), "MANUAL_SWITCH 12 12 0");

    ctrlZ();
    EXPECT_FALSE(game.at(12, 12).logicSwitchOn);
    EXPECT_TRUE(state->undo.states.empty());
}
