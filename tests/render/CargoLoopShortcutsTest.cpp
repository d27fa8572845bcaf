// The cargo loop's shortcuts: items left or right of the view skipped from their position alone, and cargo pictures
// told what can be drawn under their clip instead of asking SDL per picture. Each shortcut's rule against the full
// work for every item of the dense reference factory and for items placed on the view's edges, and whole frames
// drawn with them against the plain frame at three zooms, into the offscreen and the window's pixel format, with
// the view's edges cutting through cargo.

#include "DenseScene.h"
#include "RenderFixture.h"

#include "render/Coordinates.h"
#include "render/DrawnArea.h"
#include "ui/FrameDrawing.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class CargoLoopShortcutsTest : public DenseLayersFixture {
protected:
    // Views of the map: centred, and past the bottom-right corner at a few pixel offsets so that the view's
    // right and bottom edges cut cargo at different places; one narrower than the target.
    struct View {
        const char* name;
        int dx;
        int dy;
        int viewW;
    };
    static std::vector<View> views() {
        return {{"centre", -1, -1, VIEW_W},
                {"corner", 37, 29, VIEW_W},
                {"corner +1", 38, 30, VIEW_W},
                {"corner +half", 49, 45, VIEW_W},
                {"narrow corner", 41, 33, VIEW_W - 203}};
    }

    static MapLayerInputs inputs(const DenseScene& s, int size, const View& view) {
        const bool centre = view.dx < 0;
        const int cameraX = centre ? (GRID_W * size - view.viewW) / 2 : GRID_W * size - view.viewW + view.dx;
        const int cameraY = centre ? (GRID_H * size - VIEW_H) / 2 : GRID_H * size - VIEW_H + view.dy;
        return denseSceneInputs(s, size, cameraX, cameraY, view.viewW, VIEW_H, 3.5f, Tool::SELECT);
    }
};

