#include "SaveState.h"
#include "game/Game.h"

#include <algorithm>
#include <string>

namespace {

bool occupied(const Tile& tile) {
    return tile.type != EMPTY || tile.bridgePart >= 0;
}

// The tile as the map text holds it: header and machine-state line. The state line alone leaves out type,
// direction, cargo and the on/off switches, so a deleted, switched or re-set start tile would still look untouched.
std::string tileText(const Tile& tile) {
    std::string text;
    {
        SaveState::TextWriter out(text, 4096);
        SaveState::writeTileHeader(out, tile);
        SaveState::writeTile(out, tile);
    }
    return text;
}

} // namespace

bool Game::isMapEmpty() const {
    if (!items.empty()) return false;
    if (std::any_of(upperTiles.begin(), upperTiles.end(), occupied)) return false;
    if (std::none_of(tiles.begin(), tiles.end(), occupied)) return true;

    // The start tiles as resetMap writes them.
    Tile startSource;
    startSource.type = SOURCE;
    startSource.dir = E;
    startSource.producerNumber = 1;
    Tile startSink;
    startSink.type = SINK;
    const std::string sourceText = tileText(startSource);
    const std::string sinkText = tileText(startSink);
    for (int y = 0; y < GRID_H; ++y) {
        for (int x = 0; x < GRID_W; ++x) {
            const Tile& tile = at(x, y);
            if (x == SRC_X && y == SRC_Y) {
                if (tileText(tile) != sourceText) return false;
            } else if (x == SNK_X && y == SNK_Y) {
                if (tileText(tile) != sinkText) return false;
            } else if (occupied(tile)) {
                return false;
            }
        }
    }
    return true;
}
