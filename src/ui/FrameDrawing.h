#pragma once
// The map half of a frame: from clearing the window to the income labels, each layer over the
// earlier ones. It reads the world and a copy of the interface state it needs, and changes nothing
// but the renderer's state; the clip rectangle is left on the map view for the layers that follow.

#include "Control.h"
#include "game/Game.h"
#include "render/ArmSprites.h"
#include "render/CableDrawing.h"
#include "render/Minimap.h"
#include "render/PixelCanvas.h"
#include "ui/Tool.h"

#include <SDL_render.h>

#include <array>
#include <cstdint>
#include <vector>

class Game;
class MultiSelection;
struct WaterFlowView;

// What the map layers read of the interface state.
struct MapLayerInputs {
    const Game* game = nullptr;
    int cameraX = 0;
    int cameraY = 0;
    int tileSize = 32;
    int viewportW = 0;
    int viewportH = 0;
    float animationTime = 0.0f;
    Tool activeTool = Tool::BELT;
    int pointerX = -1; // the demo runner's pointer while it drives one, else the mouse
    int pointerY = -1;
    // The toolbar, over which no tool preview shows.
    int toolbarX = 0;
    int toolbarY = 0;
    int openToolGroup = -1;
    int powerLineStartX = -1;
    int powerLineStartY = -1;
    int tunnelInputX = -1;
    int tunnelInputY = -1;
    bool controlInfoOpen = false;
    int selectedControlX = -1;
    int selectedControlY = -1;
    TileType selectedControlType = EMPTY;
    bool powerOverviewOpen = false;
    const MultiSelection* multiSelection = nullptr; // may be null: nothing selected
    bool multiSelecting = false;
    int multiStartX = -1;
    int multiStartY = -1;
    int multiEndX = -1;
    int multiEndY = -1;
    bool cargoInfoOpen = false;
    CargoId infoId;
    const std::array<SDL_Texture*, CARGO_COUNT>* cargoTextures = nullptr;
    const ArmSprites* armSprites = nullptr;
    // A 5 V cable is being dragged out of an endpoint (the signal drag is dragging and lays a 5 V cable), and the
    // index in Game::dcConnections of the 5 V cable whose end is being moved (-1 for none): both emphasise cables.
    bool drawingDc = false;
    int movingDcCable = -1;
    const std::vector<ShopIncomePopup>* incomePopups = nullptr;
    // This frame's power overview while its panel is open; without one the layers build their own.
    const Game::PowerOverview* powerView = nullptr;
    // This frame's water analysis; without one no pipe flows and no molder has water.
    const WaterFlowView* waterView = nullptr;
};

// Buffers the layers reuse from frame to frame.
struct MapLayerScratch {
    std::vector<uint8_t> carryingArms;    // per ground tile: an arm there holds an item
    std::vector<std::size_t> aboveBridge; // the items drawn over the bridge decks, in item order
    PixelCanvas canvas;                   // the wires of one layer, drawn a colour at a time
    std::vector<CableCall> cableCalls;    // the wires of the layer being drawn
    // Per wire layer (signal wires below the machines, 5 V cables, power cables, signal wires above), its wires
    // as last drawn: an unchanged layer sends its kept batch again.
    std::array<KeptWires, 4> keptWires;
    bool keepWires = true; // false: every layer's wires are gathered afresh
    // This frame's warning bits of every cell, made once for the machines layer (and the minimap after it).
    Game::ControlWarningTable warnings;
    bool warningsMade = false;  // `warnings` holds this frame's bits
    bool warningTable = true;   // false: each cell's warnings asked one by one
    bool knownCargoArea = true; // false: each cargo picture asks SDL what it can draw to
    bool cullCargo = true;      // false: every item's screen geometry is worked out, also far off the view
    // Draws every wire and arm whole, culling nothing off the view, every wire line by line and every cargo
    // picture and machine tile by the plain SDL call: the reference the tests compare the frame with.
    bool plain = false;
};

// Draws layers 0 to 24 of the frame.
void drawMapLayers(SDL_Renderer* renderer, const MapLayerInputs& in, MapLayerScratch& scratch);

// The camera body, barrel and lens over a sensor tile whose camera is on, looking along its view.
void drawSensorCamera(SDL_Renderer* renderer, int cellLeft, int cellTop, int size, const Tile& sensor);

// The 7 x 7 supply area of the pole at (x, y), cut at the map edge, in the pole's network colour.
void drawPowerArea(SDL_Renderer* renderer, const MapLayerInputs& in, const std::vector<int>* networkAt, int x, int y);
