#include "tools/korvex-sim/OutputFolder.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace krx::sim::tool {
namespace {

// Marks a folder as made by this tool and lists what a run wrote into it: only those entries are
// removed by a later run.
const char* const kMarker = ".korvex-sim-output";
const char* const kMarkerHeader = "Written by korvex-sim; the next run removes the entries listed below.";
// The whole marker of the versions before the list.
const char* const kLegacyMarker = "Written by korvex-sim; the next run empties this folder.";

// The outputs every run may make, listed before the session starts.
const QStringList& fixedOutputs() {
    static const QStringList names = {"sandbox",          "report.md",      "snapshot.json",
                                      "KorvexLumivo.log", "floor-plan.svg", "snapshots"};
    return names;
}

bool lexists(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// The path as the kernel would reach it, with every symbolic link of its existing part resolved and
// the rest taken as written; ".." after a link goes up from the link's target, as the kernel does.
QString resolve(const QString& path) {
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + "/" + path;
    QString resolved = "/";
    bool exists = true;
    for (const QString& part : absolute.split('/', Qt::SkipEmptyParts)) {
        if (part == ".") {
            continue;
        }
        if (part == "..") {
            resolved = QFileInfo(resolved).path();
            continue;
        }
        const QString next = resolved == "/" ? "/" + part : resolved + "/" + part;
        if (exists && lexists(next)) {
            const QString canonical = QFileInfo(next).canonicalFilePath();
            resolved = canonical.isEmpty() ? next : canonical;  // a broken link stays as it is
        } else {
            exists = false;
            resolved = next;
        }
    }
    return resolved;
}

bool contains(const QString& folder, const QString& path) {
    return path == folder || folder == "/" || path.startsWith(folder + "/");
}

QString reasonText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why the folder must not be used at all, or empty.
QString refusal(const QString& folder, const ProtectedPaths& protect) {
    if (folder == "/") {
        return "it is the file system's root";
    }
    for (const QString& home : protect.homes) {
        if (home.isEmpty()) {
            continue;
        }
        const QString resolved = resolve(home);
        if (contains(folder, resolved)) {
            return folder == resolved ? "it is the home folder" : "it holds the home folder " + resolved;
        }
    }
    const QString cwd = resolve(protect.workingDirectory);
    if (contains(folder, cwd)) {
        return folder == cwd ? "it is the working directory" : "it holds the working directory " + cwd;
    }
    for (const QString& file : protect.files) {
        const QString resolved = resolve(file);
        if (contains(folder, resolved)) {
            return "it holds " + resolved + ", which the scenario needs";
        }
    }
    return {};
}

QStringList entryNames(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// What a version that listed nothing could have written: the fixed outputs and its pictures, files
// named *.svg at the top. Those versions emptied the whole folder; this one takes only these and leaves
// the decision about anything else to the person.
QStringList legacyOutputs(const QString& folder) {
    static const QRegularExpression picture("^[A-Za-z0-9][A-Za-z0-9._-]*\\.svg$");
    QStringList names = fixedOutputs();
    for (const QString& name : entryNames(folder)) {
        const QFileInfo entry(folder + "/" + name);
        if (picture.match(name).hasMatch() && entry.isFile() && !entry.isSymLink()) {
            names << name;
        }
    }
    return names;
}

// The entries an earlier run listed in its marker, or nothing with `why` set when the marker is not
// one this version can trust.
std::optional<QStringList> listedEntries(const QString& folder, QString* why) {
    const QString marker = folder + "/" + kMarker;
    struct stat status {};
    if (::lstat(QFile::encodeName(marker).constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        *why = "its marker " + marker + " is no regular file";
        return std::nullopt;
    }
    QFile file(marker);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = "its marker " + marker + " cannot be read: " + file.errorString();
        return std::nullopt;
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    if (!lines.isEmpty() && lines.front() == QLatin1String(kLegacyMarker)) {
        return legacyOutputs(folder);
    }
    if (lines.isEmpty() || lines.front() != QLatin1String(kMarkerHeader)) {
        *why = "its marker " + marker + " is not one korvex-sim writes, so nothing in it is removed";
        return std::nullopt;
    }
    lines.removeFirst();
    for (const QString& name : lines) {
        // Only names of the folder's own entries: a changed marker must not reach outside it.
        if (name.contains('/') || name == "." || name == ".." || name == kMarker) {
            *why = "its marker lists \"" + name + "\", which is no entry a run writes";
            return std::nullopt;
        }
    }
    return lines;
}

// ": " and the reason, or nothing when there is none to give. errno is read only right after a POSIX
// call that failed: Qt's file calls do not promise to leave it set.
QString because(const QString& reason) {
    return reason.isEmpty() ? QString() : ": " + reason;
}

// Removes an entry without following a symbolic link: a link goes, never what it points to. An entry
// already gone counts as removed. False with `why` set, or left empty when there is no reason to give.
bool removeEntry(const QString& path, QString* why) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
        const int error = errno;
        if (error == ENOENT) {
            return true;
        }
        *why = reasonText(error);
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        return QDir(path).removeRecursively();
    }
    if (::unlink(QFile::encodeName(path).constData()) != 0) {
        *why = reasonText(errno);
        return false;
    }
    return true;
}

// Writes the marker anew. It is removed first, so that a link put in its place is not followed. False
// with `why` set to the reason.
bool writeMarker(const QString& folder, const QStringList& names, QString* why) {
    const QString path = folder + "/" + kMarker;
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
        *why = reasonText(errno);
        return false;
    }
    QByteArray text = QByteArray(kMarkerHeader) + '\n';
    for (const QString& name : names) {
        text += QFile::encodeName(name) + '\n';
    }
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        *why = reasonText(errno);
        return false;
    }
    const ssize_t written = ::write(fd, text.constData(), static_cast<std::size_t>(text.size()));
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (written < 0) {
        *why = reasonText(writeError);
        return false;
    }
    if (written != text.size()) {
        *why = QString("only %1 of %2 bytes written").arg(written).arg(text.size());
        return false;
    }
    if (!closed) {
        *why = reasonText(closeError);
        return false;
    }
    return true;
}

}  // namespace

