// The machine panels, the cargo information panel and the tool panels drawn into the content rectangle of the
// lowest window (980 x 480) and of a full-HD window: frame, title, option box looks, counts and the texts that the
// low window must keep inside. Pictures are left out (null textures), so the boxes show their plain fill.

#include "ui/MachinePanels.h"
#include "Localization.h"
#include "RenderFixture.h"
#include "game/Game.h"
#include "main/AppState.h"
#include "main/SidePanelFrame.h"
#include "ui/Menu.h"
#include "ui/PanelAreas.h"
#include "ui/SidebarLayout.h"

#include <string>

namespace {

constexpr Rgba FRAME{21, 25, 29};
constexpr Rgba RULE{184, 198, 205};
constexpr Rgba TITLE{235, 239, 241};
constexpr Rgba BRIGHT{243, 245, 246};
constexpr Rgba GREEN_TEXT{111, 215, 115};
constexpr Rgba RED_TEXT{220, 85, 85};

struct Look {
    Rgba fill;
    Rgba border;
};
constexpr Look NORMAL{{40, 47, 53}, {102, 113, 120}};
constexpr Look SELECTED{{53, 89, 70}, {111, 215, 115}};
constexpr Look DISABLED{{75, 45, 47}, {220, 85, 85}};

// The content rectangles of the two windows, moved to the left edge of the target.
constexpr SDL_Rect LOW{0, 48, 320, 432};
constexpr SDL_Rect HIGH{0, 48, 320, 1032};

class MachinePanelsTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {320, 1080}; }
    void SetUp() override {
        RenderFixture::SetUp();
        I18n::setLanguage(I18n::German);
    }

    void clearTarget() { clear({0, 0, 0, 255}); }

    // Pixels of one colour inside an area.
    int count(SDL_Rect area, Rgba colour) const {
        int n = 0;
        for (const Rgba& p : readPixels(area)) n += p == colour ? 1 : 0;
        return n;
    }

    // The box's outline and, at its lower left, its fill.
    ::testing::AssertionResult hasLook(SDL_Rect box, Look look) const {
        const Rgba border = pixel(box.x, box.y + box.h / 2);
        const Rgba fill = pixel(box.x + 2, box.y + box.h - 3);
        if (border == look.border && fill == look.fill) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "border " << border << " fill " << fill;
    }

    // The frame fill, the rule under the title and title letters in the title colour.
    void expectFrame(SDL_Rect m, int titleChars) const {
        EXPECT_EQ(pixel(m.x + 3, m.y + 3), FRAME);
        EXPECT_EQ(pixel(m.x + 5, m.y + m.h - 2), FRAME);
        EXPECT_EQ(pixel(m.x + 10, m.y + 22), RULE);
        EXPECT_EQ(pixel(m.x + m.w - 10, m.y + 22), RULE);
        EXPECT_GT(count({m.x + 10, m.y + 8, 6 * titleChars, 7}, TITLE), 10);
        // Nothing of the title beyond its length.
        EXPECT_EQ(count({m.x + 10 + 6 * titleChars, m.y + 8, 60, 7}, TITLE), 0);
    }

    // Digits of a count centred in the box at row y, n digits long.
    int countDigits(SDL_Rect box, int y, int n, Rgba colour = BRIGHT) const {
        return count({box.x + (box.w - 6 * n) / 2, y, 6 * n, 7}, colour);
    }

    CargoTextures noPictures{};
    const std::string noDraft;
};

