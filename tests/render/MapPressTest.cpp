// Mouse presses through the dispatch order: which element takes a press decides whether a tool is applied, a
// control is inspected or nothing happens on the map.

#include "main/MapPress.h"

#include "PressFixture.h"
#include "main/AppState.h"
#include "ui/SidebarLayout.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

class MapPressTest : public PressFixture {
protected:
    // A press at a screen point; `which` may carry a demo runner marker.
    void pressAt(int x, int y, uint8_t button = SDL_BUTTON_LEFT, uint32_t which = 0) {
        SDL_Event event = buttonEvent(SDL_MOUSEBUTTONDOWN, x, y, button);
        event.button.which = which;
        handleMousePress(*state, event);
    }
    // A press on the centre of a map tile (camera at the origin, 32 pixels per tile), or at a row within it.
    void pressTile(int tx, int ty, uint8_t button = SDL_BUTTON_LEFT, uint32_t which = 0, int row = 16) {
        pressAt(tx * 32 + 16, ty * 32 + row, button, which);
    }
    void withTool(Tool tool) { state->activeTool = tool; }
};

TEST_F(MapPressTest, BuildToolPlacesThenInspectsAndShiftTurns) {
    withTool(Tool::OVEN);
    pressTile(5, 5);
    ASSERT_EQ(game.at(5, 5).type, OVEN);
    EXPECT_EQ(game.at(5, 5).dir, E);
    EXPECT_FALSE(state->ovenMenuOpen);

    // A plain click on the standing kiln opens its panel and leaves it as it is.
    pressTile(5, 5);
    EXPECT_EQ(game.at(5, 5).dir, E);
    EXPECT_TRUE(state->ovenMenuOpen);
    EXPECT_EQ(state->menuOvenX, 5);
    EXPECT_TRUE(state->inspectingLeft);

    // With Shift the tool acts on it: the kiln turns.
    SDL_SetModState(KMOD_LSHIFT);
    pressTile(5, 5);
    EXPECT_EQ(game.at(5, 5).dir, S);
    SDL_SetModState(KMOD_NONE);

    // The demo runner's Shift marker counts as Shift held.
    pressTile(5, 5, SDL_BUTTON_LEFT, DemoRunner::SHIFT_EVENT_MARKER);
    EXPECT_EQ(game.at(5, 5).dir, W);
}

TEST_F(MapPressTest, EveryMachineToolPlacesItsKind) {
    const struct {
        Tool tool;
        TileType type;
    } cases[] = {
        {Tool::SOURCE, SOURCE},
        {Tool::SINK, SINK},
        {Tool::ARM, ARM},
        {Tool::LONG_ARM, LONG_ARM},
        {Tool::DISTRIBUTOR, DISTRIBUTOR_IN},
        {Tool::MIXER, MIXER_MAIN},
        {Tool::OVEN, OVEN},
        {Tool::SMELTER, SMELTER},
        {Tool::FILLER, FILLER},
        {Tool::STORAGE, STORAGE},
        {Tool::SHOP, SHOP},
        {Tool::EJECTOR, EJECTOR},
        {Tool::INJECTION_MOLDER, INJECTION_MOLDER},
        {Tool::COAL_GENERATOR, COAL_GENERATOR},
        {Tool::POWER_POLE, POWER_POLE},
        {Tool::POWER_SUPPLY, POWER_SUPPLY},
        {Tool::SENSOR, SENSOR},
        {Tool::LOGIC_AND, LOGIC_AND},
        {Tool::LOGIC_OR, LOGIC_OR},
        {Tool::LOGIC_XOR, LOGIC_XOR},
        {Tool::LOGIC_NOT, LOGIC_NOT},
        {Tool::SIGNAL_LAMP, SIGNAL_LAMP},
        {Tool::LOGIC_COUNTER, LOGIC_COUNTER},
        {Tool::LOGIC_TIMER, LOGIC_TIMER},
        {Tool::LOGIC_CLOCK, LOGIC_CLOCK},
        {Tool::LOGIC_SWITCH, LOGIC_SWITCH},
        {Tool::LOGIC_BUTTON, LOGIC_BUTTON},
        {Tool::LOGIC_STEPPER, LOGIC_STEPPER},
        {Tool::LOGIC_RS, LOGIC_RS},
    };
    // The view is 22 tiles wide: two tiles apart, ten to a row.
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tool));
        const int tx = 1 + 2 * (i % 10);
        const int ty = 2 + 3 * (i / 10);
        withTool(c.tool);
        pressTile(tx, ty);
        EXPECT_EQ(game.at(tx, ty).type, c.type);
        ++i;
    }
}

