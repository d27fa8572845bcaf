// The floating toolbar: its rectangles for a few window sizes, the hit tests that drawing, presses and the demo
// runner share, presses on its buttons through the press order, and its frame read back at exact pixels.

#include "ui/Toolbar.h"
#include "Localization.h"
#include "RenderFixture.h"
#include "main/AppState.h"
#include "main/DemoRunner.h"
#include "main/MapPress.h"
#include "render/Font.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace {

void expectRect(SDL_Rect got, SDL_Rect want, const std::string& what) {
    EXPECT_EQ(got.x, want.x) << what;
    EXPECT_EQ(got.y, want.y) << what;
    EXPECT_EQ(got.w, want.w) << what;
    EXPECT_EQ(got.h, want.h) << what;
}

SDL_Point centre(SDL_Rect r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

constexpr int T(Tool tool) {
    return static_cast<int>(tool);
}

// ---- Tool list ------------------------------------------------------------------------------------------------

TEST(ToolList, GroupOfEveryValue) {
    for (int value = -2; value <= 50; ++value) {
        int want = -1;
        if (value == T(Tool::WATER_SOURCE) || value == T(Tool::WATER_PIPE)) want = WATER_TOOL_GROUP;
        if (value == T(Tool::COAL_GENERATOR) || value == T(Tool::POWER_POLE) || value == T(Tool::POWER_LINE) ||
            value == T(Tool::POWER_SUPPLY) || value == T(Tool::DC_LINE)) {
            want = POWER_TOOL_GROUP;
        }
        if (value >= T(Tool::SENSOR) && value <= T(Tool::SIGNAL_CONTROL_LINE)) want = SIGNAL_TOOL_GROUP;
        if (value >= 28 && value <= 39) want = LOGIC_TOOL_GROUP;
        EXPECT_EQ(toolGroup(value), want) << value;
    }
    // Every grouped tool sits in its group's slot list exactly once; the group buttons head no group of their own.
    int grouped = 0;
    for (int group = WATER_TOOL_GROUP; group <= LOGIC_TOOL_GROUP; ++group) {
        for (int slot = 0; slot < toolGroupToolCount(group); ++slot) {
            const Tool tool = toolGroupTool(group, slot);
            EXPECT_EQ(toolGroup(tool), group) << slot;
            EXPECT_EQ(toolGroupSlot(T(tool)), slot) << T(tool);
            ++grouped;
        }
    }
    EXPECT_EQ(grouped, 2 + 5 + 3 + 12);
    EXPECT_EQ(toolGroupTool(POWER_TOOL_GROUP, 3), Tool::POWER_SUPPLY);
    EXPECT_EQ(toolGroupTool(POWER_TOOL_GROUP, 4), Tool::DC_LINE);
    EXPECT_EQ(toolGroupTool(LOGIC_TOOL_GROUP, 11), Tool::LOGIC_RS);
}

TEST(ToolList, LabelsAndGroupTitles) {
    const struct {
        Tool tool;
        const char* label;
    } cases[] = {
        {Tool::SOURCE, "QUELLE"},
        {Tool::DELETE, "DELETE"},
        {Tool::OVEN, "VERKOHLUNGSOFEN"},
        {Tool::FILLER, "ABFUELLANLAGE"},
        {Tool::BELT_SPEED, "BANDTEMPO"},
        {Tool::POWER_LINE, "STROMLEITUNG"},
        {Tool::RESERVED_TOOL_27, ""},
        {Tool::LOGIC_AND, "UND"},
        {Tool::LOGIC_STEPPER, "SCHRITTSCHALTER"},
        {Tool::LOGIC_RS, "RS-SPEICHER"},
        {Tool::POWER_SUPPLY, "5V-NETZTEIL"},
        {Tool::DC_LINE, "5V-LEITUNG"},
        {Tool::SELECT, "AUSWAHL"},
    };
    for (const auto& c : cases) EXPECT_STREQ(toolLabel(c.tool), c.label) << T(c.tool);
    EXPECT_EQ(TOOL_LABELS.size(), 43u);
    EXPECT_STREQ(toolLabel(43), "");
    EXPECT_STREQ(toolLabel(-1), "");
    EXPECT_STREQ(toolGroupTitle(WATER_TOOL_GROUP), "WASSER");
    EXPECT_STREQ(toolGroupTitle(POWER_TOOL_GROUP), "STROM");
    EXPECT_STREQ(toolGroupTitle(SIGNAL_TOOL_GROUP), "SIGNAL");
    EXPECT_STREQ(toolGroupTitle(LOGIC_TOOL_GROUP), "LOGIK");
}

// ---- Rectangles -----------------------------------------------------------------------------------------------

TEST(ToolbarRects, MainBarEditRowAndTimeButtons) {
    const int tx = 30, ty = 40;
    expectRect(toolbarRect(tx, ty), {30, 40, 224, 423}, "body");
    expectRect(toolbarDragRect(tx, ty), {30, 40, 224, 20}, "header");
    const struct {
        int value;
        SDL_Rect want;
    } cases[] = {
        {T(Tool::SELECT), {38, 68, 64, 40}},       // slot 0
        {T(Tool::SOURCE), {110, 68, 64, 40}},      // slot 1
        {T(Tool::BELT), {38, 109, 64, 40}},        // slot 3: second row, one pixel between rows
        {T(Tool::EJECTOR), {110, 273, 64, 40}},    // slot 16
        {WATER_TOOL_GROUP, {182, 273, 64, 40}},    // slot 17
        {LOGIC_TOOL_GROUP, {182, 314, 64, 40}},    // slot 20, the last build button
        {T(Tool::DELETE), {38, 373, 64, 32}},      // edit row
        {T(Tool::BELT_SPEED), {110, 373, 64, 32}}, //
        {T(Tool::DIRECTION), {182, 373, 64, 32}},  //
        {T(Tool::RESERVED_TOOL_27), {0, 0, 0, 0}}, // no button
        {47, {0, 0, 0, 0}},
        {-1, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) expectRect(toolRect(c.value, tx, ty, 704, 768), c.want, std::to_string(c.value));
    expectRect(timeControlRect(0, tx, ty), {38, 435, 26, 24}, "pause");
    expectRect(timeControlRect(4, tx, ty), {150, 435, 26, 24}, "single step");
    // Everything lies inside the body.
    const SDL_Rect body = toolbarRect(tx, ty);
    for (int value = 0; value <= LOGIC_TOOL_GROUP; ++value) {
        if (toolGroup(value) >= 0 || value == T(Tool::RESERVED_TOOL_27)) continue;
        const SDL_Rect r = toolRect(value, tx, ty, 704, 768);
        EXPECT_TRUE(SDL_HasIntersection(&r, &body) && r.x + r.w <= body.x + body.w && r.y + r.h <= body.y + body.h)
            << value;
    }
}

TEST(ToolbarRects, PopupsForSeveralViews) {
    const struct {
        const char* what;
        int group, tx, ty, vw, vh;
        int columns;
        SDL_Rect want;
    } cases[] = {
        // 1024 x 768 window: room on the right; the tall logic popup is pushed up above the bottom bar.
        {"water 1024x768", WATER_TOOL_GROUP, 0, 0, 704, 768, 1, {232, 267, 168, 124}},
        {"power 1024x768", POWER_TOOL_GROUP, 0, 0, 704, 768, 1, {232, 267, 168, 268}},
        {"logic 1024x768", LOGIC_TOOL_GROUP, 0, 0, 704, 768, 1, {232, 110, 168, 604}},
        // 980 x 480: eight rows fit, so two columns of six.
        {"logic 980x480", LOGIC_TOOL_GROUP, 0, 0, 660, 480, 2, {232, 110, 336, 316}},
        // Toolbar at the right edge: the popup opens to its left.
        {"signal at right edge", SIGNAL_TOOL_GROUP, 436, 10, 660, 480, 1, {260, 254, 168, 172}},
        {"logic at right edge", LOGIC_TOOL_GROUP, 436, 0, 660, 480, 2, {92, 110, 336, 316}},
        // A view 200 pixels high: two rows, six columns, as wide as the view allows, pinned at its left.
        {"logic 200 high", LOGIC_TOOL_GROUP, 0, 0, 660, 200, 6, {0, 22, 660, 124}},
        // Not even room for the popup above the bottom bar: it stays at the top.
        {"power 300 high", POWER_TOOL_GROUP, 0, 0, 660, 300, 1, {232, 0, 168, 268}},
        {"no group", 42, 0, 0, 704, 768, 1, {0, 0, 0, 0}},
        {"no group above", 47, 0, 0, 704, 768, 1, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toolGroupColumns(c.group, c.vh), c.columns) << c.what;
        const SDL_Rect popup = toolGroupRect(c.group, c.tx, c.ty, c.vw, c.vh);
        expectRect(popup, c.want, c.what);
        if (popup.w == 0) continue;
        EXPECT_GE(popup.x, 0) << c.what;
        EXPECT_LE(popup.x + popup.w, c.vw) << c.what;
    }
    EXPECT_EQ(toolGroupColumns(LOGIC_TOOL_GROUP, 100), 12); // one row at least
}

TEST(ToolbarRects, ButtonsInsidePopups) {
    // 1024 x 768, toolbar at the origin: one column, buttons 152 wide, 48 apart.
    const SDL_Rect water = toolGroupRect(WATER_TOOL_GROUP, 0, 0, 704, 768);
    expectRect(toolRect(Tool::WATER_SOURCE, 0, 0, 704, 768), {water.x + 8, water.y + 28, 152, 40}, "water source");
    expectRect(toolRect(Tool::WATER_PIPE, 0, 0, 704, 768), {water.x + 8, water.y + 76, 152, 40}, "water pipe");
    const SDL_Rect power = toolGroupRect(POWER_TOOL_GROUP, 0, 0, 704, 768);
    expectRect(toolRect(Tool::POWER_SUPPLY, 0, 0, 704, 768), {power.x + 8, power.y + 28 + 3 * 48, 152, 40}, "supply");
    expectRect(toolRect(Tool::DC_LINE, 0, 0, 704, 768), {power.x + 8, power.y + 28 + 4 * 48, 152, 40}, "5 V line");
    // 980 x 480: logic in two columns, buttons (336 - 16 - 8) / 2 = 156 wide.
    const SDL_Rect logic = toolGroupRect(LOGIC_TOOL_GROUP, 0, 0, 660, 480);
    expectRect(toolRect(Tool::LOGIC_OR, 0, 0, 660, 480), {logic.x + 172, logic.y + 28, 156, 40}, "or");
    expectRect(toolRect(Tool::LOGIC_RS, 0, 0, 660, 480), {logic.x + 172, logic.y + 28 + 5 * 48, 156, 40}, "rs");
    // Every button lies inside its popup.
    for (const SDL_Point view : {SDL_Point{704, 768}, SDL_Point{660, 480}, SDL_Point{660, 200}}) {
        for (int tool = 0; tool < TOOL_COUNT; ++tool) {
            const int group = toolGroup(tool);
            if (group < 0) continue;
            const SDL_Rect popup = toolGroupRect(group, 0, 0, view.x, view.y);
            const SDL_Rect r = toolRect(tool, 0, 0, view.x, view.y);
            EXPECT_TRUE(r.w > 0 && r.x >= popup.x && r.y >= popup.y && r.x + r.w <= popup.x + popup.w &&
                        r.y + r.h <= popup.y + popup.h)
                << tool << " in a view " << view.x << " x " << view.y;
        }
    }
}

TEST(ToolbarRects, ClampKeepsTheToolbarInTheViewAboveTheBottomBar) {
    const struct {
        int x, y, vw, vh, wantX, wantY;
    } cases[] = {
        {0, 0, 704, 768, 0, 0},      {-5, -9, 704, 768, 0, 0}, {900, 900, 704, 768, 480, 291},
        {100, 50, 660, 480, 100, 3}, {10, 10, 200, 300, 0, 0}, // smaller than the toolbar: pinned to the corner
    };
    for (const auto& c : cases) {
        int x = c.x, y = c.y;
        clampToolbarPosition(x, y, c.vw, c.vh);
        EXPECT_EQ(x, c.wantX) << c.x << ", " << c.y;
        EXPECT_EQ(y, c.wantY) << c.x << ", " << c.y;
    }
}

// ---- Hit tests ------------------------------------------------------------------------------------------------

TEST(ToolbarHits, EveryButtonCentreGivesItsValueAndGapsGiveNone) {
    const int tx = 50, ty = 20, vw = 704, vh = 768;
    for (int value = 0; value <= LOGIC_TOOL_GROUP; ++value) {
        const int group = toolGroup(value);
        const SDL_Rect r = toolRect(value, tx, ty, vw, vh);
        if (r.w == 0) continue;
        const SDL_Point c = centre(r);
        EXPECT_EQ(toolAt(c.x, c.y, tx, ty, group, vw, vh), value) << value;
        // Half-open: the last column and row still hit, the next pixel does not.
        EXPECT_EQ(toolAt(r.x + r.w - 1, r.y + r.h - 1, tx, ty, group, vw, vh), value) << value;
        EXPECT_NE(toolAt(r.x + r.w, r.y + r.h - 1, tx, ty, group, vw, vh), value) << value;
        // A grouped tool is not hit while its group is closed.
        if (group >= 0) {
            EXPECT_EQ(toolAt(c.x, c.y, tx, ty, -1, vw, vh), -1) << value;
        }
    }
    // The gap between two build buttons, the header and the section titles.
    EXPECT_EQ(toolAt(tx + 75, ty + 40, tx, ty, -1, vw, vh), -1);
    EXPECT_EQ(toolAt(tx + 100, ty + 10, tx, ty, -1, vw, vh), -1);
    EXPECT_EQ(toolAt(tx + 20, ty + 322, tx, ty, -1, vw, vh), -1);
    // The popup's title area is the popup's: nothing under it, even where a toolbar button lies behind.
    const SDL_Rect logic = toolGroupRect(LOGIC_TOOL_GROUP, 0, 0, 660, 200);
    ASSERT_EQ(logic.x, 0);
    const SDL_Point belt = centre(toolRect(Tool::BELT, 0, 0, 660, 200));
    ASSERT_LT(belt.y, logic.y + logic.h);
    EXPECT_EQ(toolAt(belt.x, belt.y, 0, 0, -1, 660, 200), T(Tool::BELT));
    EXPECT_EQ(toolAt(belt.x, belt.y, 0, 0, LOGIC_TOOL_GROUP, 660, 200), T(Tool::LOGIC_AND));
    EXPECT_EQ(toolAt(logic.x + 100, logic.y + 10, 0, 0, LOGIC_TOOL_GROUP, 660, 200), -1);
}

TEST(ToolbarHits, InToolbarAndTimeButtons) {
    const int tx = 10, ty = 10;
    EXPECT_TRUE(inToolbar(10, 10, tx, ty, -1, 704, 768));
    EXPECT_TRUE(inToolbar(233, 432, tx, ty, -1, 704, 768));
    EXPECT_FALSE(inToolbar(234, 100, tx, ty, -1, 704, 768));
    EXPECT_FALSE(inToolbar(100, 433, tx, ty, -1, 704, 768));
    EXPECT_FALSE(inToolbar(9, 100, tx, ty, -1, 704, 768));
    const SDL_Rect water = toolGroupRect(WATER_TOOL_GROUP, tx, ty, 704, 768);
    EXPECT_FALSE(inToolbar(water.x + 5, water.y + 5, tx, ty, -1, 704, 768));
    EXPECT_TRUE(inToolbar(water.x + 5, water.y + 5, tx, ty, WATER_TOOL_GROUP, 704, 768));
    EXPECT_FALSE(inToolbar(water.x + water.w, water.y + 5, tx, ty, WATER_TOOL_GROUP, 704, 768));

    for (int i = 0; i < 5; ++i) {
        const SDL_Point c = centre(timeControlRect(i, tx, ty));
        EXPECT_EQ(timeControlAt(c.x, c.y, tx, ty), i);
    }
    // The two pixels between neighbouring time buttons belong to neither.
    const SDL_Rect first = timeControlRect(0, tx, ty);
    EXPECT_EQ(timeControlAt(first.x + 26, first.y + 5, tx, ty), -1);
    EXPECT_EQ(timeControlAt(first.x + 27, first.y + 5, tx, ty), -1);
    EXPECT_EQ(timeControlAt(first.x + 28, first.y + 5, tx, ty), 1);
}

// ---- Presses --------------------------------------------------------------------------------------------------

class ToolbarPressTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
    }
    void SetUp() override {
        SDL_SetModState(KMOD_NONE);
        state = std::make_unique<AppState>(game, nullptr, nullptr, 1024, 768, nullptr, false, 1.0);
        state->toolbarX = 40;
        state->toolbarY = 30;
    }

    void pressAt(int x, int y, uint8_t button = SDL_BUTTON_LEFT) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = button;
        event.button.state = SDL_PRESSED;
        event.button.x = x;
        event.button.y = y;
        handleMousePress(*state, event);
    }
    SDL_Rect rectOf(int value) const {
        return toolRect(value, state->toolbarX, state->toolbarY, state->viewportW, state->viewportH);
    }
    void pressOn(int value, uint8_t button = SDL_BUTTON_LEFT) {
        const SDL_Point c = centre(rectOf(value));
        pressAt(c.x, c.y, button);
    }
    void pressOn(Tool tool) { pressOn(T(tool)); }
    void pressTime(int index) {
        const SDL_Point c = centre(timeControlRect(index, state->toolbarX, state->toolbarY));
        pressAt(c.x, c.y);
    }

    Game game;
    std::unique_ptr<AppState> state;
};

