/*
 * Drives the game's output and input steps on small hand-built maps and checks the items, tile
 * counters, cash and sales they leave behind. The fixture owns one Game; its helpers place tiles
 * and items, then a test calls releaseProcessorOutputs, spawnAtSources, recordShopSale or
 * finishCoveredInputs directly instead of running whole game ticks. The second argument of
 * releaseProcessorOutputs chooses between storages (true) and kilns or smelters (false). Tests
 * that need variants copy the Game, so one case cannot affect the next. The last two tests compare
 * storageOutputStart with what the release pass really does.
 */
#include "ArmAudio.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// The ceiling at which cash stops growing; the saturation test starts 10 below it.
constexpr int64_t MAX_CASH = std::numeric_limits<int64_t>::max();

// Helpers hand out references into g. A tile reference stays usable while more tiles are placed,
// but an item reference must be used before the next item is added, because g.items is a vector
// and may move its contents.
class OutputsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, so whatever it leaves on the two cells blanked below takes no
        // part in a test.
        g.resetMap();
        g.at(SRC_X, SRC_Y) = Tile();
        g.at(SNK_X, SNK_Y) = Tile();
    }

    // Overwrites the cell with a default Tile first, so no field of an earlier tile there
    // survives. The returned reference lets a caller set one more field in the same statement.
    Tile& put(int x, int y, TileType type, Dir dir) {
        Tile& t = g.at(x, y);
        t = Tile();
        t.type = type;
        t.dir = dir;
        return t;
    }

    // A kiln with n charcoal finished, each with its own identity.
    Tile& kiln(int x, int y, Dir dir, int ready) {
        Tile& t = put(x, y, OVEN, dir);
        t.producerNumber = 7;
        t.ovenReady = ready;
        t.ovenLoad = ready;
        // Serials run from 1 to ready, so a test can tell which charcoal left first: with ready =
        // 2 the ids are 7/1 and 7/2.
        for (int i = 1; i <= ready; ++i) t.ovenReadyIds.push_back(CargoTrace(7, static_cast<uint64_t>(i)));
        return t;
    }

    // Output is switched on here because these tests are about releasing cargo; the cargo list is
    // stored in the order given.
    Tile& storage(int x, int y, Dir dir, std::initializer_list<CargoType> cargo) {
        Tile& t = put(x, y, STORAGE, dir);
        t.storageOutput = true;
        for (CargoType c : cargo) t.storageCargo.push_back(c);
        return t;
    }

    // The cell (x, y) and the drawn position (vx, vy) are set independently, so an item can belong
    // to one cell while it is still drawn over another.
    Item& addItem(int x, int y, Dir dir, CargoType cargo, float vx, float vy) {
        g.items.emplace_back(x, y, dir, cargo);
        g.items.back().visualX = vx;
        g.items.back().visualY = vy;
        return g.items.back();
    }

    Game g;
};

TEST_F(OutputsTest, KilnHandsOneCoalPerCallOntoTheBeltItFaces) {
    kiln(10, 10, E, 2);
    put(11, 10, BELT, S);
    g.releaseProcessorOutputs(true, false);
    ASSERT_EQ(g.items.size(), 1u);
    const Item& coal = g.items[0];
    EXPECT_EQ(coal.cargo, COAL);
    EXPECT_EQ(coal.x, 11);
    EXPECT_EQ(coal.facing, E);
    EXPECT_EQ(coal.id.serial, 1u);
    // The item already belongs to cell 11 but is drawn from the kiln's x of 10, and covers that
    // tile along its single waypoint.
    EXPECT_EQ(coal.visualX, 10.0f);
    EXPECT_EQ(coal.fromX, 10);
    ASSERT_EQ(coal.visualPath.size(), 1u);
    EXPECT_EQ(coal.visualPath.front().x, 11);
    EXPECT_FLOAT_EQ(coal.visualPath.front().speed, Game::ITEM_SPEED);
    // The waypoint carries the belt's direction S, while the item itself still faces E, the way it
    // left the kiln.
    EXPECT_EQ(coal.visualPath.front().facing, S);
    EXPECT_EQ(g.at(10, 10).ovenReady, 1);

    g.releaseProcessorOutputs(true, false); // the belt cell is taken
    EXPECT_EQ(g.items.size(), 1u);
    // Frees the belt cell. It also ends the life of the reference coal, which is why the checks
    // below index g.items again.
    g.items.clear();
    g.releaseProcessorOutputs(true, false);
    ASSERT_EQ(g.items.size(), 1u);
    EXPECT_EQ(g.items[0].id.serial, 2u);
    EXPECT_EQ(g.at(10, 10).ovenReady, 0);
}