TEST_F(MapPressTest, SelectToolAndOffGridPressesChangeNothing) {
    std::string before;
    game.writeMap(before);
    withTool(Tool::SELECT);
    pressTile(5, 5);
    withTool(Tool::OVEN);
    state->cameraX = 32 * GRID_W - state->viewportW + 64; // the view reaches two columns past the map
    pressAt(state->viewportW - 10, 100);
    std::string after;
    game.writeMap(after);
    EXPECT_EQ(before, after);
}

TEST_F(MapPressTest, ElementsAboveTheMapTakeThePressFirst) {
    withTool(Tool::OVEN);
    const struct {
        const char* what;
        void (*open)(AppState&);
    } blockers[] = {
        {"sensor cargo picker", [](AppState& s) { s.sensorCargoPickerOpen = true; }},
        {"map menu", [](AppState& s) { s.mapPanel.stage = MapSidebar::Stage::Main; }},
        {"blueprint copy mode", [](AppState& s) { s.blueprintSelecting = true; }},
        {"blueprint paste mode", [](AppState& s) { s.blueprintPasting = true; }},
    };
    for (const auto& b : blockers) {
        SCOPED_TRACE(b.what);
        b.open(*state);
        pressTile(5, 5);
        EXPECT_EQ(game.at(5, 5).type, EMPTY);
        state->sensorCargoPickerOpen = false;
        state->mapPanel.stage = MapSidebar::Stage::Closed;
        state->blueprintSelecting = state->blueprintPasting = state->blueprintDragging = false;
    }

    // A press inside the side panel never reaches the map, whatever lies under it.
    pressAt(state->panel.x + 20, 300);
    for (int x = 0; x < GRID_W; ++x) {
        for (int y = 0; y < GRID_H; ++y) ASSERT_NE(game.at(x, y).type, OVEN);
    }
}

TEST_F(MapPressTest, BlueprintCopyModeStartsTheRectangle) {
    state->blueprintSelecting = true;
    pressTile(7, 4);
    EXPECT_TRUE(state->blueprintDragging);
    EXPECT_EQ(state->blueprintStartX, 7);
    EXPECT_EQ(state->blueprintStartY, 4);
    EXPECT_EQ(state->blueprintEndX, 7);
    EXPECT_EQ(state->blueprintEndY, 4);
}

TEST_F(MapPressTest, CtrlPressStartsSelectionRectangleInsteadOfTool) {
    withTool(Tool::OVEN);
    state->buildingLeft = true;
    SDL_SetModState(KMOD_LCTRL);
    pressTile(6, 2);
    EXPECT_EQ(game.at(6, 2).type, EMPTY);
    EXPECT_TRUE(state->multiSelecting);
    EXPECT_EQ(state->multiStartX, 6);
    EXPECT_EQ(state->multiEndY, 2);
    EXPECT_FALSE(state->buildingLeft);

    // The runner's Ctrl marker is the same gesture.
    SDL_SetModState(KMOD_NONE);
    state->multiSelecting = false;
    pressTile(9, 2, SDL_BUTTON_LEFT, DemoRunner::CTRL_EVENT_MARKER);
    EXPECT_TRUE(state->multiSelecting);
    EXPECT_EQ(game.at(9, 2).type, EMPTY);
}

