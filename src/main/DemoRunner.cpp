/*
 * Plays a demo script by acting as the user. Each update works on the current command: start sets
 * it up once, later frames glide the cursor or test a condition, and advance moves to the next.
 * Motion, buttons and keys go out as SDL events with marker values, by which the static tests tell
 * them from real input. The commands share one cursor position, one elapsed time and one duration.
 * Reaching the end, a script error or an interruption makes active false, after which update and
 * draw do nothing. A shop wait ends only if the caller passes sales to observeShopSales.
 */
#include "main/DemoRunner.h"

#include "render/Font.h"
#include "ui/Menu.h"
#include "ui/SidebarLayout.h"
#include "ui/Toolbar.h"

#include <SDL.h>
#include <SDL_log.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The position of a name is the tool number that toolIndex returns and that toolGroup and toolRect
// receive. A name inserted in the middle would shift the number of every later one.
constexpr const char* TOOL_NAMES[] = {
    "SOURCE",
    "SINK",
    "BELT",
    "ARM",
    "LONG_ARM",
    "DISTRIBUTOR",
    "DELETE",
    "MIXER",
    "OVEN",
    "SMELTER",
    "FILLER",
    "BRIDGE",
    "STORAGE",
    "TUNNEL",
    "BELT_SPEED",
    "SHOP",
    "COAL_GENERATOR",
    "POWER_POLE",
    "POWER_LINE",
    "INJECTION_MOLDER",
    "WATER_SOURCE",
    "WATER_PIPE",
    "DIRECTION",
    "SENSOR",
    "SIGNAL_MEASURE_LINE",
    "SIGNAL_CONTROL_LINE",
    "EJECTOR",
    "",
    "LOGIC_AND",
    "LOGIC_OR",
    "LOGIC_XOR",
    "LOGIC_NOT",
    "SIGNAL_LAMP",
    "LOGIC_COUNTER",
    "LOGIC_TIMER",
    "LOGIC_CLOCK",
    "LOGIC_SWITCH",
    "LOGIC_BUTTON",
    "LOGIC_STEPPER",
    "LOGIC_RS",
    "POWER_SUPPLY",
    "DC_LINE",
    "SELECT",
};
// Position of SIGNAL_CONTROL_LINE in the table above, counted from 0; it has to change whenever
// that entry moves.
constexpr int SIGNAL_CONTROL_LINE_INDEX = 25;

// The pointer's picture: X is drawn dark, O light and a dot not at all. The tip is the top left
// cell, which draw puts on the cursor position.
constexpr const char* POINTER_ROWS[15] = {
    "X.........", "XX........", "XOX.......", "XOOX......", "XOOOX.....", "XOOOOX....", "XOOOOOX...", "XOOOOOOX..",
    "XOOOOOOOX.", "XOOOOXXXXX", "XOOXOOX...", "XOX.XOOX..", "XX..XOOX..", "X....XOOX.", "......XX..",
};

// The hold and banner times go through scaledDuration where they are used; the ring time is used
// as it stands.
constexpr double CLICK_HOLD_SECONDS = 0.12;
constexpr double SCENE_BANNER_SECONDS = 2.5;
constexpr float CLICK_RING_SECONDS = 0.35f;

// The request goes through the event queue, so events pushed before it come out first.
void pushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3, where a
// plain cast would give 2 and -2.
int roundToInt(float value) {
    return static_cast<int>(std::lround(value));
}

} // namespace

DemoRunner::DemoRunner(SDL_Window* window, const DemoScript* script, bool useRegularMouse, double mouseSpeed)
    : window_(window), script_(script), useRegularMouse_(useRegularMouse), mouseSpeed_(mouseSpeed) {
    // Without a script neither the environment nor the system pointer is touched.
    if (script_ == nullptr) return;
    if (const char* scenes = std::getenv("QUORVANTA_DEMO_SCENES")) {
        // Truncated, so the file holds the scenes of one run. A failure to open it is only logged;
        // the demo then runs on and draw shows the scene titles itself.
        sceneLog_.open(scenes, std::ios::out | std::ios::trunc);
        if (!sceneLog_.is_open()) SDL_Log("Szenendatei konnte nicht geöffnet werden: %s", scenes);
    }
    // The pointer calls need the video subsystem, so a run without it skips them.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_ShowCursor(useRegularMouse_ ? SDL_ENABLE : SDL_DISABLE);
        if (useRegularMouse_ && window_ != nullptr) SDL_WarpMouseInWindow(window_, 512, 384);
    }
}

