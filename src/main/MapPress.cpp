#include "main/MapPress.h"

#include "ArmAudio.h"
#include "Localization.h"
#include "Settings.h"
#include "editing/DirectionEditing.h"
#include "main/PanelPress.h"
#include "render/Coordinates.h"
#include "render/Geometry.h"
#include "render/Minimap.h"
#include "ui/BottomBar.h"
#include "ui/Menu.h"
#include "ui/MultiSelectionPanel.h"
#include "ui/Overviews.h"
#include "ui/SidebarLayout.h"
#include "ui/Toolbar.h"

#include <SDL_keyboard.h>
#include <SDL_log.h>
#include <SDL_mouse.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

using Result = PressResult;
constexpr Result CONTINUE = PressResult::Continue;
constexpr Result END = PressResult::End;

// ---------------------------------------------------------------------------------------------------------------
// Small shared tests

void clearThreeDragFlags(AppState& s) {
    s.panning = s.deletingLeft = s.buildingLeft = false;
}

void clearFourDragFlags(AppState& s) {
    clearThreeDragFlags(s);
    s.inspectingLeft = false;
}

// The map menu and every overlay panel that covers the map are closed.
bool noOverlayOpen(const AppState& s) {
    return !s.mapPanel.active() && !s.globalSettingsOpen && !s.statisticsOpen && !s.powerOverviewOpen &&
           !s.machinesOpen && !s.multiSettingsOpen;
}

bool blueprintMode(const AppState& s) {
    return s.blueprintSelecting || s.blueprintPasting;
}

bool insideViewport(const AppState& s, int x, int y) {
    return x >= 0 && x < s.viewportW && y >= 0 && y < s.viewportH;
}

bool isWireTool(Tool tool) {
    return tool == Tool::DC_LINE || tool == Tool::POWER_LINE || tool == Tool::SIGNAL_MEASURE_LINE ||
           tool == Tool::SIGNAL_CONTROL_LINE;
}

// Tools whose click never inspects, switches or drags a wire out of the control under the pointer.
bool isLineOrPaintTool(Tool tool) {
    return isWireTool(tool) || tool == Tool::BELT_SPEED || tool == Tool::DIRECTION || tool == Tool::WATER_PIPE;
}

// The toolbar and its open tool-group popup.
bool pointerInToolbar(const AppState& s, int x, int y) {
    return inToolbar(x, y, s.toolbarX, s.toolbarY, s.openToolGroup, s.viewportW, s.viewportH);
}
bool pointerInToolGroup(const AppState& s, int x, int y) {
    return containsPoint(toolGroupRect(s.openToolGroup, s.toolbarX, s.toolbarY, s.viewportW, s.viewportH), x, y);
}
// The minimap rectangle (callers check that the minimap is shown).
bool pointerInMinimap(const AppState& s, int x, int y) {
    return containsPoint(minimapRect(s.viewportW, s.viewportH), x, y);
}

// ---------------------------------------------------------------------------------------------------------------
// Wires, machines and cargo under the pointer

// The side panel's close box, which takes presses only while it is drawn.
bool onSidebarCloseBox(const AppState& s, int x, int y) {
    return s.sidebarCloseShown() && containsPoint(sidebarCloseRect(s.panel), x, y);
}
// A signal drag armed by an earlier press.
bool signalDragArmed(const AppState& s) {
    return s.signalDrag.x >= 0;
}
// Removes the wire under the pointer; true when one went. The selected machine's own wires are pickable along
// their whole length, elsewhere over a machine only at their pins.
bool removeCableUnderPointer(AppState& s, int x, int y, int selectedX, int selectedY) {
    return removeCableAt(s.game, x, y, s.cameraX, s.cameraY, s.tileSize(), selectedX, selectedY) !=
           RemovedCable::NoCable;
}

// Picks the visible cargo under the pointer into infoCargo and infoId.
bool pickCargoAt(AppState& s, int x, int y) {
    const Item* item = cargoAtScreen(s.game, x, y, s.cameraX, s.cameraY, s.tileSize(), s.viewport());
    if (item == nullptr) return false;
    s.infoCargo = item->cargo;
    s.infoId = item->id;
    return true;
}

// The press's undo event hands its captured map text to a drag, which records it when it ends.
std::string releaseUndoEvent(PressContext& press) {
    return press.undoEvent ? press.undoEvent->release() : std::string();
}

// ---------------------------------------------------------------------------------------------------------------
// The steps of a press, in order

Result cancelSignalDrag(AppState& s, PressContext& p) {
    // A signal drag armed by a left press is dropped by any other button.
    if (p.left() || !signalDragArmed(s)) return CONTINUE;
    s.signalDrag = SignalDrag{};
    s.releaseLogicButton();
    s.inspectingLeft = false;
    return CONTINUE;
}

Result movingCableIgnoresPresses(AppState& s, PressContext&) {
    return s.movingCable.kind != RemovedCable::NoCable ? END : CONTINUE;
}

Result counterTargetInput(AppState& s, PressContext& p) {
    return counterTargetPress(s, p);
}

Result sensorCargoPicker(AppState& s, PressContext& p) {
    return sensorPickerPress(s, p);
}

// Stores the chosen language in the settings file; demo, test and export runs only switch it.
void chooseLanguage(AppState& s, I18n::Language language) {
    I18n::setLanguage(language);
    s.game.titlePending = true;
    if (!s.autosaveDirectoryRead) {
        s.languageSaveFailed = true;
        return;
    }
    GameSettings settings = loadGameSettings(s.autosaveDirectory);
    settings.language = language;
    s.languageSaveFailed = s.rememberWindow && !saveGameSettings(s.autosaveDirectory, settings);
}

