// What the person is told after a click on the Import column, and what the project then holds: an
// import checks the sheet and its tile files before it makes anything, stops where the host refuses
// the cut plane, elevation or window, and marks a row only once a picture stands in the project.

#include <fstream>

#include "model-operations/CutPlanes.hpp"
#include "tests/palette/PaletteFixture.hpp"
#include "translation/TranslatorProxy.hpp"

namespace krx::palette::test {
namespace {

using Paths = std::vector<std::string>;

constexpr const char* kDetails = "The debug log has the details.";

class ImportAlert : public PaletteTest {
protected:
    void SetUp() override {
        PaletteTest::SetUp();
        set(keys::kWarnAboutDuplicates, false);
        missing_ = tmp() + "/gone.png";
        notAnImage_ = tmp() + "/notes.png";
        std::ofstream(notAnImage_) << "only a name that looks like an image\n";
    }

    void TearDown() override {
        // English again for whatever runs next in this process.
        _krxtranslator_.loadTranslation("Lumivo_none", KRX_PALETTE_TEST_TRANSLATIONS);
        PaletteTest::TearDown();
    }

    // A section whose only sheet, "color", has one tile per path.
    static krx::Section sectionWithTiles(const std::string& name, const Paths& paths, bool layout = false) {
        krx::Section section =
            makeSection(name, "{" + name + "}", layout, {layout ? krx::Sheet::LAYOUT : krx::Sheet::COLOR},
                        static_cast<int>(paths.size()));
        std::vector<krx::Sheet> sheets = section.sheets();
        for (std::size_t i = 0; i < paths.size(); ++i) {
            sheets[0].tiles[i].filePath = paths[i];
        }
        section.setSheets(sheets);
        return section;
    }

    // The alert's text as the person reads it, or empty when none was shown since `from`.
    static std::string alertSince(std::size_t from) {
        const auto& alerts = Toolkit::instance().alerts();
        if (alerts.size() <= from) {
            return std::string();
        }
        EXPECT_EQ(alerts.size(), from + 1) << "one alert per click";
        return alerts.back().largeText + "\n" + alerts.back().smallText;
    }

    static std::size_t alertCount() { return Toolkit::instance().alerts().size(); }