TEST_F(MapPressTest, PowerOverviewClosesOnOutsidePressWhichStillPlaces) {
    withTool(Tool::OVEN);
    state->powerOverviewOpen = true;
    pressTile(5, 5);
    EXPECT_FALSE(state->powerOverviewOpen);
    EXPECT_EQ(game.at(5, 5).type, OVEN);

    // A right press only closes it.
    state->powerOverviewOpen = true;
    pressTile(6, 5, SDL_BUTTON_RIGHT);
    EXPECT_FALSE(state->powerOverviewOpen);
}

TEST_F(MapPressTest, RightPressWithDirectionPanelOnlyClosesIt) {
    state->directionMenuOpen = true;
    state->buildingLeft = true;
    pressTile(5, 5, SDL_BUTTON_RIGHT);
    EXPECT_FALSE(state->directionMenuOpen);
    EXPECT_FALSE(state->buildingLeft);
    EXPECT_FALSE(state->deletingLeft);
}

TEST_F(MapPressTest, RightPressInPanelClosesPanels) {
    ASSERT_TRUE(game.placeOrRotateOven(5, 5));
    ASSERT_TRUE(state->selectControl(5, 5));
    pressAt(state->panel.x + 40, 400, SDL_BUTTON_RIGHT);
    EXPECT_FALSE(state->ovenMenuOpen);
    EXPECT_EQ(state->selectedControlX, -1);
}

TEST_F(MapPressTest, MiddlePressPansAndBeltClickLaysABareBelt) {
    pressTile(5, 5, SDL_BUTTON_MIDDLE);
    EXPECT_TRUE(state->panning);
    EXPECT_EQ(game.at(5, 5).type, EMPTY);

    withTool(Tool::BELT);
    pressTile(8, 8);
    EXPECT_EQ(game.at(8, 8).type, BELT);
    EXPECT_EQ(game.at(8, 8).dir, NONE);
    EXPECT_TRUE(state->buildingLeft);
    EXPECT_TRUE(state->dragUndoChanged);
    EXPECT_EQ(state->lastBX, 8);
    EXPECT_EQ(state->lastBY, 8);
}

TEST_F(MapPressTest, LogicButtonIsHeldAndSwitchPanelBandToggles) {
    withTool(Tool::LOGIC_BUTTON);
    pressTile(4, 4);
    ASSERT_EQ(game.at(4, 4).type, LOGIC_BUTTON);
    withTool(Tool::OVEN);
    pressTile(4, 4);
    EXPECT_TRUE(game.at(4, 4).logicButtonPressed);
    EXPECT_EQ(state->heldButtonX, 4);
    EXPECT_TRUE(state->controlInfoOpen);
    EXPECT_EQ(game.at(4, 4).type, LOGIC_BUTTON); // the tool did not act
    EXPECT_TRUE(state->releaseLogicButton());
    EXPECT_FALSE(game.at(4, 4).logicButtonPressed);

    withTool(Tool::LOGIC_SWITCH);
    pressTile(6, 4);
    ASSERT_EQ(game.at(6, 4).type, LOGIC_SWITCH);
    ASSERT_TRUE(state->selectControl(6, 4));
    const bool on = game.at(6, 4).logicSwitchOn;
    const SDL_Rect content = state->content;
    // Just above the band, nothing; inside it, a toggle at the press.
    pressAt(content.x + 50, content.y + 129);
    EXPECT_EQ(game.at(6, 4).logicSwitchOn, on);
    pressAt(content.x + 50, content.y + 130);
    EXPECT_EQ(game.at(6, 4).logicSwitchOn, !on);
    pressAt(content.x + 50, content.y + 159);
    EXPECT_EQ(game.at(6, 4).logicSwitchOn, on);
}

TEST_F(MapPressTest, LineToolsDoNotPressLogicSwitches) {
    ASSERT_TRUE(controlFor(LOGIC_SWITCH).place(game, 6, 4));
    withTool(Tool::SIGNAL_CONTROL_LINE);
    pressTile(6, 4);
    EXPECT_FALSE(game.at(6, 4).logicSwitchOn);
    EXPECT_FALSE(state->controlInfoOpen); // wire tools never inspect
    EXPECT_EQ(state->powerLineStartX, 6);
}

