#pragma once
// The side panel's frame: its rectangle at the right edge of the window, the head buttons, the content
// rectangle below the head, and the rectangle of every clickable element of the machine panels, with the
// label and mode functions the panels share. Drawing, click tests and the demo runner all compute their
// rectangles from these functions, so a click always lands on what was drawn.

#include "Control.h"

#include <SDL_pixels.h>
#include <SDL_rect.h>

#include <algorithm>
#include <array>

inline constexpr int SIDEBAR_W = 320;
// Height of the panel head above the content rectangle.
inline constexpr int SIDEBAR_HEAD_H = 48;

inline SDL_Rect sidebarRect(int windowWidth, int windowHeight) {
    return {std::max(0, windowWidth - SIDEBAR_W), 0, SIDEBAR_W, windowHeight};
}

// The area below the head in which one panel is drawn at a time.
inline SDL_Rect sidebarContentRect(SDL_Rect panel) {
    return {panel.x, SIDEBAR_HEAD_H, panel.w, std::max(0, panel.h - SIDEBAR_HEAD_H)};
}

inline SDL_Rect sidebarCloseRect(SDL_Rect panel) {
    return {panel.x + panel.w - 34, panel.y + 8, 24, 24};
}

inline SDL_Rect powerOverviewButtonRect(SDL_Rect panel) {
    return {panel.x + 174, 7, 104, 28};
}

// A bridge part or any tile other than EMPTY and WALL.
inline bool inspectableControl(const Tile& tile) {
    return tile.bridgePart >= 0 || (tile.type != EMPTY && tile.type != WALL);
}

// The colour of a power network in the power overview and on its map tags: six colours in turn by network index,
// grey for no network.
inline SDL_Color powerNetworkColor(int network) {
    static constexpr SDL_Color PALETTE[6] = {{87, 192, 244, 255}, {236, 177, 78, 255},  {175, 130, 238, 255},
                                             {89, 214, 157, 255}, {239, 124, 157, 255}, {153, 198, 90, 255}};
    if (network < 0) return {135, 140, 145, 255};
    return PALETTE[network % 6];
}

// ---------------------------------------------------------------------------------------------------------------
// Panel layout. Panels are laid out for a content area of at least COMPACT_PANEL_BELOW pixels; in lower windows
// the two tallest grids (arm filters, distributor cargo) close up their rows so every button stays inside the
// content area, and the rotate button moves into the title band when the bottom of the panel is taken.

inline constexpr int COMPACT_PANEL_BELOW = 560;

inline bool compactPanel(SDL_Rect content) {
    return content.h < COMPACT_PANEL_BELOW;
}

// The rotate button (remove = false) at the bottom of a panel; remove = true is the box beside it.
inline SDL_Rect controlActionRect(SDL_Rect content, bool remove) {
    return {remove ? content.x + 160 : content.x + 10, content.y + content.h - 40, 140, 30};
}

// The rotate button's place in the title band, right of the title and above the rule.
inline SDL_Rect titleBandActionRect(SDL_Rect content) {
    return {content.x + content.w - 94, content.y + 2, 84, 19};
}

// Where the rotate button of a panel whose lowest element ends at row `contentBottom` goes: the bottom of the
// panel when it lies clear below that element, else the title band.
inline SDL_Rect rotateButtonRect(SDL_Rect content, int contentBottom) {
    const SDL_Rect bottom = controlActionRect(content, false);
    return bottom.y >= contentBottom + 6 ? bottom : titleBandActionRect(content);
}

// Kinds whose panel shows the rotate button: every selected machine that a turn can change. Sinks, generators,
// poles, 5 V supplies, water sources and pipes, sensors and logic controls have none, and their panels take no
// press in its place.
inline bool rotateButtonShown(TileType type) {
    switch (type) {
    case EMPTY:
    case WALL:
    case SINK:
    case COAL_GENERATOR:
    case POWER_POLE:
    case POWER_SUPPLY:
    case WATER_SOURCE:
    case WATER_PIPE:
    case SENSOR:
        return false;
    default:
        return !isLogicControl(type);
    }
}

