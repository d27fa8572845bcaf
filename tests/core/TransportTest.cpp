/*
 * Checks how belts, merges, distributors, mixers, tunnels, bridges and arms move cargo, by laying
 * out a map by hand, calling the transport step directly and comparing cells, credit and drawing
 * state with exact values. The fixture's helpers write tiles and items into one Game, run full or
 * fast steps on it, and can bring the pictures up to date in between. A full step refills an
 * item's credit by its belt's speed, a move costs three credits, and fast steps spend what is
 * left. The routing and mixer fixtures add their own layouts on top of this one.
 */
#include "ArmAudio.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// An empty powered map, no items, rotation at 0. Steps are called directly, so nothing but the transport runs.
class TransportStep : public ::testing::Test {
protected:
    // Also called inside test bodies to start a new case on a bare map, so it has to clear
    // whatever an earlier case left in the tiles, the bridge decks, the items and the step
    // counter.
    void SetUp() override {
        for (Tile& t : game.tiles) t = Tile();
        for (Tile& t : game.upperTiles) t = Tile();
        game.items.clear();
        game.moveStep = 0;
    }

    // Overwrites the whole tile before setting its basics, so bridge, tunnel, signal or priority
    // fields must be set after this call; an earlier value is lost. Power is switched on because
    // unpowered machines refuse cargo.
    Tile& put(int x, int y, TileType type, Dir dir = NONE) {
        Tile& t = game.at(x, y);
        t = Tile();
        t.type = type;
        t.dir = dir;
        t.electricPowered = true;
        return t;
    }
    // The default speed of 3 earns exactly one move per period, which keeps the expected cells in
    // most tests easy to count.
    Tile& belt(int x, int y, Dir dir, int speed = 3) {
        Tile& t = put(x, y, BELT, dir);
        t.beltSpeed = speed;
        return t;
    }
    // Both end columns are included, so beltRow(0, 5, ...) lays six belts and leaves column 6 as
    // it was.
    void beltRow(int x0, int x1, int y, Dir dir, int speed = 3) {
        for (int x = x0; x <= x1; ++x) belt(x, y, dir, speed);
    }
    // New items go to the back, so the order of the add calls gives the indexes that cell() and
    // the tie-break tests rely on. Tests change further fields through the returned reference
    // before they add the next item. A credit of 3 lets an item move in a fast step, which refills
    // nothing.
    Item& add(int x, int y, Dir dir, CargoType cargo = LOG, int credit = 0) {
        game.items.emplace_back(x, y, dir, cargo);
        game.items.back().beltCredit = credit;
        game.items.back().id.source = 7;
        game.items.back().id.serial = game.items.size();
        return game.items.back();
    }
    // Puts every drawn position on its logical cell, as if the pictures had caught up.
    void settle() {
        for (Item& item : game.items) {
            // Cargo held by an arm is skipped whole, so its drawn position and path stay as they
            // are.
            if (item.armAnimating) continue;
            item.visualX = static_cast<float>(item.x);
            item.visualY = static_cast<float>(item.y);
            item.visualPath.clear();
            item.releasedByArm = -1;
        }
    }
    // The first argument tells a full step (false) from a fast one (true). The last is the index
    // of the first item that may move, as the storage birth test shows; -1 sets no such limit.
    void fullStep() { game.moveItemsOneTile(false, true, -1); }
    void fastStep() { game.moveItemsOneTile(true, true, -1); }
    // One step period as the tick runs it.
    void period() {
        // The full step has to come first because it brings the new credit. With at most one move
        // per step, three steps cap a period at three cells.
        fullStep();
        fastStep();
        fastStep();
    }
    std::pair<int, int> cell(std::size_t i) const { return {game.items[i].x, game.items[i].y}; }

    Game game;
};

// ---------------------------------------------------------------------------------------------------------------
// Belt speeds and credit

struct SpeedCase {
    int speed;
    // Equal to the speed in each row: three periods bring three times the speed in credit, and a
    // move costs three.
    int movesInThreePeriods;
};

