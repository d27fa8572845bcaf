// The multi-selection as a player uses it, through synthetic mouse and key events: Ctrl-click and Ctrl-drag
// select, the panel rotates, deletes and opens the shared settings, every option of the settings reaches all
// selected machines in one undo step, and Esc, undo, map clicks and the close box clear the selection.

#include "PressFixture.h"

#include "main/AppState.h"
#include "main/MainLoop.h"
#include "ui/SidebarLayout.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class MultiSelectionPressTest : public PressFixture {
protected:
    static bool readsBack(const Game& game) {
        Game copy;
        return copy.readMap(mapText(game));
    }
    // Ctrl held from the press to the release, as a player drags.
    void ctrlDrag(int x1, int y1, int x2, int y2) {
        SDL_SetModState(KMOD_LCTRL);
        button(SDL_MOUSEBUTTONDOWN, at(x1), at(y1));
        motion(at(x2), at(y2));
        button(SDL_MOUSEBUTTONUP, at(x2), at(y2));
        SDL_SetModState(KMOD_NONE);
    }
    void ctrlClick(int tx, int ty) { ctrlDrag(tx, ty, tx, ty); }
    // A plain click on the centre of a rectangle.
    void click(SDL_Rect r) {
        button(SDL_MOUSEBUTTONDOWN, r.x + r.w / 2, r.y + r.h / 2);
        button(SDL_MOUSEBUTTONUP, r.x + r.w / 2, r.y + r.h / 2);
    }
    void clickAction(int index) { click(multiSelectionActionRect(state->content, index)); }
};

TEST_F(MultiSelectionPressTest, CtrlClickTogglesAndCtrlDragAddsTheFramedMachines) {
    ASSERT_TRUE(game.placeOrRotateOven(4, 4));
    ASSERT_TRUE(game.placeOrRotateDistributor(6, 4)); // branch (6, 5)
    ASSERT_TRUE(game.placeOrRotateArm(8, 6));
    ctrlClick(6, 5); // the branch half selects the distributor
    ASSERT_EQ(state->multiSelection.size(), 1u);
    EXPECT_TRUE(state->multiSelection.contains(6, 4));
    EXPECT_FALSE(state->multiSelecting);
    EXPECT_TRUE(state->sidebarCloseShown());
    ctrlClick(6, 4); // the other half takes it out
    EXPECT_TRUE(state->multiSelection.empty());
    EXPECT_FALSE(state->sidebarCloseShown());

    // A Ctrl click on a 5 V supply, released where it was pressed, selects it too.
    ASSERT_TRUE(controlFor(POWER_SUPPLY).place(game, 10, 10));
    ctrlClick(10, 10);
    EXPECT_TRUE(state->multiSelection.contains(10, 10));
    ctrlClick(10, 10);
    EXPECT_TRUE(state->multiSelection.empty());

    ctrlDrag(3, 3, 7, 5); // the arm lies outside
    EXPECT_EQ(state->multiSelection.size(), 2u);
    EXPECT_TRUE(state->multiSelection.contains(4, 4));
    EXPECT_TRUE(state->multiSelection.contains(6, 4));
    ctrlDrag(8, 8, 6, 6); // dragged up and left
    EXPECT_EQ(state->multiSelection.size(), 3u);
    EXPECT_TRUE(state->multiSelection.contains(8, 6));
    // Nothing of this touched the map or the undo history.
    EXPECT_TRUE(state->undo.states.empty());
}

