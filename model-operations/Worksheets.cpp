/*
 * Creates independent worksheets tied to a section, and ghost records between databases.
 * createNewWorksheet fills a worksheet database record whose reference ID is the section's name,
 * cut to the field's size. It asks the host for the database and then opens its window.
 * worksheetReferenceId gives that same cut name for lookups. Do_CreateGhostRecord fills a ghost
 * record and hands it to the host.
 */
#include "model-operations/Worksheets.hpp"

#include "diagnostics/DebugSingleton.hpp"
#include "host/api/DebugOutput.hpp"
#include "host/api/Environment.hpp"
#include "model-operations/HostText.hpp"

namespace krx {

GS::UniString worksheetReferenceId(const GS::UniString& sectionName) {
    return fitToTextField(sectionName, API_DatabaseTextCapacity);
}

}  // namespace krx

API_DatabaseUnId createNewWorksheet(const krx::Section* section, const GS::UniString& name) {
    if (section == nullptr) {
        // A null section yields the all-zero identifier, as every failure in this function does.
        return {};
    }
    API_DatabaseInfo info{};
    info.typeID = APIWind_WorksheetID;
    krx::copyToTextField(info.name, name, API_DatabaseTextCapacity);
    // The reference ID goes through worksheetReferenceId, so lookups that compare against it find
    // this worksheet even when the section's name is long.
    krx::copyToTextField(info.ref, krx::worksheetReferenceId(krx::fromUtf8(section->name())),
                         API_DatabaseTextCapacity);
    GSErrCode err = ACAPI_Database(APIDb_NewDatabaseID, &info);
    if (err != NoError) {
        krx::DebugSingleton::instance().log()
            << "Generating independent worksheet failed with error: " << err << std::endl;
        return {};
    }
    // On success the host has filled the record's databaseUnId. The window is then opened by that
    // identifier.
    const API_DatabaseUnId id = info.databaseUnId;
    DBPrintf("DatabaseControl :: The ID of the new worksheet database is \"%s\"",
             krx::toUtf8(APIDatabaseUnIdToString(id)).c_str());

    API_WindowInfo window{};
    window.typeID = APIWind_WorksheetID;
    window.databaseUnId = id;
    // The identifier is returned only when the window also opens. A database created but not shown
    // still yields the all-zero identifier.
    err = ACAPI_Automate(APIDo_ChangeWindowID, &window);
    if (err != NoError) {
        krx::DebugSingleton::instance().log() << "APIDo_ChangeWindowID error: " << err << std::endl;
        return {};
    }
    return id;
}

GSErrCode Do_CreateGhostRecord(API_DatabaseUnId inDatabase, API_DatabaseUnId shownDatabase) {
    krx::DebugSingleton::instance().log() << "Create ghost record" << std::endl;
    API_GhostRecord ghost{};
    ghost.field16 = 0.0;
    ghost.field24 = 1.0;
    ghost.ghostDatabase = shownDatabase;
    ghost.parentDatabase = inDatabase;
    ghost.field76 = 0;
    for (UInt8& byte : ghost.bytes80) {
        byte = 0xFF;
    }
    ghost.bytes80[6] = 0;  // byte 86
    ghost.field158 = 0;
    ghost.field162 = 1;
    ghost.field163 = 1;
    ghost.field184 = 0.0;
    ghost.field192 = 1.0;
    ghost.field200 = 1;
    ghost.field201 = 1;
    ghost.field202 = 1;
    ghost.field224 = 0.0;
    ghost.field232 = 1.0;
    ghost.field240 = 1;
    ghost.field242 = 1;
    ghost.field244 = 0;
    // A refusal is logged and its code returned; nothing is undone here.
    const GSErrCode err = ACAPI_Environment(APIEnv_CreateGhostRecordID, &ghost);
    if (err != NoError) {
        krx::DebugSingleton::instance().log() << "error APIEnv_CreateGhostRecordID" << err << std::endl;
    }
    return err;
}
