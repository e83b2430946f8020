/*
 * Keeps the add-on's settings as a name-to-value table, where each value is a bool, a double or a
 * string, behind one mutex so that any thread may read or set them. The table of defaults fixes
 * which keys exist and the type each one takes. load() resets every key to its default, overlays
 * what the JSON file in the user's home folder holds, and then rewrites that file. The typed
 * readers and setValue() check each key and type against the defaults, and values() hands out a
 * copy for code that walks the whole table.
 */
#include "settings/Settings.hpp"

#include "diagnostics/DebugSingleton.hpp"
#include "diagnostics/Version.hpp"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSaveFile>
#include <QStandardPaths>
#include <QString>

#include <algorithm>

// Built right after the translator (priority 1001) and destroyed right before it, whatever the link
// order of the module that holds both.
krx::Settings _krxsettings_ __attribute__((init_priority(1002)));

namespace krx {

namespace {

// Takes the first home location Qt reports and falls back to QDir::homePath() when the list is
// empty.
QString homeDirectory() {
    const QStringList homes = QStandardPaths::standardLocations(QStandardPaths::HomeLocation);
    return homes.isEmpty() ? QDir::homePath() : homes.first();
}

QString korvexFolder() {
    return homeDirectory() + "/.Korvex/";
}

// Picks the JSON type that matches the alternative the variant holds; anything that is neither
// bool nor double is written as a string.
QJsonValue toJson(const SettingValue& value) {
    if (const bool* flag = std::get_if<bool>(&value)) {
        return QJsonValue(*flag);
    }
    if (const double* number = std::get_if<double>(&value)) {
        return QJsonValue(*number);
    }
    return QJsonValue(QString::fromStdString(std::get<std::string>(value)));
}

}  // namespace

Settings::Settings() : relativePath_("KorvexLumivo/settings.json") {
    standardValues();
}

const std::vector<std::pair<std::string, SettingValue>>& Settings::defaults() {
    // Function-local, so that the global store, built at program load, never meets an unbuilt table.
    static const std::vector<std::pair<std::string, SettingValue>> table = {
        {"version", 1.0},
        {"language", std::string("en")},
        {"createWorksheets", true},
        {"name", std::string("archicad")},
        {"deleteOrthophotoOnSorvaneDelete", false},
        {"lockImages", true},
        {"warnAboutDuplicates", true},
        {"removeOrthophotoFromListAfterImport", false},
        {"interfaceFileCheckTimerMS", 10.0},
        {"parseCompleteKPJOnFirstLoad", false},
        {"importMerger", false},
        {"deleteSection", true},
        {"deleteWorksheet", false},
    };
    return table;
}

// A linear search that returns the first match, or null for a key with no default; contains(),
// setValue() and typedValue() all rely on this null.
const SettingValue* Settings::defaultValue(const std::string& key) {
    const auto& table = defaults();
    const auto found =
        std::find_if(table.begin(), table.end(), [&key](const auto& entry) { return entry.first == key; });
    return found == table.end() ? nullptr : &found->second;
}

// Overwrites each default key. The table only ever gains keys that have a default, because the
// file reader updates only existing entries and setValue() refuses unknown keys.
void Settings::standardValues() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [key, value] : defaults()) {
        table_[key] = value;
    }
}

bool Settings::load() {
    // Resetting first means that a key missing from the file gets its default back, not a value
    // left over from before. If reading fails, load() returns false without writing the file.
    standardValues();
    if (!readSettingsFromFile()) {
        return false;
    }
    return writeSettings2File();
}

