#pragma once
// The interface state of one run, owned by the entry function: tool, speed, pause, camera and
// zoom, open panels and their anchor tiles, drags, the map menu, the demo runner, the income
// labels and the statistics, with the small actions that input handling and drawing share. Being
// one object, input and drawing can be driven without the main loop.

#include "Control.h"
#include "Settings.h"
#include "editing/MultiSelection.h"
#include "editing/UndoHistory.h"
#include "editing/WireEditing.h"
#include "game/Calendar.h"
#include "game/Game.h"
#include "main/DemoRunner.h"
#include "render/ArmSprites.h"
#include "render/Minimap.h"
#include "render/WaterPipes.h"
#include "ui/CounterTargetInput.h"
#include "ui/MapSidebar.h"
#include "ui/Tool.h"

#include <SDL_rect.h>
#include <SDL_render.h>
#include <SDL_video.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class ArmAudio;

class AppState {
public:
    using Clock = std::chrono::steady_clock;

    // Pixels per tile of the zoom levels, and the level at start (32 pixels).
    static constexpr std::array<int, 7> ZOOM_PIXELS{24, 28, 32, 40, 48, 56, 64};
    static constexpr int START_ZOOM = 2;
    static constexpr int MIN_WIN_W = 980;
    static constexpr int MIN_WIN_H = 480;
    static constexpr int MAX_INCOME_POPUPS = 32;
    static constexpr float INCOME_POPUP_SECONDS = 1.35f;

    // `window` and `renderer` may be null (tests without a window); the window size is then the
    // given initial size.
    AppState(Game& game, SDL_Window* window, SDL_Renderer* renderer, int initialWindowW, int initialWindowH,
             const DemoScript* demo, bool demoUseRegularMouse, double demoSpeed);
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    // ---- What the run is made of (set by the entry function) ----------------------------------
    Game& game;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ArmAudio* audio = nullptr;                             // not owned
    std::array<SDL_Texture*, CARGO_COUNT> cargoTextures{}; // not owned
    const ArmSprites* armSprites = nullptr;                // not owned
    const DemoScript* demo = nullptr;                      // null without a script
    bool testmode = false;
    bool rememberWindow = false; // neither a demo script nor export mode
    std::filesystem::path autosaveDirectory;
    bool autosaveDirectoryRead = false; // the directory could be read
    int windowedWidth = 1024;
    int windowedHeight = 768;
    bool recordingDemo = false;
    bool soundEnabled = true;

    DemoRunner demoRunner;
    MapSidebar mapPanel;
    UndoHistory undo;
    ProductionStatistics statistics;
    std::vector<ShopIncomePopup> shopIncomePopups;
    WaterFlowView waterView; // rebuilt every frame before drawing, its buffers reused

    // ---- Loop state ---------------------------------------------------------------------------
    bool running = true;
    Clock::time_point prevTime{};
    float animationTime = 0.0f;
    bool windowSettingsDirty = true;
    Clock::time_point windowSettingsChanged{};
    std::filesystem::path demoStartGate;
    bool demoWaitingForRecorder = false;
    Clock::time_point demoGateDeadline{};

    // ---- Tools, speed and view ----------------------------------------------------------------
    Tool activeTool = Tool::BELT;
    int timeScale = 1;
    bool paused = false;
    bool singleStepPending = false;
    double pendingFastForwardSeconds = 0.0;
    Dir paintDirection = E;
    int beltPaintSpeed = 3;
    bool minimapVisible = true;
    int zoomLevel = START_ZOOM;
    int cameraX = 0;
    int cameraY = 0;
    int viewportW = 0;
    int viewportH = 0;
    int toolbarX = 0;
    int toolbarY = 0;
    int toolbarDragOffsetX = 0;
    int toolbarDragOffsetY = 0;
    bool toolbarDragging = false;
    int openToolGroup = -1;
    bool minimapDragging = false;
    bool diagnostics = false;

    // ---- Drags and pending two-click edits ----------------------------------------------------
    bool buildingLeft = false;
    bool deletingLeft = false;
    bool panning = false;
    bool inspectingLeft = false;
    int lastBX = -1, lastBY = -1;
    int lastDX = -1, lastDY = -1;
    int tunnelInputX = -1, tunnelInputY = -1;
    int powerLineStartX = -1, powerLineStartY = -1;
    int signalStartInput = 0;
    int signalStartOutput = 0;
    std::string dragUndoState;
    bool dragUndoChanged = false;
    int heldButtonX = -1, heldButtonY = -1;
    // Wires by mouse: a wire dragged out of a machine by the left button, and a wire end grabbed by the right
    // button with the pointer that carries it.
    SignalDrag signalDrag;
    CableHit movingCable;
    int movingCableX = 0, movingCableY = 0;
    Game::ControlMove movingControl;
    bool movingControlActive = false;
    int movingControlTargetX = -1, movingControlTargetY = -1;
    bool multiSelecting = false;
    int multiStartX = -1, multiStartY = -1, multiEndX = -1, multiEndY = -1;
    bool multiSettingsOpen = false;
    MultiSelection multiSelection; // the Ctrl-selected machines
    bool blueprintSelecting = false;
    bool blueprintDragging = false;
    bool blueprintPasting = false;
    int blueprintStartX = -1, blueprintStartY = -1, blueprintEndX = -1, blueprintEndY = -1;
    Game::Blueprint blueprint;
    std::string blueprintMessage;

