// Small factories built on a Game and run for simulated minutes. Each checks exact results by hand and keeps a
// summary of its end state under tests/fixtures/factories/ as a regression record: a change that alters how a
// factory runs shows up as a difference there. Run with QV_UPDATE_FIXTURES=1 to rewrite the records after an
// intended change, and review the difference.

#include "ArmAudio.h"
#include "Economy.h"
#include "SourceControl.h"
#include "game/Calendar.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

// Frames of a 30 Hz display: half the ticks of 60 Hz for the same simulated time.
constexpr float FRAME = 1.0f / 30.0f;
constexpr float FRAMES_PER_SECOND = 30.0f;

Tile& put(Game& g, int x, int y, TileType type, Dir dir = NONE) {
    Tile& t = g.at(x, y);
    t = Tile();
    t.type = type;
    t.dir = dir;
    return t;
}

// Places through the machine class, then turns until the machine faces dir.
Tile& place(Game& g, TileType type, int x, int y, Dir dir) {
    EXPECT_TRUE(controlFor(type).place(g, x, y)) << type << " at " << x << "," << y;
    for (int i = 0; i < 4 && g.at(x, y).dir != dir; ++i) controlFor(type).place(g, x, y);
    EXPECT_EQ(g.at(x, y).dir, dir);
    return g.at(x, y);
}

// Belts from (x0, y) to (x1, y) inclusive, or a column when x0 == x1 and y1 is given.
void beltRow(Game& g, int x0, int x1, int y, Dir dir) {
    for (int x = x0; x <= x1; ++x) put(g, x, y, BELT, dir);
}
void beltColumn(Game& g, int x, int y0, int y1, Dir dir) {
    for (int y = y0; y <= y1; ++y) put(g, x, y, BELT, dir);
}

Tile& source(Game& g, int x, int y, Dir dir, CargoType cargo) {
    Tile& t = place(g, SOURCE, x, y, dir);
    sourceRules().setCargo(t, cargo);
    t.sourceActive = true;
    return t;
}

void powerStation(Game& g, int gx, int gy, int px, int py, int coal) {
    Tile& generator = place(g, COAL_GENERATOR, gx, gy, NONE);
    generator.generatorEnabled = true;
    generator.generatorCoal = coal;
    EXPECT_TRUE(controlFor(POWER_POLE).place(g, px, py));
    EXPECT_TRUE(g.togglePowerLink(gx, gy, px, py));
}

// Runs frames at speed x1, as the main loop does, feeding the statistics when given.
void run(Game& g, float seconds, ProductionStatistics* stats = nullptr) {
    const int frames = static_cast<int>(seconds * FRAMES_PER_SECOND + 0.5f);
    for (int i = 0; i < frames; ++i) {
        advanceSimulation(g, FRAME, false, 1);
        if (stats != nullptr) stats->observe(g, FRAME);
    }
}

std::string idText(const CargoId& id) {
    std::string s = std::to_string(id.source) + ":" + std::to_string(id.serial);
    if (!id.label.empty()) s += ":" + id.label;
    return s;
}

// The logical end state of a factory as text: money, counters, machines and every item with its identity.
std::string summary(const Game& g) {
    std::ostringstream out;
    out << "cash " << g.cash << "\n";
    out << "delivered " << g.delivered << "\n";
    out << "nextProducerNumber " << g.nextProducerNumber << "\n";
    out << "moveStep " << g.moveStep << "\n";
    int64_t sales = 0;
    for (const Game::ShopSale& s : g.shopSales) sales += s.amount;
    out << "shopSales " << g.shopSales.size() << " total " << sales << "\n";
    for (int y = 0; y < GRID_H; ++y) {
        for (int x = 0; x < GRID_W; ++x) {
            const Tile& t = g.at(x, y);
            std::ostringstream line;
            switch (t.type) {
            case SOURCE:
                line << "source cargo " << t.cargo << " spawned " << t.sourceCounts[t.cargo];
                break;
            case SINK: {
                line << "sink";
                for (int c = 0; c < CARGO_COUNT; ++c) {
                    if (t.sinkCounts[c] != 0) line << " " << c << "x" << t.sinkCounts[c];
                }
                line << " ids";
                for (const CargoId& id : t.deliveredIds) line << " " << idText(id);
                break;
            }
            case OVEN:
                line << "oven waiting " << t.ovenWaiting.size() << " ready " << t.ovenReady << " load " << t.ovenLoad;
                break;
            case SMELTER:
                line << "smelter waiting " << t.smelterWaiting.size() << " ready " << t.smelterReady.size() << " coal "
                     << t.smelterCoalCount << " ingots " << t.smelterIngotCount;
                break;
            case INJECTION_MOLDER:
                line << "molder granulate " << t.injectionGranulate << " water " << t.injectionWater << " ready "
                     << t.injectionReady;
                break;
            case COAL_GENERATOR:
                line << "generator coal " << t.generatorCoal << " load " << t.generatorLoadKW;
                break;
            case WATER_SOURCE:
                line << "water source serial " << t.producerSerial;
                break;
            default:
                continue;
            }
            out << x << "," << y << " #" << t.producerNumber << " " << line.str() << "\n";
        }
    }
    out << "items " << g.items.size() << "\n";
    for (const Item& item : g.items) {
        out << "item " << item.cargo << " at " << item.layer << ":" << item.x << "," << item.y << " id "
            << idText(item.id);
        if (!item.ingredients.empty()) {
            out << " from";
            for (const CargoId& id : item.ingredients) out << " " << idText(id);
        }
        out << "\n";
    }
    return out.str();
}

