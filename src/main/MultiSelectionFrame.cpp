// The multi-selection panel.

#include "main/SidePanelFrame.h"

void drawMultiSelectionFrame(AppState&) {}