// The language button and the open chooser; both work while the map menu is open.
Result languageControls(AppState& s, PressContext& p) {
    if (p.left() && containsPoint(languageButtonRect(s.viewportW, s.viewportH), p.x, p.y)) {
        s.languageMenuOpen = !s.languageMenuOpen;
        s.languageSaveFailed = false;
        s.globalSettingsOpen = false;
        s.openToolGroup = -1;
        clearFourDragFlags(s);
        s.toolbarDragging = false;
        s.finishUndoDrag();
        return END;
    }
    if (!s.languageMenuOpen) return CONTINUE;
    // The open chooser takes every press: a right press or one outside closes it.
    if (p.right() || !containsPoint(languagePanelRect(s.viewportW, s.viewportH), p.x, p.y)) {
        s.languageMenuOpen = false;
        return END;
    }
    if (!p.left()) return END;
    for (std::size_t i = 0; i < I18n::languages.size(); ++i) {
        if (containsPoint(languageOptionRect(s.viewportW, s.viewportH, static_cast<int>(i)), p.x, p.y)) {
            chooseLanguage(s, I18n::languages[i].language);
            break;
        }
    }
    return END;
}

Result pressGeometry(AppState& s, PressContext& p) {
    p.inPanel = containsPoint(s.panel, p.x, p.y);
    return CONTINUE;
}

// A left press on a wire endpoint arms a drag that lays a wire if the pointer leaves the tile before the release.
// Without Ctrl the press goes on (it may still toggle a switch, open the panel or apply the tool); with Ctrl it
// pulls a 5 V cable and ends here. The delete tool arms none: its press deletes the machine and its drag deletes
// along the pointer's way, which a wire drag would take over.
Result armSignalDrag(AppState& s, PressContext& p) {
    if (!p.left() || p.inPanel || !noOverlayOpen(s) || blueprintMode(s) || s.movingControlActive || p.shift || p.alt ||
        !inMapView(s, p.x, p.y) ||
        (!p.ctrlGesture && (isLineOrPaintTool(s.activeTool) || s.activeTool == Tool::DELETE))) {
        return CONTINUE;
    }
    const auto [tx, ty] = s.screenTile(p.x, p.y);
    if (!s.game.inGrid(tx, ty)) return CONTINUE;
    const TileType type = s.game.at(tx, ty).type;
    const bool qualifies = p.ctrlGesture ? Game::isDcEndpoint(type)
                                         : isSignalSource(type) || Game::isSignalTarget(type) || isLogicControl(type);
    if (!qualifies) return CONTINUE;
    const int size = s.tileSize();
    s.signalDrag = SignalDrag{
        tx, ty, inputPinAt(p.y, s.cameraY, size), outputPinAt(p.y, s.cameraY, size), p.x, p.y, false, p.ctrlGesture};
    if (!p.ctrlGesture) return CONTINUE;
    s.multiSettingsOpen = false;
    s.powerLineStartX = s.powerLineStartY = -1;
    s.closeMenus();
    clearFourDragFlags(s);
    return END;
}

Result logicSwitchOrButton(AppState& s, PressContext& p) {
    if (!p.left() || !noOverlayOpen(s) || blueprintMode(s) || s.movingControlActive || pointerInToolbar(s, p.x, p.y)) {
        return CONTINUE;
    }
    int tx = -1;
    int ty = -1;
    bool found = false;
    const bool switchPanel = s.controlInfoOpen &&
                             (s.selectedControlType == LOGIC_SWITCH || s.selectedControlType == LOGIC_BUTTON) &&
                             p.y > s.content.y + 129 && p.y <= s.content.y + 159;
    if (p.inPanel && switchPanel) {
        tx = s.selectedControlX;
        ty = s.selectedControlY;
        found = true;
    } else if (!p.inPanel && inMapView(s, p.x, p.y) && !p.shift && !isLineOrPaintTool(s.activeTool)) {
        std::tie(tx, ty) = s.screenTile(p.x, p.y);
        found = true;
    }
    if (!found || !s.game.inGrid(tx, ty)) return CONTINUE;
    const TileType type = s.game.at(tx, ty).type;
    if (type != LOGIC_SWITCH && type != LOGIC_BUTTON) return CONTINUE;

    s.selectControl(tx, ty);
    clearFourDragFlags(s);
    if (type == LOGIC_BUTTON) {
        s.heldButtonX = tx;
        s.heldButtonY = ty;
        s.game.setLogicButton(tx, ty, true);
        SDL_CaptureMouse(SDL_TRUE);
    } else if (p.inPanel || !signalDragArmed(s)) {
        // On the map an armed signal drag decides at the release: a wire when dragged off, else a toggle.
        s.undo.toggleSwitch(s.game, tx, ty);
    }
    return END;
}

