// Runs the microbenchmarks, each on one thread. With --table, also prints
// one line per benchmark for run_all: name, items per second, label
// (tab-separated), from the median of the repetitions when there are
// several; the usual console report then goes to standard error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <vector>

namespace {

class TableReporter final : public benchmark::BenchmarkReporter {
 public:
  TableReporter() { console_.SetOutputStream(&std::cerr); console_.SetErrorStream(&std::cerr); }
  bool ReportContext(const Context& context) override { return console_.ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    console_.ReportRuns(runs);
    const bool repeated = std::any_of(runs.begin(), runs.end(), [](const Run& r) { return r.run_type == Run::RT_Aggregate; });
    for (const Run& run : runs) {
      if (repeated ? run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" : run.run_type != Run::RT_Iteration)
        continue;
      if (run.error_occurred) {
        std::cout << run.run_name.str() << "\terror\t" << run.error_message << "\n";
        continue;
      }
      const auto rate = run.counters.find("items_per_second");
      std::cout << run.run_name.str() << "\t" << (rate == run.counters.end() ? 0.0 : rate->second.value) << "\t"
                << run.report_label << "\n";
    }
    std::cout.flush();
  }
  void Finalize() override { console_.Finalize(); }

 private:
  benchmark::ConsoleReporter console_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  bool table = false;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--table") == 0)
      table = true;
    else
      args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  if (table) {
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
  } else {
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return 0;
}
