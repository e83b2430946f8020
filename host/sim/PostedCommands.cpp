// The record of posted module commands that tests read, and what becomes of the queue at quit.
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "host/sim/HostState.hpp"

namespace krx::sim {
namespace {

constexpr std::size_t kMaxPostRecords = 10000;

using Lock = std::lock_guard<std::recursive_mutex>;

}  // namespace

// Renders a parameter value as text for tests to compare.
std::string MDCLParameterValue::valueText() const {
    switch (type) {
        case MDCLPar_int:
            return std::to_string(intValue);
        case MDCLPar_bool:
            return boolValue ? "true" : "false";
        case MDCLPar_float: {
            char text[32];
            // Tries the smallest %g precision that reads back as the same double: 0.1 stops at
            // precision 1, while 1.0/3 needs 16 or 17. A value that never compares equal, such as
            // NaN, leaves the precision-17 text.
            for (int precision = 1; precision <= 17; ++precision) {
                std::snprintf(text, sizeof text, "%.*g", precision, floatValue);
                if (std::strtod(text, nullptr) == floatValue) {
                    break;
                }
            }
            return text;
        }
        case MDCLPar_string:
            return stringValue;
        case MDCLPar_pointer: {
            if (pointerValue == nullptr) {
                return "null";
            }
            std::ostringstream text;
            text << pointerValue;
            return text.str();
        }
    }
    return {};
}

const MDCLParameterValue* PostedCommandRecord::parameter(const std::string& wanted) const {
    for (const MDCLParameterValue& entry : parameters) {
        if (entry.name == wanted) {
            return &entry;
        }
    }
    return nullptr;
}

// Takes a copy of the parameter list as it stands at post time, so later edits to the handle do
// not change the record.
UInt64 logPost(HostState& s, const PostedCommand& command) {
    PostedCommandRecord record;
    record.cmdID = command.cmdID;
    record.code = fourCCText(command.cmdID);
    record.cmdVersion = command.cmdVersion;
    record.target = command.module;
    record.silentMode = command.silentMode;
    record.withCallback = command.callback != nullptr;
    record.withParameterList = command.params != nullptr;
    if (command.params != nullptr) {
        const auto it = s.parameterLists.find(command.params);
        if (it != s.parameterLists.end()) {
            record.parameters = it->second;
        }
    }
    // At 10000 records the oldest is dropped and firstPostSeq moves up by one. The numbers of the
    // surviving records stay valid.
    if (s.postLog.size() >= kMaxPostRecords) {
        s.postLog.pop_front();
        ++s.firstPostSeq;
    }
    // The number is the position the record will take: with firstPostSeq 5 and 3 records held, the
    // new one is 8.
    const UInt64 seq = s.firstPostSeq + s.postLog.size();
    s.postLog.push_back(std::move(record));
    return seq;
}

void notePostOutcome(HostState& s, UInt64 seq, PostedCommandRecord::Status status, GSErrCode result) {
    // Ignores numbers that were dropped by the cap or by clearPostedCommands, or that were never
    // issued.
    if (seq >= s.firstPostSeq && seq - s.firstPostSeq < s.postLog.size()) {
        PostedCommandRecord& record = s.postLog[static_cast<std::size_t>(seq - s.firstPostSeq)];
        record.status = status;
        record.result = result;
    }
}

void discardQueue() {
    std::deque<PostedCommand> dropped;
    {
        Lock lock(state().mutex);
        // Swapping empties the shared queue while the lock is held, so nothing posted afterwards
        // is lost or marked discarded.
        dropped.swap(state().queue);
        for (const PostedCommand& command : dropped) {
            notePostOutcome(state(), command.seq, PostedCommandRecord::Status::Discarded, NoError);
        }
    }
    for (const PostedCommand& command : dropped) {
        bool isList = false;
        {
            Lock lock(state().mutex);
            // Only handles still recorded as parameter lists are released; other params pointers
            // are left alone. The release happens after the check, and releaseHandle takes the
            // mutex itself.
            isList = command.params != nullptr && state().parameterLists.count(command.params) != 0;
        }
        if (isList) {
            releaseHandle(command.params);
        }
    }
}

std::vector<PostedCommandRecord> Host::postedCommands() const {
    Lock lock(state().mutex);
    return std::vector<PostedCommandRecord>(state().postLog.begin(), state().postLog.end());
}

void Host::clearPostedCommands() {
    Lock lock(state().mutex);
    // Moving firstPostSeq past the cleared records keeps new numbers from reusing old ones. Late
    // outcomes for cleared records then fall outside the log and are ignored.
    state().firstPostSeq += state().postLog.size();
    state().postLog.clear();
}

}  // namespace krx::sim