Result blueprintModes(AppState& s, PressContext& p) {
    if (!p.left() || !blueprintMode(s) || !noOverlayOpen(s) || p.inPanel || !inMapView(s, p.x, p.y)) {
        return CONTINUE;
    }
    s.closeMenus();
    clearFourDragFlags(s);
    const auto [tx, ty] = s.screenTile(p.x, p.y);
    if (s.blueprintSelecting) {
        s.blueprintStartX = s.blueprintEndX = tx;
        s.blueprintStartY = s.blueprintEndY = ty;
        s.blueprintDragging = true;
    }
    if (s.blueprintPasting) {
        // Recorded as a paste record, outside any press's undo event; the mode stays on for the next click.
        const bool pasted = s.undo.recordPaste(s.blueprint, tx, ty, [&] {
            return s.game.canPasteArea(s.blueprint, tx, ty) && s.game.pasteArea(s.blueprint, tx, ty);
        });
        s.blueprintMessage = pasted ? "VORLAGE EINGEFUEGT" : "BEREICH IST NICHT FREI";
    }
    return END;
}

Result openUndoEvent(AppState& s, PressContext& p) {
    p.undoEvent.emplace(s.undo, s.game);
    return CONTINUE;
}

Result toolbarGeometry(AppState& s, PressContext& p) {
    p.inTools = pointerInToolbar(s, p.x, p.y);
    p.inToolGroup = s.openToolGroup >= 0 && pointerInToolGroup(s, p.x, p.y);
    return CONTINUE;
}

Result leaveLogicPanel(AppState& s, PressContext& p) {
    if (p.left() && s.controlInfoOpen && isLogicControl(s.selectedControlType) && !p.inPanel && !p.inTools) {
        s.closeMenus();
    }
    return CONTINUE;
}

Result powerOverviewButton(AppState& s, PressContext& p) {
    if (!p.left() || s.mapPanel.active() || !containsPoint(powerOverviewButtonRect(s.panel), p.x, p.y)) {
        return CONTINUE;
    }
    const bool open = !s.powerOverviewOpen;
    s.closeMenus();
    s.multiSelection.clear();
    s.powerOverviewOpen = open;
    s.powerOverviewScroll = 0;
    clearThreeDragFlags(s);
    return END;
}

Result powerOverviewOpen(AppState& s, PressContext& p) {
    if (!s.powerOverviewOpen) return CONTINUE;
    if (p.right()) {
        s.closeMenus();
        return END;
    }
    if (!p.left()) return CONTINUE;
    if (!p.inPanel) {
        s.closeMenus();
        return CONTINUE;
    }
    return onSidebarCloseBox(s, p.x, p.y) ? CONTINUE : END;
}

Result rightPressClosesPopups(AppState& s, PressContext& p) {
    if (!p.right()) return CONTINUE;
    if (p.inTools && s.openToolGroup >= 0) {
        s.openToolGroup = -1;
        clearThreeDragFlags(s);
        return END;
    }
    if (s.directionMenuOpen) {
        s.closeMenus();
        clearThreeDragFlags(s);
        return END;
    }
    return CONTINUE;
}

Result closeToolGroupOutside(AppState& s, PressContext& p) {
    if (!p.inTools) s.openToolGroup = -1;
    p.inMinimap = s.minimapVisible && pointerInMinimap(s, p.x, p.y);
    return CONTINUE;
}

// The account panel takes every left press on it; its two buttons skip a day or to the same day next month.
Result calendarSkip(AppState& s, PressContext& p) {
    if (!p.left() || s.mapPanel.active() || !containsPoint(accountStatusRect(s.viewportW, s.viewportH), p.x, p.y)) {
        return CONTINUE;
    }
    if (containsPoint(calendarAdvanceDayButtonRect(s.viewportW, s.viewportH), p.x, p.y)) {
        s.requestDaySkip();
    } else if (containsPoint(calendarAdvanceMonthButtonRect(s.viewportW, s.viewportH), p.x, p.y)) {
        s.requestMonthSkip();
    }
    return END;
}

Result globalSettingsButton(AppState& s, PressContext& p) {
    if (!p.left() || s.mapPanel.active() ||
        !containsPoint(globalSettingsButtonRect(s.viewportW, s.viewportH), p.x, p.y)) {
        return CONTINUE;
    }
    s.globalSettingsOpen = !s.globalSettingsOpen;
    return END;
}

// Saves to the map file in use, else to the autosave file; the save button shows the result for two seconds.
void quickSave(AppState& s) {
    std::error_code ec;
    const std::filesystem::path directory = std::filesystem::current_path(ec);
    s.quickSaveSucceeded = !ec && s.mapPanel.performQuickSave(s.game, directory);
    s.quickSaveFeedbackUntil = AppState::Clock::now() + std::chrono::seconds(2);
    if (!s.quickSaveSucceeded) SDL_Log("Schnellspeichern fehlgeschlagen");
}

void openSaveList(AppState& s) {
    s.closeMenus();
    s.multiSelection.clear();
    s.multiSettingsOpen = false;
    clearThreeDragFlags(s);
    s.lastBX = s.lastBY = -1;
    s.mapPanel.open(true, false);
    // The time spent choosing a slot is not simulated.
    s.prevTime = AppState::Clock::now();
}

void toggleSound(AppState& s) {
    s.soundEnabled = !s.soundEnabled;
    if (s.audio != nullptr) s.audio->setMuted(!s.soundEnabled);
    if (s.rememberWindow && s.autosaveDirectoryRead && !saveSoundEnabled(s.autosaveDirectory, s.soundEnabled)) {
        SDL_Log("Toneinstellung konnte nicht gespeichert werden");
    }
}

