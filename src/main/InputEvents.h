#pragma once
// Keyboard, text, wheel, pointer-motion and button-release events on the interface state. A press begins a drag
// (MapPress); motion continues it and the release ends it, leaving one undo record per drag. The key rules are
// one ordered table: the first rule whose key and condition match acts and no later rule is tried.

#include "main/AppState.h"

#include <SDL_events.h>

// Starts editing the producer label of tile (x, y) (the draft keeps its text when that label is already being
// edited) and switches text input on.
void beginProducerText(AppState& state, int x, int y);
// Ends the label edit, writing the draft into the tile when `apply` is set; text input goes off.
void finishProducerText(AppState& state, bool apply);

// A key-down event after F11 (handled by the main loop). False only for a not repeated F5 or F9 that no earlier
// rule took: the save and load slots are opened by the caller.
bool handleKeyRules(AppState& state, const SDL_KeyboardEvent& key);

// Typed text: to the slot rename or the producer label being edited, upper-cased byte by byte.
void handleTextInput(AppState& state, const SDL_TextInputEvent& text);

// The wheel with the pointer at (mx, my): scrolls an open overview under the pointer, else zooms about the pointer.
void handleWheel(AppState& state, const SDL_MouseWheelEvent& wheel, int mx, int my);
// The same with the pointer of the demo runner (its own cursor while it drives one, else the real pointer).
void handleMouseWheel(AppState& state, const SDL_MouseWheelEvent& wheel);
// Zooms to level `next` (clamped to 0 to 6) keeping the map point under (mx, my) in place, as far as the camera
// limits allow; false when the level stays.
bool zoomAbout(AppState& state, int next, int mx, int my);

// Pointer motion: continues the drag in progress, else inspects, pans, paints or deletes on the map.
void handleMouseMotion(AppState& state, const SDL_MouseMotionEvent& motion);
// Button release: ends the drag of that button and records it.
void handleMouseRelease(AppState& state, const SDL_MouseButtonEvent& button);
