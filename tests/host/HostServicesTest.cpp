// Fault injection, leak accounting, parameter lists, images, the project file and the snapshot.
#include <QImage>
#include <QJsonArray>

#include <algorithm>
#include <cstring>
#include <functional>

#include "tests/host/HostFixture.hpp"

namespace {

using krx::test::HostFixture;

// Each test starts from a reset host with the fixture's add-on attached, so faults, records and
// blocks from one test do not reach the next.
class HostServicesTest : public HostFixture {};

// This is global because the notify callback is a plain function pointer with no context; it
// outlives each test, so the test that uses it clears it first.
std::vector<int> events;

GSErrCode recordEvent(API_NotifyEventID event, Int32 /*param*/) {
    events.push_back(event);
    return NoError;
}

// The mask asks only for Open and Close, so save and new-project events must not reach the
// callback.
TEST_F(HostServicesTest, ProjectEventsReachTheAddOnByItsMaskAndItKnowsWhereItLies) {
    events.clear();
    ASSERT_EQ(ACAPI_Notify_CatchProjectEvent(APINotify_Open | APINotify_Close, recordEvent), NoError);
    const std::string file = tmp() + "/p.json";
    ASSERT_EQ(host().saveProject(file), NoError);
    host().newProject(false);
    host().newProject(true);
    ASSERT_EQ(host().openProject(file), NoError);
    host().closeProject();
    // Only the openProject and the first closeProject are recorded; the save and both newProject
    // calls add nothing under this mask.
    EXPECT_EQ(events, (std::vector<int>{APINotify_Open, APINotify_Close}));

    // A zero mask with a null callback cancels the subscription, so the second close leaves the
    // list at two.
    ASSERT_EQ(ACAPI_Notify_CatchProjectEvent(0, nullptr), NoError);
    host().closeProject();
    EXPECT_EQ(events.size(), 2u);

    // The calling add-on's own location is the bundle folder the fixture made in the test's
    // temporary directory.
    IO::Location own;
    ASSERT_EQ(ACAPI_GetOwnLocation(&own), NoError);
    EXPECT_EQ(own.ToDisplayText(), GS::UniString(bundle_));
    GS::UniString name;
    // This reads item 1 of the STR# 2 resource the fixture wrote into Fixture.grc.
    EXPECT_TRUE(RSGetIndString(&name, 2, 1, ACAPI_GetOwnResModule()));
    EXPECT_EQ(name, "Item");
    // There is no item 2, so the call returns false and leaves the earlier text in name untouched.
    EXPECT_FALSE(RSGetIndString(&name, 2, 2, ACAPI_GetOwnResModule()));
    EXPECT_EQ(name, "Item");
}

// failNext arms a fault for the next count calls that match a name, whether that name is the
// selector's four-character code, the selector's name or the function's name.
TEST_F(HostServicesTest, InjectedFaultsHitTheNamedCallTheGivenNumberOfTimes) {
    API_DatabaseInfo floorPlan{};
    floorPlan.typeID = APIWind_FloorPlanID;
    const auto changeDatabase = [&] { return ACAPI_Database(APIDb_ChangeCurrentDatabaseID, &floorPlan); };

    struct Case {
        std::string name;  // a function, a selector or its four-character code
        int count;
    };
    // All three names match the same ACAPI_Database call, so each case fails exactly count times
    // and the following call succeeds.
    const Case cases[] = {{"CDAT", 2}, {"APIDb_ChangeCurrentDatabaseID", 1}, {"ACAPI_Database", 3}};
    for (const Case& c : cases) {
        host().failNext(c.name, c.count, -1234);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(changeDatabase(), -1234) << c.name << " call " << i;
        }
        EXPECT_EQ(changeDatabase(), NoError) << c.name;
    }
    // failAlways keeps failing every matching call until clearFaults removes it.
    host().failAlways("ACAPI_Element_GetDefaults", APIERR_GENERAL);
    API_Element element{};
    element.header.typeID = API_PictureID;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ACAPI_Element_GetDefaults(&element, nullptr), APIERR_GENERAL);
    }
    host().clearFaults();
    EXPECT_EQ(ACAPI_Element_GetDefaults(&element, nullptr), NoError);

    // Functions that answer without an error code fail their own way.
    host().failNext("BMAllocateHandle", 1, ErrMemoryFull);
    // Calls that return a pointer rather than an error code fail by returning null.
    EXPECT_EQ(BMAllocateHandle(8, 0, 0), nullptr);
    host().failNext("IO::File::GetDataLength", 1, ErrIO);
    const std::string path = tmp() + "/data.bin";
    std::ofstream(path) << "0123456789";
    IO::File file(IO::Location(path.c_str()));
    ASSERT_EQ(file.Open(IO::File::ReadMode), NoError);
    UInt64 length = 0;
    EXPECT_EQ(file.GetDataLength(&length), ErrIO);
    EXPECT_EQ(file.GetDataLength(&length), NoError);
    EXPECT_EQ(length, 10u);
    char buffer[20];
    USize read = 0;
    // Asking for 20 bytes from a 10-byte file reports ErrIO, and read still holds the 10 bytes
    // that were delivered.
    EXPECT_EQ(file.ReadBin(buffer, 20, &read), ErrIO);  // a short read
    EXPECT_EQ(read, 10u);
    host().failNext("IO::File::Close", 1, ErrIO);
    // A failed Close still leaves the file closed.
    EXPECT_EQ(file.Close(), ErrIO);
    EXPECT_FALSE(file.IsOpen());
    host().failNext("ACAPI_GetOwnResModule", 1, APIERR_GENERAL);
    // A faulted ACAPI_GetOwnResModule returns module 0; the next call gets the real module again.
    EXPECT_EQ(ACAPI_GetOwnResModule(), 0);
    EXPECT_EQ(ACAPI_GetOwnResModule(), module_);
    // Failed calls are counted as well: 2+1, 1+1 and 3+1 calls across the three cases make 9.
    EXPECT_EQ(host().callCount("CDAT"), 9u);
}

