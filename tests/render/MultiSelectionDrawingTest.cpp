// The multi-selection drawn: the selected cells on the map with their tint and triple outline, the panel's
// summary view with its count and three actions, and the settings view in the first machine's own layout with
// the back option.

#include "RenderFixture.h"

#include "editing/MultiSelection.h"
#include "game/Game.h"
#include "ui/FrameDrawing.h"
#include "ui/MultiSelectionPanel.h"
#include "ui/SidebarLayout.h"

#include <string>

namespace {

// These colours are compared for exact equality with the pixels read back, so a changed shade in
// the drawing code has to be repeated here.
constexpr Rgba CYAN{80, 220, 235, 255};
constexpr Rgba NORMAL_BORDER{102, 113, 120, 255};
constexpr Rgba SELECTED_BORDER{111, 215, 115, 255};
constexpr Rgba DISABLED_BORDER{220, 85, 85, 255};
constexpr Rgba NORMAL_FILL{40, 47, 53, 255};
constexpr Rgba FRAME_FILL{21, 25, 29, 255};
constexpr Rgba TITLE{235, 239, 241, 255};

class MultiSelectionCellsTest : public RenderFixture {
protected:
    // At 32 pixels per tile this gives 6 by 3 cells, columns 0 to 5 and rows 0 to 2, just enough
    // for both machines of the test.
    SDL_Point targetSize() const override { return {192, 96}; }

    // A null selection gives the reference picture. The other inputs stay the same, so a
    // difference between two draws comes from the selection alone.
    void draw(const MultiSelection* selection) {
        MapLayerInputs in;
        in.game = &game;
        in.tileSize = 32;
        in.viewportW = width;
        in.viewportH = height;
        in.activeTool = Tool::SELECT;
        in.multiSelection = selection;
        drawMapLayers(renderer, in, scratch);
        // A null rectangle switches clipping off, so a clip left over from the map layers cannot
        // cut off what is drawn next.
        SDL_RenderSetClipRect(renderer, nullptr);
    }

    Game game;
    MapLayerScratch scratch;
};

TEST_F(MultiSelectionCellsTest, EveryCellOfASelectedMachineIsTintedAndOutlined) {
    ASSERT_TRUE(game.placeOrRotateDistributor(1, 0)); // cells (1, 0) and (1, 1)
    ASSERT_TRUE(game.placeOrRotateOven(4, 1));        // not selected
    draw(nullptr);
    const std::vector<Rgba> plain = readPixels();
    MultiSelection selection;
    // Only the lower half is picked, yet the loop below expects both cells marked: the drawing has
    // to cover the whole machine, not just the clicked cell.
    selection.toggle(game, 1, 1);
    draw(&selection);
    const std::vector<Rgba> marked = readPixels();
    // Pixels are stored row by row: (33, 16) is at 16 * 192 + 33 = 3105.
    const auto at = [&](const std::vector<Rgba>& pixels, int x, int y) { return pixels[y * width + x]; };
    for (const int ty : {0, 1}) {
        SCOPED_TRACE(ty);
        const int x = 32;
        const int y = ty * 32;
        // Three rings inset by 1, 2 and 3 pixels in full cyan.
        for (int i = 1; i <= 3; ++i) {
            // For the lower cell and i = 1 the samples are (33, 48) on the left, (62, 48) on the
            // right and (48, 33) at the top.
            EXPECT_EQ(at(marked, x + i, y + 16), CYAN) << i;
            EXPECT_EQ(at(marked, x + 31 - i, y + 16), CYAN) << i;
            EXPECT_EQ(at(marked, x + 16, y + i), CYAN) << i;
        }
        // The whole cell, its outer edge and inside the rings, shows the picture through a light cyan tint.
        for (const int px : {x, x + 16}) {
            // px is 32, the cell's outermost column, or 48, its middle; the rings at offsets 1 to
            // 3 touch neither.
            const Rgba before = at(plain, px, y + 16);
            const Rgba after = at(marked, px, y + 16);
            EXPECT_NE(after, before) << px;
            EXPECT_NE(after, CYAN) << px;
            // Together the three checks demand a blend: the pixel changed, is not solid cyan, and
            // moved towards blue.
            EXPECT_GT(after.b, before.b) << px;
        }
    }
    // The oven is drawn as before.
    for (int y = 32; y < 64; ++y) {
        // The oven's cell (4, 1) covers x 128 to 159 and y 32 to 63. ASSERT stops at the first
        // difference instead of reporting up to 1024 pixels.
        for (int x = 128; x < 160; ++x) ASSERT_EQ(at(marked, x, y), at(plain, x, y)) << x << "," << y;
    }
}

class MultiSelectionPanelTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {360, 768}; }
    // Leaves a margin of 20 pixels on both sides and ends at the bottom edge, 48 + 720 = 768.
    SDL_Rect content() const { return {20, 48, 320, 720}; }

    void draw(bool settings, const std::string& message = "") {
        drawMultiSelectionPanel(renderer, content(), game, selection, settings, message, nullptr);
    }
    // Whether any pixel of the area has the colour.
    bool has(SDL_Rect area, Rgba colour) const {
        // One matching pixel is enough. For text this proves that something was drawn there in
        // that colour, not what it says.
        for (const Rgba& p : readPixels(area)) {
            if (p == colour) return true;
        }
        return false;
    }

    Game game;
    MultiSelection selection;
};

