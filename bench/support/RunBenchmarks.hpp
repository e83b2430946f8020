#pragma once

#include <benchmark/benchmark.h>

namespace krx::bench {

// The whole of a benchmark program's main(): the benchmarks its command line selects, run in a private
// HOME and TMPDIR (BenchEnvironment) and reported to `reporter`, the console's when null. Returns the exit
// status: 1 for an argument the benchmark library does not know (nothing runs then), otherwise 0.
int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr);

}  // namespace krx::bench
