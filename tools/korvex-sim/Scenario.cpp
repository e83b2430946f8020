/*
 * Reads a scenario, a JSON file of project set-up and steps, and checks it all before any step
 * runs. readScenario opens the file with system calls for the system's own error reasons and hands
 * the bytes to parseScenario. parseScenario checks the root object, passes "project" to
 * checkProject and each step to checkStep, which checks it against the table actionRules gives,
 * and rejects snapshot names already taken. The first problem stops the parse and becomes one
 * message through Checker, "path: message". checkStep rewrites file arguments to absolute paths
 * under the scenario's folder, and scenarioFiles collects those paths with the scenario's own.
 */
#include "tools/korvex-sim/Scenario.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>

#include "host/sim/Project.hpp"

namespace krx::sim::tool {
namespace {

// File is a text naming an existing file; StringOrInteger lets a menu item be given by text or by
// number.
enum class ArgType { String, Integer, Boolean, Names, Object, StringOrInteger, File };

// choices are compared with value.toString() after the type check, so they only restrict text
// arguments.
struct ArgumentRule {
    const char* name;
    ArgType type;
    bool required;
    QStringList choices;  // for strings: the values allowed, empty for any
};

struct ActionRule {
    const char* action;
    std::vector<ArgumentRule> args;
};

// The values allowed for the "type" of a window step; the project's starting window takes only the
// first two.
const QStringList kWindowTypes = {"floor plan", "3D", "section", "elevation", "worksheet"};

// A function-local static, built once on first call; findAction returns pointers into it, which
// stay valid. The order here is the order actionList prints. "undo" has no rules, so any key other
// than "do" and "comment" is rejected for it.
const std::vector<ActionRule>& actionRules() {
    static const std::vector<ActionRule> rules = {
        {"menu", {{"item", ArgType::StringOrInteger, true, {}}}},
        {"drop", {{"file", ArgType::File, true, {}}}},
        {"window", {{"type", ArgType::String, true, kWindowTypes}, {"name", ArgType::String, false, {}}}},
        {"story", {{"index", ArgType::Integer, true, {}}}},
        {"select", {{"rows", ArgType::Names, true, {}}}},
        {"choose",
         {{"popup", ArgType::String, true, {"sheet", "reference", "layer"}},
          {"entry", ArgType::String, true, {}}}},
        {"import", {{"rows", ArgType::Names, false, {}}}},
        {"contextMenu", {{"command", ArgType::String, true, {}}, {"rows", ArgType::Names, false, {}}}},
        {"sort", {{"column", ArgType::String, true, {}}}},
        {"search", {{"text", ArgType::String, true, {}}}},
        {"answerAlert", {{"button", ArgType::String, true, {}}}},
        {"settings", {{"set", ArgType::Object, true, {}}, {"confirm", ArgType::Boolean, false, {}}}},
        {"project",
         {{"event", ArgType::String, true, {"new", "open", "close"}}, {"file", ArgType::File, false, {}}}},
        {"undo", {}},
        {"snapshot", {{"name", ArgType::String, true, {}}}},
    };
    return rules;
}

// Exact, case-sensitive match by linear search; nullptr for an action not in the table.
const ActionRule* findAction(const QString& action) {
    for (const ActionRule& rule : actionRules()) {
        if (action == QLatin1String(rule.action)) {
            return &rule;
        }
    }
    return nullptr;
}

QString actionList() {
    QStringList names;
    for (const ActionRule& rule : actionRules()) {
        names << QString::fromLatin1(rule.action);
    }
    return names.join(", ");
}

// File reads as "a text" because hasType checks it only as a string; whether the file exists is
// checked later in checkStep.
QString typeName(ArgType type) {
    switch (type) {
        case ArgType::String:
        case ArgType::File:
            return "a text";
        case ArgType::Integer:
            return "a whole number";
        case ArgType::Boolean:
            return "true or false";
        case ArgType::Names:
            return "an array of element names";
        case ArgType::Object:
            return "an object";
        case ArgType::StringOrInteger:
            return "a text or a whole number";
    }
    return {};
}

// JSON numbers arrive as doubles: 3 and 3.0 pass, 3.5, NaN and infinity do not. The bound below
// 1e9 keeps every accepted value inside int, so the later toInt calls do not overflow.
bool isInteger(const QJsonValue& value) {
    if (!value.isDouble()) {
        return false;
    }
    const double d = value.toDouble();
    return std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e9;
}

bool hasType(const QJsonValue& value, ArgType type) {
    switch (type) {
        case ArgType::String:
        case ArgType::File:
            return value.isString();
        case ArgType::Integer:
            return isInteger(value);
        case ArgType::Boolean:
            return value.isBool();
        // The array must hold at least one name and every name must be a non-empty string: [] and
        // ["A", ""] are both rejected.
        case ArgType::Names: {
            if (!value.isArray() || value.toArray().isEmpty()) {
                return false;
            }
            for (const QJsonValue& name : value.toArray()) {
                if (!name.isString() || name.toString().isEmpty()) {
                    return false;
                }
            }
            return true;
        }
        case ArgType::Object:
            return value.isObject();
        case ArgType::StringOrInteger:
            return value.isString() || isInteger(value);
    }
    return false;
}

// Keys of the settings store that the settings dialog offers, with the English names of their rows.
const std::map<QString, QString>& settingsRows() {
    // A std::map, so settingsRowName looks keys up exactly, case included.
    static const std::map<QString, QString> rows = {
        {"language", "Language:"},
        {"createWorksheets", "Create Worksheets and import images to them:"},
        {"deleteOrthophotoOnSorvaneDelete", "Delete Orthophotos on Sorvane delete:"},
        {"lockImages", "Lock images after import:"},
        {"removeOrthophotoFromListAfterImport", "Remove from list after import:"},
        {"warnAboutDuplicates", "Warn if section is duplicate:"},
        {"interfaceFileCheckTimerMS", "Interface file check time [ms]"},
        {"parseCompleteKPJOnFirstLoad", "Parse complete KPJ project on first read:"},
        {"importMerger", "Import Merger image instead of Layout/Section tiles:"},
        {"deleteSection", "Delete section from project on delete:"},
        {"deleteWorksheet", "Delete worksheet from project on delete:"},
    };
    return rows;
}

// Line and column (from 1) of a byte offset, for the JSON parser's error position.
QString position(const QByteArray& json, int offset) {
    int line = 1;
    int column = 1;
    for (int i = 0; i < offset && i < json.size(); ++i) {
        if (json[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(json[i]) & 0xC0) != 0x80) {
            ++column;  // count characters, not the continuation bytes of UTF-8
        }
    }
    return QString("line %1, column %2").arg(line).arg(column);
}

// Keeps no state but the message target; a null target drops messages. fail always returns false,
// so callers write "return checker.fail(...)". Parsing stops at the first failure, so only that
// message is left.
class Checker {
public:
    Checker(QString path, QString* error) : path_(std::move(path)), error_(error) {}

