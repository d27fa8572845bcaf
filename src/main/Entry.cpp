/*
 * Takes the program from its command line to its exit code. runQuorvanta first settles everything
 * that needs no window, namely options, log, paths, demo script and map, and failures there return
 * EXIT_STARTUP_FAILURE. From SDL_Init on, failures return EXIT_RUNTIME_FAILURE, and each early
 * exit releases by hand whatever exists by then. Window, renderer, pictures and sound are then
 * handed to an AppState, runMainLoop plays on it, and the shutdown frees textures before the
 * renderer, the window and SDL. The order matters throughout, because later steps rely on the
 * working directory, the renderer and the SDL hints set earlier.
 */
#include "main/Entry.h"

#include "ArmAudio.h"
#include "CommandLine.h"
#include "DemoScript.h"
#include "Localization.h"
#include "Settings.h"
#include "game/Game.h"
#include "main/AppState.h"
#include "main/Log.h"
#include "main/MainLoop.h"
#include "platform/Platform.h"
#include "render/ArmSprites.h"
#include "render/BridgeDrawing.h"
#include "render/CargoPictures.h"
#include "render/Font.h"
#include "render/ScaledPictures.h"
#include "render/SpriteAtlas.h"
#include "render/ToolIcons.h"
#include "render/WaterPipes.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* CONTROLS_LINE =
    "Steuerung: Werkzeug links waehlen, links = setzen, Links auf Control = Informationen, Shift und Links = "
    "Werkzeug, sichtbare Fracht hat Vorrang, Drehen in der Seitenleiste, Werkzeug LOESCHEN = entfernen, rechts "
    "ziehen = Control verschieben, mittlere Maustaste ziehen = Karte verschieben, Mausrad = Zoom, Leertaste = "
    "Pause, Strg+Z = Undo (30 Schritte), R = reset, ESC = beenden";

// Skips empty slots, so it also works on an array that is only partly loaded, and nulls each slot
// through the reference, so a second call does nothing. Call it while the renderer still lives:
// SDL_DestroyRenderer frees the renderer's textures itself and would leave these pointers
// dangling.
void destroyTextures(std::array<SDL_Texture*, CARGO_COUNT>& textures) {
    for (SDL_Texture*& texture : textures) {
        if (texture != nullptr) SDL_DestroyTexture(texture);
        texture = nullptr;
    }
}

// Only presence counts, not the value: a variable set to "0" is still set.
bool environmentSet(const char* name) {
    return std::getenv(name) != nullptr;
}

// Steps 2 to 5 of the start-up: absolute paths, program directory, test script, current
// directory. Returns 0 or the exit code after logging.
int preparePaths(StartupOptions& startup, fs::path& programDir) {
    std::error_code ec;
    // Must run before the working directory changes below, since these paths are meant relative to
    // where the program was started. Started in /work, "maps/a.map" becomes /work/maps/a.map.
    // fs::absolute does not check that the file exists.
    for (fs::path* path : {&startup.demoScript, &startup.map, &startup.log}) {
        // An empty path means the option was not given, and runQuorvanta tests for that later, so
        // it must stay empty.
        if (path->empty()) continue;
        fs::path absolute = fs::absolute(*path, ec);
        if (ec) {
            SDL_Log("Startpfad ungueltig: %s", ec.message().c_str());
            return EXIT_STARTUP_FAILURE;
        }
        *path = std::move(absolute);
    }
    programDir = executableDir();
    if (programDir.empty()) {
        SDL_Log("Programmverzeichnis konnte nicht ermittelt werden");
        return EXIT_STARTUP_FAILURE;
    }
    // Filling in the script here makes a bare test mode run count as a demo run everywhere below,
    // including the window and settings decisions.
    if (startup.testmode && startup.demoScript.empty()) {
        startup.demoScript = programDir / "demo/kompakt.demo";
        // A file that is merely absent gives false with no error; ec is set only when the lookup
        // itself fails.
        const bool found = fs::exists(startup.demoScript, ec);
        if (ec) {
            SDL_Log("Startpfad ungueltig: %s", ec.message().c_str());
            return EXIT_STARTUP_FAILURE;
        }
        // The second location, two levels above the program directory, is not tested here; loading
        // the script reports a failure.
        if (!found) startup.demoScript = programDir / "../../demo/kompakt.demo";
    }
    // The "assets/" paths and the settings directory in runQuorvanta depend on this change.
    fs::current_path(programDir, ec);
    if (ec) {
        SDL_Log("Startpfad ungueltig: %s", ec.message().c_str());
        return EXIT_STARTUP_FAILURE;
    }
    return EXIT_OK;
}