// failNth fails only the nth matching call, while failFrom fails the nth call and every later one;
// each name counts only the calls it matches.
TEST_F(HostServicesTest, LaterCallsFailByCountAndEveryNameCountsItsOwnCalls) {
    constexpr GSErrCode kFault = -1234;
    constexpr GSErrCode kOther = -4321;
    struct Step {
        API_DatabaseID selector;
        GSErrCode expected;
    };
    struct Case {
        const char* what;
        std::function<void()> arm;
        std::vector<Step> steps;
    };
    const API_DatabaseID sections = APIDb_GetSectionDatabasesID;
    const API_DatabaseID elevations = APIDb_GetElevationDatabasesID;
    // Steps list, in order, which selector is called and the error expected from it.
    const Case cases[] = {
        {"the second section listing fails, other selectors do not count",
         [] { host().failNth("GSDI", 2, kFault); },
         {{sections, NoError}, {elevations, NoError}, {sections, kFault}, {sections, NoError}}},
        {"the elevation listing fails from its second call on",
         [] { host().failFrom("ACAPI_Database:GEDI", 2, kFault); },
         {{elevations, NoError}, {sections, NoError}, {elevations, kFault}, {elevations, kFault}}},
        {"the first call of a function",
         [] { host().failNth("ACAPI_Database", 1, kFault); },
         {{sections, kFault}, {elevations, NoError}}},
        {"from the first call on, by the selector's name",
         [] { host().failFrom("APIDb_GetElevationDatabasesID", 1, kFault); },
         {{elevations, kFault}, {elevations, kFault}, {sections, NoError}}},
        {"two names count the same calls; each fails once when due",
         [] {
             // ACAPI_Database counts every call, so its third call is the second section listing;
             // GSDI counts only section listings, so its first call is step one.
             host().failNth("ACAPI_Database", 3, kFault);
             host().failNth("GSDI", 1, kOther);
         },
         {{sections, kOther}, {elevations, NoError}, {sections, kFault}, {sections, NoError}}},
    };
    for (const Case& c : cases) {
        // Counting starts when a fault is armed: case three's first ACAPI_Database call after
        // arming fails, even though earlier cases already made such calls.
        host().clearFaults();
        c.arm();
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            GS::Array<API_DatabaseUnId> ids;
            EXPECT_EQ(ACAPI_Database(c.steps[i].selector, nullptr, &ids), c.steps[i].expected)
                << c.what << ", call " << i + 1;
        }
    }
}

// A handler that accepts every command, so installing it can only fail through an armed fault.
GSErrCode acceptCommand(GSHandle /*params*/, GSPtr /*resultData*/, bool /*silentMode*/) {
    return NoError;
}

// The second add-on's registration result is kept here because its register function takes no
// context to report through.
GSErrCode otherRegistration = NoError;

GSErrCode registerOtherService() {
    otherRegistration = ACAPI_Register_SupportedService(FourCC("TEST"), 1);
    return otherRegistration;
}

