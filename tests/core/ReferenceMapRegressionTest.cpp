// The dense reference factory run for a fixed number of ticks must end in exactly the map text it did when the
// record was made, so that no speed-up of a pass changes a result unnoticed. The text is about 1.6 MB, so the
// record holds its hash and length with a few summary figures. Run with QV_UPDATE_FIXTURES=1 to rewrite the
// record after an intended change of the simulation, and say why in the commit.

#include "../../bench/ReferenceMaps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr int TICKS = 60;
constexpr int FAST_FORWARD_STEPS = 3;

uint64_t fnv1a(const std::string& text) {
    uint64_t hash = 1469598103934665603ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string record(const Game& g, const std::string& text) {
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(text)));
    std::ostringstream out;
    out << "fnv1a64 " << hash << "\n";
    out << "bytes " << text.size() << "\n";
    out << "items " << g.items.size() << "\n";
    out << "cash " << g.cash << "\n";
    out << "delivered " << g.delivered << "\n";
    out << "nextProducerNumber " << g.nextProducerNumber << "\n";
    out << "moveStep " << g.moveStep << "\n";
    return out.str();
}

TEST(ReferenceMapRegression, DenseFactoryRunsAsRecorded) {
    Game g = ReferenceMaps::denseFactory();
    for (int i = 0; i < TICKS; ++i) g.update(1.0f / 60.0f, false);
    for (int i = 0; i < FAST_FORWARD_STEPS; ++i) g.update(0.5882353f, true);
    std::string text;
    g.writeMap(text);
    const std::string actual = record(g, text);

    const std::string path = std::string(QV_FIXTURE_DIR) + "/reference/dense-after-" + std::to_string(TICKS) + ".map";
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
    EXPECT_EQ(actual, expected.str()) << "the dense factory ran differently from its record " << path;
}

} // namespace
