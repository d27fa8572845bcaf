// Review cases of the tick and the passes around the transport step: exact float rules, tie-breaks and the
// indexed searches checked against plain scans written out here.

#include "ArmAudio.h"
#include "ArmControl.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Float pi, used for the resting angles of the fixtures. Angles grow from east (0) through south
// (half of pi), because y grows downwards.
constexpr float PI_F = 3.1415927f;

// Takes the difference modulo a full turn, so the result lies between 0 and pi and the seam at pi
// does not matter: 3.13 and -3.13 are about 0.023 apart, not 6.26.
float angleGap(float a, float b) {
    return std::fabs(std::remainder(a - b, 6.2831855f));
}

class TickReviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The two fixed cells are emptied after the reset, so that only what a test places itself
        // can take part.
        g.resetMap();
        g.at(SRC_X, SRC_Y) = Tile();
        g.at(SNK_X, SNK_Y) = Tile();
    }

    Tile& put(int x, int y, TileType type, Dir dir) {
        Tile& t = g.at(x, y);
        // Starts from a default tile, so nothing of an earlier tile on this cell survives. The
        // reference returned is to the map's own tile, and changes through it take effect at once.
        t = Tile();
        t.type = type;
        t.dir = dir;
        return t;
    }

    Tile& arm(int x, int y, TileType type, Dir axis) {
        Tile& t = put(x, y, type, axis);
        t.electricPowered = true;
        return t;
    }

    // The cell and the drawn position are given separately because the arm passes read both: the
    // walk of the aiming search starts where the item is drawn, while its lag is measured from its
    // cell. Use the reference before adding the next item, as growing the list may move the items.
    Item& addItem(int x, int y, Dir dir, CargoType cargo, float vx, float vy) {
        g.items.emplace_back(x, y, dir, cargo);
        g.items.back().visualX = vx;
        g.items.back().visualY = vy;
        return g.items.back();
    }

    Game g;
};

// ---------------------------------------------------------------------------------------------------------------
// Plain scans of the arm rules, written out as the rules read, against which the indexed passes are compared.

int reachOf(const Tile& t) {
    return armRules(t.type).reach();
}