// Each fault is armed under a function paired with the command code, and it must reach only the
// call that function makes.
TEST_F(HostServicesTest, FaultsOnAModuleCommandNameTheCallThatHandlesIt) {
    // A fault meant for posting a command is not used up by installing its handler, and the
    // other way round; the code alone names no call.
    constexpr GSErrCode kFault = -77;
    struct Case {
        std::string name;
        GSErrCode install;
        GSErrCode post;
    };
    // The registration fault is never used up here because no registration happens in the loop,
    // and the bare code names no call at all.
    const Case cases[] = {{"ACAPI_Install_ModulCommandHandler:TEST", kFault, NoError},
                          {"ACAPI_Command_CallFromEventLoop:TEST", NoError, kFault},
                          {"ACAPI_Register_SupportedService:TEST", NoError, NoError},
                          {"TEST", NoError, NoError}};
    const API_ModulID own{kDeveloper, kLocal};
    for (const Case& c : cases) {
        host().clearFaults();
        host().failNext(c.name, 1, kFault);
        EXPECT_EQ(ACAPI_Install_ModulCommandHandler(FourCC("TEST"), 1, acceptCommand), c.install) << c.name;
        EXPECT_EQ(ACAPI_Command_CallFromEventLoop(&own, FourCC("TEST"), 1, nullptr, false, nullptr), c.post)
            << c.name;
        // This runs the posted command so that nothing is left pending for the next case.
        host().processPending();
    }
    // The post is recorded once per case, the failed one included, making 4.
    EXPECT_EQ(host().callCount("ACAPI_Command_CallFromEventLoop:TEST"), 4u);
    // The bare code never counts as a call name.
    EXPECT_EQ(host().callCount("TEST"), 0u);

    host().clearFaults();
    host().failNext("ACAPI_Install_ModulCommandHandler:TEST", 1, kFault);
    host().failNext("ACAPI_Register_SupportedService:TEST", 1, kFault);
    krx::sim::InProcessAddOn other;
    other.bundlePath = tmp() + "/Other.bundle";
    other.registerInterface = &registerOtherService;
    // The registration fault reaches the second add-on's own register call, yet attaching still
    // returns a module.
    ASSERT_GT(host().attachAddOn(other), 0);
    EXPECT_EQ(otherRegistration, kFault);
}

// The inner calls come to kInner, enough to push the outer call's own record out before it
// returns.
TEST_F(HostServicesTest, CallRecordsStayWithTheirCallPastTheRecordLimit) {
    // An outer call whose inner calls push it out of the record: its result must not land on one of
    // theirs.
    constexpr int kInner = 200000;
    host().clearCalls();
    EXPECT_EQ(ACAPI_CallUndoableCommand("many calls",
                                        [] {
                                            for (int i = 0; i < kInner; ++i) {
                                                ACAPI_GetOwnResModule();
                                            }
                                            return APIERR_GENERAL;
                                        }),
              APIERR_GENERAL);
    const std::vector<krx::sim::CallRecord> calls = host().calls();
    // Of the kInner + 1 calls, the record keeps kInner, and every one of them is an inner call.
    ASSERT_EQ(calls.size(), static_cast<std::size_t>(kInner));
    // The outer call's APIERR_GENERAL must not be written onto any kept inner record.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const krx::sim::CallRecord& r) { return r.result != NoError; }),
              0);
    // callCount goes by the kept records, so the evicted outer call counts as zero.
    EXPECT_EQ(host().callCount("ACAPI_CallUndoableCommand"), 0u);
    // A later outer call that is still in the record carries its own result.
    EXPECT_EQ(ACAPI_CallUndoableCommand("after", [] { return APIERR_BADPARS; }), APIERR_BADPARS);
    EXPECT_EQ(host().calls().back().function, "ACAPI_CallUndoableCommand");
    EXPECT_EQ(host().calls().back().result, APIERR_BADPARS);
}

// isCallName accepts a function, a function with a selector's four-character code when the
// selector belongs to that function, any code after a module command, and a selector by its name
// or its code; it rejects anything else.
TEST(CallNames, NameACallOnlyAsItIsRecorded) {
    using krx::sim::fourCCText;
    // Only the selector's code may follow the colon; its name there, an empty part, or a partial
    // qualified name is refused.
    const struct {
        std::string name;
        bool accepted;
    } cases[] = {
        {"ACAPI_Database:" + fourCCText(APIDb_GetCurrentWindowID), true},
        {"ACAPI_Element_Tool:" + fourCCText(APITool_Lock), true},
        {"ACAPI_Command_CallFromEventLoop:ABCD", true},  // a module command's code is the add-on's
        {"IO::File::Open", true},
        {"APIEnv_GetStorySettingsID", true},
        {fourCCText(APIEnv_GetStorySettingsID), true},
        // A selector of another function, under its own code.
        {"ACAPI_Database:" + fourCCText(APIEnv_GetStorySettingsID), false},
        {"ACAPI_Element_Tool:" + fourCCText(APIDb_GetCurrentWindowID), false},
        {"ACAPI_Element_Get:" + fourCCText(APIDb_GetCurrentWindowID), false},  // takes no selector
        {"IO::File::Open:" + fourCCText(APIDb_GetCurrentWindowID), false},
        {"ACAPI_Database:", false},
        {"ACAPI_Database:APIDb_GetCurrentWindowID", false},  // the code, not the selector's name
        {"ACAPI_Command_CallFromEventLoop:", false},
        {":" + fourCCText(APIDb_GetCurrentWindowID), false},
        {"IO::File", false},
        {"File::Open", false},
        {"", false},
    };
    // The trace names the failing case, since one loop checks every name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(krx::sim::isCallName(c.name), c.accepted);
    }
}

