// Frame budget of the core: ticks, fast-forward sub-steps, map text for undo and autosave, copies and memory, on
// the start map and on the dense reference factory.

#include "AllocationCounter.h"
#include "ReferenceMaps.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr float FRAME = 1.0f / 60.0f;
constexpr float SKIP_STEP = 0.5882353f; // one fast-forward sub-step of a day or month skip
constexpr int WARM_UP_TICKS = 1200;     // 20 simulated seconds at 60 Hz
// Long runs drift away from the measured state (fuel burns down, machines fill up): start again from the warmed
// world after this many timed ticks.
constexpr int TICKS_PER_RESTART = 600;

enum MapKind { START_MAP = 0, DENSE_MAP = 1 };

Game build(MapKind kind) {
    return kind == START_MAP ? ReferenceMaps::startMap() : ReferenceMaps::denseFactory();
}

// The world after its warm-up: belts moving, machines working, every scratch buffer sized.
const Game& warmed(MapKind kind) {
    static const Game worlds[2] = {
        [] {
            Game g = build(START_MAP);
            g.at(SRC_X, SRC_Y).sourceActive = true;
            for (int x = SRC_X + 1; x < SNK_X; ++x) {
                Tile& t = g.at(x, SRC_Y);
                t.type = BELT;
                t.dir = E;
            }
            for (int i = 0; i < WARM_UP_TICKS; ++i) g.update(FRAME, false);
            return g;
        }(),
        [] {
            Game g = build(DENSE_MAP);
            for (int i = 0; i < WARM_UP_TICKS; ++i) g.update(FRAME, false);
            return g;
        }(),
    };
    return worlds[kind];
}

// Sizes the buffers of a fresh copy: a few ticks and at least one transport step (a frame tick moves cargo only
// every few ticks), so that the timed ticks find the transport scratch as large as it gets.
void warmCopy(Game& g, float dt, bool fastForward) {
    const std::size_t steps = g.moveStep;
    for (int i = 0; i < 4 || (g.moveStep == steps && i < 600); ++i) g.update(dt, fastForward);
}

void addCensus(benchmark::State& state, const Game& g) {
    const ReferenceMaps::Census c = ReferenceMaps::census(g);
    state.counters["items"] = static_cast<double>(c.items);
}

