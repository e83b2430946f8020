/*
 * Summarizes per-file latencies as counters by sorting a copy and taking the nearest-rank element.
 */
#include "bench/support/Latencies.hpp"

#include <algorithm>

namespace krx::bench {

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    // For example, with 20 values and p 0.95, 0.95 × 19 + 0.5 = 18.55 truncates to index 18; p 1
    // gives index 19, the largest.
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

void setFileLatencyCounters(benchmark::State& state, const std::vector<double>& latenciesMs) {
    state.counters["files"] = static_cast<double>(latenciesMs.size());
    state.counters["median_ms"] = percentile(latenciesMs, 0.5);
    state.counters["p95_ms"] = percentile(latenciesMs, 0.95);
    state.counters["max_ms"] = percentile(latenciesMs, 1.0);
}

}  // namespace krx::bench