TEST_F(HostServicesTest, LeakReportListsWhatWasHandedOutAndNeverReleased) {
    API_StoryInfo stories{};
    ASSERT_EQ(ACAPI_Environment(APIEnv_GetStorySettingsID, &stories), NoError);
    // The simulated project has two stories, so the story data handle is a live block of two
    // API_StoryType entries.
    ASSERT_EQ(stories.lastStory - stories.firstStory + 1, 2);
    EXPECT_EQ(GS::UniString((*stories.data)[1].uName), "First Floor");
    GSHandle list = nullptr;
    ASSERT_EQ(ACAPI_Goodies(APIAny_InitMDCLParameterListID, &list), NoError);
    API_MDCLParameter par{};
    par.name = "x";
    par.type = MDCLPar_float;
    par.float_par = 1.5;
    ASSERT_EQ(ACAPI_Goodies(APIAny_AddMDCLParameterID, list, &par), NoError);

    // Both the handle and the parameter list are still held, so each appears in the report once.
    krx::sim::LeakReport report = host().leaks();
    EXPECT_EQ(report.handles, 1u);
    EXPECT_EQ(report.parameterLists, 1u);
    ASSERT_EQ(report.lines.size(), 2u);
    // Handles and parameter lists share one numbering counter, which is why the list is #2.
    EXPECT_EQ(report.lines[0], "handle #1 of " + std::to_string(2 * sizeof(API_StoryType)) + " bytes");
    EXPECT_EQ(report.lines[1], "parameter list #2 with 1 parameters");

    BMKillHandle(reinterpret_cast<GSHandle*>(&stories.data));
    ACAPI_Goodies(APIAny_FreeMDCLParameterListID, &list);
    EXPECT_EQ(list, nullptr);
    // After both releases the report is empty.
    EXPECT_TRUE(host().leaks().empty());
    // Releasing what is not a live block is kept as a fault the report shows, for the real host
    // would crash there.
    API_Guid cut{};
    // This cut plane supplies the memo used by the last misuse case.
    ASSERT_EQ(createCutPlane(0, 0, 10, 0, &cut), NoError);
    struct Misuse {
        const char* what;
        std::function<GSErrCode()> release;
        GSErrCode result;
        std::string line;
    };
    // Each misuse adds one line to the report, and lines accumulate, so expected grows by one for
    // every case.
    const Misuse misuses[] = {
        {"a list freed that is no list",
         [&] {
             // The address of a local struct was never handed out as a list, so freeing it is
             // refused with APIERR_BADPARS.
             GSHandle stale = reinterpret_cast<GSHandle>(&par);
             return ACAPI_Goodies(APIAny_FreeMDCLParameterListID, &stale);
         },
         APIERR_BADPARS, "misuse: APIAny_FreeMDCLParameterListID of a block that is no list"},
        {"a list freed twice",
         [] {
             GSHandle twice = nullptr;
             EXPECT_EQ(ACAPI_Goodies(APIAny_InitMDCLParameterListID, &twice), NoError);
             GSHandle copy = twice;
             EXPECT_EQ(ACAPI_Goodies(APIAny_FreeMDCLParameterListID, &twice), NoError);
             // The copy still points at the list freed one line earlier, so the second free is the
             // misuse.
             return ACAPI_Goodies(APIAny_FreeMDCLParameterListID, &copy);
         },
         APIERR_BADPARS, "misuse: APIAny_FreeMDCLParameterListID of a block that is no list"},
        {"a handle killed twice",
         [] {
             GSHandle twice = BMAllocateHandle(4, 0, 0);
             GSHandle copy = twice;
             EXPECT_EQ(BMKillHandle(&twice), NoError);
             // The second kill of the same handle returns ErrParam and is recorded as a misuse.
             return BMKillHandle(&copy);
         },
         ErrParam, "misuse: BMKillHandle of a block that is no live handle"},
        {"a pointer never the host's",
         [&] {
             GSPtr foreign = reinterpret_cast<GSPtr>(&par);
             // A stack address was never allocated by the host, so killing it as a pointer is a
             // misuse.
             return BMKillPtr(&foreign);
         },
         ErrParam, "misuse: BMKillPtr of a block that is no live pointer"},
        {"a memo disposed twice",
         [&] {
             API_ElementMemo memo{};
             EXPECT_EQ(ACAPI_Element_GetMemo(cut, &memo, APIMemoMask_SectionSegment), NoError);
             EXPECT_NE(memo.sectionSegmentMainCoords, nullptr);
             API_ElementMemo copy = memo;
             EXPECT_EQ(ACAPI_DisposeElemMemoHdls(&memo), NoError);
             // Disposing a memo twice still returns NoError; the misuse shows only as a line in
             // the report.
             return ACAPI_DisposeElemMemoHdls(&copy);
         },
         NoError, "misuse: ACAPI_DisposeElemMemoHdls of a memo block that is no longer live"},
    };
    std::vector<std::string> expected;
    for (const Misuse& m : misuses) {
        SCOPED_TRACE(m.what);
        EXPECT_EQ(m.release(), m.result);
        expected.push_back(m.line);
        EXPECT_EQ(host().leaks().lines, expected);
    }
    // Reset clears the recorded misuse lines and the cut plane before the fixture's teardown.
    host().reset();
}

