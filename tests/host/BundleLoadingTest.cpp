// The host's handling of a real bundle: loading and unloading with the module's destructors seen,
// registration, menus, module commands posted from a worker thread, project events, quitting.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "host/sim/Host.hpp"
#include "tests/host/bundle/TestAddOnIds.hpp"
#include "tests/support/IsolatedEnvironment.hpp"
#include "tests/support/WaitUntil.hpp"

namespace {

using krx::sim::Host;

// Path of the test bundle, fixed at build time through KRX_TEST_BUNDLE; kModule is the executable
// inside it, the file moduleIsMapped asks the dynamic loader about.
const std::string kBundle = KRX_TEST_BUNDLE;
const std::string kModule = kBundle + "/Contents/MacOS/TestAddOn";

// Each test starts from a reset host with the bundle freshly loaded and registered, and ends by
// quitting and resetting, so add-on state and output do not carry over between tests.
class BundleLoadingTest : public krx::test::IsolatedEnvironment {
protected:
    void SetUp() override {
        IsolatedEnvironment::SetUp();
        // host() returns the same Host::instance() for every test, so it is reset before loading.
        host().reset();
        std::string error;
        module_ = host().loadBundle(kBundle, &error);
        // A module id that is not positive means loading failed, and error then holds the reason.
        ASSERT_GT(module_, 0) << error;
    }
    void TearDown() override {
        // Quit comes before reset, so the add-on is freed and unloaded while the host still knows
        // it.
        host().quit();
        host().reset();
        IsolatedEnvironment::TearDown();
    }

    static Host& host() { return Host::instance(); }

    // Debug output lines of the test add-on, without its prefix.
    static std::vector<std::string> addOnLines() {
        std::vector<std::string> lines;
        for (const std::string& line : host().debugOutput()) {
            if (line.rfind("TestAddOn ", 0) == 0) {
                // 10 is the length of the prefix "TestAddOn "; rfind at position 0 only tests for
                // a prefix.
                lines.push_back(line.substr(10));
            }
        }
        return lines;
    }

    static bool moduleIsMapped() {
        // RTLD_NOLOAD returns a handle only when the module is already mapped and never loads it.
        // The extra reference that call takes is dropped at once, so the check itself keeps
        // nothing mapped.
        void* handle = dlopen(kModule.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle != nullptr) {
            dlclose(handle);
        }
        return handle != nullptr;
    }

    // The line of the bundle's program-unload destructor: it still runs as the add-on.
    std::string unloaded() const { return "unloaded " + std::to_string(module_); }

    // Id the host gave the bundle in SetUp; 0 until then.
    GSResModule module_ = 0;
};

TEST_F(BundleLoadingTest, RegistersThenReallyUnloadsUntilTheFirstCommand) {
    // Right after loading, the host runs the registration steps and then unloads, because nothing
    // keeps the add-on in memory yet.
    EXPECT_EQ(host().lifecycle(module_),
              (std::vector<std::string>{"load", "CheckEnvironment", "RegisterInterface", "unload"}));
    // The last line comes from the bundle's program-unload destructor, which logs under the
    // add-on's id.
    EXPECT_EQ(addOnLines(), (std::vector<std::string>{"loaded", "RegisterInterface 0", unloaded()}));
    EXPECT_FALSE(moduleIsMapped());
    EXPECT_EQ(host().addOnInfo(module_).name, "Test Add-On");
    EXPECT_EQ(host().addOnInfo(module_).description, "A bundle the host tests load");
    ASSERT_TRUE(host().moduleId(module_).has_value());
    EXPECT_EQ(host().moduleId(module_)->developerID, static_cast<UInt32>(TEST_MDID_DEVELOPER));

    // The two registrations form one host menu; its prompts are numbered through both.
    const auto items = host().menuItems();
    // The prompts are numbered through both registrations, so the extra menu's single item is
    // items[3].
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, "Toggle check");
    EXPECT_EQ(items[2].prompt, "Posts commands from a worker thread");
    EXPECT_EQ(items[3].menuResID, TEST_MENU_EXTRA);
    EXPECT_EQ(items[3].prompt, "Allocates a handle and forgets it");

