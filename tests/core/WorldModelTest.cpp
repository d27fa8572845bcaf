/*
 * Pins down the basic rules of the factory world: direction and cargo arithmetic, tile categories,
 * tile defaults, the SmallQueue container, cargo identities, the drawn movement of items, prices
 * and the lookup of tile behaviour. Most checks are tables of rows run through the function under
 * test, with enumerators cast out of range where the fallback matters. The queue is instead driven
 * through long pseudo-random and exhaustive shape tests next to a std::deque that gets the same
 * operations. The tests share no mutable state, so they can run in any order; the small helpers
 * and the TestGrid class only build inputs. Many expected numbers depend on the order of the
 * enumerators, so inserting a tile or cargo kind in the middle breaks several tables at once.
 */
#include "ArmControl.h"
#include "Control.h"
#include "Economy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Directions and bit sets

TEST(WorldDirections, StepsTurnsAndReverses) {
    struct Row {
        Dir d;
        float vx, vy;
        Dir side, opposite;
    };
    // The y axis points down, so N is (0, -1) and the side direction is the next one clockwise: N,
    // E, S, W and back to N. The last two rows are numbers outside the enumeration, one just above
    // W and one below NONE; they must give the zero vector and NONE instead of reading past a
    // table.
    const Row rows[] = {
        {NONE, 0, 0, NONE, NONE},
        {N, 0, -1, E, S},
        {E, 1, 0, S, W},
        {S, 0, 1, W, N},
        {W, -1, 0, N, E},
        {static_cast<Dir>(5), 0, 0, NONE, NONE},
        {static_cast<Dir>(-1), 0, 0, NONE, NONE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.d));
        EXPECT_EQ(dirVec(r.d).x, r.vx);
        EXPECT_EQ(dirVec(r.d).y, r.vy);
        EXPECT_EQ(sideDir(r.d), r.side);
        EXPECT_EQ(oppositeDir(r.d), r.opposite);
    }
    for (Dir d : {N, E, S, W}) {
        // Four clockwise quarter turns return to the start, and two of them equal the reverse:
        // from N the steps are E, S, W, N, and the second one, S, is the opposite of N. This ties
        // the two functions together, so changing one table without the other fails here.
        EXPECT_EQ(sideDir(sideDir(sideDir(sideDir(d)))), d);
        EXPECT_EQ(sideDir(sideDir(d)), oppositeDir(d));
        // dirFromDelta inverts dirVec for every side
        EXPECT_EQ(dirFromDelta(static_cast<int>(dirVec(d).x), static_cast<int>(dirVec(d).y)), d);
    }
}

TEST(WorldDirections, OnlyUnitStepsHaveADirection) {
    struct Row {
        int dx, dy;
        Dir expected;
    };
    // Only the four steps of length one along an axis count. Longer straight steps such as (2, 0)
    // and all four diagonals give NONE, so a caller cannot pass the distance between two far cells
    // and expect the sign to be taken from it.
    const Row rows[] = {
        {1, 0, E},     {-1, 0, W},   {0, 1, S},     {0, -1, N},    {0, 0, NONE},   {2, 0, NONE},
        {0, -2, NONE}, {1, 1, NONE}, {-1, 1, NONE}, {1, -1, NONE}, {-1, -1, NONE},
    };
    for (const Row& r : rows) EXPECT_EQ(dirFromDelta(r.dx, r.dy), r.expected) << r.dx << "," << r.dy;
}

TEST(WorldDirections, EnumerationNumbersAreFixed) {
    // These values act as fixed points of the enumerations: a new enumerator placed before one of
    // them shifts it and fails here. COUNT must stay directly behind the last cargo kind,
    // PLASTIC_GEAR at 12, which makes CARGO_COUNT 13. The sizes are pinned as well, because a
    // different underlying type would change the layout of structures that hold these enums.
    EXPECT_EQ(W, 4);
    EXPECT_EQ(PLASTIC_GEAR, 12);
    EXPECT_EQ(COUNT, CARGO_COUNT);
    EXPECT_EQ(POWER_SUPPLY, 37);
    EXPECT_EQ(LOGIC_RS, 38);
    EXPECT_EQ(EJECTOR, 25);
    EXPECT_EQ(sizeof(Dir), 4u);
    EXPECT_EQ(sizeof(CargoType), 4u);
    EXPECT_EQ(sizeof(TileType), 4u);
}

TEST(WorldBits, DirectionAndCargoBits) {
    struct Row {
        Dir d;
        uint32_t bit;
        bool side;
    };
    // The bit of a direction is 1 shifted by its number, so NONE occupies bit 0 and W, number 4,
    // gives 0x10. The mask of all sides leaves NONE out: 2 + 4 + 8 + 16 = 30, not 31.
    const Row rows[] = {{NONE, 0x1, false}, {N, 0x2, true}, {E, 0x4, true}, {S, 0x8, true}, {W, 0x10, true}};
    uint32_t sides = 0;
    for (const Row& r : rows) {
        EXPECT_EQ(dirBit(r.d), r.bit);
        EXPECT_EQ((ALL_DIR_MASK & dirBit(r.d)) != 0, r.side);
        if (r.side) sides |= dirBit(r.d);
    }
    EXPECT_EQ(sides, ALL_DIR_MASK);
    EXPECT_EQ(ALL_DIR_MASK, 30u);

    uint32_t cargo = 0;
    for (int c = 0; c < CARGO_COUNT; ++c) {
        EXPECT_EQ(cargoBit(static_cast<CargoType>(c)), 1u << c);
        cargo |= cargoBit(static_cast<CargoType>(c));
    }
    // Thirteen kinds fill bits 0 to 12, which gives 2^13 - 1 = 8191. The loop builds the same
    // value from the single bits, so a new cargo kind whose bit is not in the mask is noticed.
    EXPECT_EQ(cargo, ALL_CARGO_MASK);
    EXPECT_EQ(ALL_CARGO_MASK, 8191u);
    EXPECT_EQ(cargoBit(PLASTIC_GEAR), 4096u);
    // These two combinations are the default accept masks of the oven and the smelter that the
    // tile defaults test expects: LOG and PLANKS are bits 0 and 1, and COAL, IRON_ORE and
    // IRON_INGOT are bits 2 to 4, so 4 + 8 + 16 = 0x1C.
    EXPECT_EQ(cargoBit(LOG) | cargoBit(PLANKS), 0x3u);
    EXPECT_EQ(cargoBit(COAL) | cargoBit(IRON_ORE) | cargoBit(IRON_INGOT), 0x1Cu);
}

