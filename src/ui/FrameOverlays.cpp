/*
 * Draws the layers that lie over the map in a frame, from warning boxes on stuck cargo to the text
 * line beside the pointer, and works out from the same inputs when and where that line shows.
 * Pixel positions become tiles by adding the camera and dividing by the tile size; tiles become
 * pixels the other way round. Whether a paste, wire or move fits is decided by the caller, and the
 * code here only turns those flags into colours. The clip rectangle ties the calls together: the
 * markers leave it as they found it, while the minimap and status line steps remove it. Text
 * buffers in the scratch struct are reused between frames.
 */
#include "ui/FrameOverlays.h"

#include "Localization.h"
#include "render/CableDrawing.h"
#include "render/Font.h"
#include "render/Geometry.h"
#include "render/Minimap.h"
#include "ui/Menu.h"
#include "ui/SidebarLayout.h"
#include "ui/Toolbar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// Besides marking a gesture that fits, this colour outlines the copy rectangle and the selected
// machine, frames the status line and colours the blueprint message.
constexpr SDL_Color VALID{111, 215, 185, 255};
constexpr SDL_Color INVALID{230, 85, 85, 255};
constexpr SDL_Color HELP_TEXT{235, 239, 241, 255};
// Height of the strip at the bottom of the view in which the pointer gets no status line.
constexpr int BOTTOM_BAR_H = 54;

void setColor(SDL_Renderer* r, SDL_Color c) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
}

void setColor(SDL_Renderer* r, Uint8 red, Uint8 green, Uint8 blue) {
    SDL_SetRenderDrawColor(r, red, green, blue, 255);
}

void outline(SDL_Renderer* r, SDL_Rect rect, SDL_Color c) {
    setColor(r, c);
    SDL_RenderDrawRect(r, &rect);
}