// Compares the summary with the stored record; with QV_UPDATE_FIXTURES=1 writes the record instead.
void checkRecord(const std::string& name, const std::string& actual) {
    const std::string path = std::string(QV_FIXTURE_DIR) + "/factories/" + name + ".txt";
    const char* update = std::getenv("QV_UPDATE_FIXTURES");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        ASSERT_TRUE(out) << "cannot write " << path;
        out << actual;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing record " << path << " (QV_UPDATE_FIXTURES=1 writes it)";
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str()) << "factory " << name << " ran differently from its record " << path;
}

} // namespace

TEST(Factory, LogsToSink) {
    Game g;
    g.at(SRC_X, SRC_Y).sourceActive = true;
    beltRow(g, SRC_X + 1, SNK_X - 1, SRC_Y, E);
    ProductionStatistics stats;
    run(g, 120.0f, &stats);

    const Tile& src = g.at(SRC_X, SRC_Y);
    const Tile& sink = g.at(SNK_X, SNK_Y);
    const int spawned = src.sourceCounts[LOG];
    EXPECT_EQ(spawned, 74); // one spawn pass every 1.6 s, the first at 1.6 s
    EXPECT_EQ(src.producerSerial, 74u);
    EXPECT_EQ(g.cash, STARTING_CASH_EURO - spawned * sourceCost(LOG));
    EXPECT_EQ(g.delivered, 48);
    EXPECT_EQ(sink.sinkCounts[LOG], g.delivered);
    ASSERT_EQ(sink.deliveredIds.size(), static_cast<std::size_t>(g.delivered));
    for (int i = 0; i < g.delivered; ++i) {
        EXPECT_EQ(sink.deliveredIds[i], (CargoId{1, static_cast<uint64_t>(i + 1), ""})) << i;
    }
    // The rest is still on the belt, in spawn order, at least two cells apart.
    ASSERT_EQ(static_cast<int>(g.items.size()) + g.delivered, spawned);
    for (std::size_t i = 0; i < g.items.size(); ++i) {
        const Item& item = g.items[i];
        EXPECT_EQ(item.id, (CargoId{1, static_cast<uint64_t>(g.delivered + 1 + static_cast<int>(i)), ""}));
        EXPECT_EQ(item.y, SRC_Y);
        if (i > 0) {
            EXPECT_GE(g.items[i - 1].x - item.x, 2);
        }
    }
    EXPECT_EQ(g.lastTitle.rfind("Quorvanta  -  Geliefert: 48   (Leertaste: Pause,", 0), 0u) << g.lastTitle;
    EXPECT_FALSE(g.hasPreviousMonthResult);

    // The statistics window: one delivery per spawn period in the steady state, 37.5 a minute.
    EXPECT_NEAR(stats.deliveredPerMinute(g), 60.0f / 1.6f, 1.5f);
    EXPECT_GE(stats.samples.size(), 55u);
    EXPECT_LE(stats.samples.size(), 62u);
    EXPECT_LE(stats.elapsed - stats.samples.front().time, 60.0f);
    EXPECT_GT(stats.elapsed - stats.samples.front().time, 58.0f);

    std::string record = summary(g);
    record += "deliveredPerMinute10 " + std::to_string(std::lround(stats.deliveredPerMinute(g) * 10.0f)) + "\n";
    checkRecord("logs_to_sink", record);
}