// Every tile type against every category predicate.
TEST(WorldCategories, PredicateTable) {
    struct Row {
        TileType t;
        bool logic, signalSource;
        int outputs, inputs;
        bool belt, producer, powered, arm;
    };
    // The input count is 2 even for tiles that have nothing to do with logic, such as WALL, so the
    // number alone does not say that a tile reads signals. SENSOR and SIGNAL_LAMP are the two
    // asymmetric rows: the sensor emits a signal without being a logic control, the lamp is a
    // logic control that emits none. The stepper is the one kind with four outputs.
    const Row rows[] = {
        {EMPTY, false, false, 0, 2, false, false, false, false},
        {WALL, false, false, 0, 2, false, false, false, false},
        {BELT, false, false, 0, 2, true, false, false, false},
        {SOURCE, false, false, 0, 2, false, true, false, false},
        {SINK, false, false, 0, 2, false, false, false, false},
        {ARM, false, false, 0, 2, false, false, true, true},
        {LONG_ARM, false, false, 0, 2, false, false, true, true},
        {DISTRIBUTOR_IN, false, false, 0, 2, false, false, true, false},
        {DISTRIBUTOR_BRANCH, false, false, 0, 2, false, false, true, false},
        {MIXER_MAIN, false, false, 0, 2, false, false, true, false},
        {MIXER_BRANCH, false, false, 0, 2, false, false, true, false},
        {OVEN, false, false, 0, 2, false, true, false, false},
        {SMELTER, false, false, 0, 2, false, true, false, false},
        {FILLER, false, false, 0, 2, false, true, false, false},
        {BRIDGE, false, false, 0, 2, true, false, false, false},
        {STORAGE, false, false, 0, 2, false, false, false, false},
        {TUNNEL_IN, false, false, 0, 2, false, false, false, false},
        {TUNNEL_OUT, false, false, 0, 2, false, false, false, false},
        {SHOP, false, false, 0, 2, false, false, false, false},
        {COAL_GENERATOR, false, false, 0, 2, false, false, false, false},
        {POWER_POLE, false, false, 0, 2, false, false, false, false},
        {INJECTION_MOLDER, false, false, 0, 2, false, true, false, false},
        {WATER_SOURCE, false, false, 0, 2, false, true, false, false},
        {WATER_PIPE, false, false, 0, 2, false, false, false, false},
        {SENSOR, false, true, 1, 2, false, false, false, false},
        {EJECTOR, false, false, 0, 2, false, false, false, false},
        {LOGIC_AND, true, true, 1, 2, false, false, false, false},
        {LOGIC_OR, true, true, 1, 2, false, false, false, false},
        {LOGIC_XOR, true, true, 1, 2, false, false, false, false},
        {LOGIC_NOT, true, true, 1, 1, false, false, false, false},
        {SIGNAL_LAMP, true, false, 0, 1, false, false, false, false},
        {LOGIC_COUNTER, true, true, 1, 1, false, false, false, false},
        {LOGIC_TIMER, true, true, 1, 1, false, false, false, false},
        {LOGIC_CLOCK, true, true, 1, 1, false, false, false, false},
        {LOGIC_SWITCH, true, true, 1, 0, false, false, false, false},
        {LOGIC_BUTTON, true, true, 1, 0, false, false, false, false},
        {LOGIC_STEPPER, true, true, 4, 1, false, false, false, false},
        {POWER_SUPPLY, false, false, 0, 2, false, false, false, false},
        {LOGIC_RS, true, true, 1, 2, false, false, false, false},
    };
    // A new tile type without a row fails here. ASSERT rather than EXPECT, because the loop relies
    // on a table that is complete.
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(TILE_TYPE_COUNT));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(static_cast<int>(r.t));
        // The row position must equal the enumerator's number. Together with the size check this
        // proves that each tile type occurs exactly once, with none doubled or left out.
        EXPECT_EQ(static_cast<std::size_t>(r.t), i);
        EXPECT_EQ(isLogicControl(r.t), r.logic);
        EXPECT_EQ(isSignalSource(r.t), r.signalSource);
        EXPECT_EQ(signalOutputCount(r.t), r.outputs);
        EXPECT_EQ(logicInputCount(r.t), r.inputs);
        EXPECT_EQ(isBeltTransport(r.t), r.belt);
        EXPECT_EQ(isCargoProducer(r.t), r.producer);
        EXPECT_EQ(isPoweredTransport(r.t), r.powered);
        EXPECT_EQ(isArmTile(r.t), r.arm);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Tile

TEST(WorldTile, Defaults) {
    const Tile t;
    EXPECT_EQ(t.type, EMPTY);
    EXPECT_EQ(t.dir, NONE);
    EXPECT_EQ(t.bridgeDir, NONE);
    EXPECT_EQ(t.bridgePart, -1);
    EXPECT_FALSE(t.nextBranch);
    EXPECT_EQ(t.mixerMainWeight, 1);
    EXPECT_EQ(t.mixerBranchWeight, 1);
    EXPECT_EQ(t.mixerSchedule, 0);
    EXPECT_EQ(t.distributorBranchMask, 0u);
    EXPECT_FALSE(t.distributorSmart || t.distributorSignalControlled || t.distributorSignalHigh);
    EXPECT_EQ(t.beltSpeed, 3);
    EXPECT_EQ(t.mergePriority, NONE);
    EXPECT_EQ(t.tunnelPartnerX, -1);
    EXPECT_EQ(t.tunnelPartnerY, -1);
    EXPECT_EQ(t.cargo, LOG);
    // Masks start fully open: 0x1FFF has the bits of all 13 cargo kinds, and the grab mask below,
    // 0x1E, has the bits of the four sides without NONE.
    EXPECT_EQ(t.armCargoMask, 0x1FFFu);
    EXPECT_EQ(t.armGrabMask, 0x1Eu);
    EXPECT_EQ(t.armSignalPulses, 0);
    EXPECT_FALSE(t.armSignalContinuous || t.armSignalHigh || t.armReturningHome);
    EXPECT_EQ(t.armReturnMode, 0);
    EXPECT_EQ(t.armHomeAngle, 0.0f);
    EXPECT_EQ(t.armAngle, 0.0f);
    EXPECT_EQ(t.producerNumber, 0u);
    EXPECT_EQ(t.producerSerial, 0u);
    EXPECT_TRUE(t.producerLabel.empty());
    for (int c = 0; c < CARGO_COUNT; ++c) {
        EXPECT_EQ(t.sourceCounts[c], 0);
        EXPECT_EQ(t.sinkCounts[c], 0);
    }
    EXPECT_TRUE(t.deliveredIds.empty());
    EXPECT_FALSE(t.sourceActive);
    EXPECT_TRUE(t.sinkActive);
    // The oven starts with LOG and PLANKS, the smelter with COAL, IRON_ORE and IRON_INGOT. Storage
    // and shop further down start with the full 0x1FFF, so a new machine of those kinds filters
    // nothing.
    EXPECT_EQ(t.ovenAcceptMask, 0x3u);
    EXPECT_EQ(t.smelterAcceptMask, 0x1Cu);
    EXPECT_EQ(t.ovenLoad + t.ovenReady, 0);
    EXPECT_EQ(t.ovenProgress, 0.0f);
    EXPECT_TRUE(t.ovenWaiting.empty() && t.ovenWaitingIds.empty() && t.ovenReadyIds.empty());
    EXPECT_EQ(t.smelterLoad + t.smelterIngotCount + t.smelterCoalCount, 0);
    EXPECT_EQ(t.smelterProgress, 0.0f);
    EXPECT_TRUE(t.smelterWaiting.empty() && t.smelterReady.empty() && t.smelterWaitingIds.empty() &&
                t.smelterReadyIds.empty() && t.smelterCoalIds.empty());
    EXPECT_EQ(t.smelterFirstIngotId, CargoTrace());
    EXPECT_EQ(t.storageAcceptMask, 0x1FFFu);
    EXPECT_FALSE(t.storageOutput);
    EXPECT_EQ(t.shopAcceptMask, 0x1FFFu);
    EXPECT_TRUE(t.storageCargo.empty() && t.storageIds.empty());
    EXPECT_TRUE(t.fillerAccept);
    EXPECT_EQ(t.fillerLoad + t.fillerReady + t.fillerWaiting, 0);
    EXPECT_EQ(t.fillerProgress, 0.0f);
    EXPECT_TRUE(t.fillerWaitingIds.empty() && t.fillerReadyIds.empty());
    EXPECT_FALSE(t.electricConnected || t.electricPowered);
    EXPECT_EQ(t.electricNetwork, -1);
    EXPECT_EQ(t.generatorCoal, 0);
    EXPECT_EQ(t.generatorBurn, 0.0f);
    EXPECT_FALSE(t.generatorEnabled || t.generatorSupplying);
    EXPECT_EQ(t.generatorLoadKW, 0);
    EXPECT_TRUE(t.generatorCoalIds.empty());
    EXPECT_EQ(t.injectionGranulate + t.injectionWater + t.injectionReady, 0);
    EXPECT_EQ(t.injectionProgress, 0.0f);
    EXPECT_FALSE(t.injectionEnabled || t.injectionPowered);
    EXPECT_TRUE(t.injectionGranulateIds.empty() && t.injectionWaterIds.empty() && t.injectionReadyIds.empty());
    EXPECT_EQ(t.waterTimer, 0.0f);
    EXPECT_EQ(t.sensorCargo, COAL);
    EXPECT_EQ(t.sensorThreshold, 3);
    EXPECT_EQ(t.sensorCompare, 0);
    EXPECT_EQ(t.sensorBelowCommand, 1);
    EXPECT_EQ(t.sensorAboveCommand, 0);
    EXPECT_EQ(t.sensorPriority, 0);
    EXPECT_FALSE(t.signalState || t.logicInputs[0] || t.logicInputs[1] || t.logicSwitchOn || t.logicButtonPressed);
    EXPECT_EQ(t.stepperOutput, -1);
    EXPECT_EQ(t.logicSeconds, 3);
    EXPECT_EQ(t.logicElapsed, 0.0f);
    EXPECT_EQ(t.logicPulse, 0.0f);
    EXPECT_FALSE(t.logicInputHigh || t.logicRunning || t.rsState || t.counterInputHigh);
    EXPECT_EQ(t.counterValue, 0);
    EXPECT_EQ(t.counterPulse, 0.0f);
    EXPECT_FALSE(t.sensorCameraEnabled || t.sensorCameraPulse || t.sensorCameraHasFlashedCargo ||
                 t.sensorCameraHasObservedCargo || t.sensorCameraFlashMatched);
    EXPECT_EQ(t.sensorCameraDirection, -1);
    EXPECT_EQ(t.sensorCameraFlash, 0.0f);
    EXPECT_EQ(t.sensorCameraFlashedCargo, LOG);
    EXPECT_EQ(t.sensorCameraObservedCargo, LOG);
    EXPECT_EQ(t.sensorCameraFlashedSource + t.sensorCameraFlashedSerial + t.sensorCameraObservedSource +
                  t.sensorCameraObservedSerial,
              0u);
    EXPECT_TRUE(t.ejectorEnabled);
    EXPECT_EQ(t.ejectorSignalPulses, 0);
    EXPECT_EQ(t.ejectorStrokeElapsed, -1.0f);
    EXPECT_EQ(t.ejectorStrokeTravel, 0.6f);
    EXPECT_EQ(t.ejectorPusherPosition, 0.5f);
    EXPECT_FALSE(t.ejectorHasPushedCargo);
    EXPECT_EQ(t.ejectorPushedCargo, CargoId());
    EXPECT_FALSE(t.dcPowered || t.dcRestoring);
    EXPECT_EQ(t.dcNetwork, -1);
    EXPECT_EQ(t.dcDemand + t.dcCapacity, 0);
}