    bool fail(const QString& message) {
        if (error_ != nullptr) {
            *error_ = path_ + ": " + message;
        }
        return false;
    }

    bool stepFail(const Step& step, const QString& message) {
        // The two-argument arg fills %2 and %3 in one pass, so a "%3" inside the step's text is
        // not replaced by the message. Example: "step 3 (story {"index":9}): ...".
        return fail(QString("step %1 (%2): %3").arg(step.number).arg(step.text, message));
    }

private:
    QString path_;
    QString* error_;
};

// Drops "do" and "comment" and writes the rest as compact JSON:
// {"do":"story","index":2,"comment":"x"} becomes story {"index":2}; "undo" alone stays "undo".
QString stepText(const QJsonObject& object) {
    QJsonObject args = object;
    const QString action = args.take("do").toString();
    args.remove("comment");
    if (args.isEmpty()) {
        return action;
    }
    return action + " " + QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact));
}

// Stops at the first bad key; an empty "set" object passes. A non-text "language" becomes an empty
// string, which is not in the list, so it fails too.
bool checkSettings(const QJsonObject& set, const Step& step, Checker& checker) {
    for (auto it = set.begin(); it != set.end(); ++it) {
        const QString& key = it.key();
        // settingsRowName returns an empty string for a key without a dialog row.
        if (settingsRowName(key).isEmpty()) {
            return checker.stepFail(step, "the settings dialog has no row for \"" + key + "\"");
        }
        const QJsonValue value = it.value();
        if (key == "language") {
            if (!languageValues().contains(value.toString())) {
                return checker.stepFail(step, "\"language\" must be one of " + languageValues().join(", "));
            }
        } else if (key == "interfaceFileCheckTimerMS") {
            if (!isInteger(value)) {
                return checker.stepFail(step, "\"interfaceFileCheckTimerMS\" must be a whole number");
            }
        } else if (!value.isBool()) {
            return checker.stepFail(step, "\"" + key + "\" must be true or false");
        }
    }
    return true;
}