// Idle arms turn towards their aim; held items go through their cycle.
void plainAdvanceArms(Game& g, float dt) {
    // Radians per second, 150 degrees: a half turn takes 1.2 s, and a tick of 0.4 s turns an arm
    // by at most about 1.05.
    const float speed = 2.6179938f;
    const float twoPi = 6.2831855f;
    for (int y = 0; y < GRID_H; ++y) {
        for (int x = 0; x < GRID_W; ++x) {
            Tile& arm = g.at(x, y);
            // An arm with an item on its cell is left out here; if it holds that item, the second
            // loop turns it.
            if (!isArmTile(arm.type) || !g.transportPowered(x, y) || g.hasItem(x, y)) continue;
            const ArmControl& rules = armRules(arm.type);
            const int reach = rules.reach();
            // The return angle stands as the target unless a candidate replaces it, so an arm with
            // nothing to fetch turns home. An arm already on its way home does not search at all
            // until it has arrived.
            float target = ArmControl::returnAngle(arm);
            float best = 1000.0f;
            if (!arm.armReturningHome && g.armSignalReady(x, y)) {
                for (const Item& item : g.items) {
                    if (item.armAnimating || item.layer == 1 || g.onBridgeDeck(item) ||
                        item.releasedByArm == y * GRID_W + x || !rules.allows(arm, item.cargo)) {
                        continue;
                    }
                    // The walk starts on the cell nearest to where the item is drawn, not on
                    // item.x and item.y. Halves round away from zero: 0.5 gives cell 1, and -0.6
                    // gives -1, which is off the map and ends the walk before it begins.
                    int px = static_cast<int>(std::lround(item.visualX));
                    int py = static_cast<int>(std::lround(item.visualY));
                    // Follows the belts over at most four cells, the drawn one and three ahead.
                    // The grid test comes before each access, as a belt may point off the map.
                    for (int ahead = 0; ahead <= 3 && g.inGrid(px, py); ++ahead) {
                        const int dx = x - px;
                        const int dy = y - py;
                        // The cell must lie in a straight line with the arm at exactly its reach,
                        // which makes the divisions below come out as a unit step. For an arm at
                        // (2, 0) with reach 1 and a cell at (1, 0), dx is 1, the approach is east
                        // and the target angle is atan2(0, -1), pi.
                        if ((dx == 0 || dy == 0) && std::abs(dx) + std::abs(dy) == reach) {
                            const Dir approach = dirFromDelta(dx / reach, dy / reach);
                            if (rules.matchesAxis(arm, approach) && rules.allowsGrabFrom(arm, approach)) {
                                const float distance = static_cast<float>(ahead) +
                                                       std::fabs(static_cast<float>(item.x) - item.visualX) +
                                                       std::fabs(static_cast<float>(item.y) - item.visualY);
                                // Strictly greater, so on equal distances the item earlier in the
                                // list keeps the aim.
                                if (best > distance) {
                                    best = distance;
                                    target = std::atan2(static_cast<float>(-dy), static_cast<float>(-dx));
                                }
                                // The first usable pick-up cell on the path settles this item,
                                // whether or not it was the best so far. A cell in line whose
                                // direction the arm refuses does not end the walk.
                                break;
                            }
                        }
                        const Tile& here = g.at(px, py);
                        // Checked after the pick-up test, so a drawn cell that is no moving belt
                        // can itself still be aimed at, but nothing is followed beyond it.
                        if (here.type != BELT || here.beltSpeed == 0 || here.dir == NONE) break;
                        const DirVec d = dirVec(here.dir);
                        px += static_cast<int>(d.x);
                        py += static_cast<int>(d.y);
                    }
                }
            }
            // The remainder gives the shorter way round. The stored angle itself is never wrapped,
            // so comparisons with it must go through a remainder too.
            const float delta = std::remainder(target - arm.armAngle, twoPi);
            arm.armAngle += std::clamp(delta, -speed * dt, speed * dt);
            if (arm.armReturningHome && std::fabs(std::remainder(target - arm.armAngle, twoPi)) < 0.001f) {
                arm.armReturningHome = false;
            }
        }
    }
    // Runs after all idle arms have turned, in list order. Where two held items share one arm
    // cell, both move the same tile angle, so the order of the items shows in the result.
    for (Item& item : g.items) {
        if (!item.armAnimating || !g.inGrid(item.x, item.y)) continue;
        Tile& tile = g.at(item.x, item.y);
        if (!isArmTile(tile.type) || !g.transportPowered(item.x, item.y)) continue;
        const int reach = reachOf(tile);
        const DirVec f = dirVec(item.facing);
        const float pickup = std::atan2(-f.y, -f.x);
        if (item.armPhase == 0) {
            const float delta = std::remainder(pickup - tile.armAngle, twoPi);
            tile.armAngle += std::clamp(delta, -speed * dt, speed * dt);
            // Two conditions end phase 0: this tick's turn covers the rest of the angle, and the
            // item has no waypoints left. An arm that arrives early waits at the pick-up angle for
            // its cargo.
            if (speed * dt >= std::fabs(delta) && item.visualPath.empty()) {
                tile.armAngle = pickup;
                tile.armHomeAngle = pickup;
                item.armPhase = 1;
                item.armPause = 0.15f;
            }
        } else if (item.armPhase == 1) {
            // One phase step at most per tick: time left over from the pause is not spent on the
            // swing, which starts with the next tick.
            item.armPause -= dt;
            if (item.armPause <= 0.0f) item.armPhase = 2;
        } else if (item.armPhase == 2) {
            item.armTurn = std::min(3.1415927f, item.armTurn + speed * dt);
            // The angle is derived from the capped turn rather than summed up, so the swing ends
            // exactly half a turn from the pick-up angle however the ticks are cut.
            tile.armAngle = item.armTurn + pickup;
            if (item.armTurn >= 3.1415927f) item.armPhase = 3;
        }
        // Outside the phase chain, so an item that has just left phase 0 is put on the arm's tip
        // in the same tick. In phase 0 it keeps its own drawn position.
        if (item.armPhase > 0) {
            item.visualX = static_cast<float>(item.x) + std::cos(tile.armAngle) * static_cast<float>(reach);
            item.visualY = static_cast<float>(item.y) + std::sin(tile.armAngle) * static_cast<float>(reach);
        }
    }
}

