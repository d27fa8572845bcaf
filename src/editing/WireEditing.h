#pragma once
// Wires edited on the screen: the wire under the pointer among the four kinds, found exactly where the painters
// draw them; removing it; moving one of its ends to another cell; and finishing a wire dragged from one machine to
// another. Moving an end and finishing a drag check the changed or new wire by the rules of laying one, and both
// can be asked without committing, so a preview can show while the pointer moves whether a drop would be taken.
//
// The input layer owns the drag state (SignalDrag, the grabbed CableHit) and records the committed edits for undo.

#include "Control.h"

#include <cstddef>
#include <vector>

class Game;

// The wire kinds, in the order of the hit test's layers (a higher layer wins a tie).
enum class RemovedCable { NoCable = 0, Power = 1, Measure = 2, Control = 3, Dc = 4 };

// A wire found under the pointer.
struct CableHit {
    RemovedCable kind = RemovedCable::NoCable;
    std::size_t index = 0; // position in its kind's list
    bool source = false;   // the pointer is at least as near to the A end as to the B end: a grab takes that end
};

// A wire being dragged out of a machine by the left button.
struct SignalDrag {
    int x = -1; // the start cell; x < 0 means no drag
    int y = -1;
    int input = 0; // the pins under the pointer at the press
    int output = 0;
    int mouseX = 0; // the last pointer position in map-view pixels
    int mouseY = 0;
    bool dragging = false; // the pointer has left the start cell since the press
    bool dc = false;       // lays a 5 V cable instead of a signal wire

    // Records a pointer movement; once the pointer has left the start cell the drag stays a drag.
    void update(int px, int py, int cameraX, int cameraY, int size);
};

// The wire list of a kind; every kind but Power, Measure and Dc gives the signal wires.
std::vector<PowerConnection>& cableLinks(Game& game, RemovedCable kind);
const std::vector<PowerConnection>& cableLinks(const Game& game, RemovedCable kind);

// The wire nearest to the pointer (px, py in map-view pixels) within the hit radius max(6, 0.28 * cellSize).
// Over a machine, signal, measure and 5 V wires count only at their pins, except the wires of the selected
// machine (selectedX, selectedY; -1 for none), which stay pickable along their whole length.
CableHit cableAt(const Game& game, int px, int py, int cameraX, int cameraY, int cellSize, int selectedX,
                 int selectedY);

// Removes the wire under the pointer and runs the signal pass; its kind, NoCable when none was hit.
RemovedCable removeCableAt(Game& game, int px, int py, int cameraX, int cameraY, int cellSize, int selectedX,
                           int selectedY);

// Moves the grabbed end of the wire `hit` to cell (x, y), with the pins under the pointer there; refuses what
// laying the wire anew would refuse. With commit false only tells whether the move would be taken.
bool retargetCable(Game& game, CableHit hit, int x, int y, int input, int output, bool commit);

// Finishes the drag at cell (x, y) with the pins under the pointer there: a 5 V cable or a signal wire. With
// commit false only tells whether the wire would be laid; `proposed`, when given, receives the wire.
bool connectSignalDrag(Game& game, const SignalDrag& drag, int x, int y, int input, int output, bool commit,
                       PowerConnection* proposed = nullptr);
