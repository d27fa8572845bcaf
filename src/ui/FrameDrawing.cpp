/*
 * Draws one frame of the map onto an SDL renderer as a fixed stack of layers, where a later layer
 * covers an earlier one. drawMapLayers clears the window, clips to the map view, works out the
 * visible tiles and then runs the layer helpers in numbered order. The wire layers turn links into
 * CableCall entries in the shared scratch list and hand it over before the next wire layer clears
 * it. The layers also share the renderer's draw colour, blend mode and clip, so a helper that
 * changes the blend mode or narrows the clip has to put it back. The game is only read here, which
 * lets item indexes and per-frame tables stay valid for the whole frame.
 */
#include "ui/FrameDrawing.h"

#include "editing/MultiSelection.h"
#include "game/Game.h"
#include "render/BridgeDrawing.h"
#include "render/CableDrawing.h"
#include "render/Coordinates.h"
#include "render/DrawnArea.h"
#include "render/Font.h"
#include "render/LogicArtwork.h"
#include "render/Minimap.h"
#include "render/ProcessorPainters.h"
#include "render/ScaledPictures.h"
#include "render/SpriteAtlas.h"
#include "render/TilePainter.h"
#include "render/TransportPainters.h"
#include "render/WaterPipes.h"
#include "ui/SidebarLayout.h"
#include "ui/Toolbar.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The colour stays set on the renderer until the next call, so lines drawn after a helper that
// sets its own colour need theirs set again.
void setColor(SDL_Renderer* r, Uint8 red, Uint8 green, Uint8 blue, Uint8 alpha = 255) {
    SDL_SetRenderDrawColor(r, red, green, blue, alpha);
}

// Opaque fill. It leaves its own colour as the renderer's draw colour.
void fillRect(SDL_Renderer* r, SDL_Rect rect, Uint8 red, Uint8 green, Uint8 blue) {
    setColor(r, red, green, blue);
    SDL_RenderFillRect(r, &rect);
}

// There is no lower limit on the result: a 32-pixel tile inset by 3 is 26 wide, but a rectangle
// narrower than twice `by` gets a negative size. Use insetAtLeastOne where the rectangle can be
// tiny.
SDL_Rect inset(SDL_Rect rect, int by) {
    return {rect.x + by, rect.y + by, rect.w - 2 * by, rect.h - 2 * by};
}

// A rectangle shrunk by one pixel on every side, never thinner than one pixel.
SDL_Rect insetAtLeastOne(SDL_Rect rect) {
    return {rect.x + 1, rect.y + 1, std::max(1, rect.w - 2), std::max(1, rect.h - 2)};
}

// The halving is whole-number: side 5 around 10 covers 8 to 12, while side 4 covers 8 to 11, so an
// even square reaches one pixel further to the left and top.
SDL_Rect centredSquare(int cx, int cy, int side) {
    return {cx - side / 2, cy - side / 2, side, side};
}

int roundToInt(float v) {
    return roundHalfAway(v);
}

// Outlines the tile rectangle at the insets 1, 2 and 3 in the selection colour.
void outlineSelected(SDL_Renderer* r, SDL_Rect rect) {
    setColor(r, 80, 220, 235);
    for (int i = 1; i <= 3; ++i) {
        const SDL_Rect ring = inset(rect, i);
        SDL_RenderDrawRect(r, &ring);
    }
}

bool pointerOverToolbar(const MapLayerInputs& in) {
    return inToolbar(in.pointerX, in.pointerY, in.toolbarX, in.toolbarY, in.openToolGroup, in.viewportW, in.viewportH);
}

// Rounds down rather than towards zero, so a pointer left of or above the map gives a negative
// tile and not tile 0. With tile size 32, camera -40 and pointer 10, -30 / 32 becomes -1. The
// result can lie outside the grid, so callers check inGrid before reading the tile.
std::pair<int, int> pointerTile(const MapLayerInputs& in) {
    const double s = in.tileSize;
    return {static_cast<int>(std::floor((in.pointerX + in.cameraX) / s)),
            static_cast<int>(std::floor((in.pointerY + in.cameraY) / s))};
}

// ---------------------------------------------------------------------------------------------------------------
// Wires

// One measure or control wire: in the lower pass every unselected wire dimmed, in the upper pass the pads of
// every unselected wire again (a pin on a machine always shows) and the selected machine's wires bright.
void addSignalLink(std::vector<CableCall>& calls, const MapLayerInputs& in, bool foreground,
                   const PowerConnection& link, SDL_Color color, bool sensorSelected) {
    // The selected machine's wires are left out of the lower pass because the upper pass draws
    // them in full, above the machines.
    if (!foreground && sensorSelected) return;
    const Game& game = *in.game;
    const int s = in.tileSize;
    const auto points = signalCableEndpoints(game, link, in.cameraX, in.cameraY, s);
    // A selected wire moves halfway to white and any other keeps three quarters of its brightness:
    // a channel of 83 becomes 83 + 172 / 2 = 169 or 83 * 3 / 4 = 62. The sums are done as int, so
    // 255 * 3 does not overflow before the cast back to a byte.
    const auto shade = [sensorSelected](Uint8 c) {
        return static_cast<Uint8>(sensorSelected ? c + (255 - c) / 2 : c * 3 / 4);
    };
    CableCall& call = calls.emplace_back();
    call.padsOnly = foreground && !sensorSelected;
    call.ax = points[0].x;
    call.ay = points[0].y;
    call.bx = points[1].x;
    call.by = points[1].y;
    call.color = SDL_Color{shade(color.r), shade(color.g), shade(color.b), color.a};
    call.size = s;
    call.route = signalLinkPath(game, link, in.cameraX, in.cameraY, s);
}

// The wires of one layer go through the scratch canvas unless the frame is drawn the plain way.
PixelCanvas* startCanvas(SDL_Renderer* r, MapLayerScratch& scratch) {
    // Null means drawing without the canvas: either the plain way is asked for, in which case
    // begin is not called at all, or begin failed.
    return !scratch.plain && scratch.canvas.begin(r) ? &scratch.canvas : nullptr;
}

// Which of the scratch's kept wire layers each wire layer uses.
enum WireLayer { SIGNAL_BELOW = 0, DC_CABLES = 1, POWER_CABLES = 2, SIGNAL_ABOVE = 3 };