ProtectedPaths protectedPaths(const QStringList& files) {
    ProtectedPaths paths;
    paths.workingDirectory = QDir::currentPath();
    paths.homes << QFile::decodeName(qgetenv("HOME"));
    if (const passwd* account = ::getpwuid(::getuid()); account != nullptr && account->pw_dir != nullptr) {
        paths.homes << QFile::decodeName(account->pw_dir);
    }
    paths.files = files;
    return paths;
}

std::optional<OutputFolder> prepareOutputFolder(const QString& path, const ProtectedPaths& protect,
                                                QString* error) {
    if (path.isEmpty()) {
        *error = "--out '': no output folder given (an empty name would be the working directory)";
        return std::nullopt;
    }
    const QString folder = resolve(path);
    const auto refuse = [&](const QString& why) {
        *error = "--out " + path + ": " + (folder == path ? "" : folder + ": ") + why;
        return std::nullopt;
    };
    if (const QString why = refusal(folder, protect); !why.isEmpty()) {
        return refuse(why + "; give a folder of its own with --out");
    }
    if (lexists(folder) && !QFileInfo(folder).isDir()) {
        return refuse(reasonText(ENOTDIR));
    }
    const QStringList present = entryNames(folder);
    if (!present.isEmpty()) {
        if (!present.contains(kMarker)) {
            return refuse("holds files of something else; give an empty or new folder with --out");
        }
        QString why;
        const std::optional<QStringList> listed = listedEntries(folder, &why);
        if (!listed) {
            return refuse(why);
        }
        // Anything unlisted was put there by someone else; a new output could share its name and
        // overwrite it, so the folder is left as it is.
        QStringList foreign;
        for (const QString& name : present) {
            if (name != kMarker && !listed->contains(name)) {
                foreign << name;
            }
        }
        if (!foreign.isEmpty()) {
            return refuse(
                "holds " + foreign.join(", ") +
                ", which no run of korvex-sim wrote; move it away or give another folder with --out");
        }
        for (const QString& name : *listed) {
            QString reason;
            if (!removeEntry(folder + "/" + name, &reason)) {
                return refuse(folder + "/" + name + " cannot be removed" + because(reason));
            }
        }
    }
    OutputFolder output{folder, folder + "/sandbox/home", folder + "/sandbox/tmp"};
    if (!QDir().mkpath(folder)) {
        return refuse("cannot be made");
    }
    // The marker comes before anything it lists.
    QString why;
    if (!writeMarker(folder, fixedOutputs(), &why)) {
        return refuse("its marker cannot be written" + because(why));
    }
    for (const QString& made : {output.home, output.tmp}) {
        if (!QDir().mkpath(made)) {
            return refuse(made + " cannot be made");
        }
    }
    return output;
}

bool recordOutputs(const OutputFolder& folder, const QStringList& more, QString* error) {
    QStringList names = fixedOutputs();
    for (const QString& name : more + entryNames(folder.path)) {
        if (name != kMarker && !names.contains(name)) {
            names << name;
        }
    }
    QString why;
    if (!writeMarker(folder.path, names, &why)) {
        *error = folder.file(kMarker) + " cannot be written" + because(why);
        return false;
    }
    return true;
}

void enterSandbox(const OutputFolder& folder) {
    qputenv("HOME", QFile::encodeName(folder.home));
    qputenv("TMPDIR", QFile::encodeName(folder.tmp));
}

}  // namespace krx::sim::tool