TEST_F(MachinePanelsTest, SourcePanelShowsItsCargoSwitchAndCounts) {
    Tile tile;
    tile.type = SOURCE;
    tile.producerNumber = 7;
    tile.cargo = COAL;
    tile.sourceActive = true;
    tile.sourceCounts[COAL] = 42;
    for (SDL_Rect m : {LOW, HIGH}) {
        clearTarget();
        drawCargoMenu(renderer, noPictures, m, tile, false, noDraft);
        expectFrame(m, 19); // "QUELLE 7 - ERZEUGT"
        EXPECT_TRUE(hasLook(sourceToggleRect(m), SELECTED));
        EXPECT_TRUE(hasLook(sourceCargoOptionRect(m, COAL), SELECTED));
        EXPECT_TRUE(hasLook(sourceCargoOptionRect(m, LOG), NORMAL));
        EXPECT_TRUE(hasLook(sourceCargoOptionRect(m, 12), NORMAL));
        const SDL_Rect coal = sourceCargoOptionRect(m, COAL);
        EXPECT_GT(countDigits(coal, coal.y + 47, 2), 8);
        EXPECT_GT(count({m.x + 10, m.y + 73, 100, 7}, {243, 220, 151}), 10); // the purchase line
        // The label field, not being edited.
        EXPECT_TRUE(hasLook(producerTextRect(m, 50), NORMAL));
        EXPECT_TRUE(hasLook(producerTextConfirmRect(m, 50), NORMAL));
    }
}

TEST_F(MachinePanelsTest, LabelFieldWhileEditingShowsTheDraftsEndAndTheCaret) {
    Tile tile;
    tile.type = SOURCE;
    const std::string draft(45, 'A'); // 39 fit in the field
    for (SDL_Rect m : {LOW, HIGH}) {
        clearTarget();
        drawProducerTextField(renderer, m, tile, true, draft, 50);
        const SDL_Rect field = producerTextRect(m, 50);
        EXPECT_TRUE(hasLook(field, SELECTED));
        EXPECT_TRUE(hasLook(producerTextConfirmRect(m, 50), SELECTED));
        const int caretX = field.x + 4 + 6 * 39;
        EXPECT_EQ(pixel(caretX, field.y + 10), BRIGHT);
        // Nothing written past the caret.
        EXPECT_EQ(count({caretX + 1, field.y + 4, field.x + field.w - caretX - 2, 12}, BRIGHT), 0);
    }
}

TEST_F(MachinePanelsTest, SinkPanelHasNoLabelFieldAndPlainBoxes) {
    Tile tile;
    tile.type = SINK;
    tile.sinkActive = false;
    tile.sinkCounts[IRON_INGOT] = 123;
    for (SDL_Rect m : {LOW, HIGH}) {
        clearTarget();
        drawCargoMenu(renderer, noPictures, m, tile, false, noDraft);
        expectFrame(m, 16); // "ZIEL - GELIEFERT"
        EXPECT_TRUE(hasLook(sourceToggleRect(m), DISABLED));
        for (int i = 0; i < CARGO_COUNT; ++i) EXPECT_TRUE(hasLook(sourceOptionRect(m, i), NORMAL)) << i;
        const SDL_Rect ingot = sourceOptionRect(m, IRON_INGOT);
        EXPECT_GT(countDigits(ingot, ingot.y + 47, 3), 12);
        EXPECT_EQ(pixel(m.x + 100, m.y + 51), FRAME); // no label field
    }
}

TEST_F(MachinePanelsTest, BeltPanelMarksSpeedAndPriority) {
    Tile belt;
    belt.type = BELT;
    belt.beltSpeed = 2;
    belt.mergePriority = W; // cargo from the east side
    for (SDL_Rect m : {LOW, HIGH}) {
        clearTarget();
        drawBeltMenu(renderer, m, belt);
        expectFrame(m, 4);
        for (int s = 0; s < 6; ++s) EXPECT_TRUE(hasLook(beltSpeedOptionRect(m, s), s == 2 ? SELECTED : NORMAL)) << s;
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(hasLook(beltPriorityOptionRect(m, i), i == 2 ? SELECTED : NORMAL)) << i;
        }
        const SDL_Rect five = beltSpeedOptionRect(m, 5);
        EXPECT_GT(count({five.x + 13, five.y + 12, 5, 7}, BRIGHT), 5);
    }
}