TEST_F(TransportStep, BeltSpeedSetsMovesPerThreePeriods) {
    // Speed 5 shows the carry-over: credit 5 pays one move and leaves 2, then 7 pays two and
    // leaves 1, then 6 pays two and leaves 0, five moves in total. Speed 1 saves 1, 2, 3 and moves
    // once, in the third period.
    for (const SpeedCase c : {SpeedCase{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}) {
        SetUp();
        beltRow(0, 20, 5, E, c.speed);
        add(1, 5, E);
        for (int p = 0; p < 3; ++p) {
            period();
            // Lets the pictures catch up, so that lagging drawn positions play no part in the
            // count.
            settle();
        }
        EXPECT_EQ(game.items[0].x - 1, c.movesInThreePeriods) << "speed " << c.speed;
        // Nine steps have run, but the three fast-step pairs do not count.
        EXPECT_EQ(game.moveStep, 3u);
    }
}

TEST_F(TransportStep, SavedUpCreditOnAFastBeltGivesThreeMovesInOnePeriod) {
    beltRow(0, 20, 5, E, 5);
    add(1, 5, E, LOG, 9);
    period();
    // The refill leaves the credit at 9, not 14, and the three steps of the period spend 3 each:
    // column 1 to 4, credit 0.
    EXPECT_EQ(game.items[0].x, 4);
    EXPECT_EQ(game.items[0].beltCredit, 0);
    // Speed 3 caps the refill at 3: one move only.
    SetUp();
    beltRow(0, 20, 5, E, 3);
    add(1, 5, E, LOG, 9);
    period();
    EXPECT_EQ(game.items[0].x, 2);
}

struct BeltChangeCase {
    const char* name;
    int fromSpeed;
    int toSpeed;
    bool sinkAfterTarget;
    // Credit after one full step from zero: refill by fromSpeed, minus 3 for the move, plus
    // toSpeed at once if the target belt is faster. For 3 to 5 that is 3 - 3 + 5 = 5; for 5 to 5
    // it is 5 - 3 = 2.
    int creditAfter;
    // Speed stored in the path step for the picture: 1.7 at belt speed 3, scaled by the belt speed
    // over 3. A sink behind the target holds it down to 1.7.
    float drawnSpeed;
};

TEST_F(TransportStep, CreditAndDrawnSpeedAcrossABeltChange) {
    const BeltChangeCase cases[] = {
        {"onto a faster belt the target speed is credited at once", 3, 5, false, 5, 1.7f * 5.0f / 3.0f},
        {"onto a slower belt it arrives when its next move is due", 3, 1, false, 0, 1.7f / 3.0f},
        {"same speed keeps the belt's drawn speed", 3, 3, false, 0, 1.7f},
        {"a sink after the target caps a fast belt", 5, 5, true, 2, 1.7f},
        {"without the sink the fast belt keeps its speed", 5, 5, false, 2, 1.7f * 5.0f / 3.0f},
    };
    for (const BeltChangeCase& c : cases) {
        SetUp();
        belt(4, 5, E, c.fromSpeed);
        belt(5, 5, E, c.toSpeed);
        if (c.sinkAfterTarget) put(6, 5, SINK);
        add(4, 5, E);
        fullStep();
        ASSERT_EQ(cell(0), std::make_pair(5, 5)) << c.name;
        const Item& item = game.items[0];
        EXPECT_EQ(item.beltCredit, c.creditAfter) << c.name;
        // One move adds one path step, which the drawn item then follows to its new cell.
        ASSERT_EQ(item.visualPath.size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(item.visualPath[0].speed, c.drawnSpeed) << c.name;
        EXPECT_EQ(item.visualPath[0].facing, E) << c.name;
        EXPECT_EQ(item.fromX, 4) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Chains, blocking, rings and swaps

TEST_F(TransportStep, TouchingItemsMoveAsOneChainAndWaitBehindABlockedHead) {
    beltRow(0, 5, 5, E); // (6, 5) is bare ground: nothing enters it
    add(2, 5, E);
    add(3, 5, E);
    add(4, 5, E);
    period();
    settle();
    EXPECT_EQ(cell(0), std::make_pair(3, 5));
    EXPECT_EQ(cell(1), std::make_pair(4, 5));
    EXPECT_EQ(cell(2), std::make_pair(5, 5));
    // The head now stands at the end of the belt. Three more periods would add nine credits, but
    // nothing moves and the credit stays at 3.
    for (int p = 0; p < 3; ++p) {
        period();
        settle();
    }
    EXPECT_EQ(cell(0), std::make_pair(3, 5));
    EXPECT_EQ(cell(2), std::make_pair(5, 5));
    EXPECT_EQ(game.items[2].beltCredit, 3) << "the refill stops at the cap while it waits";
}

// Each item's target is the other's cell. A closed ring of eight may turn as a whole, as the next
// test shows, but a ring of two would pass the items through each other, so both stay.
TEST_F(TransportStep, TwoItemsThatWouldSwapCellsNeverMove) {
    belt(4, 5, E);
    belt(5, 5, W);
    add(4, 5, E);
    add(5, 5, W);
    for (int p = 0; p < 3; ++p) period();
    EXPECT_EQ(cell(0), std::make_pair(4, 5));
    EXPECT_EQ(cell(1), std::make_pair(5, 5));
}

TEST_F(TransportStep, AFullClosedRingMovesByOneCellAndIsRedrawnAtOnce) {
    // 3 x 3 ring around (5, 5), clockwise.
    const std::vector<std::pair<int, int>> ring = {{4, 4}, {5, 4}, {6, 4}, {6, 5}, {6, 6}, {5, 6}, {4, 6}, {4, 5}};
    // Runs parallel to ring: dirs[k] leads from ring[k] to ring[k + 1], and the last N leads from
    // (4, 5) back to (4, 4).
    const Dir dirs[] = {E, E, S, S, W, W, N, N};
    for (std::size_t k = 0; k < ring.size(); ++k) belt(ring[k].first, ring[k].second, dirs[k]);
    for (std::size_t k = 0; k < ring.size(); ++k) add(ring[k].first, ring[k].second, dirs[k]);
    fullStep();
    for (std::size_t k = 0; k < ring.size(); ++k) {
        // The modulo closes the ring: item 7 moves from the last cell to ring[0].
        EXPECT_EQ(cell(k), ring[(k + 1) % ring.size()]) << k;
        const Item& item = game.items[k];
        // With no free cell in the ring the items are not animated: the delay is full, the path
        // stays empty and the drawn position is already the new cell.
        EXPECT_FLOAT_EQ(item.visualDelay, 1.0f);
        EXPECT_TRUE(item.visualPath.empty());
        EXPECT_EQ(item.visualX, static_cast<float>(item.x));
        EXPECT_EQ(item.visualY, static_cast<float>(item.y));
    }
    // A ring with one gap moves too, but is drawn moving.
    SetUp();
    for (std::size_t k = 0; k < ring.size(); ++k) belt(ring[k].first, ring[k].second, dirs[k]);
    // Stops one short, so ring[7] at (4, 5) stays empty. Item 6 moves into it and each item behind
    // takes the cell just vacated.
    for (std::size_t k = 0; k + 1 < ring.size(); ++k) add(ring[k].first, ring[k].second, dirs[k]);
    fullStep();
    for (std::size_t k = 0; k + 1 < ring.size(); ++k) {
        EXPECT_EQ(cell(k), ring[k + 1]) << k;
        EXPECT_LT(game.items[k].visualDelay, 1.0f);
        EXPECT_EQ(game.items[k].visualPath.size(), 1u);
    }
    // Items turning a corner into a vacated cell are marked to wait half a move.
    EXPECT_FLOAT_EQ(game.items[1].visualDelay, 0.5f); // (5, 4) E into (6, 4), whose item turns S
    // Items 0 and 1 travel the same way, so the follower need not hold back to avoid cutting a
    // corner.
    EXPECT_FLOAT_EQ(game.items[0].visualDelay, 0.0f); // (4, 4) E behind an item also going E
}

// ---------------------------------------------------------------------------------------------------------------
// Tie-breaks

struct MergeCase {
    const char* name;
    // Picks the item that gets the first try, taken modulo the item count: with two items, step 2
    // starts at item 0 again.
    std::size_t moveStep;
    // The travel direction of the favoured cargo, not the side it comes from: S favours the item
    // entering from the north. NONE leaves the choice to the rotation.
    Dir priority;
    std::size_t winner;
};

TEST_F(TransportStep, MergeCellGoesByPriorityThenByRotation) {
    const MergeCase cases[] = {
        {"rotation starts at item 0", 0, NONE, 0},           {"rotation starts at item 1", 1, NONE, 1},
        {"rotation wraps round the item count", 2, NONE, 0}, {"priority beats the rotation", 0, S, 1},
        {"priority for the other feeder", 1, E, 0},
    };
    for (const MergeCase& c : cases) {
        SetUp();
        beltRow(4, 8, 5, E);
        belt(5, 4, S);
        // Has to follow beltRow, which would reset the field when it lays the tile.
        game.at(5, 5).mergePriority = c.priority;
        add(4, 5, E, LOG, 3); // item 0 comes from the west
        add(5, 4, S, LOG, 3); // item 1 from the north
        game.moveStep = c.moveStep;
        // A fast step neither refills credit nor counts, so the credit of 3 and the moveStep set
        // above are what the step works with.
        fastStep();
        const std::size_t loser = 1 - c.winner;
        EXPECT_EQ(cell(c.winner), std::make_pair(5, 5)) << c.name;
        EXPECT_EQ(cell(loser), loser == 0 ? std::make_pair(4, 5) : std::make_pair(5, 4)) << c.name;
    }
}

TEST_F(TransportStep, HigherItemIndexHoldsASharedCell) {
    // Items 0 and 1 share (5, 5); item 2 behind wants in. Fast steps leave credits as set.
    for (const bool higherMoves : {false, true}) {
        SetUp();
        beltRow(3, 9, 5, E);
        // Credit 0 pins an item for the fast step. With higherMoves false, item 0 leaves for (6,
        // 5), but item 1 stays and still holds (5, 5), so item 2 waits at (4, 5).
        add(5, 5, E, LOG, higherMoves ? 0 : 3);
        add(5, 5, E, LOG, higherMoves ? 3 : 0);
        add(4, 5, E, LOG, 3);
        fastStep();
        EXPECT_EQ(cell(higherMoves ? 1 : 0), std::make_pair(6, 5));
        EXPECT_EQ(cell(2), higherMoves ? std::make_pair(5, 5) : std::make_pair(4, 5))
            << "the item behind follows only when the cell's holder moves";
    }
}

TEST_F(TransportStep, MergeWaitsForCargoVisiblyOnItsWayFromAnotherLane) {
    // Item 0 has already moved on to (6, 5) but is still drawn on its way through the merge cell (5, 5).
    struct Case {
        const char* name;
        float drawnX;
        float drawnY;
        bool westItemMoves;
    };
    // In the first case the picture is 0.6 of a tile north of the merge cell and would be run into
    // by cargo from the west. In the second it is 0.6 to the west, on the same lane, where the
    // follower simply comes up behind it.
    for (const Case& c : {Case{"coming from the north lane", 5.0f, 4.4f, false},
                          Case{"coming along the same lane", 4.4f, 5.0f, true}}) {
        SetUp();
        beltRow(3, 8, 5, E);
        belt(5, 4, S);
        // Credit 0 keeps it on (6, 5) during the fast step, so just its drawn position and
        // remaining path can affect the merge.
        Item& passing = add(6, 5, E, LOG, 0);
        passing.visualX = c.drawnX;
        passing.visualY = c.drawnY;
        passing.visualPath.push_back({5, 5, 1.7f, E, false});
        passing.visualPath.push_back({6, 5, 1.7f, E, false});
        add(4, 5, E, LOG, 3);
        fastStep();
        EXPECT_EQ(cell(1), c.westItemMoves ? std::make_pair(5, 5) : std::make_pair(4, 5)) << c.name;
    }
    // With a single feeder nothing waits.
    SetUp();
    // No belt at (5, 4) this time, so (5, 5) has one feeder and the same northerly drawn position
    // holds nobody back.
    beltRow(3, 8, 5, E);
    Item& passing = add(6, 5, E, LOG, 0);
    passing.visualY = 4.4f;
    passing.visualX = 5.0f;
    passing.visualPath.push_back({5, 5, 1.7f, E, false});
    add(4, 5, E, LOG, 3);
    fastStep();
    EXPECT_EQ(cell(1), std::make_pair(5, 5));
}

// ---------------------------------------------------------------------------------------------------------------
// Distributors and mixers

class TransportRouting : public TransportStep {
protected:
    // Distributor at (5, 5) facing E, branch (5, 6); straight output (6, 5), branch output (6, 6).
    void distributor() {
        // One place call lays both halves, the input at (5, 5) and the branch at (5, 6). They come
        // unpowered, so each half is switched on by hand below.
        ASSERT_TRUE(controlFor(DISTRIBUTOR_IN).place(game, 5, 5));
        game.at(5, 5).electricPowered = true;
        game.at(5, 6).electricPowered = true;
        // The output rows are separate, so a filled straight side leaves the branch side free.
        beltRow(6, 9, 5, E);
        beltRow(6, 9, 6, E);
    }
};

TEST_F(TransportRouting, DistributorAlternatesBetweenItsSides) {
    distributor();
    std::vector<std::pair<int, int>> exits;
    for (int k = 0; k < 4; ++k) {
        // Removes the item but keeps the tile, whose nextBranch carries the alternation from one
        // round to the next.
        game.items.clear();
        add(5, 5, E);
        fullStep();
        exits.push_back(cell(0));
    }
    const std::vector<std::pair<int, int>> expected = {{6, 5}, {6, 6}, {6, 5}, {6, 6}};
    EXPECT_EQ(exits, expected);
    // The branch exit jumps over the branch cell invisibly.
    game.items.clear();
    add(5, 5, E);
    // Forces the branch side, whatever the four rounds above left behind.
    game.at(5, 5).nextBranch = true;
    fullStep();
    ASSERT_EQ(game.items[0].visualPath.size(), 2u);
    EXPECT_EQ(game.items[0].visualPath[0].x, 5);
    EXPECT_EQ(game.items[0].visualPath[0].y, 6);
    // The first path step crosses the branch cell at the hidden transfer speed; the second one
    // leads on to (6, 6).
    EXPECT_FLOAT_EQ(game.items[0].visualPath[0].speed, Game::HIDDEN_TRANSFER_SPEED);
    EXPECT_EQ(game.items[0].facing, E);
}

TEST_F(TransportRouting, SortingDistributorSendsTheMaskedCargoToTheBranch) {
    distributor();
    game.at(5, 5).distributorSmart = true;
    // The mask alone decides here. The expected order of branch, straight, branch is the reverse
    // of what plain alternation gives from a fresh tile.
    game.at(5, 5).distributorBranchMask = cargoBit(COAL);
    for (const auto& [cargo, expected] :
         {std::pair{COAL, std::make_pair(6, 6)}, {LOG, std::make_pair(6, 5)}, {COAL, std::make_pair(6, 6)}}) {
        game.items.clear();
        add(5, 5, E, cargo);
        fullStep();
        EXPECT_EQ(cell(0), expected) << cargo;
    }
}

TEST_F(TransportRouting, BlockedPreferredSideSendsTheItemOutOfTheOtherSideInTheSameStep) {
    distributor();
    // Takes the belt away after (6, 5), so the item there has nowhere to go and blocks the
    // straight output.
    put(7, 5, EMPTY);
    add(6, 5, E); // stands on the straight output and cannot move on
    add(5, 5, E); // prefers straight (nextBranch false)
    fullStep();
    EXPECT_EQ(cell(1), std::make_pair(6, 6));
    // The item left by the branch, so the next one is again due to go straight.
    EXPECT_FALSE(game.at(5, 5).nextBranch);

    // Signal-controlled: the item waits for its side.
    SetUp();
    distributor();
    put(7, 5, EMPTY);
    game.at(5, 5).distributorSignalControlled = true;
    // A low signal selects the straight side, which is blocked. The branch output is free, yet the
    // item must not use it.
    game.at(5, 5).distributorSignalHigh = false;
    add(6, 5, E);
    add(5, 5, E);
    fullStep();
    EXPECT_EQ(cell(1), std::make_pair(5, 5));
}

TEST_F(TransportRouting, BeltItemLeavesSidewaysIntoADistributorWithItsBackToIt) {
    // Distributors beside belt cell (5, 5), each facing away from it; E is tried first, then W, N, S.
    struct Case {
        // In the cases with two sides the expected winner is placed last, so the result cannot
        // come from the order of placement.
        std::vector<Dir> sides;
        Dir taken;
    };
    for (const Case& c : {Case{{W, E}, E}, Case{{N, W}, W}, Case{{S, N}, N}, Case{{S}, S}}) {
        SetUp();
        // Without a direction the belt offers no way forward, which leaves the sideways exits as
        // the way out.
        belt(5, 5, NONE); // no straight move of its own
        for (Dir side : c.sides)
            put(5 + static_cast<int>(dirVec(side).x), 5 + static_cast<int>(dirVec(side).y), DISTRIBUTOR_IN, side);
        add(5, 5, E, LOG, 3);
        fastStep();
        const std::pair<int, int> expected{5 + static_cast<int>(dirVec(c.taken).x),
                                           5 + static_cast<int>(dirVec(c.taken).y)};
        EXPECT_EQ(cell(0), expected) << "taken " << c.taken;
    }
}

// Runs a mixer with both inputs always full; returns which input fed each item, in order.
class MixerRun : public TransportStep {
public:
    // Returns one letter per item that entered the mixer, M for the main input and B for the
    // branch. It resets the map first, so one test can run several weight settings.
    std::string run(int mainWeight, int branchWeight, int count) {
        SetUp();
        // Mixer at (5, 5) facing E with its branch at (5, 6); inputs (4, 5) and (4, 6); a shop takes the output.
        EXPECT_TRUE(controlFor(MIXER_MAIN).place(game, 5, 5));
        game.at(5, 5).electricPowered = true;
        game.at(5, 6).electricPowered = true;
        game.at(5, 5).mixerMainWeight = mainWeight;
        game.at(5, 5).mixerBranchWeight = branchWeight;
        belt(4, 5, E);
        belt(4, 6, E);
        put(6, 5, SHOP, W); // a shop takes cargo coming at its face
        std::string order;
        // The limit of 200 steps ends the loop if the mixer stalls; the returned string is then
        // shorter than count.
        for (int p = 0; p < 200 && static_cast<int>(order.size()) < count; ++p) {
            // Refills an input as soon as it is empty, so the weights and not a lack of cargo
            // decide who goes next.
            if (!game.hasItem(4, 5)) add(4, 5, E, LOG);
            if (!game.hasItem(4, 6)) add(4, 6, E, COAL);
            fullStep();
            for (const Item& item : game.items) {
                // Catches an item that stepped from column 4 into either half. It relies on the
                // item leaving in the following step; one that stayed would be counted again.
                if (item.fromX == 4 && item.x == 5) order += item.cargo == LOG ? 'M' : 'B';
            }
            // Transport alone runs here and the shop does not use up its cargo, so delivered items
            // are taken out by hand to keep the output free.
            std::erase_if(game.items, [](const Item& item) { return item.x == 6; });
            settle();
        }
        return order;
    }
};

TEST_F(MixerRun, WeightsSetTheShareOfEachInput) {
    EXPECT_EQ(run(1, 1, 6), "MBMBMB");
    // Weights 2 and 1 make a cycle of three, two from the main input and then one from the branch.
    EXPECT_EQ(run(2, 1, 6), "MMBMMB");
    EXPECT_EQ(run(1, 3, 8), "MBBBMBBB");
}

TEST_F(MixerRun, ItemFromTheBranchHalfIsDrawnThroughTheMainHalf) {
    // Run for its layout alone: it leaves a working mixer with a shop at the output, and the items
    // are then replaced.
    run(1, 1, 2);
    game.items.clear();
    // Starts inside the branch half at (5, 6). The mixer's exit is beside the main half, so the
    // picture is led through (5, 5) at hidden speed before it comes out at normal speed.
    add(5, 6, E, COAL);
    fullStep();
    ASSERT_EQ(cell(0), std::make_pair(6, 5));
    const auto& path = game.items[0].visualPath;
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(std::make_pair(path[0].x, path[0].y), std::make_pair(5, 5));
    EXPECT_FLOAT_EQ(path[0].speed, Game::HIDDEN_TRANSFER_SPEED);
    EXPECT_FLOAT_EQ(path[1].speed, Game::ITEM_SPEED);
}

TEST_F(TransportStep, MixerHoldsOneItemAcrossBothHalves) {
    ASSERT_TRUE(controlFor(MIXER_MAIN).place(game, 5, 5));
    game.at(5, 5).electricPowered = true;
    game.at(5, 6).electricPowered = true;
    belt(4, 6, E);
    belt(6, 5, E); // the output belt is blocked by a standing item, so the main half's item stays
    add(6, 5, E);
    add(5, 5, E);
    add(4, 6, E, COAL, 3);
    period();
    EXPECT_EQ(cell(1), std::make_pair(5, 5));
    EXPECT_EQ(cell(2), std::make_pair(4, 6)) << "the branch half waits while the main half holds an item";
    // Once the output clears, the main item leaves and the branch item follows in the same step.
    game.items.erase(game.items.begin());
    settle();
    period();
    // Erasing the blocker moved the indexes down by one: item 0 is now the one from the main half,
    // item 1 the one from the branch input.
    EXPECT_EQ(cell(0), std::make_pair(6, 5));
    EXPECT_EQ(cell(1), std::make_pair(5, 6));
}

// ---------------------------------------------------------------------------------------------------------------
// Tunnels and bridges

TEST_F(TransportStep, TunnelHoldsOneItemPerPositionAndLetsThemOutHidden) {
    beltRow(0, 2, 5, E);
    // The two ends are linked by hand, each storing the other's cell. Columns 3 and 8 are five
    // apart, so an item enters with 5 + 1 = 6 steps to go.
    Tile& in = put(3, 5, TUNNEL_IN, E);
    in.tunnelPartnerX = 8;
    in.tunnelPartnerY = 5;
    Tile& out = put(8, 5, TUNNEL_OUT, E);
    out.tunnelPartnerX = 3;
    out.tunnelPartnerY = 5;
    beltRow(9, 12, 5, E);
    add(2, 5, E); // item 0 enters first
    add(1, 5, E); // item 1 right behind it
    period();
    settle();
    EXPECT_EQ(cell(0), std::make_pair(3, 5));
    EXPECT_EQ(game.items[0].tunnelSteps, 5) << "entered at 6 and advanced in the same step";
    period();
    settle();
    EXPECT_EQ(cell(1), std::make_pair(3, 5)) << "the entrance is free once the item ahead advanced";
    EXPECT_EQ(game.items[0].tunnelSteps, 4);
    EXPECT_EQ(game.items[1].tunnelSteps, 5);
    // Two periods have passed; these four make six. Item 0 counts 5, 4, 3, 2, 1 and then comes
    // out, while item 1, one period behind, is at 1.
    for (int p = 0; p < 4; ++p) {
        period();
        settle();
    }
    // Item 0 reached position 1 after five steps and came out in the sixth.
    EXPECT_EQ(cell(0), std::make_pair(8, 5));
    EXPECT_EQ(game.items[0].tunnelSteps, 0);
    EXPECT_TRUE(game.items[0].hiddenUntilBelt);
    EXPECT_EQ(game.items[1].tunnelSteps, 1);
    period();
    EXPECT_EQ(cell(0), std::make_pair(9, 5));
    EXPECT_FALSE(game.items[0].hiddenUntilBelt) << "shown again once it leaves the exit";
    // -1 means that no first belt is being waited for any more.
    EXPECT_EQ(game.items[0].firstBeltX, -1);
    EXPECT_EQ(cell(1), std::make_pair(8, 5)) << "the exit cell was free again after the step";
}

TEST_F(TransportStep, HiddenItemStaysOnTheTunnelExitWhileCargoOverlapsIt) {
    Tile& out = put(8, 5, TUNNEL_OUT, E);
    out.tunnelPartnerX = 3;
    out.tunnelPartnerY = 5;
    beltRow(9, 12, 5, E);
    Item& hidden = add(8, 5, E);
    hidden.hiddenUntilBelt = true;
    Item& near = add(9, 5, E, LOG, 3);
    // Its logical cell is (9, 5) and the belt ahead of it is free, so it is the drawn half tile of
    // overlap that keeps the hidden item in place.
    near.visualX = 8.5f; // still drawn half over the exit
    near.beltCredit = 0;
    fullStep();
    EXPECT_EQ(cell(0), std::make_pair(8, 5));
}

TEST_F(TransportStep, BridgeDeckAndTheBeltUnderItCarryCargoAtTheSameTime) {
    // Bridge E over (5, 5), a belt S running under its middle.
    beltRow(2, 3, 5, E);
    Tile& entry = put(4, 5, BRIDGE, E);
    entry.bridgeDir = E;
    entry.bridgePart = 0;
    // The bridge fields go on after belt(), which resets the tile. Part 0 is the entry ramp, 1 the
    // middle and 2 the far end.
    Tile& under = belt(5, 5, S);
    under.bridgeDir = E;
    under.bridgePart = 1;
    // The deck's own belt is kept in upperTiles, indexed by row times GRID_W plus column, so one
    // cell can hold two crossing directions.
    game.upperTiles[5 * GRID_W + 5].type = BELT;
    game.upperTiles[5 * GRID_W + 5].dir = E;
    Tile& exitEnd = put(6, 5, BRIDGE, E);
    exitEnd.bridgeDir = E;
    exitEnd.bridgePart = 2;
    beltRow(7, 9, 5, E);
    belt(5, 4, S);
    belt(5, 6, S);
    add(4, 5, E);
    add(5, 4, S);
    period();
    settle();
    // Both items are now on (5, 5), told apart by layer: 1 on the deck, 0 on the ground belt.
    EXPECT_EQ(cell(0), std::make_pair(5, 5));
    EXPECT_EQ(game.items[0].layer, 1);
    EXPECT_EQ(cell(1), std::make_pair(5, 5));
    EXPECT_EQ(game.items[1].layer, 0);
    EXPECT_TRUE(game.hasItem(5, 5));
    period();
    EXPECT_EQ(cell(0), std::make_pair(6, 5));
    // The far end of the bridge is a ground tile again, so the item must give up its deck layer
    // there.
    EXPECT_EQ(game.items[0].layer, 0);
    EXPECT_EQ(cell(1), std::make_pair(5, 6));
}

// The belt under the deck runs W as well and is empty, yet the item stays on (6, 5): travel
// against the bridge is not diverted onto the lower belt either.
TEST_F(TransportStep, NothingClimbsOntoADeckAgainstItsDirection) {
    Tile& under = belt(5, 5, W);
    under.bridgeDir = E;
    under.bridgePart = 1;
    game.upperTiles[5 * GRID_W + 5].type = BELT;
    game.upperTiles[5 * GRID_W + 5].dir = E;
    belt(6, 5, W);
    add(6, 5, W, LOG, 3);
    fastStep();
    EXPECT_EQ(cell(0), std::make_pair(6, 5));
}

// ---------------------------------------------------------------------------------------------------------------
// Sources and arms

TEST_F(TransportStep, SourceItemIsHiddenUntilItsFirstBelt) {
    put(4, 5, SOURCE, E);
    beltRow(5, 8, 5, E);
    add(4, 5, E);
    fastStep();
    EXPECT_EQ(cell(0), std::make_pair(4, 5)) << "sources hand out only in full steps";
    fullStep();
    EXPECT_EQ(cell(0), std::make_pair(5, 5));
    EXPECT_TRUE(game.items[0].hiddenUntilBelt);
    // Remembers the belt at which the item may be shown; until then it stays hidden, as if still
    // coming out of the source.
    EXPECT_EQ(game.items[0].firstBeltX, 5);
    EXPECT_EQ(game.items[0].beltCredit, 0);
}

TEST_F(TransportStep, NearestReadyArmTakesASourceItemEastFirst) {
    ArmAudio audio;
    game.audio = &audio;
    const auto arm = [&](int x, int y, TileType type, Dir pointsAt) {
        ASSERT_TRUE(controlFor(type).place(game, x, y));
        Tile& t = game.at(x, y);
        t.electricPowered = true;
        if (pointsAt == N || pointsAt == S) {
            ASSERT_TRUE(controlFor(type).place(game, x, y)); // a second place turns it vertical
        }
        const DirVec v = dirVec(pointsAt);
        // The angle must point back at the source, as an arm turned elsewhere is not ready to take
        // from it.
        t.armAngle = std::atan2(v.y, v.x);
    };
    struct Case {
        const char* name;
        // Two-sided cases list the expected taker last, so neither placement order nor tile order
        // in the list explains the result.
        std::vector<Dir> arms; // reach-1 arms beside the source, pointing back at it
        bool longArmEast;      // a long arm two cells east
        std::pair<int, int> taker;
    };
    const Case cases[] = {
        {"east before west", {W, E}, false, {6, 5}},
        {"west before north", {N, W}, false, {4, 5}},
        {"north before south", {S, N}, false, {5, 4}},
        {"a near arm before a long one", {S}, true, {5, 6}},
        {"the long arm when nothing is near", {}, true, {7, 5}},
    };
    for (const Case& c : cases) {
        SetUp();
        game.audio = &audio;
        put(5, 5, SOURCE, E);
        for (Dir side : c.arms) {
            const int ax = 5 + static_cast<int>(dirVec(side).x);
            const int ay = 5 + static_cast<int>(dirVec(side).y);
            arm(ax, ay, ARM, oppositeDir(side));
            // Gives each arm a belt on its far side, so it has somewhere to put the cargo down.
            belt(ax + static_cast<int>(dirVec(side).x), ay + static_cast<int>(dirVec(side).y), side);
        }
        if (c.longArmEast) {
            // Reach 2 on both sides: from (7, 5) it picks up at (5, 5) and puts down at (9, 5).
            arm(7, 5, LONG_ARM, W);
            belt(9, 5, E);
        }
        add(5, 5, E);
        // Drops earlier sounds, so that the size check below sees just the grab of this step.
        audio.clearRecord();
        fullStep();
        EXPECT_EQ(cell(0), c.taker) << c.name;
        const Item& item = game.items[0];
        EXPECT_TRUE(item.armAnimating) << c.name;
        EXPECT_EQ(item.armPhase, 2) << c.name;
        EXPECT_FALSE(item.hiddenUntilBelt) << c.name;
        // The logical cell is already the arm's, but the picture still starts from the source's
        // column and is carried from there.
        EXPECT_EQ(item.visualX, 5.0f) << c.name;
        ASSERT_EQ(audio.log.size(), 1u) << c.name;
        EXPECT_EQ(audio.log[0].sound, ArmAudio::GRAB) << c.name;
    }
    // The game belongs to the fixture and outlives the local recorder, so the pointer is cleared
    // before the recorder goes.
    game.audio = nullptr;
}

TEST_F(TransportStep, ArmPutsItsCargoDownWhenTheCarryIsDone) {
    ASSERT_TRUE(controlFor(ARM).place(game, 5, 5));
    game.at(5, 5).electricPowered = true;
    game.at(5, 5).armReturnMode = 1;
    beltRow(6, 8, 5, E);
    Item& held = add(5, 5, E);
    held.armAnimating = true;
    held.armPhase = 2;
    // The picture is already over the target cell, which shows that the phase and not the drawn
    // position decides when the cargo is put down.
    held.visualX = 6.0f;
    fullStep();
    EXPECT_EQ(cell(0), std::make_pair(5, 5)) << "not before phase 3";
    game.items[0].armPhase = 3;
    fullStep();
    EXPECT_EQ(cell(0), std::make_pair(6, 5));
    EXPECT_FALSE(game.items[0].armAnimating);
    EXPECT_EQ(game.items[0].releasedByArm, 5 * GRID_W + 5);
    // The arm has already carried the picture to column 6, so the move adds no path step to
    // follow.
    EXPECT_TRUE(game.items[0].visualPath.empty());
    EXPECT_EQ(game.items[0].visualX, 6.0f);
    EXPECT_TRUE(game.at(5, 5).armReturningHome);
}

// ---------------------------------------------------------------------------------------------------------------
// Steps without items, storage births, machines

TEST_F(TransportStep, FullStepsCountEvenWithoutItems) {
    fullStep();
    fastStep();
    EXPECT_EQ(game.moveStep, 1u);
}

TEST_F(TransportStep, StorageBirthStepMovesOnlyTheNewItemsOntoBelts) {
    beltRow(3, 9, 5, E);
    add(4, 5, E, LOG, 3);
    add(7, 5, E, LOG, 3);
    // Item 0 has credit and a free belt too, but its index is below the limit of 1 and it stays.
    game.moveItemsOneTile(true, true, 1);
    EXPECT_EQ(cell(0), std::make_pair(4, 5));
    EXPECT_EQ(cell(1), std::make_pair(8, 5));
}

TEST_F(TransportStep, NothingEntersAMachineBeforeItsPictureHasArrived) {
    belt(4, 5, E);
    put(5, 5, STORAGE, E);
    Item& item = add(4, 5, E, COAL, 3);
    // The picture is 0.3 of a tile short of its own belt cell. Credit and target are ready, so
    // this lag alone delays the entry, and the same fast step succeeds after settle().
    item.visualX = 3.7f;
    item.visualPath.push_back({4, 5, 1.7f, E, false});
    fastStep();
    EXPECT_EQ(cell(0), std::make_pair(4, 5));
    settle();
    fastStep();
    EXPECT_EQ(cell(0), std::make_pair(5, 5));
}

// ---------------------------------------------------------------------------------------------------------------
// Slots and item queries

TEST_F(TransportStep, TransportSlotPicksTheDeckOnlyAlongTheBridge) {
    Tile& middle = game.at(5, 5);
    middle.bridgePart = 1;
    middle.bridgeDir = E;
    const int ground = 5 * GRID_W + 5;
    // Ground slots are numbered by row and column; deck slots follow after them, shifted by
    // GRID_CELLS. slotTile turns either kind back into its tile.
    EXPECT_EQ(game.transportSlot(5, 5, E), ground + GRID_CELLS);
    for (Dir d : {W, N, S, NONE}) EXPECT_EQ(game.transportSlot(5, 5, d), ground) << d;
    game.at(4, 5).bridgePart = 0;
    game.at(4, 5).bridgeDir = E;
    // An entry ramp has no deck of its own, so even travel along the bridge gets the ground slot.
    EXPECT_EQ(game.transportSlot(4, 5, E), 5 * GRID_W + 4);
    EXPECT_EQ(&game.slotTile(ground + GRID_CELLS), &game.upperTiles[ground]);
    EXPECT_EQ(&game.slotTile(ground), &game.tiles[ground]);
}

TEST_F(TransportStep, CargoInputAcceptsAsksTheRightTile) {
    ASSERT_TRUE(controlFor(DISTRIBUTOR_IN).place(game, 10, 10));
    EXPECT_FALSE(game.cargoInputAccepts(10, 10, E, LOG)) << "unpowered";
    game.at(10, 10).electricPowered = true;
    game.at(10, 11).electricPowered = true;
    EXPECT_TRUE(game.cargoInputAccepts(10, 10, E, LOG));
    EXPECT_FALSE(game.cargoInputAccepts(10, 11, E, LOG)) << "branch cell";
    put(3, 3, SOURCE, E);
    EXPECT_FALSE(game.cargoInputAccepts(3, 3, E, LOG));
    EXPECT_FALSE(game.cargoInputAccepts(-1, 3, E, LOG));
    Tile& tunnel = put(20, 20, TUNNEL_IN, E);
    (void)tunnel;
    // The tunnel faces E but cargo travelling N is still accepted, so this query does not check
    // the tunnel's direction.
    EXPECT_TRUE(game.cargoInputAccepts(20, 20, N, LOG));
    // Along a bridge the deck decides, not the machine under it.
    put(30, 5, SINK).sinkActive = false;
    game.at(30, 5).bridgePart = 1;
    game.at(30, 5).bridgeDir = E;
    game.upperTiles[5 * GRID_W + 30].type = BELT;
    // Travel E meets the deck belt and is let in; travel S meets the inactive sink below and is
    // refused.
    EXPECT_TRUE(game.cargoInputAccepts(30, 5, E, LOG));
    EXPECT_FALSE(game.cargoInputAccepts(30, 5, S, LOG));
}

TEST_F(TransportStep, ItemQueriesCoverBothLayersAndTheDrawnPath) {
    Item& deck = add(5, 5, E);
    deck.layer = 1;
    EXPECT_TRUE(game.hasItem(5, 5));
    EXPECT_FALSE(game.hasItem(6, 5));
    Item probe(2, 2, E, LOG);
    // 2.6 is nearest to column 3, while the logical cell stays (2, 2), so the item touches both.
    probe.visualX = 2.6f;
    EXPECT_TRUE(Game::itemTouchesTile(probe, 2, 2));
    EXPECT_TRUE(Game::itemTouchesTile(probe, 3, 2)) << "nearest to its drawn position";
    probe.armAnimating = true;
    EXPECT_FALSE(Game::itemTouchesTile(probe, 3, 2)) << "an arm's cargo counts by cell and path only";
    probe.visualPath.push_back({4, 2, 1.7f, E, false});
    EXPECT_TRUE(Game::itemTouchesTile(probe, 4, 2));
    EXPECT_FALSE(Game::itemTouchesTile(probe, 5, 2));
}

TEST_F(TransportStep, RemovingACellKeepsTheOrderOfTheOtherItems) {
    add(1, 1, E);
    Item& passing = add(2, 1, E);
    // Its path crosses (3, 1) although it stands on (2, 1), so it is removed together with the
    // item standing on that cell.
    passing.visualPath.push_back({3, 1, 1.7f, E, false});
    add(4, 1, E);
    add(3, 1, E);
    add(6, 1, E);
    game.removeItemsAt(3, 1);
    ASSERT_EQ(game.items.size(), 3u);
    EXPECT_EQ(cell(0), std::make_pair(1, 1));
    EXPECT_EQ(cell(1), std::make_pair(4, 1));
    EXPECT_EQ(cell(2), std::make_pair(6, 1));
}

TEST_F(TransportStep, TunnelEntryStepsCountTheTunnelLengthPlusOne) {
    Tile& in = put(3, 5, TUNNEL_IN, E);
    in.tunnelPartnerX = 3;
    in.tunnelPartnerY = 9;
    // Rows 5 and 9 are four apart, plus one gives 5. A cell that is no tunnel entrance, or lies
    // off the map, gives 0.
    EXPECT_EQ(game.tunnelEntrySteps(3, 5), 5);
    EXPECT_EQ(game.tunnelEntrySteps(4, 5), 0);
    EXPECT_EQ(game.tunnelEntrySteps(-1, 5), 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Speed: a full map of belts with thousands of items

TEST_F(TransportStep, FullMapOfBeltsNeverPutsTwoItemsInOneCell) {
    // Rows of belts running E and W alternately, every other cell loaded: all move, then they bunch up.
    for (int y = 0; y < GRID_H; ++y) beltRow(0, GRID_W - 1, y, y % 2 == 0 ? E : W);
    for (int y = 0; y < GRID_H; ++y)
        for (int x = y % 2; x < GRID_W; x += 2) add(x, y, y % 2 == 0 ? E : W, LOG, 3);
    // Starting at x = y % 2 loads half of the cells and leaves the cell ahead of each item free in
    // its row's direction, so the first period can move them all.
    ASSERT_EQ(game.items.size(), 2400u);
    std::vector<int> startX;
    for (const Item& item : game.items) startX.push_back(item.x);
    period();
    settle();
    for (std::size_t k = 0; k < game.items.size(); ++k)
        ASSERT_EQ(startX[k] + (game.items[k].y % 2 == 0 ? 1 : -1), game.items[k].x) << k;
    for (int p = 0; p < 60; ++p) {
        period();
        settle();
    }
    std::vector<int> count(GRID_CELLS, 0);
    // Counts by ground cell and ignores layers, which is enough as this map has no bridges.
    for (const Item& item : game.items) ++count[static_cast<std::size_t>(item.y * GRID_W + item.x)];
    EXPECT_EQ(*std::max_element(count.begin(), count.end()), 1);
    EXPECT_EQ(game.items.size(), 2400u);
    // Each row ends up packed against its far end.
    EXPECT_EQ(count[0 * GRID_W + GRID_W - 1], 1);
    // A row holds GRID_W / 2 items. Packed to the east they fill the right half, so this is the
    // first cell behind them and must be empty.
    EXPECT_EQ(count[0 * GRID_W + GRID_W / 2 - 1], 0);
    EXPECT_EQ(count[1 * GRID_W + 0], 1);
}

} // namespace
