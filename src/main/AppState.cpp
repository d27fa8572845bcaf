/*
 * Keeps the interface state consistent while input and drawing work on its public fields. The
 * window size sets the viewport and the panel rectangles, and the camera is clamped against them.
 * Selecting a machine resolves the clicked tile to an anchor tile, closes whatever was open and
 * opens one panel for the anchor; closeMenus is the shared reset for this and for panels whose
 * machine is gone. An undo drag holds the state from before the drag until finishUndoDrag pushes
 * or recycles it.
 */
#include "main/AppState.h"

#include "ui/SidebarLayout.h"
#include "ui/Toolbar.h"

#include <SDL_keyboard.h>
#include <SDL_log.h>
#include <SDL_mouse.h>

#include <algorithm>
#include <cmath>

AppState::AppState(Game& game_, SDL_Window* window_, SDL_Renderer* renderer_, int initialWindowW, int initialWindowH,
                   const DemoScript* demo_, bool demoUseRegularMouse, double demoSpeed)
    : game(game_), window(window_), renderer(renderer_), demo(demo_),
      demoRunner(window_, demo_, demoUseRegularMouse, demoSpeed) {
    viewportW = std::max(0, initialWindowW - SIDEBAR_W);
    viewportH = std::max(0, initialWindowH);
    panel = sidebarRect(initialWindowW, initialWindowH);
    layoutSidebar();
    prevTime = Clock::now();
    windowSettingsChanged = prevTime;
}

int AppState::tileSize() const {
    // A level outside 0 to 6 takes the nearest entry, so the table is not read past its ends.
    return ZOOM_PIXELS[static_cast<std::size_t>(std::clamp(zoomLevel, 0, 6))];
}

void AppState::clampCamera() {
    const int s = tileSize();
    // The inner max keeps the upper bound at 0 when the map is smaller than the view; std::clamp
    // needs its low bound not above its high one.
    cameraX = std::clamp(cameraX, 0, std::max(0, s * GRID_W - viewportW));
    cameraY = std::clamp(cameraY, 0, std::max(0, s * GRID_H - viewportH));
}

std::pair<int, int> AppState::screenTile(int x, int y) const {
    const double s = tileSize();
    // Floored, because a cast alone rounds toward zero: with the camera at 0 and 32 pixels per
    // tile, x = -1 gives tile -1 and not tile 0.
    return {static_cast<int>(std::floor((x + cameraX) / s)), static_cast<int>(std::floor((y + cameraY) / s))};
}

void AppState::centerCameraOn(int x, int y) {
    const int s = tileSize();
    // The first term is the tile's centre in map pixels: tile 3 at 32 pixels gives 7 * 32 / 2 =
    // 112.
    cameraX = ((2 * x + 1) * s) / 2 - viewportW / 2;
    cameraY = ((2 * y + 1) * s) / 2 - viewportH / 2;
    clampCamera();
}

void AppState::layoutSidebar() {
    content = sidebarContentRect(panel);
    sourceMenu = sinkMenu = beltMenu = ovenMenu = smelterMenu = fillerMenu = storageMenu = shopMenu = armMenu =
        cargoInfo = content;
}

bool AppState::releaseLogicButton() {
    // A negative x means that no button is held; the result tells the caller whether one was
    // released.
    if (heldButtonX < 0) return false;
    game.setLogicButton(heldButtonX, heldButtonY, false);
    heldButtonX = heldButtonY = -1;
    SDL_CaptureMouse(SDL_FALSE);
    return true;
}

void AppState::closeMenus() {
    releaseLogicButton();
    languageMenuOpen = false;
    openToolGroup = -1;
    // Has to come before the resets below, which clear the two flags tested here.
    if (producerTextEditing || counterTargetInput.active) SDL_StopTextInput();
    counterTargetInput = CounterTargetInput{};
    sensorCargoPickerOpen = false;
    producerTextEditing = false;
    producerTextX = producerTextY = -1;
    producerTextDraft.clear();
    sourceMenuOpen = sinkMenuOpen = beltMenuOpen = beltPaintMenuOpen = directionMenuOpen = false;
    ovenMenuOpen = smelterMenuOpen = fillerMenuOpen = storageMenuOpen = shopMenuOpen = armMenuOpen = false;
    cargoInfoOpen = controlInfoOpen = statisticsOpen = powerOverviewOpen = machinesOpen = false;
    selectedControlX = selectedControlY = -1;
    controlMessage.clear();
    mapPanel.stage = MapSidebar::Stage::Closed;
}

