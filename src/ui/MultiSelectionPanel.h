#pragma once
// The side panel of the multi-selection. The summary view counts the selected machines and offers rotate all,
// the shared settings and delete; the settings view shows the first machine's settings with the machine
// panel's own layout and applies every click to all selected machines. Drawing and clicks use the same
// rectangle functions as the single-machine panels, so an option sits exactly where that panel shows it.

#include "Control.h"
#include "editing/MultiSelection.h"

#include <SDL_rect.h>
#include <SDL_render.h>

#include <array>
#include <string>

class Game;

// What the panel reads and changes besides the world and the selection.
struct MultiSelectionPanelState {
    bool& settingsOpen;   // the settings view is shown
    std::string& message; // the side panel's message line
};

enum class MultiPanelClick {
    Passed,  // the press hit nothing of the summary view and goes on
    Taken,   // the panel took the press
    Deleted, // the delete action ran: the caller closes the machine panels
};

// A left press at (x, y) inside the side panel while the selection holds machines.
MultiPanelClick clickMultiSelectionPanel(Game& game, MultiSelection& selection, SDL_Rect content, int x, int y,
                                         MultiSelectionPanelState panel);

// Draws the view that `settingsOpen` names into the content rectangle; nothing when the selection is empty.
// `cargoTextures` may be null (the pictures are then left out).
void drawMultiSelectionPanel(SDL_Renderer* renderer, SDL_Rect content, const Game& game,
                             const MultiSelection& selection, bool settingsOpen, const std::string& message,
                             const std::array<SDL_Texture*, CARGO_COUNT>* cargoTextures);
