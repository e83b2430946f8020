/*
 * Turns the imports of one click into at most one translated warning, listing only incomplete
 * rows. Each row's line fills a translated template, through one-pass marker substitution, with
 * its name, tile counts and translated first reason.
 */
#include "Sources/AddOn/OrthoPhotoGui/ImportOutcome.hpp"

#include <string>
#include <vector>

#include "host/dg/DG.hpp"
#include "model-operations/HostText.hpp"
#include "translation/TranslatorProxy.hpp"

namespace {

using Reason = ImportOutcome::Reason;

// Reason::None and any value not listed give an empty text, so such a line ends in "- ".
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

// Puts the values in place of the markers "%1".."%9" of `text` in one pass, so that a value holding a
// marker (a row's name is Sorvane's text) stays as it is; translations may order the markers as their
// language needs.
std::string filledIn(const std::string& text, const std::vector<std::string>& values) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // At the last character, `next` is '\0', so a trailing '%' is copied as it is.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // For characters below '1' this wraps to a huge value, but the range checks on `next` come
        // first in the condition.
        const auto index = static_cast<std::size_t>(next - '1');
        // A marker with no matching value, e.g. "%3" with two values, is copied unchanged.
        // Example: "%2 of %1" with {"a", "b"} gives "b of a".
        if (text[i] == '%' && next >= '1' && next <= '9' && index < values.size()) {
            out += values[index];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string outcomeLine(const ImportOutcome& outcome) {
    // Example: row "North", 3 placed of 5, first reason MissingFile gives "North: 3 of 5 tiles
    // placed - a tile file is missing".
    return filledIn(translated("%1: %2 of %3 tiles placed - %4"),
                    {krx::toUtf8(outcome.rowName), std::to_string(outcome.placed),
                     std::to_string(outcome.total), translated(reasonText(outcome.firstReason))});
}

}  // namespace

void tellImportOutcomes(const std::vector<ImportOutcome>& outcomes) {
    std::string lines;
    for (const ImportOutcome& outcome : outcomes) {
        // Rows whose first reason is still None are left out, even if fewer tiles were placed than
        // listed.
        if (!outcome.complete()) {
            lines += outcomeLine(outcome) + "\n";
        }
    }
    // An empty vector, or one where every import was complete, shows no alert.
    if (lines.empty()) {
        return;
    }
    lines += translated("The debug log has the details.");
    DG::WarningAlert(krx::fromUtf8(translated("Orthophotos not fully imported")), krx::fromUtf8(lines),
                     krx::fromUtf8("OK"));
}