// The pointer is on a drawn part of the bottom bar or on the open global settings panel.
bool onBottomBar(const AppState& s, int x, int y) {
    const int W = s.viewportW;
    const int H = s.viewportH;
    return containsPoint(accountStatusRect(W, H), x, y) || containsPoint(globalSettingsButtonRect(W, H), x, y) ||
           containsPoint(languageButtonRect(W, H), x, y) || containsPoint(saveGameButtonRect(W, H), x, y) ||
           containsPoint(statisticsButtonRect(W, H), x, y) ||
           (s.globalSettingsOpen && containsPoint(globalSettingsPanelRect(H), x, y));
}

// The save button with its quick-save disk, the statistics button and the open global settings panel. A right press
// on the bar ends here without effect: the tile hidden under the bar is not the player's target, and a Shift+right
// press would delete it unseen.
Result bottomBarButtons(AppState& s, PressContext& p) {
    if (s.mapPanel.active()) return CONTINUE;
    if (!p.left()) return p.right() && onBottomBar(s, p.x, p.y) ? END : CONTINUE;
    const int W = s.viewportW;
    const int H = s.viewportH;
    if (containsPoint(saveGameButtonRect(W, H), p.x, p.y)) {
        if (containsPoint(quickSaveButtonRect(W, H), p.x, p.y)) {
            quickSave(s);
        } else {
            openSaveList(s);
        }
        return END;
    }
    if (containsPoint(statisticsButtonRect(W, H), p.x, p.y)) {
        const bool open = !s.statisticsOpen;
        s.closeMenus();
        s.statisticsOpen = open;
        return END;
    }
    if (s.globalSettingsOpen && containsPoint(globalSettingsPanelRect(H), p.x, p.y)) {
        // Sources belong to the map, so the press's undo event records their switch; sound belongs to the settings.
        if (containsPoint(globalSourcesToggleRect(H), p.x, p.y)) {
            s.game.sourcesEnabled = !s.game.sourcesEnabled;
        } else if (containsPoint(globalSoundToggleRect(H), p.x, p.y)) {
            toggleSound(s);
        }
        return END;
    }
    return CONTINUE;
}

// A left press in the side panel while the machines overview is open: a drawn entry moves the view to its machine
// and closes the overview. Every other press in the panel ends here too, except one on the close box, which the
// close box step takes.
Result machinesOverviewRows(AppState& s, PressContext& p) {
    if (!s.machinesOpen || !p.left() || !p.inPanel || s.mapPanel.active() || onSidebarCloseBox(s, p.x, p.y)) {
        return CONTINUE;
    }
    int tx = 0, ty = 0;
    if (machinesOverviewEntryAt(s.game, s.content, s.machinesScroll, p.x, p.y, tx, ty)) {
        s.centerCameraOn(tx, ty);
        s.closeMenus();
    }
    return END;
}

Result bottomBarAndOverviews(AppState& s, PressContext& p) {
    if (bottomBarButtons(s, p) == END) return END;
    return machinesOverviewRows(s, p);
}

Result selectionRectangle(AppState& s, PressContext& p) {
    if (!p.left() || p.inPanel || p.inTools || p.inMinimap || blueprintMode(s) || s.mapPanel.active() ||
        !p.ctrlGesture || !insideViewport(s, p.x, p.y)) {
        return CONTINUE;
    }
    const auto [tx, ty] = s.screenTile(p.x, p.y);
    s.multiStartX = s.multiEndX = tx;
    s.multiStartY = s.multiEndY = ty;
    s.multiSelecting = true;
    s.multiSettingsOpen = false;
    clearFourDragFlags(s);
    s.closeMenus();
    return END;
}

Result rightButton(AppState& s, PressContext& p) {
    if (!p.right()) return CONTINUE;
    const bool overMap =
        !s.mapPanel.active() && !p.inPanel && !p.inTools && !p.inMinimap && insideViewport(s, p.x, p.y);
    if (p.shift && overMap) {
        if (removeCableUnderPointer(s, p.x, p.y, s.selectedControlX, s.selectedControlY)) {
            s.movingCable = CableHit{};
            s.inspectingLeft = s.deletingLeft = s.buildingLeft = false;
            s.closeMenus();
            return END;
        }
        const auto [tx, ty] = s.screenTile(p.x, p.y);
        s.closeMenus();
        s.multiSelection.clear();
        s.movingControl = Game::ControlMove{};
        s.movingControlActive = false;
        s.inspectingLeft = s.panning = s.buildingLeft = false;
        s.beginUndoDrag(releaseUndoEvent(p));
        s.deletingLeft = true;
        s.lastDX = tx;
        s.lastDY = ty;
        s.dragUndoChanged = s.game.deleteControl(tx, ty);
        return END;
    }
    if (p.inPanel) {
        s.closeMenus();
        return END;
    }
    if (s.multiSettingsOpen) {
        s.multiSettingsOpen = false;
        return END;
    }
    if (s.mapPanel.active() || p.inTools || p.inMinimap || !insideViewport(s, p.x, p.y)) return END;
    // A wire under the pointer is grabbed by its nearer end; else the machine there is lifted. Either follows the
    // pointer until the right button is released.
    s.movingCable =
        cableAt(s.game, p.x, p.y, s.cameraX, s.cameraY, s.tileSize(), s.selectedControlX, s.selectedControlY);
    if (s.movingCable.kind != RemovedCable::NoCable) {
        s.movingCableX = p.x;
        s.movingCableY = p.y;
        clearFourDragFlags(s);
        s.closeMenus();
        return END;
    }
    const auto [tx, ty] = s.screenTile(p.x, p.y);
    s.movingControl = s.game.controlMoveAt(tx, ty);
    if (!s.movingControl.empty()) {
        s.multiSelection.clear();
        s.movingControlActive = true;
        s.movingControlTargetX = tx;
        s.movingControlTargetY = ty;
        clearThreeDragFlags(s);
        s.closeMenus();
    }
    return END;
}

