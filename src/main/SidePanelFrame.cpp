#include "main/SidePanelFrame.h"

void drawSidePanels(AppState& state) {
    SDL_Renderer* renderer = state.renderer;
    if (renderer == nullptr) return;
    SDL_RenderSetClipRect(renderer, &state.content);
    drawPowerOverviewFrame(state);
    drawMultiSelectionFrame(state);
    drawMachinePanelsFrame(state);
    drawStatisticsFrame(state);
    drawMachinesOverviewFrame(state);
    drawControlInfoFrame(state);
    drawRotateButtonFrame(state);
    SDL_RenderSetClipRect(renderer, nullptr);
}

// The cargo information panel, the machine panels and the two tool panels.
void drawMachinePanelsFrame(AppState&) {}

void drawRotateButtonFrame(AppState&) {}
