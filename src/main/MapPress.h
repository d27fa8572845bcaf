#pragma once
// A mouse-button press, offered to the screen elements in a fixed order: the first element that
// takes it ends its handling. The order is a table of named steps, each element's step in its
// place.

#include "editing/UndoHistory.h"
#include "main/AppState.h"

#include <SDL_events.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>

// What the steps know about the press.
struct PressContext {
    SDL_Event event{};
    int x = 0;
    int y = 0;
    uint8_t button = 0;       // SDL_BUTTON_LEFT, _MIDDLE, _RIGHT
    bool shift = false;       // Shift held, or the demo runner's Shift marker
    bool ctrlGesture = false; // Ctrl held, or the demo runner's Ctrl marker
    bool alt = false;
    // Filled in by the steps as the order goes on.
    bool inPanel = false;
    bool inTools = false;
    bool inToolGroup = false;
    bool inMinimap = false;
    // The press's undo event, opened at its step; it records the press's change when the press ends.
    std::optional<UndoEvent> undoEvent;

    bool left() const { return button == SDL_BUTTON_LEFT; }
    bool right() const { return button == SDL_BUTTON_RIGHT; }
    bool middle() const { return button == SDL_BUTTON_MIDDLE; }
};

enum class PressResult { Continue, End };

struct PressStep {
    const char* name;
    PressResult (*handle)(AppState&, PressContext&);
};

// The steps in the order a press meets them.
std::span<const PressStep> pressSteps();

// Builds the context from a mouse-button-down event (modifiers from SDL_GetModState) and runs the
// steps until one ends the press; then the press's undo event finishes.
void handleMousePress(AppState& state, const SDL_Event& event);

// The pin under a pointer at screen height y on a tile: input 1 (B) in the tile's lower half, else
// 0 (A); output 0 to 3 by the quarter of the tile's height.
int inputPinAt(int y, int cameraY, int tileSize);
int outputPinAt(int y, int cameraY, int tileSize);

// The pointer lies in the map view: inside the viewport, not over the toolbar or the shown minimap.
bool inMapView(const AppState& state, int x, int y);

// A left click on the map tile under (x, y) after the elements above the map let it pass:
// inspection first, then cargo picking, then the active tool.
void mapLeftClick(AppState& state, PressContext& press);
