// Arm motion between transport steps: idle arms aim at approaching cargo, held cargo goes through the pick-up
// cycle, ready arms snatch cargo passing on the belt in front of them, and the landing test.

#include "ArmAudio.h"
#include "ArmControl.h"
#include "game/Game.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

namespace {

constexpr float ARM_SPEED = 2.6179938f; // rad/s: a carry of pi takes 1.2 s
constexpr float ARM_PI = 3.1415927f;
constexpr float ARM_TWO_PI = 6.2831855f;
constexpr float HOME_TOLERANCE = 0.001f;
constexpr float GRIP_PAUSE = 0.15f;
constexpr float AIM_TOLERANCE = 0.025f;
constexpr float GRAB_TOLERANCE = 0.15f;
constexpr float NO_CANDIDATE = 1000.0f;
constexpr int AIM_CELLS_AHEAD = 3;

constexpr Dir SIDES[4] = {N, E, S, W};

// The cell nearest the drawn position, or -1 where a coordinate is not finite (or absurdly far off). Clamped into the
// grid, the truncation of v + 0.5 is its floor: the two differ only for negative sums, which both clamp to 0.
// Inline in the walks over every item.
[[gnu::always_inline]] inline int drawnCell(const Item& item) {
    if (!(std::fabs(item.visualX) < 1.0e6f) || !(std::fabs(item.visualY) < 1.0e6f)) return -1;
    const int cx = std::clamp(static_cast<int>(item.visualX + 0.5f), 0, GRID_W - 1);
    const int cy = std::clamp(static_cast<int>(item.visualY + 0.5f), 0, GRID_H - 1);
    return cy * GRID_W + cx;
}

// What markItemCells does for one item: its logical cell in the grid is marked, and an item an arm holds listed.
[[gnu::always_inline]] inline void markItemCell(Game::MotionScratch& s, const Item& item, std::size_t i) {
    if (item.x < 0 || item.x >= GRID_W || item.y < 0 || item.y >= GRID_H) return;
    s.cellHasItem[static_cast<std::size_t>(item.y * GRID_W + item.x)] = 1;
    if (item.armAnimating) s.heldItems.push_back(static_cast<int>(i));
}

// std::lround for |v| < 1e6 without the library call: the whole part and the fraction are exact in a float of that
// size, so this rounds halves away from zero exactly as lround does (checked for every such float).
int roundHalfAway(float v) {
    const int whole = static_cast<int>(v);
    const float fraction = v - static_cast<float>(whole);
    return whole + (fraction >= 0.5f ? 1 : fraction <= -0.5f ? -1 : 0);
}

float angleDifference(float target, float current) {
    return std::remainder(target - current, ARM_TWO_PI);
}

float turnedTowards(float angle, float target, float dt) {
    const float limit = ARM_SPEED * dt;
    return angle + std::clamp(angleDifference(target, angle), -limit, limit);
}

} // namespace

void Game::MotionScratch::indexItemsByDrawnCell(const std::vector<Item>& list) {
    drawnShared = false; // whatever index advanceArms left is replaced
    drawnHead.assign(GRID_CELLS, -1);
    drawnNext.resize(list.size());
    // Linked from the back, so that the items of each cell come in ascending order.
    for (std::size_t i = list.size(); i-- > 0;) {
        const int cell = drawnCell(list[i]);
        if (cell < 0) continue;
        int& head = drawnHead[static_cast<std::size_t>(cell)];
        drawnNext[i] = head;
        head = static_cast<int>(i);
    }
}

int Game::MotionScratch::drawnCellOf(const Item& item) {
    return drawnCell(item);
}

void Game::MotionScratch::moveDrawnEntry(int item, int from, int to) {
    if (from == to) return;
    if (from >= 0) {
        int* link = &drawnHead[static_cast<std::size_t>(from)];
        while (*link != item) link = &drawnNext[static_cast<std::size_t>(*link)];
        *link = drawnNext[static_cast<std::size_t>(item)];
    }
    if (to >= 0) {
        // Into its place by index, so that the items of the cell stay in ascending order.
        int* link = &drawnHead[static_cast<std::size_t>(to)];
        while (*link >= 0 && *link < item) link = &drawnNext[static_cast<std::size_t>(*link)];
        drawnNext[static_cast<std::size_t>(item)] = *link;
        *link = item;
    }
}