inline SDL_Rect generatorToggleRect(SDL_Rect c) {
    return {c.x + 10, c.y + 120, c.w - 20, 34};
}
inline SDL_Rect injectionToggleRect(SDL_Rect c) {
    return {c.x + 10, c.y + 160, c.w - 20, 34};
}
inline SDL_Rect ejectorToggleRect(SDL_Rect c) {
    return {c.x + 10, c.y + 68, c.w - 20, 34};
}
// Index 0 to 2.
inline SDL_Rect multiSelectionActionRect(SDL_Rect c, int index) {
    return {c.x + 10, c.y + c.h - 110 + 35 * index, c.w - 20, 30};
}
// Weight 1 to 5 of the main (branch = false) or the branch input.
inline SDL_Rect mixerWeightRect(SDL_Rect c, bool branch, int weight) {
    return {c.x + 44 * weight - 34, branch ? c.y + 145 : c.y + 85, 38, 32};
}
inline SDL_Rect distributorModeRect(SDL_Rect c) {
    return {c.x + 10, c.y + 75, c.w - 20, 32};
}
// Cargo 0 to 12 in two columns; compact panels close up the rows so that the three lines of the panel's help
// still fit below the grid in the lowest window.
inline SDL_Rect distributorCargoRect(SDL_Rect c, int cargo) {
    const int pitch = compactPanel(c) ? 38 : 48;
    return {c.x + 10 + 145 * (cargo % 2), c.y + 125 + pitch * (cargo / 2), 135, compactPanel(c) ? 34 : 40};
}
// Index 0 to 12 in three columns.
inline SDL_Rect sourceOptionRect(SDL_Rect m, int index) {
    return {m.x + 10 + 100 * (index % 3), m.y + 55 + 65 * (index / 3), 90, 60};
}
inline SDL_Rect sourceCargoOptionRect(SDL_Rect m, int index) {
    SDL_Rect r = sourceOptionRect(m, index);
    r.y += 25;
    return r;
}
inline SDL_Rect sourceToggleRect(SDL_Rect m) {
    return {m.x + 10, m.y + 25, 44, 19};
}
inline SDL_Rect producerTextRect(SDL_Rect m, int offsetY) {
    return {m.x + 10, m.y + offsetY, m.w - 76, 20};
}
inline SDL_Rect producerTextConfirmRect(SDL_Rect m, int offsetY) {
    return {m.x + m.w - 60, m.y + offsetY, 50, 20};
}
inline SDL_Rect storageOutputRect(SDL_Rect m) {
    return {m.x + 10, m.y + 390, 154, 24};
}
// Cargo 0 to 12 of the sensor's cargo picker, three columns whose rows grow with the panel.
inline SDL_Rect sensorCargoOptionRect(SDL_Rect m, int cargo) {
    const int colW = (m.w - 20) / 3;
    const int rowH = std::clamp((m.h - 62) / 5, 22, 60);
    return {m.x + 8 + (colW + 2) * (cargo % 3), m.y + 60 + rowH * (cargo / 3), colW, rowH - 2};
}
inline SDL_Rect counterTargetRect(SDL_Rect m) {
    return {m.x + 44, m.y + 130, m.w - 88, 22};
}
// The right-most 30 pixels of the target field.
inline SDL_Rect counterConfirmRect(SDL_Rect m) {
    const SDL_Rect field = counterTargetRect(m);
    return {field.x + field.w - 30, field.y, 30, field.h};
}
inline SDL_Rect cargoDeleteRect(SDL_Rect m) {
    return {m.x + 10, m.y + 165, m.w - 20, 32};
}
// Speed 0 to 5.
inline SDL_Rect beltSpeedOptionRect(SDL_Rect m, int speed) {
    return {m.x + 8 + 38 * speed, m.y + 29, 32, 32};
}
inline SDL_Rect beltPaintSpeedOptionRect(SDL_Rect m, int speed) {
    SDL_Rect r = beltSpeedOptionRect(m, speed);
    r.y += 60;
    return r;
}
// Index 0 to 3 in the order of DIRECTION_OPTIONS.
inline SDL_Rect directionOptionRect(SDL_Rect m, int index) {
    return {m.x + 8 + 76 * index, m.y + 90, 68, 52};
}
// Index 0 (automatic) to 4.
inline SDL_Rect beltPriorityOptionRect(SDL_Rect m, int index) {
    return {m.x + 8 + 59 * index, m.y + 116, 52, 32};
}
// Index 0 to 2.
inline SDL_Rect processorOptionRect(SDL_Rect m, int index) {
    return {m.x + 10 + 90 * index, m.y + 25, 80, 92};
}
inline SDL_Rect fillerOptionRect(SDL_Rect m) {
    return {m.x + 10, m.y + 25, m.w - 20, 92};
}
// Index 0 to 12 for the cargo filters, 13 for all, 14 for none; compact panels close up the rows.
inline SDL_Rect armOptionRect(SDL_Rect m, int index) {
    const bool compact = compactPanel(m);
    return {m.x + 10 + 100 * (index % 3), m.y + 25 + (compact ? 46 : 56) * (index / 3), 90, compact ? 42 : 50};
}
// The two grab sides (0, 1) and the open-orders box (2), 20 pixels below the filter grid.
inline SDL_Rect armGrabOptionRect(SDL_Rect m, int index) {
    const SDL_Rect last = armOptionRect(m, 12);
    return {m.x + 10 + 100 * index, last.y + last.h + 20, 90, 50};
}
// Return positions 0 to 2, 27 pixels below the grab sides.
inline SDL_Rect armReturnOptionRect(SDL_Rect m, int index) {
    const SDL_Rect grab = armGrabOptionRect(m, 0);
    return {m.x + 10 + 100 * index, grab.y + grab.h + 27, 90, 26};
}
// 16 pixels below the return positions.
inline SDL_Rect armSignalModeRect(SDL_Rect m) {
    const SDL_Rect ret = armReturnOptionRect(m, 0);
    return {m.x + 10, ret.y + ret.h + 16, m.w - 20, 30};
}