TEST(WorldTile, CopiesAreIndependent) {
    Tile src;
    src.type = OVEN;
    src.producerLabel = "KILN-1";
    src.ovenWaiting.push_back(LOG);
    // The entry nests three levels of owned data: the queue's buffer, the label text and the
    // ingredient list. The changes to the copy below touch each level, because a shallow copy at
    // just one of them would still pass a test of the outer sizes.
    src.ovenWaitingIds.push_back(CargoTrace(CargoId{2, 5, "A"}, {CargoId{1, 1, "B"}}));
    src.deliveredIds.push_back(CargoId{4, 4, "D"});
    src.storageCargo.push_back(COAL);
    src.smelterFirstIngotId = CargoTrace(9, 9);

    Tile copy = src;
    copy.producerLabel += "X";
    copy.ovenWaiting.push_back(PLANKS);
    copy.ovenWaitingIds.front().id.label = "CHANGED";
    copy.ovenWaitingIds.front().ingredients.clear();
    copy.deliveredIds.clear();
    copy.storageCargo.pop_front();
    copy.smelterFirstIngotId.ingredients.push_back(CargoId{7, 7, ""});

    EXPECT_EQ(src.producerLabel, "KILN-1");
    ASSERT_EQ(src.ovenWaiting.size(), 1u);
    EXPECT_EQ(src.ovenWaiting.front(), LOG);
    ASSERT_EQ(src.ovenWaitingIds.size(), 1u);
    EXPECT_EQ(src.ovenWaitingIds.front().id.label, "A");
    EXPECT_EQ(src.ovenWaitingIds.front().ingredients.size(), 1u);
    EXPECT_EQ(src.deliveredIds.size(), 1u);
    EXPECT_EQ(src.storageCargo.size(), 1u);
    EXPECT_TRUE(src.smelterFirstIngotId.ingredients.empty());

    // Assignment replaces the target's contents entirely.
    Tile target;
    // The target holds two entries and the source one, so an assignment that appended or overwrote
    // only the first slot would leave a size of 2 or more.
    target.storageCargo.push_back(WATER);
    target.storageCargo.push_back(WATER);
    target = src;
    EXPECT_EQ(target.storageCargo.size(), 1u);
    EXPECT_EQ(target.storageCargo.front(), COAL);
    EXPECT_EQ(target.type, OVEN);
}

TEST(WorldTile, MovedFromTileCanBeReusedAndDestroyed) {
    Tile src;
    // The label is long so that the string needs memory of its own; a short one would usually sit
    // inside the string object and the move would have no pointer to hand over.
    src.producerLabel = "A LONG LABEL THAT DOES NOT FIT INTO A SHORT STRING";
    src.ovenWaitingIds.push_back(CargoTrace(1, 2));
    src.storageCargo.push_back(IRON_ORE);
    src.storageCargo.pop_front(); // a head offset in the moved buffer
    src.storageCargo.push_back(COAL);

    Tile dst = std::move(src);
    EXPECT_EQ(dst.ovenWaitingIds.size(), 1u);
    ASSERT_EQ(dst.storageCargo.size(), 1u);
    EXPECT_EQ(dst.storageCargo.front(), COAL);

    // A moved-from tile may be assigned and filled again. The queue must accept a push afterwards
    // and hold just the new entry, with nothing left of the buffer that went to dst.
    src = Tile();
    src.storageCargo.push_back(WATER);
    EXPECT_EQ(src.storageCargo.size(), 1u);
    EXPECT_EQ(src.storageCargo.front(), WATER);
    Tile other;
    other = std::move(dst);
    // dst has just been moved from, so this copies into an emptied tile; the COAL that travelled
    // from src through dst to other has to come back.
    dst = other;
    EXPECT_EQ(dst.storageCargo.front(), COAL);
    // The size goes into the test report and to the console for information; no check depends on
    // it.
    RecordProperty("sizeofTile", static_cast<int>(sizeof(Tile)));
    std::printf("sizeof(Tile) = %zu, sizeof(Item) = %zu\n", sizeof(Tile), sizeof(Item));
}

// ---------------------------------------------------------------------------------------------------------------
// SmallQueue

TEST(WorldSmallQueue, FirstInFirstOut) {
    SmallQueue<int> q;
    EXPECT_TRUE(q.empty());
    for (int i = 1; i <= 5; ++i) q.push_back(i);
    q.pop_front();
    q.pop_front();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q.front(), 3);
    EXPECT_EQ(q.back(), 5);
    EXPECT_EQ(q[0], 3);
    EXPECT_EQ(q[2], 5);
    std::vector<int> seen(q.begin(), q.end());
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 5}));

    // Two pops have left two free slots in front of 3, which take 2 and 1. The third push finds no
    // room there, so the queue has to make some without losing the order of the entries behind it.
    q.push_front(2); // reuses the popped slot
    q.push_front(1);
    q.push_front(0); // needs a new slot in front
    EXPECT_EQ(std::vector<int>(q.begin(), q.end()), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    q.pop_back();
    EXPECT_EQ(q.back(), 4);
    // erase returns the position behind the removed entry, as the standard containers do: taking 1
    // out of 0, 1, 2, 3, 4 yields an iterator to 2.
    auto it = q.erase(q.begin() + 1);
    EXPECT_EQ(*it, 2);
    EXPECT_EQ(std::vector<int>(q.begin(), q.end()), (std::vector<int>{0, 2, 3, 4}));
    q.clear();
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q.size(), 0u);
}

TEST(WorldSmallQueue, LongRunOfPushesAndPopsKeepsOrder) {
    SmallQueue<int> q;
    int next = 0;
    int expected = 0;
    for (int round = 0; round < 1000; ++round) {
        // Pushes average 3 per round and pops 2, so the queue drifts upwards while its head keeps
        // moving: over 1000 rounds 2997 numbers go in and 2000 come out. The remaining 997 are
        // drained after the loop. Since the numbers are consecutive, next - expected is the exact
        // size at any time.
        for (int i = 0; i < round % 7; ++i) q.push_back(next++);
        for (int i = 0; i < round % 5 && !q.empty(); ++i) {
            ASSERT_EQ(q.front(), expected++);
            q.pop_front();
        }
        ASSERT_EQ(q.size(), static_cast<std::size_t>(next - expected));
    }
    while (!q.empty()) {
        ASSERT_EQ(q.front(), expected++);
        q.pop_front();
    }
    EXPECT_EQ(expected, next);
}

TEST(WorldSmallQueue, CopiesCompareAndMoveByContents) {
    SmallQueue<CargoType> a;
    a.push_back(LOG);
    a.push_back(COAL);
    a.push_back(WATER);
    a.pop_front();
    SmallQueue<CargoType> b{COAL, WATER};
    // The queue a has a popped slot in front of its entries and b has none, yet they are equal:
    // comparison goes by the live entries and not by their place in the buffer.
    EXPECT_TRUE(a == b);
    SmallQueue<CargoType> c = a;
    EXPECT_EQ(c.size(), 2u);
    EXPECT_TRUE(c == a);
    c.back() = LOG;
    EXPECT_TRUE(c != a);
    EXPECT_EQ(a.back(), WATER);

    SmallQueue<CargoType> d = std::move(c);
    // Unlike many standard types, which only promise a valid state, this queue promises to be
    // empty after a move. The pushes below build on that: the next front must be PLANKS and not a
    // leftover COAL.
    EXPECT_TRUE(c.empty());
    c.push_back(PLANKS);
    EXPECT_EQ(c.front(), PLANKS);
    EXPECT_EQ(d.size(), 2u);
    d = std::move(c);
    EXPECT_EQ(d.size(), 1u);
    EXPECT_TRUE(c.empty());
    d = SmallQueue<CargoType>();
    EXPECT_TRUE(d.empty());
}