// fail moves the index to the end of the script, so an error ends activity without a test of its
// own here.
bool DemoRunner::active() const {
    return enabled_ && script_ != nullptr && index_ < script_->commands.size();
}

// failed_ has to be tested because fail also moves the index to the end; without it a broken
// script would count as finished.
bool DemoRunner::finished() const {
    return script_ != nullptr && !failed_ && !interrupted_ && index_ >= script_->commands.size();
}

bool DemoRunner::virtualMouseActive() const {
    return active() && !useRegularMouse_;
}

// Mouse events carry the marker in `which`. Key events have no such field, so pushKey puts it into
// the window ID.
bool DemoRunner::isSyntheticInput(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        return event.motion.which == EVENT_MARKER;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.which == EVENT_MARKER || event.button.which == SHIFT_EVENT_MARKER ||
               event.button.which == CTRL_EVENT_MARKER;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return event.key.windowID == EVENT_MARKER;
    default:
        return false;
    }
}

// SDL's button events have no modifier field, so Shift travels as a marker of its own. Only the
// press counts as the click.
bool DemoRunner::isSyntheticShiftClick(const SDL_Event& event) {
    return event.type == SDL_MOUSEBUTTONDOWN && event.button.which == SHIFT_EVENT_MARKER;
}

bool DemoRunner::isSyntheticCtrlClick(const SDL_Event& event) {
    return event.type == SDL_MOUSEBUTTONDOWN && event.button.which == CTRL_EVENT_MARKER;
}

// While a script drives the virtual mouse this is the runner's own cursor; otherwise, and once the
// script has ended, it is the position SDL reports.
void DemoRunner::mousePosition(int& x, int& y) const {
    if (active() && !useRegularMouse_) {
        x = roundToInt(cursorX_);
        y = roundToInt(cursorY_);
        return;
    }
    SDL_GetMouseState(&x, &y);
}

void DemoRunner::windowSize(int& w, int& h) const {
    // These sizes stand when there is no window, so layout targets can still be worked out.
    w = 1024;
    h = 768;
    if (window_ != nullptr) SDL_GetWindowSize(window_, &w, &h);
}

