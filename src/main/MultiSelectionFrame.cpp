// The multi-selection panel.

#include "main/SidePanelFrame.h"
#include "ui/MultiSelectionPanel.h"

// Tests no open flag itself; multiSettingsOpen is only handed on, so every call reaches the
// panel's draw.
void drawMultiSelectionFrame(AppState& state) {
    drawMultiSelectionPanel(state.renderer, state.content, state.game, state.multiSelection, state.multiSettingsOpen,
                            state.controlMessage, &state.cargoTextures);
}
