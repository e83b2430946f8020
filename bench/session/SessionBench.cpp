// The live session at the watcher's default 10 ms period, against the simulated host whose event
// loop runs continuously on the main thread: how long from an interface file renamed into ~/.Korvex
// until its height point stands in the model or its camera is applied, with the watcher asleep on the
// folder and, for comparison, polling it; a batch of 1,000 height points; and what a running session
// costs while idle, in CPU time and in wake-ups of its threads.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Sources/AddOn/OrthoPhotoGui/KorvexPalette.hpp"
#include "Sources/AddOn/OrthoPhotoGui/PaletteSessionSurface.hpp"
#include "bench/support/BenchEnvironment.hpp"
#include "bench/support/IdleCpu.hpp"
#include "bench/support/Latencies.hpp"
#include "bench/support/RunBenchmarks.hpp"
#include "bench/support/ThreadWakeUps.hpp"
#include "host/api/ACAPinc.hpp"
#include "host/sim/Host.hpp"
#include "host/sim/toolkit/Toolkit.hpp"
#include "model-operations/HeightPointObjects.hpp"
#include "model-operations/ViewportSync.hpp"
#include "resources/ResourceIds.hpp"
#include "session/SessionHandler.hpp"
#include "settings/SettingKeys.hpp"
#include "settings/Settings.hpp"

namespace {

using Clock = std::chrono::steady_clock;

std::string korvexFolder() {
    return krx::bench::BenchEnvironment::root() + "/home/.Korvex";
}

// When the handlers finished, as the main thread saw it.
std::atomic<long> handled{0};
std::atomic<Clock::rep> lastHandled{0};

void noteHandled() {
    lastHandled = Clock::now().time_since_epoch().count();
    ++handled;
}

GSErrCode timedObjectHandler(GSHandle params, GSPtr result, bool silent) {
    const GSErrCode err = Create_Object_CommandHandler(params, result, silent);
    noteHandled();
    return err;
}

GSErrCode timedViewportHandler(GSHandle params, GSPtr result, bool silent) {
    const GSErrCode err = Change_Viewport_CommandHandler(params, result, silent);
    noteHandled();
    return err;
}

GSErrCode ignoredRowCommand(GSHandle, GSPtr, bool) {
    return NoError;
}

GSErrCode registerBenchInterface() {
    for (Int16 menu : {ID_MENU_RECEIVE_3D_POINTS, ID_MENU_ORTHOPHOTOS_WINDOW, ID_MENU_RECEIVE_VIEWPORT,
                       ID_MENU_SETTINGS, ID_MENU_INFO}) {
        ACAPI_Register_Menu(menu, ID_MENU_PROMPTS, MenuCode_UserDef,
                            menu == ID_MENU_RECEIVE_3D_POINTS ? Menu_Flag_None : MenuFlag_InsertIntoSame);
    }
    ACAPI_Register_SupportedService(FourCC("KOBJ"), 1);
    ACAPI_Register_SupportedService(FourCC("KVIE"), 1);
    ACAPI_Register_SupportedService(FourCC("KLYO"), 1);
    return ACAPI_Register_SupportedService(FourCC("KREM"), 1);
}

GSErrCode initializeBenchAddOn() {
    ACAPI_Install_ModulCommandHandler(FourCC("KOBJ"), 1, timedObjectHandler);
    ACAPI_Install_ModulCommandHandler(FourCC("KVIE"), 1, timedViewportHandler);
    ACAPI_Install_ModulCommandHandler(FourCC("KLYO"), 1, ignoredRowCommand);
    return ACAPI_Install_ModulCommandHandler(FourCC("KREM"), 1, ignoredRowCommand);
}

// A fresh host with the add-on attached, and a running session listening for points and cameras.
class LiveSession {
public:
    explicit LiveSession(bool folderNotifications) {
        if (_krxsettings_.numberValue(krx::settingkeys::kInterfaceFileCheckTimerMS) != 10) {
            throw std::runtime_error("the poll period is not the default 10 ms");
        }
        host().reset();
        krx::sim::toolkit::Toolkit::instance().reset();
        krx::sim::InProcessAddOn addOn;
        addOn.bundlePath = KRX_BENCH_BUNDLE;
        addOn.registerInterface = &registerBenchInterface;
        addOn.initialize = &initializeBenchAddOn;
        std::string error;
        if (host().attachAddOn(addOn, &error) <= 0) {
            throw std::runtime_error("cannot attach the add-on: " + error);
        }
        session_.setFolderNotifications(folderNotifications);
        session_.setSessionIsActive(true);
        session_.toggleListen4HeightPoints();
        session_.toggleListen4Viewport();
    }
    ~LiveSession() {
        session_.stopGuiUpdaterThread();
        host().processPending();
        KorvexPalette::DeleteInstance();
        host().quit();
    }
    LiveSession(const LiveSession&) = delete;
    LiveSession& operator=(const LiveSession&) = delete;

