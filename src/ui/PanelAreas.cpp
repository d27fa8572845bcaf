/*
 * Turns the panel on show into a list of rectangles, each with an action and an option index, and
 * answers which one lies under a point. panelAreas chooses by view; the ControlInfo view chooses
 * again by machine kind, and logic kinds once more. Nothing is kept between calls: the list is
 * built afresh from the content rectangle and the PanelShown passed in, so both must match what
 * was drawn. The rotate button joins last, placed from the bottom edge that panelContentBottom
 * works out.
 */
#include "ui/PanelAreas.h"

#include "render/Font.h"
#include "render/Geometry.h"
#include "ui/ControlInfoPanel.h"
#include "ui/MachinePanels.h"
#include "ui/SidebarLayout.h"

#include <algorithm>

void PanelAreas::add(SDL_Rect rect, PanelAction action, int index) {
    // A full list ignores further entries, and an ignored area takes no press. The arm panel, for
    // example, needs 1 + 3 + 15 + 2 areas and the rotate button, 22 of the 32 places; a panel that
    // outgrows the limit needs a larger CAPACITY.
    if (count >= CAPACITY) return;
    areas[static_cast<std::size_t>(count++)] = PanelArea{rect, action, index};
}

// Returns the first match in the order of adding. The pointer leads into this object's own array,
// so the PanelAreas must outlive it; calling find on a temporary list leaves a dangling pointer
// once the statement ends.
const PanelArea* PanelAreas::find(int x, int y) const {
    for (const PanelArea& area : list()) {
        if (containsPoint(area.rect, x, y)) return &area;
    }
    return nullptr;
}

// Both the click areas and panelContentBottom go through this function, so changing the offset
// moves the rotate button of a bridge over a belt as well.
SDL_Rect bridgeBeltSpeedRect(SDL_Rect content, int speed) {
    SDL_Rect r = beltSpeedOptionRect(content, speed);
    r.y += 80;
    return r;
}

SDL_Rect sensorPickerBackRect(SDL_Rect content) {
    return infoRowRect(content, 30, 22);
}

namespace {

// The first row below the rectangle, not its last one: y 130 with height 22 covers rows 130 to 151
// and gives 152.
int bottomOf(SDL_Rect r) {
    return r.y + r.h;
}

// The stepping kinds pass the direction as the index, -1 for the left box and 1 for the right one,
// so one action serves both boxes.
void addLogicAreas(PanelAreas& areas, SDL_Rect c, TileType type) {
    switch (type) {
    case LOGIC_TIMER:
    case LOGIC_CLOCK:
        areas.add(infoMinusRect(c, 130, 22), PanelAction::LogicSeconds, -1);
        areas.add(infoPlusRect(c, 130, 22), PanelAction::LogicSeconds, 1);
        break;
    case LOGIC_COUNTER:
        areas.add(infoMinusRect(c, 130, 22), PanelAction::CounterStep, -1);
        areas.add(counterTargetRect(c), PanelAction::CounterField);
        areas.add(infoPlusRect(c, 130, 22), PanelAction::CounterStep, 1);
        break;
    case LOGIC_AND:
    case LOGIC_OR:
    case LOGIC_XOR:
    case LOGIC_NOT:
    case LOGIC_RS:
        // The rows start at 130, 154 and 178 and are 22 high, which leaves a 2-pixel gap between
        // them that takes no press.
        for (int row = 0; row < 3; ++row) areas.add(infoRowRect(c, 130 + 24 * row, 22), PanelAction::LogicCommand, row);
        break;
    default:
        // Switches and buttons take their band before the panel (the press order's logic step); lamps have none.
        break;
    }
}

// The first six rows are 22 pixels apart and 20 high, ending at 194; the three camera rows follow
// from 244 in steps of 24. The threshold row has areas only at its two ends, so a press on its
// middle finds nothing.
void addSensorAreas(PanelAreas& areas, SDL_Rect c) {
    areas.add(infoRowRect(c, 64, 20), PanelAction::SensorCargo);
    areas.add(infoMinusRect(c, 86, 20), PanelAction::SensorThreshold, -1);
    areas.add(infoPlusRect(c, 86, 20), PanelAction::SensorThreshold, 1);
    areas.add(infoRowRect(c, 108, 20), PanelAction::SensorCompare);
    areas.add(infoRowRect(c, 130, 20), PanelAction::SensorBelow);
    areas.add(infoRowRect(c, 152, 20), PanelAction::SensorAbove);
    areas.add(infoRowRect(c, 174, 20), PanelAction::SensorPriority);
    areas.add(infoRowRect(c, 244, 22), PanelAction::CameraEnabled);
    areas.add(infoRowRect(c, 268, 22), PanelAction::CameraPulse);
    areas.add(infoRowRect(c, 292, 22), PanelAction::CameraDirection);
}

void addControlInfoAreas(PanelAreas& areas, SDL_Rect c, const PanelShown& shown) {
    const TileType type = shown.type;
    // Logic kinds are settled here and leave early, so a case for one of them in the switch below
    // would never be reached.
    if (isLogicControl(type)) {
        addLogicAreas(areas, c, type);
        return;
    }
    switch (type) {
    case SENSOR:
        addSensorAreas(areas, c);
        break;
    case COAL_GENERATOR:
        areas.add(generatorToggleRect(c), PanelAction::GeneratorSwitch);
        break;
    case INJECTION_MOLDER:
        areas.add(injectionToggleRect(c), PanelAction::MolderSwitch);
        break;
    case EJECTOR:
        areas.add(ejectorToggleRect(c), PanelAction::EjectorSwitch);
        break;
    case MIXER_MAIN:
        // The index is the weight itself, counted from 1 and not from 0; main and branch boxes
        // share the numbers and differ only in the action.
        for (int n = 1; n <= 5; ++n) {
            areas.add(mixerWeightRect(c, false, n), PanelAction::MixerMainWeight, n);
            areas.add(mixerWeightRect(c, true, n), PanelAction::MixerBranchWeight, n);
        }
        break;
    case DISTRIBUTOR_IN:
        areas.add(distributorModeRect(c), PanelAction::DistributorMode);
        for (int cargo = 0; cargo < CARGO_COUNT; ++cargo) {
            areas.add(distributorCargoRect(c, cargo), PanelAction::DistributorCargo, cargo);
        }
        break;
    case BRIDGE:
        // Without a belt underneath, a bridge has no speed boxes and therefore no areas from here.
        // panelContentBottom makes the same distinction, so both need the same flag.
        if (shown.bridgeOverBelt) {
            for (int s = 0; s < 6; ++s) areas.add(bridgeBeltSpeedRect(c, s), PanelAction::BridgeBeltSpeed, s);
        }
        break;
    default:
        break;
    }
}

} // namespace

