/*
 * Reads each thread's count of voluntary context switches from procfs and compares snapshots of it
 * to count wake-ups of threads started between two of them.
 */
#include "bench/support/ThreadWakeUps.hpp"

#include <filesystem>
#include <fstream>
#include <string>

namespace krx::bench {

std::map<int, long> voluntarySwitchesByThread() {
    std::map<int, long> switches;
    std::error_code error;
    // With the error_code overload, a directory that cannot be read leaves the map empty instead
    // of throwing; a thread that exits mid-scan yields no status lines and is left out.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream status(task.path() / "status");
        const std::string key = "voluntary_ctxt_switches:";
        for (std::string line; std::getline(status, line);) {
            if (line.rfind(key, 0) == 0) {
                switches[std::stoi(task.path().filename().string())] = std::stol(line.substr(key.size()));
            }
        }
    }
    return switches;
}

long newThreadsSwitches(const std::map<int, long>& before, const std::map<int, long>& started,
                        const std::map<int, long>& now) {
    long sum = 0;
    for (const auto& [thread, count] : now) {
        if (before.count(thread) != 0) {
            continue;
        }
        const auto atStart = started.find(thread);
        // For example, a new thread with 4 at `started` and 10 `now` adds 6; a thread missing from
        // `started` counts from 0.
        sum += count - (atStart == started.end() ? 0 : atStart->second);
    }
    return sum;
}

}  // namespace krx::bench