    std::string missing_;
    std::string notAnImage_;
};

TEST_F(ImportAlert, TileFilesAreCheckedBeforeAnythingIsMadeAndOnlyAPlacedPictureMarksTheRow) {
    const std::string good = KRX_PALETTE_TEST_TILE;
    struct Case {
        const char* what;
        Paths tiles;
        bool createWorksheets;
        std::size_t pictures;
        const char* told;  // the row's line of the alert
    };
    const Case cases[] = {
        {"every file missing",
         {missing_, missing_},
         true,
         0,
         "N: 0 of 2 tiles placed - a tile file is missing"},
        {"one of four missing",
         {good, missing_, good, good},
         true,
         3,
         "N: 3 of 4 tiles placed - a tile file is missing"},
        {"a file that is no image",
         {notAnImage_},
         false,
         0,
         "N: 0 of 1 tiles placed - a tile file is not an image"},
        {"a sheet without tiles", {}, false, 0, "N: 0 of 0 tiles placed - the sheet has no tiles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set(keys::kCreateWorksheets, c.createWorksheets);
        listRow(sectionWithTiles("N", c.tiles));
        const std::size_t alerts = alertCount();
        driver.answerNextAlert("OK");
        ASSERT_TRUE(clickImport(1));

        EXPECT_EQ(alertSince(alerts),
                  std::string("Orthophotos not fully imported\n") + c.told + "\n" + kDetails);
        EXPECT_EQ(marks(), c.pictures > 0 ? "x" : " ");
        EXPECT_EQ(elementsOfType(API_PictureID).size(), c.pictures);
        const std::size_t made = c.pictures > 0 ? 1 : 0;
        EXPECT_EQ(elementsOfType(API_CutPlaneID).size(), made);
        EXPECT_EQ(databasesOfType(APIWind_WorksheetID).size(), c.createWorksheets ? made : 0u);
        startAgain();
    }
}

// The host places no picture in the 3D window: nothing arrived, so the row stays unmarked.
TEST_F(ImportAlert, PicturesTheHostRefusesAreToldAndLeaveTheRowUnmarked) {
    set(keys::kCreateWorksheets, false);
    API_WindowInfo model3D{APIWind_3DModelID, 0, {}};
    ASSERT_EQ(ACAPI_Automate(APIDo_ChangeWindowID, &model3D), NoError);
    listRow(sectionWithTiles("Plan", {KRX_PALETTE_TEST_TILE, KRX_PALETTE_TEST_TILE}, true), "To open window");
    const std::size_t alerts = alertCount();
    driver.answerNextAlert("OK");
    ASSERT_TRUE(clickImport(1));
    EXPECT_EQ(alertSince(alerts), std::string("Orthophotos not fully imported\n") +
                                      "Plan: 0 of 2 tiles placed - the program refused a picture\n" +
                                      kDetails);
    EXPECT_EQ(marks(), " ");
    EXPECT_TRUE(elementsOfType(API_PictureID).empty());
    EXPECT_TRUE(host().project().groups.empty());
}

// A refused cut plane or elevation ends the import: no worksheet, no pictures, nothing marked, and
// the next click makes the whole import.
TEST_F(ImportAlert, ARefusedCutPlaneOrElevationStopsTheImportAndTheNextClickMakesItAll) {
    struct Case {
        const char* reference;
        API_ElemTypeID type;
        bool createWorksheets;
    };
    const Case cases[] = {
        {"(new) Section - N", API_CutPlaneID, true},
        {"(new) Elevation - N", API_ElevationID, true},
        {"(new) Section - N", API_CutPlaneID, false},
        {"(new) Elevation - N", API_ElevationID, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reference) + (c.createWorksheets ? ", with worksheet" : ""));
        set(keys::kCreateWorksheets, c.createWorksheets);
        listRow(sectionWithTiles("N", {KRX_PALETTE_TEST_TILE, KRX_PALETTE_TEST_TILE}), c.reference);
        const std::size_t alerts = alertCount();
        host().failNext("ACAPI_Element_CreateExt", 1, APIERR_GENERAL);
        driver.answerNextAlert("OK");
        ASSERT_TRUE(clickImport(1));
        EXPECT_EQ(alertSince(alerts),
                  std::string("Orthophotos not fully imported\n") +
                      "N: 0 of 2 tiles placed - the section or elevation could not be created\n" + kDetails);
        EXPECT_EQ(marks(), " ");
        EXPECT_TRUE(elementsOfType(c.type).empty());
        EXPECT_TRUE(databasesOfType(APIWind_WorksheetID).empty());
        EXPECT_TRUE(elementsOfType(API_PictureID).empty());
        EXPECT_TRUE(host().project().ghosts.empty());

        ASSERT_TRUE(clickImport(1));
        EXPECT_EQ(alertCount(), alerts + 1) << "a complete import tells nothing";
        EXPECT_EQ(marks(), "x");
        EXPECT_EQ(elementsOfType(c.type).size(), 1u);
        EXPECT_EQ(elementsOfType(API_PictureID).size(), 2u);
        startAgain();
    }
}

TEST_F(ImportAlert, AnExistingReferenceThatOpensNeitherAsSectionNorAsElevationPlacesNothing) {
    set(keys::kCreateWorksheets, false);
    const krx::Section other = makeSection("South", "{S}");
    ASSERT_TRUE(Do_CreateCutPlane(&other, 0));
    const API_DatabaseUnId existing = elementsOfType(API_CutPlaneID).front()->linkedDatabase;
    const std::string title = host().project().database(existing)->title().ToCStr(GS::CC_UTF8).str();
    listRow(sectionWithTiles("N", {KRX_PALETTE_TEST_TILE}), title.c_str());
    const std::size_t alerts = alertCount();
    const std::size_t from = logSize();
    host().failNext("APIDo_ChangeWindowID", 2, APIERR_GENERAL);
    driver.answerNextAlert("OK");
    ASSERT_TRUE(clickImport(1));
    EXPECT_EQ(alertSince(alerts), std::string("Orthophotos not fully imported\n") +
                                      "N: 0 of 1 tiles placed - the reference window could not be opened\n" +
                                      kDetails);
    EXPECT_EQ(marks(), " ");
    EXPECT_TRUE(elementsOfType(API_PictureID).empty());
    EXPECT_TRUE(loggedSince(from, "Try again with elevation"));
    EXPECT_TRUE(loggedPrefix("APIDo_ChangeWindowID elevation error: ", from));
}

// Several rows imported by one click are told in one alert, in the person's language; a row whose
// import was complete is not named.
TEST_F(ImportAlert, OneClickIsToldInOneAlertInThePersonsLanguage) {
    ASSERT_TRUE(_krxtranslator_.loadTranslation("Lumivo_de", KRX_PALETTE_TEST_TRANSLATIONS));
    openPalette();
    // A name is Sorvane's text: a marker in it stays as it is.
    addRows({sectionWithTiles("A %3", {missing_}), sectionWithTiles("B", {KRX_PALETTE_TEST_TILE}),
             sectionWithTiles("C", {KRX_PALETTE_TEST_TILE, notAnImage_})});
    ASSERT_TRUE(driver.selectListItems(panel_, KRX_PALETTE_LIST, {1, 2, 3}));
    const std::size_t alerts = alertCount();
    driver.answerNextAlert("OK");
    ASSERT_TRUE(clickImport(3));
    // The click toggles the selected rows from the last one up.
    EXPECT_EQ(alertSince(alerts),
              "Orthofotos nicht vollst\u00E4ndig importiert\n"
              "C: 1 von 2 Kacheln platziert - eine Kacheldatei ist kein Bild\n"
              "A %3: 0 von 1 Kacheln platziert - eine Kacheldatei fehlt\n"
              "Die Einzelheiten stehen im Debug-Protokoll.");
    EXPECT_EQ(marks(), " xx");
}

}  // namespace
}  // namespace krx::palette::test
