#pragma once

#include <benchmark/benchmark.h>

#include <vector>

namespace krx::bench {

// The value below which a share p (0 to 1) of `values` lies, the nearest one taken: 0.5 the median, 1 the
// largest. `values` must not be empty.
double percentile(std::vector<double> values, double p);

// The figures of a benchmark that timed one file after another, from its latencies in milliseconds:
// "files", "median_ms", "p95_ms" and "max_ms".
void setFileLatencyCounters(benchmark::State& state, const std::vector<double>& latenciesMs);

}  // namespace krx::bench
