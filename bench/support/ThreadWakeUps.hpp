#pragma once

#include <map>

namespace krx::bench {

// How often each thread of this process went to sleep of its own accord (the kernel's count of voluntary
// context switches, /proc/self/task/*/status), by thread id. A thread that sleeps until it has work
// wakes as often as this count grows.
std::map<int, long> voluntarySwitchesByThread();

// The growth, summed over the threads in `now` that are not in `before`: the threads started in between.
long newThreadsSwitches(const std::map<int, long>& before, const std::map<int, long>& started,
                        const std::map<int, long>& now);

}  // namespace krx::bench
