// Reading a map whose picture repair spreads a conflict along a chain of 4000 items, padded with 5500 items of 100
// waypoints on one cell, next to the same items without the conflict: the repair's share of the read must stay
// small (a pass-by-pass spread took seconds here).

#include "RepairMaps.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_ReadChainedConflict(benchmark::State& state) {
    RepairMaps::ChainShape shape;
    shape.seeded = state.range(0) != 0;
    std::string text;
    RepairMaps::chainedConflict(shape).writeMap(text);
    Game target;
    for (auto _ : state) {
        if (!target.readMap(std::string_view(text))) {
            state.SkipWithError("map text refused");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["items"] = static_cast<double>(target.items.size());
}

} // namespace

BENCHMARK(BM_ReadChainedConflict)->ArgName("seeded")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