    // A command of an add-on that does not stay in memory: load, Initialize, handler, FreeData, unload.
    EXPECT_EQ(host().selectMenuItem(TEST_MENU_MAIN, 1), NoError);
    // Item 1 does not ask to stay loaded, so the module is gone again once the command returns.
    EXPECT_FALSE(moduleIsMapped());
    EXPECT_EQ(host().menuItem(TEST_MENU_MAIN, 1)->flags, API_MenuItemChecked);
    EXPECT_EQ(host().menuItem(TEST_MENU_MAIN, 1)->text, "Toggle check (toggled)");
    const auto lines = addOnLines();
    // Only the last five lines are compared; the earlier ones come from the registration load.
    const std::vector<std::string> tail(lines.end() - 5, lines.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"loaded", "Initialize 0", "menu 32010 1", "FreeData", unloaded()}));
}

TEST_F(BundleLoadingTest, KeepInMemoryHoldsTheAddOnUntilQuit) {
    // Item 2 makes the add-on stay in memory, so it remains mapped and initialized after its
    // command.
    ASSERT_EQ(host().selectMenuItem(TEST_MENU_MAIN, 2), NoError);
    EXPECT_TRUE(moduleIsMapped());
    EXPECT_TRUE(host().isInitialized(module_));
    ASSERT_EQ(host().selectMenuItem(TEST_MENU_MAIN, 1), NoError);
    const auto steps = host().lifecycle(module_);
    // A second command reuses the resident add-on, so Initialize appears only once.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "Initialize"), 1);

    // A project opened and closed while the add-on is resident reaches it as events.
    host().newProject(true);
    host().closeProject();
    const auto lines = addOnLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "event 2"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "event 32"), lines.end());

    // The leak report is empty. Quitting is what frees and unloads the resident add-on: FreeData
    // comes just before the destructor's line.
    EXPECT_TRUE(host().quit().empty());
    EXPECT_FALSE(moduleIsMapped());
    EXPECT_EQ(addOnLines().back(), unloaded());
    EXPECT_EQ(*(addOnLines().end() - 2), "FreeData");
}

TEST_F(BundleLoadingTest, DisabledAndUnknownItemsAreRefused) {
    API_MenuItemRef ref{TEST_MENU_MAIN, 1};
    GSFlags flags = API_MenuItemDisabled;
    // Disabling the item through the API must make selecting it fail before the add-on is loaded.
    ASSERT_EQ(ACAPI_Interface(APIIo_SetMenuItemFlagsID, &ref, &flags), NoError);
    EXPECT_EQ(host().selectMenuItem(TEST_MENU_MAIN, 1), APIERR_REFUSEDCMD);
    // Item 9 and menu 31999 are not registered, so both are refused as bad parameters.
    EXPECT_EQ(host().selectMenuItem(TEST_MENU_MAIN, 9), APIERR_BADPARS);
    EXPECT_EQ(host().selectMenuItem(31999, 1), APIERR_BADPARS);
    EXPECT_FALSE(host().isLoaded(module_));
    EXPECT_EQ(host().lifecycle(module_).size(), 4u);  // never loaded for a refused selection

    ref.itemIndex = 5;
    // Index 5 lies past the menu's items, so reading its flags is refused too.
    EXPECT_EQ(ACAPI_Interface(APIIo_GetMenuItemFlagsID, &ref, &flags), APIERR_BADPARS);
}

