// The watcher at its default 10 ms period, asleep on the folder and, for comparison, polling it: how
// soon a file that appears is in the queue, and what a watcher costs while no file comes.

#include "bench/support/BenchEnvironment.hpp"
#include "bench/support/IdleCpu.hpp"
#include "bench/support/Latencies.hpp"
#include "interchange/Elements.hpp"
#include "interface-reader/SorvaneXMLFileParser.hpp"
#include "settings/SettingKeys.hpp"
#include "settings/Settings.hpp"

#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace krx::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The watched folder under the bench root's private home; the trailing slash lets file names be
// appended directly, as with "incoming.tmp" below.
QString watchedFolder() {
    return QString::fromStdString(BenchEnvironment::root()) + "/home/.Korvex/";
}

// One point element per file, with `number` in both its name and its geometry number (3 gives "P3"
// and number="3"), so that no two files are alike.
QByteArray pointBatch(int number) {
    return "<SorvaneInterface version=\"1\"><Elements><E type=\"point\" name=\"P" +
           QByteArray::number(number) + "\"><Geometry number=\"" + QByteArray::number(number) +
           "\"><Shape><Point3d>1.5 2.5 3.5</Point3d></Shape><Origin3d>0 0 0</Origin3d></Geometry></E>"
           "</Elements></SorvaneInterface>";
}

// range(0) is the number of files per run; a nonzero range(1) sets the watcher to sleep on folder
// notifications instead of polling.
void BM_WatcherLatency(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const bool notifier = state.range(1) != 0;
    // Refuses to run at any other period, so the figures always stand for the default.
    if (_krxsettings_.numberValue(settingkeys::kInterfaceFileCheckTimerMS) != 10) {
        throw std::runtime_error("the poll period is not the default 10 ms");
    }
    std::vector<double> latencies;
    for (auto _ : state) {
        Elements elements;
        SorvaneXMLFileParser watcher(&elements, watchedFolder());
        watcher.setFolderNotifications(notifier);
        watcher.startThread();
        // A fixed seed gives the notifier run and the polling run the same pauses, from 0 to
        // 10,000 µs, which spans one whole 10 ms period.
        std::mt19937 random(42);
        std::uniform_int_distribution<int> pauseUs(0, 10000);
        for (int i = 0; i < files; ++i) {
            // Complete before it appears: written elsewhere, then renamed into place.
            const QString incoming = watchedFolder() + "incoming.tmp";
            QFile file(incoming);
            if (!file.open(QIODevice::WriteOnly) || file.write(pointBatch(i)) < 0) {
                throw std::runtime_error("cannot write a batch");
            }
            file.close();
            // Arrivals at random moments of the poll cycle.
            std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
            // The clock starts only once the file is complete, so the time spent writing it is
            // never counted.
            const auto appeared = Clock::now();
            if (!QFile::rename(incoming, watcher.interfaceFilePath())) {
                throw std::runtime_error("cannot rename a batch into place");
            }
            std::unique_ptr<Element> element;
            // Checks for the element every 50 µs, so each latency may include up to 50 µs of this
            // wait; gives up after 10 s.
            while (!(element = elements.getElement())) {
                if (Clock::now() - appeared > std::chrono::seconds(10)) {
                    throw std::runtime_error("a batch never arrived");
                }
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - appeared).count());
            // Waits until the interface file is gone before the next rename, so that a new batch
            // never lands on a file that is still there.
            while (QFile::exists(watcher.interfaceFilePath())) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        }
        // Stopped while `elements` is still alive, before both leave scope at the end of the
        // iteration.
        watcher.stopThread();
    }
    setFileLatencyCounters(state, latencies);
}
BENCHMARK(BM_WatcherLatency)
    ->ArgNames({"files", "notifier"})
    ->Args({250, 1})
    ->Args({250, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// range(0) is the wall time in seconds during which no file comes; range(1) chooses notifications
// or polling, as in the latency benchmark.
void BM_WatcherIdleCpu(benchmark::State& state) {
    const auto wall = std::chrono::seconds(state.range(0));
    double cpu = 0;
    for (auto _ : state) {
        Elements elements;
        SorvaneXMLFileParser watcher(&elements, watchedFolder());
        watcher.setFolderNotifications(state.range(1) != 0);
        watcher.startThread();
        // Overwritten on each iteration; with Iterations(1) below, only one value is ever
        // reported.
        cpu = idleCpuSeconds(wall);
        watcher.stopThread();
    }
    setIdleCpuCounters(state, cpu, wall);
}
BENCHMARK(BM_WatcherIdleCpu)
    ->ArgNames({"seconds", "notifier"})
    ->Args({10, 1})
    ->Args({10, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The floor under the figure above on the machine at hand.
BENCHMARK(BM_BareTimerIdleCpu)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace krx::bench
