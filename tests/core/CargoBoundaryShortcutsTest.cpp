// Shortcuts of the passes where cargo crosses between machines and the transport: the output, intake and source
// passes ask the tick's table of tile kinds instead of each item's tile, and the ejector pass on a map without
// ejectors takes the signal pass's answer to whether any item is in an ejector's hands. Every tick must leave the
// world and every item exactly as the plain passes do, on random worlds whose tiles and items are edited between
// ticks and on the dense reference factory.

#include "../../bench/ReferenceMaps.h"
#include "ItemState.h"
#include "RandomTickWorlds.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string mapText(const Game& g) {
    std::string text;
    g.writeMap(text);
    return text;
}

using PlainForm = void (*)(Game&);

void plainKinds(Game& g) {
    g.heldCells.readTypes = false;
}

void plainEjectorHands(Game& g) {
    g.heldCells.keepEjectorHands = false;
}

// Items taken away, and items put down on cells of every kind in the states the shortcuts tell apart: on a machine
// input drawn at its centre (taken in) or just off it, with a waypoint left or two, in a tunnel, on the deck layer,
// in an arm's hands, and in the hands of an ejector (which may be gone).
void takeAndPutItems(Game& g, std::mt19937& rng) {
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int n = 0; n < 4 && !g.items.empty(); ++n) {
        const Item& item = g.items[static_cast<std::size_t>(pick(static_cast<int>(g.items.size())))];
        g.removeItemsAt(item.x, item.y);
    }
    for (int n = 0; n < 8; ++n) {
        const int cell = pick(GRID_CELLS);
        const int x = cell % GRID_W;
        const int y = cell / GRID_W;
        const Tile& t = g.tiles[static_cast<std::size_t>(cell)];
        if (t.type == EMPTY && pick(4) != 0) continue;
        Item item(x, y, t.dir == NONE ? E : t.dir, static_cast<CargoType>(pick(CARGO_COUNT)));
        item.visualX = static_cast<float>(x) + (pick(3) == 0 ? 0.1f * static_cast<float>(pick(3)) : 0.0f);
        item.visualY = static_cast<float>(y);
        for (int w = pick(4) - 1; w > 0; --w) item.visualPath.push_back({x, y, Game::ITEM_SPEED, item.facing, false});
        item.layer = pick(8) == 0 ? 1 : 0;
        item.beltCredit = pick(5);
        if (t.type == TUNNEL_IN || t.type == TUNNEL_OUT || pick(6) == 0) item.tunnelSteps = pick(4);
        if (isArmTile(t.type) && pick(2) == 0) {
            item.armAnimating = true;
            item.armPhase = pick(4);
        }
        if (pick(5) == 0) {
            item.ejectorPhase = 1 + pick(2);
            item.ejectorOwner = pick(GRID_CELLS);
        }
        g.items.push_back(item);
    }
}

// Runs the world with the shortcut and in its plain form, with the same tile edits every fifth tick and the same item
// edits every third, and compares the map texts and the full item state every `every` ticks.
void expectSameRuns(const Game& start, PlainForm plain, int ticks, float dt, bool fastForward, bool edits,
                    const std::string& where, int every = 1) {
    Game fast = start;
    Game reference = start;
    plain(reference);
    std::mt19937 fastRng(7);
    std::mt19937 referenceRng(7);
    for (int tick = 1; tick <= ticks; ++tick) {
        if (edits && tick % 5 == 0) {
            RandomTickWorlds::edit(fast, static_cast<unsigned>(tick));
            RandomTickWorlds::edit(reference, static_cast<unsigned>(tick));
        }
        if (edits && tick % 3 == 0) {
            takeAndPutItems(fast, fastRng);
            takeAndPutItems(reference, referenceRng);
        }
        fast.update(dt, fastForward);
        reference.update(dt, fastForward);
        if (tick % every == 0 || tick == ticks) {
            ASSERT_TRUE(itemState(fast) == itemState(reference)) << where << ": the items differ after tick " << tick;
            ASSERT_TRUE(mapText(fast) == mapText(reference)) << where << ": the maps differ after tick " << tick;
        }
    }
}

// Random factories and the dense one, in frame ticks and in fast-forward ticks, with and without edits.
void expectSameWorlds(PlainForm plain) {
    for (unsigned seed = 1; seed <= 5; ++seed) {
        const Game g = RandomTickWorlds::randomFactory(seed);
        const std::string where = "seed " + std::to_string(seed);
        expectSameRuns(g, plain, 90, 1.0f / 60.0f, false, true, where, 3);
        expectSameRuns(g, plain, 30, 0.5882353f, true, true, where + ", fast-forward");
        if (::testing::Test::HasFailure()) return;
    }
    static const Game dense = [] {
        Game g = ReferenceMaps::denseFactory();
        for (int i = 0; i < 240; ++i) g.update(1.0f / 60.0f, false);
        return g;
    }();
    expectSameRuns(dense, plain, 60, 1.0f / 60.0f, false, false, "dense, frame ticks", 10);
    expectSameRuns(dense, plain, 24, 0.5882353f, true, false, "dense, fast-forward ticks", 3);
    expectSameRuns(dense, plain, 45, 1.0f / 60.0f, false, true, "dense, frame ticks with edits", 3);
    expectSameRuns(dense, plain, 24, 0.5882353f, true, true, "dense, fast-forward ticks with edits", 3);
}

