// Presses on the side panels through the press dispatch, on the rectangles the panels are drawn with: each setting
// changes in the game as one undo step, Ctrl+Z brings back the map text byte for byte, and the map keeps the
// setting through writing and reading. Also the counter's typed target and the producer label through the keyboard.

#include "main/PanelPress.h"
#include "main/AppState.h"
#include "main/InputEvents.h"
#include "main/MapPress.h"
#include "ui/PanelAreas.h"
#include "ui/SidebarLayout.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The cell keeps at least four free columns to the right and one free cell on each side, which the
// belt runs and the wall ring further down rely on.
constexpr int MX = 5; // the machine's cell
constexpr int MY = 5;

// gtest's ASSERT macros need a function returning void, so a failed capture is recorded with
// EXPECT and the text is still returned, whatever it holds by then. Two captures are compared as
// plain strings to see whether the map changed.
std::string mapText(const Game& game) {
    std::string text;
    EXPECT_TRUE(UndoHistory::capture(game, text));
    return text;
}

// Halves are cut to whole pixels, and for a width and height of at least 1 the point stays inside
// the rectangle: {10, 20, 5, 4} gives (12, 22).
SDL_Point centre(SDL_Rect r) {
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// Both ends are included, so y0 == y1 lays a single belt and y0 > y1 lays none. The tiles are
// written directly, without the checks or side effects of a placement method.
void beltsDown(Game& g, int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y) {
        g.at(x, y).type = BELT;
        g.at(x, y).dir = S;
    }
}

// Each test gets a new fixture. The order is: put the machine into game, call open, select the
// machine, then press on rectangles computed from content(). A test that loops over cases assigns
// a new Game to the same member and calls open again, which gives it a state with an empty undo
// history.
class PanelPressTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The driver is chosen when the video subsystem starts, so the variable has to be set
        // before that. The last argument 0 keeps a driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        // The subsystem belongs to the whole process, so it is started here only when nothing else
        // in the test program has done so.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
    }
    // SDL's modifier state is global and outlives a test. Clearing it keeps a held Ctrl or Shift
    // from changing what the next press means.
    void SetUp() override { SDL_SetModState(KMOD_NONE); }

    // Replaces the whole AppState, so menus, drafts and undo records of an earlier call are gone.
    // References and rectangles taken from the old state must not be used afterwards.
    void open(int windowW, int windowH) {
        state = std::make_unique<AppState>(game, nullptr, nullptr, windowW, windowH, nullptr, false, 1.0);
        // 10000 lies beyond both window sizes used in these tests, so the final toolbar position
        // is the one the clamp settles on, not a leftover default.
        state->toolbarX = state->toolbarY = 10000;
        state->clampToolbar();
    }

    // Calls the press handler directly instead of queueing an event, so its effect is complete on
    // return. No release follows, and event fields not set here are zero.
    void press(SDL_Point at, uint8_t button = SDL_BUTTON_LEFT) {
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = button;
        event.button.state = SDL_PRESSED;
        event.button.x = at.x;
        event.button.y = at.y;
        handleMousePress(*state, event);
    }
    // Aims at the middle of the rectangle, so a wrong neighbouring area is hit only if it reaches
    // that far. Presses near an edge use the point overload.
    void press(SDL_Rect r, uint8_t button = SDL_BUTTON_LEFT) { press(centre(r), button); }

    // The modifier travels in the event alone and SDL's global modifier state stays as SetUp left
    // it. No key-up is sent.
    void key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_KeyboardEvent event{};
        event.type = SDL_KEYDOWN;
        event.keysym.sym = sym;
        event.keysym.mod = mod;
        handleKeyRules(*state, event);
    }
    // One call is one text event, even for several characters. The event's buffer is 32 bytes: at
    // most 31 are copied and the zeroed last byte ends the string, so longer text is cut without
    // notice.
    void type(const char* text) {
        SDL_TextInputEvent event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text, text, sizeof event.text - 1);
        handleTextInput(*state, event);
    }
    void undo() { key(SDLK_z, KMOD_LCTRL); }

    // Read from the current state each time because the rectangle depends on the window size. It
    // needs a prior open, since state is null before that.
    SDL_Rect content() const { return state->content; }

    // Declared before state so that it is destroyed after it: the state works on this very object,
    // not on a copy.
    Game game;
    std::unique_ptr<AppState> state;
};

