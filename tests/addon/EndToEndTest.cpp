// One working session from the host's start to its quit, with the real bundle: Sorvane's batch
// arrives, its height points and camera are received, a section is imported with a worksheet from the
// palette, Sorvane removes it again, and the host quits.

#include <gtest/gtest.h>

#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "host/api/ACAPinc.hpp"
#include "resources/DialogItemIds.hpp"
#include "resources/ResourceIds.hpp"
#include "tests/addon/AddOnFixture.hpp"

namespace krx::test {
namespace {

using Lines = std::vector<std::string>;

constexpr const char* kNorthUuid = "{8F14E45F-CEEA-467F-A3B2-9D1C5E7A2B60}";
// Clicks in the palette list's name column and in its Import column.
constexpr short kNameX = 10;
constexpr short kImportX = 550;

class EndToEndTest : public AddOnFixture {
protected:
    sim::Project& project() { return host().project(); }

    std::size_t count(API_ElemTypeID type) {
        return project().elementsOf(type, project().floorPlanId).size();
    }

    // The palette's list rows as the person sees them.
    Lines paletteRows() const {
        const std::string seen = driver_.render(driver_.findPanel(ID_PALETTE));
        Lines rows;
        std::size_t at = seen.find("MultiSelList");
        at = at == std::string::npos ? at : seen.find('\n', at);  // the list's header line follows
        at = at == std::string::npos ? at : seen.find('\n', at + 1);
        while (at != std::string::npos && at + 1 < seen.size()) {
            const std::size_t end = seen.find('\n', at + 1);
            const std::string line =
                seen.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            if (!line.empty()) {
                rows.push_back(line);
            }
            at = end;
        }
        return rows;
    }

    short rowOf(const std::string& name) const {
        const Lines rows = paletteRows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].find(name) != std::string::npos) {
                return static_cast<short>(i + 1);
            }
        }
        return 0;
    }
};

TEST_F(EndToEndTest, ABatchFromSorvaneIsReceivedImportedRemovedAndTheHostQuitsClean) {
    QJsonObject settings;
    settings["deleteOrthophotoOnSorvaneDelete"] = true;
    writeSettingsFile(settings);
    loadAddOn();
    start();
    ASSERT_TRUE(driver_.chooseMenuItem(ID_MENU_RECEIVE_3D_POINTS, 1));
    ASSERT_TRUE(driver_.chooseMenuItem(ID_MENU_RECEIVE_VIEWPORT, 1));

    dropExampleBatch();
    ASSERT_TRUE(host().runUntil(
        [&] {
            return count(API_ObjectID) == 3 && rowOf("Hall north") != 0 && rowOf("Ground floor +1.20") != 0 &&
                   host().callCount("ACAPI_Command_CallFromEventLoop:KVIE") == 1 &&
                   host().pendingCommands() == 0;
        },
        std::chrono::seconds(30)))
        << "objects " << count(API_ObjectID);
    EXPECT_EQ(paletteRows().size(), 2u);

    // The person opens the palette and imports the north section with its worksheet.
    ASSERT_TRUE(driver_.chooseMenuItem(ID_MENU_ORTHOPHOTOS_WINDOW, 1));
    const short palette = driver_.findPanel(ID_PALETTE);
    const short north = rowOf("Hall north");
    ASSERT_TRUE(driver_.clickListItem(palette, KRX_PALETTE_LIST, north, kNameX)) << driver_.lastError();
    ASSERT_TRUE(driver_.choosePopupItem(palette, KRX_PALETTE_SHEET_POPUP, "color")) << driver_.lastError();
    ASSERT_TRUE(driver_.clickListItem(palette, KRX_PALETTE_LIST, north, kImportX)) << driver_.lastError();
    host().processPending();
    EXPECT_EQ(count(API_CutPlaneID) + count(API_ElevationID), 1u);
    const std::vector<API_DatabaseUnId> worksheets = project().databasesOfType(APIWind_WorksheetID);
    ASSERT_EQ(worksheets.size(), 1u);
    EXPECT_EQ(project().elementsOf(API_PictureID, worksheets.front()).size(), 4u)
        << "the four tiles of one sheet";
    EXPECT_EQ(project().groups.size(), 1u);
    EXPECT_TRUE(project().groupLocked(project().groups.begin()->second));
    EXPECT_FALSE(project().ghosts.empty());
    EXPECT_NE(paletteRows()[static_cast<std::size_t>(rowOf("Hall north") - 1)].find("[x]"), std::string::npos)
        << driver_.render(palette);

    // Sorvane removes the section: its row goes, and with the default settings its cut plane too,
    // while the worksheet stays.
    dropInterfaceFile(
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SorvaneInterface version=\"2.1\">\n"
                    "  <Elements>\n    <Element type=\"ticket\">\n      <Remove>") +
        kNorthUuid + "</Remove>\n    </Element>\n  </Elements>\n</SorvaneInterface>\n");
    ASSERT_TRUE(host().runUntil([&] { return rowOf("Hall north") == 0; }, std::chrono::seconds(30)))
        << driver_.render(palette);
    EXPECT_EQ(paletteRows().size(), 1u);
    EXPECT_EQ(count(API_CutPlaneID) + count(API_ElevationID), 0u);
    EXPECT_EQ(project().databasesOfType(APIWind_WorksheetID).size(), 1u);
    EXPECT_EQ(count(API_ObjectID), 3u);

    quitHost();
    const Lines lines = logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.rfind("Received height point in thread: ", 0) == 0;
                            }),
              3);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "FreeData Finished"), lines.end());
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(Lines(lines.end() - 5, lines.end()), (Lines{"End PlugIn", std::string(40, '-'), "", "", ""}));
}

}  // namespace
}  // namespace krx::test
