#pragma once
// A console reporter that also keeps each benchmark's items per second by
// name, for the ratios and summaries printed after the runs.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RATE_REPORTER : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> rate;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            auto it = run.counters.find("items_per_second");
            if (it != run.counters.end())
                rate[run.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
