// Blueprints: copying a rectangle of the map with its settings and inner wires, and pasting it onto free ground.
// A copy carries settings only, never contents or identities, so a pasted machine starts empty; pasted cargo
// producers receive fresh producer numbers.

#include "game/Game.h"

#include "ArmControl.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace {

// Longest wire list the map reader accepts, per kind.
constexpr std::size_t MAX_WIRES_PER_LIST = 19'200;

// Turns a direction component into a whole cell step of -1, 0 or 1. The 0.5 threshold absorbs
// float error, so 0.9999 still gives 1 and 0.0001 gives 0, where a plain cast to int would turn
// 0.9999 into 0.
int stepOf(float component) {
    return component > 0.5f ? 1 : (component < -0.5f ? -1 : 0);
}

int stepX(Dir d) {
    return stepOf(dirVec(d).x);
}

int stepY(Dir d) {
    return stepOf(dirVec(d).y);
}

// A cell also counts as taken when only its bridgePart is set, because a bridge cell is recognised
// by that field and not by its type.
bool occupied(const Tile& tile) {
    return tile.type != EMPTY || tile.bridgePart >= 0;
}

bool isTunnel(TileType type) {
    return type == TUNNEL_IN || type == TUNNEL_OUT;
}

// The settings of a map cell in a fresh tile: no contents, no identities, no running state.
Tile blueprintCopy(const Tile& from, int left, int top) {
    // Starts from a default tile and copies field by field, so a field added to Tile later stays
    // at its default in blueprints and pastes until it is listed here.
    Tile tile;
    tile.type = from.type;
    tile.dir = from.dir;
    tile.bridgeDir = from.bridgeDir;
    tile.bridgePart = from.bridgePart;

    tile.beltSpeed = from.beltSpeed;
    tile.mergePriority = from.mergePriority;

    tile.mixerMainWeight = from.mixerMainWeight;
    tile.mixerBranchWeight = from.mixerBranchWeight;
    tile.distributorSmart = from.distributorSmart;
    tile.distributorSignalControlled = from.distributorSignalControlled;
    tile.distributorBranchMask = from.distributorBranchMask;

    // Partner coordinates become relative to the rectangle's corner: with left 10, a partner at x
    // 14 is stored as 4. pasteArea passes 0, 0 here to keep coordinates that are already relative.
    if (isTunnel(from.type)) {
        tile.tunnelPartnerX = from.tunnelPartnerX - left;
        tile.tunnelPartnerY = from.tunnelPartnerY - top;
    }

    tile.cargo = from.cargo;
    tile.sourceActive = from.sourceActive;
    tile.sinkActive = from.sinkActive;

    tile.armCargoMask = from.armCargoMask;
    tile.armGrabMask = from.armGrabMask;
    tile.armHomeAngle = from.armHomeAngle;
    tile.armReturnMode = from.armReturnMode;
    tile.armSignalContinuous = from.armSignalContinuous;
    tile.armAngle = ArmControl::returnAngle(from); // copied at rest

    tile.ovenAcceptMask = from.ovenAcceptMask;
    tile.smelterAcceptMask = from.smelterAcceptMask;
    tile.storageAcceptMask = from.storageAcceptMask;
    tile.shopAcceptMask = from.shopAcceptMask;
    tile.storageOutput = from.storageOutput;
    tile.fillerAccept = from.fillerAccept;

    tile.producerLabel = from.producerLabel;

    tile.sensorCargo = from.sensorCargo;
    tile.sensorThreshold = from.sensorThreshold;
    tile.sensorCompare = from.sensorCompare;
    tile.sensorBelowCommand = from.sensorBelowCommand;
    tile.sensorAboveCommand = from.sensorAboveCommand;
    tile.sensorPriority = from.sensorPriority;
    tile.sensorCameraEnabled = from.sensorCameraEnabled;
    tile.sensorCameraPulse = from.sensorCameraPulse;
    tile.sensorCameraDirection = from.sensorCameraDirection;

    tile.logicSwitchOn = from.logicSwitchOn;
    tile.logicSeconds = from.logicSeconds;
    return tile;
}