Result sidebarCloseBox(AppState& s, PressContext& p) {
    if (!p.left() || !p.inPanel || s.mapPanel.active() || !onSidebarCloseBox(s, p.x, p.y)) return CONTINUE;
    s.closeMenus();
    s.multiSelection.clear();
    s.multiSettingsOpen = false;
    return END;
}

// No press gets past an open map menu. A left press is its click; the press's undo event records a load or a new
// map. A left press clears the multi-selection first.
Result mapMenu(AppState& s, PressContext& p) {
    if (!s.mapPanel.active()) return CONTINUE;
    if (!p.left()) return END;
    s.multiSelection.clear();
    const bool wasRenaming = s.mapPanel.renaming();
    if (s.mapPanel.click(s.game, mainMenuRect(s.panel.x + s.panel.w, s.panel.h), p.x, p.y)) s.running = false;
    const bool renaming = s.mapPanel.renaming();
    if (renaming && !wasRenaming) SDL_StartTextInput();
    if (wasRenaming && !renaming) SDL_StopTextInput();
    return END;
}

// Every click here is one step of the press's undo event.
Result multiSelectionPanel(AppState& s, PressContext& p) {
    if (!p.left() || !p.inPanel || s.multiSelection.empty()) return CONTINUE;
    const MultiPanelClick click = clickMultiSelectionPanel(s.game, s.multiSelection, s.content, p.x, p.y,
                                                           {s.multiSettingsOpen, s.controlMessage});
    if (click == MultiPanelClick::Passed) return CONTINUE;
    if (click == MultiPanelClick::Deleted) s.closeMenus();
    return END;
}

void chooseTool(AppState& s, Tool tool) {
    const bool grouped = toolGroup(tool) >= 0;
    const int group = grouped ? s.openToolGroup : -1;
    if (tool != s.activeTool) s.powerLineStartX = s.powerLineStartY = -1;
    s.activeTool = tool;
    if (tool == Tool::BELT_SPEED || tool == Tool::DIRECTION) {
        s.closeMenus();
        (tool == Tool::BELT_SPEED ? s.beltPaintMenuOpen : s.directionMenuOpen) = true;
    } else if (s.directionMenuOpen) {
        s.closeMenus(); // an open belt-speed panel stays open
    }
    // A tool inside a popup leaves it open; any other closes it. Set after closeMenus, which clears both.
    s.openToolGroup = group;
    if (tool == Tool::DELETE) s.controlMessage = "LEITUNG ANKLICKEN ZUM LOESCHEN; KACHEL LOESCHT CONTROL";
    if (tool != Tool::TUNNEL) {
        s.tunnelInputX = s.tunnelInputY = -1;
        s.finishUndoDrag();
    }
    if (!isWireTool(tool)) s.powerLineStartX = s.powerLineStartY = -1;
}

// A left press on the toolbar or its popup: the header starts a drag, then the time buttons, the tools and the
// group buttons. Nothing on the map changes.
void toolbarLeftPress(AppState& s, PressContext& p) {
    const int tx = s.toolbarX;
    const int ty = s.toolbarY;
    if (!p.inToolGroup && containsPoint(toolbarDragRect(tx, ty), p.x, p.y)) {
        s.toolbarDragging = true;
        s.toolbarDragOffsetX = p.x - tx;
        s.toolbarDragOffsetY = p.y - ty;
        return;
    }
    const int time = p.inToolGroup ? -1 : timeControlAt(p.x, p.y, tx, ty);
    if (time >= 0) {
        s.openToolGroup = -1;
        if (time == 0) {
            s.paused = !s.paused;
        } else if (time <= 3) {
            s.timeScale = 1 << (time - 1);
            s.paused = false;
        } else if (s.paused) {
            s.singleStepPending = true;
        }
        return;
    }
    const int index = toolAt(p.x, p.y, tx, ty, s.openToolGroup, s.viewportW, s.viewportH);
    if (index >= 0 && index < TOOL_COUNT) {
        chooseTool(s, static_cast<Tool>(index));
    } else if (index >= WATER_TOOL_GROUP) {
        const int next = s.openToolGroup == index ? -1 : index;
        s.closeMenus();
        s.openToolGroup = next;
    }
}

Result toolbar(AppState& s, PressContext& p) {
    if (!p.inTools && !p.inToolGroup) return CONTINUE;
    clearThreeDragFlags(s);
    if (p.left()) toolbarLeftPress(s, p);
    return END;
}

Result minimap(AppState& s, PressContext& p) {
    if (!p.inMinimap) return CONTINUE;
    clearThreeDragFlags(s);
    if (p.left()) {
        s.minimapDragging = true;
        const auto [tx, ty] = minimapTileAt(minimapRect(s.viewportW, s.viewportH), p.x, p.y);
        s.centerCameraOn(tx, ty);
    }
    return END;
}

Result sidePanel(AppState& s, PressContext& p) {
    if (!p.inPanel) return CONTINUE;
    clearThreeDragFlags(s);
    sidePanelPress(s, p);
    return END;
}

