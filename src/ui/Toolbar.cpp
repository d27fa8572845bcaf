/*
 * Lays out, hit-tests and draws a movable toolbar and the popup of its open tool group. Positions
 * derive from the toolbar corner (tx, ty) and, for popups, the window size (vw, vh); callers pass
 * these in, and no state is kept here. Tools and group buttons share one number range, and
 * toolRect maps both to rectangles. Drawing and toolAt both go through it, so they agree only when
 * given the same arguments. A popup's contents come from toolGroupTool, whose slot order
 * toolGroupSlot must mirror.
 */
#include "ui/Toolbar.h"

#include "render/BlendedFill.h"
#include "render/DrawnArea.h"
#include "render/Font.h"
#include "render/Geometry.h"
#include "render/ToolIcons.h"

#include <algorithm>

namespace {

constexpr int POPUP_OFFSET_X = TOOLBAR_W + TOOLBAR_GAP; // 232: the popup's left edge beside the toolbar
// Offset from the toolbar's top before toolGroupRect clamps the popup into the window.
constexpr int POPUP_OFFSET_Y = 267;
constexpr int POPUP_COLUMN_W = 168;
constexpr int POPUP_ROW_H = 48;
constexpr int POPUP_TITLE_H = 28;
constexpr int EDIT_ROW_Y = 333;
constexpr int EDIT_BUTTON_H = 32;
constexpr int BUILD_ROW_Y = 28;
constexpr int TIME_BUTTON_STEP = 28;
constexpr int TIME_BUTTON_W = 26;
constexpr int TIME_BUTTON_H = 24;

// The order in these tables is the popup order. toolGroupSlot computes the same positions from the
// enum values, so reordering a table or adding a tool means changing that function and toolGroup
// too.
constexpr std::array<Tool, 2> WATER_TOOLS{Tool::WATER_SOURCE, Tool::WATER_PIPE};
constexpr std::array<Tool, 5> POWER_TOOLS{Tool::COAL_GENERATOR, Tool::POWER_POLE, Tool::POWER_LINE, Tool::POWER_SUPPLY,
                                          Tool::DC_LINE};
constexpr std::array<Tool, 3> SIGNAL_TOOLS{Tool::SENSOR, Tool::SIGNAL_MEASURE_LINE, Tool::SIGNAL_CONTROL_LINE};
// The logic tools need no table because their values run without a gap from 28 to 39, which makes
// 12.
constexpr int LOGIC_TOOL_COUNT = static_cast<int>(Tool::LOGIC_RS) - static_cast<int>(Tool::LOGIC_AND) + 1;

constexpr int toolValue(Tool tool) {
    return static_cast<int>(tool);
}

// The edit-row column of DELETE, BELT_SPEED and DIRECTION, else -1.
int editColumn(int tool) {
    switch (tool) {
    case toolValue(Tool::DELETE):
        return 0;
    case toolValue(Tool::BELT_SPEED):
        return 1;
    case toolValue(Tool::DIRECTION):
        return 2;
    default:
        return -1;
    }
}

// Position in the build grid, or -1. BUILD_TOOLS holds group values as well as tools, so group
// buttons get a slot here too.
int buildSlot(int tool) {
    const auto found = std::find(BUILD_TOOLS.begin(), BUILD_TOOLS.end(), tool);
    return found == BUILD_TOOLS.end() ? -1 : static_cast<int>(found - BUILD_TOOLS.begin());
}

// Rows of a group's popup for its columns.
int toolGroupRows(int group, int columns) {
    const int count = toolGroupToolCount(group);
    return columns <= 0 ? count : (count + columns - 1) / columns;
}

// ---- Drawing ------------------------------------------------------------------------------------------------

void setColor(SDL_Renderer* r, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha = 255) {
    SDL_SetRenderDrawColor(r, red, green, blue, alpha);
}

void fillRect(SDL_Renderer* r, const SDL_Rect& rect) {
    fillRectBlendAware(r, rect);
}

void outlineRect(SDL_Renderer* r, const SDL_Rect& rect) {
    drawRectOpaqueAware(r, rect);
}

// A label centred across the button at the given height.
void drawCentredLabel(SDL_Renderer* r, const char* label, const SDL_Rect& button, int dy) {
    drawKeptLabel(r, label, button.x + (button.w - GLYPH_ADVANCE * labelLength(label)) / 2, button.y + dy);
}

void drawBody(SDL_Renderer* r, int tx, int ty) {
    setColor(r, 18, 22, 27, 210);
    fillRect(r, toolbarRect(tx, ty));
    setColor(r, 114, 129, 138, 220);
    drawLineBlendAware(r, tx + TOOLBAR_W - 1, ty, tx + TOOLBAR_W - 1, ty + TOOLBAR_H);
    drawLineBlendAware(r, tx, ty + TOOLBAR_H - 1, tx + TOOLBAR_W - 1, ty + TOOLBAR_H - 1);
    drawLineBlendAware(r, tx, ty + TOOLBAR_HEADER_H, tx + TOOLBAR_W - 1, ty + TOOLBAR_HEADER_H);

    setColor(r, 221, 234, 239);
    drawKeptLabel(r, "BAUEN", tx + 8, ty + 7);
    // Three short strokes at the right of the header, inside the strip that toolbarDragRect
    // returns.
    for (const int x : {tx + 202, tx + 209, tx + 216}) drawLineOpaqueAware(r, x, ty + 7, x, ty + 12);
}

void drawBuildButtons(SDL_Renderer* r, Tool activeTool, int tx, int ty, int openGroup, int vw, int vh) {
    const int active = toolValue(activeTool);
    for (const int entry : BUILD_TOOLS) {
        const SDL_Rect button = toolRect(entry, tx, ty, vw, vh);
        // Entries from TOOL_COUNT upwards are group buttons, not tools, and must not be used as an
        // icon index.
        if (entry < TOOL_COUNT) {
            drawToolButton(r, entry, button, entry == active, nullptr);
            continue;
        }
        const bool selected = toolGroup(active) == entry;
        // A group button shows the active tool if it belongs to the group, else the group's first
        // tool. With POWER_POLE active, the power button shows icon 17; with BELT active it shows
        // icon 16.
        const int icon = selected ? active : toolValue(toolGroupTool(entry, 0));
        drawToolButton(r, icon, button, selected, toolGroupTitle(entry));
        setColor(r, 111, 215, 185);
        drawLabel(r, openGroup == entry ? "-" : "+", button.x + button.w - 9, button.y + 4, 1);
    }
}

void drawEditRow(SDL_Renderer* r, Tool activeTool, int tx, int ty, int vw, int vh) {
    static constexpr std::array<Tool, 3> TOOLS{Tool::DELETE, Tool::BELT_SPEED, Tool::DIRECTION};
    static constexpr std::array<const char*, 3> LABELS{"LOESCHEN", "BANDTEMPO", "RICHTUNG"};
    for (std::size_t i = 0; i < TOOLS.size(); ++i) {
        const Tool tool = TOOLS[i];
        // DELETE has a red outline at all times and a red fill while active; the other two use
        // green.
        const bool isDelete = tool == Tool::DELETE;
        const SDL_Rect button = toolRect(tool, tx, ty, vw, vh);
        if (tool != activeTool) {
            setColor(r, 43, 48, 54, 245);
        } else if (isDelete) {
            setColor(r, 125, 45, 45, 245);
        } else {
            setColor(r, 53, 89, 70, 245);
        }
        fillRect(r, button);
        if (isDelete) {
            setColor(r, 235, 125, 125);
        } else {
            setColor(r, 111, 215, 185);
        }
        outlineRect(r, button);
        drawCentredLabel(r, LABELS[i], button, 12);
    }
}

void drawTimeControls(SDL_Renderer* r, int tx, int ty, bool paused, int timeScale) {
    static constexpr std::array<const char*, TIME_CONTROL_COUNT> LABELS{"II", "1X", "2X", "4X", "1S"};
    for (int i = 0; i < TIME_CONTROL_COUNT; ++i) {
        const SDL_Rect button = timeControlRect(i, tx, ty);
        // Buttons 1 to 3 stand for the scales 1, 2 and 4, as 1 << (i - 1). While paused only
        // button 0 lights up, whatever the scale, and the last button, 1S, is never highlighted.
        const bool highlighted = (i == 0 && paused) || (i >= 1 && i <= 3 && !paused && timeScale == 1 << (i - 1));
        if (highlighted) {
            setColor(r, 53, 89, 70, 230);
        } else {
            setColor(r, 40, 47, 53, 230);
        }
        fillRect(r, button);
        if (highlighted) {
            setColor(r, 111, 215, 115);
        } else {
            setColor(r, 102, 113, 120);
        }
        outlineRect(r, button);
        setColor(r, 244, 246, 247);
        drawCentredLabel(r, LABELS[static_cast<std::size_t>(i)], button, 9);
    }
}

void drawPopup(SDL_Renderer* r, Tool activeTool, int group, int tx, int ty, int vw, int vh) {
    const SDL_Rect popup = toolGroupRect(group, tx, ty, vw, vh);
    // An unknown group yields an empty rectangle, so nothing is drawn for it.
    if (popup.w <= 0 || popup.h <= 0) return;
    setColor(r, 18, 22, 27, 250);
    fillRect(r, popup);
    setColor(r, 111, 215, 185);
    outlineRect(r, popup);
    drawKeptLabel(r, toolGroupTitle(group), popup.x + 8, popup.y + 7);
    for (int slot = 0; slot < toolGroupToolCount(group); ++slot) {
        const Tool tool = toolGroupTool(group, slot);
        drawToolButton(r, toolValue(tool), toolRect(tool, tx, ty, vw, vh), tool == activeTool, nullptr);
    }
}

} // namespace