// A counter whose target is 3, so that both steps show.
bool placeCounterAt3(Game& g) {
    // The tile is touched only after a successful placement. A new counter starts at 99999, so the
    // small target is written straight into it; plus must then give 4 and minus 2.
    if (!controlFor(LOGIC_COUNTER).place(g, MX, MY)) return false;
    g.at(MX, MY).sensorThreshold = 3;
    return true;
}

// One setting per row: the machine it needs at (5, 5), where the press lands, and the setting afterwards.
struct SettingCase {
    // Used in the failure trace alone, to tell which row and window size broke.
    const char* name;
    // Runs on a fresh Game and returns whether the machine could be placed; the test stops on
    // false. Lambdas in the rows must not capture, as these are plain function pointers.
    bool (*setup)(Game&);
    // Takes the content rectangle instead of holding fixed numbers, because the same row is
    // pressed in two window sizes and some areas move between them.
    SDL_Rect (*target)(SDL_Rect content);
    // Evaluated twice, on the live tile and on the tile read back from the map text, so it may
    // test only fields that the map stores.
    bool (*done)(const Tile&);
};

// The expected values count from what the setup leaves behind, so a changed placement default can
// break a row. A condition that already held before the press would still pass, but the test's
// record count catches a press that changed nothing.
const SettingCase SETTINGS[] = {
    {"source on", [](Game& g) { return g.addSource(MX, MY); }, sourceToggleRect,
     [](const Tile& t) { return t.sourceActive; }},
    {"source cargo", [](Game& g) { return g.addSource(MX, MY); },
     [](SDL_Rect c) { return sourceCargoOptionRect(c, 2); }, [](const Tile& t) { return t.cargo == COAL; }},
    {"source rotate", [](Game& g) { return g.addSource(MX, MY); },
     [](SDL_Rect c) { return selectedRotateRect(c, SOURCE, false); }, [](const Tile& t) { return t.dir == S; }},
    {"sink off", [](Game& g) { return g.addSink(MX, MY); }, sourceToggleRect,
     [](const Tile& t) { return !t.sinkActive; }},
    {"belt speed",
     [](Game& g) {
         // From MY to MY is a single belt, facing south.
         beltsDown(g, MX, MY, MY);
         return true;
     },
     [](SDL_Rect c) { return beltSpeedOptionRect(c, 5); }, [](const Tile& t) { return t.beltSpeed == 5; }},
    {"belt priority",
     [](Game& g) {
         beltsDown(g, MX, MY, MY);
         return true;
     },
     [](SDL_Rect c) { return beltPriorityOptionRect(c, 1); }, [](const Tile& t) { return t.mergePriority == S; }},
    {"belt rotate",
     [](Game& g) {
         // The belt starts facing south, so one clockwise turn has to end at west.
         beltsDown(g, MX, MY, MY);
         return true;
     },
     [](SDL_Rect c) { return selectedRotateRect(c, BELT, false); }, [](const Tile& t) { return t.dir == W; }},
    {"kiln planks off", [](Game& g) { return g.placeOrRotateOven(MX, MY); },
     [](SDL_Rect c) { return processorOptionRect(c, 1); },
     [](const Tile& t) { return (t.ovenAcceptMask & cargoBit(PLANKS)) == 0 && (t.ovenAcceptMask & cargoBit(LOG)); }},
    {"smelter coal off", [](Game& g) { return g.placeOrRotateSmelter(MX, MY); },
     [](SDL_Rect c) { return processorOptionRect(c, 2); },
     [](const Tile& t) { return (t.smelterAcceptMask & cargoBit(COAL)) == 0; }},
    {"filler off", [](Game& g) { return g.placeOrRotateFiller(MX, MY); }, fillerOptionRect,
     [](const Tile& t) { return !t.fillerAccept; }},
    {"storage output", [](Game& g) { return g.placeOrRotateStorage(MX, MY); }, storageOutputRect,
     [](const Tile& t) { return t.storageOutput; }},
    {"storage cargo off", [](Game& g) { return g.placeOrRotateStorage(MX, MY); },
     [](SDL_Rect c) { return sourceOptionRect(c, 12); },
     [](const Tile& t) { return t.storageAcceptMask == (ALL_CARGO_MASK & ~cargoBit(PLASTIC_GEAR)); }},
    {"storage rotate", [](Game& g) { return g.placeOrRotateStorage(MX, MY); },
     [](SDL_Rect c) { return selectedRotateRect(c, STORAGE, false); }, [](const Tile& t) { return t.dir == S; }},
    {"shop cargo off", [](Game& g) { return g.placeOrRotateShop(MX, MY); },
     [](SDL_Rect c) { return sourceOptionRect(c, 3); },
     [](const Tile& t) { return (t.shopAcceptMask & cargoBit(IRON_ORE)) == 0; }},
    {"arm filter", [](Game& g) { return g.placeOrRotateArm(MX, MY); }, [](SDL_Rect c) { return armOptionRect(c, 1); },
     [](const Tile& t) { return t.armCargoMask == (ALL_CARGO_MASK & ~cargoBit(PLANKS)); }},
    {"arm filter none", [](Game& g) { return g.placeOrRotateArm(MX, MY); },
     [](SDL_Rect c) { return armOptionRect(c, 14); }, [](const Tile& t) { return t.armCargoMask == 0; }},
    {"arm grab side", [](Game& g) { return g.placeOrRotateArm(MX, MY); },
     [](SDL_Rect c) { return armGrabOptionRect(c, 1); },
     [](const Tile& t) {
         // The sides are taken relative to the arm's own direction, so the check holds whichever
         // way a new arm faces: the bit opposite to it must be cleared while the bit along it
         // stays.
         return (t.armGrabMask & dirBit(oppositeDir(t.dir))) == 0 && (t.armGrabMask & dirBit(t.dir));
     }},
    {"arm return", [](Game& g) { return g.placeOrRotateArm(MX, MY); },
     [](SDL_Rect c) { return armReturnOptionRect(c, 2); }, [](const Tile& t) { return t.armReturnMode == 2; }},
    {"arm signal mode", [](Game& g) { return g.placeOrRotateLongArm(MX, MY); }, armSignalModeRect,
     [](const Tile& t) { return t.armSignalContinuous; }},
    {"arm rotate", [](Game& g) { return g.placeOrRotateArm(MX, MY); },
     [](SDL_Rect c) { return selectedRotateRect(c, ARM, false); }, [](const Tile& t) { return t.dir == N; }},
    {"generator on", [](Game& g) { return g.placeGenerator(MX, MY); }, generatorToggleRect,
     [](const Tile& t) { return t.generatorEnabled; }},
    {"molder on", [](Game& g) { return g.placeOrRotateInjectionMolder(MX, MY); }, injectionToggleRect,
     [](const Tile& t) { return t.injectionEnabled; }},
    {"ejector off", [](Game& g) { return g.placeOrRotateEjector(MX, MY); }, ejectorToggleRect,
     [](const Tile& t) { return !t.ejectorEnabled; }},
    {"mixer main weight", [](Game& g) { return g.placeOrRotateMixer(MX, MY); },
     [](SDL_Rect c) { return mixerWeightRect(c, false, 3); }, [](const Tile& t) { return t.mixerMainWeight == 3; }},
    {"mixer branch weight", [](Game& g) { return g.placeOrRotateMixer(MX, MY); },
     [](SDL_Rect c) { return mixerWeightRect(c, true, 5); }, [](const Tile& t) { return t.mixerBranchWeight == 5; }},
    {"distributor mode", [](Game& g) { return g.placeOrRotateDistributor(MX, MY); }, distributorModeRect,
     [](const Tile& t) { return distributorMode(t) == 1; }},
    {"distributor cargo", [](Game& g) { return g.placeOrRotateDistributor(MX, MY); },
     [](SDL_Rect c) { return distributorCargoRect(c, 12); },
     [](const Tile& t) { return distributorMode(t) == 1 && t.distributorBranchMask == cargoBit(PLASTIC_GEAR); }},
    {"distributor rotate", [](Game& g) { return g.placeOrRotateDistributor(MX, MY); },
     [](SDL_Rect c) { return selectedRotateRect(c, DISTRIBUTOR_IN, false); },
     [](const Tile& t) { return t.type == DISTRIBUTOR_IN && t.dir == S; }},
    {"bridge belt speed",
     [](Game& g) {
         // Three belts, at rows 4, 5 and 6, with the bridge then set on the middle one. The bridge
         // needs a belt beneath it for its panel to offer a belt speed.
         beltsDown(g, MX, MY - 1, MY + 1);
         return g.placeOrRotateBridge(MX, MY);
     },
     [](SDL_Rect c) { return bridgeBeltSpeedRect(c, 0); }, [](const Tile& t) { return t.beltSpeed == 0; }},
    {"timer plus", [](Game& g) { return controlFor(LOGIC_TIMER).place(g, MX, MY); },
     [](SDL_Rect c) { return infoPlusRect(c, 130, 22); }, [](const Tile& t) { return t.logicSeconds == 4; }},
    {"clock minus", [](Game& g) { return controlFor(LOGIC_CLOCK).place(g, MX, MY); },
     [](SDL_Rect c) { return infoMinusRect(c, 130, 22); }, [](const Tile& t) { return t.logicSeconds == 2; }},
    {"counter plus", placeCounterAt3, [](SDL_Rect c) { return infoPlusRect(c, 130, 22); },
     [](const Tile& t) { return t.sensorThreshold == 4; }},
    {"counter minus", placeCounterAt3, [](SDL_Rect c) { return infoMinusRect(c, 130, 22); },
     [](const Tile& t) { return t.sensorThreshold == 2; }},
    {"gate then", [](Game& g) { return controlFor(LOGIC_AND).place(g, MX, MY); },
     [](SDL_Rect c) { return infoRowRect(c, 130, 22); }, [](const Tile& t) { return t.sensorBelowCommand == 2; }},
    {"gate else",
     [](Game& g) {
         if (!controlFor(LOGIC_RS).place(g, MX, MY)) return false;
         // Gives the cycle a known start: one press leads from 0 to 1, whatever command a new gate
         // would begin with.
         g.at(MX, MY).sensorAboveCommand = 0;
         return true;
     },
     [](SDL_Rect c) { return infoRowRect(c, 154, 22); }, [](const Tile& t) { return t.sensorAboveCommand == 1; }},
    {"gate priority", [](Game& g) { return controlFor(LOGIC_NOT).place(g, MX, MY); },
     [](SDL_Rect c) { return infoRowRect(c, 178, 22); }, [](const Tile& t) { return t.sensorPriority == 1; }},
};

