#pragma once
// The map layers of the frame, fed from the interface state.

#include "main/AppState.h"
#include "ui/BottomBar.h"
#include "ui/FrameDrawing.h"
#include "ui/FrameOverlays.h"

// What the map layers read, taken from the interface state (pointer from the demo runner).
MapLayerInputs mapLayerInputs(const AppState& state);

// Draws the map layers into the state's renderer; the clip is left on the map view.
void drawMapFrame(AppState& state);

// What the overlays after the map layers read, taken from the interface state.
FrameOverlayInputs frameOverlayInputs(const AppState& state);
// Blocked-cargo markers and gesture previews (clipped to the map view), then the minimap without clip.
void drawPreviewsAndMinimap(AppState& state);
// The side panel head with its help.
void drawSidePanelHeadFrame(AppState& state);
// The machine status beside the pointer, the frame's last layer before the demo overlay.
void drawStatusLineFrame(AppState& state);

// What the bottom bar and its two panels read, taken from the interface state.
BottomBarInputs bottomBarInputs(const AppState& state, AppState::Clock::time_point now);
// The bottom bar, the global settings panel and the language chooser, unclipped, after the map menu.
void drawBottomBarFrame(AppState& state);