// Ready arms snatch the first passing item in list order, trying N, E, S, W.
void plainGrabPassingCargo(Game& g) {
    const Dir sides[4] = {N, E, S, W};
    // Arms are served row by row, and a grab takes effect at once: an item taken by one arm is
    // animating and no longer available to the arms after it.
    for (int y = 0; y < GRID_H; ++y) {
        for (int x = 0; x < GRID_W; ++x) {
            Tile& arm = g.at(x, y);
            if (!isArmTile(arm.type) || !g.transportPowered(x, y) || g.hasItem(x, y) || !g.armSignalReady(x, y) ||
                arm.armReturningHome) {
                continue;
            }
            const ArmControl& rules = armRules(arm.type);
            const int reach = rules.reach();
            bool done = false;
            for (Item& item : g.items) {
                if (done) break;
                if (item.ejectorPhase != 0 || item.armAnimating || item.hiddenUntilBelt || item.layer == 1 ||
                    g.onBridgeDeck(item) || !g.inGrid(item.x, item.y) || g.at(item.x, item.y).type != BELT ||
                    item.releasedByArm == y * GRID_W + x || !rules.allows(arm, item.cargo)) {
                    continue;
                }
                for (const Dir side : sides) {
                    if (!rules.matchesAxis(arm, side) || !rules.allowsGrabFrom(arm, side)) continue;
                    const DirVec f = dirVec(side);
                    const int inX = x - static_cast<int>(f.x) * reach;
                    const int inY = y - static_cast<int>(f.y) * reach;
                    const int outX = x + static_cast<int>(f.x) * reach;
                    const int outY = y + static_cast<int>(f.y) * reach;
                    const float pickup = std::atan2(-f.y, -f.x);
                    // Written as a negated "within", so a NaN angle is refused as well. The limit
                    // is 0.025 rad either way, about 1.4 degrees.
                    if (!(std::fabs(std::remainder(pickup - arm.armAngle, 6.2831855f)) <= 0.025f)) continue;
                    // The drawn position decides here, at most 0.15 off the pick-up cell on each
                    // axis. The item's own cell only has to be some belt.
                    if (!(std::fabs(item.visualX - static_cast<float>(inX)) <= 0.15f &&
                          std::fabs(item.visualY - static_cast<float>(inY)) <= 0.15f)) {
                        continue;
                    }
                    if (!g.inGrid(inX, inY) || g.at(inX, inY).type != BELT || g.at(inX, inY).beltSpeed == 0) continue;
                    if (!g.inGrid(outX, outY) || g.hasItem(outX, outY) || !g.armLandingClear(outX, outY, &item) ||
                        !g.cargoInputAccepts(outX, outY, side, item.cargo)) {
                        continue;
                    }
                    // A landing cell that another held item is heading for is taken, even while it
                    // is still empty. The list is scanned afresh each time, so cargo grabbed
                    // earlier in this same pass counts too.
                    bool claimed = false;
                    for (const Item& held : g.items) {
                        if (!held.armAnimating || !g.inGrid(held.x, held.y)) continue;
                        const Tile& holder = g.at(held.x, held.y);
                        if (!isArmTile(holder.type)) continue;
                        const DirVec h = dirVec(held.facing);
                        if (held.x + static_cast<int>(h.x) * reachOf(holder) == outX &&
                            held.y + static_cast<int>(h.y) * reachOf(holder) == outY) {
                            claimed = true;
                        }
                    }
                    if (claimed) continue;
                    // Only reached once every condition holds, so a refused grab does not use up
                    // the signal.
                    g.consumeArmSignal(x, y);
                    item.fromX = inX;
                    item.fromY = inY;
                    item.x = x;
                    item.y = y;
                    item.facing = side;
                    item.visualX = static_cast<float>(inX);
                    item.visualY = static_cast<float>(inY);
                    item.visualPath.clear();
                    item.armAnimating = true;
                    // Starts straight in the swing: the arm already points at the cargo, so the
                    // turn and the pause of phases 0 and 1 are skipped.
                    item.armPhase = 2;
                    item.armTurn = 0.0f;
                    item.beltCredit = 0;
                    arm.armAngle = pickup;
                    arm.armHomeAngle = pickup;
                    done = true;
                    break;
                }
            }
        }
    }
}

