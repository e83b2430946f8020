#pragma once

// Host refusals for a whole session (--fail CALL[=CODE][@N|#N]) and the list of host calls a session
// made (--record-calls FILE): the two halves of a fault sweep, which records what one session calls and
// then plays it again with each of those calls refused.

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/api/ErrorCodes.hpp"

class QCommandLineParser;

namespace krx::sim {
class Host;
struct CallRecord;
}  // namespace krx::sim

namespace krx::sim::tool {

struct Refusal {
    std::string call;  // a fault name of the host: "ACAPI_Database:GSDI", "BMAllocateHandle", "GSDI"
    GSErrCode code = APIERR_GENERAL;
    QString codeName;   // the code as given, "APIERR_GENERAL" by default
    int from = 1;       // the first call refused, counted from the session's start (1 = every call)
    bool once = false;  // only that call; otherwise it and every later one

    // "`ACAPI_Database:GSDI` refused with APIERR_BADID from its 3rd call on"
    QString text() const;
};

struct FaultOptions {
    std::vector<Refusal> faults;
    QString recordCalls;  // absolute path, or empty
};

// One refusal as written on the command line: CALL, CALL=CODE, then optionally @N (from the N-th call
// of CALL on) or #N (the N-th call alone). CODE is the name of one of the host's error codes or a
// negative number. False with `error` set for anything else.
std::optional<Refusal> parseFault(const QString& text, QString* error);

// The options themselves, for the program's parser.
QList<QCommandLineOption> faultCommandLineOptions();
// Reads them from a parser that knows faultCommandLineOptions(); --record-calls is resolved against the
// current directory. A CALL given twice is an error: the host keeps one fault per name.
bool readFaultOptions(const QCommandLineParser& parser, FaultOptions* options, QString* error);

// Arms the faults on the host. Called after the host's reset (which clears faults and the call record)
// and before the bundle is loaded, so that the counts start with the session.
void armFaults(Host& host, const std::vector<Refusal>& faults);

// How often each fault fired over the calls the host recorded since armFaults, by the host's own rule:
// every armed name counts the calls it matches, one call is refused at most once, through the first of
// its names (most particular first) whose fault is due. A main-thread call refused on another thread
// never reaches the faults.
std::vector<std::size_t> firedCounts(const std::vector<Refusal>& faults,
                                     const std::vector<CallRecord>& calls);

// One line per fault for the report: what it refuses and how often it fired.
QStringList describeFaults(const std::vector<Refusal>& faults, const std::vector<CallRecord>& calls);

// Each call's most particular name ("ACAPI_Database:GSDI", "ACAPI_Command_CallFromEventLoop:KOBJ",
// "BMAllocateHandle") with the number of calls by it, in the order first called.
std::vector<std::pair<std::string, std::size_t>> callKeyCounts(const std::vector<CallRecord>& calls);
// Writes callKeyCounts as "NAME<TAB>COUNT" lines.
bool writeCallKeys(const QString& path, const std::vector<CallRecord>& calls, QString* error);

}  // namespace krx::sim::tool
