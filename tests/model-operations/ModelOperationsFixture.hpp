#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics/DebugSingleton.hpp"
#include "host/api/ACAPinc.hpp"
#include "host/sim/Host.hpp"
#include "interchange/Section.hpp"
#include "model-operations/HostText.hpp"
#include "tests/host/HostFixture.hpp"

namespace krx::test {

// The simulated host with an in-process add-on, a debug log of the test's own, and the checks every
// test of the model operations ends with: nothing the host handed over or was given is left
// unreleased, and no host call came from another thread.
class ModelOperationsFixture : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        log_.emplace(tmp());
        logPath_ = log_->log().getFilePath();
        markLog();
    }

    void TearDown() override {
        host().clearFaults();
        const krx::sim::LeakReport leaks = host().quit();
        EXPECT_TRUE(leaks.empty()) << leaksText(leaks);
        EXPECT_TRUE(host().offMainThreadCalls().empty());
        log_.reset();
        HostFixture::TearDown();
    }

    // Between the cases of a table: what the case that ends left unreleased, or called from another
    // thread, fails the test as it would at the end; then the host starts afresh.
    static void resetHost() {
        const krx::sim::LeakReport leaks = host().leaks();
        EXPECT_TRUE(leaks.empty()) << leaksText(leaks);
        EXPECT_TRUE(host().offMainThreadCalls().empty());
        host().reset();
    }

    static std::string leaksText(const krx::sim::LeakReport& leaks) {
        std::string text;
        for (const std::string& line : leaks.lines) {
            text += line + "\n";
        }
        return text;
    }

    // From here on, logLines() gives only what is logged afterwards.
    void markLog() { logMark_ = logText().size(); }

    std::vector<std::string> logLines() const { return splitLines(logText().substr(logMark_)); }

    static std::vector<std::string> splitLines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream stream(text);
        for (std::string line; std::getline(stream, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    static krx::Section section(const std::string& name, const std::string& uuid, bool layout = false) {
        krx::Section s;
        s.setName(name);
        s.setUUID(uuid);
        s.setControls({0.0, 0.0, 0.0}, {10.0, 0.0, 0.0}, {5.0, 2.0, 0.0}, {5.0, -2.0, 0.0}, {5.0, 0.0, 3.0},
                      {5.0, -4.0, -3.0});
        s.setIsLayout(layout);
        return s;
    }

    static API_DatabaseUnId floorPlanId() { return host().project().floorPlanId; }

    static GSErrCode makeCurrent(API_DatabaseTypeID type, const API_DatabaseUnId& id = {}) {
        API_DatabaseInfo info{};
        info.typeID = type;
        info.databaseUnId = id;
        return ACAPI_Database(APIDb_ChangeCurrentDatabaseID, &info);
    }

    static std::string text(const GS::UniChar* field) { return krx::toUtf8(GS::UniString(field)); }

    std::string logText() const {
        std::ifstream file(logPath_, std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        return content.str();
    }

    std::optional<krx::DebugSingleton::ScopedInstance> log_;
    std::string logPath_;
    std::size_t logMark_ = 0;
};

}  // namespace krx::test
