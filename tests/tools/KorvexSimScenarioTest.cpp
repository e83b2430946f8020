// Reading and checking korvex-sim's scenarios: every fault is reported before anything runs, with
// the JSON error's position or the offending step.

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

#include "settings/SettingKeys.hpp"
#include "settings/Settings.hpp"
#include "tests/support/IsolatedEnvironment.hpp"
#include "tests/tools/SimProcess.hpp"
#include "tools/korvex-sim/Scenario.hpp"

namespace krx::test {
namespace {

using krx::sim::tool::parseScenario;
using krx::sim::tool::Scenario;

// Each test's files live in the folder tmp() names, and the scenario path and the folder its
// steps' files resolve against both come from it.
class KorvexSimScenario : public IsolatedEnvironment {
protected:
    QString folder() const { return QString::fromStdString(tmp()); }
    // The scenario is never written here: parseScenario takes this path only to name the file in
    // its errors and to find the folder that relative "file" arguments resolve against.
    QString path() const { return folder() + "/session.json"; }
    // Creates an empty file, so a step naming it passes the existence check. A failed ASSERT here
    // returns from touch only, not from the calling test.
    void touch(const QString& name) {
        // Parent folders are made first, so nested names such as "later/korvexplexa.vsq" can be
        // created.
        QDir().mkpath(QFileInfo(folder() + "/" + name).absolutePath());
        QFile file(folder() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
};

// One rejected scenario: the name is shown through SCOPED_TRACE, the JSON is parsed from memory,
// and the message only has to occur somewhere in the error.
struct InvalidCase {
    const char* name;
    const char* json;
    const char* message;  // a part of the one-line error after the file name
};

TEST_F(KorvexSimScenario, NamesTheFaultAndWhereItIs) {
    touch("batch.vsq");
    // The expected texts show the label rules. A step is labelled by its "do" value, or by the raw
    // value when it is not an object. Once it has arguments they follow as compact JSON. Snapshot
    // names clash regardless of case. With no "stories" given, the start story is checked against
    // 0 and 1. In the second case the column counts characters: counting the two UTF-8 bytes of ß
    // separately would make it 53, not 52.
    const InvalidCase cases[] = {
        {"JSON error", "{\n  \"steps\": [\n    {\"do\": \"menu\" \"item\": 1}\n  ]\n}",
         "not valid JSON at line 3, column 20"},
        {"JSON error after a multi-byte character",
         "{\"steps\": [{\"do\": \"search\", \"text\": \"Weststraße\" }}",
         "not valid JSON at line 1, column 52"},
        {"not an object", "[]", "a scenario is a JSON object"},
        {"no steps", "{}", "\"steps\" must be an array"},
        {"unknown member", "{\"steps\": [], \"step\": []}", "unknown member \"step\""},
        {"step is no object", "{\"steps\": [{\"do\": \"undo\"}, 3]}", "step 2 (3): a step is an object"},
        {"unknown action", "{\"steps\": [{\"do\": \"undo\"}, {\"do\": \"dance\"}]}",
         "step 2 (dance): unknown \"do\": \"dance\""},
        {"missing argument", "{\"steps\": [{\"do\": \"select\"}]}", "step 1 (select): \"rows\" is missing"},
        {"unknown argument", "{\"steps\": [{\"do\": \"undo\", \"times\": 2}]}",
         "\"undo\" takes no \"times\""},
        {"wrong type", "{\"steps\": [{\"do\": \"story\", \"index\": 1.5}]}",
         "\"index\" must be a whole number"},
        {"empty row list", "{\"steps\": [{\"do\": \"import\", \"rows\": []}]}", "an array of element names"},
        {"pop-up not known", "{\"steps\": [{\"do\": \"choose\", \"popup\": \"colour\", \"entry\": \"x\"}]}",
         "\"popup\" must be one of sheet, reference, layer"},
        {"window without its name", "{\"steps\": [{\"do\": \"window\", \"type\": \"worksheet\"}]}",
         "a worksheet window needs a \"name\""},
        {"floor plan with a name",
         "{\"steps\": [{\"do\": \"window\", \"type\": \"floor plan\", \"name\": \"x\"}]}",
         "a floor plan window takes no \"name\""},
        {"file that is not there", "{\"steps\": [{\"do\": \"drop\", \"file\": \"missing.vsq\"}]}",
         "step 1 (drop {\"file\":\"missing.vsq\"}): no such file: "},
        {"open without a file", "{\"steps\": [{\"do\": \"project\", \"event\": \"open\"}]}",
         "opening a project needs a \"file\""},
        {"setting without a dialog row", "{\"steps\": [{\"do\": \"settings\", \"set\": {\"name\": \"x\"}}]}",
         "the settings dialog has no row for \"name\""},
        {"setting of the wrong kind", "{\"steps\": [{\"do\": \"settings\", \"set\": {\"lockImages\": 1}}]}",
         "\"lockImages\" must be true or false"},
        {"language not offered", "{\"steps\": [{\"do\": \"settings\", \"set\": {\"language\": \"fr\"}}]}",
         "\"language\" must be one of en, de, pl"},
        {"snapshot name with a path", "{\"steps\": [{\"do\": \"snapshot\", \"name\": \"../x\"}]}",
         "a snapshot's \"name\" is a folder name"},
        {"stories with a gap",
         "{\"project\": {\"stories\": [{\"index\": 0, \"level\": 0, \"name\": \"A\"}, "
         "{\"index\": 2, \"level\": 3, \"name\": \"B\"}]}, \"steps\": []}",
         "story indices must follow each other"},
        {"perspective that is no flag", "{\"project\": {\"perspective\": \"yes\"}, \"steps\": []}",
         "\"project\".\"perspective\" must be true or false"},
        {"start window that cannot exist yet", "{\"project\": {\"window\": \"worksheet\"}, \"steps\": []}",
         "\"project\".\"window\" must be \"floor plan\" or \"3D\""},
        // The second snapshot would overwrite the first.
        {"snapshot name taken twice",
         "{\"steps\": [{\"do\": \"snapshot\", \"name\": \"a\"}, {\"do\": \"undo\"}, "
         "{\"do\": \"snapshot\", \"name\": \"a\"}]}",
         "step 3 (snapshot {\"name\":\"a\"}): snapshot \"a\" is already taken by step 1"},
        {"snapshot names that differ only in case",
         "{\"steps\": [{\"do\": \"snapshot\", \"name\": \"North\"}, {\"do\": \"snapshot\", \"name\": "
         "\"north\"}]}",
         "step 2 (snapshot {\"name\":\"north\"}): snapshot \"north\" is already taken by step 1"},
        {"start story the scenario's stories lack",
         "{\"project\": {\"stories\": [{\"index\": -1, \"level\": -3, \"name\": \"B\"}, "
         "{\"index\": 0, \"level\": 0, \"name\": \"G\"}], \"story\": 1}, \"steps\": []}",
         "\"project\".\"story\" 1 is no story of the project; it has -1, 0"},
        {"start story the host's fresh project lacks", "{\"project\": {\"story\": 2}, \"steps\": []}",
         "\"project\".\"story\" 2 is no story of the project; it has 0, 1"},
    };
    for (const InvalidCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        // parseScenario returns an empty optional on any fault, and the reason goes into error.
        EXPECT_FALSE(parseScenario(QByteArray(c.json), path(), &error));
        // Every message must start with the scenario's path and ": ", whichever check failed.
        EXPECT_TRUE(error.startsWith(path() + ": ")) << error.toStdString();
        // A substring search, so a case can pin down only the distinctive part of a longer
        // message.
        EXPECT_NE(error.indexOf(QString::fromUtf8(c.message)), -1) << error.toStdString();
    }
}

// Both files named by steps are created first, so the existence check passes and only the
// resolving is under test.
TEST_F(KorvexSimScenario, ResolvesFilesAgainstTheScenarioFolder) {
    touch("later/korvexplexa.vsq");
    touch("project.kpj");
    // The "comment" member is accepted on a step. "./project.kpj" is expected back as folder() +
    // "/project.kpj", so the leading "./" is cleaned away when it is resolved.
    const char* json = R"({
        "project": {"stories": [{"index": -1, "level": -3, "name": "Basement"},
                                {"index": 0, "level": 0, "name": "Ground floor"}],
                    "layers": ["Orthophotos"], "story": -1, "window": "3D", "perspective": true},
        "steps": [
            {"do": "drop", "file": "later/korvexplexa.vsq", "comment": "a later batch"},
            {"do": "project", "event": "open", "file": "./project.kpj"},
            {"do": "settings", "set": {"language": "de", "interfaceFileCheckTimerMS": 20, "lockImages": false},
             "confirm": false},
            {"do": "menu", "item": 32503},
            {"do": "undo"}
        ]})";
    QString error;
    const std::optional<Scenario> scenario = parseScenario(QByteArray(json), path(), &error);
    ASSERT_TRUE(scenario) << error.toStdString();
    // folder is the directory that holds the scenario path, not the current working directory.
    EXPECT_EQ(scenario->folder, folder());
    ASSERT_EQ(scenario->steps.size(), 5u);
    EXPECT_EQ(scenario->steps[0].args.value("file").toString(), folder() + "/later/korvexplexa.vsq");
    EXPECT_EQ(scenario->steps[1].args.value("file").toString(), folder() + "/project.kpj");
    // The step's text leaves the comment out and keeps the arguments as written.
    EXPECT_EQ(scenario->steps[0].text, "drop {\"file\":\"later/korvexplexa.vsq\"}");
    EXPECT_EQ(scenario->steps[4].text, "undo");
    // Step numbers start at 1, so the fourth step, the menu item, is number 4.
    EXPECT_EQ(scenario->steps[3].number, 4);
    ASSERT_EQ(scenario->project.stories.size(), 2u);
    EXPECT_EQ(scenario->project.stories[0].name, "Basement");
    EXPECT_EQ(scenario->project.layers, QStringList{"Orthophotos"});
    // A start story of -1 is accepted because the scenario's own stories include index -1.
    EXPECT_EQ(scenario->project.story, -1);
    ASSERT_TRUE(scenario->project.window);
    EXPECT_EQ(scenario->project.window->type, "3D");
    EXPECT_TRUE(scenario->project.perspective);
    // What an output folder must never hold: the scenario and the files its steps name.
    EXPECT_EQ(krx::sim::tool::scenarioFiles(*scenario),
              QStringList({path(), folder() + "/later/korvexplexa.vsq", folder() + "/project.kpj"}));
}

// A scenario that cannot be read says why in the system's words, never Qt's "Unknown error".
TEST_F(KorvexSimScenario, AFileThatCannotBeReadIsNamedWithTheReason) {
    touch("unreadable.json");
    // No permission bits at all, so opening the file fails with "Permission denied" for any user
    // except root.
    ASSERT_TRUE(QFile::setPermissions(folder() + "/unreadable.json", QFileDevice::Permissions()));
    struct Case {
        QString path;
        const char* reason;
        // A field of the case, not a comment on the test. When it is false, the case is skipped
        // under an effective user ID of 0.
        bool asRootToo;  // root reads a file whatever its permissions
    };
    // Each case brings out a different system error. "unreadable.json/x.json" gives "Not a
    // directory" because a path component is a regular file.
    const Case cases[] = {
        {folder() + "/missing.json", "No such file or directory", true},
        {folder(), "Is a directory", true},
        {folder() + "/missing/session.json", "No such file or directory", true},
        {folder() + "/unreadable.json/x.json", "Not a directory", true},
        {folder() + "/unreadable.json", "Permission denied", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Root can open a file whatever its permissions, so the permission case would succeed
        // there and is skipped.
        if (!c.asRootToo && ::geteuid() == 0) {
            continue;
        }
        QString error;
        EXPECT_FALSE(krx::sim::tool::readScenario(c.path, &error));
        // The full message is compared exactly: the path, then ": cannot be read: ", then the
        // system's text for the error.
        EXPECT_EQ(error, c.path + ": cannot be read: " + c.reason);
    }
}

// The examples are read from the source tree through KRX_SOURCE_DIR, so a change there that breaks
// the scenario format fails this test.
TEST_F(KorvexSimScenario, TheExampleSessionsAreValid) {
    for (const char* name : {"session.json", "stories.json"}) {
        QString error;
        const auto scenario =
            krx::sim::tool::readScenario(QStringLiteral(KRX_SOURCE_DIR "/examples/") + name, &error);
        ASSERT_TRUE(scenario) << error.toStdString();
        // A file with an empty "steps" array would still parse, so a non-empty list is checked
        // separately.
        EXPECT_FALSE(scenario->steps.empty()) << name;
    }
}

// A key a settings step accepts is explained where a new user looks for it; the keys the dialog does
// not show are not accepted.
TEST_F(KorvexSimScenario, EverySettingsKeyIsExplainedInHelpAndReadme) {
    // The help text comes from running the tool itself, in the test's own folder.
    const SimRun help = runSim({"--help"}, folder());
    ASSERT_EQ(help.exitCode, 0) << help.err.toStdString();
    QFile readmeFile(QStringLiteral(KRX_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readmeFile.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(readmeFile.readAll());
    // Settings::defaults() is walked as key and value pairs. Every key it holds must either be
    // documented or be one of the two excluded keys.
    for (const auto& [key, value] : Settings::defaults()) {
        const QString name = QString::fromStdString(key);
        // kName and kVersion must have no dialog row, so a settings step cannot set them.
        if (key == settingkeys::kName || key == settingkeys::kVersion) {
            EXPECT_TRUE(krx::sim::tool::settingsRowName(name).isEmpty()) << key;
            continue;
        }
        EXPECT_FALSE(krx::sim::tool::settingsRowName(name).isEmpty()) << key;
        // The two leading spaces and the trailing space stop one key from being matched inside a
        // longer key of the help text.
        EXPECT_NE(help.out.indexOf("  " + name + " "), -1) << key;
        // The README must list the key as a code cell in a Markdown table row.
        EXPECT_NE(readme.indexOf("| `" + name + "` |"), -1) << key;
    }
}

}  // namespace
}  // namespace krx::test
