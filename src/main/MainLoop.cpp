/*
 * Runs the program frame by frame on one AppState. runFrame handles the queued events first, then
 * lets the demo script act, advances the simulation and draws the result, so a frame shows the
 * effect of its own input. Real time enters through measureFrameTime, which counts from prevTime;
 * code that replaces the map or opens a slot menu sets prevTime anew to leave that time out. A
 * pending fast forward, an open map menu, a pause and a single step each change how simulationStep
 * uses the measured time.
 */
#include "main/MainLoop.h"

#include "ArmAudio.h"
#include "Localization.h"
#include "main/InputEvents.h"
#include "main/MapFrame.h"
#include "main/MapPress.h"
#include "main/PanelPress.h"
#include "main/SidePanelFrame.h"
#include "render/Font.h"
#include "render/WaterPipes.h"
#include "ui/PanelAreas.h"
#include "ui/SidebarLayout.h"
#include "ui/Toolbar.h"

#include <SDL_log.h>
#include <SDL_render.h>

#include <algorithm>
#include <cmath>
#include <system_error>

namespace {

// Limits what a stall can cost: after a hang of 2 seconds the simulation advances by 0.05 seconds
// times the time scale, not by the whole gap.
constexpr float MAX_FRAME_SECONDS = 0.05f;
constexpr float SINGLE_STEP_SECONDS = 1.0f / 60.0f;
// One transport period (1 / 1.7 s) as a float: the longest sub-step of a fast forward.
constexpr double FAST_FORWARD_STEP = 0.5882352590560913;
constexpr int FAST_FORWARD_SUBSTEPS = 100;
constexpr auto WINDOW_SETTINGS_DELAY = std::chrono::milliseconds(500);
constexpr auto GATE_TIMEOUT = std::chrono::seconds(5);

const std::vector<ArmAudio::MotorSource> NO_MOTORS;

// An empty list of moving motors silences them; called when the simulation stands still, and
// tolerates running without audio.
void stopMotors(AppState& state) {
    if (state.audio != nullptr) state.audio->setMoving(NO_MOTORS);
}

void clearDrags(AppState& state) {
    state.buildingLeft = state.deletingLeft = state.panning = state.inspectingLeft = false;
}

// A not repeated F5 or F9 that no earlier key rule took (handleKeyRules): the save and load slots open here.
void handleKeyDown(AppState& state, const SDL_KeyboardEvent& key) {
    if (key.repeat != 0 || (key.keysym.sym != SDLK_F5 && key.keysym.sym != SDLK_F9)) return;
    state.closeMenus();
    state.multiSelection.clear();
    state.buildingLeft = state.deletingLeft = state.panning = false;
    state.lastBX = state.lastBY = -1;
    state.mapPanel.open(key.keysym.sym == SDLK_F5, false);
    // The time spent choosing a slot is not simulated.
    state.prevTime = AppState::Clock::now();
}

void toggleFullscreen(AppState& state) {
    if (state.window == nullptr) return;
    const bool fullscreen = (SDL_GetWindowFlags(state.window) & SDL_WINDOW_FULLSCREEN) != 0;
    // The size must be read before the switch, since afterwards it would be that of the full
    // screen and the windowed size would be lost.
    if (!fullscreen) SDL_GetWindowSize(state.window, &state.windowedWidth, &state.windowedHeight);
    if (SDL_SetWindowFullscreen(state.window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        SDL_Log("Fenstermodus konnte nicht gewechselt werden: %s", SDL_GetError());
    }
    state.markWindowSettingsDirty(AppState::Clock::now());
}

} // namespace

float measureFrameTime(AppState& state, AppState::Clock::time_point now) {
    float dt = std::chrono::duration<float>(now - state.prevTime).count();
    state.prevTime = now;
    return std::min(dt, MAX_FRAME_SECONDS);
}

void updateStartGate(AppState& state, AppState::Clock::time_point now) {
    if (!state.demoWaitingForRecorder) return;
    std::error_code ec;
    // The demo waits as long as this path exists; its removal is the start signal. On a file
    // system error exists() returns false, so the demo then starts as well.
    const bool gateExists = std::filesystem::exists(state.demoStartGate, ec);
    if (gateExists && now < state.demoGateDeadline) return;
    if (gateExists) {
        SDL_Log("Recorder-Startsignal blieb aus; Demo startet nach 5 Sekunden.");
    } else {
        SDL_Log("Recorder bereit; Drehbuch beginnt.");
    }
    state.demoWaitingForRecorder = false;
}

void handleEvent(AppState& state, const SDL_Event& event) {
    const bool synthetic = DemoRunner::isSyntheticInput(event);
    const bool input = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_MOUSEBUTTONDOWN ||
                       event.type == SDL_MOUSEBUTTONUP || event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEWHEEL;
    // While recording, real keys and mouse events are dropped so that only the script acts. Window
    // and quit events still pass.
    if (state.recordingDemo && input && !synthetic) return;
    // A real key press or click takes over from a running demo, while motion and releases do not.
    // What the script had begun is dropped, its stroke is recorded, and the event is then handled
    // below as usual.
    if ((event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN) && !synthetic && state.demoRunner.active()) {
        state.demoRunner.interrupt();
        if (state.testmode) state.running = false;
        state.signalDrag = SignalDrag{};
        clearDrags(state);
        state.toolbarDragging = false;
        state.lastBX = state.lastBY = state.lastDX = state.lastDY = -1;
        state.finishUndoDrag();
    }
    // While the script drives its own cursor, real motion would pull the drags away from it. The
    // wheel is ignored here whatever its source.
    if (state.demoRunner.virtualMouseActive() &&
        (event.type == SDL_MOUSEWHEEL || (event.type == SDL_MOUSEMOTION && !synthetic))) {
        return;
    }
    switch (event.type) {
    case SDL_QUIT:
        state.releaseLogicButton();
        state.running = false;
        return;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // The button release may go to another window, so whatever is being held or dragged
            // ends now instead of sticking until the pointer returns.
            state.releaseLogicButton();
            state.finishUndoDrag();
            clearDrags(state);
            state.minimapDragging = state.toolbarDragging = false;
            state.signalDrag = SignalDrag{};
            state.movingCable = CableHit{};
            state.movingControl = Game::ControlMove{};
            state.movingControlActive = false;
            state.lastBX = state.lastBY = state.lastDX = state.lastDY = -1;
        } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            state.windowResized(event.window.data1, event.window.data2, AppState::Clock::now());
        }
        return;
    case SDL_MOUSEBUTTONDOWN:
        handleMousePress(state, event);
        return;
    case SDL_MOUSEBUTTONUP:
        handleMouseRelease(state, event.button);
        return;
    case SDL_MOUSEMOTION:
        handleMouseMotion(state, event.motion);
        return;
    case SDL_MOUSEWHEEL:
        handleMouseWheel(state, event.wheel);
        return;
    case SDL_TEXTINPUT:
        handleTextInput(state, event.text);
        return;
    case SDL_KEYDOWN:
        // With a demo loaded F11 does not switch; it goes on to the ordinary key rules.
        if (event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0 && state.demo == nullptr) {
            toggleFullscreen(state);
            return;
        }
        if (!handleKeyRules(state, event.key)) handleKeyDown(state, event.key);
        return;
    default:
        return;
    }
}

