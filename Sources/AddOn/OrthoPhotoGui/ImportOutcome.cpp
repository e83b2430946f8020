#include "Sources/AddOn/OrthoPhotoGui/ImportOutcome.hpp"

#include <string>

#include "host/dg/DG.hpp"
#include "model-operations/HostText.hpp"
#include "translation/TranslatorProxy.hpp"

namespace {

using Reason = ImportOutcome::Reason;

const char* reasonText(Reason reason) {
    switch (reason) {
        case Reason::SheetMissing:
            return "the sheet is not in the section";
        case Reason::NoTiles:
            return "the sheet has no tiles";
        case Reason::MissingFile:
            return "a tile file is missing";
        case Reason::NotAnImage:
            return "a tile file is not an image";
        case Reason::RefusedByHost:
            return "the program refused a picture";
        case Reason::ReferenceUnknown:
            return "the reference is not in the project";
        case Reason::ReferenceNotCreated:
            return "the section or elevation could not be created";
        case Reason::WindowNotOpened:
            return "the reference window could not be opened";
        case Reason::WorksheetNotCreated:
            return "the worksheet could not be created";
        case Reason::GhostNotFound:
            return "the reference could not be shown behind the worksheet";
        case Reason::None:
            break;
    }
    return "";
}

std::string translated(const char* english) {
    return _krxtranslator_.translate(english);
}

// Puts `value` in place of the first `marker` of `text`; translations may order the markers as
// their language needs.
void fill(std::string& text, const char* marker, const std::string& value) {
    const std::size_t at = text.find(marker);
    if (at != std::string::npos) {
        text.replace(at, std::char_traits<char>::length(marker), value);
    }
}

std::string outcomeLine(const ImportOutcome& outcome) {
    std::string line = translated("%1: %2 of %3 tiles placed - %4");
    fill(line, "%1", krx::toUtf8(outcome.rowName));
    fill(line, "%2", std::to_string(outcome.placed));
    fill(line, "%3", std::to_string(outcome.total));
    fill(line, "%4", translated(reasonText(outcome.firstReason)));
    return line;
}

}  // namespace

void tellImportOutcomes(const std::vector<ImportOutcome>& outcomes) {
    std::string lines;
    for (const ImportOutcome& outcome : outcomes) {
        if (!outcome.complete()) {
            lines += outcomeLine(outcome) + "\n";
        }
    }
    if (lines.empty()) {
        return;
    }
    lines += translated("The debug log has the details.");
    DG::WarningAlert(krx::fromUtf8(translated("Orthophotos not fully imported")), krx::fromUtf8(lines),
                     krx::fromUtf8("OK"));
}
