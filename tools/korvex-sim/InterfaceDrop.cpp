#include "tools/korvex-sim/InterfaceDrop.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <thread>

#include "host/sim/Host.hpp"

namespace krx::sim::tool {
namespace {

constexpr const char* kInterfaceFileName = "korvexplexa.vsq";
constexpr const char* kPartialName = ".korvexplexa.vsq.part";

using Clock = std::chrono::steady_clock;

}  // namespace

bool dropInterfaceFile(Host& host, const QString& source, const QString& korvexFolder, const QString& logFile,
                       const DropTiming& timing, QString* reason) {
    const auto end = Clock::now() + timing.deadline;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *reason = source + ": " + in.errorString();
        return false;
    }
    const QByteArray content = in.readAll();
    const QString target = korvexFolder + "/" + kInterfaceFileName;
    const QString partial = korvexFolder + "/" + kPartialName;
    QFile out(partial);
    if (!QDir().mkpath(korvexFolder) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(content) != content.size() || !out.flush()) {
        *reason = partial + ": " + out.errorString();
        return false;
    }
    out.close();
    // rename(2) replaces an unconsumed earlier file in one step, as Sorvane does.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        *reason = "cannot rename " + partial + " to " + target;
        QFile::remove(partial);
        return false;
    }

    const auto remaining = [&] {
        return std::chrono::ceil<std::chrono::milliseconds>(std::max(end - Clock::now(), Clock::duration(0)));
    };
    if (!host.runUntil([&] { return !QFileInfo::exists(target); }, remaining())) {
        *reason =
            QString("the add-on did not take %1 within %2 s (is its session running? a menu item starts it)")
                .arg(target)
                .arg(timing.deadline.count() / 1000.0);
        return false;
    }

    // What the file asks for reaches the host as module commands that the add-on's listener posts from
    // its own thread: run them as they come until nothing more happens for the settle time.
    auto quietSince = Clock::now();
    qint64 logSize = QFileInfo(logFile).size();
    for (;;) {
        const std::size_t ran = host.processPending();
        const qint64 size = QFileInfo(logFile).size();
        if (ran > 0 || size != logSize) {
            quietSince = Clock::now();
            logSize = size;
        }
        if (Clock::now() - quietSince >= timing.settle && host.pendingCommands() == 0) {
            return true;
        }
        if (Clock::now() >= end) {
            *reason = QString("the add-on was still busy with %1 after %2 s")
                          .arg(target)
                          .arg(timing.deadline.count() / 1000.0);
            return false;
        }
        // Polling, not waiting for a condition: the quiet time itself is what is measured.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace krx::sim::tool
