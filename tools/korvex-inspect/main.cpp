/*
 * Parses the tool's command line and picks one of two modes: each FILE is handed in turn to one
 * Inspector, and the results fold into exit status 0 or 1; or, with --watch and no FILE, the
 * add-on's watcher runs until a stop signal arrives. Stop signals are blocked before the
 * application object or any thread exists. The file mode then unblocks them behind an
 * immediate-exit handler, while the watch mode leaves them blocked for its own wait loop. The
 * user's settings are read only when their file exists, and --kpj overrides one setting in memory
 * before any file is parsed, so the readers see the override.
 */
#include "settings/SettingKeys.hpp"
#include "settings/Settings.hpp"
#include "tools/korvex-inspect/Inspector.hpp"
#include "tools/korvex-inspect/StopSignals.hpp"
#include "tools/korvex-inspect/WatchMode.hpp"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <iostream>

namespace {

// Exit status for a command line that does not parse, or that pairs --watch and FILEs wrongly; it
// is kept apart from 1, which means a file failed.
constexpr int kExitUsage = 2;

// Shown by --help; its promises (the 256 MiB cap, the exit statuses, the three roots) restate
// Inspector::kMaxFileBytes, the stop-signal handling and the checks in main, and must change with
// them.
const char* const kDescription =
    "Shows what the Korvex Lumivo add-on makes of the files that Sorvane writes: each file is read with the\n"
    "add-on's own readers, without deleting it, and every element the add-on would queue is printed as one\n"
    "JSON object per line on standard output, in queue order.\n"
    "\n"
    "What a FILE is, is told by its root element, never by its name:\n"
    "  SorvaneInterface    an interface file (Sorvane writes it as ~/.Korvex/korvexplexa.vsq): its elements\n"
    "  SorvaneProject      a project file: its sections are read; the add-on reads it only as NAME.kpj\n"
    "  SectionDescription  a section description file, read as a processed section reads it: the sections\n"
    "                      and mergers it lists are printed, then one line "
    "{\"kind\":\"vsq\",\"path\",\"ok\",\n"
    "                      \"sheets\"} with its sheets; the add-on reads it only as NAME.vsq\n"
    "Any other root is an error. Paths inside an interface file are taken as written; relative ones against\n"
    "the working directory.\n"
    "\n"
    "As strict as the add-on: only regular files are read (a pipe or a device is refused with the add-on's\n"
    "\"Error while reading file!\"); an element of a type the add-on does not know, and a description file\n"
    "that leads back to itself, are reported with the file's name (and line). The tool itself reads no file\n"
    "larger than 256 MiB (the add-on reads Sorvane's files whole; the tool, pointed at any file by hand,\n"
    "stops there).\n"
    "\n"
    "The user's settings file is read as the add-on reads it, and never written. The debug log is written\n"
    "as by the add-on.\n"
    "\n"
    "Exit status: 0 when every file was read, 1 when a file could not be read, is not well-formed XML, has\n"
    "an unknown root, holds an element of an unknown type or was refused by the readers (the message names\n"
    "the file and, for XML, the line, column and parser message; the other files are still read), 2 for a\n"
    "wrong command line; SIGINT or SIGTERM end it at once with 130 or 143 (with --watch, see there).";

// Read the user's settings as the add-on does at start-up, but never write them back. Reading without a
// file would create its folder, so a missing file simply leaves the defaults.
void readUserSettings() {
    if (QFileInfo::exists(QString::fromStdString(_krxsettings_.filePath()))) {
        _krxsettings_.readSettingsFromFile();
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    // Must run before QCoreApplication or anything that could start a thread, since threads
    // inherit this mask; only then can the watch mode's sigtimedwait take SIGINT and SIGTERM.
    krx::inspect::blockStopSignals();

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvex-inspect"));
    // The version that --version prints comes from the settings object rather than from a constant
    // in this tool.
    QCoreApplication::setApplicationVersion(QString::fromStdString(_krxsettings_.getVersion()));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption kpjOption(
        QStringLiteral("kpj"),
        QStringLiteral(
            "Parse the project file that an interface file names, as the add-on does on a project's "
            "first load (the setting parseCompleteKPJOnFirstLoad taken as true, for this run only). A "
            "named project file that cannot be read is an error."));
    const QCommandLineOption watchOption(
        QStringLiteral("watch"),
        QStringLiteral(
            "Run the add-on's watcher on ~/.Korvex/korvexplexa.vsq instead of reading FILEs: each "
            "interface file that appears is consumed (read and deleted) exactly as the add-on does, "
            "and its elements are printed as they arrive. A file the add-on refuses is kept, as the "
            "add-on keeps it, in ~/.Korvex/refused, with one line on standard error naming the reason "
            "and where it went. SIGINT (Ctrl-C) or SIGTERM ends it, once a batch being read is done, with "
            "exit status 0."));
    parser.addOption(kpjOption);
    parser.addOption(watchOption);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Files to read, in order."),
                                 QStringLiteral("FILE…"));

    // parse rather than process: process would print its own message and exit with status 1, which
    // here means a failed file, whereas this path returns kExitUsage with a hint.
    if (!parser.parse(QCoreApplication::arguments())) {
        std::cerr << "korvex-inspect: " << parser.errorText().toStdString() << "\n"
                  << "Try 'korvex-inspect --help'." << std::endl;
        return kExitUsage;
    }
    // Only the watch mode has a thread that waits for the signals; anywhere else they end the process,
    // whatever file it is in.
    const bool watch = parser.isSet(watchOption);
    if (!watch) {
        krx::inspect::endOnStopSignals();
    }
    // Qt's own handling prints the help (with --help-all, Qt's options too) or the version, and exits 0.
    for (const char* builtIn : {"help", "help-all", "version"}) {
        // process acts on a built-in option, prints and exits 0, so control never returns from it
        // here; when none is set, the loop falls through to the tool's own checks.
        if (parser.isSet(QString::fromLatin1(builtIn))) {
            parser.process(app);
        }
    }

    const QStringList files = parser.positionalArguments();
    // One test covers both wrong combinations: --watch with files (true == true) and neither watch
    // nor files (false == false); for example `--watch a.vsq` makes watch true and files
    // non-empty, so it is rejected.
    if (watch == !files.isEmpty()) {
        std::cerr << "korvex-inspect: " << (watch ? "--watch takes no FILE" : "no FILE given") << "\n"
                  << "Try 'korvex-inspect --help'." << std::endl;
        return kExitUsage;
    }

    // Read only once the command line is known good, so a usage error or --help touches no
    // settings.
    readUserSettings();
    if (parser.isSet(kpjOption)) {
        // Set in memory after the file is read, so it overrides the file's value for this run;
        // nothing in the tool writes the settings back.
        _krxsettings_.setValue(krx::settingkeys::kParseCompleteKPJOnFirstLoad, krx::SettingValue(true));
    }

    if (watch) {
        // The watcher's return value is the exit status; no Inspector is built, so no second
        // parser exists alongside the watcher's.
        return krx::inspect::watchInterfaceFile(std::cout, std::cerr);
    }
    // One Inspector serves all files, so its parser, and what it keeps of a project file already
    // read, carries over from one FILE to the next.
    krx::inspect::Inspector inspector(std::cout, std::cerr);
    bool allRead = true;
    for (const QString& file : files) {
        // inspect comes first in the expression so a failure does not short-circuit the rest; with
        // files a and b where a fails, allRead turns false and b is still inspected.
        allRead = inspector.inspect(file) && allRead;
    }
    return allRead ? 0 : 1;
}