TEST_F(MultiSelectionPressTest, MomentsThatClearTheSelection) {
    ASSERT_TRUE(game.placeOrRotateOven(4, 4));
    ASSERT_TRUE(game.placeOrRotateOven(6, 4));
    const auto select = [&] {
        ctrlDrag(3, 3, 7, 5);
        ASSERT_EQ(state->multiSelection.size(), 2u);
    };

    // Esc closes the settings view first, then empties the selection.
    select();
    clickAction(1);
    ASSERT_TRUE(state->multiSettingsOpen);
    key(SDLK_ESCAPE);
    EXPECT_FALSE(state->multiSettingsOpen);
    EXPECT_EQ(state->multiSelection.size(), 2u);
    key(SDLK_ESCAPE);
    EXPECT_TRUE(state->multiSelection.empty());

    // The close box of the panel head.
    select();
    clickAction(1);
    click(sidebarCloseRect(state->panel));
    EXPECT_TRUE(state->multiSelection.empty());
    EXPECT_FALSE(state->multiSettingsOpen);

    // A plain click on the map.
    select();
    click({at(15) - 1, at(2) - 1, 2, 2});
    EXPECT_TRUE(state->multiSelection.empty());

    // A successful undo.
    select();
    state->undo.states.clear();
    clickAction(0);
    ASSERT_EQ(state->undo.states.size(), 1u);
    key(SDLK_z, KMOD_LCTRL);
    EXPECT_TRUE(state->undo.states.empty());
    EXPECT_TRUE(state->multiSelection.empty());

    // A new map, the slot lists and the power overview.
    select();
    key(SDLK_r);
    EXPECT_TRUE(state->multiSelection.empty());
    ASSERT_TRUE(game.placeOrRotateOven(4, 4));
    ASSERT_TRUE(game.placeOrRotateOven(6, 4));
    select();
    key(SDLK_F5);
    EXPECT_TRUE(state->multiSelection.empty());
    state->closeMenus();
    ASSERT_FALSE(state->mapPanel.active());
    select();
    key(SDLK_p);
    EXPECT_TRUE(state->multiSelection.empty());
    EXPECT_TRUE(state->powerOverviewOpen);
}

TEST_F(MultiSelectionPressTest, RotateAllIsOneUndoStepAndARefusalSaysSo) {
    ASSERT_TRUE(game.placeOrRotateOven(4, 4));
    ASSERT_TRUE(game.placeOrRotateDistributor(6, 4));
    ctrlDrag(3, 3, 7, 5);
    const std::string before = mapText(game);
    clickAction(0);
    EXPECT_EQ(game.at(4, 4).dir, S);
    EXPECT_EQ(game.at(6, 4).dir, S);
    EXPECT_EQ(state->undo.states.size(), 1u);
    EXPECT_TRUE(state->controlMessage.empty());
    EXPECT_EQ(state->multiSelection.size(), 2u);

    // A sink in the selection cannot turn: nothing turns.
    ASSERT_TRUE(game.addSink(10, 4));
    ctrlClick(10, 4);
    ASSERT_EQ(state->multiSelection.size(), 3u);
    const std::string turned = mapText(game);
    clickAction(0);
    EXPECT_TRUE(mapText(game) == turned);
    EXPECT_EQ(state->controlMessage, "DREHEN NICHT MOEGLICH");
    EXPECT_EQ(state->undo.states.size(), 1u);

    key(SDLK_z, KMOD_LCTRL);
    EXPECT_TRUE(mapText(game) == before);
}

TEST_F(MultiSelectionPressTest, SettingsOnlyForOneKindAndPressesThatPass) {
    ASSERT_TRUE(game.addSource(4, 4));
    ASSERT_TRUE(game.addSink(6, 4));
    ctrlDrag(3, 3, 7, 5);
    clickAction(1);
    EXPECT_FALSE(state->multiSettingsOpen);
    EXPECT_EQ(state->controlMessage, "NUR GLEICHE CONTROL-TYPEN");

    // A press on the summary view's empty middle goes on to the side panel, which takes it without change.
    const SDL_Rect blank{state->content.x + 20, state->content.y + 300, 2, 2};
    click(blank);
    EXPECT_EQ(state->multiSelection.size(), 2u);

    ctrlClick(6, 4); // the sink out: sources only
    clickAction(1);
    ASSERT_TRUE(state->multiSettingsOpen);
    EXPECT_TRUE(state->controlMessage.empty());
    click(blank); // swallowed by the settings view
    EXPECT_TRUE(state->multiSettingsOpen);
    clickAction(2); // back
    EXPECT_FALSE(state->multiSettingsOpen);
    EXPECT_EQ(state->multiSelection.size(), 1u);
}