void Game::MotionScratch::indexLanding(const std::vector<Item>& list, const std::vector<Tile>* tiles, bool markCells) {
    drawnShared = false;
    drawnHead.assign(GRID_CELLS, -1);
    drawnNext.resize(list.size());
    waypointCount.assign(GRID_CELLS, 0);
    // With the tiles at hand the lists under bridge middles are built in the same walk (the plain passes build them
    // for every cell when first asked).
    const bool lists = tiles != nullptr && !plainArmPasses;
    if (lists) clearWaypointLists(false);
    if (markCells) {
        cellHasItem.assign(GRID_CELLS, 0);
        heldItems.clear();
    }
    // indexItemsByDrawnCell and the waypoint counts in one walk, compiled apart with and without the lists and the
    // marks.
    const auto walk = [&](auto withLists, auto withMarks) {
        for (std::size_t i = list.size(); i-- > 0;) {
            const Item& item = list[i];
            if constexpr (decltype(withMarks)::value) markItemCell(*this, item, i);
            for (const Item::VisualWaypoint& w : item.visualPath) {
                if (w.x < 0 || w.x >= GRID_W || w.y < 0 || w.y >= GRID_H) continue;
                const int cell = w.y * GRID_W + w.x;
                ++waypointCount[static_cast<std::size_t>(cell)];
                if constexpr (decltype(withLists)::value) {
                    if ((*tiles)[static_cast<std::size_t>(cell)].bridgePart == 1) addWaypointEntry(cell, i);
                }
            }
            const int cell = drawnCell(item);
            if (cell < 0) continue;
            int& head = drawnHead[static_cast<std::size_t>(cell)];
            drawnNext[i] = head;
            head = static_cast<int>(i);
        }
    };
    if (lists && markCells) {
        walk(std::true_type(), std::true_type());
    } else if (lists) {
        walk(std::true_type(), std::false_type());
    } else if (markCells) {
        walk(std::false_type(), std::true_type());
    } else {
        walk(std::false_type(), std::false_type());
    }
    // Listed from the back: held items go in list order.
    if (markCells) std::reverse(heldItems.begin(), heldItems.end());
    waypointListsBuilt = lists;
    landingIndexed = list.size();
}

void Game::MotionScratch::clearWaypointLists(bool everyCell) {
    // Only the cells listed by the last build hold an entry: clearing those leaves the whole table at -1.
    if (everyCell || waypointHead.size() != static_cast<std::size_t>(GRID_CELLS)) {
        waypointHead.assign(GRID_CELLS, -1);
    } else {
        for (const int cell : waypointCells) waypointHead[static_cast<std::size_t>(cell)] = -1;
    }
    waypointCells.clear();
    waypointItem.clear();
    waypointNext.clear();
}

void Game::MotionScratch::addWaypointEntry(int cell, std::size_t item) {
    int& head = waypointHead[static_cast<std::size_t>(cell)];
    if (head < 0) waypointCells.push_back(cell);
    waypointItem.push_back(static_cast<int>(item));
    waypointNext.push_back(head);
    head = static_cast<int>(waypointItem.size()) - 1;
}

void Game::MotionScratch::buildWaypointLists(const std::vector<Item>& list, const std::vector<Tile>& tiles) {
    waypointListsBuilt = true;
    const std::size_t indexed = std::min(landingIndexed, list.size());
    const bool everyCell = plainArmPasses;
    clearWaypointLists(everyCell);
    for (std::size_t i = 0; i < indexed; ++i) {
        for (const Item::VisualWaypoint& w : list[i].visualPath) {
            if (w.x < 0 || w.x >= GRID_W || w.y < 0 || w.y >= GRID_H) continue;
            const int cell = w.y * GRID_W + w.x;
            // The tiles stay as they are while the lists are in use (within one pass of a tick).
            if (!everyCell && tiles[static_cast<std::size_t>(cell)].bridgePart != 1) continue;
            addWaypointEntry(cell, i);
        }
    }
}