// A sensor on the cell, for the sensor rows.
bool placeSensor(Game& g) {
    // A default Tile replaces the cell completely, so the sensor rows count from the Tile
    // defaults: one press on plus must give threshold 4, one on minus 2. East matters as the
    // starting point of the camera direction row.
    Tile sensor;
    sensor.type = SENSOR;
    sensor.dir = E;
    g.at(MX, MY) = sensor;
    return true;
}

// The row offsets are literals: steps of 22 from 86 to 174 for the condition rows, steps of 24
// from 244 to 292 for the camera rows. A row moved in the panel needs the same change here.
const SettingCase SENSOR_SETTINGS[] = {
    {"sensor minus", placeSensor, [](SDL_Rect c) { return infoMinusRect(c, 86, 20); },
     [](const Tile& t) { return t.sensorThreshold == 2; }},
    {"sensor plus", placeSensor, [](SDL_Rect c) { return infoPlusRect(c, 86, 20); },
     [](const Tile& t) { return t.sensorThreshold == 4; }},
    {"sensor compare", placeSensor, [](SDL_Rect c) { return infoRowRect(c, 108, 20); },
     [](const Tile& t) { return t.sensorCompare == 1; }},
    {"sensor then", placeSensor, [](SDL_Rect c) { return infoRowRect(c, 130, 20); },
     [](const Tile& t) { return t.sensorBelowCommand == 2; }},
    {"sensor else", placeSensor, [](SDL_Rect c) { return infoRowRect(c, 152, 20); },
     [](const Tile& t) { return t.sensorAboveCommand == 1; }},
    {"sensor priority", placeSensor, [](SDL_Rect c) { return infoRowRect(c, 174, 20); },
     [](const Tile& t) { return t.sensorPriority == 1; }},
    {"camera on", placeSensor, [](SDL_Rect c) { return infoRowRect(c, 244, 22); },
     [](const Tile& t) { return t.sensorCameraEnabled; }},
    {"camera pulse", placeSensor, [](SDL_Rect c) { return infoRowRect(c, 268, 22); },
     [](const Tile& t) { return t.sensorCameraPulse; }},
    {"camera direction", placeSensor, [](SDL_Rect c) { return infoRowRect(c, 292, 22); },
     [](const Tile& t) { return sensorCameraDirectionIndex(t) == 3; }}, // east (2) turns to south-east
};

