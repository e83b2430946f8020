// KLYO and KREM as the listener posts them, run by the host's event loop: rows arrive and leave,
// and a removal deletes from the project as the settings say.

#include "model-operations/CommandParameters.hpp"
#include "model-operations/CutPlanes.hpp"
#include "tests/palette/PaletteFixture.hpp"

namespace krx::palette::test {
namespace {

using Names = std::vector<std::string>;

// The codes of the two commands: KLYO brings a row and KREM removes one.
constexpr GSType kRow = FourCC("KLYO");
constexpr GSType kRemoval = FourCC("KREM");

class RowCommands : public PaletteTest {
protected:
    // Posts a command as the listener does; the host owns the list (and KLYO's section) once posted.
    void post(GSType code, const std::function<void(GSHandle&)>& fill) {
        GSHandle params = nullptr;
        ASSERT_EQ(ACAPI_Goodies(APIAny_InitMDCLParameterListID, &params), NoError);
        fill(params);
        const std::optional<API_ModulID> id = host().moduleId(module_);
        ASSERT_TRUE(id.has_value());
        ASSERT_EQ(ACAPI_Command_CallFromEventLoop(&*id, code, 1, params, false, CommandCallBackProc),
                  NoError);
    }

    void postRow(const krx::Section& section) {
        post(kRow, [&](GSHandle& params) {
            // Passes the address of a heap-allocated copy of the section, so the caller's section
            // may go out of scope before the command runs.
            ASSERT_TRUE(
                AddPtrMDCLParameter(params, "section", reinterpret_cast<char*>(new krx::Section(section))));
        });
    }

    void postRemoval(const std::string& uuid) {
        post(kRemoval, [&](GSHandle& params) {
            ASSERT_TRUE(AddStringMDCLParameter(params, "sectionUUID", uuid.c_str()));
        });
    }

    // The results of the commands that ran, oldest first.
    static std::vector<GSErrCode> results() {
        // Keeps the result of every command that ran, in posting order, and skips commands that
        // did not run.
        std::vector<GSErrCode> codes;
        for (const krx::sim::PostedCommandRecord& command : host().postedCommands()) {
            if (command.status == krx::sim::PostedCommandRecord::Status::Ran) {
                codes.push_back(command.result);
            }
        }
        return codes;
    }
};

TEST_F(RowCommands, KLYOAddsOneRowPerNameMarkedWhenTheProjectHasTheSection) {
    openPalette();
    const krx::Section imported = makeSection("Imported", "{I}");
    // The project already holds a cut plane for "Imported", so its row arrives marked as imported.
    Do_CreateCutPlane(&imported, 0);
    // Selects no items, so that no selection is carried into the commands.
    ASSERT_TRUE(driver.selectListItems(panel_, KRX_PALETTE_LIST, {}));

    postRow(makeSection("New", "{N}"));
    postRow(imported);
    postRow(makeSection("New", "{OTHER}"));  // the name is listed: dropped
    // All three posted commands run, and each one succeeds, including the dropped duplicate.
    EXPECT_EQ(host().processPending(), 3u);
    EXPECT_EQ(results(), (std::vector<GSErrCode>{NoError, NoError, NoError}));
    EXPECT_EQ(shownNames(), (Names{"New", "Imported"}));
    // The marks follow the shown names: "New" unmarked and "Imported" marked.
    EXPECT_EQ(marks(), " x");
    EXPECT_TRUE(palette()->containsRow("{N}"));
    EXPECT_FALSE(palette()->containsRow("{OTHER}"));
}

// Both commands leave the rows and the project as they were, yet each one rebuilds the list and
// drops the selection.
TEST_F(RowCommands, EveryCommandRebuildsTheListAndClearsTheSelection) {
    openPalette();
    postRow(makeSection("A", "{A}"));
    postRow(makeSection("B", "{B}"));
    host().processPending();
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"KLYO of a listed name", [&] { postRow(makeSection("A", "{A}")); }},
        {"KREM of an unknown UUID", [&] { postRemoval("{NONE}"); }},
    };
    for (const auto& [what, command] : commands) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(driver.selectListItems(panel_, KRX_PALETTE_LIST, {1, 2}));
        // A project snapshot taken before the command must equal the one taken after it, so
        // neither command may touch the project.
        const std::string project = host().snapshotJson();
        command();
        EXPECT_EQ(host().processPending(), 1u);
        EXPECT_EQ(results().back(), NoError);
        EXPECT_EQ(shownNames(), (Names{"A", "B"}));
        EXPECT_TRUE(selectedRows().empty());
        EXPECT_EQ(host().snapshotJson(), project);
    }
}