// The waypoint queue keeps up to four entries inside itself and spills to the heap beyond; every operation, copy
// and move must give the same contents as a plain double-ended queue, whichever side of the boundary it starts on
// or ends up on.
TEST(WorldSmallQueue, InlineWaypointQueueBehavesAsADeque) {
    using Path = SmallQueue<Item::VisualWaypoint>;
    // The test depends on this limit: its sizes are chosen to cross from four to five entries and
    // back. If the inline room changes, they have to be chosen again, or the boundary is no longer
    // exercised.
    static_assert(SmallQueueInline<Item::VisualWaypoint>::value == 4);
    const auto point = [](int n) { return Item::VisualWaypoint{n, -n, 1.0f + static_cast<float>(n), E, n % 2 == 0}; };
    const auto same = [](const Path& q, const std::deque<Item::VisualWaypoint>& d) {
        // The size comparison has to come first. std::equal walks as many entries of q as d holds
        // and would read past the end of a shorter queue.
        return q.size() == d.size() && std::equal(d.begin(), d.end(), q.begin());
    };
    uint32_t seed = 99;
    const auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        // The generator starts from a fixed seed, so a failing step number can be reproduced. The
        // lowest eight bits are dropped because, with a modulus that is a power of two, the low
        // bits of such a sequence repeat after very few draws.
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    Path q;
    std::deque<Item::VisualWaypoint> d;
    int n = 0;
    for (int step = 0; step < 20000; ++step) {
        // With more than six entries, the draws 9 to 11 are added and all fall through to the pop
        // branch. Up to six entries, pushes prevail; above that, removals do. The size therefore
        // keeps swinging around the inline limit of four instead of growing away from it.
        const int op = next(d.size() > 6 ? 12 : 9);
        if (op <= 2) {
            // The number is advanced in the first call only, so both containers receive the same
            // point. Swapping the two lines would give them different ones.
            q.push_back(point(++n));
            d.push_back(point(n));
        } else if (op == 3) {
            q.push_front(point(++n));
            d.push_front(point(n));
        } else if (op == 4) {
            Path copy = q; // copy, then move the copy back in either way
            if (next(2) == 0) {
                q = std::move(copy);
            } else {
                Path moved(std::move(copy));
                ASSERT_TRUE(copy.empty());
                q = moved;
            }
        } else if (op == 5 && next(4) == 0) {
            // Clearing happens on one draw in four. The other three miss this condition and run
            // down the chain to the pop branch, so a draw of 5 still shrinks a queue that is not
            // empty.
            q.clear();
            d.clear();
        } else if (op == 6 && !d.empty()) {
            const int at = next(static_cast<int>(d.size()));
            q.erase(q.begin() + at);
            d.erase(d.begin() + at);
        } else if (op == 7) {
            // Requests run from 0 to 8, so they fall below, on and above the inline room of four,
            // and often below the current size. None of them may change the contents; d therefore
            // gets no matching call.
            q.reserve(static_cast<std::size_t>(next(9)));
        } else if (!d.empty()) {
            if (next(3) == 0) {
                q.pop_back();
                d.pop_back();
            } else {
                q.pop_front();
                d.pop_front();
            }
        }
        ASSERT_TRUE(same(q, d)) << "step " << step;
    }
    // Items hold such queues: moving them in a vector keeps every path.
    std::vector<Item> items;
    // Adding one item at a time makes the vector outgrow its storage repeatedly, and each time the
    // items are carried to a new block. The paths have 0 to 6 points, so inline and heap queues
    // both take part.
    for (int i = 0; i < 40; ++i) {
        items.emplace_back(i, 0, E, LOG);
        for (int w = 0; w < i % 7; ++w) items.back().visualPath.push_back(point(w));
    }
    items.erase(items.begin() + 3);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The erased item was number 3, so later places hold the item that was one further on:
        // place 3 now has item 4 with four points, and place 6 has item 7 with none.
        const int expected = static_cast<int>(i < 3 ? i : i + 1) % 7;
        ASSERT_EQ(items[i].visualPath.size(), static_cast<std::size_t>(expected));
        for (int w = 0; w < expected; ++w) EXPECT_TRUE(items[i].visualPath[static_cast<std::size_t>(w)] == point(w));
    }
}

// Moves, copies and self-assignments of a waypoint queue from and into every shape it can have (never used, drained,
// short inline ones with free room in front or behind, a full inline one, heap ones with and without popped slots)
// keep the contents; the result and the moved-from queue then grow on both ends like a plain double-ended queue.
TEST(WorldSmallQueue, WaypointQueueMovesAndCopiesKeepContentsInEveryShape) {
    using Path = SmallQueue<Item::VisualWaypoint>;
    using Points = std::deque<Item::VisualWaypoint>;
    // Describes how to bring a queue into a certain internal state. The three counts are applied
    // in the order in which they are declared, and popFront must not exceed pushBack.
    struct Shape {
        const char* name;
        int pushBack;
        int popFront;
        int pushFront;
    };
    // Queues of equal length can still differ inside. "popped front" ends with two entries behind
    // two free slots, while "heap popped" pushes nine and keeps six. "heap pushed front" goes 6,
    // 5, 8, so its pushes at the front meet one freed slot and then need more room.
    const Shape shapes[] = {
        {"never used", 0, 0, 0},   {"drained", 3, 3, 0},      {"one", 1, 0, 0},
        {"popped front", 4, 2, 0}, {"pushed front", 2, 0, 1}, {"full inline", 4, 0, 0},
        {"heap", 5, 0, 0},         {"heap popped", 9, 3, 0},  {"heap pushed front", 6, 1, 3},
    };
    int serial = 0;
    // The counter is captured by reference and never reset, so no two points of the test are
    // equal. An entry that is doubled, lost, or taken from the wrong queue then shows up as a
    // difference.
    const auto point = [&serial]() {
        ++serial;
        return Item::VisualWaypoint{serial, -serial, 0.5f + static_cast<float>(serial), S, serial % 3 == 0};
    };
    const auto build = [&](const Shape& shape, Path& q, Points& d) {
        for (int i = 0; i < shape.pushBack; ++i) {
            const Item::VisualWaypoint p = point();
            q.push_back(p);
            d.push_back(p);
        }
        for (int i = 0; i < shape.popFront; ++i) {
            q.pop_front();
            d.pop_front();
        }
        for (int i = 0; i < shape.pushFront; ++i) {
            const Item::VisualWaypoint p = point();
            q.push_front(p);
            d.push_front(p);
        }
    };
    const auto same = [](const Path& q, const Points& d) {
        return q.size() == d.size() && q.empty() == d.empty() && std::equal(d.begin(), d.end(), q.begin());
    };
    // Grows past the inline room at both ends and pops a little, checking after every step.
    const auto grows = [&](Path& q, Points& d) {
        // Two of the seven pushes go to the front (i = 2 and i = 5) and five to the back. Even an
        // empty queue ends up with seven entries and so has to leave its inline room on the way.
        // Failure is returned rather than asserted, so that the caller's trace names the
        // combination.
        for (int i = 0; i < 7; ++i) {
            const Item::VisualWaypoint p = point();
            if (i % 3 == 2) {
                q.push_front(p);
                d.push_front(p);
            } else {
                q.push_back(p);
                d.push_back(p);
            }
            if (!same(q, d)) return false;
        }
        q.pop_front();
        d.pop_front();
        return same(q, d);
    };
    enum Op { MOVE_CONSTRUCT, MOVE_ASSIGN, COPY_CONSTRUCT, COPY_ASSIGN };
    for (const Shape& from : shapes) {
        // Nine shapes over nine shapes with four operations make 324 combinations. The target's
        // shape matters because an assignment must first deal with what is already there: inline
        // entries, a heap block or nothing.
        for (const Shape& into : shapes) {
            for (const Op op : {MOVE_CONSTRUCT, MOVE_ASSIGN, COPY_CONSTRUCT, COPY_ASSIGN}) {
                SCOPED_TRACE(std::string(from.name) + " into " + into.name + " op " + std::to_string(op));
                Path source;
                Points expected;
                build(from, source, expected);
                Path target;
                Points ignored;
                build(into, target, ignored);
                if (op == MOVE_CONSTRUCT) {
                    // The old target is destroyed and a new queue is constructed in the same
                    // memory, which still carries the bytes of the earlier shape. A constructor
                    // that forgot to set one of its members would read those instead of a lucky
                    // zero. Since the new object lives in target, the destructor at the end of the
                    // scope runs exactly once for it.
                    target.~Path();
                    ::new (static_cast<void*>(&target)) Path(std::move(source));
                } else if (op == MOVE_ASSIGN) {
                    target = std::move(source);
                } else if (op == COPY_CONSTRUCT) {
                    target.~Path();
                    ::new (static_cast<void*>(&target)) Path(source);
                } else {
                    target = source;
                }
                ASSERT_TRUE(same(target, expected));
                // After a move the source must be empty, after a copy it must be unchanged. The
                // expected contents have to be copied here, before the growth check below extends
                // the list for the target.
                Points left = op == MOVE_CONSTRUCT || op == MOVE_ASSIGN ? Points{} : expected;
                ASSERT_TRUE(same(source, left));
                EXPECT_TRUE(grows(target, expected));
                // The source grows after the target did. If both still shared a block, these
                // pushes would write into the target's entries, which the comparison that follows
                // would show.
                EXPECT_TRUE(grows(source, left));
                // The copy or the moved-to queue is independent of the source.
                EXPECT_TRUE(same(target, expected));
            }
        }
        SCOPED_TRACE(std::string("self ") + from.name);
        Path q;
        Points expected;
        build(from, q, expected);
        // Through the reference, source and target of the assignment are the same object. A move
        // assignment that first released its own block, or emptied the source at the end, would
        // lose the contents; here they must survive both the move and the copy.
        Path& alias = q;
        q = std::move(alias);
        ASSERT_TRUE(same(q, expected));
        q = alias;
        ASSERT_TRUE(same(q, expected));
        EXPECT_TRUE(grows(q, expected));
    }
}

