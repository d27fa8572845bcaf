// The transport step's packed cell table is kept from one tick to the next while no ground tile has changed a field
// it is built from (only the power of its cells is refreshed). Every kind of edit between ticks, from one field
// written directly to a whole world read or adopted, must leave the table, nearMachines and the tunnel lists exactly
// as a table built afresh in every tick, and the worlds must come out the same.

#include "../../bench/ReferenceMaps.h"
#include "ItemState.h"
#include "RandomTickWorlds.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using RandomTickWorlds::SIDES;

std::string mapText(const Game& g) {
    std::string text;
    g.writeMap(text);
    return text;
}

// The random factory with a row of belts below it through two tunnels and under two bridges, and a tunnel in a
// column beside it, so that every field of the table appears.
Game layoutWorld(unsigned seed) {
    Game g = RandomTickWorlds::randomFactory(seed);
    for (int x = 1; x < 30; ++x) {
        Tile& t = RandomTickWorlds::put(g, BELT, x, 19);
        t.dir = E;
        t.beltSpeed = 1 + static_cast<int>((seed + static_cast<unsigned>(x)) % 5);
        if (x % 2 == 0) g.items.push_back(Item{x, 19, E, LOG});
    }
    g.addSource(0, 19);
    g.at(0, 19).sourceActive = true;
    g.placeTunnel(4, 19, 8, 19);
    g.placeTunnel(12, 19, 14, 19);
    g.placeOrRotateBridge(18, 19);
    g.placeOrRotateBridge(24, 19);
    g.addSink(30, 19);
    for (int y = 21; y < 24; ++y) {
        Tile& t = RandomTickWorlds::put(g, BELT, 27, y);
        t.dir = S;
        g.items.push_back(Item{27, y, S, COAL});
    }
    g.placeTunnel(27, 24, 27, 29);
    return g;
}

// The ground cells of a kind, in row-major order.
std::vector<int> cellsOf(const Game& g, const std::function<bool(const Tile&)>& wanted) {
    std::vector<int> cells;
    for (int i = 0; i < GRID_CELLS; ++i) {
        if (wanted(g.tiles[static_cast<std::size_t>(i)])) cells.push_back(i);
    }
    return cells;
}

Tile& pickTile(Game& g, std::mt19937& rng, const std::function<bool(const Tile&)>& wanted) {
    const std::vector<int> cells = cellsOf(g, wanted);
    const int cell = cells.empty() ? 0 : cells[rng() % cells.size()];
    return g.tiles[static_cast<std::size_t>(cell)];
}

bool isBelt(const Tile& t) {
    return t.type == BELT;
}

// The worlds an edit may put in place of the running one: a world to adopt or assign, and the text of a world whose
// layout differs from the running one's.
struct Others {
    const Game& world;
    const std::string& text;
};

// One kind of edit, made the same way in both worlds; layout says whether it always changes a field of the table
// (a world put in place of the running one changes them the first time only).
struct Edit {
    const char* name;
    bool layout;
    bool replaces;
    std::function<void(Game&, std::mt19937&, const Others&)> apply;
};