// Checks run in a fixed order: the action, then unknown keys, then each rule's presence, type and
// choices in table order, then the rules that tie two arguments together. The step is changed in
// place: each file argument is replaced by its absolute path.
bool checkStep(Step& step, const QDir& folder, Checker& checker) {
    const ActionRule* rule = findAction(step.action);
    if (rule == nullptr) {
        return checker.stepFail(step, "unknown \"do\": \"" + step.action + "\"; known are " + actionList());
    }
    for (auto it = step.args.begin(); it != step.args.end(); ++it) {
        if (it.key() == "do" || it.key() == "comment") {
            continue;
        }
        // Every rule is compared, with no early break; one match is enough.
        bool known = false;
        for (const ArgumentRule& arg : rule->args) {
            known = known || it.key() == QLatin1String(arg.name);
        }
        if (!known) {
            return checker.stepFail(step, "\"" + step.action + "\" takes no \"" + it.key() + "\"");
        }
    }
    for (const ArgumentRule& arg : rule->args) {
        const QString name = QString::fromLatin1(arg.name);
        if (!step.args.contains(name)) {
            if (arg.required) {
                return checker.stepFail(step, "\"" + name + "\" is missing");
            }
            continue;
        }
        const QJsonValue value = step.args.value(name);
        if (!hasType(value, arg.type)) {
            return checker.stepFail(step, "\"" + name + "\" must be " + typeName(arg.type));
        }
        if (!arg.choices.isEmpty() && !arg.choices.contains(value.toString())) {
            return checker.stepFail(step, "\"" + name + "\" must be one of " + arg.choices.join(", "));
        }
        if (arg.type == ArgType::File) {
            // absoluteFilePath joins a relative name to the scenario's folder and keeps an
            // absolute one; cleanPath resolves "..". With folder /s, "../img/a.png" gives
            // /img/a.png.
            const QString file = QDir::cleanPath(folder.absoluteFilePath(value.toString()));
            if (!QFileInfo(file).isFile()) {
                return checker.stepFail(step, "no such file: " + file);
            }
            // Written back so the runner and scenarioFiles see the resolved path, not the one as
            // written.
            step.args.insert(name, file);
        }
    }
    // Section, elevation and worksheet windows are picked by name; floor plan and 3D take none.
    if (step.action == "window") {
        const QString type = step.args.value("type").toString();
        const bool needsName = type == "section" || type == "elevation" || type == "worksheet";
        if (needsName != step.args.contains("name")) {
            return checker.stepFail(step, needsName ? "a " + type + " window needs a \"name\""
                                                    : "a " + type + " window takes no \"name\"");
        }
    }
    // Only "open" takes a file; its existence was already checked above, since "file" is a File
    // argument.
    if (step.action == "project") {
        const bool open = step.args.value("event").toString() == "open";
        if (open != step.args.contains("file")) {
            return checker.stepFail(step, open ? "opening a project needs a \"file\""
                                               : "only opening a project takes a \"file\"");
        }
    }
    if (step.action == "settings" && !checkSettings(step.args.value("set").toObject(), step, checker)) {
        return false;
    }
    if (step.action == "snapshot") {
        // The name must start with a letter or digit and has no slash, so ".", "..", "-x" and
        // "a/b" are rejected and "run-1.a" is accepted.
        static const QRegularExpression safe("^[A-Za-z0-9][A-Za-z0-9._-]*$");
        if (!safe.match(step.args.value("name").toString()).hasMatch()) {
            return checker.stepFail(step,
                                    "a snapshot's \"name\" is a folder name: letters, digits, '.', '_', '-'");
        }
    }
    return true;
}

