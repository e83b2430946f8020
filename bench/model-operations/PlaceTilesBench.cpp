// Placing the tiles of one sheet as pictures, against the floor for the same files: reading each
// file's bytes and the simulated host's own create call, nothing else.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QRandomGenerator>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/BenchEnvironment.hpp"
#include "host/api/ACAPinc.hpp"
#include "host/sim/Host.hpp"
#include "interchange/Tile.hpp"
#include "model-operations/Pictures.hpp"

namespace {

constexpr int kMaxTiles = 1000;
constexpr int kTileSide = 160;  // an RGB PNG of noise, about 77 kB

// kMaxTiles tile files, written once for the whole run, each with its own content.
const std::vector<krx::Tile>& tiles() {
    static const std::vector<krx::Tile> all = [] {
        const std::string folder = krx::bench::BenchEnvironment::root() + "/tiles";
        std::filesystem::create_directories(folder);
        QRandomGenerator random(42);
        std::vector<krx::Tile> made;
        for (int i = 0; i < kMaxTiles; ++i) {
            QImage image(kTileSide, kTileSide, QImage::Format_RGB888);
            for (int y = 0; y < kTileSide; ++y) {
                uchar* line = image.scanLine(y);
                for (int x = 0; x < 3 * kTileSide; ++x) {
                    line[x] = static_cast<uchar>(random.bounded(256));
                }
            }
            krx::Tile tile;
            tile.filePath = folder + "/sec_1.color." + std::to_string(i) + ".png";
            if (!image.save(QString::fromStdString(tile.filePath), "PNG")) {
                throw std::runtime_error("cannot write a tile file");
            }
            tile.projectedLeftBottom = {i * 1.0, 0.0, 0.0};
            tile.projectedRightUpper = {i + 1.0, 1.0, 0.0};
            tile.id = i;
            made.push_back(tile);
        }
        return made;
    }();
    return all;
}

double sheetBytes(int count) {
    double bytes = 0;
    for (int i = 0; i < count; ++i) {
        bytes +=
            static_cast<double>(std::filesystem::file_size(tiles()[static_cast<std::size_t>(i)].filePath));
    }
    return bytes;
}

// A fresh host with a worksheet window current, as the import leaves it before placing tiles.
void freshHostWithWorksheet() {
    krx::sim::Host::instance().reset();
    API_DatabaseInfo info{};
    info.typeID = APIWind_WorksheetID;
    GS::CopyToField(info.ref, API_DatabaseTextCapacity, "bench");
    if (ACAPI_Database(APIDb_NewDatabaseID, &info) != NoError) {
        throw std::runtime_error("no worksheet");
    }
    API_WindowInfo window{};
    window.typeID = APIWind_WorksheetID;
    window.databaseUnId = info.databaseUnId;
    ACAPI_Automate(APIDo_ChangeWindowID, &window);
}

void placeWithAddOn(int count) {
    for (int i = 0; i < count; ++i) {
        if (APIGuidIsNull(Do_CreatePicture(tiles()[static_cast<std::size_t>(i)], 1))) {
            throw std::runtime_error("a tile was not placed");
        }
    }
}

// The floor: the file's bytes into a handle and one create call, with the record prepared once.
void placeFloor(int count) {
    API_Element element{};
    element.header.typeID = API_PictureID;
    ACAPI_Element_GetDefaults(&element, nullptr);
    for (int i = 0; i < count; ++i) {
        const krx::Tile& tile = tiles()[static_cast<std::size_t>(i)];
        element.picture.destBox = {tile.projectedLeftBottom.x(), tile.projectedLeftBottom.y(),
                                   tile.projectedRightUpper.x(), tile.projectedRightUpper.y()};
        IO::File file{IO::Location(tile.filePath.c_str())};
        UInt64 length = 0;
        file.Open(IO::File::ReadMode);
        file.GetDataLength(&length);
        API_ElementMemo memo{};
        memo.pictHdl = BMAllocateHandle(static_cast<GSSize>(length), 0, 0);
        file.ReadBin(*memo.pictHdl, static_cast<USize>(length));
        file.Close();
        const GSErrCode err =
            ACAPI_CallUndoableCommand("Create Image", [&] { return ACAPI_Element_Create(&element, &memo); });
        BMKillHandle(&memo.pictHdl);
        if (err != NoError) {
            throw std::runtime_error("the floor's create call failed");
        }
    }
}

// The host's image check alone, which the add-on must make for every tile and the floor leaves out.
void checkImages(int count) {
    for (int i = 0; i < count; ++i) {
        const IO::Location location(tiles()[static_cast<std::size_t>(i)].filePath.c_str());
        UInt32 width = 0;
        UInt32 height = 0;
        if (GX::ImageBase::GetFileInfo(location, &width, &height) != NoError) {
            throw std::runtime_error("a tile is no image");
        }
    }
}

template <void (*Place)(int)>
void BM_PlaceTiles(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    tiles();
    for (auto _ : state) {
        state.PauseTiming();
        freshHostWithWorksheet();
        state.ResumeTiming();
        Place(count);
    }
    krx::sim::Host::instance().reset();
    state.counters["per_tile"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The three in turn in every iteration, which a loaded machine disturbs less than separate loops:
// the floor, the host's image check alone, and the add-on's placement (which includes that check).
void BM_PlaceOverFloor(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    tiles();
    double seconds[3] = {0, 0, 0};
    void (*const lanes[3])(int) = {placeFloor, checkImages, placeWithAddOn};
    for (auto _ : state) {
        for (int lane = 0; lane < 3; ++lane) {
            freshHostWithWorksheet();
            const auto start = std::chrono::steady_clock::now();
            lanes[lane](count);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            seconds[lane] += took.count();
        }
    }
    krx::sim::Host::instance().reset();
    const double perTile = 1e6 / static_cast<double>(state.iterations()) / count;
    state.counters["floor_us"] = seconds[0] * perTile;
    state.counters["check_us"] = seconds[1] * perTile;
    state.counters["addon_us"] = seconds[2] * perTile;
    state.counters["ratio"] = seconds[2] / seconds[0];
    state.counters["ratio_wo_check"] = (seconds[2] - seconds[1]) / seconds[0];
}

// Peak resident memory each way adds while placing the sheet. The host keeps every picture's bytes,
// so both peaks hold the whole sheet once; what the add-on adds above the floor is its own share.
void BM_PlacePeakMemory(benchmark::State& state) {
    int count = static_cast<int>(state.range(0));
    tiles();
    std::size_t addOn = 0;
    std::size_t floor = 0;
    for (auto _ : state) {
        freshHostWithWorksheet();
        floor = krx::bench::peakMemoryOf([](void* n) { placeFloor(*static_cast<int*>(n)); }, &count);
        freshHostWithWorksheet();
        addOn = krx::bench::peakMemoryOf([](void* n) { placeWithAddOn(*static_cast<int*>(n)); }, &count);
    }
    krx::sim::Host::instance().reset();
    const double tile = sheetBytes(count) / count;
    state.counters["sheet_MB"] = sheetBytes(count) / 1e6;
    state.counters["floor_peak_MB"] = static_cast<double>(floor) / 1e6;
    state.counters["addon_peak_MB"] = static_cast<double>(addOn) / 1e6;
    state.counters["above_floor_tiles"] = (static_cast<double>(addOn) - static_cast<double>(floor)) / tile;
}

}  // namespace

BENCHMARK_TEMPLATE(BM_PlaceTiles, placeWithAddOn)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PlaceTiles, placeFloor)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PlaceTiles, checkImages)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaceOverFloor)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlacePeakMemory)->Arg(100)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);
