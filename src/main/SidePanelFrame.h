#pragma once
// The side panels of the frame, drawn below the head and clipped to the content rectangle, in a fixed order: the
// power overview, the multi-selection panel, the cargo information and machine panels, the production statistics,
// the machines overview and the machine information panel; then the rotate button of the selected machine.

#include "main/AppState.h"

// Every open side panel, then the rotate button; the clip is removed afterwards.
void drawSidePanels(AppState& state);

// Each layer of drawSidePanels; each draws nothing while its panel is closed.
void drawPowerOverviewFrame(AppState& state);
void drawMultiSelectionFrame(AppState& state);
void drawMachinePanelsFrame(AppState& state);
void drawStatisticsFrame(AppState& state);
void drawMachinesOverviewFrame(AppState& state);
void drawControlInfoFrame(AppState& state);
void drawRotateButtonFrame(AppState& state);
