/*
 * Runs the row commands that the listener thread posts. Each handler calls its worker inside
 * krx::guardedCall and returns APIERR_GENERAL unless the worker finishes and sets a result; the
 * workers change the palette and rebuild its list.
 */
#include "Sources/AddOn/OrthoPhotoGui/RowCommands.hpp"

#include <memory>
#include <string>

#include "Sources/AddOn/OrthoPhotoGui/KorvexPalette.hpp"
#include "diagnostics/DebugSingleton.hpp"
#include "diagnostics/GuardedCall.hpp"
#include "model-operations/CommandParameters.hpp"
#include "model-operations/SectionLookup.hpp"
#include "settings/SettingKeys.hpp"
#include "settings/Settings.hpp"

namespace {

std::ostream& log() {
    return krx::DebugSingleton::instance().log();
}

// The parameter is a heap krx::Section, owned here from its retrieval on. With no palette the
// section is dropped and success is reported. elementIsDuplicate decides whether the new row
// starts marked as imported.
GSErrCode addRow(GSHandle paramHandle) {
    char* pointer = nullptr;
    if (!GetPtrMDCLParameter(paramHandle, "section", pointer) || pointer == nullptr) {
        log() << "Retrieving section failed" << std::endl;
        return APIERR_BADPARS;
    }
    // Ours from the successful post on, whatever happens below.
    const std::unique_ptr<krx::Section> section(reinterpret_cast<krx::Section*>(pointer));
    KorvexPalette* palette = KorvexPalette::GetInstance();
    if (palette == nullptr) {
        log() << "No orthophoto palette for the new row: " << section->name() << std::endl;
        return NoError;
    }
    const bool imported = elementIsDuplicate(section.get());
    palette->addNewRow(*section, imported);
    palette->RebuildListContent();
    return NoError;
}

// Always removes the rows from the list; the two settings decide whether the section and its
// worksheet are also deleted from the project.
GSErrCode removeRows(GSHandle paramHandle) {
    std::string uuid;
    if (!GetStringMDCLParameter(paramHandle, "sectionUUID", uuid)) {
        log() << "Retrieving section UUID failed" << std::endl;
        return APIERR_BADPARS;
    }
    KorvexPalette* palette = KorvexPalette::GetInstance();
    if (palette == nullptr) {
        log() << "No orthophoto palette to remove the row from: " << uuid << std::endl;
        return NoError;
    }
    const bool deleteSection = _krxsettings_.boolValue(krx::settingkeys::kDeleteSection);
    const bool deleteWorksheet = _krxsettings_.boolValue(krx::settingkeys::kDeleteWorksheet);
    palette->removeRow(uuid, true, deleteSection, deleteWorksheet);
    palette->RebuildListContent();
    return NoError;
}

}  // namespace

GSErrCode Create_NewRow_CommandHandler(GSHandle paramHandle, GSPtr, bool) {
    // Stays APIERR_GENERAL unless the lambda runs to its assignment.
    GSErrCode result = APIERR_GENERAL;
    krx::guardedCall("Create_NewRow_CommandHandler", [&] { result = addRow(paramHandle); });
    return result;
}

GSErrCode Remove_Row_CommandHandler(GSHandle paramHandle, GSPtr, bool) {
    GSErrCode result = APIERR_GENERAL;
    krx::guardedCall("Remove_Row_CommandHandler", [&] { result = removeRows(paramHandle); });
    return result;
}