// Fills the set-up as it goes, so after a failure it may be partly filled; parseScenario then
// discards it. Stories are read before "story" so that the index can be checked against them.
bool checkProject(const QJsonValue& value, ProjectSetup& project, Checker& checker) {
    if (!value.isObject()) {
        return checker.fail("\"project\" must be an object");
    }
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!QStringList{"stories", "layers", "story", "window", "perspective"}.contains(it.key())) {
            return checker.fail("\"project\" takes no \"" + it.key() +
                                "\"; it takes stories, layers, story, window, perspective");
        }
    }
    if (object.contains("stories")) {
        if (!object.value("stories").isArray()) {
            return checker.fail("\"project\".\"stories\" must be an array");
        }
        for (const QJsonValue& entry : object.value("stories").toArray()) {
            const QJsonObject story = entry.toObject();
            // The first story may have any index; each one after it must be one higher: 0, 1, 2
            // passes, while 0, 2 and 2, 1 fail.
            if (!entry.isObject() || !isInteger(story.value("index")) || !story.value("level").isDouble() ||
                !story.value("name").isString()) {
                return checker.fail(
                    "each story is an object with \"index\" (a whole number), \"level\" (a number) "
                    "and \"name\" (a text)");
            }
            const int index = story.value("index").toInt();
            if (!project.stories.empty() && index != project.stories.back().index + 1) {
                return checker.fail("story indices must follow each other, ascending by one");
            }
            project.stories.push_back(
                {index, story.value("level").toDouble(), story.value("name").toString()});
        }
    }
    if (object.contains("layers")) {
        if (!object.value("layers").isArray()) {
            return checker.fail("\"project\".\"layers\" must be an array of layer names");
        }
        for (const QJsonValue& layer : object.value("layers").toArray()) {
            if (!layer.isString() || layer.toString().isEmpty()) {
                return checker.fail("\"project\".\"layers\" must be an array of layer names");
            }
            project.layers << layer.toString();
        }
    }
    if (object.contains("story")) {
        if (!isInteger(object.value("story"))) {
            return checker.fail("\"project\".\"story\" must be a whole number");
        }
        project.story = object.value("story").toInt();
        // Without stories of its own the scenario starts from the host's fresh project.
        QStringList indices;
        if (project.stories.empty()) {
            for (const StoryRecord& story : Project::fresh().stories) {
                indices << QString::number(story.index);
            }
        } else {
            for (const StorySetup& story : project.stories) {
                indices << QString::number(story.index);
            }
        }
        // Compared as decimal text, against the scenario's stories when it has any, else against
        // Project::fresh()'s.
        if (!indices.contains(QString::number(*project.story))) {
            return checker.fail(QString("\"project\".\"story\" %1 is no story of the project; it has %2")
                                    .arg(*project.story)
                                    .arg(indices.join(", ")));
        }
    }
    if (object.contains("window")) {
        // A missing or non-text value gives an empty string, which falls under the same message.
        const QString type = object.value("window").toString();
        if (type != "floor plan" && type != "3D") {
            return checker.fail("\"project\".\"window\" must be \"floor plan\" or \"3D\"");
        }
        project.window = WindowChoice{type, {}};
    }
    if (object.contains("perspective")) {
        if (!object.value("perspective").isBool()) {
            return checker.fail("\"project\".\"perspective\" must be true or false");
        }
        project.perspective = object.value("perspective").toBool();
    }
    return true;
}

}  // namespace

// An empty string means the dialog has no row for the key.
QString settingsRowName(const QString& key) {
    const auto it = settingsRows().find(key);
    return it == settingsRows().end() ? QString() : it->second;
}

const QStringList& languageValues() {
    static const QStringList values = {"en", "de", "pl"};
    return values;
}