TEST_F(OutputsTest, StorageOutputsOnlyInTheStoragePass) {
    storage(10, 10, E, {IRON_ORE});
    put(11, 10, BELT, E);
    kiln(20, 10, E, 1);
    put(21, 10, BELT, E);
    // Both producers have a free belt in front, so the flag alone decides that the ore leaves and
    // the coal stays.
    g.releaseProcessorOutputs(true, true);
    ASSERT_EQ(g.items.size(), 1u);
    EXPECT_EQ(g.items[0].cargo, IRON_ORE);
    g.releaseProcessorOutputs(true, false);
    ASSERT_EQ(g.items.size(), 2u);
    EXPECT_EQ(g.items[1].cargo, COAL);
}

TEST_F(OutputsTest, ProductGoesStraightIntoSinksShopsAndMachines) {
    ArmAudio audio;
    g.audio = &audio;
    kiln(10, 10, E, 1);
    put(11, 10, SINK, NONE);
    kiln(10, 12, E, 1);
    put(11, 12, SHOP, W); // takes cargo travelling east
    kiln(10, 14, E, 1);
    Tile& smelter = put(11, 14, SMELTER, E);
    const int64_t cash = g.cash;

    g.releaseProcessorOutputs(true, false);
    EXPECT_TRUE(g.items.empty());
    // Three coals left their kilns, but just the one in the sink counts as delivered; the shop
    // pays 300 for its coal and the smelter stocks the third.
    EXPECT_EQ(g.delivered, 1);
    EXPECT_EQ(g.at(11, 10).sinkCounts[COAL], 1);
    ASSERT_EQ(g.at(11, 10).deliveredIds.size(), 1u);
    EXPECT_EQ(g.at(11, 10).deliveredIds[0].source, 7u);
    EXPECT_EQ(g.cash, cash + 300);
    ASSERT_EQ(g.shopSales.size(), 1u);
    EXPECT_EQ(g.shopSales[0].x, 11);
    EXPECT_EQ(g.shopSales[0].y, 12);
    EXPECT_EQ(g.shopSales[0].amount, 300);
    EXPECT_EQ(smelter.smelterCoalCount, 1);
    EXPECT_EQ(audio.eventCounts[ArmAudio::OVEN_OUTPUT], 3);
    EXPECT_EQ(audio.eventCounts[ArmAudio::SHOP_SALE], 1);
}

// Both kilns are in row 10, so the one with the smaller x, at 10, is served first. It fills the
// shared cell and the kiln at 12 keeps its coal for a later call.
TEST_F(OutputsTest, TwoKilnsFacingOneCellServeInRowMajorOrder) {
    kiln(10, 10, E, 1);
    kiln(12, 10, W, 1);
    put(11, 10, BELT, S);
    g.releaseProcessorOutputs(true, false);
    ASSERT_EQ(g.items.size(), 1u);
    EXPECT_EQ(g.items[0].fromX, 10);
    EXPECT_EQ(g.at(12, 10).ovenReady, 1);
}

// Covers two ways of finding no taker: a sink that is switched off and a cell with no tile to
// receive cargo. In both the finished count must stay at 1, or the product would be lost.
TEST_F(OutputsTest, KilnKeepsItsProductWhenNothingTakesIt) {
    kiln(10, 10, E, 1);
    put(11, 10, SINK, NONE).sinkActive = false; // a cargo input that refuses
    kiln(10, 12, E, 1);                         // facing bare ground
    g.releaseProcessorOutputs(true, false);
    EXPECT_TRUE(g.items.empty());
    EXPECT_EQ(g.at(10, 10).ovenReady, 1);
    EXPECT_EQ(g.at(10, 12).ovenReady, 1);
}

// Smelter at (10, 10) facing east, a long arm at (12, 10) on the east-west axis, a belt at (14, 10).
struct LongArmHandOver : OutputsTest {
    // The base SetUp has to run first, since its map reset would wipe these tiles. Cell 11 stays
    // empty on purpose: that gap is what the arm reaches over.
    void SetUp() override {
        OutputsTest::SetUp();
        Tile& s = put(10, 10, SMELTER, E);
        s.smelterReady.push_back(IRON_INGOT);
        s.smelterLoad = 1;
        Tile& arm = put(12, 10, LONG_ARM, E);
        arm.electricPowered = true;
        put(14, 10, BELT, E);
    }
};

