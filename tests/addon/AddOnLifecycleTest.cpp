// The add-on's entry points as the host calls them over one run: registration, start-up at the first
// command, FreeData at quit, and the unload that ends the global objects in their fixed order.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Sources/AddOn/ResultSum.hpp"
#include "host/api/ACAPinc.hpp"
#include "resources/ResourceIds.hpp"
#include "tests/addon/AddOnFixture.hpp"
#include "tests/addon/ModuleInitOrder.hpp"

namespace krx::test {
namespace {

using Lines = std::vector<std::string>;

// The log's closing lines, last to first read bottom up: three empty lines, a rule of 40 dashes
// and "End PlugIn" after an empty line; the unload test requires exactly these six lines after
// "~SessionHandler End".
const Lines kFooter = {"", "End PlugIn", std::string(40, '-'), "", "", ""};

// The five items whose flags are checked together: all 0 after the first start, all
// API_MenuItemDisabled after FreeData.
constexpr Int16 kMenus[] = {ID_MENU_RECEIVE_3D_POINTS, ID_MENU_ORTHOPHOTOS_WINDOW, ID_MENU_RECEIVE_VIEWPORT,
                            ID_MENU_SETTINGS, ID_MENU_INFO};

// Used only after `<<` on failed expectations, so a failure prints the whole log or list, one
// entry per line.
std::string joined(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

class AddOnLifecycleTest : public AddOnFixture {};

TEST_F(AddOnLifecycleTest, FirstStartWithoutSettingsFileRegistersStartsAndRunsInEnglish) {
    loadAddOn();
    // Registration is its own pass: the host loads the module, registers it and unloads it again
    // before anything starts, so the lifecycle has a second load once start() runs.
    EXPECT_EQ(host().lifecycle(module_), (Lines{"load", "CheckEnvironment", "RegisterInterface", "unload"}));
    EXPECT_EQ(host().addOnInfo(module_).name.ToCStr().str(), "Korvex Lumivo");
    EXPECT_FALSE(host().addOnInfo(module_).description.IsEmpty());
    start();

    const std::string bundle = KRX_BUNDLE_DIR;
    const Lines lines = logLines();
    // An empty result means every expected line was found in order; the lines ending in "*" accept
    // whatever the add-on writes after the fixed part, such as the text following the settings
    // path.
    EXPECT_EQ(missingInOrder(lines,
                             {
                                 "Start Archicad plugin: *",
                                 "Register interface errors: 0 0 0 0 0",
                                 "ACAPI_Register_SupportedService error KOBJ: 0",
                                 "ACAPI_Register_SupportedService error KVIE: 0",
                                 "ACAPI_Register_SupportedService error KLYO: 0",
                                 "ACAPI_Register_SupportedService error KREM: 0",
                                 "End PlugIn",
                                 "Start Archicad plugin: *",
                                 "Init",
                                 "Could not open json settings: " + settingsFilePath() + " *",
                                 "Load translation: " + bundle + "/Contents/Resources/translations Lumivo_en",
                                 "Loaded translation succesfully: false",
                                 "SessionHandler",
                                 "Initialize interface errors: 0 0 0 0 0",
                                 "ACAPI_Install_ModulCommandHandler KOBJ error: 0",
                                 "ACAPI_Install_ModulCommandHandler KVIE error: 0",
                                 "ACAPI_Install_ModulCommandHandler KLYO error: 0",
                                 "ACAPI_Install_ModulCommandHandler KREM error: 0",
                                 "PlugIn Path: " + bundle + "/Contents/Resources/",
                                 "Set session to active",
                                 "ACAPI_Notify_CatchProjectEvent error: 0",
                                 "MenuCommandHandler",
                                 "menu info clicked",
                             }),
              "")
        << joined(lines);

    EXPECT_EQ(menuText(ID_MENU_RECEIVE_3D_POINTS), "Receive 3D points");
    EXPECT_EQ(menuText(ID_MENU_ORTHOPHOTOS_WINDOW), "Orthophotos window");
    EXPECT_EQ(menuText(ID_MENU_RECEIVE_VIEWPORT), "Receive Viewport");
    EXPECT_EQ(menuText(ID_MENU_SETTINGS), "Settings");
    EXPECT_EQ(menuText(ID_MENU_INFO), "Info");
    for (Int16 menu : kMenus) {
        EXPECT_EQ(menuFlags(menu), 0) << menu;
    }
    // With no settings file at start-up the add-on runs on its defaults and must not create one.
    EXPECT_FALSE(std::filesystem::exists(settingsFilePath())) << "start-up writes no settings file";
    // The library path is the bundle's resources folder plus "Korvex Library", the same folder the
    // "PlugIn Path" log line names.
    EXPECT_EQ(host().project().libraries,
              (std::vector<GS::UniString>{GS::UniString(bundle + "/Contents/Resources/Korvex Library")}));
    EXPECT_EQ(driver_.renderAlerts(), "Information \"Version: 1.1.0.0213\" [OK] -> OK\n");
}

// A refused registration or installation is logged at its menu's place, in ascending menu order.
// A refused menu registration makes RegisterInterface fail, and the host does not register an add-on
// whose registration failed: none of its items is offered, it never starts. A refused service or
// handler leaves the start-up going on; Initialize reports a refused menu handler to the host, which
// frees and unloads the add-on again: its threads must end with it.
TEST_F(AddOnLifecycleTest, RefusedRegistrationsAreLoggedAtTheirPlace) {
    // The one refusal code used by every case; the expected log lines print it as a decimal
    // number.
    constexpr GSErrCode kRefused = APIERR_REFUSEDCMD;
    const std::string code = std::to_string(kRefused);
    enum class Outcome { NotRegistered, Freed, Running };
    struct Case {
        const char* call;
        int nth;  // which call is refused
        std::string line;
        Outcome outcome;
    };
    // The position in "Register interface errors" follows the menu, not the call: refusing the 3rd
    // call fills the fifth column and refusing the 4th the third, so the calls are not made in
    // menu order.
    const Case cases[] = {
        {"ACAPI_Register_Menu", 1, "Register interface errors: " + code + " 0 0 0 0", Outcome::NotRegistered},
        {"ACAPI_Register_Menu", 3, "Register interface errors: 0 0 0 0 " + code, Outcome::NotRegistered},
        {"ACAPI_Register_Menu", 4, "Register interface errors: 0 0 " + code + " 0 0", Outcome::NotRegistered},
        {"ACAPI_Register_SupportedService:KLYO", 1, "ACAPI_Register_SupportedService error KLYO: " + code,
         Outcome::Running},
        {"ACAPI_Install_ModulCommandHandler:KVIE", 1, "ACAPI_Install_ModulCommandHandler KVIE error: " + code,
         Outcome::Running},
        {"ACAPI_Notify_CatchProjectEvent", 1, "ACAPI_Notify_CatchProjectEvent error: " + code,
         Outcome::Running},
        {"ACAPI_Install_MenuHandler", 2, "Initialize interface errors: 0 " + code + " 0 0 0", Outcome::Freed},
        {"ACAPI_Install_MenuHandler", 5, "Initialize interface errors: 0 0 0 " + code + " 0", Outcome::Freed},
    };
    // Every case starts from a reset host and a deleted log, so the lines found belong to this
    // case's run only.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " #" + std::to_string(c.nth));
        host().reset();
        std::filesystem::remove(tmp() + "/KorvexLumivo.log");
        host().failNth(c.call, c.nth, kRefused);
        loadAddOn();
        // Selecting an item is what starts a registered add-on; for the NotRegistered cases there
        // is no item to select and nothing starts.
        host().selectMenuItem(ID_MENU_ORTHOPHOTOS_WINDOW, 1);
        switch (c.outcome) {
            case Outcome::NotRegistered:
                EXPECT_TRUE(host().menuItems().empty());
                EXPECT_FALSE(host().isLoaded(module_));
                break;
            case Outcome::Freed:
                EXPECT_FALSE(host().isLoaded(module_)) << "Initialize reported the refusal";
                break;
            case Outcome::Running:
                EXPECT_TRUE(host().isInitialized(module_));
                break;
        }
        // Quitting first makes the unload lines and the footer part of the log read below, and
        // runs the fixture's end checks for each case.
        quitHost();
        const Lines lines = logLines();
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), c.line) != lines.end()) << joined(lines);
        const std::vector<std::string> started = {"Set session to active", "Exit running thread: true",
                                                  "~SessionHandler End", "End PlugIn"};
        // An add-on that never registered must have no session line at all, and the refusal must
        // come before its "End PlugIn"; any other case must have started the session and ended its
        // thread.
        if (c.outcome == Outcome::NotRegistered) {
            EXPECT_TRUE(std::find(lines.begin(), lines.end(), started.front()) == lines.end())
                << joined(lines);
            EXPECT_EQ(missingInOrder(lines, {c.line, "End PlugIn"}), "") << joined(lines);
        } else {
            EXPECT_EQ(missingInOrder(lines, started), "") << joined(lines);
        }
    }
}