Result map(AppState& s, PressContext& p) {
    if (p.inPanel || p.x < 0 || p.x >= s.viewportW || p.y >= s.viewportH) return CONTINUE;
    if (p.left()) {
        mapLeftClick(s, p);
    } else if (p.middle()) {
        s.panning = true;
    }
    return END;
}

const std::array<PressStep, 28> PRESS_STEPS{{
    {"cancel signal drag", cancelSignalDrag},
    {"moving cable", movingCableIgnoresPresses},
    {"counter target input", counterTargetInput},
    {"sensor cargo picker", sensorCargoPicker},
    {"language controls", languageControls},
    {"press geometry", pressGeometry},
    {"signal drag", armSignalDrag},
    {"logic switch and button", logicSwitchOrButton},
    {"blueprint", blueprintModes},
    {"undo event", openUndoEvent},
    {"toolbar geometry", toolbarGeometry},
    {"leave logic panel", leaveLogicPanel},
    {"power overview button", powerOverviewButton},
    {"power overview open", powerOverviewOpen},
    {"right press closes popups", rightPressClosesPopups},
    {"close tool group", closeToolGroupOutside},
    {"calendar skip", calendarSkip},
    {"global settings button", globalSettingsButton},
    {"bottom bar and overviews", bottomBarAndOverviews},
    {"selection rectangle", selectionRectangle},
    {"right button", rightButton},
    {"side panel close box", sidebarCloseBox},
    {"map menu", mapMenu},
    {"multi-selection panel", multiSelectionPanel},
    {"toolbar", toolbar},
    {"minimap", minimap},
    {"side panel", sidePanel},
    {"map", map},
}};

// ---------------------------------------------------------------------------------------------------------------
// Tools on the map

TileType logicTileType(Tool tool) {
    // The logic tools LOGIC_AND .. LOGIC_STEPPER lie two above their tile types; LOGIC_RS follows the 5 V supply.
    return tool == Tool::LOGIC_RS ? LOGIC_RS : static_cast<TileType>(static_cast<int>(tool) - 2);
}

bool isLogicTool(Tool tool) {
    return tool >= Tool::LOGIC_AND && tool <= Tool::LOGIC_RS;
}

void startBeltPaint(AppState& s, PressContext& p, int tx, int ty) {
    s.beginUndoDrag(releaseUndoEvent(p));
    s.buildingLeft = true;
    s.lastBX = tx;
    s.lastBY = ty;
    if (s.game.inGrid(tx, ty) && s.game.at(tx, ty).type == EMPTY) {
        // Only the type: a belt laid by a click alone has no direction until the drag gives it one.
        s.game.at(tx, ty).type = BELT;
        s.dragUndoChanged = true;
    }
}

void startPipePaint(AppState& s, PressContext& p, int tx, int ty) {
    s.beginUndoDrag(releaseUndoEvent(p));
    s.buildingLeft = true;
    s.lastBX = tx;
    s.lastBY = ty;
    s.dragUndoChanged = s.game.placeWaterPipe(tx, ty);
}

// The first click marks the entrance and holds the press's undo record until the second click builds the tunnel.
void tunnelClick(AppState& s, PressContext& p, int tx, int ty) {
    Game& game = s.game;
    if (!game.inGrid(tx, ty)) return;
    if (s.tunnelInputX < 0) {
        // A bridge middle's ground is EMPTY too, but no tunnel end can stand there.
        if (game.at(tx, ty).type != EMPTY || game.at(tx, ty).bridgePart >= 0) return;
        s.beginUndoDrag(releaseUndoEvent(p));
        s.tunnelInputX = tx;
        s.tunnelInputY = ty;
        return;
    }
    if (!game.placeTunnel(s.tunnelInputX, s.tunnelInputY, tx, ty)) return;
    // One record for both clicks: the map as it was before the first.
    (void)releaseUndoEvent(p);
    s.dragUndoChanged = true;
    s.finishUndoDrag();
    s.tunnelInputX = s.tunnelInputY = -1;
}

bool placeSensor(Game& game, int tx, int ty) {
    if (!game.inGrid(tx, ty)) return false;
    const Tile& tile = game.at(tx, ty);
    // A bridge middle's ground is EMPTY too; writing over it would cut the bridge in two. Cargo would be stranded.
    if (tile.type != EMPTY || tile.bridgePart >= 0 || game.hasItem(tx, ty)) return false;
    Tile sensor;
    sensor.type = SENSOR;
    sensor.dir = E;
    game.at(tx, ty) = std::move(sensor);
    return true;
}

void powerLineClick(AppState& s, int tx, int ty) {
    Game& game = s.game;
    if (!game.inGrid(tx, ty) || !Game::isPowerEndpoint(game.at(tx, ty).type)) {
        s.controlMessage = "GENERATOR, MAST ODER 5V-NETZTEIL WAEHLEN";
        return;
    }
    if (s.powerLineStartX < 0) {
        s.powerLineStartX = tx;
        s.powerLineStartY = ty;
        s.controlMessage = "ZWEITEN ENDPUNKT WAEHLEN - GLEICHES PAAR ENTFERNT DAS KABEL";
        return;
    }
    const int ax = s.powerLineStartX;
    const int ay = s.powerLineStartY;
    const bool existed = game.hasPowerLink(ax, ay, tx, ty);
    const bool changed = s.undo.record(game, [&] { return game.togglePowerLink(ax, ay, tx, ty); });
    s.controlMessage = !changed  ? "VERBINDUNG NICHT MOEGLICH MAXIMAL 10 KACHELN"
                       : existed ? "STROMLEITUNG ENTFERNT"
                                 : "STROMLEITUNG GESETZT";
    s.powerLineStartX = s.powerLineStartY = -1;
}