TEST_F(PanelPressTest, EverySettingIsOneUndoStepAndSurvivesTheMap) {
    // The second size has room below the panels, while in the first some areas move; the rotate
    // button of a source or storage then sits in the title band. Each row must work in both
    // layouts.
    for (SDL_Point window : {SDL_Point{980, 480}, SDL_Point{1920, 1080}}) {
        for (const SettingCase& c : SETTINGS) {
            SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(window.x) + "x" + std::to_string(window.y));
            // Assigned in place, so the object's address stays the same for the state that is
            // built on it next.
            game = Game{};
            ASSERT_TRUE(c.setup(game));
            open(window.x, window.y);
            // The press dispatch acts on the selected machine's panel, so without this the press
            // would have no setting to change. It comes before the counts below so that selecting
            // is not taken for part of the edit.
            ASSERT_TRUE(state->selectControl(MX, MY));
            const std::string before = mapText(game);
            // Compared as a difference, so the check is for exactly one new record, not for a
            // total.
            const std::size_t records = state->undo.states.size();

            press(c.target(content()));
            EXPECT_TRUE(c.done(game.at(MX, MY)));
            EXPECT_EQ(state->undo.states.size(), records + 1);

            // Reading into a separate Game shows that the value comes from the text and not from
            // the live tile.
            Game reread;
            ASSERT_TRUE(reread.readMap(std::string_view(mapText(game))));
            EXPECT_TRUE(c.done(reread.at(MX, MY))) << "not kept by the map";

            undo();
            // Compared inside EXPECT_TRUE so that a failure does not print two whole map texts.
            EXPECT_TRUE(mapText(game) == before) << "undo did not restore the map text";
            // Undo must also take its record off the list, not just put the old map back.
            EXPECT_EQ(state->undo.states.size(), records);
        }
    }
}

