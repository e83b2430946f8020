// The add-on's five menu items and the project events, as the person and the host use them.

#include <gtest/gtest.h>

#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/api/ACAPinc.hpp"
#include "host/sim/toolkit/PanelModel.hpp"
#include "host/sim/toolkit/Toolkit.hpp"
#include "resources/DialogItemIds.hpp"
#include "resources/ResourceIds.hpp"
#include "tests/addon/AddOnFixture.hpp"

namespace krx::test {
namespace {

using Lines = std::vector<std::string>;
using sim::toolkit::Driver;
using sim::toolkit::Toolkit;

class MenuTest : public AddOnFixture {
protected:
    void SetUp() override {
        AddOnFixture::SetUp();
        loadAddOn();
    }

    // The palette's window; the session creates it hidden at start-up.
    short palette() const { return driver_.findPanel(ID_PALETTE); }
    bool paletteVisible() const {
        const sim::toolkit::PanelModel* model = Toolkit::instance().panel(palette());
        return model != nullptr && model->visible;
    }
    std::size_t paletteObservers() const {
        const sim::toolkit::PanelModel* model = Toolkit::instance().panel(palette());
        return model == nullptr ? 0 : model->observers.observers().size();
    }
    bool checked(Int16 menu) const { return (menuFlags(menu) & API_MenuItemChecked) != 0; }

    // The log's lines written since the line count `from`.
    Lines logSince(std::size_t from) const {
        const Lines lines = logLines();
        return from >= lines.size() ? Lines()
                                    : Lines(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end());
    }