const char* toolGroupTitle(int group) {
    switch (group) {
    case WATER_TOOL_GROUP:
        return "WASSER";
    case POWER_TOOL_GROUP:
        return "STROM";
    case SIGNAL_TOOL_GROUP:
        return "SIGNAL";
    case LOGIC_TOOL_GROUP:
        return "LOGIK";
    default:
        return "";
    }
}

int toolGroupToolCount(int group) {
    switch (group) {
    case WATER_TOOL_GROUP:
        return static_cast<int>(WATER_TOOLS.size());
    case POWER_TOOL_GROUP:
        return static_cast<int>(POWER_TOOLS.size());
    case SIGNAL_TOOL_GROUP:
        return static_cast<int>(SIGNAL_TOOLS.size());
    case LOGIC_TOOL_GROUP:
        return LOGIC_TOOL_COUNT;
    default:
        return 0;
    }
}

// Clamping keeps the table index valid: a slot past the end gives the last tool and a negative one
// the first. An unknown group gives RESERVED_TOOL_27, which has no button.
Tool toolGroupTool(int group, int slot) {
    const int count = toolGroupToolCount(group);
    slot = std::clamp(slot, 0, std::max(0, count - 1));
    switch (group) {
    case WATER_TOOL_GROUP:
        return WATER_TOOLS[static_cast<std::size_t>(slot)];
    case POWER_TOOL_GROUP:
        return POWER_TOOLS[static_cast<std::size_t>(slot)];
    case SIGNAL_TOOL_GROUP:
        return SIGNAL_TOOLS[static_cast<std::size_t>(slot)];
    case LOGIC_TOOL_GROUP:
        return static_cast<Tool>(toolValue(Tool::LOGIC_AND) + slot);
    default:
        return Tool::RESERVED_TOOL_27;
    }
}

