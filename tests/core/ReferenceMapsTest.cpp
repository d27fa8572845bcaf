// The reference worlds of the benchmarks: each is built without a refused step, loads, runs and saves.

#include "../../bench/ReferenceMaps.cpp" // the one unit of the tests that compiles the generator

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Two games count as equal in these tests when their written maps match character for character.
std::string mapText(const Game& g) {
    std::string text;
    g.writeMap(text);
    return text;
}

TEST(ReferenceMaps, DenseFactoryIsBuiltWithoutRefusals) {
    std::vector<std::string> refusals;
    const Game g = ReferenceMaps::denseFactory(&refusals);
    // Reporting the refusals one by one lists them all in a single run instead of stopping at the
    // first.
    for (const std::string& r : refusals) ADD_FAILURE() << "refused: " << r;

    const ReferenceMaps::Census c = ReferenceMaps::census(g);
    EXPECT_GE(c.items, 4000u);
    EXPECT_GE(c.processors, 150u);
    EXPECT_GE(c.arms, 150u);
    EXPECT_GE(c.routers, 20u);
    EXPECT_GE(c.bridges, 16u);
    EXPECT_GE(c.tunnels, 9u);
    EXPECT_GE(c.usedCells, static_cast<std::size_t>(GRID_CELLS * 97 / 100));
    // Signal links have only a lower bound of 63, while measure links (9) and DC links (45) must
    // match exactly.
    EXPECT_GE(g.signalConnections.size(), 9u * 7u);
    EXPECT_EQ(g.signalMeasureConnections.size(), 9u);
    EXPECT_EQ(g.dcConnections.size(), 9u * 5u);

    // Every arm has AC power and every logic element 5 V, so the grid reaches the whole factory.
    for (int y = 0; y < GRID_H; ++y) {
        for (int x = 0; x < GRID_W; ++x) {
            const Tile& t = g.at(x, y);
            // Distributor and mixer branch cells are exempt; only the entry cell of such a machine
            // has to show power.
            if (isPoweredTransport(t.type) && t.type != DISTRIBUTOR_BRANCH && t.type != MIXER_BRANCH) {
                EXPECT_TRUE(t.electricPowered) << x << "," << y;
            }
            if (isLogicControl(t.type) || t.type == SENSOR) {
                EXPECT_TRUE(t.dcPowered) << x << "," << y;
            }
        }
    }
}

TEST(ReferenceMaps, GenerationIsDeterministic) {
    EXPECT_EQ(mapText(ReferenceMaps::denseFactory()), mapText(ReferenceMaps::denseFactory()));
}

struct MapCase {
    const char* name;
    Game (*build)();
};

class ReferenceMapRun : public ::testing::TestWithParam<MapCase> {};

TEST_P(ReferenceMapRun, LoadsRunsAndSaves) {
    Game g = GetParam().build();
    const std::string built = mapText(g);

    Game loaded;
    ASSERT_TRUE(loaded.readMap(std::string_view(built)));
    EXPECT_EQ(mapText(loaded), built);

    // The start map may hold no items, so the check after the run applies only if there were some
    // to lose.
    const std::size_t itemsBefore = loaded.items.size();
    // 300 steps of 1/60 add up to 5 seconds; the 20 long steps after them add about 11.8 more with
    // the second argument set.
    for (int i = 0; i < 300; ++i) loaded.update(1.0f / 60.0f, false);
    for (int i = 0; i < 20; ++i) loaded.update(0.5882353f, true);
    if (itemsBefore > 0) {
        EXPECT_GT(loaded.items.size(), 0u);
    }

    // The map name and process id keep test processes running side by side from overwriting each
    // other's file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("qv-reference-" + std::string(GetParam().name) + "-" + std::to_string(::getpid()) + ".map");
    ASSERT_TRUE(loaded.saveMap(path));
    Game reloaded;
    ASSERT_TRUE(reloaded.loadMap(path));
    // The run has changed the world, so the reloaded map is compared with the state that was
    // saved, not with the text built at the start.
    EXPECT_EQ(mapText(reloaded), mapText(loaded));
    std::filesystem::remove(path);
}

// denseFactory takes a parameter, and a default argument does not make its address fit
// MapCase::build, hence this wrapper.
Game denseMap() {
    return ReferenceMaps::denseFactory();
}

INSTANTIATE_TEST_SUITE_P(Maps, ReferenceMapRun,
                         ::testing::Values(MapCase{"start", &ReferenceMaps::startMap}, MapCase{"dense", &denseMap}),
                         [](const ::testing::TestParamInfo<MapCase>& info) { return std::string(info.param.name); });

} // namespace