    // ---- Panels -------------------------------------------------------------------------------
    bool globalSettingsOpen = false;
    bool languageMenuOpen = false;
    bool languageSaveFailed = false;
    bool sourceMenuOpen = false;
    bool sinkMenuOpen = false;
    bool beltMenuOpen = false;
    bool beltPaintMenuOpen = false;
    bool directionMenuOpen = false;
    bool ovenMenuOpen = false;
    bool smelterMenuOpen = false;
    bool fillerMenuOpen = false;
    bool storageMenuOpen = false;
    bool shopMenuOpen = false;
    bool armMenuOpen = false;
    bool cargoInfoOpen = false;
    bool controlInfoOpen = false;
    bool sensorCargoPickerOpen = false;
    bool statisticsOpen = false;
    bool powerOverviewOpen = false;
    bool machinesOpen = false;
    int powerOverviewScroll = 0;
    int machinesScroll = 0;
    int menuSourceX = -1, menuSourceY = -1;
    int menuSinkX = -1, menuSinkY = -1;
    int menuBeltX = -1, menuBeltY = -1;
    int menuStorageX = -1, menuStorageY = -1;
    int menuShopX = -1, menuShopY = -1;
    int menuFillerX = -1, menuFillerY = -1;
    int menuSmelterX = -1, menuSmelterY = -1;
    int menuOvenX = -1, menuOvenY = -1;
    int menuArmX = -1, menuArmY = -1;
    int selectedControlX = -1, selectedControlY = -1;
    TileType selectedControlType = EMPTY;
    CargoType infoCargo = LOG;
    CargoId infoId;
    bool producerTextEditing = false;
    int producerTextX = -1, producerTextY = -1;
    std::string producerTextDraft;
    std::string controlMessage;
    // Machine panel editors: the counter's typed target (the producer label's draft is above).
    CounterTargetInput counterTargetInput;
    bool quickSaveSucceeded = false;
    Clock::time_point quickSaveFeedbackUntil{};

    // ---- Overviews ----------------------------------------------------------------------------
    // The power overview's figures, rebuilt each frame it is open into the same buffers.
    Game::PowerOverview powerView;

    // ---- Rectangles (from the window size; see layoutSidebar) ---------------------------------
    SDL_Rect panel{0, 0, 0, 0};
    SDL_Rect content{0, 0, 0, 0};
    SDL_Rect sourceMenu{0, 0, 0, 0};
    SDL_Rect sinkMenu{0, 0, 0, 0};
    SDL_Rect beltMenu{0, 0, 0, 0};
    SDL_Rect storageMenu{0, 0, 0, 0};
    SDL_Rect shopMenu{0, 0, 0, 0};
    SDL_Rect fillerMenu{0, 0, 0, 0};
    SDL_Rect smelterMenu{0, 0, 0, 0};
    SDL_Rect ovenMenu{0, 0, 0, 0};
    SDL_Rect armMenu{0, 0, 0, 0};
    SDL_Rect cargoInfo{0, 0, 0, 0};

    // ---- View ---------------------------------------------------------------------------------
    int tileSize() const;
    void clampCamera();
    // The tile under a screen pixel; may lie off the map (-1 left of or above it).
    std::pair<int, int> screenTile(int x, int y) const;
    void centerCameraOn(int x, int y);
    SDL_Rect viewport() const { return {0, 0, viewportW, viewportH}; }
    // Keeps the toolbar inside the map view and above the bottom bar (after drags and resizes).
    void clampToolbar();

    // ---- Shared actions -----------------------------------------------------------------------
    void layoutSidebar();
    void closeMenus();
    bool anyControlMenuOpen() const;
    // The side panel head shows its close box (and it takes presses): a panel is open or machines are selected.
    bool sidebarCloseShown() const;
    bool releaseLogicButton();
    bool selectControl(int x, int y);
    void beginUndoDrag(std::string before);
    void finishUndoDrag();
    // True for a closed panel, and for an open one whose tile still holds `type`.
    bool selectedIs(bool open, int x, int y, TileType type) const;
    // Closes every panel whose machine is gone (after an undo or a load).
    void closeStaleMenus();
    // The calendar skips of the bottom bar; ignored while one is running.
    void requestDaySkip();
    void requestMonthSkip();

    // ---- Window -------------------------------------------------------------------------------
    // A new window size: viewport, side panel and camera follow; the settings are marked dirty.
    void windowResized(int w, int h, Clock::time_point now);
    void markWindowSettingsDirty(Clock::time_point now);
    // Writes the window size and mode to the settings file when they differ from it (remembered
    // windows only).
    void saveWindowSettings();
};
