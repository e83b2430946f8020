// The palette's list with 2,000 rows (rebuild, sort) and the KLYO handler in a project that already
// holds 500 tagged cut planes and 500 worksheets. Runs in a private HOME and TMPDIR inside a fresh
// simulated host, with the palette built from the add-on's real resources.

#include <benchmark/benchmark.h>

#include <string>

#include "Sources/AddOn/OrthoPhotoGui/KorvexPalette.hpp"
#include "Sources/AddOn/OrthoPhotoGui/RowCommands.hpp"
#include "bench/support/RunBenchmarks.hpp"
#include "host/api/ACAPinc.hpp"
#include "host/sim/Host.hpp"
#include "host/sim/toolkit/PanelModel.hpp"
#include "host/sim/toolkit/Toolkit.hpp"
#include "model-operations/CommandParameters.hpp"
#include "model-operations/CutPlanes.hpp"
#include "model-operations/Worksheets.hpp"
#include "resources/DialogItemIds.hpp"

namespace {

krx::Section sectionNamed(const std::string& name) {
    krx::Section section;
    section.setName(name);
    section.setUUID("{" + name + "}");
    section.setControls({0, 0, 0}, {10, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {5, 5, 0});
    krx::Sheet sheet;
    sheet.type = krx::Sheet::COLOR;
    sheet.tiles.resize(4);
    section.setSheets({sheet});
    return section;
}

// A fresh host with the add-on attached and its palette built; everything goes at the end.
class PaletteSession {
public:
    PaletteSession() {
        krx::sim::Host::instance().reset();
        krx::sim::toolkit::Toolkit::instance().reset();
        krx::sim::InProcessAddOn addOn;
        addOn.bundlePath = KRX_BENCH_BUNDLE;
        krx::sim::Host::instance().attachAddOn(addOn);
        KorvexPalette::CreateInstance();
    }
    ~PaletteSession() {
        KorvexPalette::DeleteInstance();
        krx::sim::Host::instance().reset();
    }

    KorvexPalette& palette() { return *KorvexPalette::GetInstance(); }
    int listDraws() {
        DG::ListBox list(palette(), KRX_PALETTE_LIST);
        return list.GetModel()->redrawCount;
    }
};

void BM_RebuildListContent(benchmark::State& state) {
    PaletteSession session;
    for (int i = 0; i < state.range(0); ++i) {
        session.palette().addNewRow(sectionNamed("Section " + std::to_string(i)), i % 2 == 0);
    }
    const int drawsBefore = session.listDraws();
    for (auto _ : state) {
        session.palette().RebuildListContent();
    }
    state.counters["draws_per_rebuild"] =
        static_cast<double>(session.listDraws() - drawsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RebuildListContent)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_SortListBy(benchmark::State& state) {
    PaletteSession session;
    // Names in no order, so that every sort has work to do.
    for (int i = 0; i < state.range(0); ++i) {
        session.palette().addNewRow(sectionNamed("Section " + std::to_string((i * 7919) % 10007)), false);
    }
    for (auto _ : state) {
        session.palette().SortListBy(ElementNameTab);  // turns the order round each time
    }
}
BENCHMARK(BM_SortListBy)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_SortAndRebuild(benchmark::State& state) {
    PaletteSession session;
    for (int i = 0; i < state.range(0); ++i) {
        session.palette().addNewRow(sectionNamed("Section " + std::to_string((i * 7919) % 10007)), false);
    }
    for (auto _ : state) {
        session.palette().SortListBy(ElementNameTab);
        session.palette().RebuildListContent();
    }
}
BENCHMARK(BM_SortAndRebuild)->Arg(2000)->Unit(benchmark::kMillisecond);

// One KLYO for a new section: the duplicate check over 500 cut planes (each tagged) and 500
// worksheets finds nothing, the row is added and the list of 50 rows rebuilt.
void BM_NewRowCommand(benchmark::State& state) {
    PaletteSession session;
    for (int i = 0; i < 500; ++i) {
        const krx::Section existing = sectionNamed("Existing " + std::to_string(i));
        API_DatabaseInfo floorPlan{};
        floorPlan.typeID = APIWind_FloorPlanID;
        ACAPI_Database(APIDb_ChangeCurrentDatabaseID, &floorPlan);
        Do_CreateCutPlane(&existing, 0);
        createNewWorksheet(&existing, GS::UniString("color"));
    }
    for (int i = 0; i < 50; ++i) {
        session.palette().addNewRow(sectionNamed("Listed " + std::to_string(i)), false);
    }
    int next = 0;
    for (auto _ : state) {
        const krx::Section section = sectionNamed("New " + std::to_string(next++));
        GSHandle params = nullptr;
        ACAPI_Goodies(APIAny_InitMDCLParameterListID, &params);
        AddPtrMDCLParameter(params, "section", reinterpret_cast<char*>(new krx::Section(section)));
        const GSErrCode err = Create_NewRow_CommandHandler(params, nullptr, false);
        state.PauseTiming();
        ACAPI_Goodies(APIAny_FreeMDCLParameterListID, &params);
        session.palette().removeRow(section.UUID(), true, false, false);
        if (err != NoError) {
            state.SkipWithError("KLYO refused");
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewRowCommand)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return krx::bench::runBenchmarks(argc, argv);
}