TEST_F(MapPressTest, PowerLineTwoClicksWithMessages) {
    ASSERT_TRUE(game.placeGenerator(2, 2));
    ASSERT_TRUE(game.placePowerPole(6, 2));
    ASSERT_TRUE(game.placePowerPole(20, 2));
    withTool(Tool::POWER_LINE);

    pressTile(4, 4); // empty: a hint, nothing pending
    EXPECT_EQ(state->controlMessage, "GENERATOR, MAST ODER 5V-NETZTEIL WAEHLEN");
    EXPECT_EQ(state->powerLineStartX, -1);

    pressTile(2, 2);
    EXPECT_EQ(state->powerLineStartX, 2);
    EXPECT_EQ(state->controlMessage, "ZWEITEN ENDPUNKT WAEHLEN - GLEICHES PAAR ENTFERNT DAS KABEL");
    pressTile(4, 4); // an unsuitable tile keeps the pending end
    EXPECT_EQ(state->powerLineStartX, 2);
    pressTile(6, 2);
    EXPECT_EQ(state->controlMessage, "STROMLEITUNG GESETZT");
    EXPECT_TRUE(game.hasPowerLink(2, 2, 6, 2));
    EXPECT_EQ(state->powerLineStartX, -1);

    pressTile(6, 2);
    pressTile(2, 2);
    EXPECT_EQ(state->controlMessage, "STROMLEITUNG ENTFERNT");
    EXPECT_FALSE(game.hasPowerLink(2, 2, 6, 2));

    pressTile(6, 2);
    pressTile(20, 2); // 14 tiles apart
    EXPECT_EQ(state->controlMessage, "VERBINDUNG NICHT MOEGLICH MAXIMAL 10 KACHELN");
    EXPECT_EQ(state->powerLineStartX, -1);
    EXPECT_TRUE(game.powerLinks().empty());
}

TEST_F(MapPressTest, ControlWireTakesTheGateInputChosenAtTheFirstClick) {
    ASSERT_TRUE(controlFor(LOGIC_AND).place(game, 5, 5));
    withTool(Tool::SENSOR);
    pressTile(9, 5);
    ASSERT_EQ(game.at(9, 5).type, SENSOR);

    withTool(Tool::SIGNAL_CONTROL_LINE);
    pressTile(5, 5, SDL_BUTTON_LEFT, 0, 24); // lower half of the gate: input B
    EXPECT_EQ(state->signalStartInput, 1);
    pressTile(9, 5, SDL_BUTTON_LEFT, 0, 4); // the sensor's upper half must not matter
    EXPECT_EQ(state->controlMessage, "SCHALTLEITUNG GESETZT");
    ASSERT_EQ(game.signalConnections.size(), 1u);
    const PowerConnection& wire = game.signalConnections[0];
    EXPECT_EQ(wire.ax, 9);
    EXPECT_EQ(wire.bx, 5);
    EXPECT_EQ(wire.input, 1);

    // The same pair again removes it; a second wire into the taken input is refused.
    pressTile(9, 5);
    pressTile(5, 5, SDL_BUTTON_LEFT, 0, 24);
    EXPECT_EQ(state->controlMessage, "SCHALTLEITUNG ENTFERNT");
    EXPECT_TRUE(game.signalConnections.empty());
}

TEST_F(MapPressTest, SensorIsNotBuiltOverABridgeMiddleOrCargo) {
    // A bridge middle whose ground is EMPTY.
    game.at(5, 5).bridgePart = 1;
    game.at(5, 5).bridgeDir = E;
    game.items.emplace_back(7, 5, E, LOG);
    withTool(Tool::SENSOR);
    SDL_SetModState(KMOD_LSHIFT); // past the inspection of the bridge
    pressTile(5, 5);
    pressTile(7, 5);
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(game.at(5, 5).type, EMPTY);
    EXPECT_EQ(game.at(5, 5).bridgePart, 1);
    EXPECT_EQ(game.at(7, 5).type, EMPTY);
    pressTile(8, 5);
    EXPECT_EQ(game.at(8, 5).type, SENSOR);
    EXPECT_EQ(game.at(8, 5).dir, E);
}