// Moves the current command on by one frame. The time step is added right after start as well, so
// a command's first frame already counts toward its duration.
void DemoRunner::update(float dt, const Game& game, int toolbarX, int toolbarY, int& cameraX, int& cameraY,
                        int tileSize, int* openGroup, int viewportW, int viewportH) {
    if (!active()) return;
    clickPulse_ = std::max(0.0f, clickPulse_ - dt);
    sceneTime_ = std::max(0.0f, sceneTime_ - dt);
    if (!started_) start(game, toolbarX, toolbarY, cameraX, cameraY, tileSize, openGroup, viewportW, viewportH);
    // start may have ended the script. After Key and Text it also leaves started_ false, so the
    // next command begins in the next call, when the pushed event can already have been handled.
    if (!active() || !started_) return;

    elapsed_ += dt;
    const DemoCommand& command = current();
    switch (command.type) {
    case DemoCommandType::Wait:
        if (elapsed_ >= duration_) advance();
        return;
    case DemoCommandType::WaitSink: {
        const int x = static_cast<int>(command.values[0]);
        const int y = static_cast<int>(command.values[1]);
        // Tested on each frame and not just at the start, so the demo fails with a message if the
        // sink disappears during the wait, where it would otherwise read another tile's counters.
        if (!game.inGrid(x, y) || game.at(x, y).type != SINK) {
            fail(command, "an der angegebenen Kachel steht kein Ziel");
            return;
        }
        const int cargo = static_cast<int>(command.values[2]);
        // values[2] picks the counter and values[3] is the count to reach. No starting count is
        // subtracted, so what the sink had counted before the wait helps to meet the goal.
        if (game.at(x, y).sinkCounts[static_cast<std::size_t>(cargo)] >= static_cast<int>(command.values[3])) {
            advance();
        }
        return;
    }
    case DemoCommandType::WaitShop: {
        const int x = static_cast<int>(command.values[0]);
        const int y = static_cast<int>(command.values[1]);
        if (!game.inGrid(x, y) || game.at(x, y).type != SHOP) {
            fail(command, "an der angegebenen Kachel steht kein Kaufhaus");
            return;
        }
        // Set by observeShopSales while this wait is running.
        if (shopSaleObserved_) advance();
        return;
    }
    case DemoCommandType::Click:
    case DemoCommandType::ShiftClick:
    case DemoCommandType::RightClick:
        if (elapsed_ >= scaledDuration(CLICK_HOLD_SECONDS)) {
            // start pushed the press; this is its release. The Shift flag is cleared afterwards,
            // so that both events carry the same marker.
            pushButton(command.type == DemoCommandType::RightClick ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT, false);
            shiftHeld_ = false;
            advance();
        }
        return;
    default:
        break;
    }

    // Glides.
    float p = 1.0f;
    // A duration of zero leaves p at 1, which jumps to the target in one frame and avoids dividing
    // by zero.
    if (duration_ > 0.0) p = static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
    // Smoothstep, which starts and ends at rest: p = 0.25 gives 2.5 * 0.0625 = 0.156, p = 0.5
    // gives 0.5 and p = 1 gives 1.
    const float s = (3.0f - 2.0f * p) * p * p;
    if (command.type == DemoCommandType::FocusTile) {
        cameraX = roundToInt(startCameraX_ + (targetCameraX_ - startCameraX_) * s);
        cameraY = roundToInt(startCameraY_ + (targetCameraY_ - startCameraY_) * s);
    }
    const bool drag = command.type == DemoCommandType::DragTile || command.type == DemoCommandType::CtrlDragTile;
    // The 1 is SDL's state bit for the left button, so motion during a drag reports the button as
    // held.
    setCursor(startX_ + (targetX_ - startX_) * s, startY_ + (targetY_ - startY_) * s, drag ? 1u : 0u);
    if (p >= 1.0f) {
        // Released after the last cursor step, so it lands on the target, and before ctrlHeld_ is
        // cleared, so it carries the same marker as the press.
        if (drag) pushButton(SDL_BUTTON_LEFT, false);
        ctrlHeld_ = false;
        advance();
    }
}