TEST_F(MachinePanelsTest, KilnSmelterAndFillerShowTheirInputs) {
    Tile oven;
    oven.type = OVEN;
    oven.producerNumber = 3;
    oven.ovenAcceptMask = cargoBit(LOG);
    oven.ovenWaiting.push_back(LOG);
    oven.ovenWaiting.push_back(LOG);
    Tile smelter;
    smelter.type = SMELTER;
    smelter.producerNumber = 12;
    smelter.smelterAcceptMask = cargoBit(IRON_ORE) | cargoBit(COAL);
    smelter.smelterCoalCount = 4;
    Tile filler;
    filler.type = FILLER;
    filler.producerNumber = 5;
    filler.fillerAccept = false;
    filler.fillerReady = 6;
    for (SDL_Rect m : {LOW, HIGH}) {
        clearTarget();
        drawOvenMenu(renderer, nullptr, nullptr, m, oven, false, noDraft);
        expectFrame(m, 17); // "VERKOHLUNGSOFEN 3"
        const SDL_Rect logs = processorOptionRect(m, 0);
        const SDL_Rect planks = processorOptionRect(m, 1);
        EXPECT_TRUE(hasLook(logs, SELECTED));
        EXPECT_TRUE(hasLook(planks, DISABLED));
        EXPECT_GT(count({logs.x, logs.y + 54, logs.w, 7}, GREEN_TEXT), 5);     // "AN"
        EXPECT_GT(count({planks.x, planks.y + 54, planks.w, 7}, RED_TEXT), 5); // "AUS"
        EXPECT_GT(countDigits(logs, logs.y + 74, 1), 4);
        EXPECT_TRUE(hasLook(producerTextRect(m, 145), NORMAL));

        clearTarget();
        drawSmelterMenu(renderer, noPictures, m, smelter, false, noDraft);
        expectFrame(m, 11); // "SCHMELZE 12"
        EXPECT_TRUE(hasLook(processorOptionRect(m, 0), SELECTED));
        EXPECT_TRUE(hasLook(processorOptionRect(m, 1), DISABLED));
        EXPECT_TRUE(hasLook(processorOptionRect(m, 2), SELECTED));
        const SDL_Rect coal = processorOptionRect(m, 2);
        EXPECT_GT(countDigits(coal, coal.y + 74, 1), 4);

        clearTarget();
        drawFillerMenu(renderer, nullptr, m, filler, false, noDraft);
        expectFrame(m, 15); // "ABFUELLANLAGE 5"
        const SDL_Rect box = fillerOptionRect(m);
        EXPECT_TRUE(hasLook(box, DISABLED));
        EXPECT_GT(count({box.x + 42, box.y + 24, 18, 7}, RED_TEXT), 5);
        EXPECT_GT(countDigits(box, box.y + 68, 1), 4);
    }
}

TEST_F(MachinePanelsTest, StoragePanelKeepsItsStockLineInside) {
    Tile storage;
    storage.type = STORAGE;
    storage.storageAcceptMask = ALL_CARGO_MASK & ~cargoBit(LOG);
    storage.storageOutput = true;
    storage.storageCargo.push_back(COAL);
    storage.storageCargo.push_back(COAL);
    for (SDL_Rect m : {LOW, HIGH}) {
        clearTarget();
        drawStorageMenu(renderer, noPictures, m, storage);
        expectFrame(m, 15); // "LAGER - ANNAHME"
        EXPECT_TRUE(hasLook(sourceOptionRect(m, LOG), DISABLED));
        EXPECT_TRUE(hasLook(sourceOptionRect(m, PLANKS), SELECTED));
        EXPECT_TRUE(hasLook(storageOutputRect(m), SELECTED));
        const SDL_Rect coal = sourceOptionRect(m, COAL);
        EXPECT_GT(countDigits(coal, coal.y + 47, 1), 4);
        const SDL_Point stock = storageStockLinePos(m);
        EXPECT_GT(count({stock.x, stock.y, 6 * 17, 7}, TITLE), 30); // "BESTAND 2 VON 100"
        EXPECT_LE(stock.y + 7, m.y + m.h);
    }
}

