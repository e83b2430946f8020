#include "tools/korvex-sim/OutputFolder.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace krx::sim::tool {
namespace {

// Marks a folder as made by this tool: only such a folder is emptied by a later run.
const char* const kMarker = ".korvex-sim-output";

}  // namespace

std::optional<OutputFolder> prepareOutputFolder(const QString& path, QString* error) {
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QDir dir(absolute);
    if (QFileInfo(absolute).exists()) {
        if (!QFileInfo(absolute).isDir()) {
            *error = absolute + ": not a folder";
            return std::nullopt;
        }
        const bool empty = dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        if (!empty && !QFileInfo::exists(dir.filePath(kMarker))) {
            *error = absolute + ": holds files of something else; give an empty or new folder with --out";
            return std::nullopt;
        }
        // Everything in it was written by an earlier run; pictures of databases that no longer exist
        // must not linger beside the new ones.
        for (const QFileInfo& entry :
             dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            const bool removed = entry.isDir() && !entry.isSymLink()
                                     ? QDir(entry.filePath()).removeRecursively()
                                     : QFile::remove(entry.filePath());
            if (!removed) {
                *error = entry.filePath() + ": cannot be removed";
                return std::nullopt;
            }
        }
    }
    OutputFolder folder{absolute, absolute + "/sandbox/home", absolute + "/sandbox/tmp"};
    QFile marker(dir.filePath(kMarker));
    if (!QDir().mkpath(folder.home) || !QDir().mkpath(folder.tmp) || !marker.open(QIODevice::WriteOnly)) {
        *error = absolute + ": cannot be written";
        return std::nullopt;
    }
    marker.write("Written by korvex-sim; the next run empties this folder.\n");
    return folder;
}

void enterSandbox(const OutputFolder& folder) {
    qputenv("HOME", QFile::encodeName(folder.home));
    qputenv("TMPDIR", QFile::encodeName(folder.tmp));
}

}  // namespace krx::sim::tool