// Sets up commands until one needs further frames. Scene and Finish take no time, so the loop goes
// straight on to the next command; a failed command leaves through return, with the script already
// ended.
void DemoRunner::start(const Game& game, int toolbarX, int toolbarY, int cameraX, int cameraY, int tileSize,
                       int* openGroup, int viewportW, int viewportH) {
    (void)game;
    while (active() && !started_) {
        const DemoCommand& command = current();
        elapsed_ = 0.0;
        // Glides start from wherever the previous command left the cursor; the drags replace this
        // with their own start tile.
        startX_ = cursorX_;
        startY_ = cursorY_;
        // Centre of a tile in window pixels: tile 3 at 32 pixels with the camera at 40 gives 96 -
        // 40 + 16 = 72.
        auto tileCentreX = [&](double tx) { return static_cast<float>(tileSize * tx - cameraX + tileSize / 2); };
        auto tileCentreY = [&](double ty) { return static_cast<float>(tileSize * ty - cameraY + tileSize / 2); };
        switch (command.type) {
        case DemoCommandType::Scene:
            SDL_Log("Demo-Szene: %s", command.text.c_str());
            sceneTitle_ = command.text;
            sceneTime_ = static_cast<float>(scaledDuration(SCENE_BANNER_SECONDS));
            if (sceneLog_.is_open()) {
                // Wall-clock time, which other processes can relate to their own; a steady clock
                // has no shared starting point.
                const double now =
                    std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
                char line[64];
                // One line per scene, separated by tabs: the time, how long the title is to show,
                // and the title.
                std::snprintf(line, sizeof line, "%.6f\t%.6f\t", now, static_cast<double>(sceneTime_));
                sceneLog_ << line << command.text << '\n';
                // Flushed for each scene, so a reader sees the line at once and it is not left in
                // the buffer if the program ends abruptly.
                sceneLog_.flush();
            }
            advance();
            continue;
        case DemoCommandType::Finish:
            pushQuit();
            advance();
            continue;
        case DemoCommandType::Key: {
            SDL_Keycode code = 0;
            uint16_t modifiers = 0;
            if (!keyCode(command.text, code, modifiers)) {
                fail(command, "unbekannte Taste " + command.text);
                return;
            }
            pushKey(code, modifiers);
            advance();
            return;
        }
        case DemoCommandType::Text: {
            // SDL's text event holds 32 bytes including the final zero. The limit counts bytes and
            // not characters, so an umlaut in UTF-8 uses two.
            if (command.text.size() > 31) {
                fail(command, "TEXT ist zu lang");
                return;
            }
            SDL_Event event{};
            event.type = SDL_TEXTINPUT;
            event.text.windowID = window_ != nullptr ? SDL_GetWindowID(window_) : 0;
            std::memcpy(event.text.text, command.text.data(), command.text.size());
            event.text.text[command.text.size()] = '\0';
            SDL_PushEvent(&event);
            advance();
            return;
        }
        case DemoCommandType::Wait:
            duration_ = scaledDuration(command.values[0]);
            break;
        case DemoCommandType::WaitSink:
            SDL_Log("Demo wartet auf Ziel (%d, %d): %s >= %d", static_cast<int>(command.values[0]),
                    static_cast<int>(command.values[1]), command.text.c_str(), static_cast<int>(command.values[3]));
            break;
        case DemoCommandType::WaitShop:
            SDL_Log("Demo wartet auf Verkauf im Kaufhaus (%d, %d)", static_cast<int>(command.values[0]),
                    static_cast<int>(command.values[1]));
            // Forgets a sale seen by an earlier wait, which would otherwise end this one at once.
            shopSaleObserved_ = false;
            break;
        case DemoCommandType::Move:
            targetX_ = static_cast<float>(command.values[0]);
            targetY_ = static_cast<float>(command.values[1]);
            duration_ = scaledDuration(command.values[2]);
            break;
        case DemoCommandType::Tile:
            // Worked out once, with the camera as it stands now; the glide does not follow a
            // camera that moves meanwhile.
            targetX_ = tileCentreX(command.values[0]);
            targetY_ = tileCentreY(command.values[1]);
            duration_ = scaledDuration(command.values[2]);
            break;
        case DemoCommandType::FocusTile: {
            int w = 0, h = 0;
            windowSize(w, h);
            const int mapW = std::max(0, w - 320);
            const double cx = tileSize * (command.values[0] + 0.5);
            const double cy = tileSize * (command.values[1] + 0.5);
            startCameraX_ = cameraX;
            startCameraY_ = cameraY;
            // Centres the tile in the map view but stays within the map, as AppState::clampCamera
            // does. The inner max keeps the bounds in order when the map is smaller than the view.
            targetCameraX_ =
                std::clamp(static_cast<int>(std::lround(cx - mapW / 2)), 0, std::max(0, tileSize * GRID_W - mapW));
            targetCameraY_ =
                std::clamp(static_cast<int>(std::lround(cy - h / 2)), 0, std::max(0, tileSize * GRID_H - h));
            // Uses the clamped camera, so near the map's edge the cursor still ends on the tile:
            // tile 0 at 32 pixels has its centre at 16, the camera stays at 0 and the cursor goes
            // to 16, not to the middle of the view.
            targetX_ = static_cast<float>(cx - targetCameraX_);
            targetY_ = static_cast<float>(cy - targetCameraY_);
            duration_ = scaledDuration(command.values[2]);
            break;
        }
        case DemoCommandType::Tool: {
            const int tool = toolIndex(command.text);
            if (tool < 0) {
                fail(command, "unbekanntes Werkzeug " + command.text);
                return;
            }
            // Opens the tool's popup (or closes any for a tool of the main bar), then glides onto its button.
            if (openGroup != nullptr) *openGroup = toolGroup(tool);
            const SDL_Rect button = toolRect(tool, toolbarX, toolbarY, viewportW, viewportH);
            targetX_ = static_cast<float>(button.x + button.w / 2);
            targetY_ = static_cast<float>(button.y + button.h / 2);
            duration_ = scaledDuration(command.values[0]);
            break;
        }
        case DemoCommandType::Ui: {
            int w = 0, h = 0;
            windowSize(w, h);
            SDL_Rect target{};
            if (!uiTarget(command.text, w, h, rotateButton_, target)) {
                fail(command, "unbekanntes UI-Ziel " + command.text);
                return;
            }
            targetX_ = static_cast<float>(target.x + target.w / 2);
            targetY_ = static_cast<float>(target.y + target.h / 2);
            duration_ = scaledDuration(command.values[0]);
            break;
        }
        case DemoCommandType::Click:
        case DemoCommandType::ShiftClick:
        case DemoCommandType::RightClick:
            // Set before the press, because pushButton picks its marker from this flag.
            if (command.type == DemoCommandType::ShiftClick) shiftHeld_ = true;
            pushButton(command.type == DemoCommandType::RightClick ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT, true);
            break;
        case DemoCommandType::DragTile:
        case DemoCommandType::CtrlDragTile:
            startX_ = tileCentreX(command.values[0]);
            startY_ = tileCentreY(command.values[1]);
            targetX_ = tileCentreX(command.values[2]);
            targetY_ = tileCentreY(command.values[3]);
            duration_ = scaledDuration(command.values[4]);
            // The cursor is placed first, with no button down, because pushButton presses at the
            // cursor position. The Ctrl flag has to be set before the press as well.
            setCursor(startX_, startY_, 0);
            ctrlHeld_ = command.type == DemoCommandType::CtrlDragTile;
            pushButton(SDL_BUTTON_LEFT, true);
            break;
        }
        // Reached only by commands that update has to finish in this or a later frame.
        started_ = true;
    }
}