bool Game::armLandingClearIndexed(int x, int y, const Item* carried, std::size_t indexed) const {
    MotionScratch& s = motionScratch;
    // A query without a usable index (none built, or items removed since) asks item by item.
    if (!inGrid(x, y) || s.waypointCount.size() != static_cast<std::size_t>(GRID_CELLS) ||
        s.drawnHead.size() != static_cast<std::size_t>(GRID_CELLS) || indexed > items.size()) {
        return armLandingClear(x, y, carried);
    }
    // Under a bridge middle, deck cargo is exempt: the items with a waypoint there are asked one by one, and the
    // drawn test skips exempt items, exactly as the scan does.
    const bool underDeck = at(x, y).bridgePart == 1;
    const auto exempt = [&](const Item& item) { return underDeck && (item.layer == 1 || onBridgeDeck(item)); };
    const std::size_t cell = static_cast<std::size_t>(y * GRID_W + x);
    int waypoints = s.waypointCount[cell];
    const bool carriedIndexed = carried != nullptr && carried >= items.data() && carried < items.data() + indexed;
    if (carriedIndexed) {
        for (const Item::VisualWaypoint& w : carried->visualPath) {
            if (w.x == x && w.y == y) --waypoints;
        }
    }
    if (waypoints > 0 && !underDeck) return false;
    if (waypoints > 0) {
        // The lists describe the paths as they are when first needed, which is how the counts have been kept.
        if (!s.waypointListsBuilt) s.buildWaypointLists(items, tiles);
        for (int e = s.waypointHead[cell]; e >= 0; e = s.waypointNext[static_cast<std::size_t>(e)]) {
            const Item& item = items[static_cast<std::size_t>(s.waypointItem[static_cast<std::size_t>(e)])];
            if (&item == carried || exempt(item)) continue;
            for (const Item::VisualWaypoint& w : item.visualPath) {
                if (w.x == x && w.y == y) return false;
            }
        }
    }
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const auto drawnNear = [&](const Item& item) {
        return std::fabs(item.visualX - fx) < 1.0f && std::fabs(item.visualY - fy) < 1.0f && !exempt(item);
    };
    // Drawn less than a tile away means drawn nearest one of the 3 x 3 cells around (x, y).
    for (int cy = std::max(y - 1, 0); cy <= std::min(y + 1, GRID_H - 1); ++cy) {
        for (int cx = std::max(x - 1, 0); cx <= std::min(x + 1, GRID_W - 1); ++cx) {
            const int c = cy * GRID_W + cx;
            for (int k = s.drawnHead[static_cast<std::size_t>(c)]; k >= 0;
                 k = s.drawnNext[static_cast<std::size_t>(k)]) {
                const Item& item = items[static_cast<std::size_t>(k)];
                if (&item != carried && drawnNear(item)) return false;
            }
        }
    }
    for (std::size_t i = indexed; i < items.size(); ++i) {
        const Item& item = items[i];
        if (&item == carried || exempt(item)) continue;
        if (drawnNear(item)) return false;
        for (const Item::VisualWaypoint& w : item.visualPath) {
            if (w.x == x && w.y == y) return false;
        }
    }
    return true;
}

