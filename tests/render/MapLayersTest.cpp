// The frame's map layers drawn into a target texture: what lies beyond the map, which machines get the power
// sign, and the pole's supply area at the map edge.

#include "RenderFixture.h"

#include "game/Game.h"
#include "render/ProcessorPainters.h"
#include "render/TilePainter.h"
#include "ui/FrameDrawing.h"

namespace {

class MapLayersTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {192, 96}; }

    MapLayerInputs inputs() const {
        MapLayerInputs in;
        in.game = &game;
        in.tileSize = 24;
        in.viewportW = width;
        in.viewportH = height;
        in.activeTool = Tool::SELECT;
        return in;
    }
    void draw(const MapLayerInputs& in) {
        drawMapLayers(renderer, in, scratch);
        SDL_RenderSetClipRect(renderer, nullptr);
    }
    std::vector<Rgba> tilePixels(int tx, int ty, int s = 24) const { return readPixels({tx * s, ty * s, s, s}); }

    Game game;
    MapLayerScratch scratch;
};

TEST_F(MapLayersTest, BeyondTheMapShowsTheClearColour) {
    MapLayerInputs in = inputs();
    in.cameraX = GRID_W * 24 - 96; // the last four columns fill the left half of the view
    in.cameraY = GRID_H * 24 - 48;
    draw(in);
    const Rgba clear{14, 15, 18, 255};
    EXPECT_EQ(pixel(100, 10), clear);
    EXPECT_EQ(pixel(191, 95), clear);
    EXPECT_EQ(pixel(10, 60), clear);
    EXPECT_NE(pixel(10, 10), clear); // the floor of tile (76, 58)
}

TEST_F(MapLayersTest, PowerSignOnlyWhereTheMachineCouldWork) {
    // An unpowered arm gets the sign; its distributor neighbour's branch half does not, the main half does.
    ASSERT_TRUE(game.placeOrRotateArm(0, 0));
    ASSERT_TRUE(game.placeOrRotateDistributor(2, 0)); // branch at (2, 1)
    ASSERT_TRUE(game.placeOrRotateInjectionMolder(4, 0));
    ASSERT_TRUE(game.placeOrRotateInjectionMolder(6, 0));
    game.at(6, 0).injectionEnabled = true; // switched on and on no network: the sign shows
    draw(inputs());
    const std::vector<Rgba> withSigns = readPixels();

    // The same tiles painted without the frame's signs.
    clear({14, 15, 18, 255});
    for (auto [x, y] : {std::pair{0, 0}, {2, 0}, {2, 1}, {4, 0}, {6, 0}}) {
        drawTileDirect(renderer, game.at(x, y), x, y, 0, 0, 24, 0.0f, false);
        // Every molder shows its water gauge, switched on or not; no water reaches these.
        if (game.at(x, y).type == INJECTION_MOLDER)
            drawInjectionWaterIndicator(renderer, {x * 24, y * 24, 24, 24}, false);
    }
    const auto differs = [&](int tx, int ty) {
        const std::vector<Rgba> plain = tilePixels(tx, ty);
        int changed = 0;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                if (withSigns[static_cast<std::size_t>((ty * 24 + y) * width + tx * 24 + x)] !=
                    plain[static_cast<std::size_t>(y * 24 + x)]) {
                    ++changed;
                }
            }
        }
        return changed > 0;
    };
    EXPECT_TRUE(differs(0, 0));
    EXPECT_TRUE(differs(2, 0));
    EXPECT_FALSE(differs(2, 1));
    EXPECT_FALSE(differs(4, 0)); // switched off: no sign
    EXPECT_TRUE(differs(6, 0));
}

TEST_F(MapLayersTest, PoleAreaInTheCornerStopsAtTheMapEdge) {
    ASSERT_TRUE(game.placePowerPole(0, 0));
    MapLayerInputs in = inputs();
    draw(in);
    const Rgba floorInside = pixel(3 * 24 + 12, 3 * 24 + 12);
    const Rgba floorOutside = pixel(4 * 24 + 12, 3 * 24 + 12);

    in.activeTool = Tool::POWER_LINE; // every pole shows its area
    draw(in);
    EXPECT_NE(pixel(3 * 24 + 12, 3 * 24 + 12), floorInside);
    EXPECT_EQ(pixel(4 * 24 + 12, 3 * 24 + 12), floorOutside);
    // The area's outline runs along its last column: x = 4 * 24 - 1.
    EXPECT_NE(pixel(4 * 24 - 1, 2 * 24 + 12), pixel(4 * 24, 2 * 24 + 12));
}

} // namespace