// Draws what the caller has just collected in scratch.cableCalls, so it has to run before another
// wire layer refills that list. The layer's number is its index into keptWires, so a new WireLayer
// value needs a slot of its own there; two layers sharing one slot would share what is kept.
void drawLayerCables(SDL_Renderer* r, MapLayerScratch& scratch, WireLayer layer) {
    PixelCanvas* canvas = startCanvas(r, scratch);
    KeptWires* kept = scratch.keepWires ? &scratch.keptWires[static_cast<std::size_t>(layer)] : nullptr;
    drawCables(r, canvas, scratch.cableCalls, !scratch.plain, kept);
}

// Runs twice per frame, once below the machines and once above them. Both passes build the same
// links with the same colours, and addSignalLink decides from `foreground` and the selection
// whether a wire is skipped, drawn with its pads only or drawn in full.
void drawSignalNetwork(SDL_Renderer* r, const MapLayerInputs& in, bool foreground, MapLayerScratch& scratch) {
    const Game& game = *in.game;
    std::vector<CableCall>& calls = scratch.cableCalls;
    calls.clear();
    // A wire counts as selected only while the control panel is open; with the panel closed, the
    // last selected coordinates have no effect.
    const auto selected = [&in](const PowerConnection& link) {
        return in.controlInfoOpen && signalLinkSelected(link, in.selectedControlX, in.selectedControlY);
    };
    for (const PowerConnection& link : game.signalMeasureConnections) {
        addSignalLink(calls, in, foreground, link, {255, 211, 63, 255}, selected(link));
    }
    for (const PowerConnection& link : game.signalConnections) {
        // Both end tiles are read just below, so a link with either end off the grid is skipped
        // first.
        if (!game.inGrid(link.ax, link.ay) || !game.inGrid(link.bx, link.by)) continue;
        const Tile& source = game.at(link.ax, link.ay);
        const Tile& target = game.at(link.bx, link.by);
        const bool cameraSource = source.type == SENSOR && source.sensorCameraEnabled;
        const bool pushedTarget = target.type == EJECTOR || isArmTile(target.type);
        // A camera driving an ejector or arm lights its wire only during a matched flash; every other wire into
        // a machine shows whether the machine is switched on.
        const bool cameraSignalActive =
            cameraSource && pushedTarget && source.sensorCameraFlash > 0.0f && source.sensorCameraFlashMatched;
        bool active = false;
        if (isLogicControl(target.type)) {
            // A logic target shows the signal itself, taken from the source at this link's output,
            // so two wires leaving one source by different outputs can differ in colour.
            active = Game::signalValue(source, link.output);
        } else {
            // For a camera wired to an ejector or arm the second half is false, so only a matched
            // flash lights the wire: with sensorCameraFlash at 0 it stays dark green even though
            // the target is switched on.
            active = cameraSignalActive || (!(cameraSource && pushedTarget) && Game::signalTargetEnabled(target));
        }
        addSignalLink(calls, in, foreground, link, active ? SDL_Color{83, 226, 101, 255} : SDL_Color{39, 104, 54, 255},
                      selected(link));
    }
    drawLayerCables(r, scratch, foreground ? SIGNAL_ABOVE : SIGNAL_BELOW);
}

// Collects the direct-current cables in one pass. The colour depends on two things found per link:
// whether the network at its first end has enough capacity, and whether the cable is emphasized.
void drawDcCables(SDL_Renderer* r, const MapLayerInputs& in, MapLayerScratch& scratch) {
    const Game& game = *in.game;
    std::vector<CableCall>& calls = scratch.cableCalls;
    calls.clear();
    const int s = in.tileSize;
    // -1 stands for no network to emphasize. The test for >= 0 further down is needed because a
    // node whose dcNetwork is -1 would otherwise match it.
    int visibleDcNetwork = -1;
    if (in.controlInfoOpen && in.selectedControlType == POWER_SUPPLY &&
        game.inGrid(in.selectedControlX, in.selectedControlY)) {
        visibleDcNetwork = game.at(in.selectedControlX, in.selectedControlY).dcNetwork;
    }
    for (std::size_t i = 0; i < game.dcConnections.size(); ++i) {
        const PowerConnection& link = game.dcConnections[i];
        if (!game.inGrid(link.ax, link.ay)) continue;
        const Tile& node = game.at(link.ax, link.ay);
        // With the cable tool in hand or a cable being drawn, all the cables are emphasized.
        // Otherwise only those of the selected supply's network are, plus the one cable being
        // moved, which is known by its index in dcConnections.
        const bool emphasized = in.activeTool == Tool::DC_LINE || in.drawingDc ||
                                (visibleDcNetwork >= 0 && node.dcNetwork == visibleDcNetwork) ||
                                in.movingDcCable == static_cast<int>(i);
        // Powered needs some capacity as well as enough of it: capacity 4 with demand 4 counts, 4
        // with demand 5 does not, and neither does 0 with demand 0.
        const bool powered = node.dcCapacity >= 1 && node.dcCapacity >= node.dcDemand;
        const auto points = signalCableEndpoints(game, link, in.cameraX, in.cameraY, s);
        const CableRoute path = dcCableTracePath(points[0].x, points[0].y, points[1].x, points[1].y, s);
        // A path of fewer than two points has no stretch to draw, and front() and back() below
        // must not be called on an empty one.
        if (path.size() <= 1) continue;
        CableCall& call = calls.emplace_back();
        call.ax = path.front().x;
        call.ay = path.front().y;
        call.bx = path.back().x;
        call.by = path.back().y;
        call.color = dcCableColor(powered, emphasized);
        call.size = s;
        call.route = path;
    }
    drawLayerCables(r, scratch, DC_CABLES);
}