TEST_F(MultiSelectionPressTest, DeleteTakesMachinesWiresAndCargoInOneUndoStep) {
    ASSERT_TRUE(game.placeGenerator(4, 4));
    ASSERT_TRUE(game.placePowerPole(8, 4));
    ASSERT_TRUE(game.togglePowerLink(4, 4, 8, 4));
    ASSERT_TRUE(game.placeOrRotateDistributor(4, 8)); // branch (4, 9)
    Tile& belt = game.at(6, 8);
    belt.type = BELT;
    belt.dir = E;
    game.nextProducerNumber = std::max<uint64_t>(game.nextProducerNumber, 1000);
    game.items.emplace_back(6, 8, E, LOG).id = {900, 1, ""};
    game.items.emplace_back(4, 9, E, LOG).id = {900, 2, ""};
    ASSERT_TRUE(readsBack(game));
    ctrlClick(4, 4);
    ctrlClick(4, 9);
    ctrlClick(6, 8);
    state->selectControl(8, 4); // a machine panel open beside the selection
    const std::string before = mapText(game);
    clickAction(2);
    EXPECT_TRUE(state->multiSelection.empty());
    EXPECT_FALSE(state->anyControlMenuOpen());
    EXPECT_EQ(game.at(4, 4).type, EMPTY);
    EXPECT_EQ(game.at(4, 8).type, EMPTY);
    EXPECT_EQ(game.at(4, 9).type, EMPTY);
    EXPECT_EQ(game.at(6, 8).type, EMPTY);
    EXPECT_EQ(game.at(8, 4).type, POWER_POLE);
    EXPECT_TRUE(game.powerConnections.empty());
    EXPECT_TRUE(game.items.empty());
    EXPECT_EQ(state->undo.states.size(), 1u);
    EXPECT_TRUE(readsBack(game));
    key(SDLK_z, KMOD_LCTRL);
    EXPECT_TRUE(mapText(game) == before);
}

// One row per setting of the settings view: three machines of one kind, the third picked by its branch half
// where it has one, one click on the option; all three change in one undo step.
struct SettingRow {
    const char* name;
    // Places the machine with its main cell at (x, y); index 0 to 2 lets rows vary the starting state.
    std::function<void(Game&, int x, int y, int index)> place;
    std::function<SDL_Rect(SDL_Rect content)> option;
    std::function<bool(const Tile&)> changed;
    bool twoCell = false;
};

void putBelt(Game& g, int x, int y, int speed) {
    Tile& t = g.at(x, y);
    t.type = BELT;
    t.dir = E;
    t.beltSpeed = speed;
}
void placeArm(Game& g, int x, int y, int index) {
    ASSERT_TRUE(g.placeOrRotateArm(x, y));
    if (index == 1) {
        ASSERT_TRUE(g.placeOrRotateArm(x, y)); // another direction
    }
}
void placeMixer(Game& g, int x, int y, int) {
    ASSERT_TRUE(g.placeOrRotateMixer(x, y));
    g.at(x, y).mixerSchedule = 1;
}
void placeDistributor(Game& g, int x, int y, int index) {
    ASSERT_TRUE(g.placeOrRotateDistributor(x, y));
    if (index == 1) g.at(x, y).distributorSignalControlled = true;
}