// Keeps only wires with both ends in the rectangle, borders included, and shifts them to its
// corner. A wire crossing the border is dropped silently, unlike a cut machine, which voids the
// whole copy in copyArea.
void copyInnerWires(const std::vector<PowerConnection>& wires, int left, int top, int right, int bottom,
                    std::vector<PowerConnection>& out) {
    const auto inside = [&](int x, int y) { return x >= left && x <= right && y >= top && y <= bottom; };
    for (const PowerConnection& wire : wires) {
        if (!inside(wire.ax, wire.ay) || !inside(wire.bx, wire.by)) continue;
        PowerConnection copy = wire;
        copy.ax -= left;
        copy.bx -= left;
        copy.ay -= top;
        copy.by -= top;
        out.push_back(copy);
    }
}

// The inverse shift of copyInnerWires. Each wire is taken by value, so the blueprint stays
// unchanged and can be pasted again elsewhere.
void pasteWires(const std::vector<PowerConnection>& wires, int left, int top, std::vector<PowerConnection>& out) {
    for (PowerConnection wire : wires) {
        wire.ax += left;
        wire.bx += left;
        wire.ay += top;
        wire.by += top;
        out.push_back(wire);
    }
}

// The map's own size is tested first because the sizes are unsigned: the subtraction would wrap to
// a huge number if the map already held more than the limit. With 19,000 wires on the map, up to
// 200 more fit.
bool wiresFit(const std::vector<PowerConnection>& map, const std::vector<PowerConnection>& added) {
    return map.size() <= MAX_WIRES_PER_LIST && added.size() <= MAX_WIRES_PER_LIST - map.size();
}

} // namespace

// Accepts the two corners in either order. The result is an empty blueprint as soon as one machine
// or tunnel pair would be cut by the border, so callers have to expect that case.
Game::Blueprint Game::copyArea(int x1, int y1, int x2, int y2) const {
    // Corners beyond the map are pulled to its edge, which keeps every at() call below within the
    // grid.
    const int left = std::clamp(std::min(x1, x2), 0, GRID_W - 1);
    const int right = std::clamp(std::max(x1, x2), 0, GRID_W - 1);
    const int top = std::clamp(std::min(y1, y2), 0, GRID_H - 1);
    const int bottom = std::clamp(std::max(y1, y2), 0, GRID_H - 1);
    const auto inside = [&](int x, int y) { return x >= left && x <= right && y >= top && y <= bottom; };

    Blueprint blueprint;
    blueprint.width = right - left + 1;
    blueprint.height = bottom - top + 1;
    blueprint.tiles.resize(static_cast<std::size_t>(blueprint.width) * static_cast<std::size_t>(blueprint.height));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const Tile& tile = at(x, y);
            // A machine of several cells is copied whole or not at all.
            if (tile.bridgePart >= 0) {
                // Parts are numbered 0, 1, 2 along bridgeDir, so stepping back by bridgePart - 1
                // finds the middle cell. With step (1, 0), part 2 at x 5 gives middle 4, and cells
                // 3, 4 and 5 must all be inside.
                const int dx = stepX(tile.bridgeDir);
                const int dy = stepY(tile.bridgeDir);
                const int mx = x - dx * (tile.bridgePart - 1);
                const int my = y - dy * (tile.bridgePart - 1);
                if (!inside(mx, my) || !inside(mx - dx, my - dy) || !inside(mx + dx, my + dy)) return {};
            }
            const bool main = tile.type == DISTRIBUTOR_IN || tile.type == MIXER_MAIN;
            const bool branch = tile.type == DISTRIBUTOR_BRANCH || tile.type == MIXER_BRANCH;
            if (main || branch) {
                // The two halves of a distributor or mixer look for each other in opposite
                // directions: the main half along sideDir, the branch half against it. Checking
                // from both halves catches a cut whichever one lies inside.
                const int sign = main ? 1 : -1;
                const Dir side = sideDir(tile.dir);
                if (!inside(x + sign * stepX(side), y + sign * stepY(side))) return {};
            }
            // Both tunnel ends must be in the copy, since the stored partner position would
            // otherwise point outside the blueprint.
            if (isTunnel(tile.type) && !inside(tile.tunnelPartnerX, tile.tunnelPartnerY)) return {};
            // Tiles are stored row by row. In a blueprint 3 cells wide, the cell 2 right and 1
            // down from the corner has index 1 * 3 + 2 = 5.
            blueprint.tiles[static_cast<std::size_t>((y - top) * blueprint.width + (x - left))] =
                blueprintCopy(tile, left, top);
        }
    }
    copyInnerWires(signalConnections, left, top, right, bottom, blueprint.signalConnections);
    copyInnerWires(signalMeasureConnections, left, top, right, bottom, blueprint.signalMeasureConnections);
    copyInnerWires(dcConnections, left, top, right, bottom, blueprint.dcConnections);
    return blueprint;
}