// powerLineStartX is shared by the power, direct-current and signal line tools, and a negative
// value means that no start is chosen. The tool therefore has to be checked along with it, or
// another tool's line would be drawn here as well.
void drawDcWireBeingLaid(SDL_Renderer* r, const MapLayerInputs& in) {
    if (in.activeTool != Tool::DC_LINE || in.powerLineStartX < 0) return;
    // A link from the start tile to itself, made only to let signalCableEndpoints work out where a
    // cable leaves that tile. The second end point is not used.
    const PowerConnection start{in.powerLineStartX, in.powerLineStartY, in.powerLineStartX, in.powerLineStartY, 0, 0};
    const SDL_Point a = signalCableEndpoints(*in.game, start, in.cameraX, in.cameraY, in.tileSize)[0];
    setColor(r, 242, 66, 66);
    SDL_RenderDrawLine(r, a.x, a.y, in.pointerX, in.pointerY);
    // Two pixels thick across the line's main direction.
    if (std::abs(a.x - in.pointerX) < std::abs(in.pointerY - a.y)) {
        // A mostly vertical line gets its second line one pixel to the right, a mostly horizontal
        // one gets it one pixel down. Shifting along the line instead would hardly thicken it.
        SDL_RenderDrawLine(r, a.x + 1, a.y, in.pointerX + 1, in.pointerY);
    } else {
        SDL_RenderDrawLine(r, a.x, a.y + 1, in.pointerX, in.pointerY + 1);
    }
}
// Draws the pipes that are in view. Which sides are open or carry flow comes from waterPipeSides,
// and the distance handed to the painter along with the animation time comes from the water view.
void drawWaterPipes(SDL_Renderer* r, const MapLayerInputs& in) {
    static const WaterFlowView noWater; // empty: every pipe unreached
    const WaterFlowView& view = in.waterView != nullptr ? *in.waterView : noWater;
    const Game& game = *in.game;
    const TileSpan span = visibleTiles(in.cameraX, in.cameraY, in.tileSize, in.viewportW, in.viewportH);
    for (int y = span.firstY; y < span.endY; ++y) {
        for (int x = span.firstX; x < span.endX; ++x) {
            if (game.at(x, y).type != WATER_PIPE) continue;
            const WaterPipeSides sides = waterPipeSides(game, view, x, y);
            const int index = y * GRID_W + x;
            // A view without an entry for this tile, such as the empty noWater, gives -1 instead
            // of reading past the end of the vector.
            const int distance =
                index < static_cast<int>(view.distance.size()) ? view.distance[static_cast<std::size_t>(index)] : -1;
            drawWaterPipeTile(r, tileScreenRect(x, y, in.cameraX, in.cameraY, in.tileSize), sides.mask, sides.incoming,
                              sides.outgoing, in.animationTime, distance);
        }
    }
}
// Without a water view, or with an index that the view does not cover, the gauge shows the molder
// as not connected.
void drawMolderWaterGauge(SDL_Renderer* r, const MapLayerInputs& in, SDL_Rect rect, int tileIndex) {
    const bool connected = in.waterView != nullptr && tileIndex >= 0 &&
                           tileIndex < static_cast<int>(in.waterView->connected.size()) &&
                           in.waterView->connected[static_cast<std::size_t>(tileIndex)] != 0;
    drawInjectionWaterIndicator(r, rect, connected);
}
// The fill has an alpha of 52 and relies on the caller having switched blending on; without it the
// fill would cover the machines completely. A control made of several cells gets the tint and the
// rings on each of its cells.
void drawMultiSelectionCells(SDL_Renderer* r, const MapLayerInputs& in) {
    if (in.multiSelection == nullptr) return;
    for (const MultiSelection::Entry& entry : in.multiSelection->entries) {
        for (const Game::ControlMove::Cell& cell : entry.control.cells) {
            const SDL_Rect rect = tileScreenRect(cell.x, cell.y, in.cameraX, in.cameraY, in.tileSize);
            SDL_SetRenderDrawColor(r, 80, 220, 235, 52);
            SDL_RenderFillRect(r, &rect);
            SDL_SetRenderDrawColor(r, 80, 220, 235, 255);
            for (int i = 1; i <= 3; ++i) {
                const SDL_Rect ring = inset(rect, i);
                SDL_RenderDrawRect(r, &ring);
            }
        }
    }
}
// Needs a chosen start tile; drawPowerLineStart checks that before calling.
void drawPowerCableBeingLaid(SDL_Renderer* r, const MapLayerInputs& in) {
    const SDL_Point a =
        powerCableEndpoint(*in.game, in.powerLineStartX, in.powerLineStartY, in.cameraX, in.cameraY, in.tileSize);
    drawPowerCable(r, a.x, a.y, in.pointerX, in.pointerY);
}
void drawBridgeDeck(SDL_Renderer* r, SDL_Rect rect, const Tile& tile, float time, bool plain) {
    drawBridge(r, rect, tile.bridgeDir, tile.bridgePart, time, plain);
}
// Power cables need only their two end points and the `power` mark: they carry no route, colour or
// selection, so one pass is enough.
void drawPowerCables(SDL_Renderer* r, const MapLayerInputs& in, MapLayerScratch& scratch) {
    const Game& game = *in.game;
    std::vector<CableCall>& calls = scratch.cableCalls;
    calls.clear();
    for (const PowerConnection& link : game.powerLinks()) {
        const SDL_Point a = powerCableEndpoint(game, link.ax, link.ay, in.cameraX, in.cameraY, in.tileSize);
        const SDL_Point b = powerCableEndpoint(game, link.bx, link.by, in.cameraX, in.cameraY, in.tileSize);
        CableCall& call = calls.emplace_back();
        call.power = true;
        call.ax = a.x;
        call.ay = a.y;
        call.bx = b.x;
        call.by = b.y;
    }
    drawLayerCables(r, scratch, POWER_CABLES);
}
// Serves both signal tools. The preview has the full, undimmed colour of the finished wire: yellow
// for a measure wire, and for a control wire the dark green of an inactive one.
void drawSignalWireBeingLaid(SDL_Renderer* r, const MapLayerInputs& in) {
    const bool measure = in.activeTool == Tool::SIGNAL_MEASURE_LINE;
    if ((!measure && in.activeTool != Tool::SIGNAL_CONTROL_LINE) || in.powerLineStartX < 0) return;
    const int s = in.tileSize;
    const SDL_Color color = measure ? SDL_Color{255, 211, 63, 255} : SDL_Color{39, 104, 54, 255};
    // From the start tile's centre; the cable routes itself.
    drawSignalCable(r, (2 * in.powerLineStartX + 1) * s / 2 - in.cameraX,
                    (2 * in.powerLineStartY + 1) * s / 2 - in.cameraY, in.pointerX, in.pointerY, color, s, nullptr,
                    false);
}

// ---------------------------------------------------------------------------------------------------------------
// Layers

void drawFloor(SDL_Renderer* r, const MapLayerInputs& in, const TileSpan& span, bool plain) {
    // Only empty tiles are drawn in this layer. The others wait for drawMachines, so that the wire
    // layers in between run over the floor but under the machines.
    const Game& game = *in.game;
    const int s = in.tileSize;
    for (int y = span.firstY; y < span.endY; ++y) {
        for (int x = span.firstX; x < span.endX; ++x) {
            const Tile& tile = game.at(x, y);
            if (tile.type == EMPTY) drawTile(r, tile, x, y, in.cameraX, in.cameraY, s, in.animationTime, false, plain);
        }
    }
}