TEST_F(HostServicesTest, ABlockHoldsExactlyItsSizeAndIsClearedOnlyWhenItsCallSaysSo) {
    struct Case {
        const char* what;
        GSFlags flags;
        char unwritten;  // what a byte nobody wrote reads as
    };
    // Bytes that were never written read as 0xA5 unless ALLOCATE_CLEAR is given, in which case
    // they read as zero.
    const Case cases[] = {{"without flags", 0, '\xA5'}, {"cleared", ALLOCATE_CLEAR, '\0'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GSHandle handle = BMAllocateHandle(6, c.flags, 0);
        GSPtr ptr = BMAllocatePtr(5, c.flags, 0);
        ASSERT_NE(handle, nullptr);
        ASSERT_NE(ptr, nullptr);
        EXPECT_EQ(BMGetHandleSize(handle), 6);
        EXPECT_EQ(BMGetPtrSize(ptr), 5);
        EXPECT_EQ(std::string(*handle, 6), std::string(6, c.unwritten));
        EXPECT_EQ(std::string(ptr, 5), std::string(5, c.unwritten));

        std::memcpy(*handle, "abcdef", 6);
        // Growing a block keeps the same handle and the old bytes, and the three new bytes follow
        // the same flag rule.
        ASSERT_EQ(BMReallocHandle(handle, 9, c.flags, 0), handle);
        EXPECT_EQ(std::string(*handle, 9), "abcdef" + std::string(3, c.unwritten));
        // Shrinking keeps the leading bytes and the size becomes exactly 2.
        ASSERT_EQ(BMReallocHandle(handle, 2, c.flags, 0), handle);
        EXPECT_EQ(BMGetHandleSize(handle), 2);
        EXPECT_EQ(std::string(*handle, 2), "ab");
        EXPECT_EQ(BMKillHandle(&handle), NoError);
        EXPECT_EQ(BMKillPtr(&ptr), NoError);
    }

    // Blocks of no bytes are still blocks, each of its own and released on its own.
    GSHandle handles[] = {BMAllocateHandle(0, 0, 0), BMAllocateHandle(0, ALLOCATE_CLEAR, 0)};
    // Zero-byte pointers are distinct as well, so each one can be released separately.
    GSPtr ptrs[] = {BMAllocatePtr(0, 0, 0), BMAllocatePtr(0, ALLOCATE_CLEAR, 0)};
    ASSERT_TRUE(handles[0] != nullptr && handles[1] != nullptr && ptrs[0] != nullptr && ptrs[1] != nullptr);
    // Two zero-byte handles must still point at different storage.
    EXPECT_NE(*handles[0], *handles[1]);
    EXPECT_NE(ptrs[0], ptrs[1]);
    // All four empty blocks are live and each has its own line in the leak report.
    EXPECT_EQ(host().leaks().lines.size(), 4u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(BMGetHandleSize(handles[i]), 0);
        EXPECT_EQ(BMKillHandle(&handles[i]), NoError);
        EXPECT_EQ(BMKillPtr(&ptrs[i]), NoError);
    }
    EXPECT_TRUE(host().leaks().empty());
}

#if defined(__SANITIZE_ADDRESS__)
// Nothing hides a read past a block's end: the add-on's bounds are checked where it meets the host.
TEST_F(HostServicesTest, AReadPastABlocksEndIsCaught) {
    // In the threadsafe style the child re-executes the test binary and runs only this test
    // instead of forking the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto readPastEnd = [](GSSize size, GSFlags flags) {
        GSHandle handle = BMAllocateHandle(size, flags, 0);
        // This reads the byte at index size, one past the last byte of the block.
        volatile char beyond = (*handle)[size];
        (void)beyond;
    };
    EXPECT_DEATH(readPastEnd(4, ALLOCATE_CLEAR), "heap-buffer-overflow");
    // A size of 37 is not a multiple of any word size, so the read must be caught at the exact end
    // rather than at a rounded-up one.
    EXPECT_DEATH(readPastEnd(37, 0), "heap-buffer-overflow");
}
#endif