TEST_F(ToolbarPressTest, ToolButtonSelectsAndNothingReachesTheMap) {
    const std::string before = [&] {
        std::ostringstream out;
        game.writeMap(out);
        return out.str();
    }();
    for (const Tool tool : {Tool::OVEN, Tool::SELECT, Tool::EJECTOR, Tool::DELETE, Tool::SOURCE}) {
        pressOn(tool);
        EXPECT_EQ(state->activeTool, tool) << T(tool);
    }
    // A press on the gap between buttons (over map tiles) neither places nor changes the tool.
    state->activeTool = Tool::OVEN;
    pressAt(state->toolbarX + 75, state->toolbarY + 60);
    EXPECT_EQ(state->activeTool, Tool::OVEN);
    std::ostringstream after;
    game.writeMap(after);
    EXPECT_EQ(after.str(), before);
    EXPECT_EQ(state->undo.pushCount(), 0u);
    // Beside the toolbar the same tool places a kiln.
    const int tx = (state->toolbarX + TOOLBAR_W + 40) / 32;
    pressAt(tx * 32 + 16, 3 * 32 + 16);
    EXPECT_EQ(game.at(tx, 3).type, OVEN);
}

TEST_F(ToolbarPressTest, ChoosingDeleteShowsItsHintAndEditToolsOpenTheirPanels) {
    pressOn(Tool::DELETE);
    EXPECT_EQ(state->activeTool, Tool::DELETE);
    EXPECT_EQ(state->controlMessage, "LEITUNG ANKLICKEN ZUM LOESCHEN; KACHEL LOESCHT CONTROL");

    pressOn(Tool::BELT_SPEED);
    EXPECT_TRUE(state->beltPaintMenuOpen);
    EXPECT_EQ(state->controlMessage, "");
    // Another tool keeps the belt-speed panel, but not the direction panel.
    pressOn(Tool::ARM);
    EXPECT_TRUE(state->beltPaintMenuOpen);
    pressOn(Tool::DIRECTION);
    EXPECT_TRUE(state->directionMenuOpen);
    EXPECT_FALSE(state->beltPaintMenuOpen);
    // DELETE while the direction panel is open: the panel closes and the hint still shows.
    pressOn(Tool::DELETE);
    EXPECT_FALSE(state->directionMenuOpen);
    EXPECT_EQ(state->controlMessage, "LEITUNG ANKLICKEN ZUM LOESCHEN; KACHEL LOESCHT CONTROL");
}