TEST_F(CargoLoopShortcutsTest, TheMapAreaCutByACargoClipIsWhatSdlReports) {
    DenseScene& s = scene(renderer);
    ASSERT_FALSE(s.game.items.empty());
    int checked = 0, cut = 0;
    for (const int size : {24, 32, 64}) {
        for (const View& view : views()) {
            SCOPED_TRACE(std::string(view.name) + ", tile size " + std::to_string(size));
            const MapLayerInputs in = inputs(s, size, view);
            const SDL_Rect mapClip{0, 0, in.viewportW, in.viewportH};
            SDL_RenderSetClipRect(renderer, &mapClip);
            SDL_Rect mapArea{};
            ASSERT_TRUE(drawnArea(renderer, mapArea));
            for (const Item& item : s.game.items) {
                if (item.armAnimating) continue;
                SDL_Rect dest{}, clip{};
                double angle = 0.0;
                if (!cargoScreenGeometry(s.game, item, in.cameraX, in.cameraY, size, mapClip, dest, clip, angle)) {
                    continue;
                }
                SDL_RenderSetClipRect(renderer, &clip);
                SDL_Rect reported{};
                ASSERT_TRUE(drawnArea(renderer, reported));
                SDL_Rect known{};
                if (SDL_IntersectRect(&mapArea, &clip, &known) != SDL_TRUE) known = {0, 0, 0, 0};
                EXPECT_TRUE(SDL_RectEquals(&known, &reported) == SDL_TRUE)
                    << "item at " << item.visualX << ", " << item.visualY;
                ++checked;
                cut += insideArea(known, dest) ? 0 : 1;
            }
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    // Many pictures, and among them ones the clip cuts (at the view's edges, under tunnels and bridges).
    EXPECT_GT(checked, 1000);
    EXPECT_GT(cut, 50);
}

TEST_F(CargoLoopShortcutsTest, CargoSkippedOffTheViewHasNoVisiblePart) {
    DenseScene& s = scene(renderer);
    int skipped = 0, kept = 0;
    for (const int size : {24, 32, 64}) {
        for (const View& view : views()) {
            const MapLayerInputs in = inputs(s, size, view);
            const SDL_Rect mapClip{0, 0, in.viewportW, in.viewportH};
            for (const Item& item : s.game.items) {
                SDL_Rect dest{}, clip{};
                double angle = 0.0;
                const bool shown =
                    cargoScreenGeometry(s.game, item, in.cameraX, in.cameraY, size, mapClip, dest, clip, angle);
                if (cargoOutsideColumns(item, in.cameraX, size, mapClip)) {
                    EXPECT_FALSE(shown) << view.name << ", size " << size << ", item at " << item.visualX;
                    ++skipped;
                } else {
                    kept += shown ? 1 : 0;
                }
            }
        }
    }
    EXPECT_GT(skipped, 1000);
    EXPECT_GT(kept, 1000);

    // One plain item on open ground moved across the view's left and right edges a pixel at a time, and to
    // positions no pixel rounding keeps in order.
    Game game;
    Item item(3, 2, E, LOG);
    item.visualY = 2.0f;
    const int size = 32;
    const SDL_Rect viewport{0, 0, 640, 480};
    const int cameraX = 3 * size;
    int edges = 0;
    for (int pixel = -2 * size; pixel <= 2 * size; ++pixel) {
        for (const int edge : {viewport.x, viewport.x + viewport.w}) {
            item.visualX = 3.0f + static_cast<float>(edge + pixel) / static_cast<float>(size);
            SDL_Rect dest{}, clip{};
            double angle = 0.0;
            const bool shown = cargoScreenGeometry(game, item, cameraX, 0, size, viewport, dest, clip, angle);
            const bool outside = cargoOutsideColumns(item, cameraX, size, viewport);
            // Right up to the edge the rule skips all it may: the item then shows no column.
            EXPECT_EQ(outside, !shown) << "edge " << edge << ", pixel " << pixel;
            edges += outside ? 1 : 0;
        }
    }
    EXPECT_GT(edges, size);
    const float odd[] = {std::nanf(""), INFINITY, -INFINITY, 3.0e7f, -3.0e7f, 1.0e6f};
    for (const float x : odd) {
        item.visualX = x;
        EXPECT_FALSE(cargoOutsideColumns(item, cameraX, size, viewport)) << x;
    }
    item.visualX = -1000.0f;
    item.armAnimating = true;
    EXPECT_FALSE(cargoOutsideColumns(item, cameraX, size, viewport)) << "held by an arm";
}

TEST_F(CargoLoopShortcutsTest, DenseFramesMatchThePlainFrame) {
    DenseScene& s = scene(renderer);
    // The program draws into the window's own surface (XRGB), the benchmark and most tests into RGBA targets.
    for (const Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB888}) {
        SDL_Texture* drawn = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, VIEW_W, VIEW_H);
        ASSERT_NE(drawn, nullptr) << SDL_GetError();
        ASSERT_EQ(SDL_SetRenderTarget(renderer, drawn), 0);
        for (const int size : {24, 32, 64}) {
            for (const View& view : views()) {
                SCOPED_TRACE(std::string(SDL_GetPixelFormatName(format)) + ", tile size " + std::to_string(size) +
                             ", " + view.name);
                const MapLayerInputs in = inputs(s, size, view);
                MapLayerScratch plain;
                plain.plain = true;
                const std::vector<Rgba> reference = frame(in, plain);
                MapLayerScratch known;
                EXPECT_TRUE(frame(in, known) == reference);
                for (const bool area : {false, true}) {
                    MapLayerScratch one;
                    one.knownCargoArea = area;
                    one.cullCargo = !area;
                    EXPECT_TRUE(frame(in, one) == reference) << (area ? "area only" : "cull only");
                }
            }
        }
        SDL_SetRenderTarget(renderer, target);
        SDL_DestroyTexture(drawn);
    }
}

} // namespace