// The inverse of toolGroupTool for grouped tools; -1 for anything else.
int toolGroupSlot(int tool) {
    switch (toolGroup(tool)) {
    case WATER_TOOL_GROUP:
        return tool - toolValue(Tool::WATER_SOURCE);
    case POWER_TOOL_GROUP:
        // The power tools are not contiguous: 16 to 18 give slots 0 to 2 by subtraction, but 40
        // and 41 would give 24 and 25, so their slots are set by hand.
        if (tool == toolValue(Tool::POWER_SUPPLY)) return 3;
        if (tool == toolValue(Tool::DC_LINE)) return 4;
        return tool - toolValue(Tool::COAL_GENERATOR);
    case SIGNAL_TOOL_GROUP:
        return tool - toolValue(Tool::SENSOR);
    case LOGIC_TOOL_GROUP:
        return tool - toolValue(Tool::LOGIC_AND);
    default:
        return -1;
    }
}

SDL_Rect toolbarRect(int tx, int ty) {
    return {tx, ty, TOOLBAR_W, TOOLBAR_H};
}

SDL_Rect toolbarDragRect(int tx, int ty) {
    return {tx, ty, TOOLBAR_W, TOOLBAR_HEADER_H};
}

// Only the logic popup wraps. At vh = 600, (600 - 82) / 48 = 10 rows fit, so 12 tools need (10 +
// 11) / 10 = 2 columns; at vh = 720 there is room for 13 rows and one column is enough. At least
// one row is assumed, which also prevents a division by zero in low windows.
int toolGroupColumns(int group, int vh) {
    if (group != LOGIC_TOOL_GROUP) return 1;
    const int rows = std::max(1, (vh - 82) / POPUP_ROW_H);
    return (rows + LOGIC_TOOL_COUNT - 1) / rows;
}

