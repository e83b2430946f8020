#pragma once

// Plays a scenario against the simulated host with the real add-on bundle loaded: the person's steps
// through the toolkit's driver and the host's own controls, Sorvane's through interface files, and
// writes what happened into the output folder.

#include <QString>

#include <iosfwd>
#include <vector>

#include "host/sim/toolkit/Driver.hpp"
#include "tools/korvex-sim/FaultOptions.hpp"
#include "tools/korvex-sim/InterfaceDrop.hpp"
#include "tools/korvex-sim/LogFindings.hpp"
#include "tools/korvex-sim/OutputFolder.hpp"
#include "tools/korvex-sim/Report.hpp"
#include "tools/korvex-sim/Scenario.hpp"
#include "tools/korvex-sim/StateCapture.hpp"

namespace krx::sim {
class Host;
}  // namespace krx::sim

namespace krx::sim::tool {

struct PlayerOptions {
    QString bundle;
    DropTiming drop;
    std::ostream* progress = nullptr;  // one line per step, or none
    FaultOptions faults;               // host refusals for the whole session; the calls to record
};

class SessionPlayer {
public:
    SessionPlayer(const Scenario& scenario, const OutputFolder& output, PlayerOptions options);

    // Plays every step, stopping at the first one that cannot be carried out, quits the host and
    // writes the outputs. Returns 0 when every step was carried out and every output written, else 1
    // with the step, its text and the reason, or each output not written and why, on `err`.
    int run(std::ostream& err);

private:
    bool setUp(QString* reason);
    bool play(const Step& step, QString* reason);

    // The person's steps (PersonSteps.cpp).
    bool chooseMenu(const Step& step, QString* reason);
    bool switchWindow(const Step& step, QString* reason);
    bool goToStory(const Step& step, QString* reason);
    bool selectRows(const Step& step, QString* reason);
    bool choosePopup(const Step& step, QString* reason);
    bool clickImport(const Step& step, QString* reason);
    bool openContextMenu(const Step& step, QString* reason);
    bool sortBy(const Step& step, QString* reason);
    bool search(const Step& step, QString* reason);
    bool changeSettings(const Step& step, QString* reason);
    bool projectEvent(const Step& step, QString* reason);
    bool undo(QString* reason);

    bool findMenuItem(const QJsonValue& item, short* menu, short* index, QString* reason) const;
    short requirePalette(QString* reason) const;
    // Selects the rows named in the step's "rows", when it has them.
    bool selectNamedRows(const Step& step, short palette, QString* reason);
    QString driverError(const QString& what) const;

    ReportData reportData(bool final) const;
    // Writes report.md, snapshot.json, the log and the pictures into `folder`; what cannot be written
    // is added to outputFailures_.
    void writeOutputs(const QString& folder, bool final, const QString& snapshotName);
    // What the add-on logged of refused or ignored input since the last look.
    QStringList newFindings();

    Scenario scenario_;
    OutputFolder output_;
    PlayerOptions options_;
    Host& host_;
    toolkit::Driver driver_;
    int module_ = 0;
    QString setUpFailure_;
    std::vector<StepRecord> records_;
    int alertAnswers_ = 0;  // answers given in advance by answerAlert steps
    bool quit_ = false;
    QStringList leaks_;
    QString finalPalette_;
    QStringList finalMenus_;
    LogTail log_;
    QStringList startFindings_;  // while the bundle was loaded
    QStringList quitFindings_;   // while the host quit
    QStringList outputFailures_;
};

}  // namespace krx::sim::tool
