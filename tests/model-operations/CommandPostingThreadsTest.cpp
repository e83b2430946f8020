// A command posted from a worker thread with the parameter helpers, handled on the main thread, and
// its list freed by the completion callback, as the listener thread and the handlers use them.
#include <thread>

#include "model-operations/CommandParameters.hpp"
#include "tests/model-operations/ModelOperationsFixture.hpp"

namespace {

using krx::test::ModelOperationsFixture;

constexpr GSType kTestCommand = FourCC("TEST");

struct Received {
    double x = 0.0;
    std::string uuid;
    char* pointer = nullptr;
    bool gotZ = true;
    int calls = 0;
};
Received received;

// The host's handler form: reads what it needs, refuses a missing required parameter.
GSErrCode handler(GSHandle params, GSPtr /*resultData*/, bool /*silentMode*/) {
    ++received.calls;
    GetFloatMDCLParameter(params, "origoPosX", received.x);
    GetStringMDCLParameter(params, "sectionUUID", received.uuid);
    GetPtrMDCLParameter(params, "section", received.pointer);
    double z = 0.0;
    received.gotZ = GetFloatMDCLParameter(params, "origoPosZ", z);
    return received.gotZ ? NoError : APIERR_BADPARS;
}

class CommandPostingThreadsTest : public ModelOperationsFixture {};

TEST_F(CommandPostingThreadsTest, AListBuiltOnAWorkerThreadReachesTheHandlerAndIsFreedAfterIt) {
    received = {};
    ASSERT_EQ(ACAPI_Install_ModulCommandHandler(kTestCommand, 1, handler), NoError);
    const API_ModulID mdid{kDeveloper, kLocal};
    static char payload[] = "section copy";

    struct Case {
        bool withZ;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {true, {}},
        // "origoPosZ" added as a string counts as missing: the handler refuses, the callback logs.
        {false, {"Command finished in event loop with Error " + std::to_string(APIERR_BADPARS)}},
    };
    for (const Case& c : cases) {
        markLog();
        GSErrCode posted = APIERR_GENERAL;
        std::thread listener([&] {
            GSHandle list = nullptr;
            ACAPI_Goodies(APIAny_InitMDCLParameterListID, &list);
            bool added = AddFloatMDCLParameter(list, "origoPosX", 12.5) &&
                         AddStringMDCLParameter(list, "sectionUUID", std::string("{U-1}").c_str()) &&
                         AddPtrMDCLParameter(list, "section", payload);
            added = added && (c.withZ ? AddFloatMDCLParameter(list, "origoPosZ", 3.0)
                                      : AddStringMDCLParameter(list, "origoPosZ", "3.0"));
            posted = added ? ACAPI_Command_CallFromEventLoop(&mdid, kTestCommand, 1, list, false,
                                                             CommandCallBackProc)
                           : APIERR_GENERAL;
            if (posted != NoError) {
                ACAPI_Goodies(APIAny_FreeMDCLParameterListID, &list);
            }
        });
        listener.join();
        ASSERT_EQ(posted, NoError);
        const int before = received.calls;
        ASSERT_TRUE(host().runUntil([&] { return received.calls == before + 1; }, std::chrono::seconds(20)));

        EXPECT_EQ(received.x, 12.5);
        EXPECT_EQ(received.uuid, "{U-1}");
        EXPECT_EQ(received.pointer, payload);
        EXPECT_EQ(received.gotZ, c.withZ);
        EXPECT_EQ(logLines(), c.log);
        EXPECT_EQ(host().leaks().parameterLists, 0u);
    }
}

}  // namespace
