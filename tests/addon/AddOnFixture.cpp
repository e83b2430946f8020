/*
 * A test fixture that loads the add-on bundle into a simulated host and drives it through menus
 * and files. SetUp() and TearDown() reset the host and the toolkit around each test. quitHost()
 * checks at unload that nothing leaked, that no host call ran off the main thread, that the
 * toolkit logged no faults and that no panel is left. The helpers place interface and settings
 * files where the add-on reads them, read its log file line by line, and copy or rewrite the
 * bundle in the test's temporary folder.
 */
#include "tests/addon/AddOnFixture.hpp"

#include <QJsonDocument>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "host/sim/toolkit/Toolkit.hpp"
#include "resources/ResourceIds.hpp"

namespace krx::test {

using sim::toolkit::Toolkit;

// Matches expected lines in order, each search starting after the previous match; a trailing '*'
// turns the line into a prefix match. For lines {"a", "b x", "c"}, the list {"b*", "c"} gives an
// empty result, while {"c", "a"} gives "a" because the search for "a" only starts after "c".
std::string missingInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    auto at = lines.begin();
    for (const std::string& wanted : expected) {
        const bool prefix = !wanted.empty() && wanted.back() == '*';
        const std::string text = prefix ? wanted.substr(0, wanted.size() - 1) : wanted;
        at = std::find_if(at, lines.end(), [&](const std::string& line) {
            return prefix ? line.rfind(text, 0) == 0 : line == text;
        });
        if (at == lines.end()) {
            return wanted;
        }
        ++at;
    }
    return {};
}

void AddOnFixture::SetUp() {
    IsolatedEnvironment::SetUp();
    host().reset();
    Toolkit::instance().reset();
}

void AddOnFixture::TearDown() {
    // A test that already called quitHost() must not quit the host a second time.
    if (!quit_) {
        quitHost();
    }
    Toolkit::instance().reset();
    host().reset();
    IsolatedEnvironment::TearDown();
}

void AddOnFixture::loadAddOn(const std::string& bundle) {
    quit_ = false;
    std::string error;
    module_ = host().loadBundle(bundle, &error);
    // On failure, ASSERT_GT leaves only this function, so callers must check for a fatal failure
    // themselves.
    ASSERT_GT(module_, 0) << error;
}

void AddOnFixture::start() {
    // The answer is queued before the menu choice, so that an alert raised during the choice is
    // answered.
    driver_.answerNextAlert("OK");
    ASSERT_TRUE(driver_.chooseMenuItem(ID_MENU_INFO, 1)) << driver_.lastError();
    ASSERT_TRUE(host().isInitialized(module_));
}

void AddOnFixture::quitHost() {
    // Set first, so that TearDown() does not quit again even if an expectation below fails; EXPECT
    // is used so every check runs.
    quit_ = true;
    const sim::LeakReport leaks = host().quit();
    std::string leaked;
    for (const std::string& line : leaks.lines) {
        leaked += line + "\n";
    }
    EXPECT_TRUE(leaks.empty()) << leaked;
    const std::vector<sim::CallRecord> offMain = host().offMainThreadCalls();
    EXPECT_TRUE(offMain.empty()) << (offMain.empty() ? "" : offMain.front().function);
    const std::vector<std::string> faults = Toolkit::instance().faults();
    EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
    EXPECT_TRUE(Toolkit::instance().panels().empty()) << "a window of the add-on outlived its unload";
}

// A copy in the temporary folder lets a test edit resources without touching the built bundle.
std::string AddOnFixture::copyBundle() const {
    const std::string copy = tmp() + "/KorvexLumivo.bundle";
    std::filesystem::copy(KRX_BUNDLE_DIR, copy, std::filesystem::copy_options::recursive);
    return copy;
}

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    // The search starts again after the inserted text, so a replacement that contains `what` is
    // not replaced again.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

}  // namespace

std::string AddOnFixture::dropExampleBatch() {
    const std::string batch = tmp() + "/batch";
    // The example folder is copied only once per test, so later calls keep any changes made to it.
    if (!std::filesystem::exists(batch)) {
        std::filesystem::copy(KRX_EXAMPLES_DIR, batch, std::filesystem::copy_options::recursive);
    }
    std::string content = readFile(batch + "/korvexplexa.vsq");
    // Paths that follow '>' are rewritten from relative to absolute, under the copied batch.
    replaceAll(content, ">project/", ">" + batch + "/project/");
    replaceAll(content, ">sections/", ">" + batch + "/sections/");
    dropInterfaceFile(content);
    return batch;
}

void AddOnFixture::dropInterfaceFile(const std::string& content) const {
    const std::string folder = home() + "/.Korvex";
    std::filesystem::create_directories(folder);
    // The content is written under another name and then renamed, so the file under the watched
    // name is only ever seen complete.
    std::ofstream(folder + "/korvexplexa.vsq.part", std::ios::binary) << content;
    std::filesystem::rename(folder + "/korvexplexa.vsq.part", folder + "/korvexplexa.vsq");
}

std::string AddOnFixture::bundleWithoutSettingsDialog() const {
    const std::string bundle = copyBundle();
    const std::string script = bundle + "/Contents/Resources/KorvexLumivoDialogs.grc";
    std::string content = readFile(script);
    // Moves both resources of the settings dialog off ID_SETTINGS_DIALOG, so a dialog built with
    // that id finds no resource.
    replaceAll(content, "'GDLG' ID_SETTINGS_DIALOG", "'GDLG' 32591");
    replaceAll(content, "'DLGH' ID_SETTINGS_DIALOG", "'DLGH' 32591");
    std::ofstream(script, std::ios::binary | std::ios::trunc) << content;
    return bundle;
}

std::string AddOnFixture::settingsFilePath() const {
    // The same place that Settings reads from and writes to under the home folder.
    return home() + "/.Korvex/KorvexLumivo/settings.json";
}

void AddOnFixture::writeSettingsFile(const QJsonObject& members) const {
    std::filesystem::create_directories(home() + "/.Korvex/KorvexLumivo");
    std::ofstream(settingsFilePath(), std::ios::binary) << QJsonDocument(members).toJson().toStdString();
}

std::vector<std::string> AddOnFixture::logLines() const {
    std::ifstream in(tmp() + "/KorvexLumivo.log", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> AddOnFixture::logLinesFrom(const std::string& line) const {
    const std::vector<std::string> lines = logLines();
    // Searches from the end, so the result starts at the last occurrence; it is empty when the
    // line never appears.
    for (std::size_t i = lines.size(); i > 0; --i) {
        if (lines[i - 1] == line) {
            return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(i - 1), lines.end());
        }
    }
    return {};
}

bool AddOnFixture::logHas(const std::string& line) const {
    for (const std::string& entry : logLines()) {
        if (entry == line) {
            return true;
        }
    }
    return false;
}

bool AddOnFixture::runUntilLogged(const std::string& line) {
    // Lets the host run until the line is in the log, giving up after 30 seconds.
    return host().runUntil([&] { return logHas(line); }, std::chrono::seconds(30));
}

GSFlags AddOnFixture::menuFlags(Int16 menu) const {
    const std::optional<sim::MenuItemState> item = host().menuItem(menu, 1);
    // Returns -1 when the menu has no item 1.
    return item ? item->flags : GSFlags(-1);
}

std::string AddOnFixture::menuText(Int16 menu) const {
    const std::optional<sim::MenuItemState> item = host().menuItem(menu, 1);
    return item ? item->text.ToCStr(GS::CC_UTF8).str() : std::string();
}

}  // namespace krx::test