const std::vector<Edit>& edits() {
    static const std::vector<Edit> table = {
        {"a belt turned", true, false,
         [](Game& g, std::mt19937& rng, const Others&) {
             Tile& t = pickTile(g, rng, isBelt);
             t.dir = static_cast<Dir>(1 + static_cast<int>(t.dir) % 4);
         }},
        {"a belt's speed", true, false,
         [](Game& g, std::mt19937& rng, const Others&) {
             Tile& t = pickTile(g, rng, isBelt);
             t.beltSpeed = (t.beltSpeed + 1) % 6;
         }},
        {"a merge priority", true, false,
         [](Game& g, std::mt19937& rng, const Others&) {
             Tile& t = pickTile(g, rng, isBelt);
             t.mergePriority = t.mergePriority == NONE ? SIDES[rng() % 4] : NONE;
         }},
        {"a bridge placed or turned", true, false,
         [](Game& g, std::mt19937& rng, const Others&) {
             std::vector<int> cells = cellsOf(g, [](const Tile& t) { return t.bridgePart >= 0 || t.type == BELT; });
             std::shuffle(cells.begin(), cells.end(), rng);
             for (const int cell : cells) {
                 if (g.placeOrRotateBridge(cell % GRID_W, cell / GRID_W)) return;
             }
             ADD_FAILURE() << "no bridge could be placed";
         }},
        {"a bridge direction written alone", true, false,
         [](Game& g, std::mt19937& rng, const Others&) {
             Tile& t = pickTile(g, rng, [](const Tile& tile) { return tile.bridgePart >= 0; });
             t.bridgeDir = t.bridgeDir == E ? W : E;
         }},
        {"a bridge part written alone", true, false,
         [](Game& g, std::mt19937& rng, const Others&) {
             Tile& t = pickTile(g, rng, [](const Tile& tile) { return tile.bridgePart >= 0; });
             t.bridgePart = (t.bridgePart + 1) % 3;
         }},
        {"a tile cleared or made a belt", true, false,
         [](Game& g, std::mt19937& rng, const Others&) {
             Tile& t = g.at(1 + static_cast<int>(rng() % 28), 1 + static_cast<int>(rng() % 20));
             if (t.type == BELT) {
                 t = Tile();
             } else {
                 t = Tile();
                 t.type = BELT;
                 t.dir = SIDES[rng() % 4];
             }
         }},
        {"a tunnel's exit moved", true, false,
         [](Game& g, std::mt19937& rng, const Others&) {
             Tile& t = pickTile(g, rng, [](const Tile& tile) { return tile.type == TUNNEL_IN; });
             if (rng() % 2 == 0) {
                 t.tunnelPartnerX += t.tunnelPartnerX > 1 ? -1 : 1;
             } else {
                 t.tunnelPartnerY += t.tunnelPartnerY > 1 ? -1 : 1;
             }
         }},
        {"machines and wires", false, false,
         [](Game& g, std::mt19937& rng, const Others&) { RandomTickWorlds::edit(g, static_cast<unsigned>(rng())); }},
        {"generators switched", false, false,
         [](Game& g, std::mt19937&, const Others&) {
             for (Tile& t : g.tiles) {
                 if (t.type == COAL_GENERATOR) t.generatorEnabled = !t.generatorEnabled;
             }
         }},
        {"another world adopted", true, true,
         [](Game& g, std::mt19937&, const Others& other) { g.adoptWorld(Game(other.world)); }},
        {"another world assigned", true, true, [](Game& g, std::mt19937&, const Others& other) { g = other.world; }},
        {"another world read", true, true,
         [](Game& g, std::mt19937&, const Others& other) { EXPECT_TRUE(g.readMap(other.text)); }},
    };
    return table;
}

// The table and the lists built with it must be the same in both worlds.
void expectSameTables(const Game& kept, const Game& fresh, const std::string& where) {
    const Game::TransportScratch& a = kept.transportScratch;
    const Game::TransportScratch& b = fresh.transportScratch;
    ASSERT_EQ(a.cells.size(), b.cells.size()) << where;
    for (std::size_t i = 0; i < a.cells.size(); ++i) {
        const Game::TransportScratch::CellInfo& x = a.cells[i];
        const Game::TransportScratch::CellInfo& y = b.cells[i];
        ASSERT_TRUE(x.type == y.type && x.dir == y.dir && x.bridgeDir == y.bridgeDir &&
                    x.mergePriority == y.mergePriority && x.bridgePart == y.bridgePart && x.beltSpeed == y.beltSpeed &&
                    x.powered == y.powered && x.feeders == y.feeders)
            << where << ": cell " << i << " differs";
    }
    ASSERT_TRUE(a.nearMachines == b.nearMachines) << where << ": nearMachines differ";
    ASSERT_TRUE(a.tunnelEntrances == b.tunnelEntrances) << where << ": the tunnel entrances differ";
    ASSERT_TRUE(a.tunnelCountCells == b.tunnelCountCells) << where << ": the tunnel count cells differ";
}

