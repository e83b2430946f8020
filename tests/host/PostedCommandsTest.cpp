// Module commands as the host received them: readable while they wait and after they ran, and
// owned by the host from a successful post on, also when it quits before running them.
#include <cstring>

#include "tests/host/HostFixture.hpp"

namespace {

using krx::sim::MDCLParameterValue;
using krx::sim::PostedCommandRecord;
using krx::test::HostFixture;

// Filled by the handler and cleared in SetUp, so each test compares it against exactly the names
// it caused to be handled, e.g. {"Alpha"}.
std::vector<std::string> handled;  // names of the string parameter "name", in the order handled

// Handler for TEST version 1. It reads the string entry "name" and records it. A list without that
// entry, and a post with no list at all, get APIERR_BADPARS, which the host keeps as that
// command's result.
GSErrCode handler(GSHandle params, GSPtr /*resultData*/, bool /*silentMode*/) {
    API_MDCLParameter par{};
    par.name = "name";
    if (ACAPI_Goodies(APIAny_GetMDCLParameterID, params, &par) != NoError) {
        return APIERR_BADPARS;
    }
    handled.push_back(par.string_par);
    return NoError;
}

// Callback for posts that carry a list. Freeing the list here hands it back, so the leak checks at
// the end of the tests find nothing for these lists.
void freeList(GSHandle* params, GSPtr /*resultData*/, GSErrCode /*result*/) {
    ACAPI_Goodies(APIAny_FreeMDCLParameterListID, params);
}

class PostedCommandsTest : public HostFixture {
protected:
    // The vector is shared by every test in this file, so it is cleared after the base SetUp to
    // keep one test's names out of the next.
    void SetUp() override {
        HostFixture::SetUp();
        handled.clear();
    }

    // Adds one entry per element, in order, each through a copy so the caller's entries stay as
    // they are. Failures are non-fatal expectations tagged with the entry's name, and the list is
    // returned anyway; it stays the caller's until a successful post.
    static GSHandle newList(const std::vector<API_MDCLParameter>& entries) {
        GSHandle list = nullptr;
        EXPECT_EQ(ACAPI_Goodies(APIAny_InitMDCLParameterListID, &list), NoError);
        for (const API_MDCLParameter& entry : entries) {
            API_MDCLParameter copy = entry;
            EXPECT_EQ(ACAPI_Goodies(APIAny_AddMDCLParameterID, list, &copy), NoError) << entry.name;
        }
        return list;
    }

    static API_MDCLParameter entry(const char* name, Int32 type) {
        API_MDCLParameter par{};
        par.name = name;
        par.type = type;
        return par;
    }

    // Posts TEST version 1 to this add-on's own module in silent mode, with freeList as the
    // default callback. Passing nullptr posts without a callback, which the record shows as
    // withCallback false.
    static GSErrCode post(GSHandle list, APICommandCallBackProc* callback = freeList) {
        const API_ModulID own{kDeveloper, kLocal};
        return ACAPI_Command_CallFromEventLoop(&own, FourCC("TEST"), 1, list, true, callback);
    }
};

// The first post carries six entries: one per type, plus a second pointer left null. The second
// post carries none. Both are checked while they wait and again after the loop ran them.
TEST_F(PostedCommandsTest, EveryEntryOfAPostedListCanBeReadWhileItWaitsAndAfterItRan) {
    ASSERT_EQ(ACAPI_Install_ModulCommandHandler(FourCC("TEST"), 1, handler), NoError);
    int object = 0;
    API_MDCLParameter name = entry("name", MDCLPar_string);
    name.string_par = "Alpha";
    API_MDCLParameter count = entry("count", MDCLPar_int);
    count.int_par = -25;
    API_MDCLParameter x = entry("World_03", MDCLPar_float);
    x.float_par = 0.1;
    API_MDCLParameter flag = entry("isPerspectiveCam", MDCLPar_bool);
    flag.bool_par = true;
    API_MDCLParameter pointer = entry("section", MDCLPar_pointer);
    pointer.ptr_par = &object;
    // No ptr_par is set, so the value-initialised pointer is null, and the record shows it as the
    // text "null".
    API_MDCLParameter none = entry("nothing", MDCLPar_pointer);
    ASSERT_EQ(post(newList({name, count, x, flag, pointer, none})), NoError);
    ASSERT_EQ(post(nullptr, nullptr), NoError);  // without a list: the handler refuses it

    struct Expected {
        const char* name;
        Int32 type;
        std::string text;
    };
    // The expected names, types and texts in posting order, which the record keeps. The text for
    // "section" is never compared because its pointer is non-null; that entry is checked by
    // address instead.
    const Expected expected[] = {
        {"name", MDCLPar_string, "Alpha"},  {"count", MDCLPar_int, "-25"},
        {"World_03", MDCLPar_float, "0.1"}, {"isPerspectiveCam", MDCLPar_bool, "true"},
        {"section", MDCLPar_pointer, ""},   {"nothing", MDCLPar_pointer, "null"}};
    // Only status and result differ between the waiting snapshot and the ran snapshot. The
    // parameters must therefore stay readable after the handler ran and freeList freed the list.
    const auto check = [&](PostedCommandRecord::Status status, GSErrCode result, const char* when) {
        const std::vector<PostedCommandRecord> posted = host().postedCommands();
        ASSERT_EQ(posted.size(), 2u) << when;
        const PostedCommandRecord& first = posted[0];
        EXPECT_EQ(first.code, "TEST") << when;
        EXPECT_EQ(first.cmdVersion, 1) << when;
        EXPECT_EQ(first.target, module_) << when;
        EXPECT_TRUE(first.silentMode && first.withCallback && first.withParameterList) << when;
        EXPECT_EQ(first.status, status) << when;
        EXPECT_EQ(first.result, result) << when;
        ASSERT_EQ(first.parameters.size(), std::size(expected)) << when;
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            const MDCLParameterValue& p = first.parameters[i];
            EXPECT_EQ(p.name, expected[i].name) << when;
            EXPECT_EQ(p.type, expected[i].type) << p.name << " " << when;
            // A non-null pointer's text is skipped because its printed form depends on the address
            // of the local object.
            if (p.type != MDCLPar_pointer || p.pointerValue == nullptr) {
                EXPECT_EQ(p.valueText(), expected[i].text) << p.name << " " << when;
            }
        }
        // Lookup by name: "section" keeps the exact address of object, and an unknown name yields
        // nullptr rather than failing.
        ASSERT_NE(first.parameter("section"), nullptr);
        EXPECT_EQ(first.parameter("section")->pointerValue, &object);
        EXPECT_EQ(first.parameter("count")->intValue, -25);
        EXPECT_EQ(first.parameter("missing"), nullptr);
        // The second post had neither a list nor a callback, so its record holds no parameters.
        EXPECT_FALSE(posted[1].withParameterList || posted[1].withCallback) << when;
        EXPECT_TRUE(posted[1].parameters.empty()) << when;
    };
    check(PostedCommandRecord::Status::Waiting, NoError, "waiting");
    // processPending returns how many commands it ran; here that is both posts.
    ASSERT_EQ(host().processPending(), 2u);
    check(PostedCommandRecord::Status::Ran, NoError, "after running");
    // The listless post ran too, and the handler's APIERR_BADPARS became its result, so only
    // "Alpha" reached the handled names.
    EXPECT_EQ(host().postedCommands()[1].result, APIERR_BADPARS);
    EXPECT_EQ(handled, std::vector<std::string>{"Alpha"});