TEST_F(BundleLoadingTest, WorkerPostsRunOnTheMainThreadInOrderAndTheWorkerIsRefusedModelCalls) {
    // Item 2 keeps the add-on resident; item 3 starts the worker that posts commands, whose five
    // callbacks are awaited below.
    ASSERT_EQ(host().selectMenuItem(TEST_MENU_MAIN, 2), NoError);
    ASSERT_EQ(host().selectMenuItem(TEST_MENU_MAIN, 3), NoError);
    int seen = 0;
    // The host's loop runs until five callback lines appear, and gives up after 20 seconds.
    ASSERT_TRUE(host().runUntil(
        [&] {
            const auto lines = addOnLines();
            seen = static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
                return l.rfind("callback", 0) == 0;
            }));
            return seen == 5;
        },
        std::chrono::seconds(20)));
    std::vector<std::string> commands;
    for (const std::string& line : addOnLines()) {
        if (line.rfind("command", 0) == 0 || line.rfind("callback", 0) == 0) {
            commands.push_back(line);
        }
    }
    // Five commands, each followed by its callback, give ten alternating lines. Because n counts
    // up from 1, any reordering or any callback that runs before its command breaks the
    // comparison.
    ASSERT_EQ(commands.size(), 10u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(commands[2 * i], "command n=" + std::to_string(i + 1) + " GDAT 0");
        EXPECT_EQ(commands[2 * i + 1], "callback 0");
    }
    // Waits for the worker's own line before the off-main-thread calls are counted.
    ASSERT_TRUE(krx::test::waitUntil([] {
        const auto lines = addOnLines();
        return std::any_of(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.rfind("worker", 0) == 0; });
    }));
    const auto off = host().offMainThreadCalls();
    // Exactly one model call came from the worker thread: the GDAT database call, which the host
    // recorded as made off the main thread.
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].function, "ACAPI_Database");
    EXPECT_EQ(off[0].selector, "GDAT");
    EXPECT_TRUE(host().quit().empty());
}

TEST_F(BundleLoadingTest, CommandsForAnUnloadedAddOnLoadItAgain) {
    // The worker posts, the add-on is freed and unloaded right after the menu command; every post
    // then loads it again, and the completion callback is found in the newly loaded module.
    ASSERT_EQ(host().selectMenuItem(TEST_MENU_MAIN, 3), NoError);
    // Without item 2 first, the add-on is unloaded as soon as the menu command returns, while the
    // worker is still posting.
    EXPECT_FALSE(moduleIsMapped());
    // Finished when no posted command waits and one more pass of processPending handles none; &&
    // calls processPending only once the queue looks empty.
    ASSERT_TRUE(host().runUntil([] { return host().pendingCommands() == 0 && host().processPending() == 0; },
                                std::chrono::seconds(20)));
    const auto lines = addOnLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "callback 0"), 5);
    // Six Initialize lines: one for the menu command and one for each of the five posts that
    // reload the add-on.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Initialize 0"), 6);
    // Every reload is freed again, so no handle is left behind.
    EXPECT_TRUE(host().leaks().empty());
}

TEST_F(BundleLoadingTest, UnloadDestructorsRunAsTheirAddOnBesideOtherAddOns) {
    // A second, in-process add-on shares the host with the bundle when it quits.
    krx::sim::InProcessAddOn other;
    other.bundlePath = tmp() + "/Other.bundle";
    ASSERT_GT(host().attachAddOn(other), 0);
    ASSERT_EQ(host().selectMenuItem(TEST_MENU_MAIN, 2), NoError);
    EXPECT_TRUE(host().quit().empty());
    // Even with another add-on present, the bundle's unload destructor logs under its own id.
    EXPECT_EQ(addOnLines().back(), unloaded());
}

