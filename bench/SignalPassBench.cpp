// Cost of the signal pass and its stages on the start map and on the dense reference factory, and of the two
// kinds of tick that run it.

#include "ReferenceMaps.h"

#include <benchmark/benchmark.h>

namespace {

const Game& startWorld() {
    static const Game world = ReferenceMaps::startMap();
    return world;
}

const Game& denseWorld() {
    static const Game world = ReferenceMaps::denseFactory();
    return world;
}

const Game& world(const benchmark::State& state) {
    return state.range(0) == 0 ? startWorld() : denseWorld();
}

void SignalPass(benchmark::State& state) {
    Game game = world(state);
    game.applySensorSignals(0.0f); // warms the scratch buffers
    for (auto _ : state) {
        game.applySensorSignals(0.0f);
        benchmark::ClobberMemory();
    }
}

void SignalPassTimed(benchmark::State& state) {
    Game game = world(state);
    game.applySensorSignals(0.0f);
    for (auto _ : state) {
        game.applySensorSignals(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
}

void DistributePower(benchmark::State& state) {
    Game game = world(state);
    game.distributePower();
    for (auto _ : state) {
        game.distributePower();
        benchmark::ClobberMemory();
    }
}

void DistributeDcPower(benchmark::State& state) {
    Game game = world(state);
    game.distributePower();
    game.distributeDcPower();
    for (auto _ : state) {
        game.distributeDcPower();
        benchmark::ClobberMemory();
    }
}

void ClearUnlinkedArmSignals(benchmark::State& state) {
    Game game = world(state);
    game.clearUnlinkedArmSignals();
    for (auto _ : state) {
        game.clearUnlinkedArmSignals();
        benchmark::ClobberMemory();
    }
}

void EvaluateLogic(benchmark::State& state) {
    Game game = world(state);
    game.applySensorSignals(0.0f);
    for (auto _ : state) {
        game.evaluateLogic(0.0f);
        benchmark::ClobberMemory();
    }
}

// A tick of skipped time; the world goes on between iterations, as it does in the game.
void FastForwardTick(benchmark::State& state) {
    Game game = world(state);
    game.update(0.5882353f, true);
    for (auto _ : state) game.update(0.5882353f, true);
}

void FrameTick(benchmark::State& state) {
    Game game = world(state);
    game.update(1.0f / 60.0f, false);
    for (auto _ : state) game.update(1.0f / 60.0f, false);
}

} // namespace

// Argument 0: the start map; 1: the dense factory.
BENCHMARK(SignalPass)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(SignalPassTimed)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(DistributePower)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(DistributeDcPower)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClearUnlinkedArmSignals)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(EvaluateLogic)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(FastForwardTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
