// The demo runner's UI targets: each name is the centre of the rectangle that drawing and clicks use, any other name
// fails the script.

#include "main/DemoRunner.h"

#include "ui/Menu.h"
#include "ui/SidebarLayout.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// The two sizes below share no width or height, so a target worked out for one fixed window would
// miss in the other.
struct WindowSize {
    int w;
    int h;
};

// Compares the names with the layout functions, not with written coordinates, so a moved button
// needs no change here as long as the runner asks the same function.
TEST(DemoUiTargets, EveryNameIsItsRectangle) {
    for (const WindowSize size : {WindowSize{1024, 768}, WindowSize{1920, 1080}}) {
        const SDL_Rect panel = sidebarRect(size.w, size.h);
        const SDL_Rect content = sidebarContentRect(panel);
        const SDL_Rect menu = mainMenuRect(size.w, size.h);
        // SOURCE_TOGGLE and SINK_TOGGLE share one rectangle on purpose. The index in a name goes
        // straight into the layout call, as in BELT_SPEED_5 with index 5, while the cargo names
        // stand for fixed indices: LOG 0, COAL 2, PLASTIC_GEAR 12.
        const struct {
            const char* name;
            SDL_Rect rect;
        } cases[] = {
            {"SOURCE_TOGGLE", sourceToggleRect(content)},
            {"SINK_TOGGLE", sourceToggleRect(content)},
            {"SIDEBAR_CLOSE", sidebarCloseRect(panel)},
            {"MAIN_NEW", mainMenuOptionRect(menu, 3)},
            {"CONFIRM", mapActionRect(menu, true)},
            {"CANCEL", mapActionRect(menu, false)},
            {"STORAGE_OUTPUT", storageOutputRect(content)},
            {"GENERATOR_TOGGLE", generatorToggleRect(content)},
            {"INJECTION_TOGGLE", injectionToggleRect(content)},
            {"EJECTOR_TOGGLE", ejectorToggleRect(content)},
            {"ARM_ALL", armOptionRect(content, 13)},
            {"ARM_NONE", armOptionRect(content, 14)},
            {"ROTATE", controlActionRect(content, false)},
            {"DIRECTION_N", directionOptionRect(content, 0)},
            {"DIRECTION_W", directionOptionRect(content, 3)},
            {"BELT_SPEED_0", beltSpeedOptionRect(content, 0)},
            {"BELT_SPEED_5", beltSpeedOptionRect(content, 5)},
            {"BELT_PAINT_SPEED_3", beltPaintSpeedOptionRect(content, 3)},
            {"SOURCE_CARGO_LOG", sourceCargoOptionRect(content, 0)},
            {"SOURCE_CARGO_COAL", sourceCargoOptionRect(content, 2)},
            {"SOURCE_CARGO_PLASTIC_GEAR", sourceCargoOptionRect(content, 12)},
        };
        for (const auto& c : cases) {
            SDL_Rect rect{};
            // The empty rectangle means that the frame reported no rotate button, so ROTATE falls
            // back to controlActionRect. ASSERT leaves the test at an unknown name, because the
            // rectangle compared below would hold nothing useful.
            ASSERT_TRUE(DemoRunner::uiTarget(c.name, size.w, size.h, SDL_Rect{}, rect)) << c.name;
            EXPECT_TRUE(rect.x == c.rect.x && rect.y == c.rect.y && rect.w == c.rect.w && rect.h == c.rect.h)
                << c.name << " at " << size.w << "x" << size.h;
        }
        // Where the frame moved the rotate button, the target follows it.
        SDL_Rect rect{};
        const SDL_Rect band = titleBandActionRect(content);
        ASSERT_TRUE(DemoRunner::uiTarget("ROTATE", size.w, size.h, band, rect));
        EXPECT_TRUE(rect.x == band.x && rect.y == band.y);
    }
}

TEST(DemoUiTargets, OtherNamesAreNoTargets) {
    // Near misses of real names: an index past the last, two digits, a bare prefix, wrong case and
    // a trailing extra letter. Matching by prefix alone or reading only the first digit would let
    // some of them through.
    for (const char* name : {"DIRECTION_X", "DIRECTION_", "DIRECTION_NE", "BELT_SPEED_6", "BELT_SPEED_",
                             "BELT_SPEED_10", "BELT_PAINT_SPEED_9", "SOURCE_CARGO_", "SOURCE_CARGO_GOLD",
                             "SOURCE_CARGO_log", "rotate", "", "ARM_SOME", "SOURCE_TOGGLEX"}) {
        SDL_Rect rect{};
        EXPECT_FALSE(DemoRunner::uiTarget(name, 1024, 768, SDL_Rect{}, rect)) << name;
    }
}

class DemoUiCommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The last argument 0 keeps a driver that the environment already names; the dummy one
        // needs no display.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
    }
    // Empties the queue so that a quit event from a failing script does not reach the next test.
    void TearDown() override { SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); }

    void play(DemoRunner& runner, int frames) {
        // One frame is 0.05 seconds, so three frames pass a glide of 0.1 seconds.
        for (int i = 0; i < frames; ++i) runner.update(0.05f, game, 0, 0, cameraX, cameraY, 32, &openGroup, 704, 768);
    }

    Game game;
    int cameraX = 0;
    int cameraY = 0;
    int openGroup = -1;
};

TEST_F(DemoUiCommandTest, UiGlidesOntoTheTargetCentre) {
    DemoScript script;
    // The long WAIT keeps the script running after the glide, so the pointer is read while it
    // rests on the target.
    std::istringstream text("UI SOURCE_CARGO_COAL 0.1\nWAIT 5\n");
    ASSERT_TRUE(script.read(text)) << script.error;
    DemoRunner runner(nullptr, &script, false, 1.0);
    play(runner, 3);
    const SDL_Rect r = sourceCargoOptionRect(sidebarContentRect(sidebarRect(1024, 768)), 2);
    int x = 0, y = 0;
    runner.mousePosition(x, y);
    EXPECT_EQ(x, r.x + r.w / 2);
    EXPECT_EQ(y, r.y + r.h / 2);
    EXPECT_FALSE(runner.failed());
}

TEST_F(DemoUiCommandTest, MisspelledTargetFailsTheScript) {
    DemoScript script;
    std::istringstream text("SCENE START\nUI SOURCE_CARGO_GOLD 0.5\nWAIT 1\n");
    // Reading accepts the misspelled name; it is looked up only when the command runs.
    ASSERT_TRUE(script.read(text)) << script.error;
    DemoRunner runner(nullptr, &script, false, 1.0);
    // Two frames make 0.1 seconds, less than the glide of 0.5, so the failure must come before the
    // glide would have ended.
    play(runner, 2);
    EXPECT_TRUE(runner.failed());
    EXPECT_FALSE(runner.finished());
    EXPECT_FALSE(runner.active());
    // The failure asks the main loop to quit.
    SDL_PumpEvents();
    // SDL_HasEvent leaves the event in the queue; TearDown removes it.
    EXPECT_TRUE(SDL_HasEvent(SDL_QUIT));
}

} // namespace