TEST_F(ToolbarPressTest, GroupButtonsOpenSwitchAndClosePopups) {
    pressOn(POWER_TOOL_GROUP);
    EXPECT_EQ(state->openToolGroup, POWER_TOOL_GROUP);
    // A tool inside the popup is chosen and the popup stays.
    pressOn(Tool::POWER_SUPPLY);
    EXPECT_EQ(state->activeTool, Tool::POWER_SUPPLY);
    EXPECT_EQ(state->openToolGroup, POWER_TOOL_GROUP);
    // The title area selects nothing and leaves the popup open.
    const SDL_Rect popup =
        toolGroupRect(POWER_TOOL_GROUP, state->toolbarX, state->toolbarY, state->viewportW, state->viewportH);
    pressAt(popup.x + 60, popup.y + 10);
    EXPECT_EQ(state->activeTool, Tool::POWER_SUPPLY);
    EXPECT_EQ(state->openToolGroup, POWER_TOOL_GROUP);
    // Another group's button switches; the open group's own button closes.
    pressOn(LOGIC_TOOL_GROUP);
    EXPECT_EQ(state->openToolGroup, LOGIC_TOOL_GROUP);
    pressOn(LOGIC_TOOL_GROUP);
    EXPECT_EQ(state->openToolGroup, -1);
    // A tool of the main bar closes the popup.
    pressOn(WATER_TOOL_GROUP);
    pressOn(Tool::BELT);
    EXPECT_EQ(state->openToolGroup, -1);
    // A right press on the toolbar closes it and changes no tool; so does a press on the map.
    pressOn(SIGNAL_TOOL_GROUP);
    pressOn(T(Tool::SELECT), SDL_BUTTON_RIGHT);
    EXPECT_EQ(state->openToolGroup, -1);
    EXPECT_EQ(state->activeTool, Tool::BELT);
    pressOn(SIGNAL_TOOL_GROUP);
    state->activeTool = Tool::SELECT;
    pressAt(600, 600);
    EXPECT_EQ(state->openToolGroup, -1);
    // A group button closes open panels before it opens.
    state->ovenMenuOpen = true;
    pressOn(SIGNAL_TOOL_GROUP);
    EXPECT_FALSE(state->ovenMenuOpen);
    EXPECT_EQ(state->openToolGroup, SIGNAL_TOOL_GROUP);
}

