// The power overview, the production statistics, the machines overview and the machine information panel.

#include "main/SidePanelFrame.h"

#include "ui/ControlInfoPanel.h"
#include "ui/Overviews.h"
#include "ui/StatisticsPanel.h"

// Draws four panels from AppState, each behind its own open flag, so a call for a closed panel
// returns at once.
void drawPowerOverviewFrame(AppState& state) {
    if (!state.powerOverviewOpen) return;
    // Must come before the draw, which reads the same powerView; a closed panel skips both.
    state.game.powerOverview(state.powerView);
    drawPowerOverview(state.renderer, state.content, state.powerView, state.powerOverviewScroll);
}

void drawStatisticsFrame(AppState& state) {
    if (!state.statisticsOpen) return;
    drawProductionStatistics(state.renderer, state.content, state.game, state.statistics);
}

void drawMachinesOverviewFrame(AppState& state) {
    if (!state.machinesOpen) return;
    drawMachinesOverview(state.renderer, state.content, state.game, state.machinesScroll);
}

void drawControlInfoFrame(AppState& state) {
    // The grid test also protects the row-by-row index below: x = -1, y = 1 would give GRID_W - 1,
    // a cell of row 0.
    if (!state.controlInfoOpen || !state.game.inGrid(state.selectedControlX, state.selectedControlY)) return;
    ControlInfoView view;
    view.game = &state.game;
    view.x = state.selectedControlX;
    view.y = state.selectedControlY;
    view.type = state.selectedControlType;
    view.message = state.controlMessage;
    // Cells run row by row: x = 3, y = 2 gives 2 * GRID_W + 3.
    const std::size_t cell = static_cast<std::size_t>(view.y * GRID_W + view.x);
    // When connected is empty or too short for this cell, the size test comes first and the
    // control shows as unconnected.
    view.waterConnected = cell < state.waterView.connected.size() && state.waterView.connected[cell] != 0;
    view.cargoPickerOpen = state.sensorCargoPickerOpen;
    view.counterEditing = state.counterTargetInput.active;
    view.counterInvalid = state.counterTargetInput.invalid;
    view.counterDraft = state.counterTargetInput.draft;
    view.cargoTextures = &state.cargoTextures;
    drawControlInfoPanel(state.renderer, state.content, view);
}
