#pragma once

// A scripted session: what the project looks like at the start, then the steps of a person at the
// keyboard and of Sorvane dropping interface files. Read and checked as a whole before anything runs,
// so a typing error in step 20 is reported before step 1 has changed anything.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace krx::sim::tool {

struct StorySetup {
    int index = 0;
    double level = 0.0;
    QString name;
};

struct WindowChoice {
    QString type;  // "floor plan", "3D", "section", "elevation", "worksheet"
    QString name;  // the database's name or title, for the types that need one
};

// The project as the scenario wants it before the first step; what it leaves out stays as the host's
// fresh project has it.
struct ProjectSetup {
    std::vector<StorySetup> stories;  // replaces the host's stories when not empty
    QStringList layers;               // added after the host's default layer
    std::optional<int> story;         // the current story
    std::optional<WindowChoice> window;
    bool perspective = false;  // the 3D window shows a perspective rather than an axonometry
};

struct Step {
    int number = 0;    // from 1
    QString action;    // the value of "do"
    QJsonObject args;  // the step's object; relative file paths already made absolute
    QString text;      // one line for messages and the report: the action and its arguments
};

struct Scenario {
    QString path;    // the scenario file, absolute
    QString folder;  // its folder: relative paths and the session's working directory
    ProjectSetup project;
    std::vector<Step> steps;
};

// Reads and checks a scenario file. On a fault returns nothing and sets `error` to one line naming
// the file and the fault: the system's reason it cannot be read, the JSON error's line and column, or
// the offending step with its number. A start story is checked against the scenario's stories, or the
// host's fresh project's when it gives none.
std::optional<Scenario> readScenario(const QString& path, QString* error);
// The same for text in memory; `path` names the file and its folder resolves relative paths.
std::optional<Scenario> parseScenario(const QByteArray& json, const QString& path, QString* error);

// The scenario file and every file its steps name, absolute: what an output folder must never hold.
QStringList scenarioFiles(const Scenario& scenario);

// The settings dialog's row for a key of the settings store, by the row's English name; empty for a
// key the dialog does not offer.
QString settingsRowName(const QString& key);
// The language row's entries stand for these values, in this order.
const QStringList& languageValues();

}  // namespace krx::sim::tool
