// The indexed visual advance (packed bridge cells, per-item records of the drawn state, skipped retries) must
// move every piece of cargo exactly as the plain advance that asks the world for everything and retries every
// item in every pass.

#include "../../bench/ReferenceMaps.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Floats compared as stored, so that a different rounding, -0 or NaN shows.
bool sameBits(float a, float b) {
    // With == a NaN would differ from itself and 0.0f would equal -0.0f; comparing the bytes turns
    // both answers round.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The sizes are checked first because the loop indexes both lists by the plain one's length. A
// failed ASSERT leaves just this function, so a caller that must stop has to ask HasFailure
// itself.
void expectSameVisuals(const Game& indexed, const Game& plain, const std::string& where) {
    ASSERT_EQ(indexed.items.size(), plain.items.size()) << where;
    int differing = 0;
    for (std::size_t i = 0; i < plain.items.size(); ++i) {
        const Item& a = indexed.items[i];
        const Item& b = plain.items[i];
        const bool same = sameBits(a.visualX, b.visualX) && sameBits(a.visualY, b.visualY) &&
                          a.visualFacing == b.visualFacing && a.visualPath == b.visualPath &&
                          a.hiddenUntilBelt == b.hiddenUntilBelt && a.releasedByArm == b.releasedByArm;
        // The short circuit raises the count for differing items alone, and past three they are
        // still counted but no longer printed: ten differing items give three messages and a final
        // total of 10.
        if (!same && ++differing <= 3) {
            ADD_FAILURE() << where << ": item " << i << " drawn at (" << a.visualX << ", " << a.visualY << ") with "
                          << a.visualPath.size() << " waypoints, plain (" << b.visualX << ", " << b.visualY << ") with "
                          << b.visualPath.size();
        }
    }
    EXPECT_EQ(differing, 0) << where;
}

// EXPECT_TRUE on the comparison, rather than EXPECT_EQ, keeps two whole map texts out of the
// failure message.
void expectSameText(const Game& indexed, const Game& plain, const std::string& where) {
    std::string indexedText;
    std::string plainText;
    indexed.writeMap(indexedText);
    plain.writeMap(plainText);
    EXPECT_TRUE(indexedText == plainText) << where << ": the map texts differ";
}

// Both forms start from copies of the same world, so the caller's world stays as it was and can be
// used for the next comparison.
void expectSameAdvance(const Game& before, float dt, const std::string& where) {
    Game indexed = before;
    Game plain = before;
    indexed.advanceItemVisuals(dt);
    plain.advanceItemVisualsPlain(dt);
    expectSameVisuals(indexed, plain, where);
    expectSameText(indexed, plain, where);
}

TEST(VisualsIndex, DenseFactoryAdvancesAsThePlainForm) {
    Game g = ReferenceMaps::denseFactory();
    for (int tick = 0; tick <= 24; ++tick) {
        // The comparison comes before the update, so ticks 0, 12 and 24 are checked, tick 0 being
        // the map as built.
        if (tick % 12 == 0) {
            expectSameAdvance(g, 1.0f / 60.0f, "tick " + std::to_string(tick));
            expectSameAdvance(g, 0.05f, "tick " + std::to_string(tick) + ", three slices");
        }
        g.update(1.0f / 60.0f, false);
    }
}

// Crowded random scenes on a small patch: belts in all directions, bridges (some over crossing belts, some with
// values no editor writes), cargo squares overlapping at random offsets with sliding and hidden waypoints,
// cargo held by arms and inside tunnels.
class RandomScene {
public:
    explicit RandomScene(unsigned seed) : rng(seed) {}

    // The order matters: bridges overwrite belt tiles, and items then read the direction and
    // bridge part of the tile they stand on. Every draw comes from the one generator, so adding or
    // moving a draw changes the rest of the scene for every seed.
    Game build() {
        Game g;
        g.resetMap();
        for (int y = Y0; y < Y0 + SIZE; ++y) {
            for (int x = X0; x < X0 + SIZE; ++x) {
                Tile& t = g.at(x, y);
                t = Tile();
                t.type = pick(4) == 0 ? TUNNEL_OUT : BELT;
                t.dir = dirs[pick(4)];
            }
        }
        for (int b = 0; b < 4; ++b) bridge(g);
        const int count = 40 + pick(40);
        for (int k = 0; k < count; ++k) item(g);
        return g;
    }

private:
    static constexpr int X0 = 20;
    static constexpr int Y0 = 20;
    static constexpr int SIZE = 9;
    static constexpr Dir dirs[4] = {N, E, S, W};

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    float offset(float range) { return std::uniform_real_distribution<float>(-range, range)(rng); }

    void bridge(Game& g) {
        const Dir dir = dirs[pick(4)];
        const DirVec d = dirVec(dir);
        // Starts fall on 21 to 25, and two more cells follow in any direction, so a bridge covers
        // cells between 19 and 27 and may reach one cell outside the patch.
        const int x = X0 + 1 + pick(SIZE - 4);
        const int y = Y0 + 1 + pick(SIZE - 4);
        const bool odd = pick(5) == 0;
        for (int part = 0; part < 3; ++part) {
            const int cx = x + static_cast<int>(d.x) * part;
            const int cy = y + static_cast<int>(d.y) * part;
            Tile& t = g.at(cx, cy);
            if (part != 1) {
                t.type = BRIDGE;
                t.dir = dir;
            }
            t.bridgePart = odd && part == 2 ? 5 : part;
            t.bridgeDir = odd && part == 0 ? static_cast<Dir>(7) : dir;
            Tile& deck = g.upperTiles[static_cast<std::size_t>(cy * GRID_W + cx)];
            // The ground tile under the middle keeps its type and direction, so the belt there may
            // cross the deck above it.
            if (part == 1) {
                deck = Tile();
                deck.type = BELT;
                deck.dir = dir;
            }
        }
    }

    void item(Game& g) {
        const int x = X0 + pick(SIZE);
        const int y = Y0 + pick(SIZE);
        const Tile& tile = g.at(x, y);
        Item it(x, y, tile.dir, LOG);
        // Just the middle of a bridge has a deck to stand on, so layer 1 is given there alone, to
        // about half of the items.
        it.layer = tile.bridgePart == 1 && pick(2) == 0 ? 1 : 0;
        // An offset of up to 0.7 can take the drawn position nearer to a neighbouring cell: 20 +
        // 0.6 rounds to 21 while the item's own x stays 20.
        it.visualX = static_cast<float>(x) + offset(0.7f);
        it.visualY = static_cast<float>(y) + offset(0.7f);
        it.visualFacing = pick(6) == 0 ? static_cast<Dir>(7) : dirs[pick(4)];
        // On bridge cells half of the items face along the bridge, which replaces the facing drawn
        // above and may itself be the odd value 7.
        if (tile.bridgePart >= 0 && pick(2) == 0) it.visualFacing = tile.bridgeDir;
        int wx = x;
        int wy = y;
        const int waypoints = pick(8);
        for (int w = 0; w < waypoints; ++w) {
            // About two steps in three follow the tile under the last waypoint. The route may
            // leave the patch, so the lookup is clamped back into it while the waypoint is not:
            // from x = 20, seven steps west end at 13.
            const Dir step = pick(3) == 0
                                 ? dirs[pick(4)]
                                 : g.at(std::clamp(wx, X0, X0 + SIZE - 1), std::clamp(wy, Y0, Y0 + SIZE - 1)).dir;
            const DirVec d = dirVec(step);
            wx += static_cast<int>(d.x);
            wy += static_cast<int>(d.y);
            const int kind = pick(6);
            const float speed = kind == 0 ? Game::HIDDEN_TRANSFER_SPEED : Game::ITEM_SPEED * (1.0f + pick(3));
            it.visualPath.push_back({wx, wy, speed, step, kind == 0 && pick(2) == 0});
        }
        if (pick(10) == 0) {
            it.armAnimating = true;
            it.armPhase = pick(4);
        }
        if (pick(10) == 0) it.tunnelSteps = 1 + pick(3);
        if (pick(8) == 0) it.hiddenUntilBelt = true;
        if (pick(8) == 0) it.releasedByArm = y * GRID_W + x;
        g.items.push_back(it);
    }

    std::mt19937 rng;
};

TEST(VisualsIndex, CrowdedRandomScenesAdvanceAsThePlainForm) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // Building twice from one seed repeats the same draws and gives equal worlds. Each then
        // continues from its own result, so a difference would carry into the later rounds.
        Game indexed = RandomScene(seed).build();
        Game plain = RandomScene(seed).build();
        const std::string where = "seed " + std::to_string(seed);
        for (int round = 0; round < 5; ++round) {
            const float dt = round == 4 ? 0.2f : 1.0f / 60.0f;
            indexed.advanceItemVisuals(dt);
            plain.advanceItemVisualsPlain(dt);
            expectSameVisuals(indexed, plain, where + ", round " + std::to_string(round));
            if (HasFailure()) return;
        }
        expectSameText(indexed, plain, where);
    }
}