    // Waits until the example batch's two sections are rows of the palette.
    bool waitForRows() {
        return host().runUntil(
            [&] {
                const std::string seen = driver_.render(palette());
                return seen.find("Hall north") != std::string::npos &&
                       seen.find("Ground floor +1.20") != std::string::npos;
            },
            std::chrono::seconds(30));
    }
};

// Each selection flips the session's reception and the check mark together: while checked, a camera
// or height point from Sorvane becomes a module command; unchecked again, it is dropped.
TEST_F(MenuTest, TheReceptionItemsSwitchOnAndOffWithTheirCheckMark) {
    struct Case {
        Int16 menu;
        const char* clicked;
        const char* enabled;
        const char* disabled;
        const char* post;
    };
    const Case cases[] = {
        {ID_MENU_RECEIVE_3D_POINTS, "menu 3d points clicked", "Enable 3d points", "Disable 3d points",
         "ACAPI_Command_CallFromEventLoop:KOBJ"},
        {ID_MENU_RECEIVE_VIEWPORT, "menu viewport clicked", "Enable viewport", "Disable viewport",
         "ACAPI_Command_CallFromEventLoop:KVIE"},
    };
    start();
    int batches = 0;
    // A camera, then a height point, whose log line tells that the listener has handled both; the
    // one post the case expects is awaited as well.
    const auto receiveBatch = [&](const char* post) {
        dropInterfaceFile(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SorvaneInterface version=\"2.1\"><Elements>"
            "<Element type=\"viewport\"><Geometry><Camera cameratype=\"projective\" fov=\"60\">"
            "<Motion>1 0 0 10 0 0 -1 2.5 0 1 0 1.6 0 0 0 1</Motion><VisibleRect>-2 -1.5 24 10</VisibleRect>"
            "</Camera></Geometry></Element>"
            "<Element type=\"point\" name=\"P\"><Geometry number=\"1\"><Shape><Point3d>1 2 "
            "3</Point3d></Shape>"
            "<Origin3d>0 0 0</Origin3d></Geometry></Element></Elements></SorvaneInterface>\n");
        ++batches;
        return host().runUntil(
            [&] {
                const Lines lines = logLines();
                return std::count_if(lines.begin(), lines.end(),
                                     [](const std::string& line) {
                                         return line.rfind("Received height point in thread: ", 0) == 0;
                                     }) == batches &&
                       host().callCount(post) == 1 && host().pendingCommands() == 0;
            },
            std::chrono::seconds(30));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicked);
        std::size_t from = logLines().size();
        ASSERT_TRUE(driver_.chooseMenuItem(c.menu, 1)) << driver_.lastError();
        EXPECT_EQ(driver_.lastMenuResult(), NoError);
        EXPECT_EQ(logSince(from), (Lines{"MenuCommandHandler", c.clicked, c.enabled}));
        EXPECT_TRUE(checked(c.menu));
        ASSERT_TRUE(receiveBatch(c.post));
        EXPECT_EQ(host().callCount(c.post), 1u);

        from = logLines().size();
        ASSERT_TRUE(driver_.chooseMenuItem(c.menu, 1));
        EXPECT_EQ(logSince(from), (Lines{"MenuCommandHandler", c.clicked, c.disabled}));
        EXPECT_FALSE(checked(c.menu));
        ASSERT_TRUE(receiveBatch(c.post));
        EXPECT_EQ(host().callCount(c.post), 1u);
    }
}

TEST_F(MenuTest, TheOrthophotosItemShowsAndHidesThePaletteAndOpensItsObserverOnce) {
    start();
    ASSERT_NE(palette(), 0) << "the session start creates the palette";
    EXPECT_FALSE(paletteVisible());
    const std::size_t withoutObserver = paletteObservers();
    const bool visibleAfter[] = {true, false, true};
    for (bool visible : visibleAfter) {
        ASSERT_TRUE(driver_.chooseMenuItem(ID_MENU_ORTHOPHOTOS_WINDOW, 1)) << driver_.lastError();
        EXPECT_EQ(paletteVisible(), visible);
        EXPECT_EQ(checked(ID_MENU_ORTHOPHOTOS_WINDOW), visible);
        EXPECT_EQ(paletteObservers(), withoutObserver + 1);
    }
    // The observer answers the palette's events: reopened, the palette has its resource's size again.
    ASSERT_TRUE(driver_.resizePanel(palette(), 600, 400));
    ASSERT_TRUE(driver_.chooseMenuItem(ID_MENU_ORTHOPHOTOS_WINDOW, 1));
    ASSERT_TRUE(driver_.chooseMenuItem(ID_MENU_ORTHOPHOTOS_WINDOW, 1));
    EXPECT_EQ(driver_.render(palette()).rfind("Palette \"Korvex Sorvane Orthophotos\" 600x320", 0), 0u)
        << driver_.render(palette());
}

// New, New-and-reset and Open end the reception of height points, empty and hide the palette and
// load the library into the new project; Close does the same but loads nothing. The viewport's
// reception stays as it is.
TEST_F(MenuTest, ProjectEventsResetReceptionAndThePalette) {
    struct Case {
        const char* name;
        Lines lines;
        bool libraryLoaded;
    };
    const Case cases[] = {
        {"new",
         {"New project clicked - go to next state", "New and reset project clicked - go to next state",
          "Open project clicked", "Disable 3d points"},
         true},
        {"new and reset",
         {"New and reset project clicked - go to next state", "Open project clicked", "Disable 3d points"},
         true},
        {"open", {"Open project clicked", "Disable 3d points"}, true},
        {"close", {"Close project clicked", "Disable 3d points", "Hide Orthophoto window"}, false},
    };
    start();
    const std::string saved = tmp() + "/saved.json";
    ASSERT_EQ(host().saveProject(saved), NoError);
    ASSERT_TRUE(driver_.chooseMenuItem(ID_MENU_RECEIVE_VIEWPORT, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dropExampleBatch();
        ASSERT_TRUE(waitForRows());
        ASSERT_TRUE(driver_.chooseMenuItem(ID_MENU_RECEIVE_3D_POINTS, 1));
        if (!paletteVisible()) {
            ASSERT_TRUE(driver_.chooseMenuItem(ID_MENU_ORTHOPHOTOS_WINDOW, 1));
        }
        const std::size_t from = logLines().size();
        if (c.name == std::string("new")) {
            host().newProject(false);
        } else if (c.name == std::string("new and reset")) {
            host().newProject(true);
        } else if (c.name == std::string("open")) {
            ASSERT_EQ(host().openProject(saved), NoError);
        } else {
            host().closeProject();
        }
        const Lines logged = logSince(from);
        EXPECT_EQ(missingInOrder(logged, c.lines), "");
        const bool libraryLogged =
            std::find(logged.begin(), logged.end(),
                      "PlugIn Path: " + std::string(KRX_BUNDLE_DIR) + "/Contents/Resources/") != logged.end();
        EXPECT_EQ(libraryLogged, c.libraryLoaded);
        EXPECT_FALSE(checked(ID_MENU_RECEIVE_3D_POINTS));
        EXPECT_TRUE(checked(ID_MENU_RECEIVE_VIEWPORT));
        EXPECT_FALSE(checked(ID_MENU_ORTHOPHOTOS_WINDOW));
        EXPECT_FALSE(paletteVisible());
        EXPECT_EQ(driver_.render(palette()).find("Hall north"), std::string::npos)
            << "the palette was emptied";
        if (c.libraryLoaded) {
            EXPECT_EQ(host().project().libraries.size(), 1u);
        }
    }
}

// The session's switches are the truth: a refused read or write of the menu's flags is logged and
// neither keeps the check mark from following the switch nor turns the next click round.
TEST_F(MenuTest, RefusedMenuFlagsNeverPartTheCheckMarkFromTheReception) {
    start();
    for (const char* call : {"APIIo_GetMenuItemFlagsID", "APIIo_SetMenuItemFlagsID"}) {
        SCOPED_TRACE(call);
        for (bool on : {true, false}) {
            host().failNext(call, 1, APIERR_BADPARS);
            const std::size_t from = logLines().size();
            ASSERT_TRUE(driver_.chooseMenuItem(ID_MENU_RECEIVE_VIEWPORT, 1)) << driver_.lastError();
            EXPECT_EQ(missingInOrder(logSince(from), {on ? "Enable viewport" : "Disable viewport"}), "");
            host().clearFaults();
            if (std::string(call) == "APIIo_SetMenuItemFlagsID") {
                // The refused write left the old mark; the next state written shows the switch again.
                EXPECT_TRUE(logHas("Writing menu flags error: " + std::to_string(ID_MENU_RECEIVE_VIEWPORT) +
                                   " " + std::to_string(APIERR_BADPARS)));
            } else {
                EXPECT_EQ(checked(ID_MENU_RECEIVE_VIEWPORT), on);
            }
        }
    }
    // Both rounds ended with the reception off; one more click turns it on, mark and all.
    ASSERT_TRUE(driver_.chooseMenuItem(ID_MENU_RECEIVE_VIEWPORT, 1));
    EXPECT_TRUE(checked(ID_MENU_RECEIVE_VIEWPORT));
    EXPECT_TRUE(logHas("Enable viewport"));
}

TEST_F(MenuTest, AMenuTextThatCannotBeReadKeepsItsEnglishText) {
    host().failAlways("APIIo_GetMenuItemTextID", APIERR_BADPARS);
    start();
    host().clearFaults();
    EXPECT_EQ(menuText(ID_MENU_RECEIVE_3D_POINTS), "Receive 3D points");
    EXPECT_EQ(menuText(ID_MENU_ORTHOPHOTOS_WINDOW), "Orthophotos window");
    EXPECT_EQ(menuText(ID_MENU_RECEIVE_VIEWPORT), "Receive Viewport");
    EXPECT_EQ(menuText(ID_MENU_SETTINGS), "Settings");
    EXPECT_EQ(menuText(ID_MENU_INFO), "Info");
    EXPECT_TRUE(logHas("Reading menu text error: " + std::to_string(ID_MENU_RECEIVE_3D_POINTS) + " " +
                       std::to_string(APIERR_BADPARS)));
}

// Another project has other layers: the rows that arrive after a project event get its first layer,
// and the height points that arrive after it make nothing, since the event ended their reception.
TEST_F(MenuTest, AProjectEventChoosesTheDefaultLayerAgainAndEndsHeightPoints) {
    // The example batch carries three height points; once all of a batch's are logged, the listener
    // has decided about each of them.
    const auto pointsHandled = [&](long count) {
        return host().runUntil(
            [&] {
                const Lines lines = logLines();
                return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                           return line.rfind("Received height point in thread: ", 0) == 0;
                       }) == count;
            },
            std::chrono::seconds(30));
    };
    const std::string other = tmp() + "/other.json";
    host().project().layers.push_back({"Scans"});
    ASSERT_EQ(host().saveProject(other), NoError);
    host().project().layers.back().name = "Orthophotos";
    start();
    ASSERT_TRUE(driver_.chooseMenuItem(ID_MENU_ORTHOPHOTOS_WINDOW, 1));
    dropExampleBatch();
    ASSERT_TRUE(waitForRows());
    ASSERT_TRUE(pointsHandled(3));
    EXPECT_NE(driver_.render(palette()).find("| Orthophotos "), std::string::npos)
        << driver_.render(palette());
    ASSERT_TRUE(driver_.chooseMenuItem(ID_MENU_RECEIVE_3D_POINTS, 1));

