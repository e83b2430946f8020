#pragma once

// What the add-on refused or passed over, and why, read from its own debug log: a refused interface
// file, an element or tile left out, an import that stopped, a host call that was refused. The report
// shows these beside what each step changed, since "no visible change" alone says nothing of the
// reason.

#include <QString>
#include <QStringList>

namespace krx::sim::tool {

// One line of the report per log line that tells of refused or ignored input, in the log's order;
// `home` (the session's home folder, or empty) is shown as "~" in the paths the lines name. Log lines
// that tell of nothing refused stay in the log alone.
QStringList findingsIn(const QStringList& logLines, const QString& home);

// Reads a growing log from where the last read stopped: each read returns the lines completed since,
// and a line still being written waits for the next read.
class LogTail {
public:
    explicit LogTail(QString path) : path_(std::move(path)) {}

    QStringList readNewLines();

private:
    QString path_;
    qint64 offset_ = 0;
};

}  // namespace krx::sim::tool
