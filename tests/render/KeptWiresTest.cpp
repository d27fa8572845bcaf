// Wire layers sent again from what the last frame kept: whole frames of the dense reference factory drawn with the
// kept wires against the plain way, frame after frame, at three zooms and into the offscreen and the window's pixel
// format, and after each thing a wire layer depends on changed since the last frame.

#include "DenseScene.h"
#include "RenderFixture.h"

#include "ui/FrameDrawing.h"

#include <functional>
#include <string>
#include <vector>

namespace {

class KeptWiresTest : public DenseLayersFixture {
protected:
    std::vector<Rgba> plainFrame(const MapLayerInputs& in) {
        MapLayerScratch plain;
        plain.plain = true;
        return frame(in, plain);
    }

    // The view centred on the map, or past its bottom-right corner so that wires cross the view's edges.
    static MapLayerInputs inputs(const DenseScene& s, int size, bool corner) {
        const int cameraX = corner ? GRID_W * size - VIEW_W + 37 : (GRID_W * size - VIEW_W) / 2;
        const int cameraY = corner ? GRID_H * size - VIEW_H + 29 : (GRID_H * size - VIEW_H) / 2;
        return denseSceneInputs(s, size, cameraX, cameraY, VIEW_W, VIEW_H, 3.5f, Tool::SELECT);
    }
};

TEST_F(KeptWiresTest, FramesAfterFramesMatchThePlainFrame) {
    DenseScene& s = scene(renderer);
    ASSERT_FALSE(s.game.powerLinks().empty());
    ASSERT_FALSE(s.game.signalConnections.empty());
    // The program draws into the window's own surface (XRGB), the benchmark and most tests into RGBA targets.
    for (const Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB888}) {
        SDL_Texture* drawn = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, VIEW_W, VIEW_H);
        ASSERT_NE(drawn, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_SetRenderTarget(renderer, drawn), 0);
        MapLayerScratch kept;
        for (const int size : {24, 32, 64}) {
            for (const bool corner : {false, true}) {
                SCOPED_TRACE(std::string(SDL_GetPixelFormatName(format)) + ", tile size " + std::to_string(size) +
                             (corner ? ", corner" : ", centre"));
                const MapLayerInputs in = inputs(s, size, corner);
                const std::vector<Rgba> reference = plainFrame(in);
                // The first frame gathers the wires afresh, the next ones send what it kept.
                for (int again = 0; again < 3; ++again) EXPECT_TRUE(frame(in, kept) == reference) << again;
            }
        }
        SDL_SetRenderTarget(renderer, target);
        SDL_DestroyTexture(drawn);
    }
}

TEST_F(KeptWiresTest, AnUnchangedLayerIsSentFromWhatWasKept) {
    DenseScene& s = scene(renderer);
    const MapLayerInputs in = inputs(s, 32, false);
    MapLayerScratch kept;
    const std::vector<Rgba> reference = frame(in, kept);
    // Every wire layer of this view holds wires: spoil the colours each kept batch draws with.
    for (KeptWires& layer : kept.keptWires) {
        ASSERT_TRUE(layer.valid);
        ASSERT_FALSE(layer.batch.colors.empty());
        for (SDL_Color& colour : layer.batch.colors) colour = {255, 0, 255, 255};
    }
    EXPECT_FALSE(frame(in, kept) == reference);
    // Switched off, the layers are gathered afresh.
    kept.keepWires = false;
    EXPECT_TRUE(frame(in, kept) == reference);
}

TEST_F(KeptWiresTest, AChangeSinceTheLastFrameRedrawsTheWires) {
    DenseScene& s = scene(renderer);
    // A signal wire into a machine that it switches, and a power cable.
    const auto switchable = [&s](const PowerConnection& link) {
        const TileType type = s.game.at(link.bx, link.by).type;
        return s.game.at(link.ax, link.ay).type != SENSOR &&
               (type == COAL_GENERATOR || type == SINK || type == SOURCE || type == EJECTOR);
    };
    const PowerConnection* signal = nullptr;
    for (const PowerConnection& link : s.game.signalConnections) {
        if (switchable(link)) signal = &link;
    }
    ASSERT_NE(signal, nullptr);
    const PowerConnection power = s.game.powerLinks().front();
    const PowerConnection wired = *signal;

    struct Change {
        const char* name;
        std::function<void(MapLayerInputs&, Game&)> apply;
        std::function<void(MapLayerInputs&)> before = nullptr; // the earlier frames' inputs, when not the base ones
    };
    const std::vector<Change> changes = {
        {"camera one pixel right", [](MapLayerInputs& in, Game&) { ++in.cameraX; }},
        {"camera one pixel up", [](MapLayerInputs& in, Game&) { --in.cameraY; }},
        {"zoom", [](MapLayerInputs& in, Game&) { in.tileSize = 24; }},
        {"narrower view", [](MapLayerInputs& in, Game&) { in.viewportW -= 200; }},
        {"wider view", [](MapLayerInputs& in, Game&) { in.viewportW += 200; },
         [](MapLayerInputs& in) { in.viewportW -= 200; }},
        {"5 V cables emphasised", [](MapLayerInputs& in, Game&) { in.activeTool = Tool::DC_LINE; }},
        {"a machine's wires selected",
         [wired](MapLayerInputs& in, Game& game) {
             in.controlInfoOpen = true;
             in.selectedControlX = wired.bx;
             in.selectedControlY = wired.by;
             in.selectedControlType = game.at(wired.bx, wired.by).type;
         }},
        {"a switched machine turned off and on",
         [wired](MapLayerInputs&, Game& game) {
             Tile& t = game.at(wired.bx, wired.by);
             t.generatorEnabled = !t.generatorEnabled;
             t.sinkActive = !t.sinkActive;
             t.sourceActive = !t.sourceActive;
             t.ejectorEnabled = !t.ejectorEnabled;
         }},
        {"a power cable removed",
         [power](MapLayerInputs&, Game& game) { game.togglePowerLink(power.ax, power.ay, power.bx, power.by); }},
        {"a signal wire removed",
         [wired](MapLayerInputs&, Game& game) {
             game.toggleSignalLink(wired.ax, wired.ay, wired.bx, wired.by, wired.input, wired.output);
         }},
    };
    for (const bool corner : {false, true}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(change.name) + (corner ? ", corner" : ", centre"));
            Game game = s.game;
            MapLayerInputs in = inputs(s, 32, corner);
            in.game = &game;
            if (change.before) change.before(in);
            MapLayerScratch kept;
            frame(in, kept);
            frame(in, kept);
            change.apply(in, game);
            const std::vector<Rgba> reference = plainFrame(in);
            EXPECT_TRUE(frame(in, kept) == reference);
        }
    }
}

} // namespace
