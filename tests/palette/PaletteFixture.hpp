#pragma once

// A palette built from the add-on's real resources inside a fresh simulated host, with its observer,
// the settings at their defaults and a log of the test's own. Each test ends with no host call from
// another thread, nothing leaked and no toolkit fault.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Sources/AddOn/OrthoPhotoGui/KorvexPalette.hpp"
#include "Sources/AddOn/OrthoPhotoGui/LayerObserver.hpp"
#include "Sources/AddOn/OrthoPhotoGui/RowCommands.hpp"
#include "diagnostics/DebugSingleton.hpp"
#include "host/api/ACAPinc.hpp"
#include "host/sim/Host.hpp"
#include "host/sim/toolkit/Driver.hpp"
#include "host/sim/toolkit/PanelModel.hpp"
#include "host/sim/toolkit/Toolkit.hpp"
#include "model-operations/HostText.hpp"
#include "resources/DialogItemIds.hpp"
#include "resources/ResourceIds.hpp"
#include "settings/SettingKeys.hpp"
#include "settings/Settings.hpp"
#include "tests/support/IsolatedEnvironment.hpp"

namespace krx::palette::test {

using krx::sim::Host;
using krx::sim::toolkit::Driver;
using krx::sim::toolkit::Toolkit;
namespace keys = krx::settingkeys;

inline GSErrCode registerTestInterface() {
    for (Int16 menu : {ID_MENU_RECEIVE_3D_POINTS, ID_MENU_ORTHOPHOTOS_WINDOW, ID_MENU_RECEIVE_VIEWPORT,
                       ID_MENU_SETTINGS, ID_MENU_INFO}) {
        ACAPI_Register_Menu(menu, ID_MENU_PROMPTS, MenuCode_UserDef,
                            menu == ID_MENU_RECEIVE_3D_POINTS ? Menu_Flag_None : MenuFlag_InsertIntoSame);
    }
    ACAPI_Register_SupportedService(FourCC("KLYO"), 1);
    return ACAPI_Register_SupportedService(FourCC("KREM"), 1);
}

inline GSErrCode initializeTestAddOn() {
    ACAPI_Install_ModulCommandHandler(FourCC("KLYO"), 1, Create_NewRow_CommandHandler);
    return ACAPI_Install_ModulCommandHandler(FourCC("KREM"), 1, Remove_Row_CommandHandler);
}

// A section with a line from (0, 0) to (10, 0), and sheets of the given types, each with `tiles`
// tiles of the test image side by side.
inline krx::Section makeSection(const std::string& name, const std::string& uuid, bool layout = false,
                                const std::vector<krx::Sheet::SheetType>& types = {krx::Sheet::LAYOUT,
                                                                                   krx::Sheet::COLOR},
                                int tiles = 2) {
    krx::Section section;
    section.setName(name);
    section.setUUID(uuid);
    section.setIsLayout(layout);
    section.setIsProcessed(true);
    section.setControls({0, 0, 0}, {10, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {5, 5, 0});
    std::vector<krx::Sheet> sheets;
    for (krx::Sheet::SheetType type : types) {
        krx::Sheet sheet;
        sheet.type = type;
        for (int i = 0; i < tiles; ++i) {
            krx::Tile tile;
            tile.filePath = KRX_PALETTE_TEST_TILE;
            tile.id = i;
            tile.projectedLeftBottom = krx::Point3d(2.0 * i, 0, 0);
            tile.projectedRightUpper = krx::Point3d(2.0 * i + 2, 1, 0);
            sheet.tiles.push_back(tile);
        }
        sheets.push_back(sheet);
    }
    section.setSheets(sheets);
    return section;
}

// A merger of one sheet with one tile of the test image over the given projected corners.
inline krx::Merger makeMerger(const std::string& parentUUID, krx::Sheet::SheetType type,
                              const krx::Point3d& leftBottom, const krx::Point3d& rightUpper) {
    krx::Merger merger;
    merger.setParentUUID(parentUUID);
    krx::Sheet sheet;
    sheet.type = type;
    krx::Tile tile;
    tile.filePath = KRX_PALETTE_TEST_TILE;
    tile.projectedLeftBottom = leftBottom;
    tile.projectedRightUpper = rightUpper;
    sheet.tiles.push_back(tile);
    merger.setSheets({sheet});
    return merger;
}

class PaletteTest : public krx::test::IsolatedEnvironment {
protected:
    void SetUp() override {
        IsolatedEnvironment::SetUp();
        log_ = std::make_unique<krx::DebugSingleton::ScopedInstance>(tmp());
        host().reset();
        Toolkit::instance().reset();
        _krxsettings_.standardValues();
        krx::sim::InProcessAddOn addOn;
        addOn.bundlePath = KRX_PALETTE_TEST_BUNDLE;
        addOn.registerInterface = &registerTestInterface;
        addOn.initialize = &initializeTestAddOn;
        std::string error;
        module_ = host().attachAddOn(addOn, &error);
        ASSERT_GT(module_, 0) << error;
        // Layers of a project as the person made them: index 1 is the host's own.
        host().project().layers.push_back({"Walls", false});
        host().project().layers.push_back({"Orthophotos", false});
    }

    void TearDown() override {
        closePalette();
        EXPECT_TRUE(host().offMainThreadCalls().empty());
        const krx::sim::LeakReport leaks = host().quit();
        EXPECT_TRUE(leaks.empty()) << (leaks.lines.empty() ? "" : leaks.lines.front());
        const std::vector<std::string> faults = Toolkit::instance().faults();
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
        Toolkit::instance().reset();
        host().reset();
        _krxsettings_.standardValues();
        log_.reset();
        IsolatedEnvironment::TearDown();
    }

    static Host& host() { return Host::instance(); }
    static KorvexPalette* palette() { return KorvexPalette::GetInstance(); }

    // Creates the palette and its observer, and shows it as the menu item does.
    void openPalette() {
        KorvexPalette::CreateInstance();
        observer_ = std::make_unique<LayerObserver>(palette());
        palette()->Show();
        panel_ = driver.findPanel(ID_PALETTE);
        ASSERT_NE(panel_, 0);
    }

    void closePalette() {
        observer_.reset();
        KorvexPalette::DeleteInstance();
    }

    // Rows as KLYO adds them, then one rebuild.
    void addRows(const std::vector<krx::Section>& sections, bool imported = false) {
        for (const krx::Section& section : sections) {
            palette()->addNewRow(section, imported);
        }
        palette()->RebuildListContent();
    }

    // One row for the section, selected, with the choices made in its pop-ups (null: keep what the
    // row has).
    void listRow(const krx::Section& section, const char* reference = nullptr, const char* sheet = nullptr) {
        openPalette();
        addRows({section});
        ASSERT_TRUE(driver.clickListItem(panel_, KRX_PALETTE_LIST, 1, kNameX));
        if (reference != nullptr) {
            ASSERT_TRUE(driver.choosePopupItem(panel_, KRX_PALETTE_REFERENCE_POPUP, reference))
                << driver.lastError() << "\n"
                << render();
        }
        if (sheet != nullptr) {
            ASSERT_TRUE(driver.choosePopupItem(panel_, KRX_PALETTE_SHEET_POPUP, sheet)) << driver.lastError();
        }
    }

    // The palette gone and a new project with the fixture's layers, for the next case of a table.
    void startAgain() {
        closePalette();
        host().project() = krx::sim::Project::fresh();
        host().project().layers.push_back({"Walls", false});
        host().project().layers.push_back({"Orthophotos", false});
    }

    static void set(const char* key, bool value) {
        ASSERT_TRUE(_krxsettings_.setValue(key, krx::SettingValue(value)));
    }

    std::string render() const { return driver.render(panel_); }

    // Horizontal offsets of a click inside the name column and inside the Import column.
    static constexpr short kNameX = 10;
    static constexpr short kImportX = 550;

    bool clickImport(short row, Driver::Click click = Driver::Click::Plain) {
        return driver.clickListItem(panel_, KRX_PALETTE_LIST, row, kImportX, click);
    }

    // The list's lines of the rendering: header first, then one line per row.
    std::vector<std::string> listLines() const {
        const std::string text = render();
        std::vector<std::string> lines;
        std::size_t at = text.find("MultiSelList");
        if (at == std::string::npos) {
            return lines;
        }
        at = text.find('\n', at);
        while (at != std::string::npos && at + 1 < text.size()) {
            const std::size_t end = text.find('\n', at + 1);
            lines.push_back(text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
            at = end;
        }
        return lines;
    }

    // The rows of the rendering, without the header.
    std::vector<std::string> rowLines() const {
        std::vector<std::string> lines = listLines();
        if (!lines.empty()) {
            lines.erase(lines.begin());
        }
        return lines;
    }

    // The cells of a row of the rendering (from 1), without their padding.
    std::vector<std::string> cells(short row) const {
        std::vector<std::string> found;
        const std::vector<std::string> lines = rowLines();
        if (row < 1 || static_cast<std::size_t>(row) > lines.size()) {
            return found;
        }
        const std::string& line = lines[static_cast<std::size_t>(row - 1)];
        std::size_t at = line.find('|');
        while (at != std::string::npos) {
            const std::size_t end = line.find('|', at + 1);
            if (end == std::string::npos) {
                break;
            }
            std::string cell = line.substr(at + 1, end - at - 1);
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
            found.push_back(cell);
            at = end;
        }
        return found;
    }

    // The rows the person sees selected, from 1.
    std::vector<short> selectedRows() const {
        std::vector<short> rows;
        const std::vector<std::string> lines = rowLines();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].size() > 6 && lines[i][6] == '*') {
                rows.push_back(static_cast<short>(i + 1));
            }
        }
        return rows;
    }