// Runs the world keeping the table and building it in every tick, with the edit every `period` ticks, and compares
// the tables after every tick and the worlds every fifth. In fast-forward ticks (every one moves cargo) the tick
// after a layout edit must build the table and the ticks without edits must keep it.
void expectSameRuns(const Game& start, const Edit& edit, const Others& other, int ticks, float dt, bool fastForward,
                    int period, const std::string& where) {
    Game kept = start;
    Game fresh = start;
    fresh.transportScratch.keepLayout = false;
    std::mt19937 keptRng(7);
    std::mt19937 freshRng(7);
    int applied = 0;
    for (int tick = 1; tick <= ticks; ++tick) {
        const bool edited = tick % period == 0;
        if (edited) {
            ++applied;
            edit.apply(kept, keptRng, other);
            edit.apply(fresh, freshRng, other);
        }
        const std::size_t keptBefore = kept.transportScratch.layoutsKept;
        kept.update(dt, fastForward);
        fresh.update(dt, fastForward);
        const std::string when = where + ", tick " + std::to_string(tick);
        expectSameTables(kept, fresh, when);
        if (fastForward && tick > 1 && !kept.items.empty()) {
            const bool keptLayout = kept.transportScratch.layoutsKept > keptBefore;
            if (edited && edit.layout && (!edit.replaces || applied == 1)) {
                ASSERT_FALSE(keptLayout) << when << ": kept past the edit";
            } else if (!edited) {
                ASSERT_TRUE(keptLayout) << when << ": built again without an edit";
            }
        }
        if (tick % 5 == 0 || tick == ticks) {
            ASSERT_TRUE(mapText(kept) == mapText(fresh)) << when << ": the maps differ";
            ASSERT_TRUE(itemState(kept) == itemState(fresh)) << when << ": the items differ";
        }
        if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_EQ(fresh.transportScratch.layoutsKept, 0u) << where;
}

TEST(KeptTransportLayout, EditedWorldsKeepTheTableAsABuildWouldGiveIt) {
    for (unsigned seed = 1; seed <= 2; ++seed) {
        Game g = layoutWorld(seed);
        Game world = layoutWorld(seed + 10);
        for (int i = 0; i < 30; ++i) {
            g.update(1.0f / 60.0f, false);
            world.update(1.0f / 60.0f, false);
        }
        const std::string text = mapText(ReferenceMaps::denseFactory());
        const Others other{world, text};
        for (const Edit& edit : edits()) {
            const std::string where = std::string(edit.name) + ", seed " + std::to_string(seed);
            expectSameRuns(g, edit, other, 60, 1.0f / 60.0f, false, 7, where + ", frame ticks");
            expectSameRuns(g, edit, other, 16, 0.5882353f, true, 3, where + ", fast-forward ticks");
            if (HasFailure()) return;
        }
    }
}

TEST(KeptTransportLayout, DenseFactoryKeepsTheTableAsABuildWouldGiveIt) {
    Game g = ReferenceMaps::denseFactory();
    for (int i = 0; i < 60; ++i) g.update(1.0f / 60.0f, false);
    const Game world = layoutWorld(5);
    // The factory with one belt taken away, read in its place.
    Game lessened = g;
    const std::vector<int> belts = cellsOf(lessened, isBelt);
    ASSERT_TRUE(lessened.deleteControl(belts[40] % GRID_W, belts[40] / GRID_W));
    const std::string text = mapText(lessened);
    const Others other{world, text};
    for (const Edit& edit : edits()) {
        const std::string where = std::string(edit.name) + ", dense factory";
        if (where.rfind("a bridge placed", 0) == 0) continue; // the factory has no room for one
        expectSameRuns(g, edit, other, 12, 0.5882353f, true, 4, where + ", fast-forward ticks");
        if (HasFailure()) return;
    }
    // Long runs without edits: frame ticks and fast-forward ticks.
    const Edit none{"none", false, false, [](Game&, std::mt19937&, const Others&) {}};
    expectSameRuns(g, none, other, 120, 1.0f / 60.0f, false, 1000, "dense factory, frame ticks");
    expectSameRuns(g, none, other, 30, 0.5882353f, true, 1000, "dense factory, fast-forward ticks");
}

} // namespace