TEST_F(AddOnLifecycleTest, SumsOfRefusalsNeverOverflowNorCancelOut) {
    struct Case {
        std::vector<GSErrCode> results;
        GSErrCode sum;
    };
    // The last two cases show that opposite signs do not cancel: 5 and -5 sum to 5, and -7 and 7
    // sum to -7.
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, 0},
        {{0, APIERR_REFUSEDCMD, 0, 0, 0}, APIERR_REFUSEDCMD},
        {{-3, 0, -4, 0, 0}, -7},
        {{APIERR_GENERAL, APIERR_BADPARS, 0, 0, 0}, -2147483647 - 1},
        {{APIERR_GENERAL, APIERR_GENERAL, APIERR_GENERAL, APIERR_GENERAL, APIERR_GENERAL}, -2147483647 - 1},
        {{5, -5, 0, 0, 0}, 5},
        {{0, 0, -7, 7, 0}, -7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell::sumOfResults(c.results.data(), c.results.size()), c.sum);
    }
}

TEST_F(AddOnLifecycleTest, FreeDataRightAfterInitializeStopsBothThreadsAndDisablesTheMenu) {
    loadAddOn();
    start();
    quitHost();
    EXPECT_EQ(host().lifecycle(module_), (Lines{"load", "CheckEnvironment", "RegisterInterface", "unload",
                                                "load", "Initialize", "FreeData", "unload"}));
    for (Int16 menu : kMenus) {
        EXPECT_EQ(menuFlags(menu), API_MenuItemDisabled) << menu;
    }
    // logLinesFrom takes the last "FreeData Start", and the slice ends at "FreeData Finished"
    // inclusive, so the thread's exit line must fall inside FreeData and not after it.
    const Lines freeData = logLinesFrom("FreeData Start");
    const auto finished = std::find(freeData.begin(), freeData.end(), "FreeData Finished");
    ASSERT_NE(finished, freeData.end()) << joined(logLines());
    // finished + 1 keeps the "FreeData Finished" line itself in the slice.
    const Lines duringFreeData(freeData.begin(), finished + 1);
    EXPECT_EQ(
        missingInOrder(duringFreeData, {"FreeData Start", "Exit running thread: true", "FreeData Finished"}),
        "")
        << joined(duringFreeData);
}