TEST_F(PanelPressTest, EverySensorSettingIsOneUndoStep) {
    for (SDL_Point window : {SDL_Point{980, 480}, SDL_Point{1920, 1080}}) {
        for (const SettingCase& c : SENSOR_SETTINGS) {
            SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(window.x) + "x" + std::to_string(window.y));
            game = Game{};
            ASSERT_TRUE(c.setup(game));
            open(window.x, window.y);
            ASSERT_TRUE(state->selectControl(MX, MY));
            const std::string before = mapText(game);
            press(c.target(content()));
            EXPECT_TRUE(c.done(game.at(MX, MY)));
            // The state is new in each round, so the total itself must be one.
            EXPECT_EQ(state->undo.states.size(), 1u);
            Game reread;
            ASSERT_TRUE(reread.readMap(std::string_view(mapText(game))));
            EXPECT_TRUE(c.done(reread.at(MX, MY))) << "not kept by the map";
            undo();
            EXPECT_TRUE(mapText(game) == before);
        }
    }
}

TEST_F(PanelPressTest, SensorCargoPickerOpensPicksAndCloses) {
    placeSensor(game);
    open(980, 480);
    ASSERT_TRUE(state->selectControl(MX, MY));
    // The cargo row of the sensor panel opens the picker, which then covers the panel with its own
    // areas; the option rectangles below count only while it is open.
    press(infoRowRect(content(), 64, 20));
    EXPECT_TRUE(state->sensorCargoPickerOpen);
    EXPECT_TRUE(state->undo.states.empty()) << "opening changes nothing";

    const std::string before = mapText(game);
    press(sensorCargoOptionRect(content(), IRON_ORE));
    EXPECT_EQ(game.at(MX, MY).sensorCargo, IRON_ORE);
    EXPECT_TRUE(state->sensorCargoPickerOpen) << "picking keeps the picker open";
    EXPECT_EQ(state->undo.states.size(), 1u);
    // The same cargo again is no change and no record.
    press(sensorCargoOptionRect(content(), IRON_ORE));
    EXPECT_EQ(state->undo.states.size(), 1u);

    // The back box closes it without a change; Esc as well.
    press(sensorPickerBackRect(content()));
    EXPECT_FALSE(state->sensorCargoPickerOpen);
    EXPECT_EQ(game.at(MX, MY).sensorCargo, IRON_ORE);
    press(infoRowRect(content(), 64, 20));
    key(SDLK_ESCAPE);
    EXPECT_FALSE(state->sensorCargoPickerOpen);
    // Esc closes one layer at a time: the picker goes, the sensor panel under it stays.
    EXPECT_TRUE(state->controlInfoOpen);

    // One undo is enough, because opening, closing and picking the same cargo again left no
    // records.
    undo();
    EXPECT_TRUE(mapText(game) == before);
}

