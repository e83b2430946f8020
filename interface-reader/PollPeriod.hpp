#pragma once

#include "settings/SettingValue.hpp"

namespace krx {

inline constexpr int kDefaultPollPeriodMS = 10;

// The watcher's pause between two looks at the interface file, from the setting interfaceFileCheckTimerMS:
// a number truncated to whole milliseconds. Nothing below 1 ms, and nothing that is not a finite number,
// is taken: a hand-edited or copied settings file with 0 would otherwise keep a core busy for the whole
// session. Such a value gives the default, and the value is not changed in the store. Values above what
// the settings dialog offers are kept; they only cost latency.
struct PollPeriod {
    int milliseconds = kDefaultPollPeriodMS;
    // True when the setting was not usable and the default stands in for it.
    bool fellBack = false;

    static PollPeriod from(const SettingValue& value);
};

}  // namespace krx
