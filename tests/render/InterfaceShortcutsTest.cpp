// The program's whole frame of the dense factory with the interface's shortcuts (translucent fills blended by our
// own code, the minimap painted straight, fixed texts kept whole, icon squares kept) against the same frame with every
// one of them off, at the widest, the default and the closest zoom, with the toolbar's popup, the power overview's
// panel, the main menu's shade and shops' income labels: the same pixels.

#include "DenseScene.h"
#include "RenderFixture.h"

#include "main/AppState.h"
#include "main/MainLoop.h"
#include "render/BlendedFill.h"
#include "render/Font.h"
#include "render/ToolIcons.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int VIEW_W = 1280;
constexpr int VIEW_H = 720;

void interfaceShortcuts(bool on) {
    setOwnBlendedFills(on);
    setKeptLabels(on);
    setEnlargedText(on);
    setKeptToolIcons(on);
}

class InterfaceShortcutsTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {VIEW_W, VIEW_H}; }
    void TearDown() override {
        interfaceShortcuts(true);
        RenderFixture::TearDown();
    }

    static DenseScene& scene(SDL_Renderer* renderer) {
        static DenseScene shared = makeDenseScene(renderer, 300);
        return shared;
    }

    std::vector<Rgba> frame(AppState& state, bool shortcuts) {
        interfaceShortcuts(shortcuts);
        clear({0, 0, 0, 255});
        drawFrame(state);
        SDL_RenderSetClipRect(renderer, nullptr);
        return readPixels();
    }
};

TEST_F(InterfaceShortcutsTest, WholeFramesMatchTheFramesWithoutThem) {
    DenseScene& s = scene(renderer);
    Game game = s.game;
    AppState state(game, nullptr, renderer, VIEW_W, VIEW_H, nullptr, false, 1.0);
    state.cargoTextures = s.cargo;
    state.armSprites = &s.arms;
    state.animationTime = 1.25f;
    rebuildWaterFlowView(state.game, state.waterView);
    // Income labels over the shops nearest the middle, opaque and fading.
    std::vector<std::pair<int, int>> shops;
    for (int y = 0; y < GRID_H; ++y) {
        for (int x = 0; x < GRID_W; ++x) {
            if (game.at(x, y).type == SHOP) shops.emplace_back(x, y);
        }
    }
    const auto distance = [](std::pair<int, int> p) {
        return std::abs(p.first - GRID_W / 2) + std::abs(p.second - GRID_H / 2);
    };
    std::sort(shops.begin(), shops.end(), [&](auto a, auto b) { return distance(a) < distance(b); });
    const float ages[] = {0.2f, 1.1f, 1.3f};
    for (std::size_t i = 0; i < shops.size() && i < 9; ++i) {
        state.shopIncomePopups.push_back({shops[i].first, shops[i].second, 1234, ages[i % 3]});
    }
    EXPECT_FALSE(state.shopIncomePopups.empty());
    struct View {
        int zoom;
        int openGroup;
        Tool tool;
        bool paused;
        bool menu;
    };
    for (const View v :
         {View{0, -1, Tool::SELECT, false, false}, View{2, LOGIC_TOOL_GROUP, Tool::LOGIC_OR, true, false},
          View{6, POWER_TOOL_GROUP, Tool::DELETE, false, true}}) {
        SCOPED_TRACE("zoom " + std::to_string(v.zoom));
        state.zoomLevel = v.zoom;
        state.centerCameraOn(GRID_W / 2, GRID_H / 2);
        state.clampCamera();
        state.openToolGroup = v.openGroup;
        state.activeTool = v.tool;
        state.paused = v.paused;
        state.powerOverviewOpen = v.zoom == 2;
        if (v.menu) state.mapPanel.openMain();
        const std::vector<Rgba> plain = frame(state, false);
        EXPECT_TRUE(frame(state, true) == plain);
    }
}

} // namespace
