// Comparison of every item's drawn state between two worlds, for the tests that run a fast visual pass against
// the plain one.
#pragma once

#include "game/Game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace visual_compare {

// The three cells of a bridge from (x, y) along dir: ramps at both ends, the middle left as it was; with a deck,
// a belt along dir on the middle's upper layer.
inline void layBridge(Game& g, int x, int y, Dir dir, bool withDeck = false) {
    const DirVec d = dirVec(dir);
    for (int part = 0; part < 3; ++part) {
        Tile& t = g.at(x + static_cast<int>(d.x) * part, y + static_cast<int>(d.y) * part);
        if (part != 1) {
            t.type = BRIDGE;
            t.dir = dir;
        }
        t.bridgePart = part;
        t.bridgeDir = dir;
    }
    if (withDeck) {
        const int mx = x + static_cast<int>(d.x);
        const int my = y + static_cast<int>(d.y);
        Tile& deck = g.upperTiles[static_cast<std::size_t>(my * GRID_W + mx)];
        deck = Tile();
        deck.type = BELT;
        deck.dir = dir;
    }
}

// Floats compared as stored, so that a different rounding, -0 or NaN shows.
inline bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every item's full drawn state and the fields a slice may touch; reports the first three that differ and returns
// how many do.
inline int differingItems(const Game& indexed, const Game& plain, const std::string& where) {
    if (indexed.items.size() != plain.items.size()) {
        ADD_FAILURE() << where << ": " << indexed.items.size() << " items, plain " << plain.items.size();
        return 1;
    }
    int differing = 0;
    for (std::size_t i = 0; i < plain.items.size(); ++i) {
        const Item& a = indexed.items[i];
        const Item& b = plain.items[i];
        const bool same = sameBits(a.visualX, b.visualX) && sameBits(a.visualY, b.visualY) &&
                          a.visualFacing == b.visualFacing && a.visualPath == b.visualPath &&
                          a.hiddenUntilBelt == b.hiddenUntilBelt && a.releasedByArm == b.releasedByArm && a.x == b.x &&
                          a.y == b.y && a.layer == b.layer;
        if (!same && ++differing <= 3) {
            ADD_FAILURE() << where << ": item " << i << " drawn at (" << a.visualX << ", " << a.visualY << ") with "
                          << a.visualPath.size() << " waypoints, plain (" << b.visualX << ", " << b.visualY << ") with "
                          << b.visualPath.size();
        }
    }
    return differing;
}

} // namespace visual_compare
