/*
 * Turns the stored setting into a poll period, falling back to the default for unusable values.
 */
#include "interface-reader/PollPeriod.hpp"

#include <cmath>
#include <limits>

namespace krx {

PollPeriod PollPeriod::from(const SettingValue& value) {
    const double* number = std::get_if<double>(&value);
    if (number == nullptr || !std::isfinite(*number) || *number < 1.0) {
        return PollPeriod{kDefaultPollPeriodMS, true};
    }
    // Compared as a double before the cast, so 1e12 gives the int maximum rather than an
    // out-of-range conversion.
    if (*number >= static_cast<double>(std::numeric_limits<int>::max())) {
        return PollPeriod{std::numeric_limits<int>::max(), false};
    }
    return PollPeriod{static_cast<int>(*number), false};
}

}  // namespace krx
