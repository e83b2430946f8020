/*
 * Maps the host's error codes to their identifier names and back, through one table built on first
 * use. errorCodeName looks a code up by key and falls back to its decimal number. errorCodeNamed
 * scans the same table by text, so a name and the code it yields always come from the same entry.
 */
#include "tools/korvex-sim/ErrorCodeNames.hpp"

#include <map>

namespace krx::sim::tool {

namespace {

// A function-local static, so the table is built once on the first call, and C++11 makes that
// initialisation thread-safe; if two names shared a value, the map would keep only the first
// listed.
const std::map<GSErrCode, const char*>& codeNames() {
    static const std::map<GSErrCode, const char*> names = {
        {NoError, "NoError"},
        {Error, "Error"},
        {ErrParam, "ErrParam"},
        {ErrMemoryFull, "ErrMemoryFull"},
        {ErrIO, "ErrIO"},
        {ErrFileNotFound, "ErrFileNotFound"},
        {ErrNotAnImage, "ErrNotAnImage"},
        {ErrNotOpened, "ErrNotOpened"},
        {APIERR_GENERAL, "APIERR_GENERAL"},
        {APIERR_MEMFULL, "APIERR_MEMFULL"},
        {APIERR_CANCEL, "APIERR_CANCEL"},
        {APIERR_BADID, "APIERR_BADID"},
        {APIERR_BADINDEX, "APIERR_BADINDEX"},
        {APIERR_BADNAME, "APIERR_BADNAME"},
        {APIERR_BADPARS, "APIERR_BADPARS"},
        {APIERR_BADPOLY, "APIERR_BADPOLY"},
        {APIERR_BADDATABASE, "APIERR_BADDATABASE"},
        {APIERR_BADWINDOW, "APIERR_BADWINDOW"},
        {APIERR_BADKEYCODE, "APIERR_BADKEYCODE"},
        {APIERR_BADPLATFORMSIGN, "APIERR_BADPLATFORMSIGN"},
        {APIERR_BADPLANE, "APIERR_BADPLANE"},
        {APIERR_INVALFLOOR, "APIERR_INVALFLOOR"},
        {APIERR_REFUSEDPAR, "APIERR_REFUSEDPAR"},
        {APIERR_REFUSEDCMD, "APIERR_REFUSEDCMD"},
        {APIERR_NEEDSUNDOSCOPE, "APIERR_NEEDSUNDOSCOPE"},
        {APIERR_DELETED, "APIERR_DELETED"},
        {APIERR_MODULNOTINSTALLED, "APIERR_MODULNOTINSTALLED"},
        {APIERR_MODULCMDNOTSUPPORTED, "APIERR_MODULCMDNOTSUPPORTED"},
        {APIERR_LOCKEDELEMENT, "APIERR_LOCKEDELEMENT"},
        {APIERR_NOTSUPPORTED, "APIERR_NOTSUPPORTED"},
        {APIERR_NOPLAN, "APIERR_NOPLAN"},
        {APIERR_NOTMINE, "APIERR_NOTMINE"},
        {APIERR_NOUSERDATA, "APIERR_NOUSERDATA"},
        {APIERR_UNDOEMPTY, "APIERR_UNDOEMPTY"},
        {APIERR_COMMANDFAILED, "APIERR_COMMANDFAILED"},
        {APIERR_MODULCMDVERSNOTSUPPORTED, "APIERR_MODULCMDVERSNOTSUPPORTED"},
        {APIERR_NOTMAINTHREAD, "APIERR_NOTMAINTHREAD"},
        {APIERR_FAULTINJECTED, "APIERR_FAULTINJECTED"},
    };
    return names;
}

}  // namespace

QString errorCodeName(GSErrCode code) {
    const auto it = codeNames().find(code);
    // A code missing from the table, say -12345, comes back as the text "-12345".
    return it != codeNames().end() ? QString::fromLatin1(it->second) : QString::number(code);
}

std::optional<GSErrCode> errorCodeNamed(const QString& name) {
    // Linear scan over the 38 entries in code order; the comparison is exact and case-sensitive,
    // so "apierr_badid" finds nothing.
    for (const auto& [code, text] : codeNames()) {
        if (name == QLatin1String(text)) {
            return code;
        }
    }
    return std::nullopt;
}

}  // namespace krx::sim::tool