// Division rounding down instead of toward zero, so that pixels left of or above the map don't
// fall into tile 0. With a = -1 and b = 32, C++ gives quotient 0 and remainder -1; the signs
// differ, so the result becomes -1. b must not be zero.
int floorDiv(int a, int b) {
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// The tile may lie outside the map, so callers must not use it as an index unchecked. With cameraX
// -20, x 10 and tile size 32, the sum is -10 and the column is -1. The lower bound of 1 keeps a
// zero tile size from dividing by zero.
std::pair<int, int> tileUnder(const FrameOverlayInputs& in, int x, int y) {
    const int s = std::max(1, in.tileSize);
    return {floorDiv(x + in.cameraX, s), floorDiv(y + in.cameraY, s)};
}

// A tile's rectangle shrunk by one pixel on every side.
SDL_Rect insetTile(const FrameOverlayInputs& in, int x, int y) {
    const int s = in.tileSize;
    // Tile 3 at size 32 with cameraX 10 starts at 96 - 10 + 1 = 87 and is 30 pixels wide, so the
    // outlines of neighbouring tiles don't touch.
    return {x * s - in.cameraX + 1, y * s - in.cameraY + 1, s - 2, s - 2};
}

// The right and bottom edges are exclusive, and the default pointer of -1 counts as outside.
bool pointerInView(const FrameOverlayInputs& in) {
    return in.pointerX >= 0 && in.pointerX < in.viewportW && in.pointerY >= 0 && in.pointerY < in.viewportH;
}

bool pointerOverToolbar(const FrameOverlayInputs& in) {
    return inToolbar(in.pointerX, in.pointerY, in.toolbarX, in.toolbarY, in.openToolGroup, in.viewportW, in.viewportH);
}

bool pointerInMinimap(const FrameOverlayInputs& in) {
    return in.minimapVisible && containsPoint(minimapRect(in.viewportW, in.viewportH), in.pointerX, in.pointerY);
}

// ---------------------------------------------------------------------------------------------------------------
// Markers and previews

void drawBlockedCargo(SDL_Renderer* r, const FrameOverlayInputs& in) {
    if (!in.diagnostics) return;
    const Game& game = *in.game;
    const int s = in.tileSize;
    for (const Item& item : game.items) {
        // The reason doubles as the flag: an empty one means the item isn't blocked and gets no
        // marker.
        const std::string_view reason = game.blockReason(item);
        if (reason.empty()) continue;
        const SDL_Rect marker{
            static_cast<int>(std::lround((item.visualX + 0.5f) * static_cast<float>(s))) - in.cameraX + 2,
            static_cast<int>(std::lround((item.visualY + 0.5f) * static_cast<float>(s))) - in.cameraY + 2, s - 4,
            s - 4};
        setColor(r, 239, 91, 91);
        SDL_RenderDrawRect(r, &marker);
        drawLabel(r, "!", marker.x + marker.w - 7, marker.y + 3, 1);
        drawLabel(r, reason, marker.x, marker.y - 10, 1);
    }
}

// A running drag wins over a paste. The paste footprint also needs a non-empty blueprint and the
// pointer inside the view, whereas the drag rectangle is drawn wherever the pointer is.
void drawBlueprintPreview(SDL_Renderer* r, const FrameOverlayInputs& in) {
    const int s = in.tileSize;
    if (in.blueprintDragging) {
        // The corners may come in either order. Dragging from column 5 to column 2 gives a left
        // edge at column 2 and a width of |2 - 5| + 1 = 4 tiles, since both end tiles belong to
        // the area.
        const SDL_Rect area{std::min(in.blueprintStartX, in.blueprintEndX) * s - in.cameraX,
                            std::min(in.blueprintStartY, in.blueprintEndY) * s - in.cameraY,
                            (std::abs(in.blueprintEndX - in.blueprintStartX) + 1) * s,
                            (std::abs(in.blueprintEndY - in.blueprintStartY) + 1) * s};
        outline(r, area, VALID);
    } else if (in.blueprintPasting && in.blueprint != nullptr && !in.blueprint->empty() && pointerInView(in)) {
        // The tile under the pointer becomes the top left corner of the footprint, which grows
        // right and down from there.
        const auto [tx, ty] = tileUnder(in, in.pointerX, in.pointerY);
        const SDL_Rect footprint{tx * s - in.cameraX, ty * s - in.cameraY, in.blueprint->width * s,
                                 in.blueprint->height * s};
        outline(r, footprint, in.pasteFits ? VALID : INVALID);
    }
}

// A wire that fits is drawn along the route computed for the proposed connection; otherwise there
// is just a straight line to the pointer in the invalid colour.
void drawDraggedWire(SDL_Renderer* r, const FrameOverlayInputs& in) {
    if (!in.signalDragShown) return;
    const int s = in.tileSize;
    const SDL_Color colour = !in.signalDragFits ? INVALID : in.signalDragDc ? dcCableColor(true, true) : VALID;
    if (in.signalDragFits) {
        const auto pins = signalCableEndpoints(*in.game, in.signalDragProposed, in.cameraX, in.cameraY, s);
        if (in.signalDragDc) {
            // The 5 V wire is drawn between the first and last points of its traced route rather
            // than between the pins, so the route must hold at least one point.
            const CableRoute route = dcCableTracePath(pins[0].x, pins[0].y, pins[1].x, pins[1].y, s);
            drawSignalCable(r, route.front().x, route.front().y, route.back().x, route.back().y, colour, s, &route,
                            false);
        } else {
            const CableRoute route = signalLinkPath(*in.game, in.signalDragProposed, in.cameraX, in.cameraY, s);
            drawSignalCable(r, pins[0].x, pins[0].y, pins[1].x, pins[1].y, colour, s, &route, false);
        }
    } else {
        setColor(r, colour);
        // Multiplying before halving gives the tile's centre in whole numbers: tile 3 at size 32
        // gives 7 * 32 / 2 = 112, before the camera is taken off. At an odd size the half pixel is
        // dropped.
        SDL_RenderDrawLine(r, (2 * in.signalDragX + 1) * s / 2 - in.cameraX,
                           (2 * in.signalDragY + 1) * s / 2 - in.cameraY, in.signalDragMouseX, in.signalDragMouseY);
    }
    // Only a 5 V drag also outlines the tile under the pointer; a signal wire shows its state by
    // its own colour.
    if (in.signalDragDc) {
        const auto [tx, ty] = tileUnder(in, in.signalDragMouseX, in.signalDragMouseY);
        outline(r, insetTile(in, tx, ty), in.signalDragFits ? VALID : INVALID);
    }
}

void drawMovedWireEnd(SDL_Renderer* r, const FrameOverlayInputs& in) {
    if (!in.movingCableShown) return;
    const SDL_Color colour = in.movingCableFits ? VALID : INVALID;
    setColor(r, colour);
    // The staying end is already a screen point, so no camera offset is applied to it here.
    SDL_RenderDrawLine(r, in.movingCableStay.x, in.movingCableStay.y, in.movingCableX, in.movingCableY);
    const auto [tx, ty] = tileUnder(in, in.movingCableX, in.movingCableY);
    outline(r, insetTile(in, tx, ty), colour);
}

void drawMovedControl(SDL_Renderer* r, const FrameOverlayInputs& in) {
    if (!in.movingControlActive || in.movingControl == nullptr) return;
    const Game::ControlMove& move = *in.movingControl;
    // The whole machine shifts by the distance from its anchor to the target. With the anchor at
    // (4, 4) and the target at (6, 3), a cell at (5, 4) is outlined at (7, 3). The cells share one
    // colour because the dry run judges the move as a whole.
    const int dx = in.movingControlTargetX - move.anchorX;
    const int dy = in.movingControlTargetY - move.anchorY;
    const SDL_Color colour = in.moveFits ? VALID : INVALID;
    for (const Game::ControlMove::Cell& cell : move.cells) {
        outline(r, insetTile(in, cell.x + dx, cell.y + dy), colour);
    }
}

} // namespace

