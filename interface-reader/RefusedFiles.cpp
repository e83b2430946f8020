/*
 * Moves files the watcher refused into a folder beside the interface file, and keeps that folder
 * within a bound of files and bytes. keep() creates the folder, asks freeName() for an unused
 * name, renames the file into the folder and then calls trim() with the new path, so the file just
 * moved is never the one deleted. Names share one prefix and carry a fixed-width UTC time and a
 * five-digit counter, so sorting them by name puts the oldest first.
 */
#include "interface-reader/RefusedFiles.hpp"

#include "diagnostics/DebugSingleton.hpp"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace krx {
namespace {

const char* const kNamePrefix = "korvexplexa-";
const char* const kNameSuffix = ".vsq";

}  // namespace

RefusedFiles::RefusedFiles(const QString& interfaceFilePath, int maxFiles, std::uintmax_t maxBytes)
    : folder_(QFileInfo(interfaceFilePath).absolutePath() + QLatin1Char('/') + QLatin1String(kFolderName)),
      maxFiles_(maxFiles < 1 ? 1 : maxFiles),
      maxBytes_(maxBytes) {}

QString RefusedFiles::freeName() {
    const QString time = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'"));
    // Another watcher may have kept a file in the same millisecond: the counter moves on past its names.
    for (;;) {
        // The counter wraps at 100000 and is zero-padded to five digits, so counter 7 gives
        // "00007" and 100007 gives "00007" again.
        const QString name = QLatin1String(kNamePrefix) + time + QLatin1Char('-') +
                             QStringLiteral("%1").arg(++counter_ % 100000, 5, 10, QLatin1Char('0')) +
                             QLatin1String(kNameSuffix);
        if (!QFileInfo::exists(folder_ + QLatin1Char('/') + name)) {
            return name;
        }
    }
}

QString RefusedFiles::keep(const QString& path) {
    if (!QDir().mkpath(folder_)) {
        DebugSingleton::instance().log()
            << "Could not create the folder of refused files: " << folder_.toStdString() << std::endl;
        return QString();
    }
    const QString kept = folder_ + QLatin1Char('/') + freeName();
    // A rename within ~/.Korvex: the file arrives whole or not at all.
    QFile file(path);
    if (!file.rename(kept)) {
        DebugSingleton::instance().log()
            << "Could not move a refused interface file to " << kept.toStdString() << ": "
            << file.errorString().toStdString() << std::endl;
        return QString();
    }
    trim(kept);
    return kept;
}

void RefusedFiles::trim(const QString& kept) {
    const QDir folder(folder_);
    // By name, which is by time: the oldest first.
    QFileInfoList files =
        folder.entryInfoList({QLatin1String(kNamePrefix) + QLatin1Char('*') + QLatin1String(kNameSuffix)},
                             QDir::Files | QDir::Hidden, QDir::Name);
    // The total includes the file just kept, so a large new file can push older ones out. For
    // example, with 40 MB already there and a 30 MB new file, the total is 70 MB, over the 64 MB
    // default.
    std::uintmax_t bytes = 0;
    for (const QFileInfo& file : files) {
        bytes += static_cast<std::uintmax_t>(file.size());
    }
    auto count = static_cast<int>(files.size());
    for (const QFileInfo& file : files) {
        // Checked before each file, so removal stops as soon as both bounds hold. For example,
        // with 52 files and a bound of 50, only the two oldest go.
        if (count <= maxFiles_ && bytes <= maxBytes_) {
            break;
        }
        if (file.absoluteFilePath() == kept) {
            continue;
        }
        // A failed removal leaves count and bytes unchanged, so the loop goes on to the next older
        // file.
        if (QFile::remove(file.absoluteFilePath())) {
            --count;
            // The size is the one taken when the folder was listed.
            bytes -= static_cast<std::uintmax_t>(file.size());
        }
    }
}

}  // namespace krx