// Besides the machines this draws the cameras on top of their sensors and the warning marks.
// Warnings come from the table when there is one, which must then hold an entry for every visible
// tile at y * GRID_W + x; a null table means that the game is asked tile by tile.
void drawMachines(SDL_Renderer* r, const MapLayerInputs& in, const TileSpan& span, bool plain,
                  const std::vector<unsigned>* warningTable) {
    const Game& game = *in.game;
    const int s = in.tileSize;
    for (int y = span.firstY; y < span.endY; ++y) {
        for (int x = span.firstX; x < span.endX; ++x) {
            const Tile& tile = game.at(x, y);
            // An arm, distributor or mixer without power stands still.
            const float time = isPoweredTransport(tile.type) && !tile.electricPowered ? 0.0f : in.animationTime;
            // Empty tiles were drawn by drawFloor. Painting them again here would cover the wires
            // laid over them since.
            if (tile.type != EMPTY) {
                drawTile(r, tile, x, y, in.cameraX, in.cameraY, s, time, tile.electricConnected, plain);
            }
            const SDL_Rect rect = tileScreenRect(x, y, in.cameraX, in.cameraY, s);
            if (tile.type == SENSOR && tile.sensorCameraEnabled) drawSensorCamera(r, rect.x, rect.y, s, tile);
            const unsigned warnings = warningTable != nullptr
                                          ? (*warningTable)[static_cast<std::size_t>(y * GRID_W + x)]
                                          : game.controlWarnings(x, y);
            if (warnings != 0) drawControlWarning(r, warnings, rect);
        }
    }
}

// Lights the belt tile that a flashing camera looks at. It walks the whole grid and not just the
// visible tiles, because a sensor outside the view can be watching a belt inside it.
void drawCameraLight(SDL_Renderer* r, const MapLayerInputs& in) {
    const Game& game = *in.game;
    for (int y = 0; y < GRID_H; ++y) {
        for (int x = 0; x < GRID_W; ++x) {
            const Tile& sensor = game.at(x, y);
            if (sensor.type != SENSOR || !sensor.sensorCameraEnabled || sensor.sensorCameraFlash <= 0.0f) continue;
            const auto [dx, dy] = sensorCameraOffset(sensor);
            const int wx = x + dx;
            const int wy = y + dy;
            if (!game.inGrid(wx, wy) || game.at(wx, wy).type != BELT) continue;
            // Above 0.26 the flash is white at full strength. From there down it is green for a
            // match or red otherwise, and its strength follows the remaining value: 0.13 gives
            // 0.13 / 0.26 = 0.5.
            const bool whiteFlash = sensor.sensorCameraFlash > 0.26f;
            const SDL_Color light = whiteFlash                        ? SDL_Color{255, 255, 255, 255}
                                    : sensor.sensorCameraFlashMatched ? SDL_Color{53, 255, 112, 255}
                                                                      : SDL_Color{255, 53, 72, 255};
            const float strength = whiteFlash ? 1.0f : std::clamp(sensor.sensorCameraFlash / 0.26f, 0.0f, 1.0f);
            drawSensorLightWash(r, tileScreenRect(wx, wy, in.cameraX, in.cameraY, in.tileSize), light, strength);
        }
    }
}

// Runs twice per frame so that cargo fits between the two parts: the rod is drawn before the cargo
// layer and the wall after it. Ejectors out of view are passed on too, and the map clip cuts off
// whatever lies beyond it.
void drawEjectorParts(SDL_Renderer* r, const MapLayerInputs& in, bool rod, bool wall) {
    const Game& game = *in.game;
    for (int y = 0; y < GRID_H; ++y) {
        for (int x = 0; x < GRID_W; ++x) {
            const Tile& tile = game.at(x, y);
            if (tile.type != EJECTOR) continue;
            drawEjectorPusher(r, tileScreenRect(x, y, in.cameraX, in.cameraY, in.tileSize), tile, rod, wall);
        }
    }
}

// Shows the supply areas of all poles while the overview is open or a pole or power line is being
// placed, and otherwise only that of a selected pole.
void drawPoleAreas(SDL_Renderer* r, const MapLayerInputs& in, const Game::PowerOverview& view) {
    const Game& game = *in.game;
    // Null outside the overview, which makes drawPowerArea use its plain blue instead of a
    // network's colour.
    const std::vector<int>* networkAt = in.powerOverviewOpen ? &view.networkAt : nullptr;
    const bool showPowerArea =
        in.powerOverviewOpen || in.activeTool == Tool::POWER_POLE || in.activeTool == Tool::POWER_LINE;
    if (showPowerArea) {
        for (int y = 0; y < GRID_H; ++y) {
            for (int x = 0; x < GRID_W; ++x) {
                if (game.at(x, y).type == POWER_POLE) drawPowerArea(r, in, networkAt, x, y);
            }
        }
    } else if (in.controlInfoOpen && in.selectedControlType == POWER_POLE &&
               game.inGrid(in.selectedControlX, in.selectedControlY)) {
        drawPowerArea(r, in, networkAt, in.selectedControlX, in.selectedControlY);
    }
    if (in.activeTool == Tool::POWER_POLE) {
        // The area a pole placed under the pointer would supply.
        const auto [px, py] = pointerTile(in);
        // The preview needs a tile on the grid and a pointer that is really over the map: inside
        // the view, above its lowest 54 pixel rows and not on the toolbar.
        if (game.inGrid(px, py) && in.pointerX < in.viewportW && in.pointerY < in.viewportH - 54 &&
            !pointerOverToolbar(in)) {
            drawPowerArea(r, in, networkAt, px, py);
        }
    }
}

// Marks tiles that lack power. The direct-current check stands apart from the checks below it and
// does not end the tile's turn, so the later ones still run.
void drawPowerSigns(SDL_Renderer* r, const MapLayerInputs& in, const TileSpan& span) {
    const Game& game = *in.game;
    for (int y = span.firstY; y < span.endY; ++y) {
        for (int x = span.firstX; x < span.endX; ++x) {
            const Tile& tile = game.at(x, y);
            const SDL_Rect rect = tileScreenRect(x, y, in.cameraX, in.cameraY, in.tileSize);
            if ((Game::isDcConsumer(tile.type) && !game.signalPowered(x, y)) ||
                (tile.type == POWER_SUPPLY && !tile.dcPowered)) {
                drawInjectionPowerWarning(r, rect, in.animationTime);
            }
            if (tile.type == MIXER_BRANCH || tile.type == DISTRIBUTOR_BRANCH) continue; // the main half signs
            if (tile.type == INJECTION_MOLDER) {
                // The gauge is drawn before the enabled check, so a molder that is switched off
                // still shows its water connection but no power sign.
                drawMolderWaterGauge(r, in, rect, y * GRID_W + x);
                if (!tile.injectionEnabled) continue;
                // A molder that could not work anyway shows no sign.
                const bool ready = tile.injectionGranulate >= 2 && tile.injectionWater >= 1 && tile.injectionReady <= 9;
                // An enabled molder without an electric connection shows the sign whatever its
                // stock. A connected one shows it only when power is all it lacks: with granulate
                // 2, water 1 and 9 ready pieces it does, with granulate 1 it does not.
                if (!tile.electricConnected || (ready && !tile.injectionPowered)) {
                    drawInjectionPowerWarning(r, rect, in.animationTime);
                }
            } else if (isPoweredTransport(tile.type)) {
                if (!(tile.electricConnected && tile.electricPowered)) {
                    drawInjectionPowerWarning(r, rect, in.animationTime);
                }
            }
        }
    }
}

