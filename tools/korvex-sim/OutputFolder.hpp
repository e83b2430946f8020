#pragma once

// The folder a run writes into, and the private home and temporary folder the session runs in. The
// add-on finds Sorvane's drop folder, its settings and its log through HOME and TMPDIR; pointing both
// into the output folder keeps the user's own ~/.Korvex and temporary folder out of the session.

#include <QString>

#include <optional>

namespace krx::sim::tool {

struct OutputFolder {
    QString path;  // absolute
    QString home;  // <path>/sandbox/home
    QString tmp;   // <path>/sandbox/tmp

    QString file(const QString& name) const { return path + "/" + name; }
    // ~/.Korvex of the private home: where Sorvane drops its interface file.
    QString korvexFolder() const { return home + "/.Korvex"; }
    QString logFile() const { return tmp + "/KorvexLumivo.log"; }
};

// Makes `path` a fresh output folder: created if missing; emptied if an earlier run made it; refused
// (nothing is touched) if it holds anything else. On a refusal returns nothing with `error` set.
std::optional<OutputFolder> prepareOutputFolder(const QString& path, QString* error);

// Points HOME and TMPDIR of this process at the folder's private home and temporary folder.
void enterSandbox(const OutputFolder& folder);

}  // namespace krx::sim::tool