// Unloading ends the global objects in a fixed order: the session handler while the log is still
// open (its last lines come before the log's footer), then the log, then the settings store and the
// translator. The translator and the store are built in this order at program load, which the module
// file itself shows; they end in the reverse order.
TEST_F(AddOnLifecycleTest, UnloadEndsTheSessionBeforeTheLogAndTheStoreBeforeTheTranslator) {
    loadAddOn();
    start();
    ASSERT_TRUE(driver_.chooseMenuItem(ID_MENU_ORTHOPHOTOS_WINDOW, 1));
    quitHost();

    const Lines tail = logLinesFrom("FreeData Finished");
    // The tail needs "FreeData Finished", "~SessionHandler Start", at least "~SessionHandler End"
    // and the six footer lines; with kFooter.size() + 2 = 8 lines, index 1 and index size - 7 both
    // exist.
    ASSERT_GE(tail.size(), kFooter.size() + 2) << joined(logLines());
    EXPECT_EQ(tail[1], "~SessionHandler Start") << joined(tail);
    // With a tail of n lines the session's last line sits at n - 7, directly before the footer, so
    // the log is still open when the session handler ends.
    EXPECT_EQ(tail[tail.size() - kFooter.size() - 1], "~SessionHandler End") << joined(tail);
    // The cast avoids mixing the unsigned size with the iterator's signed difference.
    EXPECT_EQ(Lines(tail.end() - static_cast<std::ptrdiff_t>(kFooter.size()), tail.end()), kFooter);

    // The two carry an initialisation priority, so they come first whatever the link order: a
    // file's initializer is "_GLOBAL__sub_I<.priority>_<file>".
    const Lines order = moduleInitOrder(KRX_BUNDLE_MODULE);
    const auto initializerOf = [&](const std::string& file) {
        return std::find_if(order.begin(), order.end(), [&](const std::string& entry) {
            // The entry must start with "_GLOBAL__sub_I" and end with "_" plus the file name; the
            // size check keeps entry.size() - file.size() - 1 from wrapping below zero.
            return entry.rfind("_GLOBAL__sub_I", 0) == 0 && entry.size() > file.size() &&
                   entry.compare(entry.size() - file.size() - 1, std::string::npos, "_" + file) == 0;
        });
    };
    const auto translator = initializerOf("TranslatorProxy.cpp");
    const auto settings = initializerOf("Settings.cpp");
    ASSERT_NE(translator, order.end()) << joined(order);
    ASSERT_NE(settings, order.end()) << joined(order);
    // Iterators into the same vector compare by position, so this requires the translator's
    // initializer to come before the store's.
    EXPECT_LT(translator, settings) << joined(order);
    // The first initializer that is neither of the two; if there is none, firstOther is
    // order.end() and the check below still holds.
    const auto firstOther = std::find_if(order.begin(), order.end(), [&](const std::string& entry) {
        return entry.rfind("_GLOBAL__sub_I", 0) == 0 && entry != *translator && entry != *settings;
    });
    // The store coming before every other initializer, with the translator before the store, puts
    // both ahead of all the rest.
    EXPECT_LT(settings, firstOther) << joined(order);
}

}  // namespace
}  // namespace krx::test