TEST(CargoBoundaryShortcuts, PassesAskingTheKindTableTickAsReadingTheTiles) {
    expectSameWorlds(plainKinds);
}

TEST(CargoBoundaryShortcuts, EjectorPassTakingTheSignalWalksAnswerTicksAsWalkingTheItems) {
    expectSameWorlds(plainEjectorHands);
}

// Runs the output pass as the tick runs it, after a signal pass has collected the tick's lists and kinds.
void releaseWithinTick(Game& g) {
    g.heldCells.hold = true;
    g.heldCells.valid = false;
    g.applySensorSignals(0.0f);
    g.releaseProcessorOutputs(true, false);
    g.heldCells.hold = false;
    g.heldCells.valid = false;
}

// The output pass holds a product back from a cell some item stands on, except cargo inside a tunnel past the
// entrance position, and from the landing cell of cargo a powered arm holds. With the kind table the item's tunnel
// steps are read only on tunnel cells and its hands only on arm cells: each case must come out as from the tiles.
TEST(CargoBoundaryShortcuts, OutputPassSeesCargoUnderGroundAndInHands) {
    struct Case {
        const char* name;
        bool tunnel;   // the oven faces a tunnel entrance, else a belt beside an arm
        int steps;     // the tunnel steps of the item at the entrance
        Dir armFacing; // where the cargo the arm holds faces (its landing cell is ahead), NONE for no cargo
        bool released; // the plain pass hands the product out
    };
    const Case cases[] = {
        {"at the entrance, not yet under ground", true, 0, NONE, false},
        {"under ground", true, 1, NONE, true},
        {"under ground, at the exit's distance", true, 3, NONE, true},
        {"past the exit's distance", true, 4, NONE, false},
        {"held, landing on the output cell", false, 0, S, false},
        {"held, landing elsewhere", false, 0, N, true},
        {"no cargo held", false, 0, NONE, true},
    };
    for (const Case& c : cases) {
        for (const bool plain : {false, true}) {
            Game g;
            g.heldCells.readTypes = !plain;
            const int ovenX = 7;
            const int ovenY = 9;
            ASSERT_TRUE(g.placeOrRotateOven(ovenX, ovenY));
            g.at(ovenX, ovenY).dir = E;
            g.at(ovenX, ovenY).ovenReady = 1;
            if (c.tunnel) {
                Tile& in = RandomTickWorlds::put(g, TUNNEL_IN, 8, 9);
                in.tunnelPartnerX = 11;
                in.tunnelPartnerY = 9;
                Tile& out = RandomTickWorlds::put(g, TUNNEL_OUT, 11, 9);
                out.dir = E;
                out.tunnelPartnerX = 8;
                out.tunnelPartnerY = 9;
                Item item(8, 9, E, LOG);
                item.tunnelSteps = c.steps;
                item.visualX = 9.5f; // drawn well inside, so that only the mark can hold the product back
                item.visualY = 9.0f;
                g.items.push_back(item);
            } else {
                RandomTickWorlds::put(g, BELT, 8, 9).dir = E;
                ASSERT_TRUE(g.placeGenerator(3, 4));
                g.at(3, 4).generatorEnabled = true;
                g.at(3, 4).generatorCoal = 50;
                ASSERT_TRUE(g.placePowerPole(7, 5));
                ASSERT_TRUE(g.togglePowerLink(3, 4, 7, 5));
                ASSERT_TRUE(g.placeOrRotateArm(8, 8));
                if (c.armFacing != NONE) {
                    Item item(8, 8, c.armFacing, LOG);
                    item.armAnimating = true;
                    item.armPhase = 2;
                    item.visualX = 8.0f; // a tile from the output cell: not drawn near it
                    item.visualY = 8.0f;
                    g.items.push_back(item);
                }
            }
            const std::size_t before = g.items.size();
            releaseWithinTick(g);
            const std::string where = std::string(c.name) + (plain ? ", from the tiles" : ", from the kind table");
            EXPECT_EQ(g.items.size(), before + (c.released ? 1u : 0u)) << where;
            EXPECT_EQ(g.at(ovenX, ovenY).ovenReady, c.released ? 0 : 1) << where;
        }
    }
}

// The comparisons above mean something only where the passes have work: on the edited dense factory sinks take
// cargo in, and shops and sources change the cash.
TEST(CargoBoundaryShortcuts, EditedWorldsGiveThePassesWork) {
    Game g = ReferenceMaps::denseFactory();
    for (int i = 0; i < 120; ++i) g.update(1.0f / 60.0f, false);
    const int deliveredBefore = g.delivered;
    const int64_t cashBefore = g.cash;
    std::mt19937 rng(7);
    for (int tick = 1; tick <= 30; ++tick) {
        if (tick % 3 == 0) takeAndPutItems(g, rng);
        g.update(0.5882353f, true);
    }
    EXPECT_GT(g.delivered, deliveredBefore);
    EXPECT_NE(g.cash, cashBefore);
}

} // namespace