TEST_F(MachinePanelsTest, ShopPanelShowsEntranceAndPrices) {
    Tile shop;
    shop.type = SHOP;
    shop.dir = E;
    shop.shopAcceptMask = cargoBit(PLANKS);
    for (SDL_Rect m : {LOW, HIGH}) {
        clearTarget();
        drawShopMenu(renderer, noPictures, m, shop);
        expectFrame(m, 18);
        EXPECT_TRUE(hasLook(sourceOptionRect(m, PLANKS), SELECTED));
        EXPECT_TRUE(hasLook(sourceOptionRect(m, LOG), DISABLED));
        // "EINGANG W  |  DREHEN ZUM AENDERN": the side word is the ninth character.
        EXPECT_GT(count({m.x + 10 + 6 * 8, m.y + 31, 5, 7}, TITLE), 5);
        const SDL_Rect planks = sourceOptionRect(m, PLANKS);
        EXPECT_GT(count({planks.x + 5, planks.y + 43, 40, 7}, TITLE), 10); // the price
    }
}

TEST_F(MachinePanelsTest, ArmPanelShowsFilterSidesReturnAndSignalMode) {
    Tile arm;
    arm.type = ARM;
    arm.dir = N;
    arm.armCargoMask = ALL_CARGO_MASK;
    arm.armGrabMask = dirBit(N);
    arm.armReturnMode = 1;
    arm.armSignalContinuous = true;
    for (SDL_Rect m : {LOW, HIGH}) {
        clearTarget();
        drawArmMenu(renderer, noPictures, m, arm);
        expectFrame(m, 8); // "GREIFARM"
        for (int i = 0; i < CARGO_COUNT; ++i) EXPECT_TRUE(hasLook(armOptionRect(m, i), SELECTED)) << i;
        EXPECT_TRUE(hasLook(armOptionRect(m, 13), SELECTED));
        EXPECT_TRUE(hasLook(armOptionRect(m, 14), NORMAL));
        EXPECT_TRUE(hasLook(armGrabOptionRect(m, 0), SELECTED));
        EXPECT_TRUE(hasLook(armGrabOptionRect(m, 1), DISABLED));
        EXPECT_TRUE(hasLook(armReturnOptionRect(m, 0), NORMAL));
        EXPECT_TRUE(hasLook(armReturnOptionRect(m, 1), SELECTED));
        EXPECT_TRUE(hasLook(armSignalModeRect(m), SELECTED));
        // No open orders: the count is grey.
        const SDL_Rect orders = armGrabOptionRect(m, 2);
        EXPECT_GT(count({orders.x + 39, orders.y + 30, 12, 14}, {177, 194, 203}), 10);
        // The help below the signal mode where it fits, nothing below the content in any case.
        const int helpY = armHelpY(m);
        const int helpPixels = count({m.x + 10, helpY, m.w - 20, 7}, TITLE);
        if (armHelpShown(m)) {
            EXPECT_GT(helpPixels, 50);
        } else {
            EXPECT_EQ(helpPixels, 0);
        }
    }
    EXPECT_TRUE(armHelpShown(HIGH));
    EXPECT_FALSE(armHelpShown(LOW));

    // An empty filter: every cargo box red, NONE selected.
    arm.armCargoMask = 0;
    clearTarget();
    drawArmMenu(renderer, noPictures, LOW, arm);
    EXPECT_TRUE(hasLook(armOptionRect(LOW, 0), DISABLED));
    EXPECT_TRUE(hasLook(armOptionRect(LOW, 13), NORMAL));
    EXPECT_TRUE(hasLook(armOptionRect(LOW, 14), SELECTED));
}

TEST_F(MachinePanelsTest, CargoInformationShowsTheIdentity) {
    CargoId id;
    id.source = 4;
    id.serial = 17;
    id.label = "OFEN";
    std::string text;
    cargoIdentityText(id, text);
    EXPECT_EQ(text, "ID 4-OFEN-17");
    id.label.clear();
    cargoIdentityText(id, text);
    EXPECT_EQ(text, "ID 4-17");
    cargoIdentityText(CargoId{}, text);
    EXPECT_EQ(text, "ID -");

    id.label = "OFEN";
    for (SDL_Rect m : {LOW, HIGH}) {
        clearTarget();
        drawCargoInfo(renderer, noPictures, m, COAL, id);
        expectFrame(m, 10); // "FOERDERGUT"
        EXPECT_TRUE(hasLook(cargoDeleteRect(m), DISABLED));
        EXPECT_TRUE(hasLook({m.x + 12, m.y + 30, 64, 64}, NORMAL));
        EXPECT_GT(count({m.x + 10, m.y + 110, 6 * 12, 7}, BRIGHT), 30);
        EXPECT_EQ(count({m.x + 10 + 6 * 12, m.y + 110, 60, 7}, BRIGHT), 0);
    }
}