// Moving an item, by construction, assignment, swap or vector compaction, keeps every field: the waypoint queue
// short or long, the label empty or too long for a string's own room, the ingredient list empty or not.
TEST(WorldItem, MovedItemsKeepTheirWholeState) {
    // Compares field by field. A field added to Item has to be added here and given a value in the
    // set-up below, otherwise a move that forgets it goes unnoticed.
    const auto same = [](const Item& a, const Item& b) {
        return a.layer == b.layer && a.x == b.x && a.y == b.y && a.facing == b.facing &&
               a.visualFacing == b.visualFacing && a.cargo == b.cargo && a.id == b.id &&
               a.ingredients == b.ingredients && a.fromX == b.fromX && a.fromY == b.fromY &&
               a.visualDelay == b.visualDelay && a.visualX == b.visualX && a.visualY == b.visualY &&
               a.firstBeltX == b.firstBeltX && a.visualPath == b.visualPath && a.firstBeltY == b.firstBeltY &&
               a.beltCredit == b.beltCredit && a.tunnelSteps == b.tunnelSteps && a.armPhase == b.armPhase &&
               a.armTurn == b.armTurn && a.armPause == b.armPause && a.releasedByArm == b.releasedByArm &&
               a.ejectorOwner == b.ejectorOwner && a.ejectorPhase == b.ejectorPhase &&
               a.ejectorCheckedTile == b.ejectorCheckedTile && a.hiddenUntilBelt == b.hiddenUntilBelt &&
               a.armAnimating == b.armAnimating;
    };
    struct Case {
        int points;
        const char* label;
        int ingredients;
    };
    // The path lengths surround the inline room of four: 0, 1 and 2 below it, 4 on it, 5 and 12
    // beyond. Long labels are combined with and without ingredients, so the owned parts of an item
    // also vary independently.
    const Case cases[] = {{0, "", 0},
                          {1, "A", 1},
                          {4, "", 2},
                          {5, "A-LONG-PRODUCER-LABEL-PAST-THE-SMALL-STRING.1", 0},
                          {2, "A-LONG-PRODUCER-LABEL-PAST-THE-SMALL-STRING.2", 3},
                          {12, "B", 0}};
    std::vector<Item> originals;
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Case& c = cases[i];
        Item item(i, i + 1, W, COAL);
        // Nearly all values depend on i, so that two items differ in most fields and a value left
        // behind by the overwritten item is recognised.
        item.layer = i % 2;
        item.visualFacing = N;
        item.id = CargoId{static_cast<uint64_t>(i + 1), static_cast<uint64_t>(i * 7), c.label};
        for (int k = 0; k < c.ingredients; ++k)
            item.ingredients.push_back(CargoId{9, static_cast<uint64_t>(k), c.label});
        item.fromX = -i, item.fromY = 2 * i, item.visualDelay = 0.25f * static_cast<float>(i);
        item.visualX = 0.1f + static_cast<float>(i), item.visualY = 0.3f - static_cast<float>(i);
        item.firstBeltX = i, item.firstBeltY = i + 2, item.beltCredit = 3, item.tunnelSteps = i;
        item.armPhase = 2, item.armTurn = 0.75f, item.armPause = 0.125f, item.releasedByArm = i;
        item.ejectorOwner = i + 4, item.ejectorPhase = 1, item.ejectorCheckedTile = i * 3;
        item.hiddenUntilBelt = i % 3 == 0, item.armAnimating = i % 2 == 1;
        // Two more points are pushed than the case asks for, and the two pops below take them off
        // the front. A case with 4 points thus reaches 6, spills to the heap and comes back to 4,
        // beginning with point 2; a case with 0 points ends as a drained queue.
        for (int k = 0; k < c.points + 2; ++k) item.visualPath.push_back(CargoWaypoint{k, i, 1.5f, E, k % 2 == 0});
        item.visualPath.pop_front(); // leaves room in front of the head
        item.visualPath.pop_front();
        originals.push_back(item);
    }
    for (std::size_t i = 0; i < originals.size(); ++i) {
        // Each item is moved over each other one, and over an equal copy of itself when i equals
        // j. A long path replacing a short one, and the reverse, are both among the 36 pairs.
        for (std::size_t j = 0; j < originals.size(); ++j) {
            SCOPED_TRACE("item " + std::to_string(i) + " over item " + std::to_string(j));
            Item a = originals[i];
            Item b = originals[j];
            b = std::move(a);
            ASSERT_TRUE(same(b, originals[i]));
            Item c(std::move(b));
            ASSERT_TRUE(same(c, originals[i]));
            Item d = originals[j];
            // The general std::swap makes one move construction and two move assignments, the
            // latter into objects that have just been moved from.
            std::swap(c, d);
            ASSERT_TRUE(same(c, originals[j]));
            ASSERT_TRUE(same(d, originals[i]));
            d.visualPath.push_back(CargoWaypoint{99, 99, 2.0f, N, true}); // the moved path still grows correctly
            ASSERT_EQ(d.visualPath.size(), originals[i].visualPath.size() + 1);
            EXPECT_TRUE(d.visualPath.back() == (CargoWaypoint{99, 99, 2.0f, N, true}));
        }
    }
    // Dropping items out of a vector moves the rest forward one by one.
    std::vector<Item> kept = originals;
    kept.erase(kept.begin());
    kept.erase(kept.begin() + 2);
    // Of the items 0 to 5, the first erase removes 0. The second one removes the third of the
    // remaining 1, 2, 3, 4, 5, which is 3.
    const std::size_t expectedAt[] = {1, 2, 4, 5};
    ASSERT_EQ(kept.size(), std::size(expectedAt));
    for (std::size_t k = 0; k < kept.size(); ++k) EXPECT_TRUE(same(kept[k], originals[expectedAt[k]])) << k;
}

// ---------------------------------------------------------------------------------------------------------------
// Cargo identity

TEST(WorldCargoIdentity, Constructors) {
    const CargoTrace empty;
    EXPECT_EQ(empty.id.source, 0u);
    EXPECT_EQ(empty.id.serial, 0u);
    EXPECT_TRUE(empty.id.label.empty());
    EXPECT_TRUE(empty.ingredients.empty());

    const CargoTrace plain(7, 3);
    EXPECT_EQ(plain.id, (CargoId{7, 3, ""}));
    EXPECT_TRUE(plain.ingredients.empty());

    std::vector<CargoId> parts{CargoId{1, 1, "A"}, CargoId{2, 2, "B"}};
    const CargoTrace full(CargoId{5, 6, "X"}, std::move(parts));
    EXPECT_EQ(full.id, (CargoId{5, 6, "X"}));
    EXPECT_EQ(full.ingredients, (std::vector<CargoId>{CargoId{1, 1, "A"}, CargoId{2, 2, "B"}}));
}