namespace {

// The aiming search from the arms' side: each searching arm looks back from its pick-up cells along the moving belts
// that lead there, over the items that start their walk on those cells. It finds what the walk of every item finds
// (see advanceArms): an item walks from the cell its drawing rounds to along moving belt steps, so it offers itself
// at ahead k to exactly the pick-up cells that k steps lead to, and each arm keeps the smallest distance, of equal
// ones the earlier item and then the nearer cell, as the item-ordered walk does with its strict improvements.
void aimFromArms(Game& g, Game::MotionScratch& s) {
    const std::vector<Item>& items = g.items;
    const bool packedSteps = g.heldCells.usable();
    const auto stepAt = [&](int cell) {
        return packedSteps ? g.heldCells.beltStep[static_cast<std::size_t>(cell)]
                           : Game::movingBeltStep(g.tiles[static_cast<std::size_t>(cell)]);
    };

    // The items that take part, by the cell their walk starts on; ascending within a cell. With the drawn-cell
    // index of the pass at hand (advanceArms builds it for grabPassingCargo), the items whose walk starts on a cell
    // are found through it instead: a finite drawn coordinate v whose walk starts on cell p in the grid is drawn
    // nearest p, or nearest 1 when p is 0. (v + 0.5 in float never falls below a whole number the exact sum
    // reaches; it rounds up to the next one only when it is inexact just below it, and within the grid the sum is
    // exact unless v is under 0.5, where it rounds in [0.5, 1).) So a walk cell asks its own drawn cell, and the next
    // one on an axis where it is 0, and keeps the items whose walk starts there. The search keeps the least distance,
    // of equal ones the lower item and then the nearer cell, so the order in which one cell's items come does not
    // matter.
    const bool fromDrawn = s.drawnShared;
    s.deckState.assign(items.size(), 0);
    if (!fromDrawn) {
        s.walkHead.assign(GRID_CELLS, -1);
        s.walkNext.resize(items.size());
        for (std::size_t n = items.size(); n-- > 0;) {
            const Item& item = items[n];
            if (item.armAnimating || item.layer == 1) continue;
            if (!(std::fabs(item.visualX) < 1.0e6f) || !(std::fabs(item.visualY) < 1.0e6f)) continue;
            const int px = roundHalfAway(item.visualX);
            const int py = roundHalfAway(item.visualY);
            if (!g.inGrid(px, py)) continue;
            int& head = s.walkHead[static_cast<std::size_t>(py * GRID_W + px)];
            s.walkNext[n] = head;
            head = static_cast<int>(n);
        }
    }
    // Calls visit(n) for every item that takes part and starts its walk on cell.
    const auto forEachWalkItem = [&](int px, int py, auto visit) {
        if (!fromDrawn) {
            for (int n = s.walkHead[static_cast<std::size_t>(py * GRID_W + px)]; n >= 0;
                 n = s.walkNext[static_cast<std::size_t>(n)])
                visit(n);
            return;
        }
        for (int cy = py; cy <= (py == 0 ? 1 : py); ++cy) {
            for (int cx = px; cx <= (px == 0 ? 1 : px); ++cx) {
                for (int n = s.drawnHead[static_cast<std::size_t>(cy * GRID_W + cx)]; n >= 0;
                     n = s.drawnNext[static_cast<std::size_t>(n)]) {
                    const Item& item = items[static_cast<std::size_t>(n)];
                    if (item.armAnimating || item.layer == 1) continue;
                    if (roundHalfAway(item.visualX) != px || roundHalfAway(item.visualY) != py) continue;
                    visit(n);
                }
            }
        }
    };

    // Cells k belt steps before a pick-up cell, k = 0 to AIM_CELLS_AHEAD: at most 4 + 16 + 64 of them before it.
    struct Back {
        int x;
        int y;
        int ahead;
    };
    std::array<Back, 1 + 4 + 16 + 64> back{};
    for (std::size_t slot = 0; slot < s.idleArms.size(); ++slot) {
        const int armCell = s.idleArms[slot];
        if (s.armSlot[static_cast<std::size_t>(armCell)] < 0) continue;
        const Tile& arm = g.tiles[static_cast<std::size_t>(armCell)];
        const ArmControl& rules = armRules(arm.type);
        const int reach = rules.reach();
        const int ax = armCell % GRID_W;
        const int ay = armCell / GRID_W;
        float best = NO_CANDIDATE;
        int bestItem = -1;
        int bestAhead = 0;
        int bestSide = -1;
        for (int k = 0; k < 4; ++k) {
            const Dir side = SIDES[k];
            if (!rules.matchesAxis(arm, side) || !rules.allowsGrabFrom(arm, side)) continue;
            const DirVec v = dirVec(side);
            const int px = ax - static_cast<int>(v.x) * reach;
            const int py = ay - static_cast<int>(v.y) * reach;
            if (!g.inGrid(px, py)) continue;
            std::size_t count = 0;
            back[count++] = {px, py, 0};
            for (std::size_t head = 0; head < count; ++head) {
                const Back b = back[head];
                if (b.ahead == AIM_CELLS_AHEAD) continue;
                for (const Dir d : SIDES) {
                    const DirVec dv = dirVec(d);
                    const int qx = b.x - static_cast<int>(dv.x);
                    const int qy = b.y - static_cast<int>(dv.y);
                    if (!g.inGrid(qx, qy) || stepAt(qy * GRID_W + qx) != d) continue;
                    back[count++] = {qx, qy, b.ahead + 1};
                }
            }
            for (std::size_t e = 0; e < count; ++e) {
                forEachWalkItem(back[e].x, back[e].y, [&](int n) {
                    const Item& item = items[static_cast<std::size_t>(n)];
                    if (item.releasedByArm == armCell || !rules.allows(arm, item.cargo)) return;
                    uint8_t& deck = s.deckState[static_cast<std::size_t>(n)];
                    if (deck == 0) deck = g.onBridgeDeck(item) ? 2 : 1;
                    if (deck == 2) return;
                    const float lagX = std::fabs(static_cast<float>(item.x) - item.visualX);
                    const float lagY = std::fabs(static_cast<float>(item.y) - item.visualY);
                    const float distance = static_cast<float>(back[e].ahead) + lagX + lagY;
                    const bool earlier =
                        bestItem >= 0 && (n < bestItem || (n == bestItem && back[e].ahead < bestAhead));
                    if (distance < best || (distance == best && earlier)) {
                        best = distance;
                        bestItem = n;
                        bestAhead = back[e].ahead;
                        bestSide = k;
                    }
                });
            }
        }
        if (bestItem < 0) continue;
        const DirVec v = dirVec(SIDES[bestSide]);
        const int dx = static_cast<int>(v.x) * reach;
        const int dy = static_cast<int>(v.y) * reach;
        s.armBest[slot] = best;
        s.armTarget[slot] = std::atan2(static_cast<float>(-dy), static_cast<float>(-dx));
    }
}

// Marks the logical cell of every item in the grid and lists the items an arm holds, in list order.
void markItemCells(Game::MotionScratch& s, const std::vector<Item>& items) {
    s.cellHasItem.assign(GRID_CELLS, 0);
    s.heldItems.clear();
    for (std::size_t i = 0; i < items.size(); ++i) markItemCell(s, items[i], i);
}

} // namespace

