// korvex-sim's --fail and --record-calls: what a refusal written on the command line means, and that the
// report's "fired" counts are the refusals the host really made, also where several armed names meet in
// one call and where a call from another thread never reaches the faults.

#include <QCommandLineParser>
#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "host/api/ACAPinc.hpp"
#include "host/sim/Host.hpp"
#include "host/sim/HostState.hpp"
#include "tests/support/IsolatedEnvironment.hpp"
#include "tools/korvex-sim/FaultOptions.hpp"

namespace krx::sim::tool {
namespace {

struct ParseCase {
    std::string text;
    bool valid;
    const char* call;
    GSErrCode code;
    int from;
    bool once;
};

TEST(FaultOptions, ReadsARefusalAsWrittenOnTheCommandLine) {
    const ParseCase cases[] = {
        {"ACAPI_Database:GSDI", true, "ACAPI_Database:GSDI", APIERR_GENERAL, 1, false},
        {"BMAllocateHandle=ErrMemoryFull", true, "BMAllocateHandle", ErrMemoryFull, 1, false},
        {"ACAPI_Element_Create=APIERR_BADID@3", true, "ACAPI_Element_Create", APIERR_BADID, 3, false},
        {"GSDI#2", true, "GSDI", APIERR_GENERAL, 2, true},
        {"IO::File::ReadBin=-4#1", true, "IO::File::ReadBin", ErrIO, 1, true},
        {"ACAPI_Command_CallFromEventLoop:KOBJ=" + std::to_string(APIERR_BADID), true,
         "ACAPI_Command_CallFromEventLoop:KOBJ", APIERR_BADID, 1, false},
        {"", false, "", 0, 0, false},
        {"=APIERR_BADID", false, "", 0, 0, false},
        {"ACAPI_Element_Get=APIERR_NOSUCHCODE", false, "", 0, 0, false},
        {"ACAPI_Element_Get=5", false, "", 0, 0, false},  // success is no refusal
        {"ACAPI_Element_Get=0", false, "", 0, 0, false},
        {"ACAPI_Element_Get=NoError", false, "", 0, 0, false},
        {"ACAPI_Element_Get@0", false, "", 0, 0, false},  // calls are counted from 1
        {"ACAPI_Element_Get#0", false, "", 0, 0, false},
        {"ACAPI_Element_Get#", false, "", 0, 0, false},
        {"ACAPI_Element_Get@2#3", false, "", 0, 0, false},
        {"ACAPI_Element_Get=ErrIO=ErrParam", false, "", 0, 0, false},
        {"ACAPI Element Get", false, "", 0, 0, false},
        // Names the host answers to, by each of its rules.
        {"APIDb_GetSectionDatabasesID", true, "APIDb_GetSectionDatabasesID", APIERR_GENERAL, 1, false},
        {"GX::ImageBase::GetFileInfo", true, "GX::ImageBase::GetFileInfo", APIERR_GENERAL, 1, false},
        {"ACAPI_Register_SupportedService:ABCD", true, "ACAPI_Register_SupportedService:ABCD", APIERR_GENERAL,
         1, false},
        // A fault under a name no call has would never fire.
        {"NoSuchCall", false, "", 0, 0, false},
        {"ACAPI_Element_get", false, "", 0, 0, false},
        {"ACAPI_Goodies:GSDI", false, "", 0, 0, false},      // a selector of another function
        {"ACAPI_Element_Get:GSDI", false, "", 0, 0, false},  // a function that takes no selector
        {"ACAPI_Database:GSD", false, "", 0, 0, false},
        {"ACAPI_Database:NOPE", false, "", 0, 0, false},
        {"KOBJ", false, "", 0, 0, false},  // a module command's code alone names no call
        {"IO::File::ReadBin:GSDI", false, "", 0, 0, false},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        QString error;
        const std::optional<Refusal> refusal = parseFault(QString::fromStdString(c.text), &error);
        ASSERT_EQ(refusal.has_value(), c.valid) << error.toStdString();
        if (!c.valid) {
            EXPECT_TRUE(error.contains("--fail")) << error.toStdString();
            continue;
        }
        EXPECT_EQ(refusal->call, c.call);
        EXPECT_EQ(refusal->code, c.code);
        EXPECT_EQ(refusal->from, c.from);
        EXPECT_EQ(refusal->once, c.once);
    }
}

TEST(FaultOptions, TheCommandLineNamesACallOnceAndRecordsCallsToAnAbsolutePath) {
    struct Case {
        QStringList arguments;
        bool valid;
        std::size_t faults;
    };
    const Case cases[] = {
        {{"--fail", "BMKillPtr", "--fail", "ACAPI_Database:GSDI#2"}, true, 2},
        {{"--fail", "BMKillPtr", "--fail", "BMKillPtr=ErrIO@2"}, false, 0},  // the host keeps one per name
        {{"--fail", "BMKillPtr="}, false, 0},
        {{"--record-calls", "calls.txt"}, true, 0},
        // Found out before a whole session is played for a record that cannot be kept.
        {{"--record-calls", "no-such-folder/calls.txt"}, false, 0},
        {{"--record-calls", "."}, false, 0},
        {{"--record-calls", ""}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QCommandLineParser parser;
        parser.addOptions(faultCommandLineOptions());
        ASSERT_TRUE(parser.parse(QStringList{"korvex-sim"} + c.arguments))
            << parser.errorText().toStdString();
        FaultOptions options;
        QString error;
        EXPECT_EQ(readFaultOptions(parser, &options, &error), c.valid) << error.toStdString();
        if (c.valid) {
            EXPECT_EQ(options.faults.size(), c.faults);
            EXPECT_EQ(options.recordCalls.isEmpty(), !c.arguments.contains("--record-calls"));
            if (!options.recordCalls.isEmpty()) {
                EXPECT_EQ(options.recordCalls, QDir::current().absoluteFilePath("calls.txt"));
            }
        }
    }
}

// Host calls a case makes, on the main thread or on another one.
enum class Made { SectionList, CurrentWindow, CurrentWindowElsewhere, Allocation, AllocationElsewhere };

void make(Made call) {
    const auto once = [](Made made) {
        switch (made) {
            case Made::SectionList: {
                GS::Array<API_DatabaseUnId> sections;
                ACAPI_Database(APIDb_GetSectionDatabasesID, nullptr, &sections);
                break;
            }
            case Made::CurrentWindow:
            case Made::CurrentWindowElsewhere: {
                API_WindowInfo window{};
                ACAPI_Database(APIDb_GetCurrentWindowID, &window);
                break;
            }
            case Made::Allocation:
            case Made::AllocationElsewhere: {
                GSHandle handle = BMAllocateHandle(16, 0, 0);
                BMKillHandle(&handle);
                break;
            }
        }
    };
    if (call == Made::CurrentWindowElsewhere || call == Made::AllocationElsewhere) {
        std::thread other(once, call);
        other.join();
    } else {
        once(call);
    }
}

struct FiredCase {
    const char* name;
    std::vector<const char*> faults;  // --fail texts, each with a code of its own
    std::vector<Made> calls;
    std::vector<std::size_t> fired;
};

class FaultsFired : public krx::test::IsolatedEnvironment {};

TEST_F(FaultsFired, AreCountedAsTheHostRefusedTheCalls) {
    using M = Made;
    const FiredCase cases[] = {
        {"the n-th call of one selector",
         {"ACAPI_Database:GSDI=-101#2"},
         {M::SectionList, M::CurrentWindow, M::SectionList, M::SectionList},
         {1}},
        // Every armed name counts the call; the most particular due one refuses it.
        {"names that meet in one call",
         {"ACAPI_Database:GSDI=-101#2", "ACAPI_Database=-102@3", "GSDI=-103"},
         {M::SectionList, M::CurrentWindow, M::SectionList, M::CurrentWindow, M::SectionList},
         {1, 2, 1}},
        {"a main-thread call from elsewhere is refused before any fault counts it",
         {"ACAPI_Database=-104@2"},
         {M::CurrentWindow, M::CurrentWindowElsewhere, M::CurrentWindowElsewhere, M::CurrentWindow},
         {1}},
        {"memory calls count on every thread",
         {"BMAllocateHandle=-105#2"},
         {M::AllocationElsewhere, M::Allocation, M::Allocation},
         {1}},
        {"a fault whose call never comes", {"ACAPI_Database:GSDI=-107@2"}, {M::SectionList}, {0}},
    };
    Host& host = Host::instance();
    for (const FiredCase& c : cases) {
        SCOPED_TRACE(c.name);
        host.reset();
        std::vector<Refusal> faults;
        for (const char* text : c.faults) {
            QString error;
            faults.push_back(*parseFault(QString::fromUtf8(text), &error));
        }
        armFaults(host, faults);
        for (Made call : c.calls) {
            make(call);
        }
        const std::vector<CallRecord> calls = host.calls();
        const std::vector<std::size_t> fired = firedCounts(faults, calls);
        EXPECT_EQ(fired, c.fired);
        // The host's own record: each fault's code is its own, so the refusals it made are the calls
        // that ended with that code.
        for (std::size_t i = 0; i < faults.size(); ++i) {
            const auto refused = std::count_if(
                calls.begin(), calls.end(), [&](const CallRecord& r) { return r.result == faults[i].code; });
            EXPECT_EQ(fired[i], static_cast<std::size_t>(refused)) << faults[i].call;
        }
        const QStringList lines = describeFaults(faults, calls);
        ASSERT_EQ(lines.size(), static_cast<int>(faults.size()));
        EXPECT_TRUE(lines.front().endsWith(
            c.fired.front() == 1 ? QString("fired once") : QString("fired %1 times").arg(c.fired.front())))
            << lines.front().toStdString();
    }
    EXPECT_TRUE(host.quit().empty());
}

// The names the host gives the calls it records are names --fail takes: --record-calls writes them for
// the fault sweep to play back.
TEST_F(FaultsFired, EveryNameOfARecordedCallIsAccepted) {
    Host& host = Host::instance();
    host.reset();
    for (Made call : {Made::SectionList, Made::CurrentWindow, Made::Allocation}) {
        make(call);
    }
    API_Element element{};
    ACAPI_Element_Get(&element);
    const std::vector<CallRecord> calls = host.calls();
    ASSERT_GE(calls.size(), 4u);
    for (const CallRecord& call : calls) {
        for (const std::string& key : callKeys(call)) {
            QString error;
            EXPECT_TRUE(parseFault(QString::fromStdString(key), &error)) << error.toStdString();
        }
    }
    EXPECT_TRUE(host.quit().empty());
}

TEST(CallKeys, EachCallByItsMostParticularNameInTheOrderFirstCalled) {
    std::vector<CallRecord> calls(5);
    calls[0].function = "ACAPI_Database";
    calls[0].selector = "GWIN";
    calls[1].function = "BMAllocateHandle";
    calls[2].function = "ACAPI_Command_CallFromEventLoop";
    calls[2].selector = "KOBJ";
    calls[2].commandCode = true;
    calls[3] = calls[0];
    calls[4] = calls[2];
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"ACAPI_Database:GWIN", 2},
        {"BMAllocateHandle", 1},
        {"ACAPI_Command_CallFromEventLoop:KOBJ", 2},
    };
    EXPECT_EQ(callKeyCounts(calls), expected);
}

}  // namespace
}  // namespace krx::sim::tool