// Each case names the element taken as the panel's lowest. When a panel gains something below it,
// its case has to follow, or the rotate button will be placed over the new element.
int panelContentBottom(SDL_Rect c, TileType type, bool bridgeOverBelt) {
    switch (type) {
    case SOURCE:
        return bottomOf(sourceCargoOptionRect(c, CARGO_COUNT - 1));
    case SINK:
    case SHOP:
        return bottomOf(sourceOptionRect(c, CARGO_COUNT - 1));
    case BELT:
        return bottomOf(beltPriorityOptionRect(c, 4));
    case OVEN:
    case SMELTER:
    case FILLER:
        return bottomOf(producerTextRect(c, 145));
    case STORAGE:
        // The output box and the stock line are placed separately, so the lower of the two counts;
        // the line is text, and its height is that of a glyph.
        return std::max(bottomOf(storageOutputRect(c)), storageStockLinePos(c).y + GLYPH_H);
    case ARM:
    case LONG_ARM:
        // The help text is not always shown; without it the signal mode box is the lowest element
        // and the button moves up to it.
        return armHelpShown(c) ? armHelpBottom(c) : bottomOf(armSignalModeRect(c));
    case DISTRIBUTOR_IN:
        // The help below the cargo grid.
        return helpBottom(c, DISTRIBUTOR_HELP, distributorHelpTop(c));
    case MIXER_MAIN:
        return bottomOf(mixerWeightRect(c, true, 5));
    case EJECTOR:
        // The help below the open-orders box.
        return helpBottom(c, EJECTOR_HELP, c.y + EJECTOR_HELP_DY);
    case INJECTION_MOLDER:
        return bottomOf(injectionToggleRect(c));
    case BRIDGE:
        // Box 0 stands for all six speed boxes, which holds as long as none of them sits lower.
        return bridgeOverBelt ? bottomOf(bridgeBeltSpeedRect(c, 0)) : c.y + 40 + GLYPH_H;
    case TUNNEL_OUT:
        return c.y + 62 + GLYPH_H;
    default:
        return c.y + 22;
    }
}

SDL_Rect selectedRotateRect(SDL_Rect content, TileType type, bool bridgeOverBelt) {
    return rotateButtonRect(content, panelContentBottom(content, type, bridgeOverBelt));
}