// Between slices cargo is taken away and put down, and some of it is held by arms and distributors without power,
// so that the walk preparing a slice meets changed lists and cargo whose time is cut to nothing.
class BetweenSlices {
public:
    explicit BetweenSlices(unsigned seed) : rng(seed) {}

    // Returns how many items the power now holds.
    int change(Game& g) {
        // The check for an empty list also protects pick, whose range would be 0 to -1 for a size
        // of zero.
        for (int k = pick(4); k > 0 && !g.items.empty(); --k)
            g.items.erase(g.items.begin() + pick(static_cast<int>(g.items.size())));
        for (int k = pick(4); k > 0 && !g.items.empty(); --k) {
            // Taken by value because the copy is shifted by -0.25, 0 or 0.25 before it goes in;
            // the extra 1 in the position allows insertion at the end.
            Item copy = g.items[static_cast<std::size_t>(pick(static_cast<int>(g.items.size())))];
            copy.visualX += 0.25f * static_cast<float>(pick(3) - 1);
            g.items.insert(g.items.begin() + pick(static_cast<int>(g.items.size()) + 1), copy);
        }
        for (int k = 0; k < 3 && !g.items.empty(); ++k) {
            const Item& item = g.items[static_cast<std::size_t>(pick(static_cast<int>(g.items.size())))];
            // An item's cell can lie outside the map, where there is no tile to change.
            if (!g.inGrid(item.x, item.y)) continue;
            Tile& tile = g.at(item.x, item.y);
            if (tile.type != ARM && tile.type != DISTRIBUTOR_IN && tile.type != MIXER_MAIN) tile.type = ARM;
            tile.electricPowered = false;
        }
        int held = 0;
        // Counted after all the changes, since one tile without power can hold several items that
        // share its cell.
        for (const Item& item : g.items) held += g.cargoPowerBlocked(item) ? 1 : 0;
        return held;
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    std::mt19937 rng;
};

TEST(VisualsIndex, CargoChangedAndHeldByPowerBetweenSlicesAdvancesAsThePlainForm) {
    struct Case {
        std::string name;
        Game world;
        unsigned seed;
    };
    std::vector<Case> cases;
    cases.push_back({"dense factory", ReferenceMaps::denseFactory(), 7});
    for (unsigned seed = 1; seed <= 6; ++seed)
        cases.push_back({"scene " + std::to_string(seed), RandomScene(seed).build(), seed});
    for (Case& c : cases) {
        BetweenSlices between(c.seed);
        Game& g = c.world;
        int held = 0;
        for (int round = 0; round < 8; ++round) {
            held += between.change(g);
            const std::string where = c.name + ", round " + std::to_string(round);
            expectSameAdvance(g, round % 4 == 3 ? 0.05f : 1.0f / 60.0f, where);
            if (HasFailure()) return;
            // The comparison moved copies only, so the world itself is advanced here, by the plain
            // form, which keeps the indexed results out of the next round's start.
            g.advanceItemVisualsPlain(1.0f / 60.0f);
        }
        // Without this check the test could pass with no held cargo at all and leave that case
        // untried.
        EXPECT_GT(held, 0) << c.name << ": no cargo was held by power";
    }
}

} // namespace