TEST_F(HostServicesTest, ParameterListsAreReadByNameAndType) {
    GSHandle list = nullptr;
    ASSERT_EQ(ACAPI_Goodies(APIAny_InitMDCLParameterListID, &list), NoError);
    std::string text = "{00000000-0000-0000-0000-000000000001}";
    API_MDCLParameter add{};
    add.name = "sectionUUID";
    add.type = MDCLPar_string;
    add.string_par = text.c_str();
    ASSERT_EQ(ACAPI_Goodies(APIAny_AddMDCLParameterID, list, &add), NoError);
    // If the host had kept only the pointer, the value read back below would now be all x.
    text.assign(text.size(), 'x');  // the host keeps its own copy
    // A second add under a name the list already holds is refused with APIERR_BADNAME, so the
    // count stays at one.
    EXPECT_EQ(ACAPI_Goodies(APIAny_AddMDCLParameterID, list, &add), APIERR_BADNAME);

    API_MDCLParameter get{};
    get.name = "sectionUUID";
    ASSERT_EQ(ACAPI_Goodies(APIAny_GetMDCLParameterID, list, &get), NoError);
    EXPECT_EQ(get.type, MDCLPar_string);
    EXPECT_STREQ(get.string_par, "{00000000-0000-0000-0000-000000000001}");
    // Resetting get keeps the type and value of the earlier lookup from being mistaken for this
    // one's result.
    get = {};
    get.name = "missing";
    EXPECT_EQ(ACAPI_Goodies(APIAny_GetMDCLParameterID, list, &get), APIERR_BADNAME);
    Int32 count = 0;
    ASSERT_EQ(ACAPI_Goodies(APIAny_GetMDCLParameterNumID, list, &count), NoError);
    EXPECT_EQ(count, 1);

    // Posting to a module nobody has, or a command the add-on does not offer, leaves the list here.
    const API_ModulID nobody{1, 2};
    const API_ModulID own{kDeveloper, kLocal};
    // Posting to an unknown module is refused before any list ownership passes.
    EXPECT_EQ(ACAPI_Command_CallFromEventLoop(&nobody, FourCC("TEST"), 1, list, false, nullptr),
              APIERR_MODULNOTINSTALLED);
    // The add-on registered TEST only at version 1, so version 2 is refused as unsupported.
    EXPECT_EQ(ACAPI_Command_CallFromEventLoop(&own, FourCC("TEST"), 2, list, false, nullptr),
              APIERR_MODULCMDNOTSUPPORTED);
    // After both refusals the list is still the caller's and still counted as live.
    EXPECT_EQ(host().leaks().parameterLists, 1u);
    // Posted without a callback and without a handler: the host runs nothing and frees the list.
    ASSERT_EQ(ACAPI_Command_CallFromEventLoop(&own, FourCC("TEST"), 1, list, false, nullptr), NoError);
    // processPending reports one command handled; with no handler installed it frees the list
    // instead of running anything.
    EXPECT_EQ(host().processPending(), 1u);
    EXPECT_TRUE(host().leaks().empty());
}

TEST_F(HostServicesTest, ImageInformationReadsTheRealFile) {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::string tiff = tmp() + "/tile.tif";
    const std::string png = tmp() + "/tile.png";
    ASSERT_TRUE(image.save(QString::fromStdString(tiff), "TIFF"));
    ASSERT_TRUE(image.save(QString::fromStdString(png), "PNG"));
    const std::string fake = tmp() + "/fake.tif";
    std::ofstream(fake) << "not an image";
    const std::string empty = tmp() + "/empty.tif";
    // The temporary stream creates a file of zero bytes and closes it at once.
    std::ofstream{empty};

    struct Case {
        std::string path;
        GSErrCode expected;
    };
    // The real TIFF and PNG report their size; an unreadable file or an empty one is not an image;
    // a missing path gives ErrFileNotFound.
    const Case cases[] = {{tiff, NoError},
                          {png, NoError},
                          {fake, ErrNotAnImage},
                          {empty, ErrNotAnImage},
                          {tmp() + "/missing.tif", ErrFileNotFound}};
    for (const Case& c : cases) {
        UInt32 width = 0;
        UInt32 height = 0;
        EXPECT_EQ(GX::ImageBase::GetFileInfo(IO::Location(c.path.c_str()), &width, &height), c.expected)
            << c.path;
        if (c.expected == NoError) {
            EXPECT_EQ(width, 4u);
            EXPECT_EQ(height, 3u);
        }
    }
}