    ASSERT_EQ(host().openProject(other), NoError);
    EXPECT_FALSE(checked(ID_MENU_RECEIVE_3D_POINTS));
    ASSERT_TRUE(driver_.chooseMenuItem(ID_MENU_ORTHOPHOTOS_WINDOW, 1));
    dropExampleBatch();
    ASSERT_TRUE(waitForRows());
    ASSERT_TRUE(pointsHandled(6));
    const std::string shown = driver_.render(palette());
    EXPECT_NE(shown.find("| Scans "), std::string::npos) << shown;
    EXPECT_EQ(shown.find("| Orthophotos "), std::string::npos) << shown;
    host().processPending();
    EXPECT_EQ(host().callCount("ACAPI_Command_CallFromEventLoop:KOBJ"), 0u);
    for (const auto& [guid, element] : host().project().elements) {
        EXPECT_NE(element.element.header.typeID, API_ObjectID) << "a height point was placed";
    }
}

TEST_F(MenuTest, SettingsRunsTheDialogOrRefusesWithoutItsResource) {
    start();
    driver_.whenModalDialogOpens([](Driver& d, short dialog) {
        d.toggleCheckItem(
            dialog, KRX_SETTINGS_PROPERTY_LIST,
            d.findAttributeRow(dialog, KRX_SETTINGS_PROPERTY_LIST, "Lock images after import:"));
        EXPECT_TRUE(d.pressButton(dialog, KRX_SETTINGS_CONFIRM_BUTTON));
    });
    ASSERT_TRUE(driver_.chooseMenuItem(ID_MENU_SETTINGS, 1)) << driver_.lastError();
    EXPECT_EQ(driver_.lastMenuResult(), NoError);
    EXPECT_TRUE(std::filesystem::exists(settingsFilePath()));
    EXPECT_TRUE(logHas("menu settings clicked"));
    quitHost();
}