    // A refused post is not a posted command; clearing forgets what was posted.
    const API_ModulID nobody{1, 2};
    // A post to a module that is not installed is refused with APIERR_MODULNOTINSTALLED and adds
    // nothing to the record, which stays at two entries.
    EXPECT_EQ(ACAPI_Command_CallFromEventLoop(&nobody, FourCC("TEST"), 1, nullptr, false, nullptr),
              APIERR_MODULNOTINSTALLED);
    EXPECT_EQ(host().postedCommands().size(), 2u);
    host().clearPostedCommands();
    EXPECT_TRUE(host().postedCommands().empty());
    // freeList returned both lists after they ran, so clearing the record leaves no leak behind.
    EXPECT_TRUE(host().leaks().empty());
}

// With no handler installed, running the post yields APIERR_MODULCMDNOTSUPPORTED, yet its status
// is Ran, not Discarded.
TEST_F(PostedCommandsTest, WhyACommandRanNoHandlerIsItsResult) {
    // The fixture's add-on offers TEST but installs no handler until told to.
    ASSERT_EQ(post(nullptr, nullptr), NoError);
    host().processPending();
    EXPECT_EQ(host().postedCommands().back().result, APIERR_MODULCMDNOTSUPPORTED);
    EXPECT_EQ(host().postedCommands().back().status, PostedCommandRecord::Status::Ran);
}

// Three lists exist at quit: two were posted and never ran, one was never posted. Only the
// unposted one counts as a leak.
TEST_F(PostedCommandsTest, ListsOfCommandsQueuedAtQuitAreTheHostsAndAListNeverPostedIsALeak) {
    ASSERT_EQ(ACAPI_Install_ModulCommandHandler(FourCC("TEST"), 1, handler), NoError);
    API_MDCLParameter name = entry("name", MDCLPar_string);
    name.string_par = "queued";
    ASSERT_EQ(post(newList({name})), NoError);
    // This post has no callback, so nothing in the test frees its list; the host owns it from the
    // successful post on.
    ASSERT_EQ(post(newList({name}), nullptr), NoError);
    // This list is never posted, so it stays the test's own and is freed only after quit.
    GSHandle kept = newList({});

    // quit discards both waiting commands without running them, so the handler never sees
    // "queued". It then reports whatever parameter lists are still allocated.
    const krx::sim::LeakReport report = host().quit();
    EXPECT_EQ(report.parameterLists, 1u);
    ASSERT_EQ(report.lines.size(), 1u);
    // The kept list is the third list created in this test, and the report names it with that
    // number and its 0 parameters.
    EXPECT_EQ(report.lines[0], "parameter list #3 with 0 parameters");
    EXPECT_EQ(host().pendingCommands(), 0u);
    EXPECT_TRUE(handled.empty());
    for (const PostedCommandRecord& posted : host().postedCommands()) {
        EXPECT_EQ(posted.status, PostedCommandRecord::Status::Discarded);
    }
    // Freeing the kept list after quit clears the last leak, so leaks() comes back empty.
    ACAPI_Goodies(APIAny_FreeMDCLParameterListID, &kept);
    EXPECT_TRUE(host().leaks().empty());
}

}  // namespace