TEST_F(RowCommands, KREMRemovesTheRowAndDeletesWhatTheSettingsSay) {
    struct Case {
        bool deleteSection;
        bool deleteWorksheet;
        std::size_t cutPlanes;
        std::size_t worksheets;
    };
    // An import makes one cut plane and one worksheet; removing the row deletes the cut plane only
    // if kDeleteSection is set, and the worksheet only if kDeleteWorksheet is set.
    const Case cases[] = {{true, false, 0, 1}, {false, true, 1, 0}, {false, false, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.deleteSection) + std::to_string(c.deleteWorksheet));
        set(keys::kWarnAboutDuplicates, false);
        set(keys::kDeleteSection, c.deleteSection);
        set(keys::kDeleteWorksheet, c.deleteWorksheet);
        openPalette();
        postRow(makeSection("N1", "{1}"));
        postRow(makeSection("N2", "{2}"));
        host().processPending();
        ASSERT_TRUE(clickImport(1));
        ASSERT_EQ(elementsOfType(API_CutPlaneID).size(), 1u);

        postRemoval("{1}");
        host().processPending();
        EXPECT_EQ(results().back(), NoError);
        EXPECT_EQ(shownNames(), Names{"N2"});
        EXPECT_FALSE(palette()->containsRow("{1}"));
        EXPECT_EQ(elementsOfType(API_CutPlaneID).size(), c.cutPlanes);
        EXPECT_EQ(databasesOfType(APIWind_WorksheetID).size(), c.worksheets);
        closePalette();
        host().project() = krx::sim::Project::fresh();
    }
}

// A parameter that is missing, or that has the wrong type, gives APIERR_BADPARS, a log line naming
// what failed, and an unchanged list.
TEST_F(RowCommands, AMissingParameterIsRefusedAndLeavesTheList) {
    struct Case {
        GSType code;
        std::function<void(GSHandle&)> fill;
        const char* line;
    };
    const Case cases[] = {
        {kRow, [](GSHandle&) {}, "Retrieving section failed"},
        {kRow, [](GSHandle& p) { AddStringMDCLParameter(p, "section", "N"); }, "Retrieving section failed"},
        {kRemoval, [](GSHandle&) {}, "Retrieving section UUID failed"},
        {kRemoval, [](GSHandle& p) { AddFloatMDCLParameter(p, "sectionUUID", 1.0); },
         "Retrieving section UUID failed"},
    };
    openPalette();
    postRow(makeSection("N", "{1}"));
    host().processPending();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Takes the log's size first, so that only this case's lines are searched.
        const std::size_t from = logSize();
        post(c.code, c.fill);
        host().processPending();
        EXPECT_EQ(results().back(), APIERR_BADPARS);
        EXPECT_TRUE(loggedSince(from, c.line));
        EXPECT_TRUE(
            loggedSince(from, "Command finished in event loop with Error " + std::to_string(APIERR_BADPARS)));
        EXPECT_EQ(shownNames(), Names{"N"});
    }
}

// With no palette open, both commands still report NoError, and neither of them creates a palette.
TEST_F(RowCommands, WithoutAPaletteTheCommandsSucceedAndTheSectionIsDisposedOf) {
    // Nothing leaks: under the address sanitizer a section left undeleted fails the test.
    postRow(makeSection("N", "{1}"));
    postRemoval("{1}");
    EXPECT_EQ(host().processPending(), 2u);
    EXPECT_EQ(results(), (std::vector<GSErrCode>{NoError, NoError}));
    EXPECT_FALSE(KorvexPalette::HasInstance());
}

}  // namespace
}  // namespace krx::palette::test