void runTicks(benchmark::State& state, MapKind kind, float dt, bool fastForward) {
    Game g = warmed(kind);
    warmCopy(g, dt, fastForward);
    int sinceRestart = 0;
    long long allocations = 0;
    double slowest = 0.0; // the slowest single tick, the transport-step ticks among them
    for (auto _ : state) {
        const long long before = allocationsSoFar();
        const auto start = std::chrono::steady_clock::now();
        g.update(dt, fastForward);
        slowest = std::max(slowest,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        allocations += allocationsSoFar() - before;
        if (++sinceRestart == TICKS_PER_RESTART) {
            state.PauseTiming();
            g = warmed(kind);
            warmCopy(g, dt, fastForward);
            sinceRestart = 0;
            state.ResumeTiming();
        }
    }
    addCensus(state, g);
    state.counters["max_tick_ms"] = slowest;
    state.counters["allocs/tick"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_Update(benchmark::State& state) {
    runTicks(state, static_cast<MapKind>(state.range(0)), FRAME, false);
}
void BM_UpdateFastForward(benchmark::State& state) {
    runTicks(state, static_cast<MapKind>(state.range(0)), SKIP_STEP, true);
}

// The dense factory after its warm-up thinned to about `target` items: free cargo on belts, picked at random with
// a fixed seed, is deleted as the player would delete it. 0 keeps every item.
const Game& thinned(int target) {
    static std::map<int, Game> worlds;
    const auto found = worlds.find(target);
    if (found != worlds.end()) return found->second;
    Game g = warmed(DENSE_MAP);
    std::vector<CargoId> removable;
    for (const Item& item : g.items) {
        if (item.armAnimating || item.tunnelSteps > 0 || item.layer != 0 || item.id.serial == 0) continue;
        if (g.at(item.x, item.y).type != BELT) continue;
        removable.push_back(item.id);
    }
    std::mt19937 rng(23);
    std::shuffle(removable.begin(), removable.end(), rng);
    for (const CargoId& id : removable) {
        if (target <= 0 || g.items.size() <= static_cast<std::size_t>(target)) break;
        g.deleteCargo(id);
    }
    for (int i = 0; i < 60; ++i) g.update(FRAME, false); // let the gaps settle
    return worlds.emplace(target, std::move(g)).first->second;
}

// Frame ticks of the dense factory at about 1000, 2000 and all its items (about 3500): the time per item should
// not grow much with the load.
void BM_UpdateItems(benchmark::State& state) {
    const int target = static_cast<int>(state.range(0));
    Game g = thinned(target);
    warmCopy(g, FRAME, false);
    int sinceRestart = 0;
    long long allocations = 0;
    double items = 0.0;
    for (auto _ : state) {
        const long long before = allocationsSoFar();
        g.update(FRAME, false);
        allocations += allocationsSoFar() - before;
        items += static_cast<double>(g.items.size());
        if (++sinceRestart == TICKS_PER_RESTART) {
            state.PauseTiming();
            g = thinned(target);
            warmCopy(g, FRAME, false);
            sinceRestart = 0;
            state.ResumeTiming();
        }
    }
    state.counters["items"] = benchmark::Counter(items, benchmark::Counter::kAvgIterations);
    // Seconds per item and tick.
    state.counters["per_item"] = benchmark::Counter(items, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/tick"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_WriteMap(benchmark::State& state) {
    const Game& g = warmed(static_cast<MapKind>(state.range(0)));
    std::string text;
    for (auto _ : state) {
        text.clear();
        g.writeMap(text);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_ReadMap(benchmark::State& state) {
    const Game& g = warmed(static_cast<MapKind>(state.range(0)));
    std::string text;
    g.writeMap(text);
    Game target;
    for (auto _ : state) {
        if (!target.readMap(std::string_view(text))) {
            state.SkipWithError("map text refused");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_SaveMap(benchmark::State& state) {
    const Game& g = warmed(static_cast<MapKind>(state.range(0)));
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("quorvanta-bench-" + std::to_string(::getpid()) + ".map");
    for (auto _ : state) {
        if (!g.saveMap(path)) {
            state.SkipWithError("save refused");
            break;
        }
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    std::filesystem::remove(path.string() + ".tmp", ignored);
}

// Page faults of the process so far: memory the system hands out fresh is faulted in on first touch.
long pageFaultsSoFar() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// A copy of the warmed world, as a trial edit makes it, and its destruction.
void BM_CopyGame(benchmark::State& state) {
    const Game& g = warmed(static_cast<MapKind>(state.range(0)));
    long faults = 0;
    long long allocations = 0;
    for (auto _ : state) {
        const long faultsBefore = pageFaultsSoFar();
        const long long allocationsBefore = allocationsSoFar();
        {
            Game copy(g);
            benchmark::DoNotOptimize(copy.tiles.data());
        }
        faults += pageFaultsSoFar() - faultsBefore;
        allocations += allocationsSoFar() - allocationsBefore;
    }
    state.counters["faults/copy"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
    state.counters["allocs/copy"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_ConstructGame(benchmark::State& state) {
    for (auto _ : state) {
        Game g;
        benchmark::DoNotOptimize(g.tiles.data());
    }
}

// Heap held by one world: a fresh Game, or a copy of the warmed world (a copy carries no scratch buffers), and
// the warmed world with its buffers as it runs.
void BM_Heap(benchmark::State& state) {
    const MapKind kind = static_cast<MapKind>(state.range(0));
    const Game& source = warmed(kind);
    long long bytes = 0;
    long long runningBytes = 0;
    for (auto _ : state) {
        const long long before = liveHeapBytes();
        Game* g = kind == START_MAP ? new Game() : new Game(source);
        bytes = liveHeapBytes() - before;
        g->update(FRAME, false);
        runningBytes = liveHeapBytes() - before;
        delete g;
    }
    state.counters["heap_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["running_MB"] = static_cast<double>(runningBytes) / (1024.0 * 1024.0);
    state.counters["sizeof_Tile"] = static_cast<double>(sizeof(Tile));
    state.counters["sizeof_Item"] = static_cast<double>(sizeof(Item));
}

void mapArgs(benchmark::internal::Benchmark* b) {
    b->ArgName("dense")->Arg(START_MAP)->Arg(DENSE_MAP)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Update)->Apply(mapArgs);
BENCHMARK(BM_UpdateFastForward)->Apply(mapArgs);
BENCHMARK(BM_UpdateItems)->ArgName("items")->Arg(1000)->Arg(2000)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteMap)->Apply(mapArgs);
BENCHMARK(BM_ReadMap)->Apply(mapArgs);
BENCHMARK(BM_SaveMap)->Apply(mapArgs);
BENCHMARK(BM_CopyGame)->Apply(mapArgs);
BENCHMARK(BM_ConstructGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Heap)->Apply(mapArgs)->Iterations(3);
