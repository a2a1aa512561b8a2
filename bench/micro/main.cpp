// Runs the microbenchmarks on one core. With --table, also prints one line
// per benchmark for run_all: name, items per second, label (tab-separated);
// the usual console report then goes to standard error.
#include <benchmark/benchmark.h>
#include <sched.h>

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
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      if (run.error_occurred) {
        std::cout << run.benchmark_name() << "\terror\t" << run.error_message << "\n";
        continue;
      }
      const auto rate = run.counters.find("items_per_second");
      std::cout << run.benchmark_name() << "\t" << (rate == run.counters.end() ? 0.0 : rate->second.value) << "\t"
                << run.report_label << "\n";
    }
    std::cout.flush();
  }
  void Finalize() override { console_.Finalize(); }

 private:
  benchmark::ConsoleReporter console_;
};

// Headless games on one core: no other thread helps, and none competes.
void pin_to_current_cpu() {
  const int cpu = sched_getcpu();
  if (cpu < 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  sched_setaffinity(0, sizeof set, &set);
}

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
  pin_to_current_cpu();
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
