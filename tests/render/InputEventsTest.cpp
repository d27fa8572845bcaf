// Keys, text, wheel, pointer motion and button releases through synthetic SDL events: the key table's rows with
// their conditions, zooming about the pointer, strokes begun by a press and continued by motion, and the release
// that ends each drag with one undo record.

#include "main/InputEvents.h"

#include "PressFixture.h"
#include "main/AppState.h"
#include "main/MainLoop.h"
#include "render/Minimap.h"
#include "ui/Toolbar.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

// Drives the input handlers directly, without SDL's event queue, and checks the resulting AppState
// and game map. The helpers here build zeroed wheel and text events, while the fixture supplies
// presses, motions, releases and keys. A stroke test goes through press, motion and release in
// that order, because the map change becomes an undo record only at the release. Tests compare
// whole maps through mapText(), so an undo must bring back every tile it covers. Table tests run
// SetUp() again for each row. Shift is set in SDL's global modifier state, so a test that sets it
// must also clear it.
class InputEventsTest : public PressFixture {
protected:
    // Copies at most one byte less than the buffer holds. As the event starts zeroed, the text
    // stays terminated even when a longer string is cut.
    void text(const char* typed) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, typed, sizeof(event.text.text) - 1);
        handleEvent(*state, event);
    }
    // The pointer goes to the handler beside the event, as separate arguments. A positive amount
    // zooms in or scrolls up, and flipped reverses that.
    void wheel(int amount, int mx, int my, bool flipped = false) {
        SDL_MouseWheelEvent event{};
        event.type = SDL_MOUSEWHEEL;
        event.y = amount;
        event.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        handleWheel(*state, event, mx, my);
    }
};

// ---------------------------------------------------------------------------------------------------------------
// Wheel

TEST_F(InputEventsTest, ZoomKeepsTheMapPointUnderThePointer) {
    struct Case {
        int startLevel, cameraX, cameraY, amount;
        bool flipped;
        int expectedLevel;
    };
    const Case cases[] = {
        {2, 100, 50, 1, false, 3},  // in
        {2, 100, 50, -1, false, 1}, // out
        {2, 100, 50, -1, true, 3},  // a flipped wheel turns the other way
        {4, 300, 200, 3, false, 5}, // one level per event, whatever the amount
        {5, 300, 200, -2, false, 4},
    };
    for (const Case& c : cases) {
        // The trace number joins level and amount: level 4 with amount 3 shows as 403, level 2
        // with amount -1 as 199.
        SCOPED_TRACE(c.startLevel * 100 + c.amount);
        state->zoomLevel = c.startLevel;
        state->cameraX = c.cameraX;
        state->cameraY = c.cameraY;
        // The pointer over the centre of tile (10, 10).
        const int old = state->tileSize();
        // Screen position is map pixel minus camera. With 32-pixel tiles and the camera at x 100,
        // the centre of tile 10 is map pixel 10 * 32 + 16 = 336, so the pointer is at 236.
        const int mx = 10 * old + old / 2 - c.cameraX;
        const int my = 10 * old + old / 2 - c.cameraY;
        const int mapX = c.cameraX + mx;
        const int mapY = c.cameraY + my;
        wheel(c.amount, mx, my, c.flipped);
        // Stops the test on a wrong level, since the camera checks below scale by the tile size of
        // the new level.
        ASSERT_EQ(state->zoomLevel, c.expectedLevel);
        const int now = state->tileSize();
        // The map pixel is scaled to the new tile size and the unchanged pointer offset taken off
        // again. Multiplying before dividing matters: in integers now / old would be 0 when
        // zooming out.
        EXPECT_EQ(state->cameraX, mapX * now / old - mx);
        EXPECT_EQ(state->cameraY, mapY * now / old - my);
        EXPECT_EQ(state->screenTile(mx, my), std::make_pair(10, 10));
    }
}

TEST_F(InputEventsTest, ZoomStopsAtTheEndsAndTheCameraLimits) {
    state->zoomLevel = 0;
    // Levels run from 0 to 6, and a turn past either end leaves the level as it is.
    wheel(-1, 200, 200);
    EXPECT_EQ(state->zoomLevel, 0);
    state->zoomLevel = 6;
    wheel(1, 200, 200);
    EXPECT_EQ(state->zoomLevel, 6);

    // Zooming out at the map's top-left corner would put the camera before the map: it is clamped to 0.
    state->zoomLevel = 2;
    state->cameraX = state->cameraY = 0;
    // From camera 0 the new camera would be 300 * now / 32 - 300, which is negative for a tile
    // smaller than 32 pixels.
    wheel(-1, 300, 300);
    EXPECT_EQ(state->zoomLevel, 1);
    EXPECT_EQ(state->cameraX, 0);
    EXPECT_EQ(state->cameraY, 0);

    // Over the side panel (no overview open) the wheel does nothing.
    wheel(1, 800, 300);
    EXPECT_EQ(state->zoomLevel, 1);
    // Nor while the language menu is open.
    state->languageMenuOpen = true;
    wheel(1, 300, 300);
    EXPECT_EQ(state->zoomLevel, 1);
}