TEST_F(ToolbarPressTest, PendingWireEndFollowsTheToolChoice) {
    state->activeTool = Tool::POWER_LINE;
    state->powerLineStartX = 4;
    state->powerLineStartY = 5;
    pressOn(POWER_TOOL_GROUP);
    pressOn(Tool::POWER_LINE); // the same tool keeps the pending end
    EXPECT_EQ(state->powerLineStartX, 4);
    pressOn(Tool::DC_LINE); // another wire tool clears it
    EXPECT_EQ(state->powerLineStartX, -1);
    EXPECT_EQ(state->powerLineStartY, -1);

    // A pending tunnel input goes with any tool but the tunnel.
    state->tunnelInputX = state->tunnelInputY = 7;
    pressOn(Tool::TUNNEL);
    EXPECT_EQ(state->tunnelInputX, 7);
    pressOn(Tool::BRIDGE);
    EXPECT_EQ(state->tunnelInputX, -1);
}

TEST_F(ToolbarPressTest, TimeButtons) {
    pressOn(WATER_TOOL_GROUP);
    pressTime(0);
    EXPECT_TRUE(state->paused);
    EXPECT_EQ(state->openToolGroup, -1); // any time button closes the popup
    pressTime(4);
    EXPECT_TRUE(state->singleStepPending);
    state->singleStepPending = false;
    pressTime(3);
    EXPECT_EQ(state->timeScale, 4);
    EXPECT_FALSE(state->paused);
    pressTime(4); // running: the single step does nothing
    EXPECT_FALSE(state->singleStepPending);
    pressTime(2);
    EXPECT_EQ(state->timeScale, 2);
    pressTime(1);
    EXPECT_EQ(state->timeScale, 1);
    pressTime(0);
    pressTime(0);
    EXPECT_FALSE(state->paused);
}