TEST_F(MultiSelectionPanelTest, NothingSelectedDrawsNothing) {
    draw(false);
    // Searches the whole target, so a frame drawn outside the content area would fail too.
    EXPECT_FALSE(has({0, 0, width, height}, FRAME_FILL));
}

TEST_F(MultiSelectionPanelTest, SummaryViewCountsAndOffersThreeActions) {
    ASSERT_TRUE(game.placeOrRotateOven(4, 4));
    ASSERT_TRUE(game.addSink(6, 4));
    selection.toggle(game, 4, 4);
    selection.toggle(game, 6, 4);
    draw(false, "DREHEN NICHT MOEGLICH");
    const SDL_Rect c = content();
    EXPECT_EQ(pixel(c.x + 2, c.y + 30), FRAME_FILL);
    // The count line and the help text in the title colour; the message line below them.
    EXPECT_TRUE(has({c.x + 10, c.y + 45, 160, 7}, TITLE));
    EXPECT_TRUE(has({c.x + 10, c.y + 75, 280, 7}, TITLE));
    EXPECT_TRUE(has({c.x + 10, c.y + 155, 200, 7}, TITLE));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const SDL_Rect r = multiSelectionActionRect(c, i);
        EXPECT_EQ(pixel(r.x, r.y + r.h / 2), NORMAL_BORDER);
        // Sampled near the right end, away from the label, which starts at the left.
        EXPECT_EQ(pixel(r.x + r.w - 4, r.y + r.h / 2), NORMAL_FILL);
        // The label in the border colour the option leaves set.
        EXPECT_TRUE(has({r.x + 10, r.y + 11, 100, 7}, NORMAL_BORDER));
    }
    // Without a message the line stays empty.
    clear({0, 0, 0, 255});
    // With the target cleared first, a title-coloured pixel found now cannot be left over from the
    // message drawn before.
    draw(false);
    EXPECT_FALSE(has({c.x + 10, c.y + 155, 200, 7}, TITLE));
}

TEST_F(MultiSelectionPanelTest, SettingsViewShowsTheFirstMachineInItsOwnLayout) {
    Tile& first = game.at(4, 4);
    first.type = BELT;
    first.dir = E;
    // The two speeds differ, 2 here and 5 below, so the highlighted option tells which belt the
    // view reads. This one is toggled first and must win.
    first.beltSpeed = 2;
    Tile& second = game.at(5, 4);
    second.type = BELT;
    second.dir = E;
    second.beltSpeed = 5;
    selection.toggle(game, 4, 4);
    selection.toggle(game, 5, 4);
    draw(true);
    const SDL_Rect c = content();
    for (int s = 0; s <= 5; ++s) {
        const SDL_Rect r = beltSpeedOptionRect(c, s);
        EXPECT_EQ(pixel(r.x, r.y + r.h / 2), s == 2 ? SELECTED_BORDER : NORMAL_BORDER) << s;
    }
    // The back option takes the place of the summary's third action, index 2.
    const SDL_Rect back = multiSelectionActionRect(c, 2);
    EXPECT_EQ(pixel(back.x, back.y + back.h / 2), NORMAL_BORDER);
    EXPECT_TRUE(has({back.x + 10, back.y + 11, 60, 7}, NORMAL_BORDER));
    // The summary's actions are gone.
    const SDL_Rect rotate = multiSelectionActionRect(c, 0);
    EXPECT_NE(pixel(rotate.x, rotate.y + rotate.h / 2), NORMAL_BORDER);
}

