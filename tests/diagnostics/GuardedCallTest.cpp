/*
 * Checks that guardedCall runs a piece of work, returns whether it finished, and turns any thrown
 * value into one log line. Each table case runs inside its own DebugSingleton scope on the
 * isolated temporary folder. The log file is then read back and searched, and it is deleted so the
 * next case starts from nothing.
 */
#include "diagnostics/GuardedCall.hpp"

#include "diagnostics/DebugSingleton.hpp"
#include "tests/diagnostics/LogText.hpp"
#include "tests/support/IsolatedEnvironment.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace krx {
namespace {

using test::readWholeFile;

class GuardedCallTest : public test::IsolatedEnvironment {};

// What the host would otherwise meet: the work's exception, whatever it is, ends in one log line.
TEST_F(GuardedCallTest, AnExceptionEndsTheWorkWithOneLogLineAndGoesNoFurther) {
    struct Case {
        const char* name;
        std::function<void()> work;
        bool ranToEnd;
        std::optional<std::string> line;
    };
    const Case cases[] = {
        {"nothing thrown", [] {}, true, std::nullopt},
        {"a standard exception", [] { throw std::runtime_error("disk full"); }, false,
         "ListBoxClicked failed: disk full"},
        {"one with an empty text", [] { throw std::logic_error(""); }, false, "ListBoxClicked failed: "},
        {"anything else", [] { throw 42; }, false, "ListBoxClicked failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block ends the ScopedInstance before the file is read back.
            DebugSingleton::ScopedInstance log(tmp());
            EXPECT_EQ(guardedCall("ListBoxClicked", c.work), c.ranToEnd);
        }
        const std::string path = DebugSingleton::filePathIn(tmp());
        const std::string written = readWholeFile(path);
        if (c.line) {
            // The surrounding newlines make the match a whole line. For the int case the expected
            // text has no colon, so it must not merely match the start of a longer line.
            EXPECT_NE(written.find("\n" + *c.line + "\n"), std::string::npos) << written;
        } else {
            // With nothing thrown, no failure line of any kind may appear.
            EXPECT_EQ(written.find(" failed"), std::string::npos) << written;
        }
        // Removing the file keeps one case's line from satisfying the next case's search.
        std::remove(path.c_str());
    }
}

}  // namespace
}  // namespace krx