TEST(WorldCargoIdentity, AppendFlattensInputs) {
    const CargoId a{1, 1, "A"};
    const CargoId b{2, 1, "B"};
    const CargoId x{3, 9, "X"};
    const CargoId y{4, 2, "Y"};

    CargoTrace anonymous;
    // The appended trace has the empty identity, so only its ingredients are taken over. An entry
    // for the empty identity itself would put a cargo that does not exist into the list.
    anonymous.append(CargoTrace(CargoId{}, {a, b}));
    EXPECT_EQ(anonymous.ingredients, (std::vector<CargoId>{a, b}));

    CargoTrace product(CargoId{8, 1, ""}, {y});
    product.append(CargoTrace(x, {a}));
    // The order is fixed: what was there already (y), then the identity of the appended cargo (x),
    // then that cargo's own ingredients (a). The list stays flat however many production steps lie
    // behind it.
    EXPECT_EQ(product.ingredients, (std::vector<CargoId>{y, x, a}));
    EXPECT_EQ(product.id, (CargoId{8, 1, ""})); // own id untouched

    CargoTrace nothing;
    nothing.append(CargoTrace());
    EXPECT_TRUE(nothing.ingredients.empty());

    // Appending a trace to itself must not read from the list it is growing.
    CargoTrace self(x, {a, b});
    self.append(self);
    // The trace's own identity x is entered like that of any other input, followed by the two
    // ingredients it had before the call. Entries added during the call are not repeated.
    EXPECT_EQ(self.ingredients, (std::vector<CargoId>{a, b, x, a, b}));
}

TEST(WorldCargoIdentity, NewProductIdCountsSerialsPerProducer) {
    Tile none;
    none.producerSerial = 4;
    none.producerLabel = "IGNORED";
    // A tile with producer number 0 yields an empty identity, and its label and serial stay
    // untouched: the 4 set above must still be there afterwards.
    EXPECT_EQ(newProductId(none), CargoTrace());
    EXPECT_EQ(none.producerSerial, 4u);

    Tile kiln;
    kiln.producerNumber = 7;
    kiln.producerLabel = "NORD 2";
    // The serial is raised before it is used, so the first product carries 1 and the tile's
    // counter holds the last number given out. The two calls must stay separate statements in this
    // order, as each one changes the tile.
    const CargoTrace first = newProductId(kiln);
    const CargoTrace second = newProductId(kiln);
    EXPECT_EQ(first.id, (CargoId{7, 1, "NORD 2"}));
    EXPECT_EQ(second.id, (CargoId{7, 2, "NORD 2"}));
    EXPECT_TRUE(first.ingredients.empty() && second.ingredients.empty());
    EXPECT_EQ(kiln.producerSerial, 2u);

    kiln.producerLabel = "NEU"; // later products take the new label, earlier ones keep theirs
    EXPECT_EQ(newProductId(kiln).id, (CargoId{7, 3, "NEU"}));
    EXPECT_EQ(first.id.label, "NORD 2");
}

TEST(WorldCargoIdentity, ProducerLabels) {
    struct Row {
        std::string label;
        bool valid;
    };
    // Allowed are capital letters, digits, space, hyphen and full stop, with at most 50
    // characters; an empty label is valid too. The entry with the zero byte is built with an
    // explicit length of 3, since a plain literal would end at that byte and test the valid label
    // A instead.
    const Row rows[] = {
        {"", true},
        {"A", true},
        {"OFEN 1-A.B", true},
        {"0123456789 -.", true},
        {std::string(50, 'A'), true},
        {std::string(51, 'A'), false},
        {"a", false},
        {"OFEN_1", false},
        {"OFEN/1", false},
        {"OFEN,1", false},
        {"\t", false},
        {std::string("A\0B", 3), false},
        {"\xC3\x84", false}, // upper-case umlaut in UTF-8: bytes above 127
        {"\x7F", false},
    };
    for (const Row& r : rows) EXPECT_EQ(validProducerLabel(r.label), r.valid) << '"' << r.label << '"';
}

// ---------------------------------------------------------------------------------------------------------------
// Item and its drawn path

Item::VisualWaypoint waypoint(int x, int y, float speed, Dir facing) {
    // Leaves waitForClear at its default, which the constructor test below shows to be false.
    Item::VisualWaypoint w;
    w.x = x;
    w.y = y;
    w.speed = speed;
    w.facing = facing;
    return w;
}

TEST(WorldItem, ConstructorPlacesItemOnItsCell) {
    const Item it(12, 34, S, IRON_ORE);
    EXPECT_EQ(it.layer, 0);
    EXPECT_EQ(it.x, 12);
    EXPECT_EQ(it.y, 34);
    EXPECT_EQ(it.facing, S);
    EXPECT_EQ(it.visualFacing, S);
    EXPECT_EQ(it.cargo, IRON_ORE);
    EXPECT_EQ(it.id, CargoId());
    EXPECT_TRUE(it.ingredients.empty());
    EXPECT_EQ(it.fromX, 12);
    EXPECT_EQ(it.fromY, 34);
    EXPECT_EQ(it.visualDelay, 0.0f);
    EXPECT_EQ(it.visualX, 12.0f);
    EXPECT_EQ(it.visualY, 34.0f);
    EXPECT_TRUE(it.visualPath.empty());
    EXPECT_FALSE(it.hiddenUntilBelt);
    // Here -1 means that there is no such cell or machine. Zero would not do as a marker, because
    // it is a valid coordinate.
    EXPECT_EQ(it.firstBeltX, -1);
    EXPECT_EQ(it.firstBeltY, -1);
    EXPECT_EQ(it.beltCredit, 0);
    EXPECT_EQ(it.tunnelSteps, 0);
    EXPECT_FALSE(it.armAnimating);
    EXPECT_EQ(it.armPhase, 0);
    EXPECT_EQ(it.armTurn, 0.0f);
    EXPECT_EQ(it.armPause, 0.0f);
    EXPECT_EQ(it.releasedByArm, -1);
    EXPECT_EQ(it.ejectorOwner, -1);
    EXPECT_EQ(it.ejectorPhase, 0);
    EXPECT_EQ(it.ejectorCheckedTile, -1);
    EXPECT_FALSE(waypoint(0, 0, 1, E).waitForClear);
}

TEST(WorldItem, NothingHappensWithoutPathOrTime) {
    Item it(2, 2, E, LOG);
    // A marker that a real advance resets to -1, as the next test shows. That it is still 5 proves
    // that the call returned without touching the item.
    it.releasedByArm = 5;
    it.advanceVisual(1.0f);
    EXPECT_EQ(it.visualX, 2.0f);
    EXPECT_EQ(it.releasedByArm, 5);

    it.visualPath.push_back(waypoint(3, 2, 1.0f, E));
    // NaN fails every ordered comparison, so a guard written as dt <= 0 would let it through and
    // spoil the position. Such a time has to be treated like zero.
    for (float dt : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        it.advanceVisual(dt);
        EXPECT_EQ(it.visualX, 2.0f);
        EXPECT_EQ(it.visualPath.size(), 1u);
        EXPECT_EQ(it.releasedByArm, 5);
    }
}

TEST(WorldItem, WaypointOnCurrentPositionIsTakenAtOnce) {
    Item it(4, 4, E, LOG);
    it.releasedByArm = 17;
    it.visualPath.push_back(waypoint(4, 4, 1.7f, S));
    it.visualPath.push_back(waypoint(4, 5, 1.7f, S));
    // The first waypoint lies on the item and uses up no time, so even a billionth of a second is
    // enough to take it and its facing. The rest goes into the second one, but 1.7e-9 is far below
    // the spacing of floats near 4; hence the tolerance on y.
    it.advanceVisual(1e-9f);
    ASSERT_EQ(it.visualPath.size(), 1u);
    EXPECT_EQ(it.visualFacing, S);
    EXPECT_EQ(it.releasedByArm, -1);
    EXPECT_EQ(it.visualX, 4.0f);
    EXPECT_NEAR(it.visualY, 4.0f, 1e-6f);
}

