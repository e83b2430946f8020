// A real bundle drives the toolkit of the program that loads it: its windows are the ones the
// driver sees, and events reach the bundle's observers with the bundle's own item objects as source.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/sim/Host.hpp"
#include "host/sim/toolkit/Driver.hpp"
#include "host/sim/toolkit/Toolkit.hpp"
#include "resources/DialogItemIds.hpp"
#include "resources/ResourceIds.hpp"
#include "tests/support/IsolatedEnvironment.hpp"

namespace krx::sim::toolkit {
namespace {

// Each test loads the toolkit test bundle into a freshly reset host and toolkit, then drives it
// through the driver as a person would.
class BundleToolkitTest : public krx::test::IsolatedEnvironment {
protected:
    void SetUp() override {
        IsolatedEnvironment::SetUp();
        Host::instance().reset();
        Toolkit::instance().reset();
        std::string error;
        // loadBundle returns a positive value on success. On failure, error holds the reason,
        // which is printed with the assertion.
        ASSERT_GT(Host::instance().loadBundle(KRX_TOOLKIT_TEST_BUNDLE, &error), 0) << error;
    }
    void TearDown() override {
        // Quitting unloads the bundle first. Only then can the test check that its palette is gone
        // and that no toolkit faults were recorded, before both singletons are reset for the next
        // test.
        Host::instance().quit();
        const std::vector<std::string> faults = Toolkit::instance().faults();
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
        EXPECT_TRUE(Toolkit::instance().panels().empty()) << "unloading the bundle destroyed its palette";
        Toolkit::instance().reset();
        Host::instance().reset();
        IsolatedEnvironment::TearDown();
    }

    // What the bundle wrote, without its prefix.
    static std::vector<std::string> addOnLines() {
        std::vector<std::string> lines;
        for (const std::string& line : Host::instance().debugOutput()) {
            // rfind from position 0 checks for the prefix, and 13 is the length of "ToolkitAddOn "
            // including its space, so each kept line holds only what follows it.
            if (line.rfind("ToolkitAddOn ", 0) == 0) {
                lines.push_back(line.substr(13));
            }
        }
        return lines;
    }

    Driver driver;
};

// The menu item opens the palette. Once its close button hides it, the search button no longer
// responds, and choosing the same menu item shows it again before the close box closes it.
TEST_F(BundleToolkitTest, ThePersonWorksTheBundlesPalette) {
    ASSERT_TRUE(driver.chooseMenuItem(ID_MENU_ORTHOPHOTOS_WINDOW, 1)) << driver.lastError();
    const short palette = driver.findPanel(ID_PALETTE);
    ASSERT_NE(palette, 0);
    EXPECT_TRUE(driver.clickListItem(palette, KRX_PALETTE_LIST, 2, 40));
    EXPECT_TRUE(driver.choosePopupItem(palette, KRX_PALETTE_SHEET_POPUP, "reflectivity"));
    EXPECT_TRUE(driver.pressButton(palette, KRX_PALETTE_SEARCH_BUTTON));
    const std::string seen = driver.render(palette);
    // After the search, the rendered palette must contain this row text; the whole rendering is
    // printed when it does not.
    EXPECT_NE(seen.find("* | South        | reflectivity <reflectivity> |"), std::string::npos) << seen;
    EXPECT_TRUE(driver.pressButton(palette, KRX_PALETTE_CLOSE_BUTTON));
    EXPECT_FALSE(driver.pressButton(palette, KRX_PALETTE_SEARCH_BUTTON)) << "the palette is hidden";
    ASSERT_TRUE(driver.chooseMenuItem(ID_MENU_ORTHOPHOTOS_WINDOW, 1));
    EXPECT_TRUE(driver.closeWithCloseBox(palette));

    // The bundle's lines in the order the person acted; the second "opened" comes from choosing
    // the menu item a second time.
    EXPECT_EQ(addOnLines(),
              (std::vector<std::string>{"opened", "selected 2", "clicked row 2 at 40", "search button",
                                        "close button", "opened", "close requested"}));
}

TEST_F(BundleToolkitTest, TheBundlesDialogAndAlertAreAnswered) {
    // This script runs when the bundle's modal dialog opens. It toggles the first property's check
    // box and confirms, which the bundle logs as "lock on" and then "settings accepted".
    driver.whenModalDialogOpens([](Driver& d, short dialog) {
        EXPECT_TRUE(d.toggleCheckItem(dialog, KRX_SETTINGS_PROPERTY_LIST, 1));
        EXPECT_TRUE(d.pressButton(dialog, KRX_SETTINGS_CONFIRM_BUTTON));
    });
    ASSERT_TRUE(driver.chooseMenuItem(ID_MENU_SETTINGS, 1)) << driver.lastError();
    // A new script replaces the first one and closes the dialog without confirming, which the
    // bundle logs as "settings cancelled".
    driver.whenModalDialogOpens([](Driver& d, short dialog) { EXPECT_TRUE(d.closeModalDialog(dialog)); });
    ASSERT_TRUE(driver.chooseMenuItem(ID_MENU_SETTINGS, 1));
    // The answer is set before the menu choice that raises the alert. renderAlerts then shows the
    // alert's title, text and buttons, followed by the answer given.
    driver.answerNextAlert("OK");
    ASSERT_TRUE(driver.chooseMenuItem(ID_MENU_INFO, 1));

    EXPECT_EQ(addOnLines(),
              (std::vector<std::string>{"lock on", "settings accepted", "settings cancelled", "info 1"}));
    EXPECT_EQ(driver.renderAlerts(), "Information \"Version: 1.1.0.0213\" [OK] -> OK\n");
}

TEST_F(BundleToolkitTest, AWindowWhoseResourceIsWithheldIsNotBuilt) {
    // The bundle's settings dialog without its resource: the add-on's menu handler finds it unbuilt
    // and answers with its own code; the palette, built from another resource, still opens.
    Toolkit::instance().withholdPanelResource(ID_SETTINGS_DIALOG);
    // The dialog is never built, so this script is never used and stays counted by
    // pendingModalScripts.
    driver.whenModalDialogOpens([](Driver& d, short dialog) { d.closeModalDialog(dialog); });
    ASSERT_TRUE(driver.chooseMenuItem(ID_MENU_SETTINGS, 1)) << driver.lastError();
    // The add-on's menu handler answered with its own code instead of NoError.
    EXPECT_EQ(driver.lastMenuResult(), -7003);
    EXPECT_EQ(Toolkit::instance().pendingModalScripts(), 1u) << "no dialog opened";
    ASSERT_TRUE(driver.chooseMenuItem(ID_MENU_ORTHOPHOTOS_WINDOW, 1));
    EXPECT_NE(driver.findPanel(ID_PALETTE), 0);
    EXPECT_TRUE(addOnLines() == std::vector<std::string>{"opened"});

    // A reset gives the resource back.
    Toolkit::instance().reset();
    // After the reset the settings resource is available again, so the same menu choice returns
    // NoError.
    ASSERT_TRUE(driver.chooseMenuItem(ID_MENU_SETTINGS, 1));
    EXPECT_EQ(driver.lastMenuResult(), NoError);
}

}  // namespace
}  // namespace krx::sim::toolkit
