// Presses and map layers checked tool by tool: what every tool does to empty ground and to a standing machine
// with and without Shift, producer numbers handed out through the press, the open-panel predicate, and the power
// network colours of the overview on the map.

#include "PressFixture.h"
#include "RenderFixture.h"

#include "main/AppState.h"
#include "main/MapPress.h"
#include "ui/FrameDrawing.h"
#include "ui/SidebarLayout.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int TILE_PX = 32; // pixels per tile at the start zoom

// The tools that apply to the control under a plain click instead of opening its panel.
bool appliesWithoutShift(Tool tool) {
    return tool == Tool::DELETE || tool == Tool::BELT_SPEED || tool == Tool::DIRECTION || tool == Tool::DC_LINE ||
           tool == Tool::POWER_LINE || tool == Tool::WATER_PIPE || tool == Tool::SIGNAL_MEASURE_LINE ||
           tool == Tool::SIGNAL_CONTROL_LINE;
}

class PressReview : public PressFixture {
protected:
    void pressTile(int tx, int ty, bool shift = false) {
        SDL_SetModState(shift ? KMOD_LSHIFT : KMOD_NONE);
        handleMousePress(*state,
                         buttonEvent(SDL_MOUSEBUTTONDOWN, tx * TILE_PX + TILE_PX / 2, ty * TILE_PX + TILE_PX / 2));
        SDL_SetModState(KMOD_NONE);
    }
    // Back to a quiet interface: no panel, no drag, no pending wire end.
    void resetInterface() {
        state->closeMenus();
        state->inspectingLeft = state->buildingLeft = state->deletingLeft = state->panning = false;
        state->powerLineStartX = state->powerLineStartY = -1;
        state->tunnelInputX = state->tunnelInputY = -1;
        state->finishUndoDrag();
    }
};

TEST_F(PressReview, ProducersPlacedByPressTakeConsecutiveNumbersKeptWhenTurned) {
    const struct {
        Tool tool;
        bool producer;
    } cases[] = {
        {Tool::SOURCE, true},           {Tool::OVEN, true},     {Tool::SMELTER, true}, {Tool::FILLER, true},
        {Tool::INJECTION_MOLDER, true}, {Tool::STORAGE, false}, {Tool::SHOP, false},   {Tool::ARM, false},
        {Tool::EJECTOR, false},         {Tool::SINK, false},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tool));
        const int tx = 1 + 2 * i++;
        const uint64_t next = game.nextProducerNumber;
        state->activeTool = c.tool;
        pressTile(tx, 3);
        ASSERT_NE(game.at(tx, 3).type, EMPTY);
        EXPECT_EQ(game.at(tx, 3).producerNumber, c.producer ? next : 0u);
        EXPECT_EQ(game.nextProducerNumber, c.producer ? next + 1 : next);

        // Shift turns (or, for a sink, refuses) and hands out no number.
        const uint64_t number = game.at(tx, 3).producerNumber;
        pressTile(tx, 3, true);
        EXPECT_EQ(game.at(tx, 3).producerNumber, number);
        EXPECT_EQ(game.nextProducerNumber, c.producer ? next + 1 : next);
        resetInterface();
    }
}

TEST_F(PressReview, StandingMachineUnderEveryTool) {
    ASSERT_TRUE(game.placeOrRotateOven(5, 5));
    const uint64_t number = game.at(5, 5).producerNumber;
    for (int value = 0; value < TOOL_COUNT; ++value) {
        const Tool tool = static_cast<Tool>(value);
        SCOPED_TRACE(value);
        state->activeTool = tool;
        const std::string before = mapText(game);

        // A plain click opens the kiln's panel, except with the tools that always apply; the map stays.
        pressTile(5, 5);
        EXPECT_EQ(state->ovenMenuOpen, !appliesWithoutShift(tool));
        EXPECT_EQ(state->inspectingLeft, !appliesWithoutShift(tool));
        if (tool != Tool::DELETE && tool != Tool::DIRECTION) {
            EXPECT_EQ(mapText(game), before);
        }
        if (tool == Tool::DELETE) {
            // The delete tool took the kiln; the rest of the loop needs it back as it was.
            EXPECT_EQ(game.at(5, 5).type, EMPTY);
            ASSERT_TRUE(game.readMap(before));
        }
        resetInterface();

        // Shift applies the tool: the kiln's own tool turns it with its number, every other tool is refused and
        // changes nothing. (Delete and direction act on any machine.)
        if (tool == Tool::DELETE || tool == Tool::DIRECTION) continue;
        pressTile(5, 5, true);
        EXPECT_FALSE(state->ovenMenuOpen);
        if (tool == Tool::OVEN) {
            EXPECT_EQ(game.at(5, 5).dir, S);
            EXPECT_EQ(game.at(5, 5).producerNumber, number);
            ASSERT_TRUE(game.placeOrRotateOven(5, 5)); // on to W
            ASSERT_TRUE(game.placeOrRotateOven(5, 5)); // on to N
            ASSERT_TRUE(game.placeOrRotateOven(5, 5)); // back to E
        } else {
            EXPECT_EQ(mapText(game), before);
        }
        resetInterface();
    }
    EXPECT_EQ(game.at(5, 5).producerNumber, number);
}