TEST(WorldItem, LeftoverTimeCarriesIntoTheNextWaypoint) {
    Item it(0, 0, E, LOG);
    it.visualPath.push_back(waypoint(1, 0, 2.0f, E));
    it.visualPath.push_back(waypoint(1, 1, 1.0f, S));
    // One cell at speed 2 takes 0.5 s. The other 0.25 s are spent at the speed of the next
    // waypoint, 1, which gives y = 0.25. Without the carry-over an item would lose a little time
    // at each waypoint, depending on the frame rate.
    it.advanceVisual(0.75f);
    EXPECT_FLOAT_EQ(it.visualX, 1.0f);
    EXPECT_FLOAT_EQ(it.visualY, 0.25f);
    ASSERT_EQ(it.visualPath.size(), 1u);
    EXPECT_EQ(it.visualPath.front().y, 1);
    EXPECT_EQ(it.visualFacing, E); // a move at right angles keeps the facing until arrival
    // Only 0.75 s are needed for the rest of the way. The surplus is dropped with the path empty,
    // and the item does not run past its last waypoint.
    it.advanceVisual(1.0f);
    EXPECT_EQ(it.visualX, 1.0f);
    EXPECT_EQ(it.visualY, 1.0f);
    EXPECT_EQ(it.visualFacing, S);
    EXPECT_TRUE(it.visualPath.empty());
}

TEST(WorldItem, ReversedFacingIsCorrected) {
    struct Row {
        Dir start;
        int tx, ty;
        Dir afterStep;
    };
    const Row rows[] = {
        {W, 1, 0, E}, {E, -1, 0, W}, {N, 0, 1, S}, {S, 0, -1, N}, // reversed: turned at the first step
        {N, 1, 0, N}, {E, 0, 1, E},  {E, 1, 0, E},                // at right angles or already right: kept
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.start));
        Item it(0, 0, r.start, LOG);
        // The waypoint's facing is NONE, a value no step can produce by itself. That separates the
        // turn made while moving from the facing taken over on arrival.
        it.visualPath.push_back(waypoint(r.tx, r.ty, 1.0f, NONE));
        it.advanceVisual(0.25f);
        EXPECT_EQ(it.visualFacing, r.afterStep);
        // The distance is measured as a length because the rows move along different axes and in
        // both directions: 0.25 s at speed 1 is a quarter of a cell in each of them.
        EXPECT_NEAR(std::hypot(it.visualX, it.visualY), 0.25f, 1e-6f);
        it.advanceVisual(1.0f);
        EXPECT_EQ(it.visualFacing, NONE); // the waypoint's facing on arrival
    }
}

TEST(WorldItem, HiddenUntilItsFirstBeltIsReached) {
    Item it(0, 0, E, LOG);
    it.hiddenUntilBelt = true;
    // The item becomes visible at the second of three waypoints. After 1.0 s it is at x = 1, after
    // 1.5 s halfway on, and after 2.0 s on the belt cell. The third point is still queued then, so
    // it is the cell that counts and not the end of the path.
    it.firstBeltX = 2;
    it.firstBeltY = 0;
    it.visualPath.push_back(waypoint(1, 0, 1.0f, E));
    it.visualPath.push_back(waypoint(2, 0, 1.0f, E));
    it.visualPath.push_back(waypoint(3, 0, 1.0f, E));
    it.advanceVisual(1.0f);
    EXPECT_TRUE(it.hiddenUntilBelt);
    it.advanceVisual(0.5f);
    EXPECT_TRUE(it.hiddenUntilBelt);
    it.advanceVisual(0.5f);
    EXPECT_FALSE(it.hiddenUntilBelt);
    EXPECT_EQ(it.visualX, 2.0f);
}

TEST(WorldItem, FrameSlicesEndExactlyOnTheLastWaypoint) {
    Item it(10, 10, E, COAL);
    it.visualPath.push_back(waypoint(11, 10, 1.7f, E));
    it.visualPath.push_back(waypoint(12, 10, 1.7f, E));
    it.visualPath.push_back(waypoint(12, 11, 1.7f, S));
    // Three cells at speed 1.7 take about 1.76 s, or 106 frames; the other frames must change
    // nothing. The exact comparisons below hold only because arrival sets the position to the
    // waypoint's integers, instead of leaving the sum of many rounded steps.
    for (int frame = 0; frame < 200; ++frame) it.advanceVisual(1.0f / 60.0f);
    EXPECT_TRUE(it.visualPath.empty());
    EXPECT_EQ(it.visualX, 12.0f);
    EXPECT_EQ(it.visualY, 11.0f);
    EXPECT_EQ(it.visualFacing, S);
}

// Hostile numbers (damaged maps, huge frame times) must neither hang nor leave the item unfinished.
TEST(WorldItem, AdvanceEndsForEveryInput) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min();
    struct Row {
        const char* name;
        float speed;
        float dt;
        int tx;
        bool reached;
    };
    // A waypoint with a speed of zero, below zero or NaN could never be reached by moving, so it
    // is taken at once and the item is not stuck. Tiny but positive values are ordinary movement
    // that has not arrived yet: 1000 cells per second for 1e-6 s is a thousandth of a cell.
    const Row rows[] = {
        {"hidden transfer", 1000.0f, 1e-6f, 1, false},
        {"huge dt", 1.0f, 1e30f, 1000000, true},
        {"infinite dt", 1.0f, inf, 3, true},
        {"denormal dt", 1.7f, tiny, 3, false},
        {"tiny speed", 1e-30f, 1.0f, 3, false},
        {"denormal speed", tiny, 1.0f, 3, false},
        {"huge speed", 3e38f, 1.0f, 3, true},
        {"infinite speed", inf, 0.5f, 3, true},
        {"zero speed", 0.0f, 0.5f, 3, true},
        {"negative speed", -2.0f, 0.5f, 3, true},
        {"NaN speed", nan, 0.5f, 3, true},
        {"far waypoint", 1.7f, 0.016f, 2000000000, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Item it(0, 0, E, LOG);
        it.visualPath.push_back(waypoint(r.tx, 0, r.speed, S));
        it.advanceVisual(r.dt);
        EXPECT_EQ(it.visualPath.empty(), r.reached);
        if (r.reached) {
            EXPECT_EQ(it.visualX, static_cast<float>(r.tx));
        }
        // Infinite times and speeds can turn into NaN through inf - inf or inf * 0. A position
        // that is not finite would spread into each later step, so this is checked for the
        // unreached rows as well.
        EXPECT_TRUE(std::isfinite(it.visualX) && std::isfinite(it.visualY));
    }

    Item broken(0, 0, E, LOG);
    // With a NaN position the distance is NaN too, and no comparison with it ever reports arrival.
    // The waypoint is therefore taken directly, which gives the item a proper position again.
    broken.visualX = nan;
    broken.visualPath.push_back(waypoint(5, 0, 1.0f, W));
    broken.advanceVisual(0.1f);
    EXPECT_TRUE(broken.visualPath.empty());
    EXPECT_EQ(broken.visualX, 5.0f);
}

TEST(WorldItem, RemainingVisualDistance) {
    Item it(0, 0, E, LOG);
    EXPECT_EQ(it.remainingVisualDistance(), 0.0f);
    it.visualX = 0.5f;
    it.visualPath.push_back(waypoint(1, 0, 1.0f, E));
    it.visualPath.push_back(waypoint(1, 2, 1.0f, S));
    // Half a cell to (1, 0) and two cells down to (1, 2). The next point adds the straight line
    // from (1, 2) to (4, 6), sides 3 and 4, so 5 and not the 7 of a way along the axes.
    EXPECT_FLOAT_EQ(it.remainingVisualDistance(), 2.5f);
    it.visualPath.push_back(waypoint(4, 6, 1.0f, S));
    EXPECT_FLOAT_EQ(it.remainingVisualDistance(), 7.5f);
    it.advanceVisual(0.5f);
    EXPECT_FLOAT_EQ(it.remainingVisualDistance(), 7.0f);
}

TEST(WorldItem, CopiesOwnTheirPathAndIdentity) {
    Item a(1, 1, E, FULL_BOTTLE);
    a.id = CargoId{3, 4, "ABF"};
    a.ingredients.push_back(CargoId{1, 1, ""});
    a.visualPath.push_back(waypoint(2, 1, 1.0f, E));
    Item b = a;
    b.id.label = "X";
    b.ingredients.clear();
    // Advancing b consumes its waypoint and moves it to x = 2. The path of a must keep its entry,
    // which would fail if the two queues shared a buffer.
    b.advanceVisual(2.0f);
    EXPECT_EQ(a.id.label, "ABF");
    EXPECT_EQ(a.ingredients.size(), 1u);
    EXPECT_EQ(a.visualPath.size(), 1u);
    EXPECT_EQ(a.visualX, 1.0f);
    EXPECT_EQ(b.visualX, 2.0f);
}

// ---------------------------------------------------------------------------------------------------------------
// Wires and prices

