// The indexed visual advance finds the bridge deck under a drawn position from the packed bridge cells with its own
// cell arithmetic; the plain advance asks the tiles through the cell nearest the position. A resting item drawn on
// the middle of a bridge at the edge of the map, lifted onto its deck, lets a sliding item come closer than the
// unlifted square would: at positions on the border between two cells, one float either side of it and far off
// the map, the slider must stop where the plain advance stops it.

#include "VisualStateCompare.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using visual_compare::differingItems;

// A bridge of three cells whose middle lies at (mx, my), running along dir.
void bridgeAround(Game& g, int mx, int my, Dir dir) {
    const DirVec d = dirVec(dir);
    visual_compare::layBridge(g, mx - static_cast<int>(d.x), my - static_cast<int>(d.y), dir);
}

TEST(VisualsDeckCell, SliderStopsAtACargoSquareOnAnEdgeDeckAsThePlainForm) {
    const float below = std::nextafter(-0.5f, -1.0f);
    const float above = std::nextafter(-0.5f, 0.0f);
    const float rightEdge = static_cast<float>(GRID_W) - 0.5f;
    const float bottomEdge = static_cast<float>(GRID_H) - 0.5f;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float ax; // the resting item's drawn position
        float ay;
        bool alongX; // the bridge runs east (on a row), else south (in a column)
    };
    const Case cases[] = {
        {"left border", -0.5f, 5.0f, false},
        {"just off the left", below, 5.0f, false},
        {"just inside the left", above, 5.0f, false},
        {"right border", rightEdge, 5.0f, false},
        {"just inside the right", std::nextafter(rightEdge, 0.0f), 5.0f, false},
        {"just off the right", std::nextafter(rightEdge, 100.0f), 5.0f, false},
        {"top border", 5.0f, -0.5f, true},
        {"just off the top", 5.0f, below, true},
        {"just inside the top", 5.0f, above, true},
        {"bottom border", 5.0f, bottomEdge, true},
        {"just inside the bottom", 5.0f, std::nextafter(bottomEdge, 0.0f), true},
        {"just off the bottom", 5.0f, std::nextafter(bottomEdge, 100.0f), true},
        {"far off", 2.0e6f, 5.0f, false},
        {"infinite", inf, 5.0f, false},
        {"not a number", nan, 5.0f, false},
    };
    for (const Case& c : cases) {
        Game base;
        base.resetMap();
        // The bridge's middle is the cell nearest the resting item, clamped into the map.
        const int mx = std::clamp(static_cast<int>(std::lround(std::isfinite(c.ax) ? c.ax : 0.0f)), 0, GRID_W - 1);
        const int my = std::clamp(static_cast<int>(std::lround(c.ay)), 1, GRID_H - 2);
        const int bx = c.alongX ? std::clamp(mx, 1, GRID_W - 2) : mx;
        const int by = c.alongX ? std::clamp(static_cast<int>(std::lround(c.ay)), 0, GRID_H - 1) : my;
        const Dir dir = c.alongX ? E : S;
        bridgeAround(base, bx, by, dir);
        // Past the right edge a cell index runs on into the next row: a bridge there must not lift the item.
        if (!c.alongX && bx == GRID_W - 1) bridgeAround(base, 0, by + 1, dir);
        Item resting(bx, by, dir, LOG);
        resting.visualX = c.ax;
        resting.visualY = c.ay;
        resting.visualFacing = dir;
        // The slider comes up from below (from above at the bottom edge), a little aside so that the resting item
        // is neither on its route nor on the bridge's crossing line: only the resting item's lift decides how
        // close it gets.
        const bool fromAbove = c.alongX && by == GRID_H - 1;
        const float side = fromAbove ? -1.0f : 1.0f;
        // Beside a column bridge the slider runs straight up its own column, half a cell aside.
        const bool near = std::isfinite(c.ax) && std::fabs(c.ax) < 100.0f;
        const float sx =
            !near      ? 5.0f
            : c.alongX ? c.ax + 0.3f
                       : static_cast<float>(std::clamp(static_cast<int>(std::lround(c.ax + 0.3f)), 0, GRID_W - 1));
        const float sy = (std::isfinite(c.ay) ? c.ay : 5.0f) + side * 1.02f;
        const int wx = static_cast<int>(std::lround(std::clamp(sx, 0.0f, static_cast<float>(GRID_W - 1))));
        const int wy =
            static_cast<int>(std::lround(std::clamp(sy - side * 1.5f, 0.0f, static_cast<float>(GRID_H - 1))));
        Item slider(wx, wy, fromAbove ? S : N, LOG);
        slider.visualX = sx;
        slider.visualY = sy;
        slider.visualFacing = fromAbove ? S : N;
        slider.visualPath.push_back({wx, wy, Game::ITEM_SPEED, fromAbove ? S : N, false});
        base.items.push_back(resting);
        base.items.push_back(slider);
        Game indexed = base;
        Game plain = base;
        for (int round = 0; round < 4; ++round) {
            indexed.advanceItemVisuals(1.0f / 60.0f);
            plain.advanceItemVisualsPlain(1.0f / 60.0f);
            const std::string where = std::string(c.name) + ", round " + std::to_string(round);
            ASSERT_EQ(differingItems(indexed, plain, where), 0) << where;
        }
    }
}

} // namespace
