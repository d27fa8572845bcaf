/*
 * Turns presses in the side panel into changes of the game and of the interface state. panelShown
 * reduces the open flags to one view, panelAreas gives the boxes of that view, and sidePanelPress
 * passes the box under the cursor to controlInfoAction, which works on the selected machine, or to
 * dedicatedPanelAction, which works on the cell stored for the open menu. The typed counter target
 * and the sensor's cargo picker are modal: their press steps end the press while they are open.
 * The meaning of a box's index depends on its action: a signed step, a new value, a cargo or a bit
 * number.
 */
#include "main/PanelPress.h"

#include "ArmControl.h"
#include "editing/DirectionEditing.h"
#include "main/InputEvents.h"
#include "render/Geometry.h"
#include "ui/SidebarLayout.h"

#include <SDL_keyboard.h>

#include <algorithm>

namespace {

constexpr int MAX_THRESHOLD = 1000000;
constexpr int MAX_LOGIC_SECONDS = 3600;

// The bridge is known from selectedControlType, while game.at gives the ground tile below it, so
// both conditions can hold for one cell. inGrid comes first so that at is not asked for a cell
// outside the grid.
bool bridgeSpansBelt(const AppState& s) {
    return s.selectedControlType == BRIDGE && s.game.inGrid(s.selectedControlX, s.selectedControlY) &&
           s.game.at(s.selectedControlX, s.selectedControlY).type == BELT;
}

// The selected machine's ground tile, or null when the selection has left the grid.
Tile* selectedTile(AppState& s) {
    return s.game.inGrid(s.selectedControlX, s.selectedControlY) ? &s.game.at(s.selectedControlX, s.selectedControlY)
                                                                 : nullptr;
}

// The pointer leads into the game's own tiles, so a write through it changes the machine at once.
Tile* tileAt(AppState& s, int x, int y) {
    return s.game.inGrid(x, y) ? &s.game.at(x, y) : nullptr;
}

// Credit earned at the old speed would carry over into the new one.
void setBeltSpeed(Game& game, int x, int y, int speed) {
    if (!game.inGrid(x, y)) return;
    game.at(x, y).beltSpeed = speed;
    for (Item& item : game.items) {
        // Only items on layer 0 of this cell start again from zero; an item on another layer above
        // the same cell keeps its credit.
        if (item.layer == 0 && item.x == x && item.y == y) item.beltCredit = 0;
    }
}

// These are the views whose drawing receives a label draft in drawMachinePanelsFrame. A new panel
// with a label field has to be added here too, or presses elsewhere in it would not end the edit.
bool labelPanel(PanelView view) {
    return view == PanelView::Source || view == PanelView::Oven || view == PanelView::Smelter ||
           view == PanelView::Filler;
}

// The cell of the dedicated panel on show.
std::pair<int, int> panelCell(const AppState& s, PanelView view) {
    // Each dedicated menu remembers its own cell. The other views fall back to the selection,
    // which may lie outside the grid, so callers check the cell before using it.
    switch (view) {
    case PanelView::Source:
        return {s.menuSourceX, s.menuSourceY};
    case PanelView::Sink:
        return {s.menuSinkX, s.menuSinkY};
    case PanelView::Belt:
        return {s.menuBeltX, s.menuBeltY};
    case PanelView::Oven:
        return {s.menuOvenX, s.menuOvenY};
    case PanelView::Smelter:
        return {s.menuSmelterX, s.menuSmelterY};
    case PanelView::Filler:
        return {s.menuFillerX, s.menuFillerY};
    case PanelView::Storage:
        return {s.menuStorageX, s.menuStorageY};
    case PanelView::Shop:
        return {s.menuShopX, s.menuShopY};
    case PanelView::Arm:
        return {s.menuArmX, s.menuArmY};
    default:
        return {s.selectedControlX, s.selectedControlY};
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The machine information panel's settings (the selected machine)

// The undoable actions run through the history: each stores its own record, so the press's event adds none.
template <typename Change> void recordOnSelected(AppState& s, Change change) {
    const int x = s.selectedControlX;
    const int y = s.selectedControlY;
    // The callback reports whether it changed anything: it returns false when the selection is off
    // the grid, and `change` is then not called.
    s.undo.record(s.game, [&] {
        if (!s.game.inGrid(x, y)) return false;
        change(s.game.at(x, y));
        return true;
    });
}

void controlInfoAction(AppState& s, const PanelArea& area) {
    Tile* tile = selectedTile(s);
    if (tile == nullptr) return;
    const int x = s.selectedControlX;
    const int y = s.selectedControlY;
    switch (area.action) {
    case PanelAction::LogicSeconds:
        // The index is a signed step here. With 3 seconds set and a step of -5 the sum is -2,
        // which the clamp lifts to 1. The elapsed time and the pulse restart, so time gathered
        // under the old interval does not count towards the new one.
        recordOnSelected(s, [&](Tile& t) {
            t.logicSeconds = std::clamp(t.logicSeconds + area.index, 1, MAX_LOGIC_SECONDS);
            t.logicElapsed = 0.0f;
            t.logicPulse = 0.0f;
        });
        break;
    case PanelAction::CounterField:
        // The input starts from the present target. The tile is not written until
        // finishCounterTarget commits, which also stops the text input started here.
        s.counterTargetInput.begin(tile->sensorThreshold);
        SDL_StartTextInput();
        break;
    case PanelAction::CounterStep:
        // A counter's target stays at 1 or more, matching finishCounterTarget, which refuses a
        // typed 0. The sensor's threshold further down may reach 0.
        tile->sensorThreshold = std::clamp(tile->sensorThreshold + area.index, 1, MAX_THRESHOLD);
        break;
    case PanelAction::LogicCommand:
        // The index picks the field. The two commands cycle 0, 1, 2 and back to 0; the priority
        // runs from 0 to 9, so 9 is followed by 0.
        recordOnSelected(s, [&](Tile& t) {
            if (area.index == 0) t.sensorBelowCommand = (t.sensorBelowCommand + 1) % 3;
            if (area.index == 1) t.sensorAboveCommand = (t.sensorAboveCommand + 1) % 3;
            if (area.index == 2) t.sensorPriority = (t.sensorPriority + 1) % 10;
        });
        break;
    case PanelAction::SensorCargo:
        s.sensorCargoPickerOpen = true;
        break;
    case PanelAction::SensorThreshold:
        tile->sensorThreshold = std::clamp(tile->sensorThreshold + area.index, 0, MAX_THRESHOLD);
        break;
    case PanelAction::SensorCompare:
        tile->sensorCompare = 1 - tile->sensorCompare;
        break;
    case PanelAction::SensorBelow:
        tile->sensorBelowCommand = (tile->sensorBelowCommand + 1) % 3;
        break;
    case PanelAction::SensorAbove:
        tile->sensorAboveCommand = (tile->sensorAboveCommand + 1) % 3;
        break;
    case PanelAction::SensorPriority:
        tile->sensorPriority = (tile->sensorPriority + 1) % 10;
        break;
    case PanelAction::CameraEnabled:
        tile->sensorCameraEnabled = !tile->sensorCameraEnabled;
        break;
    case PanelAction::CameraPulse:
        tile->sensorCameraPulse = !tile->sensorCameraPulse;
        break;
    case PanelAction::CameraDirection:
        tile->sensorCameraDirection = (sensorCameraDirectionIndex(*tile) + 1) % 8;
        break;
    case PanelAction::GeneratorSwitch:
        recordOnSelected(s, [](Tile& t) {
            t.generatorEnabled = !t.generatorEnabled;
            // Cleared whichever way the switch goes, so the supply state from before the press
            // does not outlive it.
            t.generatorSupplying = false;
        });
        break;
    case PanelAction::MolderSwitch:
        recordOnSelected(s, [](Tile& t) {
            t.injectionEnabled = !t.injectionEnabled;
            t.injectionPowered = false;
        });
        break;
    case PanelAction::EjectorSwitch:
        s.undo.record(s.game, [&] { return s.game.toggleEjector(x, y); });
        break;
    case PanelAction::MixerMainWeight:
    case PanelAction::MixerBranchWeight:
        (area.action == PanelAction::MixerMainWeight ? tile->mixerMainWeight : tile->mixerBranchWeight) = area.index;
        // The index above is the new weight itself, not a step. The schedule position is then
        // brought back into the new cycle: at position 4 with weights 3 and 2, lowering the main
        // weight to 1 makes the sum 3 and the position 4 % 3 = 1. The max keeps the divisor at 1
        // when both weights are 0.
        tile->mixerSchedule %= std::max(1, tile->mixerMainWeight + tile->mixerBranchWeight);
        break;
    case PanelAction::DistributorMode:
        recordOnSelected(s, [](Tile& t) { setDistributorMode(t, (distributorMode(t) + 1) % 3); });
        // Runs after the recorded change, so the signals are applied to the distributor in its new
        // mode.
        s.game.applySensorSignals(0);
        break;
    case PanelAction::DistributorCargo:
        // A cargo box also works in the other modes: the press switches the distributor to cargo rules.
        setDistributorMode(*tile, 1);
        // XOR flips this cargo's bit alone; the rest of the mask stays, also when the press has
        // just changed the mode.
        tile->distributorBranchMask ^= cargoBit(static_cast<CargoType>(area.index));
        break;
    case PanelAction::BridgeBeltSpeed:
        setBeltSpeed(s.game, x, y, area.index);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The dedicated panels and the tool panels

void dedicatedPanelAction(AppState& s, PanelView view, const PanelArea& area) {
    const auto [x, y] = panelCell(s, view);
    Game& game = s.game;
    Tile* tile = tileAt(s, x, y);
    // These actions need no tile, so they come before the null check: the cargo information and
    // the tool panels have no cell of their own, and the fallback selection may be off the grid.
    switch (area.action) {
    case PanelAction::CargoDelete:
        // The panel closes and forgets its id only after a successful deletion; otherwise it stays
        // open on the same cargo.
        if (game.deleteCargo(s.infoId)) {
            s.cargoInfoOpen = false;
            s.infoId = CargoId{};
        }
        return;
    case PanelAction::PaintDirection:
        s.paintDirection = DIRECTION_OPTIONS[static_cast<std::size_t>(area.index)];
        return;
    case PanelAction::PaintSpeed:
        s.beltPaintSpeed = area.index;
        return;
    default:
        break;
    }
    if (tile == nullptr) return;
    switch (area.action) {
    case PanelAction::LabelField:
        beginProducerText(s, x, y);
        break;
    case PanelAction::LabelConfirm:
        finishProducerText(s, true);
        break;
    case PanelAction::SourceToggle:
        game.toggleSource(x, y);
        break;
    case PanelAction::SourceCargo:
        game.setSourceCargo(x, y, static_cast<CargoType>(area.index));
        break;
    case PanelAction::SinkToggle:
        game.toggleSink(x, y);
        break;
    case PanelAction::BeltSpeed:
        setBeltSpeed(game, x, y, area.index);
        break;
    case PanelAction::BeltPriority:
        tile->mergePriority = beltPriorityDirection(area.index);
        break;
    case PanelAction::OvenInput:
        tile->ovenAcceptMask ^= cargoBit(area.index == 0 ? LOG : PLANKS);
        break;
    case PanelAction::SmelterInput:
        tile->smelterAcceptMask ^= cargoBit(smelterInput(area.index));
        break;
    case PanelAction::FillerInput:
        tile->fillerAccept = !tile->fillerAccept;
        break;
    case PanelAction::StorageOutput:
        tile->storageOutput = !tile->storageOutput;
        break;
    case PanelAction::StorageInput:
        // The index is the bit number itself: a press on box 3 flips the value 8. The shop's mask
        // works the same way.
        tile->storageAcceptMask ^= 1u << area.index;
        break;
    case PanelAction::ShopInput:
        tile->shopAcceptMask ^= 1u << area.index;
        break;
    case PanelAction::ArmSignalMode: {
        // The wanted mode is worked out before the recording, so the callback sets a fixed value
        // instead of flipping whatever it finds.
        const bool continuous = !tile->armSignalContinuous;
        s.undo.record(game, [&] { return game.setArmSignalContinuous(x, y, continuous); });
        break;
    }
    case PanelAction::ArmReturn:
        ArmControl::setReturnMode(*tile, area.index);
        break;
    case PanelAction::ArmFilter: {
        // An index below CARGO_COUNT flips one cargo, so index 2 flips the value 4. Index 13
        // accepts every cargo and other indices clear the mask. The first test wins, so 13 keeps
        // its meaning only while CARGO_COUNT is not above 13.
        const uint32_t mask = area.index < CARGO_COUNT ? tile->armCargoMask ^ (1u << area.index)
                              : area.index == 13       ? ALL_CARGO_MASK
                                                       : 0u;
        game.setArmCargoMask(x, y, mask);
        break;
    }
    case PanelAction::ArmGrab: {
        // Index 0 is the side the arm's direction points to, any other index the opposite one.
        // Each is flipped by itself, so the requested mask can hold both sides or neither.
        const Dir side = area.index == 0 ? tile->dir : oppositeDir(tile->dir);
        game.setArmGrabSides(x, y, tile->armGrabMask ^ dirBit(side));
        break;
    }
    default:
        break;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

PanelShown panelShown(const AppState& s) {
    PanelShown shown;
    shown.type = s.selectedControlType;
    shown.machineSelected = s.selectedControlX >= 0;
    // The order of these tests is the precedence: if several flags were set, presses would go to
    // the first one here.
    if (s.cargoInfoOpen) {
        shown.view = PanelView::CargoInfo;
    } else if (s.sourceMenuOpen) {
        shown.view = PanelView::Source;
    } else if (s.sinkMenuOpen) {
        shown.view = PanelView::Sink;
    } else if (s.beltMenuOpen) {
        shown.view = PanelView::Belt;
    } else if (s.directionMenuOpen) {
        shown.view = PanelView::DirectionTool;
    } else if (s.beltPaintMenuOpen) {
        shown.view = PanelView::BeltSpeedTool;
    } else if (s.ovenMenuOpen) {
        shown.view = PanelView::Oven;
    } else if (s.smelterMenuOpen) {
        shown.view = PanelView::Smelter;
    } else if (s.storageMenuOpen) {
        shown.view = PanelView::Storage;
    } else if (s.shopMenuOpen) {
        shown.view = PanelView::Shop;
    } else if (s.fillerMenuOpen) {
        shown.view = PanelView::Filler;
    } else if (s.armMenuOpen) {
        shown.view = PanelView::Arm;
    } else if (s.controlInfoOpen) {
        shown.view = PanelView::ControlInfo;
        // Asked for this view only; the button's place depends on it, as drawRotateButtonFrame
        // shows.
        shown.bridgeOverBelt = bridgeSpansBelt(s);
    }
    // The rotate button belongs to a panel that shows the selected machine.
    if (shown.view == PanelView::None || shown.view == PanelView::CargoInfo || shown.view == PanelView::DirectionTool ||
        shown.view == PanelView::BeltSpeedTool) {
        shown.machineSelected = false;
    }
    return shown;
}

PressResult counterTargetPress(AppState& s, PressContext& p) {
    if (!s.counterTargetInput.active) return PressResult::Continue;
    // A right press cancels. A left press on the confirm box commits, one inside the field changes
    // nothing, and one anywhere else cancels. Other buttons are swallowed without effect.
    if (p.right()) {
        finishCounterTarget(s, false);
    } else if (p.left()) {
        if (containsPoint(counterConfirmRect(s.content), p.x, p.y)) {
            finishCounterTarget(s, true);
        } else if (!containsPoint(counterTargetRect(s.content), p.x, p.y)) {
            finishCounterTarget(s, false);
        }
    }
    return PressResult::End;
}

PressResult sensorPickerPress(AppState& s, PressContext& p) {
    if (!s.sensorCargoPickerOpen) return PressResult::Continue;
    // Anything but a left press below the head closes the picker. The limit is inclusive: with the
    // content's top at 100, y = 157 still closes it and 158 is the first row for the boxes.
    const SDL_Rect c = s.content;
    // The picker's head and its back box lie above the cargo boxes.
    if (!p.left() || !containsPoint(c, p.x, p.y) || p.y <= c.y + 57) {
        s.sensorCargoPickerOpen = false;
        return PressResult::End;
    }
    const PanelAreas areas = sensorPickerAreas(c);
    const PanelArea* area = areas.find(p.x, p.y);
    // Neither choosing a cargo nor pressing between the boxes closes the picker, so several can be
    // tried in a row.
    if (area != nullptr && area->action == PanelAction::PickerCargo) {
        const auto cargo = static_cast<CargoType>(area->index);
        recordOnSelected(s, [cargo](Tile& t) {
            // The type is checked at the moment of writing, because the selected cell may hold
            // another machine by now.
            if (t.type == SENSOR) t.sensorCargo = cargo;
        });
    }
    return PressResult::End;
}

void sidePanelPress(AppState& s, PressContext& p) {
    if (!p.left()) return;
    const PanelShown shown = panelShown(s);
    const PanelAreas areas = panelAreas(s.content, shown);
    const PanelArea* area = areas.find(p.x, p.y);

    // The selected machine first: the machine information panel's settings and the rotate button.
    if (s.selectedControlX >= 0) {
        // Rotate is handled before the views are told apart, since dedicated panels can carry the
        // button as well. A successful turn also clears an earlier refusal message.
        if (area != nullptr && area->action == PanelAction::Rotate) {
            const bool turned = rotateSelectedControl(s.game, s.selectedControlX, s.selectedControlY);
            s.controlMessage = turned ? "" : "DREHEN NICHT MOEGLICH";
            return;
        }
        if (shown.view == PanelView::ControlInfo) {
            if (area != nullptr) controlInfoAction(s, *area);
            return;
        }
    }
    // Any other press in a panel with a label field ends the label's edit without keeping the draft.
    const bool onLabel =
        area != nullptr && (area->action == PanelAction::LabelField || area->action == PanelAction::LabelConfirm);
    // Done before the action, so the draft is already dropped when the pressed setting changes.
    if (labelPanel(shown.view) && !onLabel) finishProducerText(s, false);
    if (area != nullptr) dedicatedPanelAction(s, shown.view, *area);
}

bool finishCounterTarget(AppState& s, bool commit) {
    CounterTargetInput& input = s.counterTargetInput;
    if (commit && input.active) {
        const int value = input.value();
        // Returning before the clean-up below keeps the input active and the text input running,
        // so the user can correct the value.
        if (value == 0) {
            input.invalid = true;
            return false;
        }
        const int x = s.selectedControlX;
        const int y = s.selectedControlY;
        // The counter may have gone while the target was typed: then nothing is written.
        if (s.game.inGrid(x, y) && s.game.at(x, y).type == LOGIC_COUNTER) {
            s.undo.record(s.game, [&] {
                s.game.at(x, y).sensorThreshold = value;
                return true;
            });
        }
    }
    // Commit and cancel both end here: the default state replaces the draft and the error mark
    // together, and SDL stops sending text.
    input = CounterTargetInput{};
    SDL_StopTextInput();
    return true;
}

bool counterTargetKey(AppState& s, const SDL_KeyboardEvent& key) {
    CounterTargetInput& input = s.counterTargetInput;
    // While the input is active every key counts as handled, even one without an effect here, so
    // typing does not trigger other shortcuts.
    if (!input.active) return false;
    const SDL_Keycode sym = key.keysym.sym;
    if (sym == SDLK_ESCAPE) {
        finishCounterTarget(s, false);
    } else if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
        finishCounterTarget(s, true);
    } else if (sym == SDLK_a && (key.keysym.mod & KMOD_CTRL) != 0) {
        // Ctrl+A only marks the text for replacement; nothing is erased yet.
        input.replace = true;
    } else if (sym == SDLK_BACKSPACE || sym == SDLK_DELETE) {
        input.erase(sym == SDLK_DELETE);
    }
    return true;
}
