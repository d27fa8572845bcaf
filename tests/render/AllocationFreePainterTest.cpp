// Painters run for every visible tile every frame: after warm-up (glyph textures, the translation buffer)
// painting any tile, sign or pusher allocates nothing. The global operator new is replaced for this test
// program; it only counts while a test has switched counting on.

#include "Localization.h"
#include "PainterFixture.h"
#include "main/AppState.h"
#include "main/MainLoop.h"
#include "render/LogicArtwork.h"
#include "render/ProcessorPainters.h"
#include "render/SpriteAtlas.h"
#include "render/TilePainter.h"
#include "render/TransportPainters.h"
#include "ui/FrameOverlays.h"
#include "ui/MachinePanels.h"
#include "ui/Overviews.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "../CountingOperatorNew.h"

namespace {

class AllocationFreePainter : public PainterFixture {
protected:
    void paintEverything() {
        for (int size : ZOOM_LEVELS) {
            for (int type = 0; type < TILE_TYPE_COUNT; ++type) {
                for (Dir dir : {NONE, N, E, S, W}) {
                    Tile t;
                    t.type = static_cast<TileType>(type);
                    t.dir = dir;
                    t.counterValue = dir == W ? 1234567 : 42;
                    t.stepperOutput = dir == E ? 2 : -1;
                    t.logicRunning = true;
                    t.injectionProgress = 1.5f;
                    drawTileDirect(renderer, t, 1, 1, 0, 0, size, 0.7f, dir == N);
                    const SDL_Rect cell{size, size, size, size};
                    drawEjectorPusher(renderer, cell, t, true, true);
                    drawInjectionWaterIndicator(renderer, cell, dir == S);
                    drawInjectionPowerWarning(renderer, cell, 0.7f);
                    drawSensorLightWash(renderer, cell, {40, 80, 120, 255}, 0.5f);
                }
            }
        }
    }
};

// Every side panel drawn in a low and a tall content rectangle, labels and identities included.
void paintPanels(SDL_Renderer* renderer) {
    const CargoTextures pictures{};
    // Built once: the test's own data is no part of the drawing.
    static Tile tile = [] {
        Tile t;
        t.producerNumber = 123456;
        t.producerLabel = std::string(45, 'L');
        t.storageCargo.push_back(COAL);
        return t;
    }();
    static const CargoId id{77, 88, "OFEN"};
    static const std::string draft(30, 'D');
    for (SDL_Rect m : {SDL_Rect{0, 48, 320, 432}, SDL_Rect{0, 48, 320, 1032}}) {
        for (TileType type : {SOURCE, SINK}) {
            tile.type = type;
            drawCargoMenu(renderer, pictures, m, tile, type == SOURCE, draft);
        }
        drawBeltMenu(renderer, m, tile);
        drawOvenMenu(renderer, nullptr, nullptr, m, tile, true, draft);
        drawSmelterMenu(renderer, pictures, m, tile, false, draft);
        drawFillerMenu(renderer, nullptr, m, tile, false, draft);
        drawStorageMenu(renderer, pictures, m, tile);
        drawShopMenu(renderer, pictures, m, tile);
        drawArmMenu(renderer, pictures, m, tile);
        drawCargoInfo(renderer, pictures, m, COAL, id);
        drawDirectionMenu(renderer, m, S);
        drawBeltPaintMenu(renderer, m, 2);
        drawRotateButton(renderer, {m.x + 10, m.y + 2, 84, 19});
    }
}

} // namespace

// Through the tile sprite cache: once every appearance is cached, a draw is a lookup and a copy.
TEST_F(AllocationFreePainter, TileSpriteCacheAllocatesNothingAfterWarmUp) {
    const auto drawAll = [this]() {
        for (int size : ZOOM_LEVELS) {
            for (int type = 0; type < TILE_TYPE_COUNT; ++type) {
                for (Dir dir : {NONE, N, E, S, W}) {
                    Tile t;
                    t.type = static_cast<TileType>(type);
                    t.dir = dir;
                    for (const float time : {0.0f, 0.45f, 1.3f}) drawTile(renderer, t, 1, 1, 0, 0, size, time, true);
                }
            }
        }
    };
    drawAll(); // warm-up
    allocations = 0;
    counting = true;
    drawAll();
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    destroyTileSpriteCache();
}

TEST_F(AllocationFreePainter, PanelsAllocateNothingAfterWarmUp) {
    for (I18n::Language language : {I18n::German, I18n::English}) {
        const I18n::Language previous = I18n::language();
        I18n::setLanguage(language);
        paintPanels(renderer); // warm-up
        allocations = 0;
        counting = true;
        paintPanels(renderer);
        counting = false;
        I18n::setLanguage(previous);
        EXPECT_EQ(allocations.load(), 0) << "language " << language;
    }
}

TEST_F(AllocationFreePainter, NoAllocationAfterWarmUp) {
    for (I18n::Language language : {I18n::German, I18n::English}) {
        const I18n::Language previous = I18n::language();
        I18n::setLanguage(language);
        paintEverything(); // warm-up
        allocations = 0;
        counting = true;
        paintEverything();
        counting = false;
        I18n::setLanguage(previous);
        EXPECT_EQ(allocations.load(), 0) << "language " << language;
    }
}

namespace {

// A whole frame with the power overview open: the overview is refreshed in its buffers once and read by the map
// tags, the pole areas and the panel, so after the first frames nothing is allocated.
TEST_F(AllocationFreePainter, FrameWithThePowerOverviewOpenAllocatesNothingAfterWarmUp) {
    Game game;
    ASSERT_TRUE(game.placeGenerator(5, 5));
    ASSERT_TRUE(game.placePowerPole(9, 5));
    ASSERT_TRUE(game.togglePowerLink(5, 5, 9, 5));
    AppState state(game, nullptr, renderer, 1024, 768, nullptr, false, 1.0);
    state.toolbarX = state.toolbarY = 10000; // off the tiles
    state.clampToolbar();
    state.powerOverviewOpen = true;
    drawFrame(state);
    drawFrame(state);
    allocations = 0;
    counting = true;
    drawFrame(state);
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
}

} // namespace

namespace {

// The status line beside the pointer and the machines overview show machine status texts every frame; once their
// buffers have grown, drawing them allocates nothing.
TEST_F(AllocationFreePainter, StatusTextsAllocateNothingAfterWarmUp) {
    Game game;
    ASSERT_TRUE(game.placeOrRotateFiller(4, 4)); // "WARTET AUF LEERE FLASCHEN", longer than a short string
    ASSERT_TRUE(game.placeGenerator(6, 4));
    ASSERT_TRUE(game.placeOrRotateOven(8, 4));
    FrameOverlayInputs in;
    in.game = &game;
    in.viewportW = 640;
    in.viewportH = 480;
    in.toolbarX = in.toolbarY = 10000;
    in.pointerX = 4 * 32 + 10;
    in.pointerY = 4 * 32 + 10;
    FrameOverlayScratch scratch;
    const SDL_Rect content{0, 48, 320, 400};
    const auto draw = [&] {
        drawStatusLine(renderer, in, scratch);
        drawMachinesOverview(renderer, content, game, 0);
    };
    draw();
    draw();
    ASSERT_FALSE(scratch.status.empty());
    allocations = 0;
    counting = true;
    draw();
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
}

} // namespace