// Two logic columns at vh = 600 hold 6 rows, giving a height of 6 * 48 + 28 = 316. The width is
// capped at the window, and toolRect narrows the buttons to match.
SDL_Rect toolGroupRect(int group, int tx, int ty, int vw, int vh) {
    if (group < WATER_TOOL_GROUP || group > LOGIC_TOOL_GROUP) return {0, 0, 0, 0};
    const int columns = toolGroupColumns(group, vh);
    const int width = std::min(vw, columns * POPUP_COLUMN_W);
    const int height = toolGroupRows(group, columns) * POPUP_ROW_H + POPUP_TITLE_H;
    int x = tx + POPUP_OFFSET_X;
    if (x + width > vw) x = tx - width - TOOLBAR_GAP; // no room on the right: open to the left
    // After a flip to the left x can be negative, so it is clamped last. The inner max keeps the
    // upper bound from falling below 0, since std::clamp requires ordered bounds.
    x = std::clamp(x, 0, std::max(0, vw - width));
    const int y = std::clamp(ty + POPUP_OFFSET_Y, 0, std::max(0, vh - height - BOTTOM_BAR_SPACE));
    return {x, y, width, height};
}

// Takes tool and group values. Edit-row tools are tested first because toolGroup returns -1 for
// them as it does for build-grid entries. A value with no button gives an empty rectangle. A
// grouped tool gets its popup position whether or not that popup is open, so callers must check
// this themselves.
SDL_Rect toolRect(int tool, int tx, int ty, int vw, int vh) {
    if (const int column = editColumn(tool); column >= 0) {
        return {tx + TOOLBAR_GAP + column * (TOOL_BUTTON_W + TOOLBAR_GAP), ty + EDIT_ROW_Y, TOOL_BUTTON_W,
                EDIT_BUTTON_H};
    }
    const int group = toolGroup(tool);
    if (group < 0) {
        const int slot = buildSlot(tool);
        if (slot < 0) return {0, 0, 0, 0};
        return {tx + TOOLBAR_GAP + (slot % TOOLBAR_COLUMNS) * (TOOL_BUTTON_W + TOOLBAR_GAP),
                ty + BUILD_ROW_Y + (slot / TOOLBAR_COLUMNS) * (TOOL_BUTTON_H + TOOLBAR_ROW_GAP), TOOL_BUTTON_W,
                TOOL_BUTTON_H};
    }
    const SDL_Rect g = toolGroupRect(group, tx, ty, vw, vh);
    const int columns = toolGroupColumns(group, vh);
    const int slot = toolGroupSlot(tool);
    // The width left after one gap before each column and one at the right edge, shared equally
    // among the columns.
    const int bw = (g.w - columns * TOOLBAR_GAP - TOOLBAR_GAP) / columns;
    return {g.x + TOOLBAR_GAP + (slot % columns) * (bw + TOOLBAR_GAP),
            g.y + POPUP_TITLE_H + (slot / columns) * POPUP_ROW_H, bw, TOOL_BUTTON_H};
}

