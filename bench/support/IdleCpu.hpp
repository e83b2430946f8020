#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace krx::bench {

// The process CPU time, in seconds and all threads together, spent over `wall` of wall time while nothing
// happens. Called with what is to be measured already running: its threads get 200 ms to settle into
// their loops before the clock starts; `started`, if given, is called when it starts.
double idleCpuSeconds(std::chrono::seconds wall, const std::function<void()>& started = {});

// The same for a thread that only sleeps 10 ms at a time and does nothing else, started for the measurement.
double bareTimerIdleCpuSeconds(std::chrono::seconds wall);

// The figures of an idle benchmark: "cpu_ms", and "percent_of_core" of one core over `wall`.
void setIdleCpuCounters(benchmark::State& state, double cpu, std::chrono::seconds wall);

// The floor under any 10 ms poll on the machine at hand: a thread that only sleeps 10 ms at a time and does
// nothing else, measured as above over state.range(0) seconds. Waking a thread a hundred times a second
// costs this much whatever it then does. Each program that measures an idle poll registers this beside it,
// under this name.
void BM_BareTimerIdleCpu(benchmark::State& state);

}  // namespace krx::bench
