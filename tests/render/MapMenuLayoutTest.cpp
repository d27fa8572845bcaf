// The map menu in every window the program allows (980 x 480 and up): each stage's buttons and rows lie inside the
// menu, inside the window and above the bottom bar that is drawn over it, and no two of them overlap; a full-height
// menu keeps its fixed layout. Presses on ABBRECHEN in short windows cancel and write nothing.

#include "game/Game.h"
#include "main/AppState.h"
#include "main/MapPress.h"
#include "ui/MapSidebar.h"
#include "ui/Menu.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Stage = MapSidebar::Stage;

namespace {

bool intersects(SDL_Rect a, SDL_Rect b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool inside(SDL_Rect inner, SDL_Rect outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

std::string describe(SDL_Rect r) {
    std::ostringstream text;
    text << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
    return text.str();
}

struct Clickable {
    std::string name;
    SDL_Rect rect;
};

// What a press can hit in a stage. A slot row stands for itself and its four buttons, which lie inside it and are
// tested first.
std::vector<Clickable> clickables(Stage stage, SDL_Rect menu) {
    std::vector<Clickable> out;
    if (stage == Stage::Main) {
        for (int i = 0; i < 5; ++i) out.push_back({"main option " + std::to_string(i), mainMenuOptionRect(menu, i)});
        return out;
    }
    if (stage == Stage::Slots) {
        for (int slot = 1; slot <= MapSidebar::SLOT_COUNT; ++slot) {
            out.push_back({"slot row " + std::to_string(slot), mapSlotRect(menu, slot)});
        }
        for (int i = 0; i < 5; ++i) out.push_back({"autosave " + std::to_string(i), mapAutosaveOptionRect(menu, i)});
    }
    out.push_back({"back", mapActionRect(menu, false)});
    // Slots and Result do nothing with the confirm button, but it still takes the press.
    out.push_back({"confirm", mapActionRect(menu, true)});
    return out;
}

constexpr Stage STAGES[] = {Stage::Main,          Stage::Slots,  Stage::Confirm,    Stage::Rename,
                            Stage::ConfirmDelete, Stage::Result, Stage::ConfirmNew, Stage::ConfirmQuit};

// Every property the menu keeps in a window of w x h; failures name the window, the stage and the rectangles.
void expectSoundLayout(int w, int h) {
    const SDL_Rect window{0, 0, w, h};
    const SDL_Rect menu = mainMenuRect(w, h);
    const std::string where = std::to_string(w) + " x " + std::to_string(h);
    EXPECT_TRUE(inside(menu, window)) << where << " menu " << describe(menu);
    EXPECT_LE(menu.y + menu.h, h - BOTTOM_BAR_STRIP_H) << where << ": the menu reaches into the bottom bar";
    for (const Stage stage : STAGES) {
        const std::vector<Clickable> items = clickables(stage, menu);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Clickable& a = items[i];
            EXPECT_TRUE(inside(a.rect, menu)) << where << " stage " << int(stage) << ": " << a.name << " "
                                              << describe(a.rect) << " outside the menu " << describe(menu);
            EXPECT_TRUE(inside(a.rect, window)) << where << ": " << a.name << " outside the window";
            for (std::size_t j = i + 1; j < items.size(); ++j) {
                const Clickable& b = items[j];
                EXPECT_FALSE(intersects(a.rect, b.rect))
                    << where << " stage " << int(stage) << ": " << a.name << " " << describe(a.rect) << " overlaps "
                    << b.name << " " << describe(b.rect);
            }
        }
    }
    for (int slot = 1; slot <= MapSidebar::SLOT_COUNT; ++slot) {
        for (int action = 0; action < 4; ++action) {
            EXPECT_TRUE(inside(mapSlotActionRect(menu, slot, action), mapSlotRect(menu, slot)))
                << where << " slot " << slot << " button " << action;
        }
    }
    // Labels 7 pixels high still fit in the rows.
    EXPECT_GE(mapSlotRect(menu, 1).h, 16) << where;
}

} // namespace

TEST(MapMenuLayout, EveryStageFitsWithoutOverlapsInTheTableOfWindowHeights) {
    for (const int height : {480, 500, 540, 606, 700, 1080}) {
        for (const int width : {980, 1024, 1920}) expectSoundLayout(width, height);
    }
}

TEST(MapMenuLayout, EveryAllowedWindowHeightFits) {
    for (int height = 480; height <= 1400; ++height) expectSoundLayout(980, height);
}

TEST(MapMenuLayout, TallWindowsKeepTheFixedLayout) {
    // Where the window has room the menu is centred, 680 x 600, with rows every 42 pixels and the autosave buttons
    // 485 below its top.
    for (const int height : {716, 768, 1080, 2160}) {
        const SDL_Rect menu = mainMenuRect(1920, height);
        EXPECT_EQ(menu.y, (height - 600) / 2) << height;
        EXPECT_EQ(menu.h, 600) << height;
        EXPECT_EQ(mapSlotRect(menu, 1).y - menu.y, 48);
        EXPECT_EQ(mapSlotRect(menu, 10).y - menu.y, 426);
        EXPECT_EQ(mapSlotRect(menu, 10).h, 34);
        EXPECT_EQ(mapAutosaveOptionRect(menu, 2).y - menu.y, 485);
        EXPECT_EQ(mapActionRect(menu, false).y - menu.y, 550);
    }
    // A window a little shorter moves the whole menu up to clear the bar; its layout inside stays the same.
    const SDL_Rect menu = mainMenuRect(1024, 700);
    EXPECT_EQ(menu.h, 600);
    EXPECT_EQ(menu.y + menu.h, 700 - BOTTOM_BAR_STRIP_H - MENU_BAR_GAP);
    EXPECT_EQ(mapSlotRect(menu, 10).y - menu.y, 426);
    // The smallest window packs the rows.
    const SDL_Rect small = mainMenuRect(980, 480);
    EXPECT_EQ(small.y, 10);
    EXPECT_EQ(small.h, 480 - BOTTOM_BAR_STRIP_H - MENU_BAR_GAP - 10);
    EXPECT_LT(mapSlotRect(small, 2).y - mapSlotRect(small, 1).y, 42);
}

namespace {

class MapMenuShortWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
    }
    void SetUp() override {
        previous = fs::current_path();
        directory = fs::temp_directory_path() / ("quorvanta-short-menu-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        fs::create_directories(directory);
        fs::current_path(directory);
        ASSERT_TRUE(game.connectBelt(10, 10, 11, 10));
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(directory);
    }

    void pressCentre(AppState& state, SDL_Rect r) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = SDL_PRESSED;
        event.button.x = r.x + r.w / 2;
        event.button.y = r.y + r.h / 2;
        handleMousePress(state, event);
    }
    int mapFiles() const {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(directory)) n += entry.path().extension() == ".map" ? 1 : 0;
        return n;
    }

    fs::path previous;
    fs::path directory;
    Game game;
};

} // namespace