// Checks everything pasteArea relies on without changing the map, so it can also be asked on its
// own before a paste.
bool Game::canPasteArea(const Blueprint& blueprint, int left, int top) const {
    if (blueprint.empty() || left < 0 || top < 0) return false;
    // Comparing with the space left, instead of adding left and width, avoids int overflow for
    // large values; it relies on the test for negative positions above.
    if (blueprint.width > GRID_W - left || blueprint.height > GRID_H - top) return false;
    // Guards the indexing below against a blueprint whose tile list is shorter than its stated
    // size.
    if (blueprint.tiles.size() < static_cast<std::size_t>(blueprint.width) * static_cast<std::size_t>(blueprint.height))
        return false;
    uint64_t producers = 0;
    for (int y = 0; y < blueprint.height; ++y) {
        for (int x = 0; x < blueprint.width; ++x) {
            const Tile& tile = blueprint.tiles[static_cast<std::size_t>(y * blueprint.width + x)];
            // Empty blueprint cells demand nothing of the ground, so a blueprint with gaps can be
            // laid around existing machines.
            if (!occupied(tile)) continue;
            if (occupied(at(left + x, top + y))) return false;
            // Free ground holds an item only while an ejector pushes it there; a machine under it would leave the
            // item where no item may stand.
            if (hasItem(left + x, top + y)) return false;
            if (isCargoProducer(tile.type)) ++producers;
        }
    }
    // The map must stay savable: producer numbers may not run out and the wire lists keep the reader's limits.
    if (producers >= std::numeric_limits<uint64_t>::max() - nextProducerNumber) return false;
    // The limit holds for each of the three lists separately, so one full list blocks the paste
    // even if the others have room.
    return wiresFit(signalConnections, blueprint.signalConnections) &&
           wiresFit(signalMeasureConnections, blueprint.signalMeasureConnections) &&
           wiresFit(dcConnections, blueprint.dcConnections);
}

// All refusals come from canPasteArea before the first write, so a paste either happens completely
// or leaves the map as it was.
bool Game::pasteArea(const Blueprint& blueprint, int left, int top) {
    if (!canPasteArea(blueprint, left, top)) return false;
    bool changed = false;
    for (int y = 0; y < blueprint.height; ++y) {
        for (int x = 0; x < blueprint.width; ++x) {
            const Tile& source = blueprint.tiles[static_cast<std::size_t>(y * blueprint.width + x)];
            if (!occupied(source)) continue;
            // Only the settings travel, whatever else the blueprint's tile holds: a pasted machine starts empty
            // and carries no identity the map already knows.
            Tile tile = blueprintCopy(source, 0, 0);
            // Numbers are handed out in row order, and the counter advances with each producer, so
            // two pastes of one blueprint never share a number. The check above made sure the
            // counter cannot run over.
            if (isCargoProducer(tile.type)) tile.producerNumber = nextProducerNumber++;
            if (isTunnel(tile.type)) {
                // Turns the relative partner position back into a map position: relative x 4
                // pasted at left 20 becomes 24.
                tile.tunnelPartnerX += left;
                tile.tunnelPartnerY += top;
            }
            const int cx = left + x;
            const int cy = top + y;
            // The middle cell of a bridge also needs its deck, a belt in the bridge's direction
            // kept in the separate upper layer at the same index as the ground cell. It is built
            // before the tile is moved into the map.
            if (tile.bridgePart == 1) {
                Tile deck;
                deck.type = BELT;
                deck.dir = tile.bridgeDir;
                upperTiles[static_cast<std::size_t>(cy * GRID_W + cx)] = std::move(deck);
            }
            at(cx, cy) = std::move(tile);
            changed = true;
        }
    }
    // A blueprint of nothing but empty cells passes the checks but places nothing; it reports
    // false and adds no wires.
    if (!changed) return false;
    pasteWires(blueprint.signalConnections, left, top, signalConnections);
    pasteWires(blueprint.signalMeasureConnections, left, top, signalMeasureConnections);
    pasteWires(blueprint.dcConnections, left, top, dcConnections);
    // Runs after tiles and wires are both in place, so that the sensor signals are worked out on
    // the finished map.
    applySensorSignals(0.0f);
    titleDirty = true;
    return true;
}
