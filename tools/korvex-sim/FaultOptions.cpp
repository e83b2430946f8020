/*
 * Turns the simulator's --fail and --record-calls options into fault settings on the host and,
 * after a session, into reports. readFaultOptions parses each --fail text through parseFault into
 * a Refusal and checks the record file's folder before the session starts. armFaults hands the
 * refusals to the host. Afterwards firedCounts replays the recorded calls against a model of the
 * fault counters to tell how often each refusal fired; describeFaults turns those counts into
 * lines, and writeCallKeys writes per-name call counts in first-call order.
 */
#include "tools/korvex-sim/FaultOptions.hpp"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "host/sim/Host.hpp"
#include "host/sim/HostState.hpp"
#include "tools/korvex-sim/ErrorCodeNames.hpp"

namespace krx::sim::tool {
namespace {

const char* const kFailOption = "fail";
const char* const kRecordCallsOption = "record-calls";

// English ordinal for a count: 1 gives "1st", 22 gives "22nd", 13 gives "13th" because 11 to 13
// always take "th", and 111 gives "111th" by the same last-two-digits test.
QString ordinal(int n) {
    const int lastTwo = n % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        suffix = n % 10 == 1 ? "st" : n % 10 == 2 ? "nd" : n % 10 == 3 ? "rd" : "th";
    }
    return QString::number(n) + suffix;
}

// The host's fault state for one armed name, as Host::failFrom and Host::failNth leave it.
struct Armed {
    // Calls still to let through before the refusal starts firing: from - 1, so @3 lets two pass.
    int skip = 0;
    // 1 for #N, which fires once and then stays spent at 0.
    int remaining = 0;  // < 0: every call
};

}  // namespace

QString Refusal::text() const {
    // Used when from is 1 and once is false, which is the plain CALL form and also @1.
    QString when = "on every call";
    if (once) {
        // For #N: from 3 with once true reads "at its 3rd call only".
        when = "at its " + ordinal(from) + " call only";
    } else if (from > 1) {
        when = "from its " + ordinal(from) + " call on";
    }
    return "`" + QString::fromStdString(call) + "` refused with " + codeName + " " + when;
}

std::optional<Refusal> parseFault(const QString& text, QString* error) {
    // Static, so the pattern is compiled once; group 1 is the call name (colons allowed, for
    // FUNCTION:CODE), group 2 the code after =, group 3 the marker and group 4 its count, so
    // "Foo:3=ErrIO#2" gives Foo:3, ErrIO, # and 2.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([A-Za-z_][A-Za-z0-9_:]*)(?:=([^@#]+))?(?:([@#])([0-9]+))?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        *error = "--fail " + text + ": expected CALL[=CODE][@N|#N]";
        return std::nullopt;
    }
    Refusal refusal;
    refusal.call = match.captured(1).toStdString();
    // The name must be one the host knows; the error message lists every name from callNames.
    if (!isCallName(refusal.call)) {
        QStringList known;
        for (const std::string& name : callNames()) {
            known << QString::fromStdString(name);
        }
        *error = "--fail " + text + ": the host makes no call named " + match.captured(1) +
                 " (a function, FUNCTION:CODE with one of its selectors or a module command's code, or a "
                 "selector by its code or name; the host knows " +
                 known.join(", ") + ")";
        return std::nullopt;
    }
    // The name the report shows when no =CODE is given; refusal.code then keeps whatever default
    // Refusal declares.
    refusal.codeName = QStringLiteral("APIERR_GENERAL");
    if (match.hasCaptured(2)) {
        const QString code = match.captured(2);
        const std::optional<GSErrCode> named = errorCodeNamed(code);
        bool isNumber = false;
        // A name is tried first, then a number, and only a negative number is taken: "=0", "=5"
        // and "=NoError" are refused, while "=-7" is kept as -7.
        const int number = code.toInt(&isNumber);
        // NoError refuses nothing.
        if (named && *named != NoError) {
            refusal.code = *named;
        } else if (isNumber && number < 0) {
            refusal.code = number;
        } else {
            *error = "--fail " + text + ": " + code +
                     " is no error code of the host (a name such as APIERR_BADID or ErrIO, or a "
                     "negative number)";
            return std::nullopt;
        }
        // The report prints the code as typed, whether name or number.
        refusal.codeName = code;
    }
    if (match.hasCaptured(4)) {
        bool ok = false;
        // The regex already limits group 4 to digits, so toInt fails only on overflow, such as a
        // dozen nines; 0 passes the regex and is refused here.
        refusal.from = match.captured(4).toInt(&ok);
        if (!ok || refusal.from < 1) {
            *error = "--fail " + text + ": calls are counted from 1";
            return std::nullopt;
        }
        // @ leaves once false, so it is armed with failFrom.
        refusal.once = match.captured(3) == "#";
    }
    return refusal;
}