void DemoRunner::advance() {
    ++index_;
    started_ = false;
    elapsed_ = 0.0;
}

// Ends the demo at a bad command: the script line is logged, a quit is queued and the index goes
// to the end, so nothing after that command runs.
void DemoRunner::fail(const DemoCommand& command, const std::string& reason) {
    failed_ = true;
    SDL_Log("Demo-Fehler in Zeile %d: %s", command.line, reason.c_str());
    pushQuit();
    index_ = script_->commands.size();
    started_ = false;
}

void DemoRunner::setCursor(float x, float y, uint32_t buttons) {
    // Stored before any event goes out, since pushButton, mousePosition and draw all read this
    // position.
    cursorX_ = x;
    cursorY_ = y;
    // The real pointer is moved only in regular mouse mode, but the marked motion event below is
    // pushed in both modes.
    if (useRegularMouse_ && window_ != nullptr) SDL_WarpMouseInWindow(window_, roundToInt(x), roundToInt(y));
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = window_ != nullptr ? SDL_GetWindowID(window_) : 0;
    event.motion.which = EVENT_MARKER;
    event.motion.state = buttons;
    event.motion.x = roundToInt(x);
    event.motion.y = roundToInt(y);
    SDL_PushEvent(&event);
}

void DemoRunner::pushButton(uint8_t button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = window_ != nullptr ? SDL_GetWindowID(window_) : 0;
    // Ctrl wins if both flags are set, as an event has room for one marker.
    event.button.which = ctrlHeld_ ? CTRL_EVENT_MARKER : shiftHeld_ ? SHIFT_EVENT_MARKER : EVENT_MARKER;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = roundToInt(cursorX_);
    event.button.y = roundToInt(cursorY_);
    SDL_PushEvent(&event);
    if (down) {
        // Remembered so that interrupt can release a button that is still down.
        buttonDown_ = button;
        clickPulse_ = CLICK_RING_SECONDS;
    } else {
        buttonDown_ = 0;
    }
}

// Pushes the press and its release together, so no key stays down between commands. The window ID
// holds the marker and names no real window, so it cannot be used to look one up.
void DemoRunner::pushKey(SDL_Keycode code, uint16_t modifiers) {
    for (const bool down : {true, false}) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = EVENT_MARKER;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = code;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
    }
}