TEST_F(ToolbarPressTest, HeaderStartsADragAndResizeClamps) {
    state->panning = true;
    pressAt(state->toolbarX + 100, state->toolbarY + 5);
    EXPECT_TRUE(state->toolbarDragging);
    EXPECT_EQ(state->toolbarDragOffsetX, 100);
    EXPECT_EQ(state->toolbarDragOffsetY, 5);
    EXPECT_FALSE(state->panning);
    EXPECT_EQ(state->activeTool, Tool::BELT);
    // A right press on the header starts nothing.
    state->toolbarDragging = false;
    pressAt(state->toolbarX + 100, state->toolbarY + 5, SDL_BUTTON_RIGHT);
    EXPECT_FALSE(state->toolbarDragging);

    state->toolbarX = 600;
    state->toolbarY = 500;
    state->windowResized(980, 480, AppState::Clock::now());
    EXPECT_EQ(state->toolbarX, 660 - 224);
    EXPECT_EQ(state->toolbarY, 480 - 423 - 54);
}

// ---- Demo runner ----------------------------------------------------------------------------------------------

TEST_F(ToolbarPressTest, DemoToolCommandOpensTheGroupAndGlidesOntoTheButton) {
    DemoScript script;
    std::istringstream text("TOOL LOGIC_XOR 0\nTOOL SIGNAL_LINE 0\nTOOL SHOP 0\nWAIT 5\n");
    ASSERT_TRUE(script.read(text)) << script.error;
    DemoRunner runner(nullptr, &script, false, 1.0);
    int openGroup = -1;
    int cameraX = 0, cameraY = 0;
    const int tx = 40, ty = 30, vw = 660, vh = 480;
    const struct {
        Tool tool;
        int group;
    } steps[] = {{Tool::LOGIC_XOR, LOGIC_TOOL_GROUP}, {Tool::SIGNAL_CONTROL_LINE, SIGNAL_TOOL_GROUP}, {Tool::SHOP, -1}};
    for (const auto& step : steps) {
        runner.update(0.016f, game, tx, ty, cameraX, cameraY, 32, &openGroup, vw, vh);
        EXPECT_EQ(openGroup, step.group) << T(step.tool);
        int x = 0, y = 0;
        runner.mousePosition(x, y);
        const SDL_Rect r = toolRect(step.tool, tx, ty, vw, vh);
        EXPECT_EQ(x, r.x + r.w / 2) << T(step.tool);
        EXPECT_EQ(y, r.y + r.h / 2) << T(step.tool);
        EXPECT_EQ(toolAt(x, y, tx, ty, openGroup, vw, vh), T(step.tool));
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// ---- Drawing --------------------------------------------------------------------------------------------------

// One blend of an opaque-target pixel with a colour at alpha, as the software renderer does it (within 1).
Rgba blendOver(Rgba dst, Rgba src) {
    auto mix = [&](int s, int d) { return static_cast<std::uint8_t>(s * src.a / 255 + d * (255 - src.a) / 255); };
    return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), 255};
}