TEST_F(LongArmHandOver, LongArmTakesTheIngotOverAFreeCell) {
    g.releaseProcessorOutputs(true, false);
    ASSERT_EQ(g.items.size(), 1u);
    const Item& ingot = g.items[0];
    // The ingot belongs to the arm's cell 12 at once, yet is still drawn at the smelter. Its path
    // is empty because the arm's animation moves it, not waypoints.
    EXPECT_EQ(ingot.x, 12);
    EXPECT_TRUE(ingot.armAnimating);
    EXPECT_EQ(ingot.visualX, 10.0f);
    EXPECT_TRUE(ingot.visualPath.empty());
    EXPECT_TRUE(g.at(10, 10).smelterReady.empty());
}

// Every case breaks one condition of the working hand-over, so a failure names the condition that
// was ignored. The last one puts an item in cell 15 but draws it at 14.5, half a tile from the
// landing cell's centre, which is enough to block it.
TEST_F(LongArmHandOver, RefusedWhenTheArmCannotTakeIt) {
    const std::vector<std::pair<const char*, void (*)(Game&)>> cases = {
        {"landing cell is no input", [](Game& w) { w.at(14, 10) = Tile(); }},
        {"arm unpowered", [](Game& w) { w.at(12, 10).electricPowered = false; }},
        {"filter refuses ingots", [](Game& w) { w.at(12, 10).armCargoMask = cargoBit(COAL); }},
        {"arm on the other axis", [](Game& w) { w.at(12, 10).dir = N; }},
        {"landing cell has cargo drawn on it", [](Game& w) { w.items.emplace_back(15, 10, E, LOG).visualX = 14.5f; }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        Game world = g;
        change(world);
        // Counted after the change, because the last case adds an item of its own.
        const std::size_t before = world.items.size();
        world.releaseProcessorOutputs(true, false);
        EXPECT_EQ(world.items.size(), before);
        EXPECT_EQ(world.at(10, 10).smelterReady.size(), 1u);
    }
}

// A belt directly in front takes priority over the arm behind it, even when that belt is occupied.
TEST_F(LongArmHandOver, BeltInBetweenTakesTheIngotInstead) {
    put(11, 10, BELT, E);
    g.releaseProcessorOutputs(true, false);
    ASSERT_EQ(g.items.size(), 1u);
    EXPECT_EQ(g.items[0].x, 11);
    EXPECT_FALSE(g.items[0].armAnimating);

    // With that belt cell taken, the smelter waits instead of reaching past it.
    g.at(10, 10).smelterReady.push_back(IRON_INGOT);
    g.releaseProcessorOutputs(true, false);
    EXPECT_EQ(g.items.size(), 1u);
    EXPECT_EQ(g.at(10, 10).smelterReady.size(), 1u);
}

TEST_F(OutputsTest, ProductPlacedOnATunnelEntranceTravelsThroughIt) {
    kiln(10, 10, E, 1);
    // Each tunnel end stores the cell of the other; the length comes from the two positions, 15 -
    // 11 = 4.
    Tile& in = put(11, 10, TUNNEL_IN, E);
    in.tunnelPartnerX = 15;
    in.tunnelPartnerY = 10;
    Tile& out = put(15, 10, TUNNEL_OUT, E);
    out.tunnelPartnerX = 11;
    out.tunnelPartnerY = 10;
    g.releaseProcessorOutputs(true, false);
    ASSERT_EQ(g.items.size(), 1u);
    EXPECT_EQ(g.items[0].x, 11);
    EXPECT_EQ(g.items[0].tunnelSteps, 5); // length 4, plus one: it counts as having just entered

    // Five calls use up the five steps; at 0 the item stands on the exit cell.
    for (int step = 0; step < 5; ++step) g.advanceTunnelPipeline();
    ASSERT_EQ(g.items.size(), 1u);
    EXPECT_EQ(g.items[0].x, 15);
    EXPECT_EQ(g.items[0].tunnelSteps, 0);
}

TEST_F(OutputsTest, StorageStartsBehindTheNearestItemOnItsBelt) {
    storage(10, 10, E, {LOG});
    put(11, 10, BELT, E).beltSpeed = 3;
    put(12, 10, BELT, E);

    // Copied before any item is added, so the stopped belt is the sole reason for the refusal.
    Game stopped = g;
    stopped.at(11, 10).beltSpeed = 0;
    stopped.releaseProcessorOutputs(true, true);
    EXPECT_TRUE(stopped.items.empty());

    Game close = g; // an item 0.8 tile ahead of the storage centre
    close.items.emplace_back(11, 10, E, COAL).visualX = 10.8f;
    // Moving the item to cell 12 leaves belt cell 11 free, so the refusal comes from the drawn
    // distance: 0.8 is less than the one tile that must separate items.
    close.items.back().x = 12;
    close.releaseProcessorOutputs(true, true);
    EXPECT_EQ(close.items.size(), 1u);

    addItem(12, 10, E, COAL, 11.5f, 10.0f).beltCredit = 5; // 1.5 tiles ahead
    g.releaseProcessorOutputs(true, true);
    ASSERT_EQ(g.items.size(), 2u);
    const Item& born = g.items[1];
    EXPECT_EQ(born.x, 11);
    // The new item starts one tile behind the one ahead: 11.5 - 1 = 10.5, half a tile past the
    // storage centre.
    EXPECT_FLOAT_EQ(born.visualX, 10.5f);
    EXPECT_EQ(born.fromX, 10);
    // The credit follows the item ahead so both keep the same rhythm: 5 mod 3 = 2, plus 3 gives 5.
    EXPECT_EQ(born.beltCredit, 5 % 3 + 3);
    ASSERT_EQ(born.visualPath.size(), 2u); // on to the next plain belt as well
    EXPECT_EQ(born.visualPath[1].x, 12);
    EXPECT_TRUE(g.at(10, 10).storageCargo.empty());
}

// With nothing ahead to follow, the log starts at the storage centre and takes its credit from the
// global step counter.
TEST_F(OutputsTest, StorageCreditFollowsTheStepCounterWithAFreeBelt) {
    storage(10, 10, E, {LOG});
    put(11, 10, BELT, E).beltSpeed = 2;
    g.moveStep = 5; // (5 mod 3) * 2 mod 3 = 1
    g.releaseProcessorOutputs(true, true);
    ASSERT_EQ(g.items.size(), 1u);
    EXPECT_EQ(g.items[0].beltCredit, 1 + 3);
    EXPECT_EQ(g.items[0].visualX, 10.0f);
    // Belt speed counts in thirds of the full item speed, so 2 gives two thirds.
    EXPECT_FLOAT_EQ(g.items[0].visualPath.front().speed, Game::ITEM_SPEED * 2.0f / 3.0f);
}

TEST_F(OutputsTest, MixerScheduleAdvancesWhenAProductEntersIt) {
    kiln(10, 10, E, 1);
    Tile& main = put(11, 10, MIXER_MAIN, E);
    main.electricPowered = true;
    // With a weight of 2 and a schedule of 1, the coal entering now is the main input's second.
    // The schedule reaches 2 and the next turn goes to the branch.
    main.mixerMainWeight = 2;
    main.mixerSchedule = 1;
    put(11, 11, MIXER_BRANCH, E).electricPowered = true;
    put(12, 10, BELT, E);
    g.releaseProcessorOutputs(true, false);
    ASSERT_EQ(g.items.size(), 1u);
    EXPECT_EQ(g.items[0].x, 11);
    EXPECT_TRUE(g.at(11, 10).nextBranch);
    EXPECT_EQ(g.at(11, 10).mixerSchedule, 2);
}

// A log costs 100: cash of 50 buys nothing and is left untouched, cash of exactly 100 is enough
// and drops to 0. The first spawn also gives the source its producer number, 9, and moves the
// shared counter on to 10.
TEST_F(OutputsTest, SourcesSpawnOnlyWhenTheyCanPay) {
    Tile& src = put(20, 20, SOURCE, S);
    src.sourceActive = true;
    src.cargo = LOG;
    g.nextProducerNumber = 9;

    Game poor = g;
    poor.cash = 50;
    poor.spawnAtSources();
    EXPECT_TRUE(poor.items.empty());
    EXPECT_EQ(poor.cash, 50);

    g.cash = 100;
    g.spawnAtSources();
    ASSERT_EQ(g.items.size(), 1u);
    EXPECT_EQ(g.cash, 0);
    EXPECT_EQ(g.items[0].facing, S);
    EXPECT_EQ(g.items[0].id.source, 9u);
    EXPECT_EQ(g.items[0].id.serial, 1u);
    EXPECT_EQ(g.at(20, 20).producerNumber, 9u);
    EXPECT_EQ(g.nextProducerNumber, 10u);
    EXPECT_EQ(g.at(20, 20).sourceCounts[LOG], 1);

    // Plenty of cash, so payment cannot be what stops the second log.
    g.cash = 1000;
    g.spawnAtSources(); // the first log still rests on the source
    EXPECT_EQ(g.items.size(), 1u);
}

TEST_F(OutputsTest, SourceSkipsWhileCargoIsDrawnOnIt) {
    put(20, 20, SOURCE, NONE).sourceActive = true;
    // The item belongs to cell 22, so its drawn x alone matters. At 20.9 and 19.05 it is less than
    // one tile from the source at 20 and blocks it; at 21.0 it is exactly one tile away and does
    // not.
    const std::vector<std::pair<float, bool>> cases = {{20.9f, false}, {21.0f, true}, {19.05f, false}};
    for (const auto& [drawnX, spawns] : cases) {
        SCOPED_TRACE(drawnX);
        Game world = g;
        world.items.emplace_back(22, 20, E, COAL).visualX = drawnX;
        world.spawnAtSources();
        EXPECT_EQ(world.items.size(), spawns ? 2u : 1u);
        if (spawns) {
            EXPECT_EQ(world.items[1].facing, E); // a source without direction emits east
        }
    }

    Game off = g;
    off.sourcesEnabled = false;
    off.spawnAtSources();
    EXPECT_TRUE(off.items.empty());

    Game spent = g;
    // No serial is left after the largest value, and wrapping round would repeat ids, so the
    // source stays silent.
    spent.at(20, 20).producerSerial = std::numeric_limits<uint64_t>::max();
    spent.spawnAtSources();
    EXPECT_TRUE(spent.items.empty());
}

TEST_F(OutputsTest, ShopSaleSaturatesAndKeepsTheLast64) {
    g.cash = MAX_CASH - 10;
    g.recordShopSale(5, 6, LOG);
    EXPECT_EQ(g.cash, MAX_CASH);
    ASSERT_EQ(g.shopSales.size(), 1u);
    // The record holds what was really credited, 10, not the full price. The next sale credits
    // nothing and leaves no record.
    EXPECT_EQ(g.shopSales[0].amount, 10);
    g.recordShopSale(5, 6, LOG);
    EXPECT_EQ(g.cash, MAX_CASH);
    EXPECT_EQ(g.shopSales.size(), 1u);

    g.cash = 0;
    g.shopSales.clear();
    for (int i = 0; i < 65; ++i) g.recordShopSale(i, 0, WATER);
    ASSERT_EQ(g.shopSales.size(), MAX_SHOP_SALES);
    // 65 sales are one more than the list holds, so the oldest, x = 0, drops out. Cash still
    // includes all 65.
    EXPECT_EQ(g.shopSales.front().x, 1);
    EXPECT_EQ(g.shopSales.back().x, 64);
    EXPECT_EQ(g.cash, 65 * 120);
}

// Of six items, three are taken: the planks 0.1 short of the sink on their last waypoint, the coal
// 0.1 beside the shop's centre, and the log exactly on the oven. The log with two waypoints left,
// the coal on a belt and the log 0.2 short remain.
TEST_F(OutputsTest, IntakeWaitsUntilTheDrawnPositionArrives) {
    ArmAudio audio;
    g.audio = &audio;
    put(10, 10, SINK, NONE);
    put(12, 10, SHOP, W);
    put(14, 10, OVEN, E);
    put(20, 10, BELT, E);

    Item& far = addItem(10, 10, E, LOG, 9.0f, 10.0f); // two waypoints left
    far.visualPath.push_back({9, 10, 1.7f, E, false});
    far.visualPath.push_back({10, 10, 1.7f, E, false});
    addItem(20, 10, E, COAL, 20.0f, 10.0f); // on a belt: stays
    addItem(10, 10, E, PLANKS, 9.9f, 10.0f).visualPath.push_back({10, 10, 1.7f, E, false});
    addItem(12, 10, E, COAL, 12.0f, 10.1f).id = CargoId{3, 4, ""};
    addItem(14, 10, E, LOG, 13.8f, 10.0f); // 0.2 short
    addItem(14, 10, E, LOG, 14.0f, 10.0f);

    g.finishCoveredInputs();
    ASSERT_EQ(g.items.size(), 3u);
    EXPECT_EQ(g.items[0].cargo, LOG); // the order of the rest is kept
    EXPECT_EQ(g.items[1].cargo, COAL);
    // Two logs wait at the oven cell; the one drawn at 13.8 must be the one that stays.
    EXPECT_EQ(g.items[2].visualX, 13.8f);
    EXPECT_EQ(g.delivered, 1);
    EXPECT_EQ(g.at(10, 10).sinkCounts[PLANKS], 1);
    ASSERT_EQ(g.shopSales.size(), 1u);
    EXPECT_EQ(g.shopSales[0].amount, 300);
    EXPECT_EQ(g.at(14, 10).ovenWaiting.size(), 1u);
    EXPECT_EQ(audio.eventCounts[ArmAudio::OVEN_INPUT], 1);
}

} // namespace