// A crowded patch of belts and arms with cargo drawn at, near and between cells.
Game crowdedArmPatch(unsigned seed) {
    std::mt19937 rng(seed);
    Game g;
    g.resetMap();
    g.at(SRC_X, SRC_Y) = Tile();
    g.at(SNK_X, SNK_Y) = Tile();
    // Each pick advances the generator, so adding, removing or moving one changes everything drawn
    // after it, for every seed.
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const Dir dirs[4] = {N, E, S, W};
    const float angles[4] = {-PI_F / 2.0f, 0.0f, PI_F / 2.0f, PI_F};
    // Near a map corner in every other seed, where float sums lose bits.
    const int x0 = seed % 2 == 0 ? 0 : 30;
    // Even seeds put the patch against the map's top left edges, where walks and reaches can leave
    // the grid.
    const int y0 = seed % 2 == 0 ? 0 : 20;
    for (int y = y0; y < y0 + 12; ++y) {
        for (int x = x0; x < x0 + 12; ++x) {
            Tile& t = g.at(x, y);
            t = Tile();
            const int kind = pick(10);
            // Out of ten: six belts, one short and one long arm, two cells left empty.
            if (kind < 6) {
                t.type = BELT;
                t.dir = dirs[pick(4)];
                t.beltSpeed = pick(5) == 0 ? 0 : 3;
            } else if (kind < 8) {
                t.type = kind == 6 ? ARM : LONG_ARM;
                t.dir = pick(2) == 0 ? E : S;
                t.electricPowered = pick(6) != 0;
                // A third of the arms rest within 0.03 of a quarter-turn angle in steps of 0.01,
                // on both sides of the grab's limit of 0.025; the others point anywhere.
                t.armAngle = pick(3) == 0 ? angles[pick(4)] + (static_cast<float>(pick(7)) - 3.0f) * 0.01f
                                          : static_cast<float>(pick(628)) / 100.0f - PI_F;
                t.armHomeAngle = angles[pick(4)];
                t.armReturnMode = pick(4) == 0 ? 1 + pick(2) : 0;
                t.armReturningHome = pick(6) == 0;
                if (pick(5) == 0) t.armGrabMask = 1u << (1 + pick(4));
                if (pick(5) == 0) t.armCargoMask = cargoBit(LOG);
            }
        }
    }
    const int count = 40;
    for (int k = 0; k < count; ++k) {
        const int x = x0 + pick(12);
        const int y = y0 + pick(12);
        Item item(x, y, dirs[pick(4)], pick(3) == 0 ? COAL : LOG);
        const int style = pick(4);
        const float jitterX = (static_cast<float>(pick(41)) - 20.0f) / 100.0f;
        const float jitterY = (static_cast<float>(pick(41)) - 20.0f) / 100.0f;
        const DirVec back = dirVec(dirs[pick(4)]);
        // Style 0 is drawn on its cell, 1 and 2 up to 0.2 off it, on both sides of the grab's
        // 0.15, and style 3 a further 0.7 towards a neighbour, so that the aiming walk can start
        // on another cell than the item's own.
        item.visualX = static_cast<float>(x) + (style == 0 ? 0.0f : jitterX) + (style == 3 ? back.x * 0.7f : 0.0f);
        item.visualY = static_cast<float>(y) + (style == 0 ? 0.0f : jitterY) + (style == 3 ? back.y * 0.7f : 0.0f);
        if (pick(8) == 0) item.releasedByArm = (y0 + pick(12)) * GRID_W + x0 + pick(12);
        if (pick(6) == 0) item.visualPath.push_back({x0 + pick(12), y0 + pick(12), 1.7f, E, false});
        // Half of the items that fall on an arm are already held, in any phase from 0 to 3, so the
        // first tick meets every step of the cycle.
        if (isArmTile(g.at(x, y).type) && pick(2) == 0) {
            item.armAnimating = true;
            item.armPhase = pick(4);
            item.armTurn = static_cast<float>(pick(314)) / 100.0f;
            item.armPause = static_cast<float>(pick(20)) / 100.0f;
        }
        g.items.push_back(item);
    }
    return g;
}