// Check order: JSON syntax with line and column, root is an object, root keys, project, steps.
// "comment" is allowed at the root and ignored. A missing "steps" is not an array, so it fails; an
// empty array gives a scenario with no steps.
std::optional<Scenario> parseScenario(const QByteArray& json, const QString& path, QString* error) {
    Checker checker(path, error);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        checker.fail("not valid JSON at " + position(json, parseError.offset) + ": " +
                     parseError.errorString());
        return std::nullopt;
    }
    if (!document.isObject()) {
        checker.fail("a scenario is a JSON object with \"steps\" and an optional \"project\"");
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() != "project" && it.key() != "steps" && it.key() != "comment") {
            checker.fail("unknown member \"" + it.key() + "\"; a scenario has \"project\" and \"steps\"");
            return std::nullopt;
        }
    }
    Scenario scenario;
    // Made absolute so that the file arguments, resolved against folder, do not depend on the
    // working directory later.
    scenario.path = QFileInfo(path).absoluteFilePath();
    scenario.folder = QFileInfo(scenario.path).absolutePath();
    if (root.contains("project") && !checkProject(root.value("project"), scenario.project, checker)) {
        return std::nullopt;
    }
    if (!root.value("steps").isArray()) {
        checker.fail("\"steps\" must be an array of steps");
        return std::nullopt;
    }
    const QDir folder(scenario.folder);
    std::map<QString, int> snapshots;  // folder name, case folded -> the step that took it
    int number = 0;
    for (const QJsonValue& value : root.value("steps").toArray()) {
        Step step;
        // Numbered from 1 over every entry, the rejected one included, so messages point at the
        // step as it appears in the file.
        step.number = ++number;
        if (!value.isObject() || !value.toObject().value("do").isString()) {
            // A QJsonDocument holds only an object or an array, so the bad value is wrapped in an
            // array and the brackets cut off: 42 becomes "[42]", then "42".
            step.text = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
            step.text = step.text.mid(1, step.text.size() - 2);
            checker.stepFail(step, "a step is an object with \"do\" and its arguments");
            return std::nullopt;
        }
        step.args = value.toObject();
        step.action = step.args.value("do").toString();
        step.text = stepText(step.args);
        if (!checkStep(step, folder, checker)) {
            return std::nullopt;
        }
        if (step.action == "snapshot") {
            // A second snapshot of that name would overwrite the first; on a file system that ignores
            // case, so would one that differs only in case.
            const auto [taken, added] =
                snapshots.emplace(step.args.value("name").toString().toCaseFolded(), step.number);
            if (!added) {
                checker.stepFail(step, QString("snapshot \"%1\" is already taken by step %2; each snapshot "
                                               "needs a name of its own")
                                           .arg(step.args.value("name").toString())
                                           .arg(taken->second));
                return std::nullopt;
            }
        }
        scenario.steps.push_back(step);
    }
    return scenario;
}

// Each check writes only the first reason found; an empty path counts as missing. The descriptor
// is opened only when the path is a regular file.
std::optional<Scenario> readScenario(const QString& path, QString* error) {
    // The system's own reasons: Qt has none for a path that is missing or a folder.
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status {};
    int fd = -1;
    QString reason;
    if (path.isEmpty()) {
        reason = std::strerror(ENOENT);
    } else if (::stat(encoded.constData(), &status) != 0) {
        reason = std::strerror(errno);
    } else if (S_ISDIR(status.st_mode)) {
        reason = std::strerror(EISDIR);
    } else if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file";
    } else if ((fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC)) < 0) {
        reason = std::strerror(errno);
    }
    QFile file;
    // With AutoCloseHandle the QFile owns fd and closes it when destroyed; when the QFile cannot
    // adopt it, fd is closed here.
    if (reason.isEmpty() && !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        reason = file.errorString();
    }
    if (!reason.isEmpty()) {
        if (error != nullptr) {
            *error = path + ": cannot be read: " + reason;
        }
        return std::nullopt;
    }
    // An error reported after readAll also rejects the file, so a partial read is never parsed.
    const QByteArray json = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error != nullptr) {
            *error = path + ": cannot be read: " + file.errorString();
        }
        return std::nullopt;
    }
    return parseScenario(json, path, error);
}

// The scenario's own path comes first, then each file argument in step order, already absolute
// from checkStep; removeDuplicates keeps the first of each. For a scenario from parseScenario,
// findAction finds every action, since checkStep rejected unknown ones.
QStringList scenarioFiles(const Scenario& scenario) {
    QStringList files{scenario.path};
    for (const Step& step : scenario.steps) {
        for (const ArgumentRule& arg : findAction(step.action)->args) {
            if (arg.type == ArgType::File && step.args.contains(QLatin1String(arg.name))) {
                files << step.args.value(QLatin1String(arg.name)).toString();
            }
        }
    }
    files.removeDuplicates();
    return files;
}

}  // namespace krx::sim::tool