TEST_F(MultiSelectionPanelTest, EveryKindDrawsItsPanelAndTheBackOption) {
    ASSERT_TRUE(game.addSource(4, 4));
    ASSERT_TRUE(game.addSink(6, 4));
    ASSERT_TRUE(game.placeOrRotateOven(8, 4));
    ASSERT_TRUE(game.placeOrRotateSmelter(10, 4));
    ASSERT_TRUE(game.placeOrRotateFiller(12, 4));
    ASSERT_TRUE(game.placeOrRotateStorage(14, 4));
    ASSERT_TRUE(game.placeOrRotateArm(16, 4));
    const SDL_Rect c = content();
    const SDL_Rect back = multiSelectionActionRect(c, 2);
    for (const int x : {4, 6, 8, 10, 12, 14, 16}) {
        SCOPED_TRACE(x);
        // Leaves exactly one machine selected in each round, so the kind cannot become mixed.
        selection.clear();
        selection.toggle(game, x, 4);
        ASSERT_NE(selection.commonKind(), MultiSelection::Kind::Mixed);
        // Without this, the frame and back option of the previous round could satisfy the checks
        // even if this kind drew nothing.
        clear({0, 0, 0, 255});
        draw(true);
        EXPECT_EQ(pixel(c.x + 2, c.y + 12), FRAME_FILL);
        EXPECT_EQ(pixel(back.x, back.y + back.h / 2), NORMAL_BORDER);
        EXPECT_TRUE(has({back.x + 10, back.y + 11, 60, 7}, NORMAL_BORDER));
    }
}

TEST_F(MultiSelectionPanelTest, DistributorAndMixerSettings) {
    ASSERT_TRUE(game.placeOrRotateDistributor(4, 4));
    ASSERT_TRUE(game.placeOrRotateDistributor(8, 4));
    // Picked by the branch half: the view still shows the machine's own settings.
    selection.toggle(game, 4, 5);
    selection.toggle(game, 8, 4);
    const SDL_Rect c = content();
    draw(true);
    EXPECT_EQ(pixel(distributorModeRect(c).x, distributorModeRect(c).y + 5), NORMAL_BORDER);
    // A freshly placed distributor shows its cargo options as disabled; they become selectable
    // colours once distributorSmart is set below.
    EXPECT_EQ(pixel(distributorCargoRect(c, 0).x, distributorCargoRect(c, 0).y + 5), DISABLED_BORDER);

    Tile& main = game.at(4, 4);
    main.distributorSmart = true;
    // The mask holds coal alone, so coal must appear selected and logs normal.
    main.distributorBranchMask = cargoBit(COAL);
    clear({0, 0, 0, 255});
    draw(true);
    EXPECT_EQ(pixel(distributorModeRect(c).x, distributorModeRect(c).y + 5), SELECTED_BORDER);
    EXPECT_EQ(pixel(distributorCargoRect(c, COAL).x, distributorCargoRect(c, COAL).y + 5), SELECTED_BORDER);
    EXPECT_EQ(pixel(distributorCargoRect(c, LOG).x, distributorCargoRect(c, LOG).y + 5), NORMAL_BORDER);

    // A separate map, because a distributor already stands on (4, 4) in the fixture's game.
    Game mixers;
    ASSERT_TRUE(mixers.placeOrRotateMixer(4, 4));
    mixers.at(4, 4).mixerMainWeight = 3;
    mixers.at(4, 4).mixerBranchWeight = 5;
    MultiSelection both;
    // Picked by the branch half again, while the weights were set on the main cell (4, 4).
    both.toggle(mixers, 4, 5);
    clear({0, 0, 0, 255});
    // Called directly because draw() is tied to the fixture's own game and selection.
    drawMultiSelectionPanel(renderer, c, mixers, both, true, "", nullptr);
    for (int w = 1; w <= 5; ++w) {
        const SDL_Rect mainBox = mixerWeightRect(c, false, w);
        const SDL_Rect branchBox = mixerWeightRect(c, true, w);
        // The weights 3 and 5 differ, so swapped rows would show: at w = 3 only the main box is
        // highlighted, at w = 5 only the branch box.
        EXPECT_EQ(pixel(mainBox.x, mainBox.y + 5), w == 3 ? SELECTED_BORDER : NORMAL_BORDER) << w;
        EXPECT_EQ(pixel(branchBox.x, branchBox.y + 5), w == 5 ? SELECTED_BORDER : NORMAL_BORDER) << w;
    }
}

} // namespace