// Floats are compared for equality without tolerance: the indexed passes have to do the same
// arithmetic in the same order as the plain scans, not merely come close.
void expectSameArmState(const Game& a, const Game& b, unsigned seed) {
    for (int i = 0; i < GRID_CELLS; ++i) {
        const Tile& ta = a.tiles[static_cast<std::size_t>(i)];
        const Tile& tb = b.tiles[static_cast<std::size_t>(i)];
        if (!isArmTile(ta.type)) continue;
        EXPECT_EQ(ta.armAngle, tb.armAngle) << "seed " << seed << " cell " << i;
        EXPECT_EQ(ta.armHomeAngle, tb.armHomeAngle) << "seed " << seed << " cell " << i;
        EXPECT_EQ(ta.armReturningHome, tb.armReturningHome) << "seed " << seed << " cell " << i;
    }
    // Guards the indexing below. A failed ASSERT leaves only this helper, which is why the caller
    // checks for failures itself.
    ASSERT_EQ(a.items.size(), b.items.size());
    for (std::size_t k = 0; k < a.items.size(); ++k) {
        const Item& ia = a.items[k];
        const Item& ib = b.items[k];
        EXPECT_EQ(ia.x, ib.x) << "seed " << seed << " item " << k;
        EXPECT_EQ(ia.y, ib.y) << "seed " << seed << " item " << k;
        EXPECT_EQ(ia.facing, ib.facing) << "seed " << seed << " item " << k;
        EXPECT_EQ(ia.armAnimating, ib.armAnimating) << "seed " << seed << " item " << k;
        EXPECT_EQ(ia.armPhase, ib.armPhase) << "seed " << seed << " item " << k;
        EXPECT_EQ(ia.armTurn, ib.armTurn) << "seed " << seed << " item " << k;
        EXPECT_EQ(ia.visualX, ib.visualX) << "seed " << seed << " item " << k;
        EXPECT_EQ(ia.visualY, ib.visualY) << "seed " << seed << " item " << k;
        EXPECT_EQ(ia.visualPath.size(), ib.visualPath.size()) << "seed " << seed << " item " << k;
    }
}

TEST(ArmPassesAgainstPlainScans, AimingCycleAndGrabsAgree) {
    int grabs = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        Game fast = crowdedArmPatch(seed);
        Game plain = fast;
        // Both games carry their state from one step to the next. With 0 nothing turns, so grabs
        // depend on the angles the patch was made with; 0.4 then turns arms far enough to reach
        // new pick-up angles.
        for (const float dt : {0.0f, 1.0f / 60.0f, 0.4f}) {
            fast.advanceArms(dt);
            plainAdvanceArms(plain, dt);
            expectSameArmState(fast, plain, seed);
            // Counted after the arm pass and before the grab, so that cargo held from the start is
            // not taken for a new grab.
            std::size_t heldBefore = 0;
            for (const Item& item : fast.items) heldBefore += item.armAnimating ? 1 : 0;
            fast.grabPassingCargo();
            plainGrabPassingCargo(plain);
            expectSameArmState(fast, plain, seed);
            for (const Item& item : fast.items) grabs += item.armAnimating ? 1 : 0;
            grabs -= static_cast<int>(heldBefore);
            // Stops at the first difference, since later steps would only repeat its consequences.
            if (::testing::Test::HasFailure()) return;
        }
    }
    EXPECT_GT(grabs, 5); // the patches do exercise the grab
}

// The aiming distance is the cells ahead plus the lag on x plus the lag on y, added in that order in float. At the
// map's corner the lags carry more bits than their sum keeps, so the order decides a tie: here the two
// candidates are exactly equal and the earlier item (from the west) must win.
TEST_F(TickReviewTest, AimingDistanceAddsTheLagsInOrder) {
    put(0, 0, BELT, E);
    put(1, 0, BELT, E);
    put(4, 0, BELT, W);
    put(3, 0, BELT, W);
    Tile& a = arm(2, 0, ARM, E);
    // Pointing south, a quarter turn from either pick-up cell, so the final angle tells which item
    // was chosen.
    a.armAngle = PI_F / 2.0f;
    a.armHomeAngle = PI_F / 2.0f;
    addItem(1, 0, E, LOG, 0.244437382f, 0.0495212525f); // one cell before the west pick-up cell
    addItem(3, 0, W, LOG, 3.80508375f, 0.0f);           // one cell before the east pick-up cell
    // Adds in the same order as the pass: 1 + 0.7556 + 0.0495 in the west against 1 + 0.8051 in
    // the east, both about 1.8051.
    const float west = (1.0f + std::fabs(1.0f - g.items[0].visualX)) + std::fabs(0.0f - g.items[0].visualY);
    const float east = (1.0f + std::fabs(3.0f - g.items[1].visualX)) + 0.0f;
    ASSERT_EQ(west, east); // the fixture is a tie

    g.advanceArms(1.0f); // turns up to 2.6 rad: far enough to reach either target
    // West means pi. Had the east item won, the arm would stand at 0 and the gap would be about
    // pi.
    EXPECT_LT(angleGap(g.at(2, 0).armAngle, PI_F), 1e-4f);
}

} // namespace
