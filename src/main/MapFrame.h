#pragma once
// The map layers of the frame, fed from the interface state.

#include "main/AppState.h"
#include "ui/FrameDrawing.h"

// What the map layers read, taken from the interface state (pointer from the demo runner).
MapLayerInputs mapLayerInputs(const AppState& state);

// Draws the map layers into the state's renderer; the clip is left on the map view.
void drawMapFrame(AppState& state);
