/*
 * Turns the add-on's debug log into report lines and reads that log as it grows. Each trimmed log
 * line is tried against kPatterns in table order, and the first full match decides its report
 * line. That pattern's captures are put into its template, a capture named `code` becomes error
 * code names, and paths under the home folder are shortened to "~". A line whose codes are all 0,
 * or that matches no pattern, gives no report line. LogTail keeps a byte offset between reads, so
 * each call returns only the lines completed since the last one.
 */
#include "tools/korvex-sim/LogFindings.hpp"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

#include "tools/korvex-sim/ErrorCodeNames.hpp"

namespace krx::sim::tool {
namespace {

// A log line of the add-on and the report's line for it: %1, %2, ... stand for the pattern's captures.
// The capture named `code` holds the host's result code, or several of them separated by blanks; a
// line whose codes are all 0 (some calls log their result whatever it is) tells of nothing.
struct Pattern {
    // The regular expression for the log line. compiled() anchors it, so it must match the whole
    // trimmed line and not just a part of it.
    const char* log;
    // The report line. Only one digit is read after '%', so a template can name captures %1 to %9
    // at most.
    const char* line;
};

// The add-on's own texts, typos included: the log is matched as it is written.
const Pattern kPatterns[] = {
    // Interface files the watcher refused.
    {R"(Interface file refused, kept as (.+?): not well-formed XML: (.*) at line (\d+), column (\d+))",
     "interface file refused: not well-formed at line %3, column %4: %2 (kept as %1)"},
    {R"(Interface file refused, kept as (.+?): refused markup: (.*) at line (\d+), column (\d+))",
     "interface file refused: refused markup at line %3, column %4: %2 (kept as %1)"},
    {R"(Interface file refused, kept as (.+?): (.*))", "interface file refused: %2 (kept as %1)"},
    {R"(Interface file refused, could not be kept: not well-formed XML: (.*) at line (\d+), column (\d+))",
     "interface file refused: not well-formed at line %2, column %3: %1 (deleted, it could not be kept)"},
    {R"(Interface file refused, could not be kept: refused markup: (.*) at line (\d+), column (\d+))",
     "interface file refused: refused markup at line %2, column %3: %1 (deleted, it could not be kept)"},
    {R"(Interface file refused, could not be kept: (.*))",
     "interface file refused: %1 (deleted, it could not be kept)"},
    {R"(Interface file could not be deleted, it is read again only once it changes: (.*))",
     "interface file not deleted: %1 is read again only once it changes"},
    {R"(Error while reading file!)", "file not read: it cannot be opened or is no plain file"},
    {R"(Reading the interface file failed: (.*))", "interface file not read: %1"},
    {R"(Reading the interface file failed)", "interface file not read"},
    {R"(Interface file check interval not usable: (.*), checking every (\d+) ms)",
     "check interval not usable: %1, checking every %2 ms"},
    {R"(Could not start the interface file thread: (.*))", "interface files not watched: %1"},
    {R"(Starting the listener thread failed: (.*))", "received elements not handled: %1"},

    // Elements, sheets and tiles the readers left out.
    {R"(Reading an element of type (\S+) failed: (.*))", "element ignored: reading a %1 failed: %2"},
    {R"(Reading an element of type (\S+) failed)", "element ignored: reading a %1 failed"},
    {R"(Height point without three numbers for its (\w+), not queued: (.*))",
     "height point ignored: %2 has no three numbers for its %1"},
    {R"(Control point (\S+) without three numbers, ignored: (.*))",
     "control point ignored: %1 of %2 has no three numbers"},
    {R"(File does not exist: (.*))",
     "section description file not read: %1 does not exist or is no .vsq file"},
    {R"(Section description file leads back to itself, not read again: (.*))",
     "section description file not read: %1 leads back to a description file being read"},
    {R"(Section description files nested too deeply, not read: (.*))",
     "section description file not read: %1 is nested too deeply"},
    {R"(Reading the VSQ file failed)",
     "section listed without its sheets: its description file was not read"},
    {R"(We found SelfDefintiionProps --- ERROR)",
     "section description file not read: it holds self-definition properties"},
    {R"(Vectorizer point without three numbers, ignored: (.*))",
     "vectorizer point ignored: %1 has no three numbers"},
    {R"(Index[12] not found of vectorizer point\.\.\.(.*))",
     "vectorizer line ignored: it names point %1, which its group does not have"},
    {R"(No domGeometry)", "camera view ignored: it has no Geometry"},
    {R"(No domCamera)", "camera view ignored: it has no Camera"},
    {R"(No Motion Dom)", "camera view ignored: it has no motion matrix"},
    {R"(Size missmatch of worldM Matrix: (\d+))",
     "camera view ignored: its motion matrix has %1 numbers, not 16"},
    {R"(No VisibleRect Dom)", "camera view ignored: it has no visible rectangle"},
    {R"(Size missmatch Visible Rect: (\d+))", "camera view ignored: its visible rectangle has %1 numbers"},
    {R"(Merger without shape points, its images get an empty rectangle: (.*))",
     "merger without shape: the images of %1 get an empty rectangle"},
    {R"(Tile (\S+) without three numbers in (\S+), tile left out)",
     "tile left out: tile %1 has no three numbers in %2"},
    {R"(Size missmatch of ProjectionMatrix: (\d+))",
     "sheet ignored: its projection matrix has %1 numbers, not 16"},
    {R"(Sheet without tiles: (.*))", "sheet without tiles: %1"},
    {R"(Node after the tiles that is not a Tile, skipped: (.*))",
     "sheet entry skipped: %1 after the tiles is no Tile"},

    // Imports that stopped or placed less.
    {R"(Sheet type unknown - return)", "import not done: the row's sheet is unknown"},
    {R"(Sheet type not available - return)", "import not done: the section has no such sheet"},
    {R"(Sheet has no tiles - return)", "tile not placed: the sheet has no tiles"},
    {R"(Tile cannot be placed: (?<code>-?\d+) (.*))", "tile not placed: %2: %1"},
    {R"(No tile can be placed - return)",
     "tile not placed: no tile of the sheet can be placed, nothing imported"},
    {R"(GetFileInfo error: (?<code>-?\d+) (.*))", "tile not placed: %2: %1"},
    {R"(Import of a row that is not listed - return: (.*))", "import not done: row %1 is not listed"},
    {R"(Import of a row without its section - return: (.*))",
     "import not done: the section of row %1 is gone"},
    {R"(Reference target unknown - return: (.*))", "import not done: the reference %1 is not in the project"},
    {R"(Creating the section or elevation went wrong - return)",
     "import not done: the section or elevation could not be made"},
    {R"(Creating the worksheet went wrong - return)", "import not done: the worksheet could not be made"},
    {R"(Found no (section|elevation) database to ghost reference to, abandon)",
     "ghost not made: no %1 database to show behind the worksheet"},
    {R"(Import failed, row stays unmarked: (.*))", "row not marked: the import of %1 failed"},
    {R"(Choice not offered, row takes the shown one: (.*) -> (.*))",
     "choice not offered: \"%1\", the row takes \"%2\""},
    {R"(Layer of the row not in the project, default layer used: (.*) -> (.*))",
     "layer not in the project: \"%1\", the default layer \"%2\" is used"},
    {R"(Merger Sheet type not available - use Section)",
     "merger not imported: it has no such sheet, the section's tiles are used"},
    {R"(Tried to import merger, but failed - use normal section)",
     "merger not imported: the section's tiles are used"},

    // Camera views and height points the host was not asked to show.
    {R"(Camera is not perspective, ignore)", "camera view ignored: the 3D window shows no perspective"},
    {R"(View missmatch - do nothing)",
     "camera view ignored: the current window is no section, elevation or plan seen from above"},
    {R"(View is not identical: (\S+) (\S+))",
     "camera view ignored: the camera looks at %2 degrees, the section line at %1 degrees"},
    {R"(CamType couldn't get resolved.*)", "camera view ignored: its camera type cannot be read"},
    {R"(focal point or fieldOfView could not get resolved)",
     "camera view ignored: its focal point or field of view cannot be read"},
    {R"(Visible rect could not get resolved)", "camera view ignored: its visible rectangle cannot be read"},
    {R"(Something went wrong retrieving the world motion!)",
     "camera view ignored: its motion cannot be read"},
    {R"(Issue reading fromParamList: (.*))", "command parameter not read: %1"},
    {R"(origoPosX or origoPosY couldn't get resolved)", "height point not placed: its origin cannot be read"},
    {R"(origoPosZ couldn't get resolved)", "height point not placed: its origin's height cannot be read"},
    {R"(Adding parameter failed: (.*))", "command not sent: its parameter %1 could not be added"},
    {R"(Something went wrong adding the world motion)",
     "command not sent: the camera's motion could not be added"},
    {R"((Creating the height point object|Changing the view) failed with an exception)",
     "command failed: %1 threw an exception"},
    {R"(Command finished in event loop with Error (?<code>-?\d+))", "command failed: %1"},
    {R"(Parsing json error: \d+ (.*))", "settings file not read: %1"},
    {R"(Writing settings file failed: (.*))", "settings file not written: %1"},

    // Host calls that were refused. Some lines name the call, some only what it was for.
    {R"(Initialize interface errors: (?<code>-?\d+(?: -?\d+)*))",
     "host refused ACAPI_Install_MenuHandler: %1"},
    {R"(Register interface errors: (?<code>-?\d+(?: -?\d+)*))", "host refused ACAPI_Register_Menu: %1"},
    {R"(ACAPI_Install_ModulCommandHandler (\S+) error: (?<code>-?\d+))",
     "host refused ACAPI_Install_ModulCommandHandler (%1): %2"},
    {R"(ACAPI_Register_SupportedService error (\S+): (?<code>-?\d+))",
     "host refused ACAPI_Register_SupportedService (%1): %2"},
    {R"(Reading menu flags error: (\S+) (?<code>-?\d+))",
     "host refused ACAPI_Interface APIIo_GetMenuItemFlagsID (menu %1): %2"},
    {R"(Writing menu flags error: (\S+) (?<code>-?\d+))",
     "host refused ACAPI_Interface APIIo_SetMenuItemFlagsID (menu %1): %2"},
    {R"(Reading menu text error: (\S+) (?<code>-?\d+))",
     "host refused ACAPI_Interface APIIo_GetMenuItemTextID (menu %1): %2"},
    {R"(Switchting(?: back)? database error: (?<code>-?\d+))",
     "host refused ACAPI_Database APIDb_ChangeCurrentDatabaseID: %1"},
    {R"(Switch database back to where it was error: (?<code>-?\d+))",
     "host refused ACAPI_Database APIDb_ChangeCurrentDatabaseID: %1"},
    {R"(databseinfoid error APIDb_GetDatabaseInfoID: (?<code>-?\d+))",
     "host refused ACAPI_Database APIDb_GetDatabaseInfoID: %1"},
    {R"(Getting database error: (?<code>-?\d+))",
     "host refused ACAPI_Database APIDb_GetCurrentDatabaseID: %1"},
    {R"(Generating independent worksheet failed with error: (?<code>-?\d+))",
     "host refused ACAPI_Database APIDb_NewDatabaseID: %1"},
    {R"(Deleting worksheet error: (?<code>-?\d+))", "host refused ACAPI_Database APIDb_DeleteDatabaseID: %1"},
    {R"((APIDb_\w+) error: (?<code>-?\d+))", "host refused ACAPI_Database %1: %2"},
    {R"((APIDo_\w+)(?: section| elevation)? error: (?<code>-?\d+))", "host refused ACAPI_Automate %1: %2"},
    {R"(Changing window error: (?<code>-?\d+))", "host refused ACAPI_Automate APIDo_ChangeWindowID: %1"},
    {R"(error APIEnv_CreateGhostRecordID(?<code>-?\d+))",
     "host refused ACAPI_Environment APIEnv_CreateGhostRecordID: %1"},
    {R"(Changing storys err: (?<code>-?\d+))",
     "host refused ACAPI_Environment APIEnv_ChangeStorySettingsID: %1"},
    {R"((?:Getting storys err|Error getting stories): (?<code>-?\d+))",
     "host refused ACAPI_Environment APIEnv_GetStorySettingsID: %1"},
    {R"((APIEnv_\w+) error: (?<code>-?\d+))", "host refused ACAPI_Environment %1: %2"},
    {R"(Error in (APIEnv_\w+) (?<code>-?\d+))", "host refused ACAPI_Environment %1: %2"},
    {R"(Error in (ACAPI_\w+) (?<code>-?\d+))", "host refused %1: %2"},
    {R"((?:updateLayerPopUp|getFirstLayer|getLayer) ?(?:Layer )?Error: (?<code>-?\d+))",
     "host refused ACAPI_Attribute_GetNum (layers): %1"},
    {R"(ACAPI_ElementGroup_Create \(group, groupGuid\): (?<code>-?\d+))",
     "host refused ACAPI_ElementGroup_Create: %1"},
    {R"(Locking elem success error: (?<code>-?\d+))", "host refused ACAPI_Element_Tool (lock): %1"},
    {R"(ACAPI_Element_GetElemList \S+ error: (?<code>-?\d+))", "host refused ACAPI_Element_GetElemList: %1"},
    {R"(Failed getting element List error: (?<code>-?\d+))", "host refused ACAPI_Element_GetElemList: %1"},
    {R"(Get cutPlane error: (?<code>-?\d+))", "host refused ACAPI_Element_Get: %1"},
    {R"(Deleting element error: (?<code>-?\d+))", "host refused ACAPI_Element_Delete: %1"},
    {R"(Custom data to Element Error: (?<code>-?\d+))", "host refused ACAPI_Element_SetUserData: %1"},
    {R"(Created object error: (?<code>-?\d+))", "host refused ACAPI_Element_Create (height point): %1"},
    {R"((Cutplane|Elevation) creation Error: (?<code>-?\d+))",
     "host refused ACAPI_Element_CreateExt (%1): %2"},
    {R"((Cutplane|Elevation) creation (APIERR_\w+))", "host refused ACAPI_Element_CreateExt (%1): %2"},
    {R"(Creating the parameter list failed: (?<code>-?\d+))",
     "host refused ACAPI_Goodies APIAny_InitMDCLParameterListID: %1"},
    {R"(ACAPI_Command_CallFromEventLoop (.*) failed: (?<code>-?\d+))",
     "host refused ACAPI_Command_CallFromEventLoop (%1): %2"},
    {R"((ACAPI_\w+) error: (?<code>-?\d+))", "host refused %1: %2"},

    // An exception a host callback caught: "<where> failed" with the exception's text.
    {R"((\w+) failed: (.*))", "exception in %1: %2"},
    {R"((\w+) failed)", "exception in %1"},
};

// One row of kPatterns with its expression compiled once. `pattern` points into the static table,
// so it stays valid for the program's whole run.
struct Compiled {
    QRegularExpression log;
    const Pattern* pattern;
    // For "Tile cannot be placed: (?<code>-?\d+) (.*)" this is 1, and the captures are then ["-5",
    // "no file"].
    int code;  // the number of the capture `code`, or 0
};

// The function-local static is built on first use, and that initialisation is thread-safe in
// C++11. The vector keeps the order of kPatterns, which matters because findingsIn stops at the
// first match. This is why particular texts stand before general ones such as "(\w+) failed: (.*)"
// and "(ACAPI_\w+) error: ...".
const std::vector<Compiled>& compiled() {
    static const std::vector<Compiled> patterns = [] {
        std::vector<Compiled> out;
        for (const Pattern& p : kPatterns) {
            QRegularExpression log(QRegularExpression::anchoredPattern(QString::fromUtf8(p.log)));
            // namedCaptureGroups lists one name per capture number, and index 0 is the whole match
            // with an empty name. So the index found here is the capture number itself. When there
            // is no `code` capture, indexOf gives -1, which std::max turns into 0.
            const int code = static_cast<int>(log.namedCaptureGroups().indexOf("code"));
            out.push_back({std::move(log), &p, std::max(code, 0)});
        }
        return out;
    }();
    return patterns;
}

// The codes by name; empty when every one is 0.
QString codeNames(const QString& codes) {
    // For the codes "0 -5 0" only -5 is kept, giving the single name errorCodeName returns for it.
    // toInt also gives 0 for text that is not a number, so such a token is dropped the same way as
    // a zero.
    QStringList names;
    for (const QString& code : codes.split(' ', Qt::SkipEmptyParts)) {
        const int value = code.toInt();
        if (value != 0) {
            names << errorCodeName(value);
        }
    }
    return names.join(", ");
}

// The line with %1 ... %9 replaced in one pass, so that a capture holding "%2" stays as it is.
QString filledIn(const QString& line, const QStringList& captures) {
    // A '%' not followed by a digit stays as written. So does a '%' whose digit is 0 or larger
    // than the number of captures: "%3" with two captures stays "%3".
    QString out;
    for (int i = 0; i < line.size(); ++i) {
        // This is -1 at the last character, so the lookahead never reads past the end.
        // digitValue() also gives -1 for a character that is not a digit.
        const int index = i + 1 < line.size() ? line[i + 1].digitValue() : -1;
        // Example: the template "tile not placed: %2: %1" with the captures ["APIERR_X", "a.png"]
        // gives "tile not placed: a.png: APIERR_X".
        if (line[i] == '%' && index >= 1 && index <= captures.size()) {
            out += captures[index - 1];
            // This skips the digit that was just used, so the capture's own text is never scanned
            // for placeholders.
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

}  // namespace

// Each log line gives at most one report line, in the log's order. Both `break`s below end the
// search for the current line.
QStringList findingsIn(const QStringList& logLines, const QString& home) {
    QStringList out;
    for (const QString& raw : logLines) {
        // Trimming drops a trailing '\r' and any indentation before matching, since the patterns
        // are anchored at both ends.
        const QString text = raw.trimmed();
        for (const Compiled& c : compiled()) {
            const QRegularExpressionMatch match = c.log.match(text);
            if (!match.hasMatch()) {
                continue;
            }
            QStringList captures;
            // Captures are kept in capture-number order, so %N in a template is the N-th group,
            // the named `code` group included. A group that took no part in the match adds an
            // empty string, so the numbering still lines up.
            for (int i = 1; i <= c.log.captureCount(); ++i) {
                captures << match.captured(i);
            }
            if (c.code > 0) {
                // The list starts at capture 1, so capture number c.code is found at index c.code
                // - 1.
                QString& code = captures[c.code - 1];
                code = codeNames(code);
                // This is `break` and not `continue`: once a pattern has matched and all of its
                // codes are 0, the line is finished. It is not tried against later, more general
                // patterns such as "(ACAPI_\w+) error: ...", so it gives no report line at all.
                if (code.isEmpty()) {
                    break;
                }
            }
            // The home folder is replaced only at the start of a capture and only when a '/'
            // follows it. With home "/h/u", the capture "/h/u/.Korvex/a.vsq" becomes
            // "~/.Korvex/a.vsq", while "/h/ux/a" and "/h/u" alone stay as they are.
            if (!home.isEmpty()) {
                for (QString& capture : captures) {
                    if (capture.startsWith(home + "/")) {
                        capture = "~" + capture.mid(home.size());
                    }
                }
            }
            // The template is filled in a single pass, so a capture holding "%1" ends up as
            // literal text in the report.
            out << filledIn(QString::fromUtf8(c.pattern->line), captures);
            break;
        }
    }
    return out;
}

// The file is opened afresh on each call. When it cannot be opened, nothing is returned and the
// offset stays where it was, so a log that appears later is read from the last position.
QStringList LogTail::readNewLines() {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // A log started again from its beginning is read from there.
    if (file.size() < offset_) {
        offset_ = 0;
    }
    if (!file.seek(offset_)) {
        return {};
    }
    const QByteArray data = file.readAll();
    // Only text up to the last newline counts. For offset 0 and the data "a\nb\nc", end is 3, the
    // offset becomes 4, and ["a", "b"] is returned. "c" waits for a later call that finds its
    // newline.
    const int end = data.lastIndexOf('\n');
    if (end < 0) {
        // Without any newline, nothing is returned and the offset stays put, so the partial line
        // is read again in full next time.
        return {};
    }
    offset_ += end + 1;
    // The final newline is left out before splitting, so the list has no trailing empty element.
    // Empty lines in the middle of the text still appear as empty strings.
    return QString::fromUtf8(data.left(end)).split('\n');
}

}  // namespace krx::sim::tool