QList<QCommandLineOption> faultCommandLineOptions() {
    return {
        QCommandLineOption(
            QString::fromLatin1(kFailOption),
            QStringLiteral(
                "The host refuses CALL (a function, Function:CODE or a selector, as host/README.md "
                "names them; a name the host does not know is refused) with CODE (default APIERR_GENERAL) on "
                "every call, from its N-th call "
                "on (@N) or at its N-th call only (#N), counted from the session's start. "
                "Repeatable; the report says how often each fired."),
            QStringLiteral("CALL[=CODE][@N|#N]")),
        QCommandLineOption(QString::fromLatin1(kRecordCallsOption),
                           QStringLiteral("Write the host calls the session made into FILE, one line per "
                                          "call name with its count, in the order first called. FILE's "
                                          "folder must exist and be writable."),
                           QStringLiteral("FILE")),
    };
}

bool readFaultOptions(const QCommandLineParser& parser, FaultOptions* options, QString* error) {
    // values returns every --fail in command-line order, so faults, and later the report lines,
    // follow that order.
    for (const QString& text : parser.values(QString::fromLatin1(kFailOption))) {
        const std::optional<Refusal> refusal = parseFault(text, error);
        if (!refusal) {
            return false;
        }
        // A second --fail for the same call is refused rather than merged, since firedCounts keeps
        // one state per name.
        const bool twice = std::any_of(options->faults.begin(), options->faults.end(),
                                       [&](const Refusal& f) { return f.call == refusal->call; });
        if (twice) {
            *error = "--fail names " + QString::fromStdString(refusal->call) + " twice";
            return false;
        }
        options->faults.push_back(*refusal);
    }
    if (parser.isSet(QString::fromLatin1(kRecordCallsOption))) {
        const QString given = parser.value(QString::fromLatin1(kRecordCallsOption));
        const QFileInfo file(given);
        const QFileInfo folder(file.absolutePath());
        // Found out now rather than after a whole session whose record would then be lost.
        QString reason;
        // Checked in this order: empty text, a folder given as the target, a missing parent, a
        // parent that is not a folder, then write access on the file if it exists or on its folder
        // if it does not.
        if (given.isEmpty()) {
            reason = "no file given";
        } else if (file.isDir()) {
            reason = std::strerror(EISDIR);
        } else if (!folder.exists()) {
            reason = std::strerror(ENOENT);
        } else if (!folder.isDir()) {
            reason = std::strerror(ENOTDIR);
        } else if (access(
                       QFile::encodeName(file.exists() ? file.absoluteFilePath() : folder.absoluteFilePath()),
                       W_OK) != 0) {
            // errno is read immediately after access fails, before another call can overwrite it.
            reason = std::strerror(errno);
        }
        if (!reason.isEmpty()) {
            *error = "--record-calls " + given + ": " + reason;
            return false;
        }
        // Stored as an absolute path, so a later change of working directory does not move the
        // record.
        options->recordCalls = file.absoluteFilePath();
    }
    return true;
}

