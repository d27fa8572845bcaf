// Within a tick the first signal pass collects the cells by kind, and the later power walks, the logic order, the
// tile scan, the arm, ejector and output passes and the count of recorded identities work from those lists. Every
// tick must come out exactly as when each pass walks the whole map.

#include "../../bench/ReferenceMaps.h"
#include "RandomTickWorlds.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace {

using RandomTickWorlds::addSinkNearRecordLimit;
using RandomTickWorlds::edit;
using RandomTickWorlds::randomFactory;

std::string mapText(const Game& g) {
    std::string text;
    g.writeMap(text);
    return text;
}

// Runs the world tick by tick with the lists and with whole-map walks, and compares the map texts every `every`
// ticks (a state left wrong inside one tick is mended by the next tick's first walk, so small worlds compare after
// every tick).
void expectSameRuns(const Game& start, int ticks, float dt, bool fastForward, bool edits, const std::string& where,
                    int every = 1) {
    Game held = start;
    Game walked = start;
    walked.heldCells.reuse = false;
    for (int tick = 1; tick <= ticks; ++tick) {
        if (edits && tick % 5 == 0) {
            edit(held, static_cast<unsigned>(tick));
            edit(walked, static_cast<unsigned>(tick));
        }
        held.update(dt, fastForward);
        walked.update(dt, fastForward);
        if (tick % every == 0 || tick == ticks) {
            ASSERT_TRUE(mapText(held) == mapText(walked)) << where << ": the worlds differ after tick " << tick;
        }
    }
    EXPECT_FALSE(held.heldCells.hold);
    EXPECT_FALSE(held.heldCells.valid);
}

TEST(HeldTickCells, DenseFactoryTicksAsWithWholeMapWalks) {
    Game g = ReferenceMaps::denseFactory();
    for (int i = 0; i < 120; ++i) g.update(1.0f / 60.0f, false);
    expectSameRuns(g, 120, 1.0f / 60.0f, false, false, "frame ticks", 10);
    expectSameRuns(g, 20, 0.5882353f, true, false, "fast-forward ticks", 5);
    expectSameRuns(g, 60, 1.0f / 60.0f, false, true, "frame ticks with edits", 10);
}

TEST(HeldTickCells, RandomFactoriesTickAsWithWholeMapWalks) {
    for (unsigned seed = 1; seed <= 10; ++seed) {
        const Game g = randomFactory(seed);
        expectSameRuns(g, 120, 1.0f / 60.0f, false, seed % 2 == 0, "seed " + std::to_string(seed));
        expectSameRuns(g, 20, 0.5882353f, true, true, "seed " + std::to_string(seed) + ", fast-forward");
        if (HasFailure()) return;
    }
}

// The random worlds really reach the lists' paths: ejectors, logic, powered molders and generators under load.
TEST(HeldTickCells, RandomFactoriesHoldEveryKindOfList) {
    int ejectors = 0;
    int logic = 0;
    int loaded = 0;
    for (unsigned seed = 1; seed <= 16; ++seed) {
        Game g = randomFactory(seed);
        for (int i = 0; i < 30; ++i) g.update(1.0f / 60.0f, false);
        for (const Tile& t : g.tiles) {
            ejectors += t.type == EJECTOR ? 1 : 0;
            logic += t.type >= LOGIC_AND && t.type <= LOGIC_RS && t.dcPowered ? 1 : 0;
            loaded += t.type == COAL_GENERATOR && t.generatorLoadKW > 0 ? 1 : 0;
        }
    }
    EXPECT_GT(ejectors, 10);
    EXPECT_GT(logic, 0);
    EXPECT_GT(loaded, 0);
}

// The end of the tick counts the recorded identities over the sinks and producers of the tick's lists; a world
// that crosses the limit within the ticks must be trimmed exactly as when every tile is looked at.
TEST(HeldTickCells, RecordLimitAsWithWholeMapWalks) {
    Game g = randomFactory(5);
    ASSERT_TRUE(addSinkNearRecordLimit(g, 60, 50));
    Game walked = g;
    walked.heldCells.reuse = false;
    for (int tick = 0; tick < 12; ++tick) {
        g.update(0.5882353f, true);
        walked.update(0.5882353f, true);
    }
    EXPECT_LT(g.at(60, 50).deliveredIds.size(), Game::MAX_RECORDED_IDS - 1000); // the limit was passed
    EXPECT_EQ(g.recordedIdCount(), walked.recordedIdCount());
    EXPECT_TRUE(mapText(g) == mapText(walked));
}

} // namespace
