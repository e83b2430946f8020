// Every step of a post refused once: the element is dropped with its log line, nothing is posted,
// and neither its parameter list nor a section copy is left behind.
#include "settings/SettingKeys.hpp"
#include "tests/session/SessionFixture.hpp"

namespace krx::session::test {
namespace {

using SessionPostFailuresTest = SessionTest;

constexpr GSErrCode kRefusal = -4713;
const char* kListed = "{5A1E0000-0000-4000-8000-00000000000C}";

TEST_F(SessionPostFailuresTest, EachRefusedStepDropsTheElementWithItsLogLine) {
    struct Case {
        const char* name;
        std::string element;
        const char* call;
        int nth;
        const char* line;
        std::size_t postedParameters;  // 0: nothing posted
    };
    const std::string point = xml::point("P", 1, 1.0, 2.0, 3.0);
    const std::string section = xml::section("New", "{5A1E0000-0000-4000-8000-00000000000D}", true);
    const std::string removal = xml::section("Listed", kListed, false);
    const std::string camera = xml::viewport("orthographic", 0.5, xml::kIdentity);
    const Case cases[] = {
        {"point, list", point, "ICLP", 1, "Creating the parameter list failed: -4713", 0},
        {"point, parameter", point, "ACLP", 2, "Adding parameter failed: origoPosY", 0},
        {"point, post", point, "ACAPI_Command_CallFromEventLoop:KOBJ", 1,
         "ACAPI_Command_CallFromEventLoop 3d heightpoint object failed: -4713", 0},
        {"section, list", section, "ICLP", 1, "Creating the parameter list failed: -4713", 0},
        {"section, parameter", section, "ACLP", 1, "Adding parameter failed: section", 0},
        {"section, post", section, "ACAPI_Command_CallFromEventLoop:KLYO", 1,
         "ACAPI_Command_CallFromEventLoop layout section failed: -4713", 0},
        {"removal, list", removal, "ICLP", 1, "Creating the parameter list failed: -4713", 0},
        {"removal, parameter", removal, "ACLP", 1, "Adding parameter failed: sectionUUID", 0},
        {"removal, post", removal, "ACAPI_Command_CallFromEventLoop:KREM", 1,
         "ACAPI_Command_CallFromEventLoop layout section failed: -4713", 0},
        {"camera, list", camera, "ICLP", 1, "Creating the parameter list failed: -4713", 0},
        // A gap in the matrix leaves the rest of it out; the camera still goes.
        {"camera, first matrix entry", camera, "ACLP", 1, "Something went wrong adding the world motion", 9},
        {"camera, fifth matrix entry", camera, "ACLP", 5, "Something went wrong adding the world motion", 13},
        {"camera, camera type", camera, "ACLP", 17, "Adding parameter failed: isPerspectiveCam", 0},
        {"camera, field of view", camera, "ACLP", 25, "Adding parameter failed: fieldOfView", 0},
        {"camera, post", camera, "ACAPI_Command_CallFromEventLoop:KVIE", 1,
         "ACAPI_Command_CallFromEventLoop viewport failed: -4713", 0},
    };
    SessionHandler& session = startSession();
    session.toggleListen4HeightPoints();
    session.toggleListen4Viewport();
    // The palette lists the section that the removals name.
    deliverAndSettle({xml::section("Listed", kListed, true)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearPosts();
        markLog();
        host().failNth(c.call, c.nth, kRefusal);
        deliverAndSettle({c.element});
        host().clearFaults();

        EXPECT_EQ(loggedSinceMark(c.line), 1u);
        const auto posted = postedWithoutMarkers();
        if (c.postedParameters == 0) {
            EXPECT_TRUE(posted.empty());
            EXPECT_TRUE(rowCommands().removed.empty());
            EXPECT_EQ(rowCommands().added.size(), 1u) << "only the marker";
        } else {
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].parameters.size(), c.postedParameters);
            EXPECT_EQ(posted[0].parameters.back().name, "fieldOfView");
        }
        // Every list was either freed by the listener or, once posted, by the completion callback.
        EXPECT_EQ(host().leaks().parameterLists, 0u);
        EXPECT_EQ(host().leaks().handles, 0u);
    }
}

}  // namespace
}  // namespace krx::session::test