bool AppState::sidebarCloseShown() const {
    return anyControlMenuOpen() || !multiSelection.empty();
}

bool AppState::anyControlMenuOpen() const {
    return sourceMenuOpen || sinkMenuOpen || beltMenuOpen || beltPaintMenuOpen || directionMenuOpen || ovenMenuOpen ||
           smelterMenuOpen || fillerMenuOpen || storageMenuOpen || shopMenuOpen || armMenuOpen || cargoInfoOpen ||
           controlInfoOpen || statisticsOpen || powerOverviewOpen || machinesOpen;
}

bool AppState::selectControl(int x, int y) {
    if (!game.inGrid(x, y) || !inspectableControl(game.at(x, y))) return false;
    const Tile& tile = game.at(x, y);
    TileType type = tile.type;
    if (tile.bridgePart >= 0) {
        const DirVec step = dirVec(tile.bridgeDir);
        // Any part of a bridge selects the tile of part 1: part 2 goes one tile back along the
        // bridge, part 0 one tile forward.
        x -= static_cast<int>(step.x) * (tile.bridgePart - 1);
        y -= static_cast<int>(step.y) * (tile.bridgePart - 1);
        type = BRIDGE;
    } else if (type == MIXER_BRANCH || type == DISTRIBUTOR_BRANCH) {
        // A branch stands for the machine one tile back against its side direction, and the type
        // is then read from that tile.
        const DirVec step = dirVec(sideDir(tile.dir));
        x -= static_cast<int>(step.x);
        y -= static_cast<int>(step.y);
        type = game.inGrid(x, y) ? game.at(x, y).type : type;
    } else if (type == TUNNEL_IN) {
        // The entrance selects its partner, so both ends lead to the same selection.
        x = tile.tunnelPartnerX;
        y = tile.tunnelPartnerY;
        type = TUNNEL_OUT;
    }
    // Compared after the anchor is resolved, so a click on another part of the same machine leaves
    // its panel and any text draft alone. closeMenus sets the selected tile to -1, so a closed
    // panel can be opened again.
    if (x == selectedControlX && y == selectedControlY && type == selectedControlType) return true;

    // Clears the selected tile, so it has to run before the new one is stored.
    closeMenus();
    selectedControlX = x;
    selectedControlY = y;
    selectedControlType = type;
    switch (type) {
    case BELT:
        beltMenuOpen = true;
        menuBeltX = x, menuBeltY = y;
        break;
    case SOURCE:
        sourceMenuOpen = true;
        menuSourceX = x, menuSourceY = y;
        break;
    case SINK:
        sinkMenuOpen = true;
        menuSinkX = x, menuSinkY = y;
        break;
    case ARM:
    case LONG_ARM:
        armMenuOpen = true;
        menuArmX = x, menuArmY = y;
        break;
    case OVEN:
        ovenMenuOpen = true;
        menuOvenX = x, menuOvenY = y;
        break;
    case SMELTER:
        smelterMenuOpen = true;
        menuSmelterX = x, menuSmelterY = y;
        break;
    case FILLER:
        fillerMenuOpen = true;
        menuFillerX = x, menuFillerY = y;
        break;
    case STORAGE:
        storageMenuOpen = true;
        menuStorageX = x, menuStorageY = y;
        break;
    case SHOP:
        shopMenuOpen = true;
        menuShopX = x, menuShopY = y;
        break;
    default:
        controlInfoOpen = true;
        break;
    }
    return true;
}

void AppState::beginUndoDrag(std::string before) {
    // A record still pending is replaced; its buffer serves the next capture.
    undo.recycle(std::move(dragUndoState));
    dragUndoState = std::move(before);
    dragUndoChanged = false;
}

void AppState::finishUndoDrag() {
    // The changed flag alone decides; the texts are not compared.
    if (dragUndoChanged && !dragUndoState.empty()) {
        undo.push(std::move(dragUndoState));
    } else {
        undo.recycle(std::move(dragUndoState));
    }
    // A moved-from string may hold anything, so it is emptied explicitly; finishUndoDrag reads an
    // empty text as nothing to push.
    dragUndoState.clear();
    dragUndoChanged = false;
}