TEST_F(HostServicesTest, ProjectFileKeepsImportedSectionsAndOpeningNotifies) {
    API_Guid cut{};
    ASSERT_EQ(createCutPlane(0, 0, 10, 0, &cut), NoError);
    API_ElementUserData data{};
    data.dataVersion = 1;
    data.platformSign = GS_ACT_PLATFORM_SIGN;
    data.flags = 12;
    data.dataHdl = BMAllocateHandle(3, 0, 0);
    // The two characters plus their terminator make the 3 bytes, so STREQ can read the data back
    // later.
    std::memcpy(*data.dataHdl, "u1", 3);
    API_Elem_Head head{};
    head.guid = cut;
    ASSERT_EQ(ACAPI_CallUndoableCommand("tag", [&] { return ACAPI_Element_SetUserData(&head, &data); }),
              NoError);
    // The handle is killed right after storing, so the read-back below shows the host kept its own
    // copy.
    BMKillHandle(&data.dataHdl);
    IO::Location library(tmp().c_str());
    ASSERT_EQ(ACAPI_Environment(APIEnv_AddLibrariesID, &library), NoError);
    // The state is captured after all changes so that the round trip through the file can be
    // compared in full.
    const QJsonObject saved = projectState();
    const std::string file = tmp() + "/project.json";
    ASSERT_EQ(host().saveProject(file), NoError);

    host().newProject(false);
    // A new project without a template has no elements.
    EXPECT_TRUE(host().project().elements.empty());
    ASSERT_EQ(host().openProject(file), NoError);
    EXPECT_EQ(projectState(), saved);
    // Opening a file leaves the undo list empty.
    EXPECT_TRUE(host().undoNames().empty());
    // A failed open returns ErrFileNotFound, and the tag check below then reads the project opened
    // just before.
    ASSERT_EQ(host().openProject(tmp() + "/missing.json"), ErrFileNotFound);

    // The tag reads back as it was written.
    API_ElementUserData back{};
    ASSERT_EQ(ACAPI_Element_GetUserData(&head, &back), NoError);
    // The platform sign is checked against GS_MAC_PLATFORM_SIGN, while the data, size and
    // terminator come back as they were written.
    EXPECT_EQ(back.platformSign, GS_MAC_PLATFORM_SIGN);
    EXPECT_EQ(BMGetHandleSize(back.dataHdl), 3);
    EXPECT_STREQ(*back.dataHdl, "u1");
    BMKillHandle(&back.dataHdl);
}

TEST_F(HostServicesTest, SnapshotIsStableAndShowsTheWholeState) {
    ASSERT_EQ(createCutPlane(0, 0, 10, 0), NoError);
    DBPrintf("DatabaseControl :: %s", "hello");
    const std::string first = host().snapshotJson();
    // Two snapshots of an unchanged host must be identical strings, so snapshots can be compared
    // as text.
    EXPECT_EQ(host().snapshotJson(), first);
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(first)).object();
    const QJsonObject cut = root["project"].toObject()["elements"].toArray().at(0).toObject();
    EXPECT_EQ(cut["type"].toString(), "cutPlane");
    EXPECT_EQ(cut["section"].toObject()["refId"].toString(), "Korvex");
    EXPECT_EQ(cut["section"].toObject()["markerField152"].toInt(), 1);
    EXPECT_EQ(root["undo"].toArray().at(0).toString(), "Creating Korvex Section");
    EXPECT_EQ(root["debugOutput"].toArray().last().toString(), "DatabaseControl :: hello");
    EXPECT_EQ(root["menus"].toArray().at(0).toObject()["text"].toString(), "Item");
    // After one cut plane the project lists three databases.
    EXPECT_EQ(root["project"].toObject()["databases"].toArray().size(), 3);
    // These top-level sections must exist even when empty, so readers of the snapshot can rely on
    // finding them.
    for (const char* key : {"addOns", "leaks", "pendingCommands"}) {
        EXPECT_TRUE(root.contains(key)) << key;
    }
    for (const char* key :
         {"stories", "layers", "groups", "currentWindow", "projection", "ghosts", "libraries"}) {
        EXPECT_TRUE(root["project"].toObject().contains(key)) << key;
    }
}

