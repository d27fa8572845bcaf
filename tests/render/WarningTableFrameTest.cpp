// The machines layer and the minimap read the frame's table of warnings: the map layers and the minimap of the dense
// reference factory drawn with it against warnings asked cell by cell, at three zooms, through the factory's ticks.

#include "DenseScene.h"
#include "RenderFixture.h"

#include "render/Minimap.h"
#include "ui/FrameDrawing.h"

#include <string>
#include <vector>

namespace {

constexpr int VIEW_W = 1280;
constexpr int VIEW_H = 720;

class WarningTableFrameTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {VIEW_W, VIEW_H}; }

    // The map layers and the minimap over them, with the layers' warning table or without one.
    std::vector<Rgba> frame(const MapLayerInputs& in, bool table) {
        MapLayerScratch scratch;
        scratch.warningTable = table;
        clear({0, 0, 0, 255});
        drawMapLayers(renderer, in, scratch);
        EXPECT_EQ(scratch.warningsMade, table);
        drawMinimap(renderer, *in.game, minimapRect(in.viewportW, in.viewportH), in.cameraX, in.cameraY, in.tileSize,
                    in.viewportW, in.viewportH, scratch.warningsMade ? &scratch.warnings.warnings : nullptr);
        SDL_RenderSetClipRect(renderer, nullptr);
        return readPixels();
    }
};

TEST_F(WarningTableFrameTest, TheTableDrawsTheWarningsAskedCellByCell) {
    DenseScene s = makeDenseScene(renderer, 120);
    int warned = 0;
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < GRID_H; ++y) {
            for (int x = 0; x < GRID_W; ++x) warned += s.game.controlWarnings(x, y) != 0 ? 1 : 0;
        }
        for (const int size : {24, 32, 64}) {
            SCOPED_TRACE("round " + std::to_string(round) + ", tile size " + std::to_string(size));
            const MapLayerInputs in =
                denseSceneInputs(s, size, (GRID_W * size - VIEW_W) / 2, (GRID_H * size - VIEW_H) / 2, VIEW_W, VIEW_H,
                                 2.0f, Tool::SELECT);
            EXPECT_TRUE(frame(in, true) == frame(in, false));
        }
        for (int i = 0; i < 300; ++i) s.game.update(1.0f / 60.0f, false);
    }
    EXPECT_GT(warned, 0);
}

} // namespace