// Gives the SDL key and modifiers for a script's key name, in capitals for the named keys. For an
// unknown name `code` keeps its old value and the result is false.
bool DemoRunner::keyCode(const std::string& name, SDL_Keycode& code, uint16_t& modifiers) {
    modifiers = KMOD_NONE;
    if (name == "CTRL+Z") {
        code = SDLK_z;
        modifiers = KMOD_CTRL;
    } else if (name == "F5") {
        code = SDLK_F5;
    } else if (name == "F9") {
        code = SDLK_F9;
    } else if (name == "ESCAPE" || name == "ESC") {
        code = SDLK_ESCAPE;
    } else if (name == "SPACE") {
        code = SDLK_SPACE;
    } else if (name == "PERIOD") {
        code = SDLK_PERIOD;
    } else if (name == "RETURN" || name == "ENTER") {
        code = SDLK_RETURN;
    } else if (name.size() == 1) {
        // Through unsigned char, so that a byte above 127 does not become a negative key code.
        const unsigned char c = static_cast<unsigned char>(name[0]);
        // SDL names letter keys by their lower case characters, so "R" becomes 'r'; other single
        // characters stand for themselves.
        code = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    } else {
        return false;
    }
    return true;
}

// Finds a button's rectangle from the window size and the layout functions, without knowing which
// panel is open; the script has to open the right one first. An unknown name leaves `rect`
// unchanged.
bool DemoRunner::uiTarget(const std::string& name, int windowW, int windowH, SDL_Rect rotateButton, SDL_Rect& rect) {
    const SDL_Rect panel = sidebarRect(windowW, windowH);
    const SDL_Rect content = sidebarContentRect(panel);
    const SDL_Rect menu = mainMenuRect(windowW, windowH);
    // Names with a one-character suffix: the prefix, the index of that character in `choices`, or -1.
    const auto suffixIndex = [&](const char* prefix, const char* choices) {
        const std::size_t n = std::strlen(prefix);
        // The exact length makes name[n] the single suffix character: with "NESW" as choices,
        // DIRECTION_E gives 1 and DIRECTION_EE gives -1.
        if (name.size() != n + 1 || name.compare(0, n, prefix) != 0) return -1;
        const char* hit = std::strchr(choices, name[n]);
        // strchr also matches the final zero of `choices`, so a hit there is turned away.
        return hit != nullptr && *hit != '\0' ? static_cast<int>(hit - choices) : -1;
    };
    if (name == "SOURCE_TOGGLE" || name == "SINK_TOGGLE") {
        rect = sourceToggleRect(content);
    } else if (name == "SIDEBAR_CLOSE") {
        rect = sidebarCloseRect(panel);
    } else if (name == "MAIN_NEW") {
        rect = mainMenuOptionRect(menu, 3);
    } else if (name == "CONFIRM") {
        rect = mapActionRect(menu, true);
    } else if (name == "CANCEL") {
        rect = mapActionRect(menu, false);
    } else if (name == "STORAGE_OUTPUT") {
        rect = storageOutputRect(content);
    } else if (name == "GENERATOR_TOGGLE") {
        rect = generatorToggleRect(content);
    } else if (name == "INJECTION_TOGGLE") {
        rect = injectionToggleRect(content);
    } else if (name == "EJECTOR_TOGGLE") {
        rect = ejectorToggleRect(content);
    } else if (name == "ARM_ALL") {
        rect = armOptionRect(content, 13);
    } else if (name == "ARM_NONE") {
        rect = armOptionRect(content, 14);
    } else if (name == "ROTATE") {
        // A width of zero means that no rotate button was handed in; the usual place in the panel
        // is used then.
        rect = rotateButton.w > 0 ? rotateButton : controlActionRect(content, false);
    } else if (const int d = suffixIndex("DIRECTION_", "NESW"); d >= 0) {
        rect = directionOptionRect(content, d);
    } else if (const int s = suffixIndex("BELT_SPEED_", "012345"); s >= 0) {
        rect = beltSpeedOptionRect(content, s);
    } else if (const int p = suffixIndex("BELT_PAINT_SPEED_", "012345"); p >= 0) {
        rect = beltPaintSpeedOptionRect(content, p);
    } else if (name.rfind("SOURCE_CARGO_", 0) == 0 && demoCargoIndex(name.substr(13)) >= 0) {
        // 13 is the length of "SOURCE_CARGO_", so the rest is the cargo name; the condition has
        // already ruled out an unknown one.
        rect = sourceCargoOptionRect(content, demoCargoIndex(name.substr(13)));
    } else {
        return false;
    }
    return true;
}