TEST_F(InputEventsTest, WheelOverAnOpenOverviewScrollsItNeverAboveRowZero) {
    state->powerOverviewOpen = true;
    // The amount is subtracted from the scroll row: 0 - (-2) gives 2. The next turn gives 2 - 5 =
    // -3, which is held at 0.
    wheel(-2, 800, 300);
    EXPECT_EQ(state->powerOverviewScroll, 2);
    wheel(5, 800, 300);
    EXPECT_EQ(state->powerOverviewScroll, 0);
    // Level 2 is what the fixture starts with, so neither turn over the panel reached the zoom.
    EXPECT_EQ(state->zoomLevel, 2);
    // Over the map the open overview does not scroll; the map zooms.
    wheel(-1, 300, 300);
    EXPECT_EQ(state->powerOverviewScroll, 0);
    EXPECT_EQ(state->zoomLevel, 1);

    state->powerOverviewOpen = false;
    // The machines overview keeps a scroll row of its own, apart from the power overview's.
    state->machinesOpen = true;
    wheel(-3, 800, 300, true); // flipped: scrolls up, stays at 0
    EXPECT_EQ(state->machinesScroll, 0);
    wheel(-3, 800, 300);
    EXPECT_EQ(state->machinesScroll, 3);
}

TEST_F(InputEventsTest, ZoomDuringABeltStrokeContinuesFromTheTileUnderThePointer) {
    press(at(2), at(3));
    ASSERT_TRUE(state->buildingLeft);
    wheel(1, at(5), at(3));
    EXPECT_EQ(state->zoomLevel, 3);
    // The zoom moves the stroke's last tile from (2, 3) to the tile under the pointer. Had it
    // stayed at (2, 3), the next motion would draw belts through the tiles the pointer skipped.
    EXPECT_EQ(state->lastBX, 5);
    EXPECT_EQ(state->lastBY, 3);
    // The stroke goes on from there; nothing was drawn across the zoom.
    EXPECT_EQ(game.at(3, 3).type, EMPTY);
    EXPECT_EQ(game.at(4, 3).type, EMPTY);
}

// ---------------------------------------------------------------------------------------------------------------
// Keys