TEST(Factory, KilnToShop) {
    Game g;
    source(g, 3, 20, E, LOG);
    beltRow(g, 4, 9, 20, E);
    place(g, OVEN, 10, 20, E);
    beltRow(g, 11, 19, 20, E);
    place(g, SHOP, 20, 20, W);
    run(g, 120.0f);

    const Tile& oven = g.at(10, 20);
    const int spawned = g.at(3, 20).sourceCounts[LOG];
    EXPECT_EQ(oven.producerNumber, 2u); // numbered by the first tick, before the source's first spawn
    EXPECT_EQ(g.at(3, 20).producerNumber, 3u);
    // One log per 5 s of kiln time: 22 charcoal, 21 sold and one on its way.
    EXPECT_EQ(oven.producerSerial, 22u);
    ASSERT_EQ(g.shopSales.size(), 21u);
    for (const Game::ShopSale& sale : g.shopSales) {
        EXPECT_EQ(sale.x, 20);
        EXPECT_EQ(sale.y, 20);
        EXPECT_EQ(sale.amount, shopPrice(COAL));
    }
    EXPECT_EQ(g.cash, STARTING_CASH_EURO - spawned * sourceCost(LOG) + 21 * shopPrice(COAL));
    EXPECT_EQ(g.delivered, 0); // a shop is no sink
    // The kiln is full: logs wait in front of it.
    EXPECT_EQ(oven.ovenWaiting.size(), 10u);
    EXPECT_EQ(oven.ovenWaitingIds.size(), 10u);
    int coalOnBelt = 0;
    for (const Item& item : g.items) {
        if (item.cargo != COAL) continue;
        ++coalOnBelt;
        EXPECT_EQ(item.id, (CargoId{2, 22, ""}));
        EXPECT_TRUE(item.ingredients.empty()); // charcoal keeps only the kiln's own identity
    }
    EXPECT_EQ(coalOnBelt, 1);
    // Logs taken in are accounted for: on the belt, waiting, or burnt.
    EXPECT_EQ(spawned, static_cast<int>(g.items.size()) - coalOnBelt + 10 + 22);
    checkRecord("kiln_to_shop", summary(g));
}

TEST(Factory, SmelterWithTwoSources) {
    Game g;
    source(g, 3, 30, E, IRON_ORE);
    beltRow(g, 4, 11, 30, E);
    source(g, 8, 26, S, COAL); // joins the ore belt from the side
    beltColumn(g, 8, 27, 29, S);
    place(g, SMELTER, 12, 30, E);
    beltRow(g, 13, 18, 30, E);
    place(g, SINK, 19, 30, NONE);
    run(g, 120.0f);

    const Tile& smelter = g.at(12, 30);
    const Tile& sink = g.at(19, 30);
    const int ore = g.at(3, 30).sourceCounts[IRON_ORE];
    const int coal = g.at(8, 26).sourceCounts[COAL];
    EXPECT_GT(ore, 30);
    EXPECT_GT(coal, 30);
    EXPECT_EQ(g.cash, STARTING_CASH_EURO - ore * sourceCost(IRON_ORE) - coal * sourceCost(COAL));
    EXPECT_EQ(g.delivered, 21);
    EXPECT_EQ(sink.sinkCounts[IRON_INGOT], 21);
    ASSERT_EQ(sink.deliveredIds.size(), 21u);
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(sink.deliveredIds[i], (CargoId{smelter.producerNumber, static_cast<uint64_t>(i + 1), ""}));
    }
    // Each ingot used one ore and one coal.
    EXPECT_EQ(smelter.producerSerial, 22u);
    EXPECT_EQ(smelter.smelterCoalCount + 22 +
                  static_cast<int>(
                      std::count_if(g.items.begin(), g.items.end(), [](const Item& i) { return i.cargo == COAL; })),
              coal);
    checkRecord("smelter_two_sources", summary(g));
}