void expectNear(Rgba got, Rgba want, const std::string& what, int tolerance = 1) {
    EXPECT_LE(std::abs(got.r - want.r), tolerance) << what << ": " << got << " vs " << want;
    EXPECT_LE(std::abs(got.g - want.g), tolerance) << what << ": " << got << " vs " << want;
    EXPECT_LE(std::abs(got.b - want.b), tolerance) << what << ": " << got << " vs " << want;
}

class ToolbarDrawTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {720, 600}; }
    Rgba background() const override { return {0, 0, 0, 255}; }
    static constexpr int TX = 10, TY = 12, VW = 704, VH = 768;
    void SetUp() override {
        RenderFixture::SetUp();
        savedLanguage = I18n::language();
        I18n::setLanguage(I18n::German); // label positions below are those of the German texts
    }
    void TearDown() override {
        I18n::setLanguage(savedLanguage);
        RenderFixture::TearDown();
    }
    I18n::Language savedLanguage = I18n::English;
    void draw(Tool active, bool paused, int timeScale, int group) {
        drawToolbar(renderer, active, TX, TY, paused, timeScale, group, VW, VH);
    }
};

TEST_F(ToolbarDrawTest, BodyFrameAndHeader) {
    draw(Tool::BELT, false, 1, -1);
    const Rgba body = blendOver({0, 0, 0, 255}, {18, 22, 27, 210});
    expectNear(pixel(TX + 100, TY + 14), body, "body");
    expectNear(pixel(TX + 5, TY + 200), body, "body at the left margin");
    const Rgba edge = blendOver(body, {114, 129, 138, 220});
    expectNear(pixel(TX + 223, TY + 200), edge, "right edge", 2);
    expectNear(pixel(TX + 100, TY + 422), edge, "bottom edge", 2);
    expectNear(pixel(TX + 100, TY + 20), edge, "under the header", 2);
    EXPECT_EQ(pixel(TX + 224, TY + 200), (Rgba{0, 0, 0, 255})) << "nothing right of the body";
    // "BAUEN": the B's top-left pixel, and the grip lines.
    EXPECT_EQ(pixel(TX + 8, TY + 7), (Rgba{221, 234, 239, 255}));
    EXPECT_EQ(pixel(TX + 202, TY + 7), (Rgba{221, 234, 239, 255}));
    EXPECT_EQ(pixel(TX + 216, TY + 12), (Rgba{221, 234, 239, 255}));
    expectNear(pixel(TX + 216, TY + 13), body, "below the grip");
    // Section titles.
    EXPECT_EQ(pixel(TX + 8, TY + 319), (Rgba{150, 168, 178, 255})) << "B of BEARBEITEN";
    EXPECT_EQ(pixel(TX + 9, TY + 377), (Rgba{150, 168, 178, 255})) << "S of SIMULATION";
    // Blending is off afterwards.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetRenderDrawBlendMode(renderer, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
}