// Releases the host makes inside its own calls must neither use up armed faults nor appear as the
// add-on's calls.
TEST_F(HostServicesTest, TheHostsOwnReleasesAreNotTheAddOnsCalls) {
    ASSERT_EQ(createCutPlane(0, 0, 10, 0), NoError);
    const API_Guid cut = host().project().elementsOf(API_CutPlaneID, host().project().floorPlanId).front();
    API_ElementMemo memo{};
    ASSERT_EQ(ACAPI_Element_GetMemo(cut, &memo, APIMemoMask_SectionSegment), NoError);
    ASSERT_NE(memo.sectionSegmentDistCoords, nullptr);
    host().failNext("BMKillPtr", 1, ErrParam);
    host().failNext("BMKillHandle", 1, ErrParam);
    // Clearing the record first makes the callCount below cover only the dispose.
    host().clearCalls();
    EXPECT_EQ(ACAPI_DisposeElemMemoHdls(&memo), NoError);
    EXPECT_EQ(memo.sectionSegmentMainCoords, nullptr);
    EXPECT_EQ(memo.sectionSegmentDistCoords, nullptr);
    EXPECT_TRUE(host().leaks().empty());
    // The dispose freed its blocks without a recorded BMKillPtr call.
    EXPECT_EQ(host().callCount("BMKillPtr"), 0u);
    // The faults are still there for the add-on's own releases.
    GSPtr ptr = BMAllocatePtr(8, 0, 0);
    // The armed fault is used here, and because the block stays live the second kill frees it,
    // which leaves the report empty.
    EXPECT_EQ(BMKillPtr(&ptr), ErrParam);
    EXPECT_EQ(BMKillPtr(&ptr), NoError);
    GSHandle handle = BMAllocateHandle(8, 0, 0);
    EXPECT_EQ(BMKillHandle(&handle), ErrParam);
    EXPECT_EQ(BMKillHandle(&handle), NoError);
    EXPECT_TRUE(host().leaks().empty());
}

TEST_F(HostServicesTest, TheZoomBoxIsKeptAsGiven) {
    // A normal box, a reversed box and one with negative corners are each kept without being
    // reordered.
    const API_Box boxes[] = {{0, 0, 10, 5}, {10, 8, 0, 0}, {-1, 5, 3, -2}};
    for (const API_Box& given : boxes) {
        API_Box box = given;
        ASSERT_EQ(ACAPI_Database(APIDb_SetZoomID, &box), NoError);
        // The zoom is optional, so a database that never had one set has none.
        const std::optional<API_Box> kept = host().project().database(host().project().floorPlanId)->zoom;
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(std::vector<double>({kept->xMin, kept->yMin, kept->xMax, kept->yMax}),
                  std::vector<double>({given.xMin, given.yMin, given.xMax, given.yMax}));
        // The floor plan is the first database in the snapshot.
        const QJsonObject floorPlan = projectState()["databases"].toArray().at(0).toObject();
        EXPECT_EQ(floorPlan["zoom"].toObject()["xMin"].toDouble(), given.xMin);
    }
}

// Handler order is recorded here so the test can see which menu handler actually ran.
std::vector<std::string> menuHandlers;

GSErrCode firstMenuHandler(const API_MenuParams* /*params*/) {
    menuHandlers.push_back("first");
    return NoError;
}

GSErrCode secondMenuHandler(const API_MenuParams* /*params*/) {
    menuHandlers.push_back("second");
    return NoError;
}

// The second add-on registers the same menu resource id, 2, that the fixture's add-on registered.
GSErrCode registerSameMenu() {
    return ACAPI_Register_Menu(2, 0, MenuCode_UserDef, Menu_Flag_None);
}

// This handler is installed during initialize, after registration, so it is bound to the second
// add-on's menu.
GSErrCode installSecondHandler() {
    return ACAPI_Install_MenuHandler(2, secondMenuHandler);
}

TEST_F(HostServicesTest, OfTwoMenusWithOneIdTheFirstRegisteredIsTheOneChosenAndShown) {
    menuHandlers.clear();
    ASSERT_EQ(ACAPI_Install_MenuHandler(2, firstMenuHandler), NoError);
    const std::string other = tmp() + "/Second.bundle";
    std::filesystem::create_directories(other + "/Contents/Resources");
    std::ofstream(other + "/Contents/Resources/Second.grc") << "'STR#' 2 \"menu\" {\n\"Second item\"\n}\n";
    krx::sim::InProcessAddOn second;
    second.bundlePath = other;
    second.registerInterface = &registerSameMenu;
    second.initialize = &installSecondHandler;
    ASSERT_GT(host().attachAddOn(second), 0);
    // Both registrations are listed, even though they share one id.
    ASSERT_EQ(host().menuItems().size(), 2u);

    ASSERT_TRUE(host().menuItem(2, 1).has_value());
    // The lookup by id resolves to the first add-on's module and its own menu text.
    EXPECT_EQ(host().menuItem(2, 1)->module, module_);
    EXPECT_EQ(host().menuItem(2, 1)->text, "Item");
    EXPECT_EQ(host().selectMenuItem(2, 1), NoError);
    // Selecting the item runs only the first add-on's handler.
    EXPECT_EQ(menuHandlers, std::vector<std::string>{"first"});
}

}  // namespace
