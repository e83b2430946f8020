// Module-command parameter lists as handlers read them, the completion callback, and undo entries.
#include <functional>
#include <stdexcept>

#include "model-operations/CommandParameters.hpp"
#include "model-operations/HandlerGuard.hpp"
#include "model-operations/UndoableCommand.hpp"
#include "tests/model-operations/ModelOperationsFixture.hpp"

namespace {

using krx::test::ModelOperationsFixture;

class CommandParametersTest : public ModelOperationsFixture {
protected:
    // Creates an empty parameter list through the host. A refused init fails the test but still
    // returns the handle, possibly null, so the caller carries on with it.
    static GSHandle newList() {
        GSHandle list = nullptr;
        EXPECT_EQ(ACAPI_Goodies(APIAny_InitMDCLParameterListID, &list), NoError);
        return list;
    }
    // Releases a list made by newList. Every test that builds a list ends with this call because
    // the fixture host counts parameter lists that are never freed.
    static void freeList(GSHandle& list) { ACAPI_Goodies(APIAny_FreeMDCLParameterListID, &list); }
};

// One list holds a float, a string, a pointer and a second float. Each value must read back only
// through the getter of its own type, and only under its exact name.
TEST_F(CommandParametersTest, EachValueIsReadBackOnlyByItsNameAndType) {
    GSHandle list = newList();
    char section[] = "a section copy";
    const std::string viewName = "World_00";
    ASSERT_TRUE(AddFloatMDCLParameter(list, "origoPosX", -1.25));
    ASSERT_TRUE(AddStringMDCLParameter(list, "sectionUUID", "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}"));
    ASSERT_TRUE(AddPtrMDCLParameter(list, "section", section));
    ASSERT_TRUE(AddFloatMDCLParameter(list, viewName.c_str(), 0.5));
    // A name can be given once per list; the second addition is refused.
    EXPECT_FALSE(AddFloatMDCLParameter(list, "origoPosX", 2.0));

    // Each output starts at a sentinel value, so a successful get is seen to overwrite it and a
    // failed get is seen to keep it.
    double number = 99.0;
    std::string text = "kept";
    char* pointer = nullptr;
    EXPECT_TRUE(GetFloatMDCLParameter(list, "origoPosX", number));
    EXPECT_EQ(number, -1.25);
    EXPECT_TRUE(GetFloatMDCLParameter(list, "World_00", number));
    EXPECT_EQ(number, 0.5);
    EXPECT_TRUE(GetStringMDCLParameter(list, "sectionUUID", text));
    EXPECT_EQ(text, "{3F2504E0-4F89-11D3-9A0C-0305E82C3301}");
    EXPECT_TRUE(GetPtrMDCLParameter(list, "section", pointer));
    EXPECT_EQ(pointer, section);

    // A missing name, or a name present with another type, leaves the output as it was.
    struct Miss {
        const char* name;
    };
    // The float getter must refuse an absent name, a name holding a string and a name holding a
    // pointer.
    for (const Miss& miss : {Miss{"origoPosZ"}, Miss{"sectionUUID"}, Miss{"section"}}) {
        number = 7.0;
        EXPECT_FALSE(GetFloatMDCLParameter(list, miss.name, number)) << miss.name;
        EXPECT_EQ(number, 7.0);
    }
    // "sectionuuid" differs from "sectionUUID" only in case, so this shows that names are matched
    // case-sensitively.
    for (const Miss& miss : {Miss{"sectionuuid"}, Miss{"origoPosX"}, Miss{"section"}}) {
        text = "kept";
        EXPECT_FALSE(GetStringMDCLParameter(list, miss.name, text)) << miss.name;
        EXPECT_EQ(text, "kept");
    }
    // "sectio" is a prefix of "section", so a name must match whole. The sentinel section + 1
    // differs from every pointer stored in the list.
    for (const Miss& miss : {Miss{"sectio"}, Miss{"origoPosX"}, Miss{"sectionUUID"}}) {
        pointer = section + 1;
        EXPECT_FALSE(GetPtrMDCLParameter(list, miss.name, pointer)) << miss.name;
        EXPECT_EQ(pointer, section + 1);
    }
    freeList(list);
}

// Numeric text is never converted: "3.0" stored as a string under origoPosZ makes the float getter
// fail, and z keeps -1.0.
TEST_F(CommandParametersTest, AFloatAddedAsAStringCountsAsMissing) {
    GSHandle list = newList();
    ASSERT_TRUE(AddFloatMDCLParameter(list, "origoPosX", 1.0));
    ASSERT_TRUE(AddFloatMDCLParameter(list, "origoPosY", 2.0));
    ASSERT_TRUE(AddStringMDCLParameter(list, "origoPosZ", "3.0"));
    double z = -1.0;
    EXPECT_FALSE(GetFloatMDCLParameter(list, "origoPosZ", z));
    EXPECT_EQ(z, -1.0);
    freeList(list);
}

TEST_F(CommandParametersTest, RefusedHostCallsAreReportedAsFalse) {
    GSHandle list = newList();
    ASSERT_TRUE(AddFloatMDCLParameter(list, "viewPosX", 4.0));
    // Arms three refusals in a row, one for each of the three add helpers below. Each helper
    // reports false instead of passing on the host's error code.
    host().failNext("ACLP", 3, APIERR_MEMFULL);
    char value[] = "x";
    EXPECT_FALSE(AddFloatMDCLParameter(list, "viewPosY", 1.0));
    EXPECT_FALSE(AddStringMDCLParameter(list, "sectionUUID", "u"));
    EXPECT_FALSE(AddPtrMDCLParameter(list, "section", value));
    // Only one read is refused. The first get fails and leaves x at 0.0; the second get of the
    // same entry succeeds, so the refusal did not damage the list.
    host().failNext("GCLP", 1, APIERR_GENERAL);
    double x = 0.0;
    EXPECT_FALSE(GetFloatMDCLParameter(list, "viewPosX", x));
    EXPECT_EQ(x, 0.0);
    EXPECT_TRUE(GetFloatMDCLParameter(list, "viewPosX", x));
    EXPECT_EQ(x, 4.0);
    freeList(list);
}

// NoError logs nothing. Any other code, named or a bare -7, logs one line carrying its number. In
// every case the list is freed and the caller's handle comes back null.
TEST_F(CommandParametersTest, TheCompletionCallbackLogsAFailedCommandAndAlwaysFreesTheList) {
    struct Case {
        GSErrCode result;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {NoError, {}},
        {APIERR_BADPARS, {"Command finished in event loop with Error " + std::to_string(APIERR_BADPARS)}},
        {-7, {"Command finished in event loop with Error -7"}},
    };
    for (const Case& c : cases) {
        markLog();
        GSHandle list = newList();
        ASSERT_TRUE(AddFloatMDCLParameter(list, "origoPosX", 1.0));
        // The callback receives the address of the handle, which lets it set the caller's copy to
        // null after freeing the list.
        CommandCallBackProc(&list, nullptr, c.result);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(logLines(), c.log);
        EXPECT_EQ(host().leaks().parameterLists, 0u);
    }

    // No list: nothing to free, and the failure is still logged.
    markLog();
    // A null address and a null handle are both accepted. Only the failing result logs a line; the
    // NoError call with a null handle adds nothing.
    CommandCallBackProc(nullptr, nullptr, APIERR_GENERAL);
    GSHandle none = nullptr;
    CommandCallBackProc(&none, nullptr, NoError);
    EXPECT_EQ(logLines(), std::vector<std::string>{"Command finished in event loop with Error " +
                                                   std::to_string(APIERR_GENERAL)});
}

// runHandler passes the work's own result through and logs nothing. If the work throws a standard
// exception or any other value, it logs the given message once and returns APIERR_GENERAL.
TEST_F(CommandParametersTest, AHandlersExceptionIsLoggedAndNeverReachesTheHost) {
    struct Case {
        const char* what;
        std::function<GSErrCode()> work;
        GSErrCode result;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"a result", [] { return APIERR_BADPARS; }, APIERR_BADPARS, {}},
        {"a standard exception",
         []() -> GSErrCode { throw std::runtime_error("no"); },
         APIERR_GENERAL,
         {"Handling failed"}},
        {"anything thrown", []() -> GSErrCode { throw 7; }, APIERR_GENERAL, {"Handling failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        markLog();
        EXPECT_EQ(krx::runHandler("Handling failed", c.work), c.result);
        EXPECT_EQ(logLines(), c.log);
    }
}

TEST_F(CommandParametersTest, AnUndoableCallIsOneNamedEntryOnlyWhenItSucceeds) {
    API_Element object{};
    object.header.typeID = API_ObjectID;
    ASSERT_EQ(ACAPI_Element_GetDefaults(&object, nullptr), NoError);

    // callUndoable runs its work as one undo entry under the given name, and the entry is kept
    // only when the work returns NoError.
    EXPECT_EQ(callUndoable("CreateObject", [&] { return ACAPI_Element_Create(&object, nullptr); }), NoError);
    EXPECT_EQ(callUndoable("Refused", [] { return APIERR_REFUSEDPAR; }), APIERR_REFUSEDPAR);
    // A change that throws is taken back like a refusal, and the host's undo scope is closed again.
    EXPECT_EQ(callUndoable("Throws",
                           [&]() -> GSErrCode {
                               ACAPI_Element_Create(&object, nullptr);
                               throw std::runtime_error("no");
                           }),
              APIERR_GENERAL);
    EXPECT_EQ(callUndoable("CreateObject", [&] { return ACAPI_Element_Create(&object, nullptr); }), NoError);

    // Only the two successful calls remain, in order; "Refused" and "Throws" left no entry behind.
    EXPECT_EQ(host().undoNames(), (std::vector<std::string>{"CreateObject", "CreateObject"}));
    EXPECT_EQ(host().project().elements.size(), 2u);
}

}  // namespace