TEST_F(PanelPressTest, CounterTargetTypedWithTheKeyboard) {
    ASSERT_TRUE(controlFor(LOGIC_COUNTER).place(game, MX, MY));
    open(980, 480);
    ASSERT_TRUE(state->selectControl(MX, MY));
    const SDL_Rect field = counterTargetRect(content());
    const std::string before = mapText(game);

    press(field);
    // A reference into the state, so each check below sees the current draft. It stays valid
    // because this test calls open only once.
    const CounterTargetInput& input = state->counterTargetInput;
    ASSERT_TRUE(input.active);
    EXPECT_EQ(input.draft, "99999");
    type("12"); // the first digit replaces the shown target
    EXPECT_EQ(input.draft, "12");
    key(SDLK_BACKSPACE);
    EXPECT_EQ(input.draft, "1");
    // The letter is dropped while the digits around it are kept. They are appended to the
    // remaining 1, giving 150, since only the first typing after opening or Ctrl+A replaces the
    // draft.
    type("5x0");
    EXPECT_EQ(input.draft, "150");
    // A press inside the field keeps the input open; other keys do nothing.
    press(SDL_Point{field.x + 2, field.y + 2});
    key(SDLK_d);
    EXPECT_TRUE(input.active);
    // While the field is open, a letter key must be swallowed before it reaches the program's
    // shortcuts.
    EXPECT_FALSE(state->diagnostics);
    key(SDLK_RETURN);
    EXPECT_FALSE(input.active);
    EXPECT_EQ(game.at(MX, MY).sensorThreshold, 150);
    EXPECT_EQ(state->undo.states.size(), 1u);

    // Esc closes without a change.
    press(field);
    type("99");
    key(SDLK_ESCAPE);
    EXPECT_FALSE(input.active);
    EXPECT_EQ(game.at(MX, MY).sensorThreshold, 150);
    EXPECT_EQ(state->undo.states.size(), 1u);
    EXPECT_TRUE(state->controlInfoOpen);

    // Eight digits keep seven; above a million is refused with the input left open.
    press(field);
    // All eight digits arrive in one event, so the limit must hold within an event too. The seven
    // kept make 1234567, which can be typed but exceeds the million allowed on confirming.
    type("12345678");
    EXPECT_EQ(input.draft, "1234567");
    key(SDLK_KP_ENTER);
    EXPECT_TRUE(input.active);
    EXPECT_TRUE(input.invalid);
    // Any further edit of the draft takes back the refusal mark, even before the number is checked
    // again.
    key(SDLK_BACKSPACE);
    EXPECT_FALSE(input.invalid);
    EXPECT_EQ(input.draft, "123456");
    // Ctrl+A: the next digit replaces the draft; Delete empties it; an empty draft is refused.
    key(SDLK_a, KMOD_LCTRL);
    type("7");
    EXPECT_EQ(input.draft, "7");
    key(SDLK_DELETE);
    EXPECT_EQ(input.draft, "");
    key(SDLK_RETURN);
    EXPECT_TRUE(input.invalid);
    // The OK box confirms; the same target again adds no record.
    type("150");
    press(counterConfirmRect(content()));
    EXPECT_FALSE(input.active);
    EXPECT_EQ(state->undo.states.size(), 1u);
    // A right press closes the input.
    press(field);
    type("8");
    press(field, SDL_BUTTON_RIGHT);
    EXPECT_FALSE(input.active);
    EXPECT_EQ(game.at(MX, MY).sensorThreshold, 150);

    // Of all the inputs above only the first confirmation of 150 made a record, so a single undo
    // leads back to the original target.
    undo();
    EXPECT_TRUE(mapText(game) == before);
}

TEST_F(PanelPressTest, ClosingThePanelsEndsTheCounterInput) {
    ASSERT_TRUE(controlFor(LOGIC_COUNTER).place(game, MX, MY));
    open(1920, 1080);
    ASSERT_TRUE(state->selectControl(MX, MY));
    press(counterTargetRect(content()));
    ASSERT_TRUE(state->counterTargetInput.active);
    state->closeMenus();
    EXPECT_FALSE(state->counterTargetInput.active);
    EXPECT_TRUE(state->counterTargetInput.draft.empty());
    // A counter gone while its target was typed takes nothing.
    ASSERT_TRUE(state->selectControl(MX, MY));
    press(counterTargetRect(content()));
    type("77");
    // The tile is cleared behind the state's back, so the input is still active and still points
    // at this cell.
    game.at(MX, MY) = Tile{};
    // True here does not mean that a target was stored: the cell is no longer a counter, and the
    // empty undo list shows that nothing was written.
    EXPECT_TRUE(finishCounterTarget(*state, true));
    EXPECT_TRUE(state->undo.states.empty());
}