// The view alone is not enough: tool panels and cargo information can be open with no machine
// selected, and some kinds may have no button.
bool rotateButtonOn(const PanelShown& shown) {
    return shown.machineSelected && rotateButtonShown(shown.type);
}

PanelAreas panelAreas(SDL_Rect c, const PanelShown& shown) {
    PanelAreas areas;
    switch (shown.view) {
    case PanelView::Source:
        // The label field sits 50 pixels down here and 145 in the producer panels; the field and
        // its confirm box must get the same offset to stay together.
        areas.add(producerTextRect(c, 50), PanelAction::LabelField);
        areas.add(producerTextConfirmRect(c, 50), PanelAction::LabelConfirm);
        areas.add(sourceToggleRect(c), PanelAction::SourceToggle);
        for (int i = 0; i < CARGO_COUNT; ++i) areas.add(sourceCargoOptionRect(c, i), PanelAction::SourceCargo, i);
        break;
    case PanelView::Sink:
        areas.add(sourceToggleRect(c), PanelAction::SinkToggle);
        break;
    case PanelView::Belt:
        for (int s = 0; s < 6; ++s) areas.add(beltSpeedOptionRect(c, s), PanelAction::BeltSpeed, s);
        for (int i = 0; i < 5; ++i) areas.add(beltPriorityOptionRect(c, i), PanelAction::BeltPriority, i);
        break;
    case PanelView::Oven:
    case PanelView::Smelter:
    case PanelView::Filler:
        areas.add(producerTextRect(c, 145), PanelAction::LabelField);
        areas.add(producerTextConfirmRect(c, 145), PanelAction::LabelConfirm);
        // The three producers share the label areas above and differ only in their inputs: the
        // filler has a single box, the oven options 0 and 1, the smelter options 0 to 2.
        if (shown.view == PanelView::Filler) {
            areas.add(fillerOptionRect(c), PanelAction::FillerInput);
        } else {
            const bool oven = shown.view == PanelView::Oven;
            for (int i = 0; i < (oven ? 2 : 3); ++i) {
                areas.add(processorOptionRect(c, i), oven ? PanelAction::OvenInput : PanelAction::SmelterInput, i);
            }
        }
        break;
    case PanelView::Storage:
        areas.add(storageOutputRect(c), PanelAction::StorageOutput);
        for (int i = 0; i < CARGO_COUNT; ++i) areas.add(sourceOptionRect(c, i), PanelAction::StorageInput, i);
        break;
    case PanelView::Shop:
        for (int i = 0; i < CARGO_COUNT; ++i) areas.add(sourceOptionRect(c, i), PanelAction::ShopInput, i);
        break;
    case PanelView::Arm:
        areas.add(armSignalModeRect(c), PanelAction::ArmSignalMode);
        for (int m = 0; m < 3; ++m) areas.add(armReturnOptionRect(c, m), PanelAction::ArmReturn, m);
        for (int i = 0; i < 15; ++i) areas.add(armOptionRect(c, i), PanelAction::ArmFilter, i);
        for (int k = 0; k < 2; ++k) areas.add(armGrabOptionRect(c, k), PanelAction::ArmGrab, k);
        break;
    case PanelView::CargoInfo:
        areas.add(cargoDeleteRect(c), PanelAction::CargoDelete);
        break;
    case PanelView::DirectionTool:
        for (int i = 0; i < 4; ++i) areas.add(directionOptionRect(c, i), PanelAction::PaintDirection, i);
        break;
    case PanelView::BeltSpeedTool:
        for (int s = 0; s < 6; ++s) areas.add(beltPaintSpeedOptionRect(c, s), PanelAction::PaintSpeed, s);
        break;
    case PanelView::ControlInfo:
        addControlInfoAreas(areas, c, shown);
        break;
    case PanelView::None:
        break;
    }
    // Added after the panel's own areas, so those would win in find if a rectangle ever overlapped
    // the button. The position depends on the selected kind, not on the view.
    if (rotateButtonOn(shown)) {
        areas.add(selectedRotateRect(c, shown.type, shown.bridgeOverBelt), PanelAction::Rotate);
    }
    return areas;
}

// A list of its own, without the rotate button or any area of the panel beneath, so presses cannot
// reach settings the open picker covers. The index of a cargo box is the cargo number.
PanelAreas sensorPickerAreas(SDL_Rect content) {
    PanelAreas areas;
    areas.add(sensorPickerBackRect(content), PanelAction::PickerBack);
    for (int i = 0; i < CARGO_COUNT; ++i) areas.add(sensorCargoOptionRect(content, i), PanelAction::PickerCargo, i);
    return areas;
}