TEST(WorldWires, NewConnectionHasSlotZero) {
    const PowerConnection c{1, 2, 3, 4};
    EXPECT_EQ(c.ax, 1);
    EXPECT_EQ(c.by, 4);
    EXPECT_EQ(c.input, 0);
    EXPECT_EQ(c.output, 0);
    EXPECT_EQ(PowerConnection().input, 0);
    EXPECT_EQ(PowerConnection().output, 0);
}

TEST(WorldPrices, BothTables) {
    struct Row {
        CargoType c;
        int64_t cost, price;
    };
    const Row rows[] = {
        {LOG, 100, 150},
        {PLANKS, 250, 375},
        {COAL, 200, 300},
        {IRON_ORE, 300, 450},
        {IRON_INGOT, 750, 1125},
        {STEEL_INGOT, 2000, 3000},
        {EMPTY_BOTTLE, 100, 150},
        {FULL_BOTTLE, 250, 375},
        {IRON_PLATE, 1000, 1500},
        {STEEL_PLATE, 2500, 3750},
        {PLASTIC_GRANULATE, 180, 270},
        {WATER, 80, 120},
        {PLASTIC_GEAR, 900, 1350},
    };
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(CARGO_COUNT));
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.c));
        EXPECT_EQ(sourceCost(r.c), r.cost);
        EXPECT_EQ(shopPrice(r.c), r.price);
        // The selling price is one and a half times the cost. Multiplying both sides keeps the
        // check in whole numbers: WATER gives 120 * 2 = 80 * 3 = 240.
        EXPECT_EQ(shopPrice(r.c) * 2, sourceCost(r.c) * 3);
        EXPECT_GE(sourceCost(r.c), sourceCost(WATER));
        EXPECT_LE(shopPrice(r.c), shopPrice(STEEL_PLATE));
    }
    EXPECT_EQ(STARTING_CASH_EURO, 1000000);
    // Out-of-range kinds are caller errors; they must not read past the tables.
    EXPECT_EQ(sourceCost(COUNT), 0);
    // COUNT is the first number past the tables and -1 lies just below them, so both ends of the
    // range check are covered.
    EXPECT_EQ(shopPrice(static_cast<CargoType>(-1)), 0);
}

// ---------------------------------------------------------------------------------------------------------------
// Behaviour frame

// A small grid of our own, so that the base behaviour can be shown to leave the map alone.
class TestGrid : public ControlGrid {
public:
    // Inside this class W is the width and hides the direction W of the same name.
    static constexpr int W = 4;
    static constexpr int H = 3;
    // Twelve default tiles, stored row by row: cell (x, y) is at y * W + x, so (1, 1) is number 5.
    // at() does not check its arguments; a caller must stay within inGrid.
    std::vector<Tile> tiles = std::vector<Tile>(W * H);
    // Counts the requests to clear items from a cell, which shows whether a behaviour tried to
    // touch the items.
    int removeCalls = 0;

    bool inGrid(int x, int y) const override { return x >= 0 && x < W && y >= 0 && y < H; }
    Tile& at(int x, int y) override { return tiles[y * W + x]; }
    const Tile& at(int x, int y) const override { return tiles[y * W + x]; }
    bool hasItem(int, int) const override { return false; }
    void removeItemsAt(int, int) override { ++removeCalls; }
};

TEST(WorldControls, PairedCellsShareOneObject) {
    EXPECT_EQ(&controlFor(DISTRIBUTOR_IN), &controlFor(DISTRIBUTOR_BRANCH));
    EXPECT_EQ(&controlFor(MIXER_MAIN), &controlFor(MIXER_BRANCH));
    EXPECT_EQ(&controlFor(TUNNEL_IN), &controlFor(TUNNEL_OUT));
    // Runs two numbers past either end of the enumeration. Even there repeated calls must return
    // the same object, since other checks compare behaviours by address.
    for (int t = -2; t < TILE_TYPE_COUNT + 2; ++t) {
        const TileType type = static_cast<TileType>(t);
        EXPECT_EQ(&controlFor(type), &controlFor(type)) << t;
    }
}

TEST(WorldControls, KindsWithoutRulesGetTheRefusingBase) {
    const TileType kinds[] = {EMPTY,
                              WALL,
                              WATER_SOURCE,
                              WATER_PIPE,
                              SENSOR,
                              static_cast<TileType>(39),
                              static_cast<TileType>(-1),
                              static_cast<TileType>(1000)};
    const Control& base = controlFor(EMPTY);
    // typeid of a reference to a polymorphic object gives its actual class. The fallback must be
    // Control itself; a derived class with rules of its own would fail here even if it refused
    // everything.
    EXPECT_EQ(typeid(base), typeid(Control));
    for (TileType kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        const Control& c = controlFor(kind);
        EXPECT_EQ(&c, &base);

        TestGrid grid;
        grid.at(1, 1).type = kind == SENSOR ? SENSOR : EMPTY;
        // 9 differs from the default of 3, so a place or remove that replaced the tile by a fresh
        // one would be seen even where the type stays the same.
        grid.at(1, 1).sensorThreshold = 9;
        EXPECT_FALSE(c.place(grid, 1, 1));
        EXPECT_FALSE(c.remove(grid, 1, 1));
        EXPECT_EQ(grid.at(1, 1).sensorThreshold, 9);
        EXPECT_EQ(grid.at(1, 1).type, kind == SENSOR ? SENSOR : EMPTY);
        EXPECT_EQ(grid.removeCalls, 0);

        Tile& t = grid.at(2, 1);
        for (int d = 0; d <= 4; ++d)
            for (int cargo = 0; cargo < CARGO_COUNT; ++cargo)
                EXPECT_FALSE(c.accepts(t, static_cast<Dir>(d), static_cast<CargoType>(cargo)));
        // The cargo is handed over although accepts has just refused it, and ten seconds are then
        // allowed to pass. The base behaviour must store nothing and start no work.
        c.enter(t, COAL, CargoTrace(1, 1));
        c.advance(t, 10.0f);
        EXPECT_TRUE(t.ovenWaiting.empty() && t.storageCargo.empty() && t.generatorCoalIds.empty());
        EXPECT_EQ(t.generatorCoal, 0);
        EXPECT_EQ(t.ovenLoad, 0);
    }
}

TEST(WorldControls, EveryMachineKindHasItsOwnObject) {
    const Control& base = controlFor(EMPTY);
    // Paired cells appear only with their first half, because their second half returns the same
    // object and would count as shared. Leaving out the three second halves and the five kinds on
    // the base object, 31 of the 39 tile types remain. A new kind with its own behaviour belongs
    // in this list.
    const TileType machines[] = {BELT,           SOURCE,           SINK,         ARM,           LONG_ARM,
                                 DISTRIBUTOR_IN, MIXER_MAIN,       OVEN,         SMELTER,       FILLER,
                                 BRIDGE,         STORAGE,          TUNNEL_IN,    SHOP,          COAL_GENERATOR,
                                 POWER_POLE,     INJECTION_MOLDER, EJECTOR,      LOGIC_AND,     LOGIC_OR,
                                 LOGIC_XOR,      LOGIC_NOT,        SIGNAL_LAMP,  LOGIC_COUNTER, LOGIC_TIMER,
                                 LOGIC_CLOCK,    LOGIC_SWITCH,     LOGIC_BUTTON, LOGIC_STEPPER, POWER_SUPPLY,
                                 LOGIC_RS};
    std::vector<const Control*> seen;
    for (TileType t : machines) {
        const Control* c = &controlFor(t);
        EXPECT_NE(c, &base) << "no behaviour class registered for tile type " << static_cast<int>(t);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), c), 0) << "shared with another kind: " << static_cast<int>(t);
        seen.push_back(c);
    }
}

TEST(WorldControls, ArmsCarryTheirReach) {
    // ASSERT is used because the wrong class here would make the reach checks below meaningless.
    ASSERT_NE(dynamic_cast<const ArmControl*>(&controlFor(ARM)), nullptr);
    ASSERT_NE(dynamic_cast<const LongArmControl*>(&controlFor(LONG_ARM)), nullptr);
    EXPECT_EQ(armRules(ARM).reach(), 1);
    EXPECT_EQ(armRules(LONG_ARM).reach(), 2);
    // armRules must hand out the very object that controlFor returns, not a second one of the same
    // class. Both ways of asking for an arm then lead to the same rules.
    EXPECT_EQ(&armRules(ARM), &controlFor(ARM));
    EXPECT_EQ(&armRules(LONG_ARM), &controlFor(LONG_ARM));
}

} // namespace
