/*
 * Runs the benchmark library's usual main sequence inside a BenchEnvironment.
 */
#include "bench/support/RunBenchmarks.hpp"

#include "bench/support/BenchEnvironment.hpp"

namespace krx::bench {

int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter) {
    // This is declared first so that it outlives Shutdown; on either return its destructor removes
    // the temporary folder.
    const BenchEnvironment environment;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks(reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace krx::bench