// Centres the window on the usable area of its display, borders included.
void centreWindow(SDL_Window* window) {
    // Lets SDL take in pending window events first, so that the display, size and borders asked
    // for next are current.
    SDL_PumpEvents();
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect usable{};
    // Without a display or its usable area the window simply stays where it is.
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    // SDL positions the client area, not the frame, so the left and top borders are added. With a
    // usable area of 1920x1040 at 0,0, a 1024x768 window and borders of 30 on top and 8 elsewhere,
    // x is 8 + 880 / 2 = 448 and y is 30 + 234 / 2 = 147. The max keeps the title bar in view when
    // the window is larger than the area.
    SDL_SetWindowPosition(window, usable.x + left + std::max(0, (usable.w - ww - left - right) / 2),
                          usable.y + top + std::max(0, (usable.h - wh - top - bottom) / 2));
}

} // namespace

int runQuorvanta(int argc, char** argv) {
    // 1. Command line, log file, version line. The line is checked before the log file is opened, so a refused
    // command line creates and truncates nothing (a typo after "--log" must not destroy a map); the version and
    // usage lines then go to standard error.
    StartupOptions startup;
    if (!parseStartupOptions(argc, argv, startup)) {
        std::string logValue;
        // This case gets the log file message in place of the version and usage lines; logValue is
        // not used afterwards.
        if (findLogArgument(argc, argv, logValue) == LogArgument::Missing) {
            SDL_Log("Log-Datei konnte nicht angelegt werden");
            return EXIT_STARTUP_FAILURE;
        }
        logVersionLine();
        SDL_Log("%s", USAGE_LINE);
        return EXIT_STARTUP_FAILURE;
    }
    if (!openLogFromArguments(argc, argv)) return EXIT_STARTUP_FAILURE;
    logVersionLine();

    // 2 to 6. Paths; from here on relative paths resolve against the program directory.
    fs::path programDir;
    if (const int code = preparePaths(startup, programDir); code != EXIT_OK) return code;

    // 7. Demo script.
    DemoScript demoScript;
    // Stays null when no script runs, and serves as that flag from here on. Otherwise it points at
    // the local demoScript, which outlives the main loop.
    const DemoScript* demo = nullptr;
    if (!startup.demoScript.empty()) {
        if (!demoScript.load(startup.demoScript)) {
            SDL_Log("%s", demoScript.error.c_str());
            return EXIT_STARTUP_FAILURE;
        }
        demo = &demoScript;
    }

    // 8. The world, and the map to start with.
    Game game;
    // Loaded before SDL starts, so a bad map ends the run without a window ever opening.
    if (!startup.map.empty() && !game.loadMap(startup.map)) {
        SDL_Log("Karte konnte nicht geladen werden: %s", pathToUtf8(startup.map).c_str());
        return EXIT_STARTUP_FAILURE;
    }

    // 9. SDL.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        SDL_Log("SDL_Init fehlgeschlagen: %s", SDL_GetError());
        return EXIT_RUNTIME_FAILURE;
    }

    // 10. Settings directory and the settings as read at start.
    std::error_code directoryError;
    // This is the program directory, because preparePaths has made it the current one. If it
    // cannot be read, default settings apply and the later settings block is skipped.
    const fs::path autosaveDirectory = fs::current_path(directoryError);
    const bool directoryRead = !directoryError;
    const GameSettings savedSettings = directoryRead ? loadGameSettings(autosaveDirectory) : GameSettings{};

    // 11. Window decisions.
    const bool exportMode = startup.exportControlSprites;
    // False for demo and export runs, which therefore neither take their window from the saved
    // settings nor get a writable map panel.
    const bool rememberWindow = startup.demoScript.empty() && !exportMode;
    const bool sizedWindow = startup.windowWidth > 0;
    // A size from the command line wins, then the saved one, then 1024x768. The width alone
    // decides whether a size was given, for the height too.
    int windowedWidth = sizedWindow ? startup.windowWidth : rememberWindow ? savedSettings.windowWidth : 1024;
    int windowedHeight = sizedWindow ? startup.windowHeight : rememberWindow ? savedSettings.windowHeight : 768;
    const bool recordingDesktop = !startup.demoScript.empty() && environmentSet("QUORVANTA_DEMO_RECORDING");
    const char* demoFullscreen = std::getenv("QUORVANTA_DEMO_FULLSCREEN_DESKTOP");
    // An explicit fullscreen option wins even over a given size, while the saved setting and the
    // environment variable yield to one. With fullscreen saved and a width of 1280 given, the
    // window opens at 1280, not fullscreen.
    const bool desktopFullscreen =
        !exportMode &&
        (startup.fullscreenWindow || (rememberWindow && !sizedWindow && savedSettings.fullscreen) ||
         (!sizedWindow && recordingDesktop && demoFullscreen != nullptr && std::strcmp(demoFullscreen, "1") == 0));
    const bool maximizedWindow = recordingDesktop && !desktopFullscreen && !sizedWindow;

    // 12 to 14. Window.
    Uint32 windowFlags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE;
    if (desktopFullscreen) {
        windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    } else if (maximizedWindow) {
        windowFlags |= SDL_WINDOW_MAXIMIZED;
    }
    SDL_Window* window = SDL_CreateWindow("Quorvanta", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowedWidth,
                                          windowedHeight, windowFlags);
    if (window == nullptr) {
        SDL_Log("Fenster konnte nicht erstellt werden: %s", SDL_GetError());
        SDL_Quit();
        return EXIT_RUNTIME_FAILURE;
    }
    SDL_SetWindowMinimumSize(window, AppState::MIN_WIN_W, AppState::MIN_WIN_H);
    if (desktopFullscreen) {
        // Requested again although the creation flags already ask for it; a refusal is logged and
        // the start goes on.
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            SDL_Log("Desktop-Vollbild fehlgeschlagen: %s", SDL_GetError());
        }
    } else if (maximizedWindow) {
        SDL_MaximizeWindow(window);
    }
    int initialWindowW = 1024;
    int initialWindowH = 768;
    // Fullscreen or maximizing can make the real size differ from the requested one. AppState is
    // built with the real size, while windowedWidth and windowedHeight keep the requested one.
    SDL_GetWindowSize(window, &initialWindowW, &initialWindowH);

    // 15. Renderer: with target textures if the driver has them. SDL batches draw calls only when no driver was
    // asked for, unless told to; without batching the software renderer pays for every one of a frame's calls.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // The batching hint has to be set before this call, as SDL reads it while creating the
    // renderer.
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) {
        SDL_Log("Renderer konnte nicht erstellt werden: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_Quit();
        return EXIT_RUNTIME_FAILURE;
    }

    // 16. Centre a remembered window on the usable area.
    if (demo == nullptr && !desktopFullscreen && !exportMode) centreWindow(window);

    // 17. Export mode ends here.
    if (exportMode) {
        // The export needs the renderer but none of the pictures loaded below, so it leaves before
        // them, and its result becomes the exit code.
        const bool exported = exportControlSpriteAtlases(renderer);
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return exported ? EXIT_OK : EXIT_RUNTIME_FAILURE;
    }

    // 18. Window-id capture is not supported.
    const char* windowIdFile = std::getenv("QUORVANTA_DEMO_WINDOW_ID_FILE");
    // An empty variable counts as unset, and without a demo it is ignored.
    if (demo != nullptr && windowIdFile != nullptr && windowIdFile[0] != '\0') {
        SDL_Log("Fenster-ID-Aufnahme benoetigt X11-Unterstuetzung.");
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return EXIT_RUNTIME_FAILURE;
    }

    // 19 to 21. Pictures.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // SDL applies the scale quality hint when a texture is created, so it is set before the first
    // load; "0" means nearest-pixel sampling. The braces null every slot, which lets
    // destroyTextures clean up after a failure halfway through.
    std::array<SDL_Texture*, CARGO_COUNT> cargoTextures{};
    for (int i = 0; i < CARGO_COUNT; ++i) {
        const std::string path = std::string("assets/") + CARGO_FILES[i];
        cargoTextures[static_cast<std::size_t>(i)] = IMG_LoadTexture(renderer, path.c_str());
        if (cargoTextures[static_cast<std::size_t>(i)] == nullptr) {
            SDL_Log("Fördergut-Grafik %s konnte nicht geladen werden: %s", path.c_str(), SDL_GetError());
            destroyTextures(cargoTextures);
            SDL_DestroyRenderer(renderer);
            SDL_DestroyWindow(window);
            SDL_Quit();
            return EXIT_RUNTIME_FAILURE;
        }
    }
    ArmSprites armSprites{};
    if (!loadArmSprites(renderer, armSprites)) {
        destroyTextures(cargoTextures);
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return EXIT_RUNTIME_FAILURE;
    }

    // The optional machine atlases: their index is read for this renderer now, so that a damaged one is
    // reported at start; the atlas pictures load on first use.
    ensureControlSpriteCatalog(renderer);

    // 22. Sound; a failure only makes the game silent.
    ArmAudio audio;
    if (!audio.open("assets/sounds")) SDL_Log("Arm-Sound nicht verfügbar: %s", SDL_GetError());
    // Set even if opening failed. The game holds a plain pointer, which the shutdown clears.
    game.audio = &audio;

    {
        // 23 to 27. Interface state.
        AppState state(game, window, renderer, initialWindowW, initialWindowH, demo, startup.demoUseRegularMouse,
                       startup.demoSpeed);
        state.audio = &audio;
        state.cargoTextures = cargoTextures;
        state.armSprites = &armSprites;
        state.testmode = startup.testmode;
        state.rememberWindow = rememberWindow;
        state.autosaveDirectory = autosaveDirectory;
        state.autosaveDirectoryRead = directoryRead;
        state.windowedWidth = windowedWidth;
        state.windowedHeight = windowedHeight;
        state.mapPanel.readOnly = !rememberWindow;
        if (!startup.map.empty()) state.mapPanel.activeGamePath = startup.map;
        if (directoryRead) {
            // Migration comes before the reads below, so sound and language come from the settings
            // as it leaves them, not from savedSettings. Demo runs skip the migration and the
            // autosave configuration but still take over sound and language.
            if (rememberWindow && !migrateGameSettings(autosaveDirectory)) {
                SDL_Log("Einstellungen konnten nicht nach quorvanta.ini uebernommen werden");
            }
            if (rememberWindow) state.mapPanel.loadAutosaveConfig(autosaveDirectory);
            state.soundEnabled = loadSoundEnabled(autosaveDirectory);
            I18n::setLanguage(loadGameSettings(autosaveDirectory).language);
        }
        // Done outside the block above so that the audio matches soundEnabled even when no
        // settings could be read.
        audio.setMuted(!state.soundEnabled);
        state.zoomLevel = AppState::START_ZOOM;

        // 28 to 32. Loop state, start gate, recording, controls line.
        state.running = true;
        state.animationTime = 0.0f;
        state.prevTime = AppState::Clock::now();
        if (const char* gate = std::getenv("QUORVANTA_DEMO_START_GATE")) state.demoStartGate = pathFromUtf8(gate);
        std::error_code gateError;
        // Waits only if a demo runs and the gate file exists at this moment; a failed lookup
        // counts as absent, so the demo starts at once.
        state.demoWaitingForRecorder =
            demo != nullptr && !state.demoStartGate.empty() && fs::exists(state.demoStartGate, gateError);
        // Bounds the wait to five seconds from prevTime.
        state.demoGateDeadline = state.prevTime + std::chrono::seconds(5);
        state.recordingDemo = recordingDesktop;
        SDL_RendererInfo info{};
        if (state.recordingDemo && SDL_GetRendererInfo(renderer, &info) == 0) {
            SDL_Log("Demo-Renderer: %s", info.name);
        }
        SDL_Log("%s", CONTROLS_LINE);
        state.markWindowSettingsDirty(AppState::Clock::now());

        // 33. Main loop.
        runMainLoop(state);

        // Shutdown.
        const bool demoPassed = demo == nullptr || (state.demoRunner.finished() && !state.demoRunner.failed() &&
                                                    !state.demoRunner.interrupted());
        // Only the message depends on test mode. A demo that failed, was interrupted or was left
        // before its end gives EXIT_RUNTIME_FAILURE in any mode, and a run without a script
        // passes.
        if (startup.testmode) {
            SDL_Log("Test mode: %s", demoPassed ? "passed" : "failed - script not played to the end");
        }
        // Comes first, while the window still exists.
        state.saveWindowSettings();
        audio.close();
        destroyTextures(cargoTextures);
        destroyArmSprites(armSprites);
        // These caches outlive the AppState and belong to the renderer, so they are emptied before
        // it is destroyed.
        destroyGlyphTextures();
        destroyKeptToolIcons();
        destroyBridgeSpriteCache();
        destroyTileSpriteCache();
        destroyControlSpriteAtlases();
        destroyWaterPipeTextures();
        destroyScaledPictures();
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_Quit();
        // audio was declared after game and is destroyed before it, so the pointer must not stay
        // behind.
        game.audio = nullptr;
        return demoPassed ? EXIT_OK : EXIT_RUNTIME_FAILURE;
    }
}