void dcLineClick(AppState& s, int tx, int ty) {
    Game& game = s.game;
    if (!game.inGrid(tx, ty) || !Game::isDcEndpoint(game.at(tx, ty).type)) {
        s.controlMessage = "5V-NETZTEIL ODER SIGNALBAUSTEIN WAEHLEN";
        return;
    }
    if (s.powerLineStartX < 0) {
        s.powerLineStartX = tx;
        s.powerLineStartY = ty;
        return;
    }
    // Recorded by the press's own undo event.
    game.toggleDcLink(s.powerLineStartX, s.powerLineStartY, tx, ty);
    s.powerLineStartX = s.powerLineStartY = -1;
}

void signalLineClick(AppState& s, PressContext& p, int tx, int ty, bool measure) {
    Game& game = s.game;
    if (!game.inGrid(tx, ty)) return;
    const int s_ = s.tileSize();
    if (s.powerLineStartX < 0) {
        const TileType type = game.at(tx, ty).type;
        s.powerLineStartX = tx;
        s.powerLineStartY = ty;
        s.signalStartOutput = type == LOGIC_STEPPER ? outputPinAt(p.y, s.cameraY, s_) : 0;
        s.signalStartInput = isLogicControl(type) && logicInputCount(type) == 2 ? inputPinAt(p.y, s.cameraY, s_) : 0;
        s.controlMessage = measure ? "SENSOR UND MESS-CONTROL WAEHLEN; GLEICHES PAAR ENTFERNT DIE LEITUNG"
                                   : "AUSGANG DANN ZIEL WAEHLEN. LOGIK: OBEN A, UNTEN B. GLEICHES PAAR ENTFERNT.";
        return;
    }
    const int ax = s.powerLineStartX;
    const int ay = s.powerLineStartY;
    int input = 0;
    int output = 0;
    if (!measure) {
        int sx = ax, sy = ay, dx = tx, dy = ty;
        if (game.normalizeSignalLink(sx, sy, dx, dy, false)) {
            const TileType target = game.at(dx, dy).type;
            if (isLogicControl(target) && logicInputCount(target) == 2) {
                // The pin was chosen at the click that named the target.
                input = (dx == ax && dy == ay) ? s.signalStartInput : inputPinAt(p.y, s.cameraY, s_);
            }
            if (game.inGrid(sx, sy) && game.at(sx, sy).type == LOGIC_STEPPER) {
                output = (sx == ax && sy == ay) ? s.signalStartOutput : outputPinAt(p.y, s.cameraY, s_);
            }
        }
    }
    const auto& list = measure ? game.signalMeasureConnections : game.signalConnections;
    const bool existed = game.hasSignalLink(list, ax, ay, tx, ty, input, output);
    const bool changed = s.undo.record(game, [&] {
        return measure ? game.toggleSignalMeasureLink(ax, ay, tx, ty)
                       : game.toggleSignalLink(ax, ay, tx, ty, input, output);
    });
    if (changed) {
        s.controlMessage =
            std::string(measure ? "MESSLEITUNG " : "SCHALTLEITUNG ") + (existed ? "ENTFERNT" : "GESETZT");
    } else {
        s.controlMessage =
            measure ? "SENSOR UND MESS-CONTROL AUSWAEHLEN" : "VERBINDUNG UNGUELTIG: EINGANG BELEGT ODER RUECKKOPPLUNG";
    }
    s.powerLineStartX = s.powerLineStartY = -1;
}

// The active tool on tile (tx, ty).
void applyTool(AppState& s, PressContext& p, int tx, int ty) {
    Game& game = s.game;
    const Tool tool = s.activeTool;
    if (isLogicTool(tool)) {
        s.undo.record(game, [&] { return controlFor(logicTileType(tool)).place(game, tx, ty); });
        return;
    }
    switch (tool) {
    case Tool::SELECT:
        break;
    case Tool::SOURCE:
        game.addSource(tx, ty);
        break;
    case Tool::SINK:
        game.addSink(tx, ty);
        break;
    case Tool::BELT:
        startBeltPaint(s, p, tx, ty);
        break;
    case Tool::ARM:
        game.placeOrRotateArm(tx, ty);
        break;
    case Tool::LONG_ARM:
        game.placeOrRotateLongArm(tx, ty);
        break;
    case Tool::DISTRIBUTOR:
        game.placeOrRotateDistributor(tx, ty);
        break;
    case Tool::MIXER:
        game.placeOrRotateMixer(tx, ty);
        break;
    case Tool::OVEN:
        game.placeOrRotateOven(tx, ty);
        break;
    case Tool::SMELTER:
        game.placeOrRotateSmelter(tx, ty);
        break;
    case Tool::FILLER:
        game.placeOrRotateFiller(tx, ty);
        break;
    case Tool::STORAGE:
        game.placeOrRotateStorage(tx, ty);
        break;
    case Tool::SHOP:
        game.placeOrRotateShop(tx, ty);
        break;
    case Tool::EJECTOR:
        game.placeOrRotateEjector(tx, ty);
        break;
    case Tool::INJECTION_MOLDER:
        game.placeOrRotateInjectionMolder(tx, ty);
        break;
    case Tool::COAL_GENERATOR:
        game.placeGenerator(tx, ty);
        break;
    case Tool::POWER_POLE:
        game.placePowerPole(tx, ty);
        break;
    case Tool::POWER_SUPPLY:
        controlFor(POWER_SUPPLY).place(game, tx, ty);
        break;
    case Tool::SENSOR:
        s.undo.record(game, [&] { return placeSensor(game, tx, ty); });
        break;
    case Tool::POWER_LINE:
        powerLineClick(s, tx, ty);
        break;
    case Tool::DC_LINE:
        dcLineClick(s, tx, ty);
        break;
    case Tool::SIGNAL_MEASURE_LINE:
        signalLineClick(s, p, tx, ty, true);
        break;
    case Tool::SIGNAL_CONTROL_LINE:
        signalLineClick(s, p, tx, ty, false);
        break;
    case Tool::WATER_SOURCE:
        game.placeWaterSource(tx, ty);
        break;
    case Tool::WATER_PIPE:
        startPipePaint(s, p, tx, ty);
        break;
    case Tool::BRIDGE:
        game.placeOrRotateBridge(tx, ty);
        break;
    case Tool::TUNNEL:
        tunnelClick(s, p, tx, ty);
        break;
    // Handled before the tool table; RESERVED_TOOL_27 is never chosen.
    case Tool::DELETE:
    case Tool::DIRECTION:
    case Tool::BELT_SPEED:
    case Tool::RESERVED_TOOL_27:
    default:
        break;
    }
}

} // namespace