TEST_F(PanelPressTest, ProducerLabelTypedAndKeptWithinItsLimit) {
    ASSERT_TRUE(game.addSource(MX, MY));
    open(980, 480);
    ASSERT_TRUE(state->selectControl(MX, MY));
    const std::string before = mapText(game);

    // The second argument places the label field within the panel: 50 for a source, 145 for a
    // kiln. The confirm box must be asked for with the same number.
    press(producerTextRect(content(), 50));
    ASSERT_TRUE(state->producerTextEditing);
    type("ofen-1.a/_b");
    // Letters are raised to capitals, and the slash and underscore are dropped, so eleven typed
    // characters leave nine.
    EXPECT_EQ(state->producerTextDraft, "OFEN-1.AB");
    // Space arrives as text and does not pause.
    key(SDLK_SPACE);
    EXPECT_FALSE(state->paused);
    type(" ");
    // The draft holds 10 characters with the space, so of the 60 typed here 40 fit and the rest is
    // ignored.
    for (int i = 0; i < 6; ++i) type("zzzzzzzzzz"); // text events carry at most 31 bytes
    EXPECT_EQ(state->producerTextDraft.size(), 50u);
    EXPECT_EQ(state->producerTextDraft, "OFEN-1.AB " + std::string(40, 'Z'));
    key(SDLK_BACKSPACE);
    EXPECT_EQ(state->producerTextDraft.size(), 49u);
    press(producerTextConfirmRect(content(), 50));
    EXPECT_FALSE(state->producerTextEditing);
    EXPECT_EQ(game.at(MX, MY).producerLabel, "OFEN-1.AB " + std::string(39, 'Z'));
    EXPECT_EQ(state->undo.states.size(), 1u);
    Game reread;
    ASSERT_TRUE(reread.readMap(std::string_view(mapText(game))));
    EXPECT_EQ(reread.at(MX, MY).producerLabel, game.at(MX, MY).producerLabel);

    // Another press in the panel drops a draft: the cargo changes, the label stays.
    press(producerTextRect(content(), 50));
    type("X");
    // The press does both things at once: it ends the label input without storing the X, and it
    // still selects the cargo, which makes the second record.
    press(sourceCargoOptionRect(content(), COAL));
    EXPECT_FALSE(state->producerTextEditing);
    EXPECT_EQ(game.at(MX, MY).cargo, COAL);
    EXPECT_EQ(game.at(MX, MY).producerLabel, "OFEN-1.AB " + std::string(39, 'Z'));

    // Enter keeps the draft, as one record of its own.
    press(producerTextRect(content(), 50));
    key(SDLK_a, KMOD_LCTRL); // no effect on a label
    type("Q");
    key(SDLK_RETURN);
    // The draft opens with the stored label, and typing appends to it instead of replacing it as
    // in the counter field. The 49 characters plus Q just reach the limit of 50.
    EXPECT_EQ(game.at(MX, MY).producerLabel, "OFEN-1.AB " + std::string(39, 'Z') + "Q");
    // First label, cargo, second label: one record each, however many characters were typed. The
    // dropped X left none.
    EXPECT_EQ(state->undo.states.size(), 3u);

    undo();
    undo();
    undo();
    EXPECT_TRUE(mapText(game) == before);
}

// The kiln stores its label in the same tile field as the source, but its input field sits at
// another height, so the press path is checked for it separately.
TEST_F(PanelPressTest, KilnLabelThroughItsField) {
    ASSERT_TRUE(game.placeOrRotateOven(MX, MY));
    open(1920, 1080);
    ASSERT_TRUE(state->selectControl(MX, MY));
    press(producerTextRect(content(), 145));
    type("K1");
    press(producerTextConfirmRect(content(), 145));
    EXPECT_EQ(game.at(MX, MY).producerLabel, "K1");
    EXPECT_EQ(state->undo.states.size(), 1u);
}