// Draws the cells already selected and, while the user is dragging, the frame around the area.
// Blending is switched on for the translucent cells and off again at the end, so that later layers
// do not inherit it.
void drawSelectionRectangle(SDL_Renderer* r, const MapLayerInputs& in) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    drawMultiSelectionCells(r, in);
    if (in.multiSelecting) {
        const int s = in.tileSize;
        // The drag can run in any direction, so the smaller coordinate gives the corner. The + 1
        // counts both end tiles: dragging from column 5 to column 3 at tile size 32 gives a left
        // edge of 96 before the camera and a width of 3 * 32 = 96.
        const SDL_Rect area{std::min(in.multiStartX, in.multiEndX) * s - in.cameraX,
                            std::min(in.multiStartY, in.multiEndY) * s - in.cameraY,
                            (std::abs(in.multiEndX - in.multiStartX) + 1) * s,
                            (std::abs(in.multiEndY - in.multiStartY) + 1) * s};
        setColor(r, 80, 220, 235);
        for (int i = 0; i <= 1; ++i) {
            const SDL_Rect ring = inset(area, i);
            SDL_RenderDrawRect(r, &ring);
        }
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
}

// Shows a tunnel entrance that is chosen but still pending; a negative tunnelInputX means there is
// none. The picture comes from a temporary Tile with only its type set, so nothing is read from or
// written to the grid.
void drawPendingTunnel(SDL_Renderer* r, const MapLayerInputs& in) {
    if (in.tunnelInputX < 0) return;
    Tile entrance;
    entrance.type = TUNNEL_IN;
    drawTile(r, entrance, in.tunnelInputX, in.tunnelInputY, in.cameraX, in.cameraY, in.tileSize, in.animationTime,
             false);
    outlineSelected(r, tileScreenRect(in.tunnelInputX, in.tunnelInputY, in.cameraX, in.cameraY, in.tileSize));
}

// Outlines and numbers the power endpoints and consumers while the overview is open. Tiles that
// are neither are skipped, even where the overview names a network for them.
void drawPowerNetworkTags(SDL_Renderer* r, const MapLayerInputs& in, const Game::PowerOverview& view) {
    if (!in.powerOverviewOpen) return;
    const Game& game = *in.game;
    const int s = in.tileSize;
    for (int y = 0; y < GRID_H; ++y) {
        for (int x = 0; x < GRID_W; ++x) {
            const TileType type = game.at(x, y).type;
            if (!Game::isPowerEndpoint(type) && Game::consumerPowerKW(type) <= 0) continue;
            const std::size_t index = static_cast<std::size_t>(y * GRID_W + x);
            // A tile missing from the overview is treated like one without a network: it gets -1
            // and the tag "-".
            const int network = index < view.networkAt.size() ? view.networkAt[index] : -1;
            const SDL_Color colour = powerNetworkColor(network);
            const SDL_Rect outline{x * s - in.cameraX + 1, y * s - in.cameraY + 1, s - 2, s - 2};
            setColor(r, colour.r, colour.g, colour.b, colour.a);
            SDL_RenderDrawRect(r, &outline);
            // Networks are numbered from 1 on the screen.
            const std::string text = network < 0 ? std::string("-") : std::to_string(network + 1);
            // The tag grows with its text by 6 pixels per character plus 4 for the margins, so
            // "12" makes it 16 pixels wide.
            const SDL_Rect tag{outline.x + 1, outline.y + 1, 6 * static_cast<int>(text.size()) + 4, 11};
            fillRect(r, tag, 18, 24, 30);
            // Needed again because fillRect left the dark tag colour set, and the label would
            // vanish into its background.
            setColor(r, colour.r, colour.g, colour.b, colour.a);
            drawLabel(r, text, tag.x + 2, tag.y + 2, 1);
        }
    }
}

// The cable is drawn first, so the outline of the start tile stays visible on top of it.
void drawPowerLineStart(SDL_Renderer* r, const MapLayerInputs& in) {
    if (in.powerLineStartX < 0 || in.activeTool != Tool::POWER_LINE) return;
    drawPowerCableBeingLaid(r, in);
    const int s = in.tileSize;
    const SDL_Rect outline{in.powerLineStartX * s - in.cameraX + 2, in.powerLineStartY * s - in.cameraY + 2, s - 4,
                           s - 4};
    setColor(r, 238, 178, 68);
    SDL_RenderDrawRect(r, &outline);
}

// `drawn`: null, or what drawnArea gives for the renderer as it is now (see copyPictureWithin).
void copyCargo(SDL_Renderer* r, const MapLayerInputs& in, const Item& item, const SDL_Rect& dest, double angle,
               bool plain, const SDL_Rect* drawn = nullptr) {
    // Cargo is left undrawn when there is no texture table or when the table holds a null texture
    // for its kind.
    if (in.cargoTextures == nullptr) return;
    SDL_Texture* texture = (*in.cargoTextures)[static_cast<std::size_t>(item.cargo)];
    if (texture == nullptr) return;
    if (plain) {
        SDL_RenderCopyEx(r, texture, nullptr, &dest, angle, nullptr, SDL_FLIP_NONE);
    } else if (drawn != nullptr) {
        // The caller already knows the drawable area and passes it on, which saves looking it up
        // for each picture.
        copyPictureWithin(r, texture, dest, angle, nullptr, drawn);
    } else {
        copyPicture(r, texture, dest, angle, nullptr);
    }
}