// The order of menuTiles decides if several menus are open: the first open one wins, and the
// selected machine is used only when none is.
std::pair<int, int> outlinedControl(const FrameOverlayInputs& in) {
    for (const OpenMenuTile& menu : in.menuTiles) {
        if (menu.open) return {menu.x, menu.y};
    }
    return {in.selectedControlX, in.selectedControlY};
}

void drawMarkersAndPreviews(SDL_Renderer* r, const FrameOverlayInputs& in) {
    // The helpers below dereference the game without testing it again, so this check has to come
    // before them.
    if (r == nullptr || in.game == nullptr || in.tileSize <= 0) return;
    drawBlockedCargo(r, in);
    drawBlueprintPreview(r, in);
    drawDraggedWire(r, in);
    drawMovedWireEnd(r, in);
    drawMovedControl(r, in);
    const auto [sx, sy] = outlinedControl(in);
    // With nothing selected the tile is (-1, -1), which the grid test filters out.
    if (in.game->inGrid(sx, sy)) outline(r, insetTile(in, sx, sy), VALID);
}

void drawFrameMinimap(SDL_Renderer* r, const FrameOverlayInputs& in) {
    if (r == nullptr || in.game == nullptr) return;
    // The clip goes before the visibility test, so the side panel drawn later isn't cut to the map
    // view even when the minimap is hidden.
    SDL_RenderSetClipRect(r, nullptr);
    if (!in.minimapVisible) return;
    drawMinimap(r, *in.game, minimapRect(in.viewportW, in.viewportH), in.cameraX, in.cameraY, in.tileSize, in.viewportW,
                in.viewportH, in.controlWarnings);
}

// Below the title and power button, exactly one of three contents is drawn: the close button, the
// help for the signal line tool, or the general help. The close button comes first, so an open
// panel suppresses both help texts.
void drawSidePanelHead(SDL_Renderer* r, const FrameOverlayInputs& in) {
    if (r == nullptr) return;
    const SDL_Rect panel = in.panel;
    setColor(r, 29, 34, 40);
    SDL_RenderFillRect(r, &panel);
    setColor(r, 76, 98, 109);
    SDL_RenderDrawLine(r, panel.x, 0, panel.x, panel.h);
    setColor(r, 221, 234, 239);
    drawKeptLabel(r, "INFORMATIONEN", panel.x + 10, 16);

    const SDL_Rect power = powerOverviewButtonRect(panel);
    drawMenuOption(r, power, in.powerOverviewOpen ? MenuOptionState::Selected : MenuOptionState::Normal);
    // Labels use the renderer's current colour, so it is set again after the button, whose drawing
    // may have changed it.
    setColor(r, HELP_TEXT);
    drawKeptLabel(r, "STROM P", power.x + 10, power.y + 10);

    const int x = panel.x + 10;
    const int width = panel.w - 20;
    if (in.closeButtonShown) {
        const SDL_Rect close = sidebarCloseRect(panel);
        drawMenuOption(r, close, MenuOptionState::Normal);
        setColor(r, HELP_TEXT);
        drawKeptLabel(r, "X", close.x + 9, close.y + 8);
    } else if (in.activeTool == Tool::SIGNAL_CONTROL_LINE) {
        // No colour is set here; the heading and help carry on with the one chosen for the power
        // button's label.
        drawKeptLabel(r, "SCHALTLEITUNG", x, 65);
        drawFixedPanelText(r,
                           "SCHALTLEITUNG: ZUERST AUSGANG, DANN EINGANG. OBEN A, UNTEN B. FREIE EINGAENGE SIND AUS. "
                           "KEINE RUECKKOPPLUNGEN.",
                           x, 100, width, true);
        if (in.controlMessage != nullptr && !in.controlMessage->empty()) {
            setColor(r, 255, 220, 110);
            drawPanelText(r, *in.controlMessage, x, 200, width, true);
        }
    } else {
        setColor(r, HELP_TEXT);
        drawKeptLabel(r, "CONTROL AUSWAEHLEN", x, 65);
        drawFixedPanelText(r, "LINKSKLICK AUF EIN CONTROL ZEIGT EINSTELLUNGEN UND BESTAENDE.", x, 90, width, true);
        drawFixedPanelText(r, "LINKSKLICK AUF EIN FOERDERGUT ZEIGT TYP UND ID.", x, 150, width, true);
        drawKeptLabel(r, "SHIFT UND LINKSKLICK: WERKZEUG", x, 215);
        drawKeptLabel(r, "RECHTSZIEHEN: VERSCHIEBEN", x, 245);
        drawKeptLabel(r, "SHIFT UND RECHTSZIEHEN: LOESCHEN", x, 263);
        drawKeptLabel(r, "STRG-Z UNDO   F5 SPEICHERN   F9 LADEN", x, 285);
        drawKeptLabel(r, "D DIAGNOSE   M MINIKARTE   S STATISTIK", x, 320);
        drawKeptLabel(r, "I MASCHINENUEBERSICHT", x, 340);
        drawKeptLabel(r, "STRG-C KOPIEREN   STRG-V EINFUEGEN", x, 360);
        drawKeptLabel(r, "PUNKT: EINZELSCHRITT BEI PAUSE", x, 380);
        drawKeptLabel(r, "WARNUNG F VOLL   K KOHLE   A AUSGANG   X AUS", x, 400);
        if (in.diagnostics) {
            setColor(r, 239, 91, 91);
            drawKeptLabel(r, "DIAGNOSE AKTIV: ! ZEIGT BLOCKIERTE GUETER", x, 410);
        }
        if (in.blueprintMessage != nullptr && !in.blueprintMessage->empty()) {
            setColor(r, VALID);
            drawPanelText(r, *in.blueprintMessage, x, 425, width, true);
        }
    }
}

