#pragma once

// The folder a run writes into, and the private home and temporary folder the session runs in. The
// add-on finds Sorvane's drop folder, its settings and its log through HOME and TMPDIR; pointing both
// into the output folder keeps the user's own ~/.Korvex and temporary folder out of the session.
//
// A run removes only what an earlier run wrote: the marker file in the folder lists the folder's
// top-level entries a run made, always before they are made. The fixed ones are listed before the
// session starts; the pictures, whose names only the session knows, once it has ended and before the
// first of them is written. A run killed at any point thus leaves no entry of its own unlisted; a listed
// entry it never made is passed over by the next run.

#include <QString>
#include <QStringList>

#include <optional>

namespace krx::sim::tool {

struct OutputFolder {
    QString path;  // absolute, with no symbolic link in it
    QString home;  // <path>/sandbox/home
    QString tmp;   // <path>/sandbox/tmp

    QString file(const QString& name) const { return path + "/" + name; }
    // ~/.Korvex of the private home: where Sorvane drops its interface file.
    QString korvexFolder() const { return home + "/.Korvex"; }
    QString logFile() const { return tmp + "/KorvexLumivo.log"; }
};

// What prepareOutputFolder must never empty or write into besides the given folder.
struct ProtectedPaths {
    QString workingDirectory;  // the directory the tool was started in
    QStringList homes;         // the user's home folders (HOME and the account's)
    QStringList files;         // the scenario and every file it names
};

// Makes `path` (relative to the working directory) a fresh output folder: created if missing; what an
// earlier run listed in its marker removed; refused, with nothing touched, when it is the root, a home
// folder or holds one, holds the working directory or a protected file, holds entries no run listed
// (they could share a name with an output and be overwritten), or carries a marker it cannot trust.
// The marker of a version that listed nothing stands for what such a version writes: the fixed outputs
// and *.svg pictures. On a refusal returns nothing with `error` naming the folder and why.
std::optional<OutputFolder> prepareOutputFolder(const QString& path, const ProtectedPaths& protect,
                                                QString* error);

// The protected paths of this process: its working directory, HOME and the account's home, and `files`.
ProtectedPaths protectedPaths(const QStringList& files);

// Lists in the marker the fixed outputs, the names in `more` (entries about to be made), and every
// top-level entry the folder holds now; a name listed before and neither made nor given again is left
// out. The fixed outputs are listed by prepareOutputFolder already.
bool recordOutputs(const OutputFolder& folder, const QStringList& more, QString* error);

// Points HOME and TMPDIR of this process at the folder's private home and temporary folder.
void enterSandbox(const OutputFolder& folder);

}  // namespace krx::sim::tool