TEST_F(ToolbarDrawTest, SelectionEditRowAndTimeButtons) {
    draw(Tool::DELETE, true, 2, -1);
    const SDL_Rect belt = toolRect(Tool::BELT, TX, TY, VW, VH);
    EXPECT_EQ(pixel(belt.x, belt.y), (Rgba{105, 112, 120, 255})) << "plain build button outline";
    const SDL_Rect del = toolRect(Tool::DELETE, TX, TY, VW, VH);
    EXPECT_EQ(pixel(del.x, del.y + 10), (Rgba{235, 125, 125, 255})) << "delete outline";
    const Rgba body = blendOver({0, 0, 0, 255}, {18, 22, 27, 210});
    expectNear(pixel(del.x + 3, del.y + 3), blendOver(body, {125, 45, 45, 245}), "active delete fill", 2);
    const SDL_Rect dir = toolRect(Tool::DIRECTION, TX, TY, VW, VH);
    EXPECT_EQ(pixel(dir.x + dir.w - 1, dir.y), (Rgba{111, 215, 185, 255})) << "direction outline";
    expectNear(pixel(dir.x + 3, dir.y + 3), blendOver(body, {43, 48, 54, 245}), "inactive fill", 2);
    // "RICHTUNG", 8 glyphs, centred: the R's top-left pixel in the outline colour.
    EXPECT_EQ(pixel(dir.x + (64 - 48) / 2, dir.y + 12), (Rgba{111, 215, 185, 255})) << "direction label";

    // Paused: the pause button is lit and no speed button is, though the speed is x2.
    const SDL_Rect pause = timeControlRect(0, TX, TY);
    EXPECT_EQ(pixel(pause.x, pause.y), (Rgba{111, 215, 115, 255}));
    const SDL_Rect x2 = timeControlRect(2, TX, TY);
    EXPECT_EQ(pixel(x2.x, x2.y), (Rgba{102, 113, 120, 255}));
    // "II" centred at 9 below the top: (26 - 12) / 2 = 7.
    EXPECT_EQ(pixel(pause.x + 7, pause.y + 9), (Rgba{244, 246, 247, 255}));

    clear({0, 0, 0, 255});
    draw(Tool::SELECT, false, 2, -1);
    EXPECT_EQ(pixel(x2.x, x2.y), (Rgba{111, 215, 115, 255})) << "running at x2";
    EXPECT_EQ(pixel(pause.x, pause.y), (Rgba{102, 113, 120, 255}));
    const SDL_Rect step = timeControlRect(4, TX, TY);
    EXPECT_EQ(pixel(step.x, step.y), (Rgba{102, 113, 120, 255})) << "single step never lit";
    const SDL_Rect select = toolRect(Tool::SELECT, TX, TY, VW, VH);
    EXPECT_EQ(pixel(select.x, select.y), (Rgba{111, 215, 115, 255})) << "selected build button";
    EXPECT_EQ(pixel(del.x, del.y + 10), (Rgba{235, 125, 125, 255})) << "delete outline even when not active";
}