TEST_F(MachinePanelsTest, ToolPanelsMarkTheChosenDirectionAndSpeed) {
    for (SDL_Rect m : {LOW, HIGH}) {
        clearTarget();
        drawDirectionMenu(renderer, m, S);
        expectFrame(m, 19); // "RICHTUNG EINSTELLEN"
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(hasLook(directionOptionRect(m, i), i == 2 ? SELECTED : NORMAL)) << i;

        clearTarget();
        drawBeltPaintMenu(renderer, m, 4);
        expectFrame(m, 15); // "BANDTEMPO MALEN"
        for (int s = 0; s < 6; ++s) {
            EXPECT_TRUE(hasLook(beltPaintSpeedOptionRect(m, s), s == 4 ? SELECTED : NORMAL)) << s;
        }
    }
}

TEST_F(MachinePanelsTest, OpenOrdersTurnGreenWithOrders) {
    const SDL_Rect box{10, 100, 90, 50};
    drawOpenOrders(renderer, box, 12);
    EXPECT_EQ(pixel(box.x + 1, box.y + 1), (Rgba{25, 34, 41}));
    EXPECT_GT(count({box.x + 21, box.y + 30, 24, 14}, {111, 235, 158}), 20);
}

// The whole side panel pass of a window: the storage panel at the lowest height puts the rotate button into the
// title band, clear of the output toggle; at full height it stays at the bottom.
class SidePanelFrameTest : public RenderFixture {
protected:
    SDL_Point targetSize() const override { return {1920, 1080}; }
    int count(SDL_Rect area, Rgba colour) const {
        int n = 0;
        for (const Rgba& p : readPixels(area)) n += p == colour ? 1 : 0;
        return n;
    }
};

TEST_F(SidePanelFrameTest, RotateButtonSitsWhereThePanelLeavesRoom) {
    I18n::setLanguage(I18n::German);
    for (SDL_Point window : {SDL_Point{980, 480}, SDL_Point{1920, 1080}}) {
        Game game;
        ASSERT_TRUE(game.placeOrRotateStorage(5, 5));
        AppState state(game, nullptr, renderer, window.x, window.y, nullptr, false, 1.0);
        ASSERT_TRUE(state.selectControl(5, 5));
        clear({0, 0, 0, 255});
        drawSidePanels(state);
        const SDL_Rect c = state.content;
        const SDL_Rect rotate = selectedRotateRect(c, STORAGE, false);
        const bool low = window.y == 480;
        EXPECT_EQ(rotate.y, low ? titleBandActionRect(c).y : controlActionRect(c, false).y);
        EXPECT_EQ(pixel(rotate.x, rotate.y + rotate.h / 2), NORMAL.border);
        EXPECT_GT(count({rotate.x + 10, rotate.y + (rotate.h - 7) / 2, 36, 7}, TITLE), 20); // "DREHEN"
        // The output toggle is drawn whole (the button did not cover it).
        const SDL_Rect output = storageOutputRect(c);
        EXPECT_EQ(pixel(output.x + output.w - 1, output.y + output.h / 2), DISABLED.border);
        // Nothing of the panel leaves the content rectangle: the head above it is untouched by the panel.
        EXPECT_EQ(pixel(c.x + 3, c.y - 1), (Rgba{0, 0, 0}));
    }
}

TEST_F(SidePanelFrameTest, NoRotateButtonForASink) {
    Game game;
    ASSERT_TRUE(game.addSink(5, 5));
    AppState state(game, nullptr, renderer, 1920, 1080, nullptr, false, 1.0);
    ASSERT_TRUE(state.selectControl(5, 5));
    clear({0, 0, 0, 255});
    drawSidePanels(state);
    const SDL_Rect bottom = controlActionRect(state.content, false);
    EXPECT_EQ(pixel(bottom.x, bottom.y + bottom.h / 2), FRAME);
}

} // namespace