TEST_F(InputEventsTest, KeyTableRows) {
    // One key press with its starting state. An empty setup means the fixture's own state, and
    // expected judges the state after the press.
    struct Row {
        const char* name;
        std::function<void(AppState&)> setup;
        SDL_Keycode sym;
        Uint16 mod;
        bool repeat;
        std::function<bool(const AppState&)> expected;
    };
    const Row rows[] = {
        {"d toggles diagnostics", {}, SDLK_d, KMOD_NONE, false, [](const AppState& s) { return s.diagnostics; }},
        {"Ctrl and d do not", {}, SDLK_d, KMOD_LCTRL, false, [](const AppState& s) { return !s.diagnostics; }},
        {"a repeated d does not", {}, SDLK_d, KMOD_NONE, true, [](const AppState& s) { return !s.diagnostics; }},
        {"d while a label is edited does not", [](AppState& s) { s.producerTextEditing = true; }, SDLK_d, KMOD_NONE,
         false, [](const AppState& s) { return !s.diagnostics; }},
        {"m hides the minimap and ends its drag", [](AppState& s) { s.minimapDragging = true; }, SDLK_m, KMOD_NONE,
         false, [](const AppState& s) { return !s.minimapVisible && !s.minimapDragging; }},
        {"p opens the power overview over another panel at row 0",
         [](AppState& s) {
             // Sets another panel open and an old scroll row, so the row can show that opening the
             // overview closes the one and resets the other.
             s.statisticsOpen = true;
             s.powerOverviewScroll = 4;
         },
         SDLK_p, KMOD_NONE, false,
         [](const AppState& s) { return s.powerOverviewOpen && !s.statisticsOpen && s.powerOverviewScroll == 0; }},
        {"p closes it again", [](AppState& s) { s.powerOverviewOpen = true; }, SDLK_p, KMOD_NONE, false,
         [](const AppState& s) { return !s.powerOverviewOpen; }},
        {"Alt and p do nothing", {}, SDLK_p, KMOD_LALT, false, [](const AppState& s) { return !s.powerOverviewOpen; }},
        {"p with the map menu open does nothing", [](AppState& s) { s.mapPanel.openMain(); }, SDLK_p, KMOD_NONE, false,
         [](const AppState& s) { return !s.powerOverviewOpen && s.mapPanel.active(); }},
        {"s opens the statistics", {}, SDLK_s, KMOD_NONE, false, [](const AppState& s) { return s.statisticsOpen; }},
        {"Ctrl and s do not", {}, SDLK_s, KMOD_RCTRL, false, [](const AppState& s) { return !s.statisticsOpen; }},
        {"i opens the machines overview, with Ctrl too", [](AppState& s) { s.machinesScroll = 7; }, SDLK_i, KMOD_LCTRL,
         false, [](const AppState& s) { return s.machinesOpen && s.machinesScroll == 0; }},
        {"full stop steps while paused", [](AppState& s) { s.paused = true; }, SDLK_PERIOD, KMOD_NONE, false,
         [](const AppState& s) { return s.singleStepPending; }},
        {"full stop does nothing while running",
         {},
         SDLK_PERIOD,
         KMOD_NONE,
         false,
         [](const AppState& s) { return !s.singleStepPending; }},
        {"Space pauses", {}, SDLK_SPACE, KMOD_NONE, false, [](const AppState& s) { return s.paused; }},
        {"Space while a label is edited types nothing and does not pause",
         [](AppState& s) {
             s.producerTextEditing = true;
             // Characters reach the draft through text input events, not key presses, so the Space
             // key itself must leave AB unchanged.
             s.producerTextDraft = "AB";
         },
         SDLK_SPACE, KMOD_NONE, false,
         [](const AppState& s) { return !s.paused && s.producerTextEditing && s.producerTextDraft == "AB"; }},
        {"Ctrl and c arm copy mode", [](AppState& s) { s.blueprintPasting = true; }, SDLK_c, KMOD_LCTRL, false,
         [](const AppState& s) {
             // A start of -1 means that no corner has been chosen yet. Copy and paste mode exclude
             // each other, so arming one has to drop the other.
             return s.blueprintSelecting && !s.blueprintPasting && s.blueprintStartX == -1 &&
                    s.blueprintMessage == "BEREICH MIT LINKER MAUSTASTE AUFZIEHEN";
         }},
        {"Ctrl and v without a blueprint do nothing",
         {},
         SDLK_v,
         KMOD_LCTRL,
         false,
         [](const AppState& s) { return !s.blueprintPasting; }},
        {"Ctrl and v with a blueprint arm paste mode",
         [](AppState& s) {
             // A one-tile blueprint is enough to count as present; the tile list must have width *
             // height entries, here 1.
             s.blueprint.width = s.blueprint.height = 1;
             s.blueprint.tiles.resize(1);
             s.blueprintSelecting = true;
         },
         SDLK_v, KMOD_LCTRL, false,
         [](const AppState& s) {
             return s.blueprintPasting && !s.blueprintSelecting &&
                    s.blueprintMessage == "VORLAGE MIT LINKSKLICK EINFUEGEN";
         }},
        {"Esc closes the sensor cargo picker and nothing else",
         [](AppState& s) {
             // Two things are open at once, so the row shows that a single Esc stops after the
             // first it closes.
             s.sensorCargoPickerOpen = true;
             s.statisticsOpen = true;
         },
         SDLK_ESCAPE, KMOD_NONE, false, [](const AppState& s) { return !s.sensorCargoPickerOpen && s.statisticsOpen; }},
        {"Esc closes the language menu and nothing else",
         [](AppState& s) {
             s.languageMenuOpen = true;
             s.statisticsOpen = true;
         },
         SDLK_ESCAPE, KMOD_NONE, false, [](const AppState& s) { return !s.languageMenuOpen && s.statisticsOpen; }},
        {"keys while renaming a slot do nothing else",
         [](AppState& s) { s.mapPanel.stage = MapSidebar::Stage::Rename; }, SDLK_SPACE, KMOD_NONE, false,
         [](const AppState& s) { return !s.paused; }},
        {"Esc while renaming goes back", [](AppState& s) { s.mapPanel.stage = MapSidebar::Stage::Rename; }, SDLK_ESCAPE,
         KMOD_NONE, false, [](const AppState& s) { return !s.mapPanel.renaming(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts afresh for each row: the first one turns diagnostics on, and the second expects
        // it off. GoogleTest itself calls SetUp() just once per test.
        SetUp();
        // Calling an empty std::function throws std::bad_function_call, so rows without a setup
        // are skipped here.
        if (row.setup) row.setup(*state);
        key(row.sym, row.mod, row.repeat);
        EXPECT_TRUE(row.expected(*state));
    }
}

// All the modes are pending from the start, which fixes their order: tool group, tunnel entry,
// power line start, copy mode, statistics. A change to this order shows up as a wrong field after
// one of the presses.
TEST_F(InputEventsTest, EscapeClosesOnePendingModeAtATimeThenOpensTheMainMenu) {
    state->openToolGroup = 44;
    state->tunnelInputX = state->tunnelInputY = 5;
    state->powerLineStartX = state->powerLineStartY = 6;
    state->blueprintSelecting = true;
    state->blueprintMessage = "BEREICH MIT LINKER MAUSTASTE AUFZIEHEN";
    state->statisticsOpen = true;

    key(SDLK_ESCAPE);
    EXPECT_EQ(state->openToolGroup, -1);
    EXPECT_EQ(state->tunnelInputX, 5); // only the group closed
    key(SDLK_ESCAPE);
    EXPECT_EQ(state->tunnelInputX, -1);
    EXPECT_EQ(state->powerLineStartX, 6);
    key(SDLK_ESCAPE);
    EXPECT_EQ(state->powerLineStartX, -1);
    EXPECT_TRUE(state->blueprintSelecting);
    key(SDLK_ESCAPE);
    // Leaving copy mode also clears its prompt, which would otherwise go on asking for a
    // rectangle.
    EXPECT_FALSE(state->blueprintSelecting);
    EXPECT_TRUE(state->blueprintMessage.empty());
    EXPECT_TRUE(state->statisticsOpen);
    key(SDLK_ESCAPE);
    EXPECT_FALSE(state->statisticsOpen);
    EXPECT_FALSE(state->mapPanel.active());
    // With nothing left to close, Esc opens the main menu, and the next Esc closes it again.
    key(SDLK_ESCAPE);
    EXPECT_EQ(state->mapPanel.stage, MapSidebar::Stage::Main);
    key(SDLK_ESCAPE);
    EXPECT_FALSE(state->mapPanel.active());
}

// Continues the Esc order for three more states: the machine move goes first, then the selection
// rectangle, then the settings for the selection. A target of -1 means no move is under way.
TEST_F(InputEventsTest, EscapeDropsAMachineMoveAndTheSelectionRectangleFirst) {
    state->movingControlActive = true;
    state->movingControlTargetX = 4;
    state->multiSelecting = true;
    state->multiSettingsOpen = true;
    key(SDLK_ESCAPE);
    EXPECT_FALSE(state->movingControlActive);
    EXPECT_EQ(state->movingControlTargetX, -1);
    EXPECT_TRUE(state->multiSelecting);
    key(SDLK_ESCAPE);
    EXPECT_FALSE(state->multiSelecting);
    EXPECT_TRUE(state->multiSettingsOpen);
    key(SDLK_ESCAPE);
    EXPECT_FALSE(state->multiSettingsOpen);
}

TEST_F(InputEventsTest, NewMapIsOneUndoStepAndClearsTheQuickSaveTarget) {
    const std::string start = mapText();
    // Placed straight through the game, so this adds no undo record; the single record expected
    // below comes from R.
    ASSERT_TRUE(game.placeOrRotateOven(12, 12));
    const std::string withOven = mapText();
    state->mapPanel.activeGamePath = "karte-3.map";
    state->statisticsOpen = true;

    key(SDLK_r);
    EXPECT_EQ(mapText(), start);
    EXPECT_TRUE(state->mapPanel.activeGamePath.empty());
    EXPECT_FALSE(state->statisticsOpen);
    ASSERT_EQ(state->undo.states.size(), 1u);
    // Held R resets again on the repeat; a reset of the start map records nothing.
    key(SDLK_r, KMOD_NONE, true);
    EXPECT_EQ(state->undo.states.size(), 1u);

    // The record holds the map as it was before the reset, so undo brings the oven back rather
    // than the start map.
    key(SDLK_z, KMOD_LCTRL);
    EXPECT_EQ(mapText(), withOven);

    // With the map menu open R does nothing.
    state->mapPanel.openMain();
    key(SDLK_r);
    EXPECT_EQ(mapText(), withOven);
}

TEST_F(InputEventsTest, SaveAndLoadKeysAreLeftToTheSlotMenu) {
    // Calls the rules directly because the return value is what counts: false leaves the key to
    // the caller, true means it has been dealt with.
    SDL_KeyboardEvent event{};
    event.type = SDL_KEYDOWN;
    event.keysym.sym = SDLK_F5;
    EXPECT_FALSE(handleKeyRules(*state, event));
    event.keysym.sym = SDLK_F9;
    EXPECT_FALSE(handleKeyRules(*state, event));
    event.repeat = 1;
    // A held key counts as dealt with, so the repeats of one long press do not reach the slot
    // menu.
    EXPECT_TRUE(handleKeyRules(*state, event));
    // While a label is edited every other key does nothing, F5 included.
    event.repeat = 0;
    state->producerTextEditing = true;
    // The event still carries F9, now without repeat, so the true result comes from the label
    // being edited.
    EXPECT_TRUE(handleKeyRules(*state, event));
}

TEST_F(InputEventsTest, ProducerLabelTakesItsCharactersAndEnterRecordsIt) {
    ASSERT_TRUE(game.placeOrRotateOven(12, 12));
    game.at(12, 12).producerLabel = "OLD";
    beginProducerText(*state, 12, 12);
    EXPECT_EQ(state->producerTextDraft, "OLD");
    // Beginning again on the same tile keeps what was typed.
    state->producerTextDraft = "OL";
    // Loading the label again here would turn OL back into OLD and lose the typing.
    beginProducerText(*state, 12, 12);
    EXPECT_EQ(state->producerTextDraft, "OL");

    // Letters become upper case, while the slash and the underscore are dropped. OL plus the
    // accepted characters gives OLD K-1.X.
    text("d k-1.x/_");
    EXPECT_EQ(state->producerTextDraft, "OLD K-1.X");
    key(SDLK_BACKSPACE);
    EXPECT_EQ(state->producerTextDraft, "OLD K-1.");
    // Goes up to one below the limit of 50: of the two typed letters B fits and C is dropped.
    state->producerTextDraft.assign(49, 'A');
    text("bc");
    EXPECT_EQ(state->producerTextDraft.size(), 50u);
    EXPECT_EQ(state->producerTextDraft.back(), 'B');

    // Esc leaves the label as it was.
    key(SDLK_ESCAPE);
    EXPECT_FALSE(state->producerTextEditing);
    EXPECT_EQ(game.at(12, 12).producerLabel, "OLD");
    EXPECT_TRUE(state->undo.states.empty());

    // The cancelled draft is gone, so editing starts from the tile's label OLD again, and the
    // typed text makes it OLD-2.
    beginProducerText(*state, 12, 12);
    text("-2");
    key(SDLK_KP_ENTER);
    EXPECT_EQ(game.at(12, 12).producerLabel, "OLD-2");
    EXPECT_FALSE(state->producerTextEditing);
    EXPECT_EQ(state->producerTextX, -1);
    // Enter makes one undo record for the whole edit, however many characters were typed.
    ASSERT_EQ(state->undo.states.size(), 1u);
    key(SDLK_z, KMOD_LCTRL);
    EXPECT_EQ(game.at(12, 12).producerLabel, "OLD");
}

TEST_F(InputEventsTest, SlotRenameTakesUpperCaseTextUpToItsLimit) {
    state->mapPanel.stage = MapSidebar::Stage::Rename;
    text("ab 1");
    EXPECT_EQ(state->mapPanel.nameDraft, "AB 1");
    // Ctrl and A empties the name at once instead of selecting it.
    key(SDLK_a, KMOD_LCTRL);
    EXPECT_TRUE(state->mapPanel.nameDraft.empty());
    key(SDLK_BACKSPACE); // on an empty name: nothing
    EXPECT_TRUE(state->mapPanel.nameDraft.empty());
    // The limit is 24 characters, so of the 26 letters Y and Z are dropped.
    text("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(state->mapPanel.nameDraft, "ABCDEFGHIJKLMNOPQRSTUVWX");
    // Keys for the game do nothing while renaming: not even Ctrl+Z.
    ASSERT_TRUE(game.placeOrRotateOven(12, 12));
    // Gives Ctrl and Z a record it could take. Without one the size check below would not tell an
    // ignored key from an undo with nothing to do.
    state->undo.push(mapText());
    key(SDLK_z, KMOD_LCTRL);
    EXPECT_EQ(state->undo.states.size(), 1u);
}

// ---------------------------------------------------------------------------------------------------------------
// Strokes and drags

TEST_F(InputEventsTest, BeltStrokePaintsAlongTheAxisSteppingWalkAsOneUndoStep) {
    const std::string before = mapText();
    press(at(2), at(3));
    motion(at(7), at(3));
    // The tiles the stroke has left point east. The end tile (7, 3) is checked for its type alone,
    // as the next step can still turn it.
    for (int x = 2; x < 7; ++x) {
        EXPECT_EQ(game.at(x, 3).type, BELT) << x;
        EXPECT_EQ(game.at(x, 3).dir, E) << x;
    }
    EXPECT_EQ(game.at(7, 3).type, BELT);
    // A diagonal motion walks along the larger remaining distance, x on ties: (7,3) (7,4) (8,4) (8,5).
    motion(at(8), at(5));
    EXPECT_EQ(game.at(7, 4).type, BELT);
    EXPECT_EQ(game.at(8, 4).type, BELT);
    EXPECT_EQ(game.at(8, 5).type, BELT);
    // Stays empty because the walk goes down first: from (7, 3) to (8, 5) two rows remain against
    // one column.
    EXPECT_EQ(game.at(8, 3).type, EMPTY);
    EXPECT_TRUE(state->undo.states.empty()); // pending until the release

    release(at(8), at(5));
    EXPECT_FALSE(state->buildingLeft);
    // The map text held back during the stroke has been used up, so a later release cannot record
    // it again.
    EXPECT_TRUE(state->dragUndoState.empty());
    ASSERT_EQ(state->undo.states.size(), 1u);
    key(SDLK_z, KMOD_LCTRL);
    EXPECT_EQ(mapText(), before);
}

TEST_F(InputEventsTest, RefusedBeltStepKeepsTheLastTile) {
    game.at(3, 3).type = WALL;
    press(at(2), at(3));
    motion(at(7), at(3)); // the first step runs into the wall
    EXPECT_EQ(game.at(3, 3).type, WALL);
    // The last tile stays at the last belt laid, not at the pointer. If it followed the pointer to
    // (7, 3), the next motion would start a separate belt beyond the wall.
    EXPECT_EQ(state->lastBX, 2);
    EXPECT_EQ(state->lastBY, 3);
    // The next motion starts again from the same tile: down the column.
    motion(at(2), at(6));
    for (int y = 3; y < 6; ++y) EXPECT_EQ(game.at(2, y).dir, S) << y;
    EXPECT_EQ(game.at(2, 6).type, BELT);
    EXPECT_EQ(state->lastBY, 6);
    release(at(2), at(6));
    // The refused step does not split the stroke: both motions belong to one record.
    EXPECT_EQ(state->undo.states.size(), 1u);
}

TEST_F(InputEventsTest, DeleteStrokeThatLeavesTheViewDeletesOnlyWhatThePointerCrossed) {
    // Column 21 is the last one in view with 32-pixel tiles, as 703 / 32 = 21, so the pointer can
    // leave the map right beside it.
    for (int y = 2; y <= 5; ++y) ASSERT_TRUE(game.placeOrRotateOven(21, y));
    state->activeTool = Tool::DELETE;
    const std::string before = mapText();
    press(at(21), at(2));
    EXPECT_EQ(game.at(21, 2).type, EMPTY);
    motion(800, at(3)); // over the side panel
    // Leaving the view forgets the last tile. The return at row 5 then starts anew; with a
    // remembered tile the line to it would also take the ovens at rows 3 and 4.
    EXPECT_EQ(state->lastDX, -1);
    motion(at(21), at(5)); // back on the map three rows lower
    EXPECT_EQ(game.at(21, 5).type, EMPTY);
    EXPECT_EQ(game.at(21, 3).type, OVEN);
    EXPECT_EQ(game.at(21, 4).type, OVEN);
    // Along the map the line between two motions is deleted.
    motion(at(21), at(3));
    EXPECT_EQ(game.at(21, 4).type, EMPTY);
    EXPECT_EQ(game.at(21, 3).type, EMPTY);

    release(at(21), at(3));
    EXPECT_FALSE(state->deletingLeft);
    EXPECT_EQ(state->lastDX, -1);
    // The stroke left the map and came back, yet stays one record, and a single undo restores all
    // four ovens.
    ASSERT_EQ(state->undo.states.size(), 1u);
    key(SDLK_z, KMOD_LCTRL);
    EXPECT_EQ(mapText(), before);
}

TEST_F(InputEventsTest, ShiftRightDeleteStrokeEndsAtTheRightRelease) {
    ASSERT_TRUE(game.placeOrRotateOven(4, 4));
    ASSERT_TRUE(game.placeOrRotateOven(6, 4));
    // Sets SDL's global modifier state, which lasts until it is set again; it is cleared after the
    // release so that later tests do not run with Shift held.
    SDL_SetModState(KMOD_LSHIFT);
    press(at(4), at(4), SDL_BUTTON_RIGHT);
    motion(at(6), at(4), SDL_BUTTON_RMASK);
    EXPECT_EQ(game.at(6, 4).type, EMPTY);
    release(at(6), at(4), SDL_BUTTON_RIGHT);
    SDL_SetModState(KMOD_NONE);
    // The flag deletingLeft also covers strokes with the right button, so the right release has to
    // clear it.
    EXPECT_FALSE(state->deletingLeft);
    EXPECT_EQ(state->undo.states.size(), 1u);
}

// The tiles crossed here are already empty, so the map at the release equals the map at the press
// and there is nothing to undo.
TEST_F(InputEventsTest, StrokeThatChangedNothingLeavesNoRecord) {
    state->activeTool = Tool::DELETE;
    press(at(10), at(12));
    motion(at(14), at(12));
    release(at(14), at(12));
    EXPECT_TRUE(state->undo.states.empty());
}

TEST_F(InputEventsTest, MiddleDragPansTheMapInsideItsLimits) {
    state->cameraX = state->cameraY = 100;
    press(300, 300, SDL_BUTTON_MIDDLE);
    ASSERT_TRUE(state->panning);
    // The camera moves against the pointer by the relative motion: 100 - (-10) = 110 across and
    // 100 - (-5) = 105 down.
    motion(290, 295, SDL_BUTTON_MMASK, -10, -5);
    EXPECT_EQ(state->cameraX, 110);
    EXPECT_EQ(state->cameraY, 105);
    // Over the toolbar the map does not move.
    motion(500, 500, SDL_BUTTON_MMASK, 50, 50);
    EXPECT_EQ(state->cameraX, 110);
    // 110 - 210 and 105 - 205 both give -100, which is clamped to 0.
    motion(400, 250, SDL_BUTTON_MMASK, 210, 205);
    EXPECT_EQ(state->cameraX, 0);
    EXPECT_EQ(state->cameraY, 0);
    release(400, 250, SDL_BUTTON_MIDDLE);
    EXPECT_FALSE(state->panning);
    // A pan still running would bring the camera to 100 here.
    motion(400, 400, 0, -100, -100);
    EXPECT_EQ(state->cameraX, 0);
}

TEST_F(InputEventsTest, HeldLogicButtonIgnoresMotionUntilTheRelease) {
    ASSERT_TRUE(controlFor(LOGIC_BUTTON).place(game, 6, 6));
    press(at(6), at(6));
    ASSERT_EQ(state->heldButtonX, 6);
    // Set by hand, since the press held the logic button instead. A pan by -64 would put the
    // camera at 64.
    state->panning = true; // even a pan would not move
    motion(at(8), at(6), SDL_BUTTON_LMASK, -64, 0);
    EXPECT_EQ(state->cameraX, 0);
    // The release comes over tile (8, 6), not over the button, and still lets the button go.
    release(at(8), at(6));
    EXPECT_EQ(state->heldButtonX, -1);
}

TEST_F(InputEventsTest, LeftHeldOverMachinesInspectsEach) {
    // Machines that take no signal wire: a press on one that does arms a wire drag, which takes the motion.
    ASSERT_TRUE(game.placeOrRotateShop(4, 4));
    game.at(5, 4).type = BELT;
    state->activeTool = Tool::SELECT;
    press(at(4), at(4));
    ASSERT_TRUE(state->shopMenuOpen);
    motion(at(5), at(4));
    EXPECT_TRUE(state->beltMenuOpen);
    EXPECT_FALSE(state->shopMenuOpen);
    // With Shift held the pointer does not inspect.
    SDL_SetModState(KMOD_LSHIFT);
    // The pointer is back over the shop, so without Shift its menu would replace the belt's.
    motion(at(4), at(4));
    EXPECT_TRUE(state->beltMenuOpen);
    // Has to come before the last motion, which would otherwise be ignored because of Shift and
    // prove nothing about the missing button.
    SDL_SetModState(KMOD_NONE);
    release(at(4), at(4));
    EXPECT_FALSE(state->inspectingLeft);
    // Without a button held nothing is inspected.
    motion(at(4), at(4), 0);
    EXPECT_TRUE(state->beltMenuOpen);
}

TEST_F(InputEventsTest, ReleaseEndsEachDrag) {
    // Each row sets the drag's fields directly instead of pressing first, so it tests the release
    // alone.
    struct Case {
        const char* name;
        Uint8 button;
        std::function<void(AppState&)> setup;
        std::function<bool(const AppState&)> ended;
    };
    const Case cases[] = {
        {"toolbar drag", SDL_BUTTON_LEFT, [](AppState& s) { s.toolbarDragging = true; },
         [](const AppState& s) { return !s.toolbarDragging; }},
        {"minimap drag", SDL_BUTTON_LEFT, [](AppState& s) { s.minimapDragging = true; },
         [](const AppState& s) { return !s.minimapDragging; }},
        {"selection rectangle", SDL_BUTTON_LEFT,
         [](AppState& s) {
             s.multiSelecting = true;
             s.multiStartX = s.multiStartY = 2;
             s.multiEndX = s.multiEndY = 4;
         },
         [](const AppState& s) { return !s.multiSelecting; }},
        {"copy rectangle whose copy is empty", SDL_BUTTON_LEFT,
         [](AppState& s) {
             // One cell of a distributor: the copy cuts it.
             ASSERT_TRUE(s.game.placeOrRotateDistributor(3, 3));
             // Start and end are the same cell, so the rectangle takes in just part of the
             // distributor. The copy comes out empty, and the release must then leave copy mode
             // without arming paste mode.
             s.blueprintSelecting = s.blueprintDragging = true;
             s.blueprintStartX = s.blueprintStartY = s.blueprintEndX = s.blueprintEndY = 3;
         },
         [](const AppState& s) {
             return !s.blueprintDragging && !s.blueprintSelecting && !s.blueprintPasting &&
                    s.blueprintMessage == "ZWEITEILIGE CONTROLS UND BRUECKEN VOLLSTAENDIG AUSWAEHLEN";
         }},
        {"inspection", SDL_BUTTON_LEFT, [](AppState& s) { s.inspectingLeft = true; },
         [](const AppState& s) { return !s.inspectingLeft; }},
        {"machine move released on its own tile", SDL_BUTTON_RIGHT,
         [](AppState& s) {
             // The target is the tile where the loop releases the button. Putting the machine back
             // where it was changes nothing, so no undo record may appear.
             s.movingControlActive = true;
             s.movingControlTargetX = s.movingControlTargetY = 5;
         },
         [](const AppState& s) {
             return !s.movingControlActive && s.movingControl.empty() && s.movingControlTargetX == -1 &&
                    s.undo.states.empty();
         }},
        {"pan", SDL_BUTTON_MIDDLE, [](AppState& s) { s.panning = true; }, [](const AppState& s) { return !s.panning; }},
        {"a middle release leaves a paint stroke running", SDL_BUTTON_MIDDLE,
         [](AppState& s) { s.buildingLeft = true; }, [](const AppState& s) { return s.buildingLeft; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.setup(*state);
        release(at(5), at(5), c.button);
        EXPECT_TRUE(c.ended(*state));
    }
}

TEST_F(InputEventsTest, DragsThatFollowThePointerBeforeTheMap) {
    // The selection rectangle's far corner stays inside the map view.
    state->multiSelecting = true;
    // The point is clamped to the view before it becomes a tile: x 900 becomes 703, which is
    // column 21, and y -20 becomes row 0.
    motion(900, -20);
    EXPECT_EQ(state->multiEndX, 703 / 32);
    EXPECT_EQ(state->multiEndY, 0);
    // Each drag is ended by hand before the next one starts, because a drag still active could
    // take the motion meant for the next.
    state->multiSelecting = false;

    // The copy rectangle follows only inside the view.
    state->blueprintDragging = true;
    motion(at(6), at(7));
    EXPECT_EQ(state->blueprintEndX, 6);
    EXPECT_EQ(state->blueprintEndY, 7);
    // x 900 is outside the view, so the whole motion is ignored: the row stays 7 although the
    // pointer's row is 2.
    motion(900, at(2));
    EXPECT_EQ(state->blueprintEndY, 7);
    state->blueprintDragging = false;

    // The lifted machine's target follows anywhere.
    state->movingControlActive = true;
    motion(at(3), at(9));
    EXPECT_EQ(state->movingControlTargetX, 3);
    EXPECT_EQ(state->movingControlTargetY, 9);
    state->movingControlActive = false;

    // A minimap drag centres the camera on the minimap point under the pointer, wherever the pointer goes.
    state->minimapDragging = true;
    const SDL_Rect mini = minimapRect(state->viewportW, state->viewportH);
    const auto [mx, my] = minimapTileAt(mini, mini.x + mini.w / 2, mini.y + mini.h / 2);
    motion(mini.x + mini.w / 2, mini.y + mini.h / 2);
    const int cx = state->cameraX;
    const int cy = state->cameraY;
    // Centres on the same tile directly; the camera must stay where the drag had put it.
    state->centerCameraOn(mx, my);
    EXPECT_EQ(state->cameraX, cx);
    EXPECT_EQ(state->cameraY, cy);
    // Rules out a match that comes merely from both positions being clamped to 0.
    EXPECT_GT(cx, 0);
    motion(-50, -50);
    EXPECT_EQ(state->cameraX, 0);
    EXPECT_EQ(state->cameraY, 0);
    state->minimapDragging = false;

    // A dragged toolbar follows, kept in the view.
    state->toolbarX = state->toolbarY = 0;
    state->clampToolbar();
    state->toolbarDragging = true;
    // The offset is where the toolbar was gripped, so the pointer at (105, 205) puts its corner at
    // (100, 200).
    state->toolbarDragOffsetX = state->toolbarDragOffsetY = 5;
    motion(105, 205);
    EXPECT_EQ(state->toolbarX, 100);
    EXPECT_EQ(state->toolbarY, 200);
    motion(5000, 5000);
    int x = 5000 - 5, y = 5000 - 5;
    // Changes x and y in place, giving the expected corner without fixing the toolbar's size in
    // the test.
    clampToolbarPosition(x, y, state->viewportW, state->viewportH);
    EXPECT_EQ(state->toolbarX, x);
    EXPECT_EQ(state->toolbarY, y);
    // Makes sure the clamp really took effect; otherwise the two checks above would hold for an
    // unlimited drag as well.
    EXPECT_LT(x, 5000 - 5);
}

} // namespace
