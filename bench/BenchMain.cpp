// The benchmarks run with the program's heap settings, so that they measure what the program does.

#include "platform/Platform.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    configureProgramHeap();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