bool AppState::selectedIs(bool open, int x, int y, TileType type) const {
    return !open || (game.inGrid(x, y) && game.at(x, y).type == type);
}

void AppState::closeStaleMenus() {
    bool stale = false;
    if (controlInfoOpen) {
        if (!game.inGrid(selectedControlX, selectedControlY)) {
            stale = true;
        } else {
            const Tile& tile = game.at(selectedControlX, selectedControlY);
            // selectControl sets BRIDGE from the bridge part and not from the tile's type, so the
            // check goes by the part too.
            stale = selectedControlType == BRIDGE ? tile.bridgePart < 0 : tile.type != selectedControlType;
        }
    }
    const struct {
        bool open;
        int x, y;
        TileType type;
    } menus[] = {
        {sourceMenuOpen, menuSourceX, menuSourceY, SOURCE},
        {sinkMenuOpen, menuSinkX, menuSinkY, SINK},
        {beltMenuOpen, menuBeltX, menuBeltY, BELT},
        {ovenMenuOpen, menuOvenX, menuOvenY, OVEN},
        {smelterMenuOpen, menuSmelterX, menuSmelterY, SMELTER},
        {fillerMenuOpen, menuFillerX, menuFillerY, FILLER},
        {storageMenuOpen, menuStorageX, menuStorageY, STORAGE},
        {shopMenuOpen, menuShopX, menuShopY, SHOP},
    };
    for (const auto& menu : menus) {
        if (menu.open && !selectedIs(true, menu.x, menu.y, menu.type)) stale = true;
    }
    // Both arm types share one panel, so it is stale only when the tile holds neither.
    if (armMenuOpen && !selectedIs(true, menuArmX, menuArmY, ARM) && !selectedIs(true, menuArmX, menuArmY, LONG_ARM)) {
        stale = true;
    }
    if (stale) closeMenus();
}

void AppState::requestDaySkip() {
    if (pendingFastForwardSeconds > 0.0) return;
    pendingFastForwardSeconds = 60.0;
    singleStepPending = false;
}

void AppState::requestMonthSkip() {
    if (pendingFastForwardSeconds > 0.0) return;
    // Divided by the clock ratio, since the pending amount counts real seconds and the month's
    // rest is in game seconds.
    pendingFastForwardSeconds = secondsToNextMonth(game.gameClockSeconds) / GAME_SECONDS_PER_REAL_SECOND;
    singleStepPending = false;
}

void AppState::windowResized(int w, int h, Clock::time_point now) {
    viewportW = std::max(0, w - SIDEBAR_W);
    viewportH = std::max(0, h);
    panel = sidebarRect(w, h);
    layoutSidebar();
    // The camera and toolbar clamps read the viewport, so they have to follow its update.
    clampCamera();
    clampToolbar();
    markWindowSettingsDirty(now);
}

void AppState::clampToolbar() {
    clampToolbarPosition(toolbarX, toolbarY, viewportW, viewportH);
}

void AppState::markWindowSettingsDirty(Clock::time_point now) {
    windowSettingsDirty = true;
    windowSettingsChanged = now;
}

void AppState::saveWindowSettings() {
    if (!rememberWindow || !autosaveDirectoryRead || window == nullptr) return;
    const Uint32 flags = SDL_GetWindowFlags(window);
    const bool fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0; // also set for desktop full screen
    // In full screen or minimized the last windowed size is kept, so that the size of the screen
    // does not replace it in the settings.
    if (!fullscreen && (flags & SDL_WINDOW_MINIMIZED) == 0) SDL_GetWindowSize(window, &windowedWidth, &windowedHeight);
    // Loaded afresh and changed in three fields only, so the other settings in the file survive
    // the write.
    GameSettings settings = loadGameSettings(autosaveDirectory);
    if (settings.windowWidth == windowedWidth && settings.windowHeight == windowedHeight &&
        settings.fullscreen == fullscreen) {
        return;
    }
    settings.windowWidth = std::clamp(windowedWidth, MIN_WIN_W, 8192);
    settings.windowHeight = std::clamp(windowedHeight, MIN_WIN_H, 8192);
    settings.fullscreen = fullscreen;
    if (!saveGameSettings(autosaveDirectory, settings)) {
        SDL_Log("Fenstergroesse konnte nicht in quorvanta.ini gespeichert werden");
    }
}