void simulationStep(AppState& state, float dt) {
    Game& game = state.game;
    // Comes before the menu and pause tests, so a pending fast forward runs even while either is
    // active.
    if (state.pendingFastForwardSeconds > 0.0) {
        if (state.audio != nullptr) state.audio->setMuted(true);
        float advanced = 0.0f;
        for (int i = 0; i < FAST_FORWARD_SUBSTEPS && state.pendingFastForwardSeconds > 0.0; ++i) {
            // With 2 seconds pending, three full steps of about 0.588 are followed by one of about
            // 0.235. At most 100 steps run per frame; the rest waits for the next frame, with the
            // sound still muted.
            const float step = static_cast<float>(std::min(FAST_FORWARD_STEP, state.pendingFastForwardSeconds));
            game.update(step, true);
            game.advanceCalendar(step);
            state.pendingFastForwardSeconds -= step;
            advanced += step;
        }
        // Subtracting float steps from a double can leave a tiny remainder, positive or negative.
        // Anything below a millionth counts as finished, and the sound returns to the user's
        // setting.
        if (state.pendingFastForwardSeconds < 0.000001) {
            state.pendingFastForwardSeconds = 0.0;
            if (state.audio != nullptr) state.audio->setMuted(!state.soundEnabled);
        }
        state.statistics.observe(game, advanced);
        state.animationTime += advanced;
    } else if (state.mapPanel.active() || (state.paused && !state.singleStepPending)) {
        // Zero seconds: the sensor signals are brought up to date without letting time pass.
        game.applySensorSignals(0.0f);
        stopMotors(state);
    } else if (state.singleStepPending) {
        // A fixed sixtieth of a second, independent of the frame time and the time scale, so that
        // steps are equal. The flag is cleared so that one key press gives one step.
        game.update(SINGLE_STEP_SECONDS, false);
        game.advanceCalendar(SINGLE_STEP_SECONDS);
        state.statistics.observe(game, SINGLE_STEP_SECONDS);
        state.singleStepPending = false;
        stopMotors(state);
    } else {
        advanceSimulation(game, dt, false, state.timeScale);
        state.statistics.observe(game, static_cast<float>(state.timeScale) * dt);
    }

    if (!state.mapPanel.active() && !state.paused) state.animationTime += static_cast<float>(state.timeScale) * dt;
    // Wrapping keeps the float fine enough for smooth motion: 1000.25 becomes 0.25.
    if (state.animationTime >= 1000.0f) state.animationTime = std::fmod(state.animationTime, 1000.0f);
}

