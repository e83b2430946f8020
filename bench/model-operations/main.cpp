// Runs the model operations' benchmarks in a private HOME and TMPDIR.
#include "bench/support/RunBenchmarks.hpp"

int main(int argc, char** argv) {
    return krx::bench::runBenchmarks(argc, argv);
}