std::vector<SettingRow> settingRows() {
    return {
        {"belt speed",
         [](Game& g, int x, int y, int i) {
             putBelt(g, x, y, std::array{1, 2, 5}[i]);
         },
         [](SDL_Rect c) { return beltSpeedOptionRect(c, 4); }, [](const Tile& t) { return t.beltSpeed == 4; }},
        {"merge priority", [](Game& g, int x, int y, int) { putBelt(g, x, y, 3); },
         [](SDL_Rect c) { return beltPriorityOptionRect(c, 2); },
         [](const Tile& t) { return t.mergePriority == beltPriorityDirection(2); }},
        {"source on",
         [](Game& g, int x, int y, int i) {
             ASSERT_TRUE(g.addSource(x, y));
             g.at(x, y).sourceActive = i == 1;
         },
         [](SDL_Rect c) { return sourceToggleRect(c); }, [](const Tile& t) { return t.sourceActive; }},
        {"source cargo", [](Game& g, int x, int y, int) { ASSERT_TRUE(g.addSource(x, y)); },
         [](SDL_Rect c) { return sourceCargoOptionRect(c, 4); },
         [](const Tile& t) { return t.cargo == static_cast<CargoType>(4); }},
        {"sink off",
         [](Game& g, int x, int y, int i) {
             ASSERT_TRUE(g.addSink(x, y));
             g.at(x, y).sinkActive = i != 1;
         },
         [](SDL_Rect c) { return sourceToggleRect(c); }, [](const Tile& t) { return !t.sinkActive; }},
        {"oven input", [](Game& g, int x, int y, int) { ASSERT_TRUE(g.placeOrRotateOven(x, y)); },
         [](SDL_Rect c) { return processorOptionRect(c, 1); },
         [](const Tile& t) { return (t.ovenAcceptMask & cargoBit(PLANKS)) == 0; }},
        {"smelter input", [](Game& g, int x, int y, int) { ASSERT_TRUE(g.placeOrRotateSmelter(x, y)); },
         [](SDL_Rect c) { return processorOptionRect(c, 2); },
         [](const Tile& t) { return (t.smelterAcceptMask & cargoBit(COAL)) == 0; }},
        {"filler accept", [](Game& g, int x, int y, int) { ASSERT_TRUE(g.placeOrRotateFiller(x, y)); },
         [](SDL_Rect c) { return fillerOptionRect(c); }, [](const Tile& t) { return !t.fillerAccept; }},
        {"storage output", [](Game& g, int x, int y, int) { ASSERT_TRUE(g.placeOrRotateStorage(x, y)); },
         [](SDL_Rect c) { return storageOutputRect(c); }, [](const Tile& t) { return t.storageOutput; }},
        {"storage cargo", [](Game& g, int x, int y, int) { ASSERT_TRUE(g.placeOrRotateStorage(x, y)); },
         [](SDL_Rect c) { return sourceOptionRect(c, 3); },
         [](const Tile& t) { return (t.storageAcceptMask & (1u << 3)) == 0; }},
        {"arm all cargo",
         [](Game& g, int x, int y, int i) {
             placeArm(g, x, y, i);
             g.at(x, y).armCargoMask = 0;
         },
         [](SDL_Rect c) { return armOptionRect(c, 13); }, [](const Tile& t) { return t.armCargoMask == 8191u; }},
        {"arm no cargo", placeArm, [](SDL_Rect c) { return armOptionRect(c, 14); },
         [](const Tile& t) { return t.armCargoMask == 0u; }},
        {"arm cargo filter", placeArm, [](SDL_Rect c) { return armOptionRect(c, 5); },
         [](const Tile& t) { return (t.armCargoMask & (1u << 5)) == 0; }},
        {"arm grab side", placeArm, [](SDL_Rect c) { return armGrabOptionRect(c, 0); },
         [](const Tile& t) {
             return (t.armGrabMask & dirBit(t.dir)) == 0 && (t.armGrabMask & dirBit(oppositeDir(t.dir)));
         }},
        {"arm return mode", placeArm, [](SDL_Rect c) { return armReturnOptionRect(c, 2); },
         [](const Tile& t) { return t.armReturnMode == 2; }},
        {"arm signal mode", placeArm, [](SDL_Rect c) { return armSignalModeRect(c); },
         [](const Tile& t) { return t.armSignalContinuous && t.armSignalPulses == 0; }},
        {"mixer main weight", placeMixer, [](SDL_Rect c) { return mixerWeightRect(c, false, 3); },
         [](const Tile& t) { return t.mixerMainWeight == 3 && t.mixerSchedule < 4; }, true},
        {"mixer branch weight", placeMixer, [](SDL_Rect c) { return mixerWeightRect(c, true, 4); },
         [](const Tile& t) { return t.mixerBranchWeight == 4 && t.mixerSchedule < 5; }, true},
        {"distributor mode", placeDistributor, [](SDL_Rect c) { return distributorModeRect(c); },
         [](const Tile& t) { return distributorMode(t) == 1; }, true},
        {"distributor branch cargo", placeDistributor, [](SDL_Rect c) { return distributorCargoRect(c, 2); },
         [](const Tile& t) { return distributorMode(t) == 1 && (t.distributorBranchMask & cargoBit(COAL)) != 0; },
         true},
    };
}