namespace {

// The release pass finds storage starts through its cell index; the public query scans every item. Both must
// agree on whether and where a storage's next item starts.
TEST(StorageStartIndex, ReleaseAgreesWithThePublicQuery) {
    uint32_t seed = 777;
    // A fixed seed repeats the same 200 rounds on every run. Unsigned arithmetic wraps by
    // definition, and the shift drops the low bits, which vary least in this kind of generator.
    const auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    // Counts the rounds with a release, so the test cannot pass merely because every round
    // refused.
    int released = 0;
    for (int round = 0; round < 200; ++round) {
        Game g;
        Tile& st = g.at(10, 10);
        st.type = STORAGE;
        st.dir = E;
        st.storageOutput = true;
        st.storageCargo.push_back(LOG);
        for (int x = 11; x <= 13; ++x) {
            g.at(x, 10).type = BELT;
            g.at(x, 10).dir = next(4) == 0 ? S : E;
        }
        const int count = next(4);
        for (int i = 0; i < count; ++i) {
            // Items belong to cell 12 or 13, so belt cell 11 is free, while their drawn x runs
            // from 10.0 to 13.75. Quarter steps are exact in a float, which keeps the boundary
            // cases sharp.
            g.items.emplace_back(12 + next(2), 10, E, COAL);
            g.items.back().visualX = 10.0f + static_cast<float>(next(16)) / 4.0f;
            g.items.back().visualY = next(3) == 0 ? 10.25f : 10.0f;
            g.items.back().beltCredit = next(9);
        }
        float sx = 0.0f;
        float sy = 0.0f;
        int credit = 0;
        // Must be asked before the release, which puts an item into cell 11 and would change both
        // answers.
        const bool expected = g.storageOutputStart(10, 10, sx, sy, credit) && !g.hasItem(11, 10);
        const std::size_t before = g.items.size();
        g.releaseProcessorOutputs(true, true);
        ASSERT_EQ(g.items.size(), before + (expected ? 1u : 0u)) << "round " << round;
        if (!expected) continue;
        ++released;
        // Compared exactly, not approximately: both ways of searching must arrive at the same
        // float. The credit differs by the fixed 3 that the release adds.
        EXPECT_EQ(g.items.back().visualX, sx);
        EXPECT_EQ(g.items.back().beltCredit, credit + 3);
    }
    EXPECT_GT(released, 20);
}

// Cargo whose drawn position is not finite stands near nothing: neither the public query nor the indexed release
// pass (which never indexes it) lets it hold back a storage's output.
TEST(StorageStartIndex, CargoWithoutAFiniteDrawnPositionBlocksNeither) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Covers each coordinate alone and both together. The finite partners, such as 10.5 or 11.0,
    // lie close to the storage's output, so ignoring the bad coordinate would make the item block.
    const struct {
        float vx;
        float vy;
    } cases[] = {{nan, 10.0f}, {10.5f, nan}, {nan, nan}, {inf, 10.0f}, {-inf, 10.0f}, {11.0f, inf}};
    for (const auto& c : cases) {
        Game g;
        Tile& st = g.at(10, 10);
        st.type = STORAGE;
        st.dir = E;
        st.storageOutput = true;
        st.storageCargo.push_back(LOG);
        for (int x = 11; x <= 13; ++x) {
            g.at(x, 10).type = BELT;
            g.at(x, 10).dir = E;
        }
        // Cell (30, 30) is far from the storage, so the item's own cell cannot hold anything back.
        g.items.emplace_back(30, 30, E, COAL);
        g.items.back().visualX = c.vx;
        g.items.back().visualY = c.vy;
        float sx = 0.0f;
        float sy = 0.0f;
        int credit = 0;
        EXPECT_TRUE(g.storageOutputStart(10, 10, sx, sy, credit)) << c.vx << "," << c.vy;
        g.releaseProcessorOutputs(true, true);
        // Two items: the stray coal and the released log.
        EXPECT_EQ(g.items.size(), 2u) << c.vx << "," << c.vy;
    }
}

} // namespace