    static krx::sim::Host& host() { return krx::sim::Host::instance(); }

private:
    PaletteSessionSurface surface_;
    SessionHandler session_{surface_};
};

std::string interfaceFile() {
    return korvexFolder() + "/korvexplexa.vsq";
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string batch(const std::string& elements) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SorvaneInterface version=\"2.1\"><Elements>" +
           elements + "</Elements></SorvaneInterface>\n";
}

std::string point(int number) {
    return "<Element type=\"point\" name=\"P" + std::to_string(number) + "\"><Geometry number=\"" +
           std::to_string(number) + "\"><Shape><Point3d>" + std::to_string(number % 100) +
           " 2.5 1.25</Point3d>" + "</Shape><Origin3d>0 0 0</Origin3d></Geometry></Element>";
}

// An orthographic camera looking straight down on the floor plan, which the handler zooms.
std::string camera(int number) {
    const std::string x = std::to_string(number % 50);
    return "<Element type=\"viewport\"><Geometry><Camera cameratype=\"orthographic\" fov=\"0.5\">"
           "<Motion>1 0 0 " +
           x + " 0 1 0 0 0 0 1 20 0 0 0 1</Motion><VisibleRect>" + x +
           " 0 24 10</VisibleRect></Camera></Geometry></Element>";
}

// Runs `drive` on a thread of its own while this (the host's main) thread runs the event loop.
void withEventLoop(const std::function<void()>& drive) {
    std::atomic<bool> stop{false};
    std::exception_ptr failure;
    std::thread driver([&] {
        try {
            drive();
        } catch (...) {
            failure = std::current_exception();
        }
        stop = true;
    });
    krx::sim::Host::instance().runContinuously(stop);
    driver.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Renames one batch into place and waits until `count` more handlers have finished; the time from
// the rename to the last of them, in milliseconds.
double deliverAndWait(const std::string& text, long count) {
    const std::string partial = korvexFolder() + "/incoming.partial";
    writeFile(partial, text);
    const long before = handled.load();
    const auto appeared = Clock::now();
    if (std::rename(partial.c_str(), interfaceFile().c_str()) != 0) {
        throw std::runtime_error("cannot rename a batch into place");
    }
    while (handled.load() < before + count) {
        if (Clock::now() - appeared > std::chrono::seconds(20)) {
            throw std::runtime_error("a batch was never handled");
        }
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    const Clock::time_point done{Clock::duration(lastHandled.load())};
    while (QFile::exists(QString::fromStdString(interfaceFile()))) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return std::chrono::duration<double, std::milli>(done - appeared).count();
}

// One file at a time at random moments.
void BM_FileToModelLatency(benchmark::State& state) {
    const bool notifier = state.range(0) != 0;
    const bool cameras = state.range(1) != 0;
    const int files = static_cast<int>(state.range(2));
    std::vector<double> latencies;
    for (auto _ : state) {
        LiveSession session(notifier);
        withEventLoop([&] {
            std::mt19937 random(42);
            std::uniform_int_distribution<int> pauseUs(0, 100000);
            for (int i = 0; i < files; ++i) {
                std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
                latencies.push_back(deliverAndWait(batch(cameras ? camera(i) : point(i)), 1));
            }
        });
    }
    krx::bench::setFileLatencyCounters(state, latencies);
}
BENCHMARK(BM_FileToModelLatency)
    ->ArgNames({"notifier", "camera", "files"})
    ->Args({1, 0, 200})
    ->Args({0, 0, 200})
    ->Args({1, 1, 200})
    ->Args({0, 1, 200})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One file with many height points: the time until the last object stands in the model.
void BM_HeightPointBatch(benchmark::State& state) {
    const int points = static_cast<int>(state.range(0));
    std::string elements;
    for (int i = 0; i < points; ++i) {
        elements += point(i);
    }
    const std::string text = batch(elements);
    double allCreated = 0;
    for (auto _ : state) {
        LiveSession session(true);
        withEventLoop([&] { allCreated = deliverAndWait(text, points); });
    }
    state.counters["all_created_ms"] = allCreated;
}
BENCHMARK(BM_HeightPointBatch)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);

// Process CPU time over 10 s of wall time of a running session (watcher and listener) with no file,
// how often the session's own threads woke meanwhile, and its CPU time beside that of a thread that
// does nothing but sleep 10 ms at a time, measured right after it.
void BM_SessionIdleCpu(benchmark::State& state) {
    const auto wall = std::chrono::seconds(state.range(0));
    double cpu = 0;
    double bare = 0;
    long wakeUps = 0;
    for (auto _ : state) {
        const auto before = krx::bench::voluntarySwitchesByThread();
        {
            LiveSession session(true);
            std::map<int, long> started;
            cpu =
                krx::bench::idleCpuSeconds(wall, [&] { started = krx::bench::voluntarySwitchesByThread(); });
            wakeUps =
                krx::bench::newThreadsSwitches(before, started, krx::bench::voluntarySwitchesByThread());
        }
        bare = krx::bench::bareTimerIdleCpuSeconds(wall);
    }
    krx::bench::setIdleCpuCounters(state, cpu, wall);
    state.counters["idle_wakeups_per_s"] = static_cast<double>(wakeUps) / static_cast<double>(wall.count());
    state.counters["vs_bare_sleeper"] = bare > 0 ? cpu / bare : 0;
}
BENCHMARK(BM_SessionIdleCpu)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

using krx::bench::BM_BareTimerIdleCpu;
BENCHMARK(BM_BareTimerIdleCpu)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return krx::bench::runBenchmarks(argc, argv);
}