// The language chosen in the dialog is stored at once but shown from the host's next start on.
TEST_F(MenuTest, ALanguageChosenInTheSettingsSpeaksFromTheNextStart) {
    start();
    driver_.whenModalDialogOpens([](Driver& d, short dialog) {
        EXPECT_TRUE(d.chooseSelectionItem(dialog, KRX_SETTINGS_PROPERTY_LIST, 1, 2)) << d.lastError();
        EXPECT_TRUE(d.pressButton(dialog, KRX_SETTINGS_CONFIRM_BUTTON));
    });
    ASSERT_TRUE(driver_.chooseMenuItem(ID_MENU_SETTINGS, 1)) << driver_.lastError();
    EXPECT_EQ(menuText(ID_MENU_RECEIVE_3D_POINTS), "Receive 3D points");
    quitHost();

    host().reset();
    Toolkit::instance().reset();
    loadAddOn();
    start();
    EXPECT_TRUE(logHas("Loaded translation succesfully: true"));
    EXPECT_EQ(menuText(ID_MENU_RECEIVE_3D_POINTS), "3D-Punkte empfangen");
    EXPECT_EQ(menuText(ID_MENU_ORTHOPHOTOS_WINDOW), "Orthofoto-Fenster");
    EXPECT_EQ(menuText(ID_MENU_RECEIVE_VIEWPORT), "Kameraansicht empfangen");
    EXPECT_EQ(menuText(ID_MENU_SETTINGS), "Einstellungen");
    EXPECT_EQ(menuText(ID_MENU_INFO), "Info");
    std::string seen;
    driver_.whenModalDialogOpens([&seen](Driver& d, short dialog) { seen = d.render(dialog); });
    ASSERT_TRUE(driver_.chooseMenuItem(ID_MENU_SETTINGS, 1));
    EXPECT_NE(seen.find("Dialog \"Einstellungen f\u00FCr Korvex Lumivo\""), std::string::npos) << seen;
    EXPECT_NE(seen.find("Sprache: <German>"), std::string::npos) << seen;
}

