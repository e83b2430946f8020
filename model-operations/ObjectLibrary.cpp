/*
 * Finds the add-on's bundle from its own location and registers the "Korvex Library" folder inside
 * it. getPlugInPath turns the location into a UTF-8 resource path. addKorvexLibrary builds the
 * folder path from it, returns early when the project's library list already shows that folder,
 * and otherwise adds it.
 */
#include "model-operations/ObjectLibrary.hpp"

#include "diagnostics/DebugSingleton.hpp"
#include "host/api/Array.hpp"
#include "host/api/Environment.hpp"
#include "host/api/Location.hpp"
#include "host/api/Registration.hpp"
#include "model-operations/HostText.hpp"

namespace {

std::ostream& log() {
    return krx::DebugSingleton::instance().log();
}

}  // namespace

std::string getPlugInPath() {
    IO::Location location;
    const GSErrCode err = ACAPI_GetOwnLocation(&location);
    if (err != NoError) {
        log() << "Error in ACAPI_GetOwnLocation " << err << std::endl;
        return {};
    }
    GS::UniString path;
    if (location.ToPath(&path) != NoError || path.IsEmpty()) {
        return {};
    }
    // The resource suffix is appended to the bundle path, so a bundle at /a/b.bundle gives
    // /a/b.bundle/Contents/Resources/.
    return krx::toUtf8(path) + "/Contents/Resources/";
}

GSErrCode addKorvexLibrary() {
    const std::string pluginPath = getPlugInPath();
    log() << "PlugIn Path: " << pluginPath << std::endl;
    // An empty path means the location could not be had, and no library path is built from it.
    if (pluginPath.empty()) {
        return krx::kNoPlugInPath;
    }
    GS::UniString libraryFolder = krx::fromUtf8(pluginPath + "Korvex Library");

    GS::Array<API_LibraryInfo> libraries;
    GSErrCode err = ACAPI_Environment(APIEnv_GetLibrariesID, &libraries);
    if (err != NoError) {
        log() << "Error in APIEnv_GetLibrariesID " << err << std::endl;
        return err;
    }
    for (const API_LibraryInfo& library : libraries) {
        GS::UniString listed;
        // The match is on the exact path text, taken before the separators are changed below.
        if (library.location.ToPath(&listed) == NoError && listed == libraryFolder) {
            log() << "Korvex Library alread loaded - skip autoload" << std::endl;
            return NoError;
        }
    }

    // Backslashes become forward slashes before the location is built from the text.
    libraryFolder.ReplaceAll(u'\\', u'/');
    log() << "Add Korvex lib path: " << krx::toUtf8(libraryFolder) << std::endl;
    IO::Location location(libraryFolder);
    err = ACAPI_Environment(APIEnv_AddLibrariesID, &location);
    if (err != NoError) {
        log() << "Error in APIEnv_AddLibrariesID " << err << std::endl;
    }
    return err;
}