TEST_F(ToolbarDrawTest, GroupButtonsAndPopup) {
    draw(Tool::LOGIC_OR, false, 1, POWER_TOOL_GROUP);
    const Rgba mark{111, 215, 185, 255};
    // Logic holds the active tool: selected; "+" (closed): its middle row is lit across.
    const SDL_Rect logic = toolRect(LOGIC_TOOL_GROUP, TX, TY, VW, VH);
    EXPECT_EQ(pixel(logic.x, logic.y), (Rgba{111, 215, 115, 255}));
    EXPECT_EQ(pixel(logic.x + 55 + 2, logic.y + 4 + 1), mark) << "+ stem";
    EXPECT_EQ(pixel(logic.x + 55, logic.y + 4 + 3), mark) << "+ bar";
    // Power is open: "-", no stem.
    const SDL_Rect power = toolRect(POWER_TOOL_GROUP, TX, TY, VW, VH);
    EXPECT_EQ(pixel(power.x, power.y), (Rgba{105, 112, 120, 255}));
    EXPECT_EQ(pixel(power.x + 55, power.y + 4 + 3), mark) << "- bar";
    EXPECT_NE(pixel(power.x + 55 + 2, power.y + 4 + 1), mark) << "no stem";
    // The power popup: outline, title, and its first button (not selected).
    const SDL_Rect popup = toolGroupRect(POWER_TOOL_GROUP, TX, TY, VW, VH);
    EXPECT_EQ(pixel(popup.x, popup.y + 50), mark);
    EXPECT_EQ(pixel(popup.x + popup.w - 1, popup.y + 50), mark);
    EXPECT_EQ(pixel(popup.x + 9, popup.y + 7), mark) << "S of STROM";
    expectNear(pixel(popup.x + 3, popup.y + 3), blendOver({0, 0, 0, 255}, {18, 22, 27, 250}), "popup fill");
    const SDL_Rect generator = toolRect(Tool::COAL_GENERATOR, TX, TY, VW, VH);
    EXPECT_EQ(pixel(generator.x, generator.y), (Rgba{105, 112, 120, 255}));
    // Nothing is drawn for a closed popup.
    clear({0, 0, 0, 255});
    draw(Tool::BELT, false, 1, -1);
    EXPECT_EQ(pixel(popup.x, popup.y + 50), (Rgba{0, 0, 0, 255}));
}

} // namespace
