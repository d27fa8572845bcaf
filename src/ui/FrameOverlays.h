#pragma once
// The frame after the map layers: markers of blocked cargo and the previews of gestures in progress
// (clipped to the map view), the minimap, the side panel head with its help, and last the one-line
// machine status beside the pointer. It reads the world and a copy of the interface state and changes
// nothing but the renderer's state.

#include "game/Game.h"
#include "ui/Tool.h"

#include <SDL_rect.h>
#include <SDL_render.h>

#include <array>
#include <string>

// A machine menu's open flag and tile.
struct OpenMenuTile {
    bool open = false;
    int x = -1;
    int y = -1;
};

// What the overlays read of the interface state.
struct FrameOverlayInputs {
    const Game* game = nullptr;
    int cameraX = 0;
    int cameraY = 0;
    int tileSize = 32;
    int viewportW = 0;
    int viewportH = 0;
    int pointerX = -1; // the demo runner's pointer while it drives one, else the mouse
    int pointerY = -1;
    Tool activeTool = Tool::BELT;
    bool paused = false;
    bool diagnostics = false;
    bool minimapVisible = true;
    // This frame's warning bits of every cell, made by the map layers; null: the minimap asks each cell's.
    const std::vector<unsigned>* controlWarnings = nullptr;
    // Toolbar, for the pointer tests.
    int toolbarX = 0;
    int toolbarY = 0;
    int openToolGroup = -1;
    bool toolbarDragging = false;
    // Copy and paste.
    bool blueprintSelecting = false;
    bool blueprintDragging = false;
    bool blueprintPasting = false;
    int blueprintStartX = -1, blueprintStartY = -1, blueprintEndX = -1, blueprintEndY = -1;
    const Game::Blueprint* blueprint = nullptr;
    const std::string* blueprintMessage = nullptr;
    // The dry run of a paste at the pointer's tile; filled by the caller, which owns the check.
    bool pasteFits = false;
    // A wire dragged out of a machine (shown once the pointer has left the start tile): start tile, pointer, 5 V
    // or signal wire, and the dry run of laying it at the pointer with the wire it would lay.
    bool signalDragShown = false;
    int signalDragX = -1, signalDragY = -1;
    int signalDragMouseX = 0, signalDragMouseY = 0;
    bool signalDragDc = false;
    bool signalDragFits = false;
    PowerConnection signalDragProposed{};
    // A grabbed wire end: the pointer carrying it, the screen point of the end that stays, and the dry run of
    // dropping it on the tile under the pointer.
    bool movingCableShown = false;
    int movingCableX = 0, movingCableY = 0;
    SDL_Point movingCableStay{0, 0};
    bool movingCableFits = false;
    // A machine being moved, and the dry run of its move to the target.
    bool movingControlActive = false;
    const Game::ControlMove* movingControl = nullptr;
    int movingControlTargetX = -1, movingControlTargetY = -1;
    bool moveFits = false;
    // The selected machine and the menus that replace it, in the order source, sink, belt, oven, smelter,
    // storage, shop, filler, arm.
    int selectedControlX = -1, selectedControlY = -1;
    std::array<OpenMenuTile, 9> menuTiles{};
    // Side panel head and help.
    SDL_Rect panel{0, 0, 0, 0};
    bool powerOverviewOpen = false;
    bool closeButtonShown = false; // a panel or menu is open, or the multi-selection holds machines
    const std::string* controlMessage = nullptr;
    // Conditions that hide the status line.
    bool languageMenuOpen = false;
    bool mapMenuOpen = false;
    bool buildingLeft = false;
    bool deletingLeft = false;
    bool panning = false;
    bool globalSettingsOpen = false;
    SDL_Rect globalSettingsPanel{0, 0, 0, 0};
};

// Buffers the overlays reuse from frame to frame.
struct FrameOverlayScratch {
    std::string status;
    std::string machine; // the status of the machine under the pointer
};

// Markers and previews, in order: blocked cargo (diagnostics), copy rectangle or paste footprint, dragged wire,
// moved wire end, moved machine, selected machine. Expects the clip on the map view and leaves it there.
void drawMarkersAndPreviews(SDL_Renderer* renderer, const FrameOverlayInputs& in);

// Switches the clip off and draws the minimap while it is shown.
void drawFrameMinimap(SDL_Renderer* renderer, const FrameOverlayInputs& in);

// The side panel head (title, power overview button, close button) and, with nothing open, the help.
void drawSidePanelHead(SDL_Renderer* renderer, const FrameOverlayInputs& in);

// The pointer lies where a status line may show: inside the map view above the bottom bar, off the toolbar,
// the shown minimap and an open settings panel, with no drag or mode in progress.
bool statusLineWanted(const FrameOverlayInputs& in);
// The status line's box for a text of n translated characters beside the pointer, kept in the view.
SDL_Rect statusLineBox(int pointerX, int pointerY, int n, int viewportW, int viewportH);
// The status text of the machine under the pointer ("PAUSE - " before it while paused); empty when none shows.
const std::string& statusLineText(const FrameOverlayInputs& in, FrameOverlayScratch& scratch);
// Draws the status line beside the pointer, unclipped.
void drawStatusLine(SDL_Renderer* renderer, const FrameOverlayInputs& in, FrameOverlayScratch& scratch);

// The tile outlined as selected: the first open menu's tile, else the selected machine; (-1, -1) for none.
std::pair<int, int> outlinedControl(const FrameOverlayInputs& in);