void Game::advanceArms(float dt) {
    MotionScratch& s = motionScratch;
    // The landing index grabPassingCargo asks, built here so that the aiming search walks the same drawn-cell lists:
    // this pass changes no path and no list, only the drawn positions of held items, whose entries follow them below.
    // The items' cells are marked in the same walk.
    if (s.plainArmPasses) {
        markItemCells(s, items);
    } else {
        s.indexLanding(items, nullptr, true);
        s.drawnShared = true;
    }

    // Idle arms: powered, with nothing on their cell. Only those not returning home and with a ready signal take
    // part in the search; the others keep their rest angle as the target.
    // Only the cells of the last pass's idle arms hold a slot: clearing those leaves the whole table at -1.
    if (s.plainArmPasses || s.armSlot.size() != static_cast<std::size_t>(GRID_CELLS)) {
        s.armSlot.assign(GRID_CELLS, -1);
    } else {
        for (const int cell : s.idleArms) s.armSlot[static_cast<std::size_t>(cell)] = -1;
    }
    s.idleArms.clear();
    s.armBest.clear();
    s.armTarget.clear();
    forEachArmCell([&](int cell) {
        const int x = cell % GRID_W;
        const int y = cell / GRID_W;
        const Tile& tile = tiles[static_cast<std::size_t>(cell)];
        if (!isArmTile(tile.type) || s.cellHasItem[static_cast<std::size_t>(cell)] != 0) return;
        if (!transportPowered(x, y)) return;
        const int slot = static_cast<int>(s.idleArms.size());
        s.idleArms.push_back(cell);
        s.armBest.push_back(NO_CANDIDATE);
        s.armTarget.push_back(ArmControl::returnAngle(tile));
        if (!tile.armReturningHome && armSignalReady(x, y)) s.armSlot[static_cast<std::size_t>(cell)] = slot;
    });

    // Aiming search, turned inside out: every item walks its path once (its nearest cell and up to three moving
    // belt cells ahead), and each cell offers the item to the arms for which it is a pick-up cell. Distances grow
    // along the path and items come in list order, so a strict improvement keeps the first candidate of an arm's
    // own search and the earlier item of a tie. This is the plain form; unless it is asked for, aimFromArms finds
    // the same from the arms' side.
    if (!s.idleArms.empty() && s.plainArmPasses) {
        // The cells from which some searching arm could take an item: the path cells of an item need only be
        // offered to the arms where one of them is such a cell. The offers keep their order.
        s.pickupCell.assign(GRID_CELLS, 0);
        for (const int armCell : s.idleArms) {
            if (s.armSlot[static_cast<std::size_t>(armCell)] < 0) continue;
            const int x = armCell % GRID_W;
            const int y = armCell / GRID_W;
            for (const Dir side : SIDES) {
                const DirVec v = dirVec(side);
                for (int reach = 1; reach <= 2; ++reach) {
                    const int px = x - static_cast<int>(v.x) * reach;
                    const int py = y - static_cast<int>(v.y) * reach;
                    if (inGrid(px, py)) s.pickupCell[static_cast<std::size_t>(py * GRID_W + px)] = 1;
                }
            }
        }
        const bool packedSteps = heldCells.usable();
        for (const Item& item : items) {
            if (item.armAnimating || item.layer == 1) continue;
            if (!(std::fabs(item.visualX) < 1.0e6f) || !(std::fabs(item.visualY) < 1.0e6f)) continue;
            // Whether the item rides on a deck is asked only once one of its path cells is a pick-up cell.
            int eligible = -1;
            int px = roundHalfAway(item.visualX);
            int py = roundHalfAway(item.visualY);
            // Added as ahead + lag on x + lag on y, in this order: near the map's corner the lags carry bits
            // that a sum of the two first would round away, and the order decides ties.
            const float lagX = std::fabs(static_cast<float>(item.x) - item.visualX);
            const float lagY = std::fabs(static_cast<float>(item.y) - item.visualY);
            for (int ahead = 0; ahead <= AIM_CELLS_AHEAD && inGrid(px, py); ++ahead) {
                const bool offered = s.pickupCell[static_cast<std::size_t>(py * GRID_W + px)] != 0;
                if (offered && eligible < 0) eligible = onBridgeDeck(item) ? 0 : 1;
                if (eligible == 0) break;
                for (int k = 0; offered && k < 4; ++k) {
                    const Dir side = SIDES[k];
                    const DirVec v = dirVec(side);
                    for (int reach = 1; reach <= 2; ++reach) {
                        const int ax = px + static_cast<int>(v.x) * reach;
                        const int ay = py + static_cast<int>(v.y) * reach;
                        if (!inGrid(ax, ay)) continue;
                        const int armCell = ay * GRID_W + ax;
                        const int slot = s.armSlot[static_cast<std::size_t>(armCell)];
                        if (slot < 0) continue;
                        const Tile& arm = tiles[static_cast<std::size_t>(armCell)];
                        const ArmControl& rules = armRules(arm.type);
                        // The approach is the direction from the pick-up cell to the arm.
                        if (rules.reach() != reach || item.releasedByArm == armCell || !rules.allows(arm, item.cargo)) {
                            continue;
                        }
                        if (!rules.matchesAxis(arm, side) || !rules.allowsGrabFrom(arm, side)) continue;
                        const float distance = static_cast<float>(ahead) + lagX + lagY;
                        if (s.armBest[static_cast<std::size_t>(slot)] > distance) {
                            s.armBest[static_cast<std::size_t>(slot)] = distance;
                            const int dx = ax - px;
                            const int dy = ay - py;
                            s.armTarget[static_cast<std::size_t>(slot)] =
                                std::atan2(static_cast<float>(-dy), static_cast<float>(-dx));
                        }
                    }
                }
                const Dir step = packedSteps ? heldCells.beltStep[static_cast<std::size_t>(py * GRID_W + px)]
                                             : movingBeltStep(at(px, py));
                if (step == NONE) break;
                const DirVec d = dirVec(step);
                px += static_cast<int>(d.x);
                py += static_cast<int>(d.y);
            }
        }
    }

    if (!s.idleArms.empty() && !s.plainArmPasses) aimFromArms(*this, s);

    for (std::size_t slot = 0; slot < s.idleArms.size(); ++slot) {
        Tile& tile = tiles[static_cast<std::size_t>(s.idleArms[slot])];
        const float target = s.armTarget[slot];
        tile.armAngle = turnedTowards(tile.armAngle, target, dt);
        if (tile.armReturningHome && std::fabs(angleDifference(target, tile.armAngle)) < HOME_TOLERANCE) {
            tile.armReturningHome = false;
        }
    }

    // Held items: the pick-up cycle. An unpowered arm keeps its item as it is.
    for (const int held : s.heldItems) {
        Item& item = items[static_cast<std::size_t>(held)];
        Tile& tile = at(item.x, item.y);
        if (!isArmTile(tile.type) || !transportPowered(item.x, item.y)) continue;
        const int reach = armRules(tile.type).reach();
        const DirVec f = dirVec(item.facing);
        const float pickup = std::atan2(-f.y, -f.x);
        if (item.armPhase == 0) {
            const float delta = angleDifference(pickup, tile.armAngle);
            tile.armAngle = turnedTowards(tile.armAngle, pickup, dt);
            if (ARM_SPEED * dt >= std::fabs(delta) && item.visualPath.empty()) {
                tile.armAngle = pickup;
                tile.armHomeAngle = pickup;
                item.armPhase = 1;
                if (audio != nullptr) audio->grab(item.y * GRID_W + item.x, item.x, item.y, tile.type == LONG_ARM);
                item.armPause = GRIP_PAUSE;
            }
        } else if (item.armPhase == 1) {
            item.armPause -= dt;
            if (item.armPause <= 0.0f) item.armPhase = 2;
        } else if (item.armPhase == 2) {
            item.armTurn = std::min(ARM_PI, item.armTurn + ARM_SPEED * dt);
            tile.armAngle = item.armTurn + pickup;
            if (item.armTurn >= ARM_PI) item.armPhase = 3;
        }
        if (item.armPhase > 0) {
            const int before = s.drawnShared ? drawnCell(item) : -1;
            item.visualX = static_cast<float>(item.x) + std::cos(tile.armAngle) * static_cast<float>(reach);
            item.visualY = static_cast<float>(item.y) + std::sin(tile.armAngle) * static_cast<float>(reach);
            if (s.drawnShared) s.moveDrawnEntry(held, before, drawnCell(item));
        }
    }
}