// Returns a tool value, a group value (43 to 46) for a group button, or -1. Check for a group
// before casting the result to Tool.
int toolAt(int px, int py, int tx, int ty, int openGroup, int vw, int vh) {
    if (openGroup >= 0 && containsPoint(toolGroupRect(openGroup, tx, ty, vw, vh), px, py)) {
        for (int slot = 0; slot < toolGroupToolCount(openGroup); ++slot) {
            const Tool tool = toolGroupTool(openGroup, slot);
            if (containsPoint(toolRect(tool, tx, ty, vw, vh), px, py)) return toolValue(tool);
        }
        // A press on the popup's title or between its buttons ends here, so it cannot reach a
        // toolbar button the popup covers.
        return -1;
    }
    for (int value = 0; value <= LOGIC_TOOL_GROUP; ++value) {
        // Grouped tools are skipped because toolRect places them even while their popup is closed;
        // testing them would hit invisible buttons.
        if (toolGroup(value) < 0 && containsPoint(toolRect(value, tx, ty, vw, vh), px, py)) return value;
    }
    return -1;
}

bool inToolbar(int px, int py, int tx, int ty, int openGroup, int vw, int vh) {
    return containsPoint(toolbarRect(tx, ty), px, py) ||
           (openGroup >= 0 && containsPoint(toolGroupRect(openGroup, tx, ty, vw, vh), px, py));
}

SDL_Rect timeControlRect(int index, int tx, int ty) {
    return {tx + TOOLBAR_GAP + index * TIME_BUTTON_STEP, ty + TOOLBAR_H - 28, TIME_BUTTON_W, TIME_BUTTON_H};
}

// The buttons are 26 wide at a step of 28, so a press in the 2-pixel gap between them gives -1.
int timeControlAt(int px, int py, int tx, int ty) {
    for (int i = 0; i < TIME_CONTROL_COUNT; ++i) {
        if (containsPoint(timeControlRect(i, tx, ty), px, py)) return i;
    }
    return -1;
}

// Moves the corner in place so the toolbar stays in the window and above the strip kept free at
// the bottom. If the window is too small, the corner goes to 0 and the toolbar runs over the right
// or bottom edge.
void clampToolbarPosition(int& tx, int& ty, int vw, int vh) {
    const SDL_Rect r = toolbarRect(tx, ty);
    tx = std::clamp(tx, 0, std::max(0, vw - r.w));
    ty = std::clamp(ty, 0, std::max(0, vh - r.h - BOTTOM_BAR_SPACE));
}

// A negative openGroup means no popup. Blending is switched on first because the body and button
// fills are translucent, and the renderer is left with blending off, whatever mode it had before.
void drawToolbar(SDL_Renderer* renderer, Tool activeTool, int tx, int ty, bool paused, int timeScale, int openGroup,
                 int vw, int vh) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    drawBody(renderer, tx, ty);
    drawBuildButtons(renderer, activeTool, tx, ty, openGroup, vw, vh);
    setColor(renderer, 150, 168, 178);
    drawKeptLabel(renderer, "BEARBEITEN", tx + 8, ty + 319);
    drawKeptLabel(renderer, "SIMULATION", tx + 8, ty + 377);
    drawEditRow(renderer, activeTool, tx, ty, vw, vh);
    drawTimeControls(renderer, tx, ty, paused, timeScale);
    // Drawn last so that the popup covers the toolbar wherever clamping makes the two overlap,
    // matching toolAt, which tests the popup first.
    if (openGroup >= 0) drawPopup(renderer, activeTool, openGroup, tx, ty, vw, vh);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}