// Draws in two passes so that a deck covers the cargo passing below it but not the cargo riding on
// it. Pass 0 draws the ground cargo and notes the indexes of the rest; pass 1 draws the decks and
// then the noted items, in their original order.
void drawBridgesAndCargo(SDL_Renderer* r, const MapLayerInputs& in, const TileSpan& span, const SDL_Rect& mapClip,
                         MapLayerScratch& scratch) {
    const Game& game = *in.game;
    const bool plain = scratch.plain;
    // Which items draw above the decks is asked once: the ground pass keeps the others for the deck pass.
    scratch.aboveBridge.clear();
    // What can be drawn under the map clip. Each cargo clip lies within the map clip (cargoScreenGeometry cuts it
    // by it) and is not empty, and nothing here changes the viewport or scale: under a cargo clip drawnArea gives
    // this area cut by that clip, without asking SDL for it per picture.
    SDL_RenderSetClipRect(r, &mapClip);
    SDL_Rect mapArea{};
    // When this is false for any of its reasons, the items are drawn without a known area. That
    // changes how copyCargo draws them, not which items it draws.
    const bool areaKnown = !plain && scratch.knownCargoArea && mapClip.w > 0 && mapClip.h > 0 && drawnArea(r, mapArea);
    // An optional shortcut that skips items by column before their geometry is worked out.
    const bool cullCargo = !plain && scratch.cullCargo;
    for (int pass = 0; pass <= 1; ++pass) {
        // Pass 0 ends with the clip of its last item still set. Without this reset the decks would
        // be cut to that small rectangle.
        SDL_RenderSetClipRect(r, &mapClip);
        if (pass == 1) {
            for (int y = span.firstY; y < span.endY; ++y) {
                for (int x = span.firstX; x < span.endX; ++x) {
                    const Tile& tile = game.at(x, y);
                    if (tile.bridgePart < 0) continue;
                    drawBridgeDeck(r, tileScreenRect(x, y, in.cameraX, in.cameraY, in.tileSize), tile, in.animationTime,
                                   plain);
                }
            }
        }
        // Ground cargo goes under the decks, cargo on or entering a deck above them.
        const std::size_t count = pass == 0 ? game.items.size() : scratch.aboveBridge.size();
        for (std::size_t k = 0; k < count; ++k) {
            const Item& item = game.items[pass == 0 ? k : scratch.aboveBridge[k]];
            // An item held by an arm is dropped from both passes, because drawCargoInArms draws it
            // later, above the arms. The others that belong above a deck are kept for pass 1 by
            // their index in game.items.
            if (pass == 0 && (item.armAnimating || game.drawsAboveBridge(item))) {
                if (!item.armAnimating) scratch.aboveBridge.push_back(k);
                continue;
            }
            // Tested before cargoScreenGeometry, so an item outside the clip's columns costs no
            // more than this check.
            if (cullCargo && cargoOutsideColumns(item, in.cameraX, in.tileSize, mapClip)) continue;
            SDL_Rect dest;
            SDL_Rect clip;
            double angle = 0.0;
            if (!cargoScreenGeometry(game, item, in.cameraX, in.cameraY, in.tileSize, mapClip, dest, clip, angle)) {
                continue;
            }
            SDL_RenderSetClipRect(r, &clip);
            if (areaKnown) {
                SDL_Rect area{};
                // No overlap becomes an empty area and not a null pointer, since null would tell
                // copyCargo that the area is unknown.
                if (SDL_IntersectRect(&mapArea, &clip, &area) != SDL_TRUE) area = {0, 0, 0, 0};
                copyCargo(r, in, item, dest, angle, plain, &area);
            } else {
                copyCargo(r, in, item, dest, angle, plain);
            }
        }
    }
    // The layers that follow expect the map clip and not the clip of the last item.
    SDL_RenderSetClipRect(r, &mapClip);
}

// Finds out first which arms hold something and then draws every arm. An item in an arm's grip is
// tied to the arm by its tile coordinates, so the flags are indexed by tile.
void drawArms(SDL_Renderer* r, const MapLayerInputs& in, MapLayerScratch& scratch) {
    const Game& game = *in.game;
    // Clears the flags of the last frame as well as setting the size; otherwise an arm would go on
    // looking loaded after letting go.
    scratch.carryingArms.assign(GRID_CELLS, 0);
    for (const Item& item : game.items) {
        // An item still in arm phase 0 does not count as carried, although drawCargoInArms already
        // draws it.
        if (item.armAnimating && item.armPhase > 0 && game.inGrid(item.x, item.y)) {
            scratch.carryingArms[static_cast<std::size_t>(item.y * GRID_W + item.x)] = 1;
        }
    }
    if (in.armSprites == nullptr) return;
    const int s = in.tileSize;
    for (int y = 0; y < GRID_H; ++y) {
        for (int x = 0; x < GRID_W; ++x) {
            const Tile& tile = game.at(x, y);
            if (!isArmTile(tile.type)) continue;
            drawRotatingArm(r, *in.armSprites, x * s + s / 2 - in.cameraX, y * s + s / 2 - in.cameraY, s, tile,
                            scratch.carryingArms[static_cast<std::size_t>(y * GRID_W + x)] != 0, !scratch.plain);
        }
    }
}

// Draws the items that drawBridgesAndCargo left out, and comes after drawArms so that they lie on
// top of the arm. The clip returned by the geometry is not applied here; only the map clip limits
// the picture.
void drawCargoInArms(SDL_Renderer* r, const MapLayerInputs& in, const SDL_Rect& mapClip, bool plain) {
    const Game& game = *in.game;
    for (const Item& item : game.items) {
        if (!item.armAnimating) continue;
        SDL_Rect dest;
        SDL_Rect clip;
        double angle = 0.0;
        if (cargoScreenGeometry(game, item, in.cameraX, in.cameraY, in.tileSize, mapClip, dest, clip, angle)) {
            copyCargo(r, in, item, dest, angle, plain);
        }
    }
}

// Shows which port a click would concern while a control wire is being laid. On a stepper without
// a chosen start it outlines one of the outputs; on other logic tiles, or once a start is chosen,
// it outlines an input.
void drawPortHover(SDL_Renderer* r, const MapLayerInputs& in) {
    if (in.activeTool != Tool::SIGNAL_CONTROL_LINE) return;
    const Game& game = *in.game;
    const auto [hx, hy] = pointerTile(in);
    if (!game.inGrid(hx, hy) || pointerOverToolbar(in)) return;
    const int s = in.tileSize;
    // The remainder of a negative number is negative in C++, so the tile size is added back: at
    // tile size 32, -10 becomes 22. That keeps the position within the tile from 0 to 31.
    int within = (in.pointerY + in.cameraY) % s;
    if (within < 0) within += s;
    const TileType type = game.at(hx, hy).type;
    if (type == LOGIC_STEPPER && in.powerLineStartX < 0) {
        // The right half of the stepper is split into four outputs from top to bottom. At tile
        // size 32 a position of 20 gives 80 / 32 = 2, so the port starts 16 pixels down, is 8 high
        // and carries the label 3.
        const int output = std::clamp(within * 4 / s, 0, 3);
        const SDL_Rect port{hx * s + s / 2 - in.cameraX, hy * s + s * output / 4 - in.cameraY, s / 2, s / 4};
        setColor(r, 255, 220, 110);
        SDL_RenderDrawRect(r, &port);
        drawLabel(r, std::to_string(output + 1), port.x + 1, port.y, 1);
    } else if (isLogicControl(type) && logicInputCount(type) > 0) {
        const bool twoInputs = logicInputCount(type) == 2;
        // With two inputs the upper half of the tile is A and the lower half is B: at tile size 32
        // a position of 20 is past 16 and picks B. A single input takes the whole tile and is
        // labelled A.
        const int input = twoInputs && within >= s / 2 ? 1 : 0;
        const SDL_Rect port{hx * s - in.cameraX, hy * s + (twoInputs ? s * input / 2 : 0) - in.cameraY, s,
                            twoInputs ? s / 2 : s};
        setColor(r, 255, 220, 110);
        SDL_RenderDrawRect(r, &port);
        drawLabel(r, input == 1 ? "B" : "A", port.x + 2, port.y + 2, 1);
    }
}