bool Settings::readSettingsFromFile() {
    const QString folder = korvexFolder();
    // QSaveFile does not create folders, so this gives writeSettings2File() a folder to write
    // into.
    QDir().mkpath(folder + "KorvexLumivo");

    QFile file(folder + QString::fromStdString(relativePath_));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        DebugSingleton::instance().log() << "Could not open json settings: " << file.fileName().toStdString()
                                         << " " << file.errorString().toStdString() << std::endl;
        return false;
    }
    const QByteArray content = file.readAll();
    file.close();

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(content, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        DebugSingleton::instance().log() << "Parsing json error: " << static_cast<int>(parseError.error)
                                         << " " << parseError.errorString().toStdString() << std::endl;
        return false;
    }

    // A document whose top level is not an object counts as empty: it changes nothing and still
    // counts as success.
    const QJsonObject members = document.isObject() ? document.object() : QJsonObject();
    for (auto member = members.begin(); member != members.end(); ++member) {
        const std::string key = member.key().toStdString();
        const QJsonValue json = member.value();
        // The lock is taken per member and released before logging, so the log is never written
        // while the mutex is held.
        std::unique_lock<std::mutex> lock(mutex_);
        const auto entry = table_.find(key);
        if (entry == table_.end()) {
            lock.unlock();
            DebugSingleton::instance().log() << "This key is not used anymore - remove: " << key << std::endl;
            continue;
        }
        // The file's type wins over the default's; the typed readers fall back to the default.
        if (json.isBool()) {
            entry->second = json.toBool();
        } else if (json.isDouble()) {
            entry->second = json.toDouble();
        } else if (json.isString()) {
            entry->second = json.toString().toStdString();
        }
    }
    return true;
}

bool Settings::writeSettings2File() const {
    QJsonObject members;
    // Works on a copy from values(), so the mutex is not held during the file work.
    for (const auto& [key, value] : values()) {
        members.insert(QString::fromStdString(key), toJson(value));
    }

    // Written beside the old file and renamed over it once complete: a crash in between keeps every setting.
    QSaveFile file(korvexFolder() + QString::fromStdString(relativePath_));
    if (!file.open(QIODevice::WriteOnly)) {
        DebugSingleton::instance().log()
            << "Writing settings file failed: " << file.errorString().toStdString() << std::endl;
        return false;
    }
    file.write(QJsonDocument(members).toJson(QJsonDocument::Indented));
    if (!file.commit()) {
        DebugSingleton::instance().log()
            << "Writing settings file failed: " << file.errorString().toStdString() << std::endl;
        return false;
    }
    return true;
}

std::string Settings::getVersion() const {
    return addOnVersion();
}

void Settings::print() const {
    for (const auto& [key, value] : values()) {
        DebugSingleton::instance().log() << key << " : " << value << settingTypeTag(value) << std::endl;
    }
}

// For example, if the file held "lockImages": "yes", the entry now holds a string, so
// boolValue("lockImages") returns the default, true. boolValue("language") returns false, because
// that key's default is not a bool.
template <typename T>
T Settings::typedValue(const std::string& key) const {
    const SettingValue* fallback = defaultValue(key);
    if (fallback == nullptr || !std::holds_alternative<T>(*fallback)) {
        return T();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    const auto entry = table_.find(key);
    if (entry != table_.end() && std::holds_alternative<T>(entry->second)) {
        return std::get<T>(entry->second);
    }
    return std::get<T>(*fallback);
}

bool Settings::boolValue(const std::string& key) const {
    return typedValue<bool>(key);
}

double Settings::numberValue(const std::string& key) const {
    return typedValue<double>(key);
}

std::string Settings::textValue(const std::string& key) const {
    return typedValue<std::string>(key);
}

SettingValue Settings::value(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto entry = table_.find(key);
    // An unknown key yields false rather than an empty value.
    return entry == table_.end() ? SettingValue(false) : entry->second;
}

// Asks the table of defaults, not the current table.
bool Settings::contains(const std::string& key) const {
    return defaultValue(key) != nullptr;
}

Settings::Table Settings::values() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return table_;
}

// The new value must hold the same alternative as the default. For example,
// setValue("interfaceFileCheckTimerMS", std::string("10")) returns false and leaves the value
// unchanged.
bool Settings::setValue(const std::string& key, const SettingValue& value) {
    const SettingValue* fallback = defaultValue(key);
    if (fallback == nullptr || fallback->index() != value.index()) {
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    table_[key] = value;
    return true;
}

// The same path that readSettingsFromFile() and writeSettings2File() build.
std::string Settings::filePath() const {
    return (korvexFolder() + QString::fromStdString(relativePath_)).toStdString();
}

}  // namespace krx
