// Presses on the machines overview: each drawn entry moves the view to its machine and closes the overview; a
// press in the strip below the last drawn entry, or below a short list, does nothing; the close box still closes.

#include "main/AppState.h"
#include "main/MapPress.h"
#include "ui/Overviews.h"
#include "ui/SidebarLayout.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace {

// Sends made-up mouse presses to the press handler and checks what they do to the camera and to
// the open overviews, without a visible window. The fixture builds a fresh game and application
// state for each test, in each of two window sizes. A test places its machines, opens an overview,
// presses at a point taken from the layout functions and then reads the state. A press that hits
// an entry closes the overview, so it has to be opened again before the next press.
struct WindowSize {
    int w, h;
};

class OverviewPressTest : public ::testing::TestWithParam<WindowSize> {
protected:
    // The driver must be chosen before SDL starts its video part. The last argument of setenv, 0,
    // keeps a driver already set in the environment, and the check skips starting video that is
    // already running.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
    }

    void SetUp() override {
        // Modifier keys are global to SDL, so they are cleared to keep earlier tests from changing
        // what a press means.
        SDL_SetModState(KMOD_NONE);
        game.tiles.assign(GRID_CELLS, Tile());
        game.upperTiles.assign(GRID_CELLS, Tile());
        game.items.clear();
        state = std::make_unique<AppState>(game, nullptr, nullptr, GetParam().w, GetParam().h, nullptr, false, 1.0);
    }

    void pressAt(int x, int y, uint8_t button = SDL_BUTTON_LEFT) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = button;
        event.button.state = SDL_PRESSED;
        event.button.x = x;
        event.button.y = y;
        handleMousePress(*state, event);
    }
    // The scroll is the index of the machine in the top slot. The camera goes back to the origin
    // so that a move shows.
    void open(int scroll) {
        state->machinesOpen = true;
        state->machinesScroll = scroll;
        state->cameraX = state->cameraY = 0;
    }
    // Where centring on (x, y) puts the camera in this window.
    std::pair<int, int> cameraOn(int x, int y) {
        // The expected camera comes from a second state with the same window size, so the tests
        // don't repeat the centring arithmetic.
        Game other;
        AppState expected(other, nullptr, nullptr, GetParam().w, GetParam().h, nullptr, false, 1.0);
        expected.centerCameraOn(x, y);
        return {expected.cameraX, expected.cameraY};
    }
    // Machines at scattered cells, listed row by row: machine i at (5 + 7 * (i % 10), 3 + 5 * (i / 10)).
    void placeStorages(int count) {
        // For 40 machines the last, i = 39, stands at (68, 18).
        for (int i = 0; i < count; ++i) ASSERT_TRUE(game.placeOrRotateStorage(5 + 7 * (i % 10), 3 + 5 * (i / 10)));
    }

    // Declared before the state built on it, so it is destroyed after that state.
    Game game;
    std::unique_ptr<AppState> state;
};

INSTANTIATE_TEST_SUITE_P(TwoWindows, OverviewPressTest, ::testing::Values(WindowSize{1024, 768}, WindowSize{980, 480}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, hence
                             // "1024x768" with a plain x.
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

TEST_P(OverviewPressTest, EachDrawnEntryMovesTheViewToItsMachine) {
    placeStorages(40);
    const SDL_Rect content = state->content;
    const int slots = machinesOverviewSlots(content);
    // The list must be longer than the panel, so that every slot is filled at scroll 0 and
    // scrolling has entries to reveal.
    ASSERT_LT(slots, 40);
    for (const int scroll : {0, 7}) {
        for (int slot = 0; slot < slots; ++slot) {
            // With scroll 7, slot 0 shows machine 7 at (54, 3) and slot 3 shows machine 10, the
            // first of the second row, at (5, 8).
            const int i = scroll + slot;
            const SDL_Rect row = machinesOverviewRowRect(content, slot);
            // The top row of the entry, its middle and the gap below it.
            for (const int y : {row.y, row.y + row.h / 2, row.y + row.h + 1}) {
                open(scroll);
                pressAt(row.x + row.w / 2, y);
                EXPECT_EQ(std::make_pair(state->cameraX, state->cameraY), cameraOn(5 + 7 * (i % 10), 3 + 5 * (i / 10)))
                    << "scroll " << scroll << " slot " << slot << " y " << y;
                EXPECT_FALSE(state->machinesOpen);
            }
        }
    }
}

TEST_P(OverviewPressTest, BelowTheLastDrawnEntryNothingHappens) {
    placeStorages(40);
    const SDL_Rect content = state->content;
    const SDL_Rect last = machinesOverviewRowRect(content, machinesOverviewSlots(content) - 1);
    for (int y = last.y + 42; y < content.y + content.h; ++y) {
        open(0);
        // Neither value is 0 and they differ, so a jump to the origin or a mix-up of the axes
        // would show.
        state->cameraX = 40;
        state->cameraY = 30;
        pressAt(content.x + 100, y);
        EXPECT_EQ(state->cameraX, 40) << y;
        EXPECT_EQ(state->cameraY, 30) << y;
        EXPECT_TRUE(state->machinesOpen) << "the press is taken without effect at " << y;
    }
}

TEST_P(OverviewPressTest, ShortListsAndTheHeadTakeNoEntry) {
    placeStorages(3);
    const SDL_Rect content = state->content;
    // Three machines fill slots 0 to 2, so slot 3 is the first empty one; the other two heights
    // lie in the panel's head.
    for (const int y : {machinesOverviewRowRect(content, 3).y + 5, content.y + 41, content.y + 10}) {
        open(0);
        pressAt(content.x + 50, y);
        EXPECT_EQ(state->cameraX, 0) << y;
        EXPECT_TRUE(state->machinesOpen) << y;
    }
    // Scrolled past the end nothing is drawn and nothing is taken.
    open(3);
    // With scroll 3 the top slot would need machine 3, but the last index is 2.
    pressAt(content.x + 50, machinesOverviewRowRect(content, 0).y + 5);
    EXPECT_TRUE(state->machinesOpen);
    // A press on the map is no overview press.
    open(0);
    // The same height as the first entry, so only the x coordinate keeps this press from choosing
    // it.
    pressAt(100, machinesOverviewRowRect(content, 0).y + 5);
    EXPECT_EQ(state->cameraX, 0);
}

TEST_P(OverviewPressTest, TheCloseBoxStillCloses) {
    placeStorages(3);
    open(0);
    const SDL_Rect close = sidebarCloseRect(state->panel);
    pressAt(close.x + 5, close.y + 5);
    EXPECT_FALSE(state->machinesOpen);
    EXPECT_EQ(state->cameraX, 0);
}

TEST_P(OverviewPressTest, PowerOverviewTakesPanelPressesAndTheCloseBoxClosesIt) {
    state->powerOverviewOpen = true;
    pressAt(state->content.x + 50, state->content.y + 200);
    EXPECT_TRUE(state->powerOverviewOpen);
    const SDL_Rect close = sidebarCloseRect(state->panel);
    pressAt(close.x + 5, close.y + 5);
    EXPECT_FALSE(state->powerOverviewOpen);
    state->powerOverviewOpen = true;
    // The same point as the left press above, which left the overview open; here the right button
    // closes it.
    pressAt(state->content.x + 50, state->content.y + 200, SDL_BUTTON_RIGHT);
    EXPECT_FALSE(state->powerOverviewOpen);
}

} // namespace
