/*
 * Checks, case by case, how PollPeriod::from turns a SettingValue into a whole number of
 * milliseconds and whether it had to fall back to the default.
 */
#include "interface-reader/PollPeriod.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace krx::test {
namespace {

TEST(PollPeriodTest, UnusableIntervalsReadAsTheDefault) {
    struct Case {
        const char* label;
        SettingValue value;
        int expected;
        bool fellBack;
    };
    // Anything but a finite number of at least 1 yields 10 with fellBack set, including text that
    // looks numeric; usable numbers are truncated toward zero, so 12.5 gives 12, and 1e12
    // saturates at the int maximum.
    const Case cases[] = {
        {"0", SettingValue(0.0), 10, true},
        {"-5", SettingValue(-5.0), 10, true},
        {"below 1 ms", SettingValue(0.9), 10, true},
        {"\"abc\"", SettingValue(std::string("abc")), 10, true},
        {"a number as text", SettingValue(std::string("20")), 10, true},
        {"a bool (the key missing)", SettingValue(false), 10, true},
        {"NaN", SettingValue(std::numeric_limits<double>::quiet_NaN()), 10, true},
        {"infinity", SettingValue(std::numeric_limits<double>::infinity()), 10, true},
        {"1", SettingValue(1.0), 1, false},
        {"10", SettingValue(10.0), 10, false},
        {"12.5 truncated", SettingValue(12.5), 12, false},
        {"5000, above the dialog's range", SettingValue(5000.0), 5000, false},
        {"beyond an int", SettingValue(1e12), std::numeric_limits<int>::max(), false},
    };
    for (const Case& c : cases) {
        // Every row shares one loop body, so this labels each failure with the row it came from.
        SCOPED_TRACE(c.label);
        const PollPeriod period = PollPeriod::from(c.value);
        EXPECT_EQ(period.milliseconds, c.expected);
        EXPECT_EQ(period.fellBack, c.fellBack);
    }
}

}  // namespace
}  // namespace krx::test
