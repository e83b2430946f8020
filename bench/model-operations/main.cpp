// Runs the model operations' benchmarks in a private HOME and TMPDIR.
#include <benchmark/benchmark.h>

#include "bench/interface-reader/BenchEnvironment.hpp"

int main(int argc, char** argv) {
    krx::bench::BenchEnvironment environment;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