// Outlines the cargo whose information panel is open. The item is looked up again in each frame by
// source and serial, so the outline follows it as it moves.
void drawCargoInfoOutline(SDL_Renderer* r, const MapLayerInputs& in, const SDL_Rect& mapClip) {
    if (!in.cargoInfoOpen) return;
    const Game& game = *in.game;
    for (const Item& item : game.items) {
        // The label is not compared: it may have been edited since the panel opened.
        if (item.id.source != in.infoId.source || item.id.serial != in.infoId.serial) continue;
        SDL_Rect highlight;
        if (cargoHighlightRect(game, item, in.cameraX, in.cameraY, in.tileSize, mapClip, highlight)) {
            SDL_RenderSetClipRect(r, &mapClip);
            setColor(r, 111, 215, 185);
            SDL_RenderDrawRect(r, &highlight);
        }
        // The search ends at the first match, even when that item has no visible rectangle to
        // outline.
        return;
    }
}

} // namespace

// Paints a sensor's camera from filled rectangles and lines, turned to its viewing direction.
// cellLeft and cellTop are the tile's top left corner on the screen. The order matters, as each
// part overlaps the one before: shadow and housing, viewfinder, barrel, then the lens. The parts
// are placed by moving from the tile's centre along the view vector, forwards for the lens and
// backwards for the housing and viewfinder.
void drawSensorCamera(SDL_Renderer* r, int cellLeft, int cellTop, int s, const Tile& sensor) {
    const auto [fx, fy] = sensorCameraVector(sensor);
    // This is true for the diagonals too, so the code below has to test `diagonal` before
    // `horizontal`.
    const bool horizontal = fx != 0.0f;
    const bool diagonal = fx != 0.0f && fy != 0.0f;
    const int cx = cellLeft + s / 2;
    const int cy = cellTop + s / 2;

    // Long side along the view, square on the diagonals.
    const int bodyWidth = std::max(14, s * 5 / 8);
    // At tile size 32 the body is 20 by 14. At 16 the sums would give 10 by 7, so the minimums of
    // 14 by 10 apply.
    const int bodyHeight = std::max(10, s * 7 / 16);
    const int width = horizontal && !diagonal ? bodyWidth : bodyHeight;
    const int height = horizontal || diagonal ? bodyHeight : bodyWidth;
    const int offset = std::max(1, s / 16);
    const int bx = cx - roundToInt(fx * offset);
    const int by = cy - roundToInt(fy * offset);
    const SDL_Rect housing{bx - width / 2, by - height / 2, width, height};
    const int lensLength = std::max(6, s / 4);
    const int lensWidth = lensLength;
    // Puts the lens against the front of the housing. At tile size 32 and a view vector of (1, 0),
    // the lens centre is 10 + 4 - 2 = 12 to the right of the tile's centre; the lens then starts
    // at 8, just where the housing, moved back by 2, ends.
    const int lx = cx + roundToInt(fx * (width / 2 + lensLength / 2 - offset));
    const int ly = cy + roundToInt(fy * (height / 2 + lensLength / 2 - offset));
    const int capSize = std::max(5, s / 4);
    const SDL_Color flash =
        sensor.sensorCameraFlashMatched ? SDL_Color{53, 255, 112, 255} : SDL_Color{255, 53, 72, 255};

    // Body.
    fillRect(r, {housing.x + 2, housing.y + 2, housing.w, housing.h}, 6, 12, 19);
    fillRect(r, housing, 17, 29, 41);
    const SDL_Rect face = inset(housing, 1);
    fillRect(r, face, 105, 133, 148);
    fillRect(r, insetAtLeastOne(face), 45, 68, 83);
    const int hx = housing.x, hy = housing.y, hw = housing.w, hh = housing.h;
    setColor(r, 170, 201, 208);
    SDL_RenderDrawLine(r, hx + 2, hy + 1, hx + hw - 3, hy + 1);
    SDL_RenderDrawLine(r, hx + 1, hy + 2, hx + 1, hy + hh - 3);
    setColor(r, 16, 34, 47);
    SDL_RenderDrawLine(r, hx + 2, hy + hh - 1, hx + hw - 2, hy + hh - 1);

    // Viewfinder at the back.
    const int finderSize = std::max(3, s / 8);
    const int fcx = bx - roundToInt(fx * (width / 4));
    const int fcy = by - roundToInt(fy * (height / 4));
    fillRect(r, {fcx - finderSize / 2 + 1, fcy - finderSize / 2 + 1, finderSize + 1, finderSize + 1}, 12, 24, 34);
    fillRect(r, {fcx - finderSize / 2, fcy - finderSize / 2, finderSize, finderSize}, 112, 157, 174);

    // Barrel.
    const SDL_Rect barrel = centredSquare(lx, ly, lensLength + 2);
    setColor(r, 13, 29, 42);
    if (diagonal) {
        // A diagonal barrel cannot be a plain rectangle, so it is made of five parallel lines from
        // the front of the housing to the lens.
        const int ex = bx + roundToInt(fx * (width / 2 - offset));
        const int ey = by + roundToInt(fy * (height / 2 - offset));
        for (int t = -2; t <= 2; ++t) {
            // (-fy, fx) is at right angles to the view, so `t` moves the line sideways and gives
            // the barrel its thickness.
            const int mx = -roundToInt(fy * t);
            const int my = roundToInt(fx * t);
            SDL_RenderDrawLine(r, ex + mx, ey + my, lx + mx, ly + my);
        }
    } else {
        SDL_RenderFillRect(r, &barrel);
        fillRect(r, insetAtLeastOne(barrel), 47, 124, 157);
    }
    setColor(r, 151, 224, 223);
    if (diagonal) {
        SDL_RenderDrawLine(r, lx - 1, ly - 1, lx + 1, ly + 1);
    } else if (horizontal) {
        SDL_RenderDrawLine(r, barrel.x + 1, barrel.y + 1, barrel.x + barrel.w - 2, barrel.y + 1);
    } else {
        SDL_RenderDrawLine(r, barrel.x + 1, barrel.y + 1, barrel.x + 1, barrel.y + barrel.h - 2);
    }

    // Lens.
    fillRect(r, {lx - lensLength / 2, ly - lensWidth / 2, lensLength, lensWidth}, 21, 69, 91);
    fillRect(r, centredSquare(lx, ly, capSize + 2), 10, 24, 35);
    const SDL_Rect lens = centredSquare(lx, ly, capSize);
    fillRect(r, lens, 3, 5, 9);
    // While a flash lasts, the glint on the lens takes the colour of the result, green for a match
    // and red otherwise; at other times it is pale blue.
    if (sensor.sensorCameraFlash > 0.0f) {
        setColor(r, flash.r, flash.g, flash.b);
    } else {
        setColor(r, 130, 232, 245);
    }
    SDL_RenderDrawPoint(r, lens.x + 1, lens.y + 1);
}

