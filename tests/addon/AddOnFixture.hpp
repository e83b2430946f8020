#pragma once

// The add-on's real bundle in the simulated host, worked through the toolkit's driver. Each test
// starts with a fresh host and toolkit in its own HOME and TMPDIR and ends with the host's quit: no
// leaked memory or parameter list, no main-thread call from another thread, no toolkit fault.

#include <gtest/gtest.h>

#include <QJsonObject>

#include <string>
#include <vector>

#include "host/sim/Host.hpp"
#include "host/sim/toolkit/Driver.hpp"
#include "tests/support/IsolatedEnvironment.hpp"

namespace krx::test {

// Whether the expected lines occur in `lines` in this order, each after the one before (other lines
// may come between); a line ending in "*" matches any line with that beginning. Returns the first
// expected line not found, or the empty text.
std::string missingInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected);

class AddOnFixture : public IsolatedEnvironment {
protected:
    void SetUp() override;
    void TearDown() override;

    static sim::Host& host() { return sim::Host::instance(); }

    // Registers the bundle as the host does at start-up (the default: the add-on as built).
    void loadAddOn(const std::string& bundle = KRX_BUNDLE_DIR);
    // The first command: the host loads and initialises the add-on, which shows its version.
    void start();
    // The host quits (FreeData, unload) and the test's end checks are made at once; a test that loads
    // the add-on again afterwards is quit again at its end.
    void quitHost();

    // A copy of the built bundle in the test's temporary directory, to change before loading it.
    std::string copyBundle() const;

    // The settings file as Sorvane's user left it before the host started.
    void writeSettingsFile(const QJsonObject& members) const;
    std::string settingsFilePath() const;

    // The example batch copied into the test's temporary directory with its paths made absolute, and
    // its interface file dropped into ~/.Korvex as Sorvane drops it. Returns the batch's folder.
    std::string dropExampleBatch();
    // An interface file of the test's own, dropped the same way (whole, by a rename).
    void dropInterfaceFile(const std::string& content) const;

    // A bundle copy whose resources lack the settings dialog.
    std::string bundleWithoutSettingsDialog() const;

    // The debug log, line by line.
    std::vector<std::string> logLines() const;
    // The log's lines from the last one equal to `line` on (empty when there is none).
    std::vector<std::string> logLinesFrom(const std::string& line) const;
    bool logHas(const std::string& line) const;
    // Posted commands run until the log has the line; false after the deadline.
    bool runUntilLogged(const std::string& line);

    GSFlags menuFlags(Int16 menu) const;
    std::string menuText(Int16 menu) const;

    GSResModule module_ = 0;
    sim::toolkit::Driver driver_;

private:
    bool quit_ = false;
};

}  // namespace krx::test
