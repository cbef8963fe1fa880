// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace runemill {

// Prints the usual table, then each throughput as a share of its baseline's:
// the memcpy run, named by baseline_of, that copies the same input.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  using BaselineOf = std::function<std::string(const std::string& benchmark_name)>;

  // Keeps the function that maps each benchmark name to the name of its baseline run; PrintRatios
  // calls it once for each recorded name.
  explicit RatioReporter(BaselineOf baseline_of) : baseline_of_(std::move(baseline_of)) {}

  // The usual console table is printed first; then each run that reports bytes_per_second is
  // stored under its name, and a later run with the same name replaces the earlier figure.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto counter = run.counters.find("bytes_per_second");
      if (counter != run.counters.end()) throughput_[run.benchmark_name()] = counter->second.value;
    }
  }

  // The name column is as wide as the longest name, and never narrower than 9, the width of
  // "benchmark"; a name whose baseline was never recorded shows "n/a". Example: 2000e6 bytes/s
  // against a baseline of 8000e6 prints 2000.0 and 0.250.
  void PrintRatios() const {
    int width = 9;
    for (const auto& entry : throughput_)
      width = std::max(width, static_cast<int>(entry.first.size()));
    std::printf("\n%-*s %12s %10s\n", width, "benchmark", "MB/s", "x memcpy");
    for (const auto& [name, bytes_per_second] : throughput_) {
      const auto baseline = throughput_.find(baseline_of_(name));
      if (baseline == throughput_.end()) {
        std::printf("%-*s %12.1f %10s\n", width, name.c_str(), bytes_per_second / 1e6, "n/a");
      } else {
        std::printf("%-*s %12.1f %10.3f\n", width, name.c_str(), bytes_per_second / 1e6,
                    bytes_per_second / baseline->second);
      }
    }
  }

 private:
  BaselineOf baseline_of_;
  // An ordered map, so the ratio rows print in name order.
  std::map<std::string, double> throughput_;
};

}  // namespace runemill
