// Runs the registered benchmarks, then the device link's workflows on both
// transfer paths with their bounds.
#include <benchmark/benchmark.h>

#include <iostream>

#include "LinkWorkflows.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintLinkFigures(std::cout, MeasureLinkWorkflows());
    return 0;
}