void Game::grabPassingCargo(bool afterArms) {
    MotionScratch& s = motionScratch;
    s.landing.assign(GRID_CELLS, 0);
    // advanceArms moved only the drawn positions and the cycle of held items: the cells of every item, which
    // items are held and where they face are as it found them.
    if (!afterArms || s.plainArmPasses) {
        markItemCells(s, items);
    }
    for (const int held : s.heldItems) {
        const Item& item = items[static_cast<std::size_t>(held)];
        const Tile& tile = at(item.x, item.y);
        if (!isArmTile(tile.type)) continue;
        const int reach = armRules(tile.type).reach();
        const DirVec f = dirVec(item.facing);
        const int lx = item.x + static_cast<int>(f.x) * reach;
        const int ly = item.y + static_cast<int>(f.y) * reach;
        if (inGrid(lx, ly)) s.landing[static_cast<std::size_t>(ly * GRID_W + lx)] = 1;
    }
    // After advanceArms its landing index describes the items as they are (see there).
    if (!afterArms || !s.drawnShared || s.landingIndexed != items.size()) s.indexLanding(items);
    s.drawnShared = false;

    forEachArmCell([&](int armCell) {
        const int x = armCell % GRID_W;
        const int y = armCell / GRID_W;
        Tile& arm = tiles[static_cast<std::size_t>(armCell)];
        if (!isArmTile(arm.type) || s.cellHasItem[static_cast<std::size_t>(armCell)] != 0) return;
        if (arm.armReturningHome || !transportPowered(x, y) || !armSignalReady(x, y)) return;
        const ArmControl& rules = armRules(arm.type);
        const int reach = rules.reach();

        // An item within the grab tolerance of an input cell is drawn nearest that cell, so each candidate
        // belongs to exactly one side: the first item in list order over all sides wins.
        int chosen = -1;
        Dir chosenSide = NONE;
        for (const Dir side : SIDES) {
            if (!rules.matchesAxis(arm, side) || !rules.allowsGrabFrom(arm, side)) continue;
            const DirVec f = dirVec(side);
            const int inX = x - static_cast<int>(f.x) * reach;
            const int inY = y - static_cast<int>(f.y) * reach;
            const int outX = x + static_cast<int>(f.x) * reach;
            const int outY = y + static_cast<int>(f.y) * reach;
            const float pickup = std::atan2(-f.y, -f.x);
            if (std::fabs(angleDifference(pickup, arm.armAngle)) > AIM_TOLERANCE) continue;
            if (!inGrid(inX, inY) || at(inX, inY).type != BELT || at(inX, inY).beltSpeed == 0) continue;
            if (!inGrid(outX, outY)) continue;
            const std::size_t outCell = static_cast<std::size_t>(outY * GRID_W + outX);
            if (s.cellHasItem[outCell] != 0 || s.landing[outCell] != 0) continue;
            const int inCell = inY * GRID_W + inX;
            for (int j = s.drawnHead[static_cast<std::size_t>(inCell)]; j >= 0;
                 j = s.drawnNext[static_cast<std::size_t>(j)]) {
                if (chosen >= 0 && j >= chosen) break;
                const Item& item = items[static_cast<std::size_t>(j)];
                if (item.ejectorPhase != 0 || item.armAnimating || item.hiddenUntilBelt || item.layer == 1) continue;
                if (!inGrid(item.x, item.y) || at(item.x, item.y).type != BELT) continue;
                if (item.releasedByArm == armCell || !rules.allows(arm, item.cargo)) continue;
                if (std::fabs(item.visualX - static_cast<float>(inX)) > GRAB_TOLERANCE ||
                    std::fabs(item.visualY - static_cast<float>(inY)) > GRAB_TOLERANCE) {
                    continue;
                }
                if (onBridgeDeck(item) || !cargoInputAccepts(outX, outY, side, item.cargo) ||
                    !armLandingClearIndexed(outX, outY, &item, items.size())) {
                    continue;
                }
                chosen = j;
                chosenSide = side;
                break;
            }
        }
        if (chosen < 0) return;

        Item& item = items[static_cast<std::size_t>(chosen)];
        const DirVec f = dirVec(chosenSide);
        const int inX = x - static_cast<int>(f.x) * reach;
        const int inY = y - static_cast<int>(f.y) * reach;
        const float pickup = std::atan2(-f.y, -f.x);
        consumeArmSignal(x, y);
        item.fromX = inX;
        item.fromY = inY;
        item.x = x;
        item.y = y;
        item.facing = chosenSide;
        item.visualX = static_cast<float>(inX);
        item.visualY = static_cast<float>(inY);
        for (const Item::VisualWaypoint& w : item.visualPath) {
            if (inGrid(w.x, w.y)) --s.waypointCount[static_cast<std::size_t>(w.y * GRID_W + w.x)];
        }
        item.visualPath.clear();
        item.armAnimating = true;
        item.armPhase = 2;
        if (audio != nullptr) audio->grab(armCell, x, y, arm.type == LONG_ARM);
        item.armTurn = 0.0f;
        item.beltCredit = 0;
        arm.armAngle = pickup;
        arm.armHomeAngle = pickup;
        s.cellHasItem[static_cast<std::size_t>(armCell)] = 1;
        const int outX = x + static_cast<int>(f.x) * reach;
        const int outY = y + static_cast<int>(f.y) * reach;
        s.landing[static_cast<std::size_t>(outY * GRID_W + outX)] = 1;
    });
}

bool Game::armLandingClear(int x, int y, const Item* carried) const {
    // Cargo on a bridge deck passes over the ground cell under the deck's middle without blocking it.
    const bool underDeck = inGrid(x, y) && at(x, y).bridgePart == 1;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    for (const Item& item : items) {
        if (&item == carried) continue;
        if (underDeck && (item.layer == 1 || onBridgeDeck(item))) continue;
        if (std::fabs(item.visualX - fx) < 1.0f && std::fabs(item.visualY - fy) < 1.0f) return false;
        for (const Item::VisualWaypoint& w : item.visualPath) {
            if (w.x == x && w.y == y) return false;
        }
    }
    return true;
}