// ---------------------------------------------------------------------------------------------------------------
// Labels and modes

inline constexpr std::array<const char*, CARGO_COUNT> CARGO_LABELS{
    "STAMM",    "BRETTER",  "KOHLE",    "EISENERZ", "EISEN",  "STAHL",  "FL. LEER",
    "FL. BLAU", "EISENPL.", "STAHLPL.", "GRANULAT", "WASSER", "ZAHNRAD"};
inline constexpr std::array<const char*, CARGO_COUNT> CARGO_NAMES{
    "BAUMSTAMM",         "BRETTER",       "KOHLE",       "EISENERZ",    "EISENBARREN",     "STAHLBARREN",
    "LEERE FLASCHE",     "VOLLE FLASCHE", "EISENPLATTE", "STAHLPLATTE", "PLASTIKGRANULAT", "WASSER",
    "KUNSTSTOFF-ZAHNRAD"};

// The short label of cargo `index` (0 to 12; others give the first).
inline const char* cargoLabel(int index) {
    return CARGO_LABELS[index >= 0 && index < CARGO_COUNT ? index : 0];
}
inline const char* cargoName(CargoType cargo) {
    const int index = static_cast<int>(cargo);
    return CARGO_NAMES[index >= 0 && index < CARGO_COUNT ? index : 0];
}

inline const char* compassLabel(Dir d) {
    switch (d) {
    case N:
        return "NORD";
    case E:
        return "OST";
    case S:
        return "SUED";
    case W:
        return "WEST";
    default:
        return "";
    }
}

// The compass word of a camera view, 0 to 7 clockwise from north; any other index gives "OST".
inline const char* cameraCompassLabel(int direction) {
    static constexpr std::array<const char*, 8> WORDS{"NORD", "NORDOST",  "OST",  "SUEDOST",
                                                      "SUED", "SUEDWEST", "WEST", "NORDWEST"};
    return direction >= 0 && direction < 8 ? WORDS[direction] : "OST";
}

// The four directions of the direction panel in button order.
inline constexpr std::array<Dir, 4> DIRECTION_OPTIONS{N, E, S, W};

// The cargo of the smelter panel's option: ore, ingot, and coal for any other index.
inline CargoType smelterInput(int index) {
    return index == 0 ? IRON_ORE : index == 1 ? IRON_INGOT : COAL;
}

// The merge priority stored by the belt panel's option: 0 none (automatic); 1 to 4 name the sides N, E, S, W and
// store the travel direction of cargo arriving from that side.
inline Dir beltPriorityDirection(int index) {
    static constexpr std::array<Dir, 5> DIRS{NONE, S, W, N, E};
    return index >= 0 && index < 5 ? DIRS[index] : NONE;
}

// 0 automatic, 1 cargo rules, 2 signal choice.
inline int distributorMode(const Tile& tile) {
    return tile.distributorSignalControlled ? 2 : tile.distributorSmart ? 1 : 0;
}
inline bool setDistributorMode(Tile& tile, int mode) {
    if (mode == distributorMode(tile)) return false;
    tile.distributorSmart = mode == 1;
    tile.distributorSignalControlled = mode == 2;
    return true;
}
inline const char* distributorModeLabel(const Tile& tile) {
    if (tile.distributorSignalControlled) return "SIGNALWAHL: AUS A - EIN B";
    return tile.distributorSmart ? "REGELN AN" : "WECHSEL AUTOMATISCH";
}

// ---------------------------------------------------------------------------------------------------------------
// Machines overview

// Entry `slot` (0 at the top) of the machines overview, and how many slots fit into the content rectangle: an
// entry is shown only while its top lies more than 37 pixels above the content's bottom.
inline SDL_Rect machinesOverviewRowRect(SDL_Rect c, int slot) {
    return {c.x + 6, c.y + 42 + 42 * slot, c.w - 12, 40};
}
inline int machinesOverviewSlots(SDL_Rect c) {
    const int room = c.h - 79; // slot s fits while 42 * s < room
    return room > 0 ? (room + 41) / 42 : 0;
}