    // The marks of the Import column, top to bottom: 'x' or ' '.
    std::string marks() const {
        std::string shown;
        for (const std::string& line : rowLines()) {
            const std::size_t at = line.rfind('[');
            shown += at == std::string::npos ? '?' : line[at + 1];
        }
        return shown;
    }

    // The names of the rows as the list shows them, top to bottom.
    std::vector<std::string> shownNames() const {
        std::vector<std::string> names;
        DG::ListBox list(*palette(), KRX_PALETTE_LIST);
        for (short item = 1; item <= list.GetItemCount(); ++item) {
            names.push_back(krx::toUtf8(list.GetTabItemText(item, ElementNameTab)));
        }
        return names;
    }

    std::vector<std::string> logLines() const {
        std::ifstream file(log_->log().getFilePath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    bool logged(const std::string& line) const {
        const std::vector<std::string> lines = logLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // How often the line was logged, from line `from` of the log on.
    std::size_t loggedCount(const std::string& line, std::size_t from = 0) const {
        const std::vector<std::string> lines = logLines();
        return static_cast<std::size_t>(std::count(
            lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())), lines.end(), line));
    }

    bool loggedSince(std::size_t from, const std::string& line) const { return loggedCount(line, from) > 0; }

    // Whether a line beginning with `prefix` was logged from line `from` on.
    bool loggedPrefix(const std::string& prefix, std::size_t from = 0) const {
        const std::vector<std::string> lines = logLines();
        return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())),
                           lines.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    }

    std::size_t logSize() const { return logLines().size(); }

    // Elements of one type anywhere in the project.
    static std::vector<const krx::sim::ElementRecord*> elementsOfType(API_ElemTypeID type) {
        std::vector<const krx::sim::ElementRecord*> found;
        for (const auto& entry : host().project().elements) {
            if (entry.second.element.header.typeID == type) {
                found.push_back(&entry.second);
            }
        }
        std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
        return found;
    }

    static std::vector<const krx::sim::DatabaseRecord*> databasesOfType(API_DatabaseTypeID type) {
        std::vector<const krx::sim::DatabaseRecord*> found;
        for (const API_DatabaseUnId& id : host().project().databasesOfType(type)) {
            found.push_back(host().project().database(id));
        }
        return found;
    }

    Driver driver;
    short panel_ = 0;
    GSResModule module_ = 0;
    std::unique_ptr<LayerObserver> observer_;
    std::unique_ptr<krx::DebugSingleton::ScopedInstance> log_;
};

}  // namespace krx::palette::test