std::span<const PressStep> pressSteps() {
    return PRESS_STEPS;
}

int inputPinAt(int y, int cameraY, int tileSize) {
    if (tileSize <= 0) return 0;
    int within = (y + cameraY) % tileSize;
    if (within < 0) within += tileSize;
    return within >= tileSize / 2 ? 1 : 0;
}

int outputPinAt(int y, int cameraY, int tileSize) {
    if (tileSize <= 0) return 0;
    int within = (y + cameraY) % tileSize;
    if (within < 0) within += tileSize;
    return std::clamp(within * 4 / tileSize, 0, 3);
}

bool inMapView(const AppState& state, int x, int y) {
    return insideViewport(state, x, y) && !pointerInToolbar(state, x, y) &&
           !(state.minimapVisible && pointerInMinimap(state, x, y));
}

void mapLeftClick(AppState& s, PressContext& p) {
    const auto [tx, ty] = s.screenTile(p.x, p.y);
    s.multiSelection.clear();
    const Tool tool = s.activeTool;
    const bool applyToolNow = tool == Tool::DELETE || tool == Tool::BELT_SPEED || tool == Tool::DIRECTION ||
                              tool == Tool::DC_LINE || tool == Tool::POWER_LINE || tool == Tool::WATER_PIPE || p.shift;

    // A plain click on a control opens its panel; Shift applies the tool to it instead (e.g. turns a kiln).
    if (!applyToolNow && tool != Tool::SIGNAL_MEASURE_LINE && tool != Tool::SIGNAL_CONTROL_LINE &&
        s.selectControl(tx, ty)) {
        s.inspectingLeft = true;
        clearThreeDragFlags(s);
        return;
    }

    if (tool == Tool::DELETE) {
        const bool panelOpen = s.controlInfoOpen;
        if (removeCableUnderPointer(s, p.x, p.y, panelOpen ? s.selectedControlX : -1,
                                    panelOpen ? s.selectedControlY : -1)) {
            s.closeMenus();
            return;
        }
        s.beginUndoDrag(releaseUndoEvent(p));
        s.deletingLeft = true;
        s.lastDX = tx;
        s.lastDY = ty;
        s.dragUndoChanged = s.game.deleteControl(tx, ty);
        s.closeMenus();
        return;
    }
    if (tool == Tool::BELT_SPEED) {
        s.beginUndoDrag(releaseUndoEvent(p));
        s.buildingLeft = true;
        s.lastBX = tx;
        s.lastBY = ty;
        s.dragUndoChanged = s.game.paintBeltSpeedAlongLine(tx, ty, tx, ty, s.beltPaintSpeed);
        return;
    }
    if (tool == Tool::DIRECTION) {
        s.beginUndoDrag(releaseUndoEvent(p));
        s.buildingLeft = true;
        s.lastBX = tx;
        s.lastBY = ty;
        s.dragUndoChanged = paintControlDirection(s.game, tx, ty, tx, ty, s.paintDirection);
        return;
    }

    if (!applyToolNow && !p.alt && pickCargoAt(s, p.x, p.y)) {
        s.closeMenus();
        s.cargoInfoOpen = true;
        clearThreeDragFlags(s);
        return;
    }
    applyTool(s, p, tx, ty);
}

void handleMousePress(AppState& state, const SDL_Event& event) {
    PressContext press;
    press.event = event;
    press.x = event.button.x;
    press.y = event.button.y;
    press.button = event.button.button;
    const SDL_Keymod mods = SDL_GetModState();
    press.shift = (mods & KMOD_SHIFT) != 0 || DemoRunner::isSyntheticShiftClick(event);
    press.ctrlGesture = (mods & KMOD_CTRL) != 0 || DemoRunner::isSyntheticCtrlClick(event);
    press.alt = (mods & KMOD_ALT) != 0;
    for (const PressStep& step : pressSteps()) {
        if (step.handle(state, press) == PressResult::End) break;
    }
    // The press's undo event finishes here: it records the press's change unless a drag took it over or the
    // change recorded itself.
    press.undoEvent.reset();
}