int DemoRunner::toolIndex(const std::string& name) {
    if (name.empty()) return -1;
    // A second name for the control line, which the table does not contain.
    if (name == "SIGNAL_LINE") return SIGNAL_CONTROL_LINE_INDEX;
    for (int i = 0; i < static_cast<int>(std::size(TOOL_NAMES)); ++i) {
        if (name == TOOL_NAMES[i]) return i;
    }
    return -1;
}

void DemoRunner::observeShopSales(const std::vector<Game::ShopSale>& sales) {
    // Sales are noted only during a shop wait that start has set up, so earlier ones do not count.
    if (!active() || !started_ || current().type != DemoCommandType::WaitShop) return;
    const int x = static_cast<int>(current().values[0]);
    const int y = static_cast<int>(current().values[1]);
    for (const Game::ShopSale& sale : sales) {
        // Matched by tile alone, whatever was sold. The flag stays set until the next shop wait
        // starts, so update may read it in a later frame.
        if (sale.x == x && sale.y == y) shopSaleObserved_ = true;
    }
}

// Stops the script and leaves the input to the user. The index stays where it was, and a second
// call does nothing because active is already false.
void DemoRunner::interrupt() {
    if (!active()) return;
    interrupted_ = true;
    enabled_ = false;
    started_ = false;
    sceneTime_ = 0.0f;
    clickPulse_ = 0.0f;
    // Without this release a click or drag cut short would leave its button down. It comes before
    // the modifier flags are cleared, so its marker matches that of the press.
    if (buttonDown_ != 0) pushButton(buttonDown_, false);
    ctrlHeld_ = false;
    shiftHeld_ = false;
    // Brings back the system pointer that the constructor hid.
    if (!useRegularMouse_ && SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(SDL_ENABLE);
    SDL_Log("Demo durch Benutzereingabe unterbrochen");
}

void DemoRunner::draw(SDL_Renderer* renderer) const {
    if (!active()) return;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // With a scene file open the banner is left out, since the titles go to that file.
    if (!sceneLog_.is_open() && sceneTime_ > 0.0f && !sceneTitle_.empty()) {
        int w = 0, h = 0;
        windowSize(w, h);
        // 12 pixels for each byte of the title and a margin of 16 on both sides: 10 bytes give a
        // width of 152.
        const int bannerW = 12 * static_cast<int>(sceneTitle_.size()) + 32;
        const SDL_Rect banner{(w - bannerW) / 2, 24, bannerW, 40};
        SDL_SetRenderDrawColor(renderer, 7, 12, 15, 220);
        SDL_RenderFillRect(renderer, &banner);
        SDL_SetRenderDrawColor(renderer, 111, 215, 185, 255);
        SDL_RenderDrawRect(renderer, &banner);
        drawRawLabel(renderer, sceneTitle_, banner.x + 16, banner.y + 13, 2);
    }
    const int px = roundToInt(cursorX_);
    const int py = roundToInt(cursorY_);
    for (int row = 0; row < 15; ++row) {
        for (int column = 0; column < 10; ++column) {
            const char cell = POINTER_ROWS[row][column];
            if (cell == '.') continue;
            if (cell == 'X') {
                SDL_SetRenderDrawColor(renderer, 7, 12, 15, 255);
            } else {
                SDL_SetRenderDrawColor(renderer, 245, 250, 243, 255);
            }
            // Each cell of the picture covers 2 by 2 pixels, so the pointer takes up 20 by 30.
            const SDL_Rect square{px + 2 * column, py + 2 * row, 2, 2};
            SDL_RenderFillRect(renderer, &square);
        }
    }
    if (clickPulse_ > 0.0f) {
        // The square grows while it fades: at the press it reaches 12 pixels from the cursor at
        // full opacity, half way through 16 pixels at an alpha of 127.
        const int r = static_cast<int>(28.0f * (CLICK_RING_SECONDS - clickPulse_)) + 12;
        SDL_SetRenderDrawColor(renderer, 240, 208, 91, static_cast<uint8_t>(255.0f * clickPulse_ / CLICK_RING_SECONDS));
        const SDL_Rect ring{px - r, py - r, 2 * r, 2 * r};
        SDL_RenderDrawRect(renderer, &ring);
    }
    // Blending is left switched off, whatever mode was set before the call.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}