TEST_F(MultiSelectionPressTest, EverySettingReachesAllThreeMachinesInOneUndoStep) {
    const std::array<int, 3> xs{4, 8, 12};
    for (const SettingRow& row : settingRows()) {
        SCOPED_TRACE(row.name);
        game.resetMap();
        state->undo.states.clear();
        state->multiSelection.clear();
        state->multiSettingsOpen = false;
        for (int i = 0; i < 3; ++i) row.place(game, xs[static_cast<std::size_t>(i)], 4, i);
        // The first machine never holds the new value yet; the others may.
        ASSERT_FALSE(row.changed(game.at(xs[0], 4)));
        ASSERT_TRUE(readsBack(game));
        ctrlClick(xs[0], 4);
        ctrlClick(xs[1], 4);
        if (row.twoCell) {
            // The third by its branch half.
            const Game::ControlMove lifted = game.controlMoveAt(xs[2], 4);
            ASSERT_EQ(lifted.cells.size(), 2u);
            ctrlClick(lifted.cells[1].x, lifted.cells[1].y);
            ASSERT_EQ(state->multiSelection.entries.back().control.anchorY, 5);
        } else {
            ctrlClick(xs[2], 4);
        }
        ASSERT_EQ(state->multiSelection.size(), 3u);
        clickAction(1);
        ASSERT_TRUE(state->multiSettingsOpen);
        const std::string before = mapText(game);
        click(row.option(state->content));
        EXPECT_TRUE(state->multiSettingsOpen);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(row.changed(game.at(xs[static_cast<std::size_t>(i)], 4))) << i;
        EXPECT_EQ(state->undo.states.size(), 1u);
        EXPECT_TRUE(readsBack(game));
        key(SDLK_z, KMOD_LCTRL);
        EXPECT_TRUE(mapText(game) == before);
    }
}

TEST_F(MultiSelectionPressTest, BeltSpeedRestartsTheCargoOnTheSelectedBelts) {
    for (const int x : {4, 6, 8}) putBelt(game, x, 4, 3);
    putBelt(game, 10, 4, 3);
    for (const int x : {4, 6, 8, 10}) game.items.emplace_back(x, 4, E, LOG).beltCredit = 2;
    ctrlDrag(4, 4, 8, 4);
    clickAction(1);
    click(beltSpeedOptionRect(state->content, 3)); // the speed they already have
    for (int i = 0; i < 3; ++i) EXPECT_EQ(game.items[static_cast<std::size_t>(i)].beltCredit, 0) << i;
    EXPECT_EQ(game.items[3].beltCredit, 2);
}

TEST_F(MultiSelectionPressTest, GrabSideFollowsEachArmsOwnDirection) {
    ASSERT_TRUE(game.placeOrRotateArm(4, 4));
    ASSERT_TRUE(game.placeOrRotateArm(8, 4));
    ASSERT_TRUE(game.placeOrRotateArm(8, 4));
    ASSERT_NE(game.at(4, 4).dir, game.at(8, 4).dir);
    // The first arm does not grab from the side it faces; the second does.
    game.at(4, 4).armGrabMask &= ~dirBit(game.at(4, 4).dir);
    ctrlClick(4, 4);
    ctrlClick(8, 4);
    clickAction(1);
    click(armGrabOptionRect(state->content, 0));
    for (const int x : {4, 8}) {
        const Tile& arm = game.at(x, 4);
        EXPECT_NE(arm.armGrabMask & dirBit(arm.dir), 0u) << x;
    }
}

} // namespace