TEST(Factory, ArmBetweenBelts) {
    Game g;
    ArmAudio audio;
    g.audio = &audio;
    source(g, 3, 40, E, LOG);
    beltRow(g, 4, 9, 40, E);
    place(g, ARM, 10, 40, E);
    beltRow(g, 11, 15, 40, E);
    place(g, SINK, 16, 40, NONE);
    powerStation(g, 10, 44, 11, 42, 10);
    run(g, 60.0f);

    EXPECT_EQ(g.at(10, 44).generatorLoadKW, 5);
    EXPECT_TRUE(g.at(10, 40).electricPowered);
    const int spawned = g.at(3, 40).sourceCounts[LOG];
    EXPECT_EQ(g.cash, STARTING_CASH_EURO - spawned * sourceCost(LOG));
    EXPECT_EQ(g.delivered, 18);
    // The arm keeps the order of the cargo it carries.
    const Tile& sink = g.at(16, 40);
    ASSERT_EQ(sink.deliveredIds.size(), 18u);
    for (int i = 0; i < 18; ++i) EXPECT_EQ(sink.deliveredIds[i].serial, static_cast<uint64_t>(i + 1));
    // Every item past the arm was grabbed and released once.
    int pastArm = g.delivered;
    for (const Item& item : g.items) pastArm += item.x > 10 ? 1 : 0;
    EXPECT_EQ(audio.eventCounts[ArmAudio::GRAB], audio.eventCounts[ArmAudio::RELEASE]);
    EXPECT_EQ(audio.eventCounts[ArmAudio::RELEASE], pastArm);

    std::string record = summary(g);
    record += "grabs " + std::to_string(audio.eventCounts[ArmAudio::GRAB]) + "\n";
    checkRecord("arm_between_belts", record);

    // Without power the arm stops, and so does the line behind it.
    g.at(10, 44).generatorEnabled = false;
    run(g, 30.0f);
    EXPECT_FALSE(g.at(10, 40).electricPowered);
    EXPECT_EQ(g.machineStatus(10, 40), "KEIN STROM");
    const int stalled = g.delivered;
    run(g, 10.0f);
    EXPECT_EQ(g.delivered, stalled);
}

TEST(Factory, PoweredMolderWithWater) {
    Game g;
    source(g, 3, 50, E, PLASTIC_GRANULATE);
    beltRow(g, 4, 9, 50, E);
    Tile& molder = place(g, INJECTION_MOLDER, 10, 50, E);
    molder.injectionEnabled = true;
    beltRow(g, 11, 15, 50, E);
    place(g, SHOP, 16, 50, W);
    put(g, 10, 53, WATER_SOURCE);
    put(g, 10, 52, WATER_PIPE);
    put(g, 10, 51, WATER_PIPE);
    powerStation(g, 14, 55, 12, 53, 10);
    run(g, 120.0f);

    const Tile& m = g.at(10, 50);
    const Tile& water = g.at(10, 53);
    const Tile& generator = g.at(14, 55);
    EXPECT_EQ(water.producerNumber, 2u);
    EXPECT_EQ(m.producerNumber, 4u);
    const int granulate = g.at(3, 50).sourceCounts[PLASTIC_GRANULATE];
    EXPECT_EQ(g.shopSales.size(), 27u);
    EXPECT_EQ(g.cash, STARTING_CASH_EURO - granulate * sourceCost(PLASTIC_GRANULATE) + 27 * shopPrice(PLASTIC_GEAR));
    // One water unit per 4 s from the first tick on.
    EXPECT_EQ(water.producerSerial, 29u);
    // Each gear used two granulate and one water; gears are made every 4 s of powered work.
    EXPECT_EQ(m.producerSerial, 28u);
    EXPECT_EQ(static_cast<uint64_t>(m.injectionWater) + m.producerSerial, water.producerSerial);
    // 50 kW for 112 s of work is 46.7 s of fuel: five coals burnt.
    EXPECT_EQ(generator.generatorCoal, 5);
    EXPECT_EQ(g.machineStatus(14, 55), "GENERATOR LIEFERT 50 KW");
    for (const Item& item : g.items) {
        if (item.cargo != PLASTIC_GEAR) continue;
        ASSERT_EQ(item.ingredients.size(), 3u);
        EXPECT_EQ(item.ingredients[0].source, 3u);
        EXPECT_EQ(item.ingredients[1].serial, item.ingredients[0].serial + 1);
        EXPECT_EQ(item.ingredients[2].source, 2u);
        EXPECT_EQ(item.ingredients[2].serial, item.id.serial);
    }
    checkRecord("powered_molder", summary(g));
}

// A factory saved as map text and read back runs on exactly like the original.
TEST(Factory, RunsOnIdenticallyAfterAMapRoundTrip) {
    Game g;
    source(g, 3, 20, E, LOG);
    beltRow(g, 4, 9, 20, E);
    place(g, OVEN, 10, 20, E);
    beltRow(g, 11, 19, 20, E);
    place(g, SHOP, 20, 20, W);
    run(g, 45.0f);

    std::string text;
    g.writeMap(text);
    Game copy;
    ASSERT_TRUE(copy.readMap(text));
    g.shopSales.clear(); // the income log is not part of the map
    run(g, 45.0f);
    run(copy, 45.0f);
    EXPECT_EQ(summary(copy), summary(g));
    std::string again;
    copy.writeMap(again);
    std::string original;
    g.writeMap(original);
    EXPECT_EQ(again, original);
}