void updateIncomePopups(AppState& state, float dt) {
    Game& game = state.game;
    std::vector<ShopIncomePopup>& popups = state.shopIncomePopups;
    // Ageing comes before the new sales are added, so a fresh popup is first drawn at age 0.
    for (ShopIncomePopup& popup : popups) popup.age += dt;
    std::erase_if(popups, [&](const ShopIncomePopup& popup) {
        // A popup also ends when its shop is gone. The grid test must stand before at().
        return popup.age >= AppState::INCOME_POPUP_SECONDS || !game.inGrid(popup.x, popup.y) ||
               game.at(popup.x, popup.y).type != SHOP;
    });
    // The demo runner has to see the sales before the list is cleared at the end.
    state.demoRunner.observeShopSales(game.shopSales);
    for (const Game::ShopSale& sale : game.shopSales) {
        // New popups go to the back, so the front is the oldest and makes room when the limit is
        // reached.
        if (popups.size() >= static_cast<std::size_t>(AppState::MAX_INCOME_POPUPS)) popups.erase(popups.begin());
        popups.push_back({sale.x, sale.y, sale.amount, 0.0f});
    }
    game.shopSales.clear();
}

void refreshWindowTitle(AppState& state) {
    Game& game = state.game;
    // The title is built by the tick; until it has one the window keeps its own.
    if (!game.titlePending || game.lastTitle.empty()) return;
    if (state.window != nullptr) SDL_SetWindowTitle(state.window, I18n::text(game.lastTitle).c_str());
    game.titlePending = false;
}

void updateWindowSettings(AppState& state, AppState::Clock::time_point now) {
    // The delay counts from the latest change, so pulling a window edge leads to one save half a
    // second after it rests, not one per size event.
    if (!state.windowSettingsDirty || now - state.windowSettingsChanged < WINDOW_SETTINGS_DELAY) return;
    state.saveWindowSettings();
    state.windowSettingsDirty = false;
}

void drawFrame(AppState& state) {
    SDL_Renderer* renderer = state.renderer;
    if (renderer == nullptr) return;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 12, 14, 16, 255);
    // No clear of its own: the map layers begin by clearing the whole target.
    drawMapFrame(state);
    drawPreviewsAndMinimap(state); // leaves the clip off
    // Over the map layers and beside the minimap, under the side panel.
    drawToolbar(renderer, state.activeTool, state.toolbarX, state.toolbarY, state.paused, state.timeScale,
                state.openToolGroup, state.viewportW, state.viewportH);
    drawSidePanelHeadFrame(state);
    drawSidePanels(state);
    // Unclipped over the panels: the map menu with its shade.
    drawMapMenuLayer(renderer, state.panel, state.mapPanel);
    // Unshaded over the map menu: the bottom bar, the global settings panel and the language chooser; then the
    // status line over them all.
    drawBottomBarFrame(state);
    drawStatusLineFrame(state);
}

void runFrame(AppState& state) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handleEvent(state, event);

    const AppState::Clock::time_point now = AppState::Clock::now();
    const float dt = measureFrameTime(state, now);
    updateStartGate(state, now);
    if (state.running && !state.demoWaitingForRecorder) {
        // A UI target ROTATE lands where the frame draws the rotate button.
        const PanelShown shown = panelShown(state);
        // An empty rectangle tells the runner that no rotate button is shown in this frame.
        state.demoRunner.setRotateButton(rotateButtonOn(shown)
                                             ? selectedRotateRect(state.content, shown.type, shown.bridgeOverBelt)
                                             : SDL_Rect{0, 0, 0, 0});
        state.demoRunner.update(dt, state.game, state.toolbarX, state.toolbarY, state.cameraX, state.cameraY,
                                state.tileSize(), &state.openToolGroup, state.viewportW, state.viewportH);
    }
    if (state.rememberWindow && state.autosaveDirectoryRead) {
        state.mapPanel.updateAutosave(state.game, state.autosaveDirectory);
    }
    state.closeStaleMenus();
    if (state.audio != nullptr) {
        state.audio->setView(state.cameraX, state.cameraY, state.tileSize(), state.viewportW, state.viewportH);
    }
    simulationStep(state, dt);
    updateIncomePopups(state, dt);
    // Rebuilt after the simulation step, so the water drawn below matches the map as it now
    // stands.
    rebuildWaterFlowView(state.game, state.waterView);
    refreshWindowTitle(state);
    drawFrame(state);
    if (state.renderer != nullptr) {
        state.demoRunner.draw(state.renderer);
        SDL_RenderPresent(state.renderer);
    }
    // Tested after drawing, so the final state of the demo still reaches the screen.
    if (state.demo != nullptr && state.demoRunner.finished()) state.running = false;
    updateWindowSettings(state, AppState::Clock::now());
}

void runMainLoop(AppState& state) {
    while (state.running) runFrame(state);
}
