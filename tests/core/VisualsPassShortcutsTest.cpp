// The shortcuts of the indexed visual advance that only save work, run through whole ticks: random corners of a map
// and the dense factory ticked with each shortcut on and off must keep every item's drawn state bit for bit the same,
// and at points of their run one advance of either is compared with the plain advance.

#include "../../bench/ReferenceMaps.h"
#include "RandomTickWorlds.h"
#include "VisualStateCompare.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using visual_compare::differingItems;

struct Shortcut {
    const char* name;
    void (*switchOff)(Game&);
};

const Shortcut SHORTCUTS[] = {
    {"quick bisection", [](Game& g) { g.motionScratch.useQuickBisection = false; }},
    {"legs on demand", [](Game& g) { g.motionScratch.legsOnDemand = false; }},
    {"bridgeless rows skipped", [](Game& g) { g.motionScratch.skipBridgelessRows = false; }},
    {"route box on demand", [](Game& g) { g.motionScratch.routeBoxOnDemand = false; }},
    {"blockers kept after progress", [](Game& g) { g.motionScratch.keepBlockersAfterProgress = false; }},
};

// Ticks `on` and a copy with the shortcut off side by side, comparing them every few ticks and, now and then, one
// advance of each with the plain advance from the same state.
void expectTicksAsShortcutOff(Game on, const Shortcut& shortcut, int ticks, const std::string& world) {
    Game off = on;
    shortcut.switchOff(off);
    for (int tick = 1; tick <= ticks; ++tick) {
        on.update(1.0f / 60.0f, false);
        off.update(1.0f / 60.0f, false);
        const std::string where = world + ", " + shortcut.name + " off, tick " + std::to_string(tick);
        if (tick % 10 == 0) {
            ASSERT_EQ(differingItems(on, off, where), 0) << where;
        }
        if (tick % 60 == 30) {
            Game indexed = on;
            Game indexedOff = off;
            Game plain = on;
            for (int round = 0; round < 3; ++round) {
                const float dt = round == 2 ? 0.05f : 1.0f / 60.0f;
                indexed.advanceItemVisuals(dt);
                indexedOff.advanceItemVisuals(dt);
                plain.advanceItemVisualsPlain(dt);
                const std::string at = where + ", round " + std::to_string(round);
                ASSERT_EQ(differingItems(indexed, plain, at), 0) << at;
                ASSERT_EQ(differingItems(indexedOff, plain, at + " (off)"), 0) << at;
            }
        }
    }
}

TEST(VisualsPassShortcuts, RandomFactoriesTickAsWithTheShortcutOff) {
    for (const Shortcut& shortcut : SHORTCUTS) {
        for (unsigned seed = 1; seed <= 8; ++seed) {
            expectTicksAsShortcutOff(RandomTickWorlds::randomFactory(seed), shortcut, 120,
                                     "seed " + std::to_string(seed));
            if (HasFatalFailure()) return;
        }
    }
}

TEST(VisualsPassShortcuts, DenseFactoryTicksAsWithTheShortcutOff) {
    for (const Shortcut& shortcut : SHORTCUTS) {
        expectTicksAsShortcutOff(ReferenceMaps::denseFactory(), shortcut, 400, "dense factory");
        if (HasFatalFailure()) return;
    }
}

} // namespace
