/*
 * Measures how much process CPU time a benchmark subject uses while it idles, and turns that into
 * benchmark counters. idleCpuSeconds waits for the subject to settle, then reads the process CPU
 * clock before and after a wall-clock sleep. bareTimerIdleCpuSeconds applies this to a thread that
 * only sleeps, and BM_BareTimerIdleCpu reports that thread's cost as the baseline.
 */
#include "bench/support/IdleCpu.hpp"

#include <atomic>
#include <ctime>
#include <thread>

namespace krx::bench {

namespace {

double cpuSeconds() {
    timespec now{};
    // CLOCK_PROCESS_CPUTIME_ID sums all threads of the process, so the measured subject's threads
    // count along with this caller, which sleeps.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

double idleCpuSeconds(std::chrono::seconds wall, const std::function<void()>& started) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (started) {
        started();
    }
    const double before = cpuSeconds();
    std::this_thread::sleep_for(wall);
    return cpuSeconds() - before;
}

void setIdleCpuCounters(benchmark::State& state, double cpu, std::chrono::seconds wall) {
    state.counters["cpu_ms"] = cpu * 1000;
    // For example, 0.05 s of CPU over a 10 s wall gives 0.5, half a percent of one core.
    state.counters["percent_of_core"] = 100.0 * cpu / static_cast<double>(wall.count());
}

double bareTimerIdleCpuSeconds(std::chrono::seconds wall) {
    std::atomic<bool> stop{false};
    std::thread sleeper([&stop] {
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const double cpu = idleCpuSeconds(wall);
    // The flag is set only after the measurement, so the sleeper wakes throughout it; the join
    // must come before returning because the lambda holds `stop` by reference.
    stop = true;
    sleeper.join();
    return cpu;
}

void BM_BareTimerIdleCpu(benchmark::State& state) {
    const auto wall = std::chrono::seconds(state.range(0));
    double cpu = 0;
    // Only the last iteration's figure is kept for the counters.
    for (auto _ : state) {
        cpu = bareTimerIdleCpuSeconds(wall);
    }
    setIdleCpuCounters(state, cpu, wall);
}

}  // namespace krx::bench
