#pragma once
// The click areas of the side panels: for the panel on show, every rectangle a press can act on with the setting it
// changes. The press handling looks the pointer up here and the tests walk the same lists, so what takes a press is
// exactly what was drawn, and no two areas of one panel overlap. Also where the rotate button goes: below the
// panel's lowest element, or in its title band where the bottom is taken.

#include "Control.h"

#include <SDL_rect.h>

#include <array>
#include <cstdint>
#include <span>

// The panel on show in the content rectangle.
enum class PanelView : std::uint8_t {
    None,
    Source,
    Sink,
    Belt,
    Oven,
    Smelter,
    Filler,
    Storage,
    Shop,
    Arm,
    CargoInfo,
    DirectionTool,
    BeltSpeedTool,
    ControlInfo, // the machine information panel of every other kind
};

// What a press on an area does; `index` says which option (cargo, speed, side, step, row).
enum class PanelAction : std::uint8_t {
    Rotate,
    // Dedicated panels and tool panels
    SourceToggle,
    SourceCargo,
    SinkToggle,
    LabelField,
    LabelConfirm,
    BeltSpeed,
    BeltPriority,
    OvenInput,
    SmelterInput,
    FillerInput,
    StorageOutput,
    StorageInput,
    ShopInput,
    ArmSignalMode,
    ArmReturn,
    ArmFilter,
    ArmGrab,
    CargoDelete,
    PaintDirection,
    PaintSpeed,
    // Machine information panel
    LogicSeconds, // index -1 or +1
    CounterStep,  // index -1 or +1
    CounterField,
    LogicCommand, // row 0 then, 1 else, 2 priority
    SensorCargo,
    SensorThreshold, // index -1 or +1
    SensorCompare,
    SensorBelow,
    SensorAbove,
    SensorPriority,
    CameraEnabled,
    CameraPulse,
    CameraDirection,
    GeneratorSwitch,
    MolderSwitch,
    EjectorSwitch,
    MixerMainWeight,   // index 1 to 5
    MixerBranchWeight, // index 1 to 5
    DistributorMode,
    DistributorCargo,
    BridgeBeltSpeed,
    // Sensor cargo picker
    PickerBack,
    PickerCargo,
};

struct PanelArea {
    SDL_Rect rect{0, 0, 0, 0};
    PanelAction action = PanelAction::Rotate;
    int index = 0;
};

// The areas of one panel, in a fixed-size list (no allocation on a press).
class PanelAreas {
public:
    static constexpr int CAPACITY = 32;
    void add(SDL_Rect rect, PanelAction action, int index = 0);
    // The area under the point, or null.
    const PanelArea* find(int x, int y) const;
    std::span<const PanelArea> list() const { return {areas.data(), static_cast<std::size_t>(count)}; }

private:
    std::array<PanelArea, CAPACITY> areas{};
    int count = 0;
};

// The panel a selection shows: what is open, the selected kind (for the machine information panel and the rotate
// button), whether a bridge spans a belt (its speed boxes), and whether a machine is selected at all.
struct PanelShown {
    PanelView view = PanelView::None;
    TileType type = EMPTY;
    bool bridgeOverBelt = false;
    bool machineSelected = false;
};

// The lowest row that the panel of a selected kind draws into; the rotate button goes below it.
int panelContentBottom(SDL_Rect content, TileType type, bool bridgeOverBelt);
// The rotate button of the selected kind: rotateButtonRect below panelContentBottom.
SDL_Rect selectedRotateRect(SDL_Rect content, TileType type, bool bridgeOverBelt);
// The rotate button is drawn and takes presses.
bool rotateButtonOn(const PanelShown& shown);

// Every click area of the panel on show, the rotate button included.
PanelAreas panelAreas(SDL_Rect content, const PanelShown& shown);
// The sensor's cargo picker, which covers the panel while open: the back box and the 13 cargo boxes.
PanelAreas sensorPickerAreas(SDL_Rect content);
// The back box of the sensor's cargo picker.
SDL_Rect sensorPickerBackRect(SDL_Rect content);

// Rows of the machine information panel, `dy` below the content's top and `h` high: a full row, and the minus and
// plus boxes at its two ends.
inline SDL_Rect infoRowRect(SDL_Rect c, int dy, int h) {
    return {c.x + 8, c.y + dy, c.w - 16, h};
}
inline SDL_Rect infoMinusRect(SDL_Rect c, int dy, int h) {
    return {c.x + 8, c.y + dy, 34, h};
}
inline SDL_Rect infoPlusRect(SDL_Rect c, int dy, int h) {
    return {c.x + c.w - 42, c.y + dy, 34, h};
}
// The bridge's belt speed box s (0 to 5): the belt panel's boxes 80 pixels lower.
SDL_Rect bridgeBeltSpeedRect(SDL_Rect content, int speed);