TEST_F(BundleLoadingTest, QuitReportsWhatTheAddOnNeverReleased) {
    ASSERT_EQ(host().selectMenuItem(TEST_MENU_MAIN, 2), NoError);
    // Item 1 of the extra menu allocates a handle and keeps it; the resident add-on stays loaded
    // until quit.
    ASSERT_EQ(host().selectMenuItem(TEST_MENU_EXTRA, 1), NoError);
    // Makes the next AddMDCLParameter call fail with APIERR_GENERAL, arranged before quit.
    host().failNext("APIAny_AddMDCLParameterID", 1, APIERR_GENERAL);
    const krx::sim::LeakReport report = host().quit();
    EXPECT_EQ(report.handles, 1u);
    EXPECT_EQ(report.parameterLists, 0u);
    ASSERT_EQ(report.lines.size(), 1u);
    // The single leak line is also written to debug output, as its last line and with a "Leak: "
    // prefix.
    EXPECT_EQ(report.lines[0], "handle #1 of 16 bytes");
    EXPECT_EQ(host().debugOutput().back(), "Leak: handle #1 of 16 bytes");
}

// Records the in-process add-on's calls in order; cleared before that add-on is attached.
std::vector<std::string> inProcessSteps;

// Registers menu 3, which the test selects; its text comes from the Other.grc resource written
// there.
GSErrCode registerOtherMenu() {
    return ACAPI_Register_Menu(3, 0, MenuCode_UserDef, Menu_Flag_None);
}

// Always fails, so the host has to follow each Initialize with FreeData.
GSErrCode failToInitialize() {
    inProcessSteps.push_back("Initialize");
    return APIERR_GENERAL;
}

GSErrCode freeOther() {
    inProcessSteps.push_back("FreeData");
    return NoError;
}

TEST_F(BundleLoadingTest, AFailedInitializeIsFollowedByFreeDataBeforeTheUnload) {
    // The bundle starts its session thread in Initialize, then fails to install its command handler.
    host().failNext("ACAPI_Install_ModulCommandHandler:TCMD", 1, APIERR_GENERAL);
    EXPECT_EQ(host().selectMenuItem(TEST_MENU_MAIN, 1), APIERR_GENERAL);
    EXPECT_FALSE(moduleIsMapped());
    std::vector<std::string> steps = host().lifecycle(module_);
    // The last four steps show that the failed Initialize still gets FreeData before the unload.
    EXPECT_EQ(std::vector<std::string>(steps.end() - 4, steps.end()),
              (std::vector<std::string>{"load", "Initialize", "FreeData", "unload"}));
    // The next command starts from scratch.
    EXPECT_EQ(host().selectMenuItem(TEST_MENU_MAIN, 1), NoError);
    // The second selection succeeds and checks the item, so nothing from the failed attempt
    // lingered.
    EXPECT_EQ(host().menuItem(TEST_MENU_MAIN, 1)->flags, API_MenuItemChecked);

    // An add-on linked into the program is not unloaded for real: without FreeData it would meet
    // its next Initialize with its session still running.
    inProcessSteps.clear();
    const std::string other = tmp() + "/Other.bundle";
    std::filesystem::create_directories(other + "/Contents/Resources");
    // A minimal resource file whose string list 3 gives the registered menu its text.
    std::ofstream(other + "/Contents/Resources/Other.grc") << "'STR#' 3 \"menu\" {\n\"Other\"\n}\n";
    krx::sim::InProcessAddOn definition;
    definition.bundlePath = other;
    definition.registerInterface = &registerOtherMenu;
    definition.initialize = &failToInitialize;
    definition.freeData = &freeOther;
    const GSResModule inProcess = host().attachAddOn(definition);
    ASSERT_GT(inProcess, 0);
    // Both selections fail in Initialize; the step list shows FreeData after each one.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(host().selectMenuItem(3, 1), APIERR_GENERAL);
    }
    EXPECT_EQ(inProcessSteps, (std::vector<std::string>{"Initialize", "FreeData", "Initialize", "FreeData"}));
    // A failed Initialize leaves the add-on not initialized.
    EXPECT_FALSE(host().isInitialized(inProcess));
    EXPECT_TRUE(host().quit().empty());
}

}  // namespace