void armFaults(Host& host, const std::vector<Refusal>& faults) {
    for (const Refusal& fault : faults) {
        // #N goes to failNth, and @N or the plain form to failFrom, each with from counted from 1.
        if (fault.once) {
            host.failNth(fault.call, fault.from, fault.code);
        } else {
            host.failFrom(fault.call, fault.from, fault.code);
        }
    }
}

std::vector<std::size_t> firedCounts(const std::vector<Refusal>& faults,
                                     const std::vector<CallRecord>& calls) {
    // Each refusal starts with skip = from - 1 and with remaining 1 for #N or -1 for every call;
    // the map is keyed by call name, so a call is matched through any of its keys.
    std::map<std::string, std::pair<std::size_t, Armed>> armed;  // name -> (index in faults, state)
    for (std::size_t i = 0; i < faults.size(); ++i) {
        armed[faults[i].call] = {i, Armed{faults[i].from - 1, faults[i].once ? 1 : -1}};
    }
    std::vector<std::size_t> fired(faults.size(), 0);
    for (const CallRecord& call : calls) {
        if (!call.mainThread && call.result == APIERR_NOTMAINTHREAD) {
            continue;  // refused for its thread before any fault was looked at
        }
        std::pair<std::size_t, Armed>* due = nullptr;
        // A call can answer to several keys; every matching armed key with skip left counts down,
        // but only the first key with no skip left is charged, since one call is refused once.
        for (const std::string& key : callKeys(call)) {
            const auto it = armed.find(key);
            // remaining 0 means a #N refusal has already fired, so its key no longer counts, not
            // even toward skips.
            if (it == armed.end() || it->second.second.remaining == 0) {
                continue;
            }
            if (it->second.second.skip > 0) {
                --it->second.second.skip;
            } else if (due == nullptr) {
                due = &it->second;
            }
        }
        if (due != nullptr) {
            ++fired[due->first];
            // Only #N refusals count down, while -1 stays negative and fires on every later call;
            // #2 on Foo gives skip 1 and remaining 1, so the first Foo call is skipped, the second
            // fires and the third is ignored, leaving fired at 1.
            if (due->second.remaining > 0) {
                --due->second.remaining;
            }
        }
    }
    return fired;
}

QStringList describeFaults(const std::vector<Refusal>& faults, const std::vector<CallRecord>& calls) {
    const std::vector<std::size_t> fired = firedCounts(faults, calls);
    QStringList lines;
    for (std::size_t i = 0; i < faults.size(); ++i) {
        // fired[i] lines up with faults[i], so the lines follow --fail order; a count of 2 reads
        // "fired 2 times" and 0 reads "fired 0 times".
        lines << faults[i].text() + ": fired " +
                     (fired[i] == 1 ? QStringLiteral("once") : QString("%1 times").arg(fired[i]));
    }
    return lines;
}

std::vector<std::pair<std::string, std::size_t>> callKeyCounts(const std::vector<CallRecord>& calls) {
    std::vector<std::pair<std::string, std::size_t>> counts;
    std::map<std::string, std::size_t> index;
    for (const CallRecord& call : calls) {
        // Only the first key of each call is counted, so every call is listed under exactly one
        // name.
        const std::string key = callKeys(call).front();
        // emplace leaves an existing entry alone, so index keeps the position of the first call
        // with that key and counts stays in first-call order.
        const auto [it, added] = index.emplace(key, counts.size());
        if (added) {
            counts.emplace_back(key, 0);
        }
        ++counts[it->second].second;
    }
    return counts;
}

bool writeCallKeys(const QString& path, const std::vector<CallRecord>& calls, QString* error) {
    QByteArray text;
    for (const auto& [key, count] : callKeyCounts(calls)) {
        // One tab-separated line per key, with the count cast to qulonglong for
        // QByteArray::number.
        text +=
            QByteArray::fromStdString(key) + '\t' + QByteArray::number(static_cast<qulonglong>(count)) + '\n';
    }
    QFile file(path);
    // Truncate replaces any earlier record; a short write is reported the same way as a failed
    // open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        *error = path + ": " + file.errorString();
        return false;
    }
    return true;
}

}  // namespace krx::sim::tool