TEST_F(MapMenuShortWindowTest, CancelInTheSaveListWritesNothingAndTheRowsStillSave) {
    for (const int height : {480, 500, 540, 606, 700, 1080}) {
        SCOPED_TRACE(height);
        AppState state(game, nullptr, nullptr, 980, height, nullptr, false, 1.0);
        const SDL_Rect menu = mainMenuRect(980, height);
        state.mapPanel.open(true, false);
        pressCentre(state, mapActionRect(menu, false));
        EXPECT_EQ(state.mapPanel.stage, Stage::Closed);
        EXPECT_EQ(mapFiles(), 0);

        // The last row's save button is reachable and saves that slot.
        state.mapPanel.open(true, false);
        pressCentre(state, mapSlotActionRect(menu, 10, 0));
        EXPECT_EQ(state.mapPanel.stage, Stage::Result);
        EXPECT_TRUE(fs::exists(MapSidebar::slotPath(directory, 10)));
        // Back from the result, and cancel the list again: still only slot 10.
        pressCentre(state, mapActionRect(menu, false));
        EXPECT_EQ(state.mapPanel.stage, Stage::Slots);
        pressCentre(state, mapActionRect(menu, false));
        EXPECT_EQ(state.mapPanel.stage, Stage::Closed);
        EXPECT_EQ(mapFiles(), 1);
        fs::remove(MapSidebar::slotPath(directory, 10));
    }
}

TEST_F(MapMenuShortWindowTest, BottomButtonsAreTestedBeforeTheRows) {
    // A menu far shorter than any window gives (200 pixels) squeezes slot 10's row under the back button. A press
    // on both cancels; tested the other way round it would save slot 10.
    MapSidebar menu;
    const SDL_Rect content{0, 0, 680, 200};
    const SDL_Rect back = mapActionRect(content, false);
    const SDL_Rect row = mapSlotRect(content, 10);
    ASSERT_TRUE(intersects(row, back));
    const int x = back.x + 5;
    const int y = std::max(row.y, back.y) + 1;
    ASSERT_TRUE(y < row.y + row.h && y < back.y + back.h);
    menu.open(true, false);
    EXPECT_FALSE(menu.click(game, content, x, y));
    EXPECT_EQ(menu.stage, Stage::Closed);
    EXPECT_EQ(mapFiles(), 0);
}
