/*
 * Implements the warning and information alerts for a run with no person present: each alert takes
 * the next queued answer from the toolkit, turns it into a button number and records the alert
 * with what was pressed. An answer names a button by number, or by text when its number is 0. A
 * missing answer, or one naming no shown button, adds a toolkit fault and the alert returns 0.
 */
#include "host/dg/DGAlert.hpp"

#include "host/sim/toolkit/TextConversion.hpp"
#include "host/sim/toolkit/Toolkit.hpp"

using krx::sim::toolkit::AlertAnswer;
using krx::sim::toolkit::AlertRecord;
using krx::sim::toolkit::Toolkit;
using krx::sim::toolkit::utf8;

namespace DG {

namespace {

short showAlert(AlertRecord::Kind kind, const GS::UniString& largeText, const GS::UniString& smallText,
                const GS::UniString& button1, const GS::UniString& button2, const GS::UniString& button3) {
    Toolkit& toolkit = Toolkit::instance();
    AlertRecord record;
    record.kind = kind;
    record.largeText = utf8(largeText);
    record.smallText = utf8(smallText);
    record.buttons = {utf8(button1), utf8(button2), utf8(button3)};
    // Trailing empty button texts are dropped, so ("OK", "", "") leaves one button; an empty text
    // between two others stays, and shown() rejects it.
    while (!record.buttons.empty() && record.buttons.back().empty()) {
        record.buttons.pop_back();
    }
    const auto shown = [&](short button) {
        return button >= 1 && button <= static_cast<short>(record.buttons.size()) &&
               !record.buttons[static_cast<std::size_t>(button - 1)].empty();
    };

    // Nobody sits at the keyboard: pressing a button for the person would let an alert the add-on
    // should not have shown pass unseen. An alert without a scripted answer is a fault and presses
    // no button (0).
    record.pressed = 0;
    AlertAnswer answer;
    if (!toolkit.takeAlertAnswer(&answer)) {
        toolkit.addFault("alert '" + record.largeText + "' shown but nobody answered it");
    } else {
        // A nonzero number is used as it is; only number 0 searches the texts.
        short button = answer.button;
        // The loop stops once button is nonzero, so the first button with matching text wins.
        // Example: buttons {"Yes", "No"} and text "No" give 2.
        for (short i = 1; button == 0 && i <= static_cast<short>(record.buttons.size()); ++i) {
            if (record.buttons[static_cast<std::size_t>(i - 1)] == answer.buttonText) {
                button = i;
            }
        }
        record.scripted = true;
        if (shown(button)) {
            record.pressed = button;
        } else {
            // The fault names the number that was asked for, or the quoted text when the answer
            // gave none.
            record.missingButton =
                answer.button != 0 ? std::to_string(answer.button) : "'" + answer.buttonText + "'";
            toolkit.addFault("alert '" + record.largeText + "' has no button " + record.missingButton +
                             "; no button was pressed");
        }
    }
    // Read before the record is moved into the toolkit.
    const short pressed = record.pressed;
    toolkit.recordAlert(std::move(record));
    return pressed;
}

}  // namespace

short WarningAlert(const GS::UniString& largeText, const GS::UniString& smallText,
                   const GS::UniString& button1, const GS::UniString& button2, const GS::UniString& button3) {
    return showAlert(AlertRecord::Kind::Warning, largeText, smallText, button1, button2, button3);
}

short InformationAlert(const GS::UniString& largeText, const GS::UniString& smallText,
                       const GS::UniString& button1, const GS::UniString& button2,
                       const GS::UniString& button3) {
    return showAlert(AlertRecord::Kind::Information, largeText, smallText, button1, button2, button3);
}

}  // namespace DG