TEST_F(PanelPressTest, CargoDeleteRemovesTheShownItem) {
    ASSERT_TRUE(game.addSource(MX, MY));
    // A new source is switched off and would release nothing.
    ASSERT_TRUE(game.toggleSource(MX, MY));
    for (int x = MX + 1; x <= MX + 4; ++x) {
        game.at(x, MY).type = BELT;
        game.at(x, MY).dir = E;
    }
    // Steps of a sixtieth of a second, at most 600 of them, which is ten seconds of game time. The
    // loop ends with the first item, and the assertion after it fails if none came.
    for (int i = 0; i < 600 && game.items.empty(); ++i) game.update(1.0f / 60.0f, false);
    ASSERT_FALSE(game.items.empty());
    open(980, 480);
    // The panel is opened by setting its fields directly. Cargo kind and id are copied from a real
    // item, since the delete button looks for the item by what the panel shows.
    state->cargoInfoOpen = true;
    state->infoCargo = game.items.front().cargo;
    state->infoId = game.items.front().id;
    const std::size_t items = game.items.size();
    press(cargoDeleteRect(content()));
    EXPECT_EQ(game.items.size(), items - 1);
    EXPECT_FALSE(state->cargoInfoOpen);
    EXPECT_EQ(state->undo.states.size(), 1u);
    // Cargo without identity cannot be deleted; the panel stays.
    state->cargoInfoOpen = true;
    // A default id names no item, so the press must neither remove cargo nor add to the one record
    // already there.
    state->infoId = CargoId{};
    press(cargoDeleteRect(content()));
    EXPECT_TRUE(state->cargoInfoOpen);
    EXPECT_EQ(state->undo.states.size(), 1u);
}

TEST_F(PanelPressTest, ToolPanelsChooseWhatTheToolsPaint) {
    open(980, 480);
    state->directionMenuOpen = true;
    press(directionOptionRect(content(), 3));
    EXPECT_EQ(state->paintDirection, W);
    // Closes the first tool's panel, so that the next press can only be meant for the belt speed
    // panel.
    state->closeMenus();
    state->beltPaintMenuOpen = true;
    press(beltPaintSpeedOptionRect(content(), 1));
    EXPECT_EQ(state->beltPaintSpeed, 1);
    // Tool choices belong to the state and not to the map, so there is nothing to undo.
    EXPECT_TRUE(state->undo.states.empty());
}

// Kinds without a rotate button take no press where it would be; the rotate area of a machine that refuses shows
// the message and changes nothing.
TEST_F(PanelPressTest, RotateAreaOnlyWhereItIsDrawn) {
    const struct {
        const char* name;
        bool (*setup)(Game&);
    } kinds[] = {{"generator", [](Game& g) { return g.placeGenerator(MX, MY); }},
                 {"pole", [](Game& g) { return g.placePowerPole(MX, MY); }},
                 {"water source", [](Game& g) { return g.placeWaterSource(MX, MY); }},
                 {"pipe", [](Game& g) { return g.placeWaterPipe(MX, MY); }},
                 {"sink", [](Game& g) { return g.addSink(MX, MY); }}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        game = Game{};
        ASSERT_TRUE(kind.setup(game));
        open(1920, 1080);
        ASSERT_TRUE(state->selectControl(MX, MY));
        const std::string before = mapText(game);
        // In this large window a machine that can turn has its rotate button at this spot. Here
        // the spot must be dead: a message, a map change or a record would each betray a rotate
        // attempt.
        press(controlActionRect(content(), false));
        EXPECT_TRUE(state->controlMessage.empty());
        EXPECT_TRUE(mapText(game) == before);
        EXPECT_TRUE(state->undo.states.empty());
    }
    // A turn the machine refuses (the distributor's second cell would land on a wall) shows the message.
    game = Game{};
    ASSERT_TRUE(game.placeOrRotateDistributor(MX, MY));
    // Walls fill the empty cells of the 3 by 3 block around the machine. The distributor's own two
    // cells are not EMPTY and keep their type, so it stays whole while a turn finds no room for
    // its second cell.
    for (int x = MX - 1; x <= MX + 1; ++x) {
        for (int y = MY - 1; y <= MY + 1; ++y) {
            if (game.at(x, y).type == EMPTY) game.at(x, y).type = WALL;
        }
    }
    open(980, 480);
    ASSERT_TRUE(state->selectControl(MX, MY));
    const std::string before = mapText(game);
    // In the low window the distributor's rotate button lies in the title band, so this press also
    // covers the moved button. The refusal must come before any change, leaving map and undo list
    // as they were.
    press(selectedRotateRect(content(), DISTRIBUTOR_IN, false));
    EXPECT_EQ(state->controlMessage, "DREHEN NICHT MOEGLICH");
    EXPECT_TRUE(mapText(game) == before);
    EXPECT_TRUE(state->undo.states.empty());
}

} // namespace