TEST_F(MapPressTest, PlainClickOnCargoOpensItsPanelInsteadOfBuilding) {
    Item item(10, 6, E, IRON_ORE);
    item.visualX = 10.0f;
    item.visualY = 6.0f;
    item.id.source = 7;
    item.id.serial = 3;
    game.items.push_back(item);
    withTool(Tool::OVEN);
    pressTile(10, 6);
    EXPECT_TRUE(state->cargoInfoOpen);
    EXPECT_EQ(state->infoCargo, IRON_ORE);
    EXPECT_EQ(state->infoId.serial, 3u);
    EXPECT_EQ(game.at(10, 6).type, EMPTY);

    // With Alt the cargo is not picked; the kiln's own rule then refuses the cell with cargo on it.
    state->cargoInfoOpen = false;
    SDL_SetModState(KMOD_LALT);
    pressTile(10, 6);
    EXPECT_FALSE(state->cargoInfoOpen);
}

TEST_F(MapPressTest, PinsFollowThePointerWithinTheTile) {
    EXPECT_EQ(inputPinAt(15, 0, 32), 0);
    EXPECT_EQ(inputPinAt(16, 0, 32), 1);
    EXPECT_EQ(inputPinAt(10, 12, 32), 1); // camera offset moves the pointer into the lower half
    EXPECT_EQ(outputPinAt(7, 0, 32), 0);
    EXPECT_EQ(outputPinAt(8, 0, 32), 1);
    EXPECT_EQ(outputPinAt(31, 0, 32), 3);
    EXPECT_EQ(outputPinAt(33, 0, 28), 0);
    EXPECT_EQ(outputPinAt(27, 0, 28), 3);
}

TEST_F(MapPressTest, StepsAreNamedAndEndWithTheMap) {
    const auto steps = pressSteps();
    ASSERT_FALSE(steps.empty());
    EXPECT_STREQ(steps.back().name, "map");
    for (const PressStep& step : steps) {
        EXPECT_NE(step.handle, nullptr);
        EXPECT_NE(std::string(step.name), "");
    }
}

} // namespace

namespace {

// The head's two buttons: the power overview button toggles its panel, the close box closes an open panel and takes
// presses only while it is drawn.
TEST_F(MapPressTest, HeadButtonsToggleThePowerOverviewAndClosePanels) {
    const SDL_Rect power = powerOverviewButtonRect(state->panel);
    const SDL_Rect close = sidebarCloseRect(state->panel);
    withTool(Tool::OVEN);
    pressTile(5, 5);
    pressTile(5, 5);
    ASSERT_TRUE(state->ovenMenuOpen);

    pressAt(power.x + power.w / 2, power.y + power.h / 2);
    EXPECT_TRUE(state->powerOverviewOpen);
    EXPECT_FALSE(state->ovenMenuOpen);
    EXPECT_EQ(state->selectedControlX, -1);
    pressAt(power.x + 1, power.y + 1);
    EXPECT_FALSE(state->powerOverviewOpen);

    pressTile(5, 5);
    ASSERT_TRUE(state->ovenMenuOpen);
    ASSERT_TRUE(state->sidebarCloseShown());
    pressAt(close.x + close.w / 2, close.y + close.h / 2);
    EXPECT_FALSE(state->ovenMenuOpen);
    EXPECT_FALSE(state->sidebarCloseShown());
    EXPECT_EQ(game.at(5, 5).type, OVEN);

    // The map menu takes every press while it is open, the power button's included.
    state->mapPanel.openMain();
    pressAt(power.x + 5, power.y + 5);
    EXPECT_FALSE(state->powerOverviewOpen);
}

} // namespace