TEST_F(PressReview, SelectAndReservedToolsLeaveEmptyGround) {
    const std::string before = mapText(game);
    for (Tool tool : {Tool::SELECT, Tool::RESERVED_TOOL_27}) {
        state->activeTool = tool;
        pressTile(7, 7);
        pressTile(7, 7, true);
    }
    EXPECT_EQ(mapText(game), before);
}

TEST_F(PressReview, OpenPanelPredicateHoldsForClosedPanels) {
    ASSERT_TRUE(game.placeOrRotateOven(3, 3));
    // A closed panel never counts as stale, whatever its anchor holds.
    EXPECT_TRUE(state->selectedIs(false, 3, 3, SINK));
    EXPECT_TRUE(state->selectedIs(false, -1, -1, SINK));
    EXPECT_TRUE(state->selectedIs(true, 3, 3, OVEN));
    EXPECT_FALSE(state->selectedIs(true, 3, 3, SINK));
    EXPECT_FALSE(state->selectedIs(true, -1, 3, OVEN));
}

// ---------------------------------------------------------------------------------------------------------------
// Map layers

class LayerReview : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {384, 192}; }
    MapLayerInputs inputs() const {
        MapLayerInputs in;
        in.game = &game;
        in.tileSize = 24;
        in.viewportW = width;
        in.viewportH = height;
        in.activeTool = Tool::SELECT;
        return in;
    }
    Game game;
    MapLayerScratch scratch;
};

TEST(PowerNetworkColor, SixColoursInTurnAndGreyForNone) {
    const SDL_Color expected[] = {{87, 192, 244, 255}, {236, 177, 78, 255},  {175, 130, 238, 255},
                                  {89, 214, 157, 255}, {239, 124, 157, 255}, {153, 198, 90, 255}};
    for (int n = 0; n < 13; ++n) {
        SCOPED_TRACE(n);
        const SDL_Color c = powerNetworkColor(n);
        const SDL_Color& e = expected[n % 6];
        EXPECT_EQ(c.r, e.r);
        EXPECT_EQ(c.g, e.g);
        EXPECT_EQ(c.b, e.b);
        EXPECT_EQ(c.a, 255);
    }
    const SDL_Color none = powerNetworkColor(-1);
    EXPECT_EQ(none.r, 135);
    EXPECT_EQ(none.g, 140);
    EXPECT_EQ(none.b, 145);
}

TEST_F(LayerReview, NetworkTagsTakeTheOverviewColours) {
    // Two poles without a cable are two networks, numbered in row order; the arm lies outside both areas.
    ASSERT_TRUE(game.placePowerPole(1, 1));
    ASSERT_TRUE(game.placePowerPole(9, 1));
    ASSERT_TRUE(game.placeOrRotateArm(5, 6));
    MapLayerInputs in = inputs();
    in.powerOverviewOpen = true;
    drawMapLayers(renderer, in, scratch);
    SDL_RenderSetClipRect(renderer, nullptr);

    const struct {
        int tx, ty;
        Rgba colour;
    } tags[] = {
        {1, 1, {87, 192, 244, 255}},
        {9, 1, {236, 177, 78, 255}},
        {5, 6, {135, 140, 145, 255}},
    };
    for (const auto& t : tags) {
        SCOPED_TRACE(t.tx);
        // The outline's right edge, inset by one pixel; the tag's dark box in its top-left corner.
        EXPECT_EQ(pixel(t.tx * 24 + 22, t.ty * 24 + 16), t.colour);
        EXPECT_EQ(pixel(t.tx * 24 + 2, t.ty * 24 + 2), (Rgba{18, 24, 30, 255}));
    }
}

TEST_F(LayerReview, CameraLightFromASensorOutsideTheViewReachesAVisibleBelt) {
    // The light wash walks the whole map: the sensor lies one column left of the view, its watched belt inside.
    Tile sensor;
    sensor.type = SENSOR;
    sensor.dir = E;
    sensor.sensorCameraEnabled = true;
    game.at(1, 2) = sensor;
    const auto [dx, dy] = sensorCameraOffset(game.at(1, 2));
    ASSERT_EQ(dx, 1);
    ASSERT_EQ(dy, 0);
    game.at(2, 2).type = BELT;
    game.at(2, 2).dir = E;
    MapLayerInputs in = inputs();
    in.cameraX = 2 * 24;

    drawMapLayers(renderer, in, scratch);
    SDL_RenderSetClipRect(renderer, nullptr);
    const Rgba dark = pixel(12, 2 * 24 + 12);
    game.at(1, 2).sensorCameraFlash = 0.5f; // white flash
    drawMapLayers(renderer, in, scratch);
    SDL_RenderSetClipRect(renderer, nullptr);
    const Rgba lit = pixel(12, 2 * 24 + 12);
    EXPECT_GT(lit.r + lit.g + lit.b, dark.r + dark.g + dark.b + 100) << dark << " " << lit;
}

} // namespace
