/*
 * Turns keys, typed text, wheel turns, pointer motion and button releases into changes of
 * AppState, whose fields carry a pending mode or drag from one event to the next. Tile coordinates
 * of -1 stand for "nothing pending" or "no last tile", so ending a drag means resetting these as
 * well as its flag. Paint and delete strokes edit the map while the pointer moves and gather the
 * outcome in dragUndoChanged until finishUndoDrag; wire drags, lifted machines and grabbed wires
 * change the map at the release, inside undo.record. The order of tests in a handler is the
 * priority among competing modes.
 */
#include "main/InputEvents.h"

#include "editing/DirectionEditing.h"
#include "main/MapPress.h"
#include "main/PanelPress.h"
#include "render/Geometry.h"
#include "render/Minimap.h"
#include "ui/SidebarLayout.h"
#include "ui/Toolbar.h"

#include <SDL_keyboard.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <tuple>

namespace {

// Counted in bytes and tested before an append: at size 49 one more character is taken, at size 50
// it is dropped.
constexpr std::size_t PRODUCER_LABEL_LIMIT = 50;

// ---------------------------------------------------------------------------------------------------------------
// Small shared pieces

bool isModifierKey(SDL_Keycode sym) {
    // Pressing one of these keeps a dragged or grabbed wire in hand, so Shift, Ctrl or Alt can go
    // down in the middle of a drag.
    return sym == SDLK_LSHIFT || sym == SDLK_RSHIFT || sym == SDLK_LCTRL || sym == SDLK_RCTRL || sym == SDLK_LALT ||
           sym == SDLK_RALT;
}

void cancelSignalDrag(AppState& s) {
    // Handlers take signalDrag.x >= 0 as the sign of an armed drag, so replacing the whole object
    // disarms it and drops its other fields at once.
    s.signalDrag = SignalDrag{};
    s.releaseLogicButton();
    s.inspectingLeft = false;
}

// Drops the lifted machine on the target tile; true when it moved.
bool moveLiftedControl(AppState& s) {
    return s.game.moveControl(s.movingControl, s.movingControlTargetX, s.movingControlTargetY);
}

// Turns the machines along the Bresenham line to the chosen direction; true when a direction changed.
bool paintDirectionAlongLine(AppState& s, int fromX, int fromY, int toX, int toY) {
    return paintControlDirection(s.game, fromX, fromY, toX, toY, s.paintDirection);
}

// Clears the flags only. The caller has to reset the last tiles too, or a later stroke could start
// its line from an old position.
void clearFourDragFlags(AppState& s) {
    s.panning = s.deletingLeft = s.buildingLeft = s.inspectingLeft = false;
}

bool insideViewport(const AppState& s, int x, int y) {
    // The right and bottom limits are exclusive: with viewportW 800, x = 799 is inside and x = 800
    // belongs to what lies beside the map.
    return x >= 0 && x < s.viewportW && y >= 0 && y < s.viewportH;
}

// The toolbar (with its open popup) and the shown minimap lie inside the viewport, so a point over either is a
// viewport point outside the map view.
bool overToolbarOrMinimap(const AppState& s, int x, int y) {
    return insideViewport(s, x, y) && !inMapView(s, x, y);
}

// The modifiers come from the event itself, so a key that waited in the queue is judged by what
// was held when it was pressed.
bool ctrlHeld(const SDL_KeyboardEvent& key) {
    return (key.keysym.mod & KMOD_CTRL) != 0;
}
bool altHeld(const SDL_KeyboardEvent& key) {
    return (key.keysym.mod & KMOD_ALT) != 0;
}
bool isEnter(SDL_Keycode sym) {
    return sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
}

char upper(char c) {
    // Converts plain ASCII letters only; the bytes of a multi-byte UTF-8 character pass through
    // unchanged.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The result tells undo.record whether the map changed: an unchanged text or a position off the
// map gives false.
bool writeProducerLabel(AppState& s) {
    if (!s.game.inGrid(s.producerTextX, s.producerTextY)) return false;
    Tile& tile = s.game.at(s.producerTextX, s.producerTextY);
    if (tile.producerLabel == s.producerTextDraft) return false;
    tile.producerLabel = s.producerTextDraft;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Keys

// Esc with nothing before it in the table: closes the innermost pending mode, else opens the main menu.
void escapeChain(AppState& s) {
    // One press unwinds one layer. With a tool group open during a multi-selection drag, the first
    // Esc shuts the group and the second ends the drag.
    if (s.openToolGroup >= 0) {
        s.openToolGroup = -1;
    } else if (s.movingControlActive) {
        // The lifted machine still stands in the map until the right release moves it, so
        // forgetting the move cancels it without an undo step.
        s.movingControl = Game::ControlMove{};
        s.movingControlActive = false;
        s.movingControlTargetX = s.movingControlTargetY = -1;
    } else if (s.multiSelecting) {
        s.multiSelecting = false;
    } else if (s.multiSettingsOpen) {
        // Closing the settings keeps the selection; the next Esc reaches the branch below and
        // clears it.
        s.multiSettingsOpen = false;
    } else if (!s.multiSelection.empty()) {
        s.multiSelection.clear();
    } else if (s.tunnelInputX >= 0) {
        s.tunnelInputX = s.tunnelInputY = -1;
        // Unlike the power line start below, a pending tunnel input also closes the undo stroke in
        // progress, so what it changed is settled before the next edit.
        s.finishUndoDrag();
    } else if (s.powerLineStartX >= 0) {
        s.powerLineStartX = s.powerLineStartY = -1;
    } else if (s.blueprintPasting || s.blueprintDragging || s.blueprintSelecting) {
        // One Esc leaves copying or pasting from whichever phase is active. The blueprint itself
        // is kept, so Ctrl+V can paste it again.
        s.blueprintPasting = s.blueprintDragging = s.blueprintSelecting = false;
        s.blueprintMessage.clear();
    } else if (s.mapPanel.active()) {
        s.mapPanel.back();
    } else if (s.anyControlMenuOpen()) {
        s.closeMenus();
    } else {
        s.closeMenus();
        s.mapPanel.openMain();
    }
}

// The keys while a slot is renamed; every key ends here.
void renameKey(AppState& s, SDL_Keycode sym, bool ctrl) {
    MapSidebar& menu = s.mapPanel;
    if (sym == SDLK_a && ctrl) {
        menu.nameDraft.clear();
    } else if (sym == SDLK_BACKSPACE && !menu.nameDraft.empty()) {
        // The empty test is needed because pop_back on an empty string is undefined. Enter has the
        // same test, so an empty name cannot be confirmed.
        menu.nameDraft.pop_back();
    } else if (isEnter(sym) && !menu.nameDraft.empty()) {
        // The error_code overload reports a vanished working directory as a result in the menu
        // instead of throwing. Text input goes off in both outcomes.
        std::error_code ec;
        const std::filesystem::path directory = std::filesystem::current_path(ec);
        if (ec) {
            menu.failed = true;
            menu.message = "DAS AKTUELLE VERZEICHNIS IST NICHT VERFUEGBAR";
            menu.stage = MapSidebar::Stage::Result;
        } else {
            menu.finishRename(directory);
        }
        SDL_StopTextInput();
    } else if (sym == SDLK_ESCAPE) {
        menu.back();
        SDL_StopTextInput();
    }
}

// The keys while a producer label is edited and no earlier rule took the key; every key ends here.
void producerTextKey(AppState& s, SDL_Keycode sym) {
    if (sym == SDLK_BACKSPACE) {
        if (!s.producerTextDraft.empty()) s.producerTextDraft.pop_back();
    } else if (isEnter(sym)) {
        // The write has to come first, because finishProducerText clears the draft and the tile
        // position that writeProducerLabel reads. It gets false since the text is already in the
        // tile.
        s.undo.record(s.game, [&] { return writeProducerLabel(s); });
        finishProducerText(s, false);
    } else if (sym == SDLK_ESCAPE) {
        finishProducerText(s, false);
    }
}

void undoLastEdit(AppState& s) {
    // A stroke in progress is recorded first, so this undoes the stroke so far.
    s.finishUndoDrag();
    if (!s.undo.undo(s.game)) return;
    // The restored map may hold other machines under the open panels, the selection and the
    // running stroke, so all of these are dropped. If there was nothing to undo, the return above
    // leaves them as they were.
    s.closeMenus();
    s.multiSelection.clear();
    s.multiSettingsOpen = false;
    clearFourDragFlags(s);
    s.lastBX = s.lastBY = s.lastDX = s.lastDY = -1;
    // Restarts the frame clock, so that the time taken to restore the map is not simulated.
    s.prevTime = AppState::Clock::now();
}

void newMap(AppState& s) {
    // A reset of an unchanged start map records nothing.
    s.undo.record(s.game, [&] {
        s.game.resetMap();
        return true;
    });
    // The next quick save goes to the autosave file.
    s.mapPanel.activeGamePath.clear();
    // Panels and selection refer to tiles of the map that has just been replaced.
    s.closeMenus();
    s.multiSelection.clear();
    s.multiSettingsOpen = false;
}

// ---------------------------------------------------------------------------------------------------------------
// Pointer

// Continues a running paint stroke from the last tile it reached to (tx, ty).
void continuePaintStroke(AppState& s, int tx, int ty) {
    Game& game = s.game;
    switch (s.activeTool) {
    case Tool::DIRECTION:
        // The edit stands on the left of || on purpose: with the operands swapped,
        // short-circuiting would skip the painting as soon as the stroke had changed one tile. The
        // speed and pipe cases depend on the same order.
        s.dragUndoChanged = paintDirectionAlongLine(s, s.lastBX, s.lastBY, tx, ty) || s.dragUndoChanged;
        s.lastBX = tx;
        s.lastBY = ty;
        break;
    case Tool::BELT_SPEED:
        s.dragUndoChanged =
            game.paintBeltSpeedAlongLine(s.lastBX, s.lastBY, tx, ty, s.beltPaintSpeed) || s.dragUndoChanged;
        s.lastBX = tx;
        s.lastBY = ty;
        break;
    case Tool::WATER_PIPE: {
        // rx and ry start at the last tile and take the tile the pipe reached. If a stroke from
        // (3, 4) towards (8, 4) comes back with (5, 4), the next motion continues from (5, 4).
        int rx = s.lastBX;
        int ry = s.lastBY;
        s.dragUndoChanged = game.placeWaterPipesAlongLine(s.lastBX, s.lastBY, tx, ty, rx, ry) || s.dragUndoChanged;
        s.lastBX = rx;
        s.lastBY = ry;
        break;
    }
    // Any tool without its own case lays belts here, so a new paint tool needs a case above.
    default: {
        // A refused step keeps the last tile, so the next motion tries again from there.
        int rx = s.lastBX;
        int ry = s.lastBY;
        if (game.connectBeltsAlongLine(s.lastBX, s.lastBY, tx, ty, rx, ry)) {
            s.dragUndoChanged = true;
            s.lastBX = rx;
            s.lastBY = ry;
        }
        break;
    }
    }
}

// Motion over the map view itself (step 8.3 of the motion order): inspection, paint or delete stroke.
void motionOnMap(AppState& s, int x, int y, bool leftHeld) {
    Game& game = s.game;
    const auto [tx, ty] = s.screenTile(x, y);
    // A motion event carries the buttons but no modifier keys, so these are asked for separately.
    const SDL_Keymod mods = SDL_GetModState();
    const bool shiftOrAlt = (mods & (KMOD_SHIFT | KMOD_ALT)) != 0;
    // A held left button that neither builds nor deletes turns into inspection on reaching an
    // inspectable machine. Line by line the flag then stays set, so sweeping over further machines
    // selects them in turn, while Shift or Alt suspends it.
    const bool inspecting = s.inspectingLeft || (leftHeld && !s.buildingLeft && !s.deletingLeft);
    if (inspecting && !shiftOrAlt && game.inGrid(tx, ty) && inspectableControl(game.at(tx, ty))) {
        s.buildingLeft = false;
        s.inspectingLeft = true;
        s.selectControl(tx, ty);
    } else if (!s.deletingLeft) {
        if (s.buildingLeft) continuePaintStroke(s, tx, ty);
    } else if (game.inGrid(tx, ty)) {
        // With no valid last tile, as after lastDX = -1, only the tile under the pointer is
        // deleted. Otherwise the line is, so a quick jump from (2, 5) to (6, 5) does not skip the
        // tiles between.
        const bool changed = game.inGrid(s.lastDX, s.lastDY) ? game.deleteControlsAlongLine(s.lastDX, s.lastDY, tx, ty)
                                                             : game.deleteControl(tx, ty);
        s.dragUndoChanged = changed || s.dragUndoChanged;
        s.lastDX = tx;
        s.lastDY = ty;
    }
}

// The left release of an armed signal drag at (x, y). A drag lays its wire (one undo record) and ends the release;
// a Ctrl click toggles the 5 V endpoint in the multi-selection and ends it; a plain click toggles a switch it was
// pressed on and lets the release go on (false).
bool finishSignalDrag(AppState& s, int x, int y) {
    SignalDrag& drag = s.signalDrag;
    // Takes in the release position before deciding between drag and click, since the pointer may
    // have moved after the last motion event.
    drag.update(x, y, s.cameraX, s.cameraY, s.tileSize());
    if (drag.dragging) {
        s.releaseLogicButton();
        // Released outside the map view, the drag lays no wire but is still ended below.
        if (inMapView(s, x, y)) {
            const auto [tx, ty] = s.screenTile(x, y);
            // The tile follows from both coordinates, the pins from y alone. Both candidates are
            // handed over, leaving the choice to connectSignalDrag.
            const int input = inputPinAt(y, s.cameraY, s.tileSize());
            const int output = outputPinAt(y, s.cameraY, s.tileSize());
            const SignalDrag laid = drag;
            s.undo.record(s.game, [&] { return connectSignalDrag(s.game, laid, tx, ty, input, output, true); });
        }
        drag = SignalDrag{};
        s.buildingLeft = false;
        s.inspectingLeft = false;
        return true;
    }
    if (drag.dc) {
        s.multiSelection.toggle(s.game, drag.x, drag.y);
        drag = SignalDrag{};
        return true;
    }
    // The grid test must precede at(), which is given the stored press position rather than the
    // release position.
    if (s.game.inGrid(drag.x, drag.y) && s.game.at(drag.x, drag.y).type == LOGIC_SWITCH) {
        s.undo.toggleSwitch(s.game, drag.x, drag.y);
    }
    drag = SignalDrag{};
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

void beginProducerText(AppState& s, int x, int y) {
    // Has to be worked out before the stored position is overwritten below; otherwise it would
    // match whenever an edit was already running.
    const bool sameTile = s.producerTextEditing && s.producerTextX == x && s.producerTextY == y;
    if (!sameTile) s.producerTextDraft = s.game.inGrid(x, y) ? s.game.at(x, y).producerLabel : std::string();
    s.producerTextX = x;
    s.producerTextY = y;
    s.producerTextEditing = true;
    SDL_StartTextInput();
}

void finishProducerText(AppState& s, bool apply) {
    // This path writes without an undo record of its own; the Enter key wraps the write in
    // undo.record itself and then passes false.
    if (s.producerTextEditing && apply) writeProducerLabel(s);
    s.producerTextEditing = false;
    s.producerTextX = s.producerTextY = -1;
    s.producerTextDraft.clear();
    SDL_StopTextInput();
}

// The locals at the top are snapshots, so the rules judge the mode in which the key arrived. Rules
// for pending drags and text entry stand around the letter shortcuts; moving one past another
// changes what a typed letter does.
bool handleKeyRules(AppState& s, const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const bool repeated = key.repeat != 0;
    const bool ctrl = ctrlHeld(key);
    const bool editing = s.producerTextEditing;
    const bool menuOpen = s.mapPanel.active();
    const bool esc = sym == SDLK_ESCAPE;

    // A wire being dragged or a grabbed wire end is dropped by any key that is not a modifier; Esc ends there.
    if (s.signalDrag.x >= 0 && !isModifierKey(sym)) {
        // Keys other than Esc go on to the rules below: with a wire in hand, M drops the wire and
        // also switches the minimap.
        cancelSignalDrag(s);
        if (esc) return true;
    }
    if (s.movingCable.kind != RemovedCable::NoCable && !isModifierKey(sym)) {
        // The grabbed wire stays laid until the right release retargets it, so forgetting the hit
        // is enough.
        s.movingCable = CableHit{};
        if (esc) return true;
    }

    // Asked before the shortcuts, so that a key meant for the counter target is not also read as a
    // command.
    if (counterTargetKey(s, key)) return true;
    if (esc && s.sensorCargoPickerOpen) {
        s.sensorCargoPickerOpen = false;
        return true;
    }
    if (esc && s.languageMenuOpen) {
        s.languageMenuOpen = false;
        return true;
    }
    // Takes the key even before undo, so Ctrl+Z does nothing to the map during a rename. The
    // letters of the name arrive separately as text input.
    if (s.mapPanel.renaming()) {
        renameKey(s, sym, ctrl);
        return true;
    }
    if (sym == SDLK_z && ctrl && !repeated) {
        undoLastEdit(s);
        return true;
    }
    // Letters typed into a label also arrive as key-downs and must not trigger shortcuts. Ignoring
    // repeats keeps a held key from flipping its toggle back and forth.
    if (!repeated && !editing) {
        if (sym == SDLK_d && !ctrl) {
            s.diagnostics = !s.diagnostics;
            return true;
        }
        if (sym == SDLK_m && !ctrl) {
            s.minimapVisible = !s.minimapVisible;
            // Without this, motion would go on steering the camera from a minimap that is no
            // longer shown.
            if (!s.minimapVisible) s.minimapDragging = false;
            return true;
        }
        if (sym == SDLK_p && !ctrl && !altHeld(key) && !menuOpen) {
            // Read before closeMenus closes the panels; read afterwards, a second press would open
            // the overview again instead of closing it. The statistics and machine panels follow
            // the same pattern.
            const bool open = !s.powerOverviewOpen;
            s.closeMenus();
            s.multiSelection.clear();
            s.powerOverviewOpen = open;
            s.powerOverviewScroll = 0;
            return true;
        }
        if (sym == SDLK_s && !ctrl && !menuOpen) {
            const bool open = !s.statisticsOpen;
            s.closeMenus();
            s.statisticsOpen = open;
            return true;
        }
        if (sym == SDLK_i && !menuOpen) {
            const bool open = !s.machinesOpen;
            s.closeMenus();
            s.machinesOpen = open;
            s.machinesScroll = 0;
            return true;
        }
        if (sym == SDLK_PERIOD && s.paused && !menuOpen) {
            // Only a request: simulationStep performs the step in the next frame and clears the
            // flag.
            s.singleStepPending = true;
            return true;
        }
        if (sym == SDLK_SPACE && !menuOpen) {
            s.paused = !s.paused;
            return true;
        }
        if (sym == SDLK_c && ctrl && !menuOpen) {
            s.closeMenus();
            s.blueprintSelecting = true;
            s.blueprintPasting = s.blueprintDragging = false;
            s.blueprintStartX = s.blueprintStartY = s.blueprintEndX = s.blueprintEndY = -1;
            s.blueprintMessage = "BEREICH MIT LINKER MAUSTASTE AUFZIEHEN";
            return true;
        }
        if (sym == SDLK_v && ctrl && !s.blueprint.empty() && !menuOpen) {
            s.closeMenus();
            s.blueprintDragging = s.blueprintSelecting = false;
            s.blueprintPasting = true;
            s.blueprintMessage = "VORLAGE MIT LINKSKLICK EINFUEGEN";
            return true;
        }
    }
    // From here on the label has the key to itself, so F5, F9 and R do not act while one is being
    // edited.
    if (editing) {
        producerTextKey(s, sym);
        return true;
    }
    if ((sym == SDLK_F5 || sym == SDLK_F9) && !repeated) return false;
    if (esc) {
        escapeChain(s);
        return true;
    }
    if (sym == SDLK_r && !menuOpen) newMap(s);
    return true;
}

void handleTextInput(AppState& s, const SDL_TextInputEvent& event) {
    // Exactly one receiver gets the text, in the same precedence as for keys: counter target, slot
    // name, label.
    if (s.counterTargetInput.active) {
        s.counterTargetInput.append(event.text);
    } else if (s.mapPanel.renaming()) {
        s.mapPanel.appendNameText(event.text);
    } else if (s.producerTextEditing) {
        std::string& draft = s.producerTextDraft;
        for (const char* p = event.text; *p != '\0'; ++p) {
            const char c = upper(*p);
            // Each byte is tested on its own after upper-casing, so an unsuitable one is skipped
            // and the rest of the event is still taken.
            if (draft.size() < PRODUCER_LABEL_LIMIT && validProducerLabel(std::string(1, c))) draft.push_back(c);
        }
    }
}

bool zoomAbout(AppState& s, int next, int mx, int my) {
    next = std::clamp(next, 0, static_cast<int>(AppState::ZOOM_PIXELS.size()) - 1);
    if (next == s.zoomLevel) return false;
    const int before = s.tileSize();
    s.zoomLevel = next;
    const int after = s.tileSize();
    // Keeps the map point under the pointer: with cameraX 100, mx 60 and tiles growing from 16 to
    // 32 pixels, 160 * 32 / 16 - 60 gives 260, and tile 10 stays at x = 60. Multiplying before
    // dividing avoids losing the fraction early.
    s.cameraX = (s.cameraX + mx) * after / before - mx;
    s.cameraY = (s.cameraY + my) * after / before - my;
    s.clampCamera();
    return true;
}

void handleWheel(AppState& s, const SDL_MouseWheelEvent& wheel, int mx, int my) {
    if (s.signalDrag.x >= 0) cancelSignalDrag(s);
    if (s.languageMenuOpen) return;
    // SDL reports flipped devices with the opposite sign, so negating makes a positive d mean
    // "away from the user" again.
    const int d = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    if ((s.powerOverviewOpen || s.machinesOpen) && containsPoint(s.panel, mx, my)) {
        int& scroll = s.powerOverviewOpen ? s.powerOverviewScroll : s.machinesScroll;
        // Turning up scrolls towards the start and stops at 0: offset 1 with d = 2 gives 0.
        scroll = std::max(0, scroll - d);
        return;
    }
    if (!inMapView(s, mx, my)) return;
    // One event moves one level whatever its size: d = 3 adds 1, d = -2 subtracts 1, and d = 0
    // leaves the level, so nothing follows.
    if (!zoomAbout(s, s.zoomLevel + (d > 0 ? 1 : 0) - (d < 0 ? 1 : 0), mx, my)) return;
    // The stroke goes on from the tile now under the pointer instead of drawing a line across the zoom.
    if (s.buildingLeft) std::tie(s.lastBX, s.lastBY) = s.screenTile(mx, my);
}

void handleMouseWheel(AppState& s, const SDL_MouseWheelEvent& wheel) {
    int mx = 0;
    int my = 0;
    s.demoRunner.mousePosition(mx, my);
    handleWheel(s, wheel, mx, my);
}

void handleMouseMotion(AppState& s, const SDL_MouseMotionEvent& motion) {
    const int x = motion.x;
    const int y = motion.y;
    if (s.signalDrag.x >= 0) {
        const bool wasDragging = s.signalDrag.dragging;
        s.signalDrag.update(x, y, s.cameraX, s.cameraY, s.tileSize());
        if (s.signalDrag.dragging && !wasDragging) {
            // The press became a wire drag: a held button lets go and the panel it opened closes.
            s.releaseLogicButton();
            s.closeMenus();
            s.buildingLeft = false;
            s.inspectingLeft = false;
        }
        return;
    }
    // While a logic button is held down, motion must not turn the press into an inspection or a
    // stroke.
    if (s.heldButtonX >= 0) return;
    if (s.minimapDragging) {
        // The camera keeps following even when the pointer leaves the minimap, until the left
        // release.
        const auto [tx, ty] = minimapTileAt(minimapRect(s.viewportW, s.viewportH), x, y);
        s.centerCameraOn(tx, ty);
        return;
    }
    if (s.toolbarDragging) {
        // Keeps the gripped point under the pointer: gripped 12 pixels from the left edge, a
        // pointer at x = 200 puts the toolbar at 188.
        s.toolbarX = x - s.toolbarDragOffsetX;
        s.toolbarY = y - s.toolbarDragOffsetY;
        s.clampToolbar();
        return;
    }
    if (s.movingCable.kind != RemovedCable::NoCable) {
        s.movingCableX = x;
        s.movingCableY = y;
        return;
    }
    if (s.movingControlActive) {
        std::tie(s.movingControlTargetX, s.movingControlTargetY) = s.screenTile(x, y);
        return;
    }
    if (s.multiSelecting) {
        // A selection pulled past an edge ends at the outermost visible tile. The inner max keeps
        // the upper limit at 0 for an empty viewport, as std::clamp needs ordered limits.
        const int cx = std::clamp(x, 0, std::max(0, s.viewportW - 1));
        const int cy = std::clamp(y, 0, std::max(0, s.viewportH - 1));
        std::tie(s.multiEndX, s.multiEndY) = s.screenTile(cx, cy);
        return;
    }
    if (!overToolbarOrMinimap(s, x, y)) {
        if (s.blueprintDragging && insideViewport(s, x, y)) {
            std::tie(s.blueprintEndX, s.blueprintEndY) = s.screenTile(x, y);
            return;
        }
        // There is no lower limit, so panning goes on past the left and top edges.
        if (s.panning && x < s.viewportW && y < s.viewportH) {
            // Subtracting makes the map follow the hand: 10 pixels to the right lower cameraX by
            // 10.
            s.cameraX -= motion.xrel;
            s.cameraY -= motion.yrel;
            s.clampCamera();
            return;
        }
        if (insideViewport(s, x, y)) {
            motionOnMap(s, x, y, (motion.state & SDL_BUTTON_LMASK) != 0);
            return;
        }
    }
    // The stroke left the map view: when it comes back it must not delete along the line between exit and entry.
    if (s.deletingLeft) s.lastDX = s.lastDY = -1;
}

void handleMouseRelease(AppState& s, const SDL_MouseButtonEvent& button) {
    switch (button.button) {
    case SDL_BUTTON_LEFT:
        // A plain click returns false here, so the logic button it may have pressed is let go by
        // the next line.
        if (s.signalDrag.x >= 0 && finishSignalDrag(s, button.x, button.y)) return;
        if (s.releaseLogicButton()) return;
        s.toolbarDragging = false;
        s.minimapDragging = false;
        if (s.multiSelecting) {
            // Equal corners are a click and toggle that tile; an area such as (4, 4) to (6, 5) is
            // added instead.
            if (s.multiStartX == s.multiEndX && s.multiStartY == s.multiEndY) {
                s.multiSelection.toggle(s.game, s.multiStartX, s.multiStartY);
            } else {
                s.multiSelection.addArea(s.game, s.multiStartX, s.multiStartY, s.multiEndX, s.multiEndY);
            }
            s.multiSelecting = false;
            return;
        }
        if (s.blueprintDragging) {
            s.blueprint = s.game.copyArea(s.blueprintStartX, s.blueprintStartY, s.blueprintEndX, s.blueprintEndY);
            s.blueprintSelecting = false;
            s.blueprintDragging = false;
            // A successful copy goes straight to pasting; an empty one leaves all three blueprint
            // modes off.
            s.blueprintPasting = !s.blueprint.empty();
            s.blueprintMessage = s.blueprint.empty() ? "ZWEITEILIGE CONTROLS UND BRUECKEN VOLLSTAENDIG AUSWAEHLEN"
                                                     : "KOPIERT. LINKSKLICK EINFUEGEN. ESC BEENDET";
            return;
        }
        s.finishUndoDrag();
        s.inspectingLeft = s.buildingLeft = s.deletingLeft = false;
        // Makes the next delete stroke begin with a single tile instead of a line from this one.
        s.lastDX = s.lastDY = -1;
        return;
    case SDL_BUTTON_RIGHT:
        if (s.movingCable.kind != RemovedCable::NoCable) {
            // Dropped outside the map view the wire stays as it was.
            if (inMapView(s, button.x, button.y)) {
                const auto [tx, ty] = s.screenTile(button.x, button.y);
                const int input = inputPinAt(button.y, s.cameraY, s.tileSize());
                const int output = outputPinAt(button.y, s.cameraY, s.tileSize());
                s.undo.record(s.game,
                              [&] { return retargetCable(s.game, s.movingCable, tx, ty, input, output, true); });
            }
            s.movingCable = CableHit{};
            return;
        }
        if (s.movingControlActive) {
            // The map is untouched until now; a refused move leaves no record.
            s.undo.record(s.game, [&] { return moveLiftedControl(s); });
            s.movingControl = Game::ControlMove{};
            s.movingControlActive = false;
            s.movingControlTargetX = s.movingControlTargetY = -1;
        }
        // A delete stroke may also be ended by the right button, so this clean-up runs after a
        // lifted machine too.
        s.finishUndoDrag();
        s.deletingLeft = false;
        s.lastDX = s.lastDY = -1;
        return;
    case SDL_BUTTON_MIDDLE:
        s.panning = false;
        return;
    default:
        return;
    }
}