TEST_F(MenuTest, WithoutTheDialogResourceSettingsReturnsItsErrorAndChangesNothing) {
    host().reset();
    loadAddOn(bundleWithoutSettingsDialog());
    start();
    ASSERT_TRUE(driver_.chooseMenuItem(ID_MENU_SETTINGS, 1)) << driver_.lastError();
    EXPECT_EQ(driver_.lastMenuResult(), -7003);
    EXPECT_FALSE(std::filesystem::exists(settingsFilePath()));
    EXPECT_EQ(Toolkit::instance().pendingModalScripts(), 0u);
}

// The translator answers in UTF-8; the menu texts reach the host's menu with every letter intact.
TEST_F(MenuTest, TranslatedMenuTextsKeepTheirLettersBeyondAscii) {
    struct Case {
        const char* language;
        std::vector<std::pair<Int16, std::u16string>> texts;
    };
    const Case cases[] = {
        {"de",
         {{ID_MENU_RECEIVE_3D_POINTS, u"3D-Punkte \u00FCbernehmen"},
          {ID_MENU_ORTHOPHOTOS_WINDOW, u"Orthofotos \u00F6ffnen"},
          {ID_MENU_RECEIVE_VIEWPORT, u"Blickwinkel \u00FCbernehmen"},
          {ID_MENU_SETTINGS, u"Einstellungen f\u00FCr Stra\u00DFenpl\u00E4ne"},
          {ID_MENU_INFO, u"Info"}}},
        {"pl",
         {{ID_MENU_RECEIVE_3D_POINTS, u"Odbi\u00F3r punkt\u00F3w 3D"},
          {ID_MENU_ORTHOPHOTOS_WINDOW, u"Okno ortofotomap \u017Ar\u00F3d\u0142owych"},
          {ID_MENU_RECEIVE_VIEWPORT, u"\u015Aled\u017A widok kamery"},
          {ID_MENU_SETTINGS, u"Settings"},
          {ID_MENU_INFO, u"Wersja wtyczki \u2013 \u0142\u0105cza"}}},
    };
    const std::string bundle = copyBundle();
    for (const char* language : {"de", "pl"}) {
        const std::string name = std::string("Lumivo_") + language + ".qm";
        std::filesystem::copy_file(std::string(KRX_TEST_TRANSLATIONS_DIR) + "/" + name,
                                   bundle + "/Contents/Resources/translations/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    host().reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        QJsonObject settings;
        settings["language"] = c.language;
        writeSettingsFile(settings);
        loadAddOn(bundle);
        driver_.answerNextAlert(1);
        ASSERT_TRUE(driver_.chooseMenuItem(ID_MENU_INFO, 1)) << driver_.lastError();
        EXPECT_TRUE(logHas("Loaded translation succesfully: true"));
        for (const auto& [menu, text] : c.texts) {
            const std::optional<sim::MenuItemState> item = host().menuItem(menu, 1);
            ASSERT_TRUE(item.has_value());
            EXPECT_EQ(item->text.ToU16String(), text) << menuText(menu);
        }
        quitHost();
        host().reset();
    }
}

// A section arrives while the palette was never opened: it waits in the palette's list, and quitting
// ends everything without a leak or a fault.
TEST_F(MenuTest, QuittingWithRowsInAPaletteNeverOpenedLeavesNothingBehind) {
    start();
    dropExampleBatch();
    ASSERT_TRUE(waitForRows());
    EXPECT_FALSE(paletteVisible());
    quitHost();
    EXPECT_EQ(logLines().back(), "");
    EXPECT_TRUE(logHas("~SessionHandler End"));
}

}  // namespace
}  // namespace krx::test