// The mode flags are tested before the pointer, so a drag or open menu hides the line wherever the
// pointer is.
bool statusLineWanted(const FrameOverlayInputs& in) {
    if (in.languageMenuOpen || in.mapMenuOpen || in.buildingLeft || in.deletingLeft || in.panning ||
        in.toolbarDragging || in.movingControlActive || in.blueprintSelecting || in.blueprintPasting) {
        return false;
    }
    const int mx = in.pointerX;
    const int my = in.pointerY;
    // With a view 720 pixels high, the last row that qualifies is 665, as the bottom 54 are left
    // out.
    if (mx < 0 || my < 0 || mx >= in.viewportW || my >= in.viewportH - BOTTOM_BAR_H) return false;
    if (pointerOverToolbar(in) || pointerInMinimap(in)) return false;
    if (in.globalSettingsOpen && containsPoint(in.globalSettingsPanel, mx, my)) return false;
    return true;
}

// Each character takes 6 pixels, with 8 of padding on both sides: 20 characters make 136. In a
// view 800 wide, a pointer at x 790 asks for 804 and is held at 664. The lower limit of viewportH
// - 80 puts the box's bottom edge 56 pixels above the view's end, clear of the bottom bar. The
// inner max calls keep clamp's upper bound from falling below 0, which clamp doesn't allow; a box
// wider than the view then starts at 0 and runs over.
SDL_Rect statusLineBox(int pointerX, int pointerY, int n, int viewportW, int viewportH) {
    const int width = n * 6 + 16;
    return {std::clamp(pointerX + 14, 0, std::max(0, viewportW - width)),
            std::clamp(pointerY + 22, 0, std::max(0, viewportH - 80)), width, 24};
}

// The returned reference points into scratch, so the text lasts only until the next call with the
// same scratch.
const std::string& statusLineText(const FrameOverlayInputs& in, FrameOverlayScratch& scratch) {
    scratch.status.clear();
    if (in.game == nullptr || !statusLineWanted(in)) return scratch.status;
    const auto [tx, ty] = tileUnder(in, in.pointerX, in.pointerY);
    // The machine buffer isn't cleared here, so the test for empty relies on this call overwriting
    // it.
    in.game->machineStatus(tx, ty, scratch.machine);
    if (scratch.machine.empty()) return scratch.status;
    if (in.paused) scratch.status = "PAUSE - ";
    scratch.status += scratch.machine;
    return scratch.status;
}

void drawStatusLine(SDL_Renderer* r, const FrameOverlayInputs& in, FrameOverlayScratch& scratch) {
    if (r == nullptr) return;
    const std::string& text = statusLineText(in, scratch);
    if (text.empty()) return;
    SDL_RenderSetClipRect(r, nullptr);
    // The width follows the length of the translated text, not text.size(), because drawLabel
    // translates what it is given.
    const SDL_Rect box = statusLineBox(in.pointerX, in.pointerY, labelLength(text), in.viewportW, in.viewportH);
    setColor(r, 18, 26, 32);
    SDL_RenderFillRect(r, &box);
    outline(r, box, VALID);
    drawLabel(r, text, box.x + 8, box.y + 8, 1);
}