// Tints and outlines the area supplied by a pole at tile (x, y). networkAt may be null for the
// plain blue; otherwise the colour is that of the network at the pole's tile.
void drawPowerArea(SDL_Renderer* r, const MapLayerInputs& in, const std::vector<int>* networkAt, int x, int y) {
    const int s = in.tileSize;
    // The area reaches three tiles to each side, 7 by 7 in all, and is cut at the edges of the
    // grid. The right and bottom limits are exclusive: a pole in column 1 covers columns 0 to 4,
    // so left is 0 and right is 5.
    const int left = std::max(0, x - 3);
    const int top = std::max(0, y - 3);
    const int right = std::min(GRID_W, x + 4);
    const int bottom = std::min(GRID_H, y + 4);
    const SDL_Rect area{left * s - in.cameraX, top * s - in.cameraY, (right - left) * s, (bottom - top) * s};
    SDL_Color colour{70, 155, 235, 255};
    if (networkAt != nullptr) {
        const std::size_t index = static_cast<std::size_t>(y * GRID_W + x);
        colour = powerNetworkColor(index < networkAt->size() ? (*networkAt)[index] : -1);
    }
    // The alpha values of 35 and 180 only work with blending on. It is switched off again below so
    // that later layers draw opaquely.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    setColor(r, colour.r, colour.g, colour.b, 35);
    SDL_RenderFillRect(r, &area);
    setColor(r, colour.r, colour.g, colour.b, 180);
    SDL_RenderDrawRect(r, &area);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
}

// Draws a whole frame of the map and does nothing without a renderer or a game. It does not
// present the frame; that is left to the caller.
void drawMapLayers(SDL_Renderer* r, const MapLayerInputs& in, MapLayerScratch& scratch) {
    if (r == nullptr || in.game == nullptr) return;
    const Game& game = *in.game;

    // 0. Clear the window and clip to the map view.
    setColor(r, 14, 15, 18);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_RenderClear(r);
    const SDL_Rect mapClip{0, 0, in.viewportW, in.viewportH};
    SDL_RenderSetClipRect(r, &mapClip);
    // The loops over this span read game.at without an inGrid check, so the span has to stay
    // within the grid.
    const TileSpan span = visibleTiles(in.cameraX, in.cameraY, in.tileSize, in.viewportW, in.viewportH);
    // The machines layer, and the minimap after the map, read one table of this frame's warnings.
    scratch.warningsMade = !scratch.plain && scratch.warningTable;
    if (scratch.warningsMade) game.controlWarningTable(scratch.warnings);
    const std::vector<unsigned>* warnings = scratch.warningsMade ? &scratch.warnings.warnings : nullptr;

    // The order of the calls below decides what covers what: wires run over the floor and under
    // the machines, cargo lies between the ejector rods and walls, and power cables pass above
    // arms and cargo. Moving a call changes the picture even where the helpers share no data.
    drawFloor(r, in, span, scratch.plain);              // 1
    drawSignalNetwork(r, in, false, scratch);           // 2
    drawDcCables(r, in, scratch);                       // 3
    drawDcWireBeingLaid(r, in);                         // 4
    drawMachines(r, in, span, scratch.plain, warnings); // 5
    drawCameraLight(r, in);                             // 6
    drawEjectorParts(r, in, true, false);               // 7
    // Built only while its panel is open: the overview walks the whole grid.
    static const Game::PowerOverview NO_OVERVIEW;
    // A named object, because powerView below is a reference and may point to it for the rest of
    // the frame. The game is asked for an overview only when the panel is open and the caller
    // supplied none.
    const Game::PowerOverview fallback =
        in.powerOverviewOpen && in.powerView == nullptr ? game.powerOverview() : Game::PowerOverview{};
    const Game::PowerOverview& powerView = !in.powerOverviewOpen     ? NO_OVERVIEW
                                           : in.powerView != nullptr ? *in.powerView
                                                                     : fallback;
    drawPoleAreas(r, in, powerView);                    // 8
    drawWaterPipes(r, in);                              // 9
    drawPowerSigns(r, in, span);                        // 10
    drawSelectionRectangle(r, in);                      // 11
    drawPendingTunnel(r, in);                           // 12
    drawPowerNetworkTags(r, in, powerView);             // 13
    drawPowerLineStart(r, in);                          // 14
    drawBridgesAndCargo(r, in, span, mapClip, scratch); // 15
    drawEjectorParts(r, in, false, true);               // 16
    drawArms(r, in, scratch);                           // 17
    drawCargoInArms(r, in, mapClip, scratch.plain);     // 18
    drawPowerCables(r, in, scratch);                    // 19
    drawPortHover(r, in);                               // 20
    drawSignalNetwork(r, in, true, scratch);            // 21
    drawSignalWireBeingLaid(r, in);                     // 22
    drawCargoInfoOutline(r, in, mapClip);               // 23
    // Sets the full map clip once more, so that the popups and whatever the caller draws next
    // start from a known clip.
    SDL_RenderSetClipRect(r, &mapClip);                 // 24
    if (in.incomePopups != nullptr) {
        drawShopIncomePopups(r, *in.incomePopups, in.cameraX, in.cameraY, in.tileSize, in.viewportW, in.viewportH);
    }
}
