#pragma once
// Presses inside the side panel that change the selected machine's settings, the counter's typed target and the
// sensor's cargo picker. Each setting a press changes is one undo step: settings written directly are recorded by
// the press's undo event, the undoable actions record themselves.

#include "main/AppState.h"
#include "main/MapPress.h"
#include "ui/PanelAreas.h"

#include <SDL_events.h>

// The panel on show for the interface state, as the drawing and the press handling see it.
PanelShown panelShown(const AppState& state);

// Press step: while the counter's target is typed, every press goes to the input and ends there.
PressResult counterTargetPress(AppState& state, PressContext& press);
// Press step: while the sensor's cargo picker is open, every press goes to it and ends there.
PressResult sensorPickerPress(AppState& state, PressContext& press);
// A press inside the panel after the elements above it let it pass.
void sidePanelPress(AppState& state, PressContext& press);

// Ends the counter target input. With `commit` the typed value is checked first: an invalid one is refused (false,
// the input stays open and shows its error); a valid one becomes the selected counter's target as one undo step.
bool finishCounterTarget(AppState& state, bool commit);
// The keys while the counter target is typed; false when the input is not active (the key goes on).
bool counterTargetKey(AppState& state, const SDL_KeyboardEvent& key);
