// Whole recorder runs: the animation alone, and the default run with its sound track.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "common/temp_dir.h"
#include "options.h"
#include "recorder.h"
#include "support/intro_fixture.h"

namespace kelvaro {

namespace {

namespace fs = std::filesystem;

// Runs the recorder in a scratch folder holding a data file; reports timeline seconds per
// second of run time.
void RecordRun(benchmark::State& state, const std::vector<std::string>& args) {
  const tools::TempDir scratch("kelvaro-record-bench");
  const auto data = testing_support::MakeDataFile();
  std::ofstream(scratch / "kelvaro.exe", std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  const fs::path before = fs::current_path();
  fs::current_path(scratch.path());
  const record::Options options = *record::ParseOptions(args).options;
  record::RecordResult result;
  for (auto _ : state) {
    result = record::Record(options, nullptr);
    benchmark::DoNotOptimize(result.framesDrawn);
  }
  fs::current_path(before);
  state.counters["frames"] = result.framesDrawn;
  state.counters["timeline_s"] = static_cast<double>(result.timelineNs) / record::NsPerSecond;
  state.counters["timeline_per_run_s"] = benchmark::Counter(
      static_cast<double>(result.timelineNs) / record::NsPerSecond * state.iterations(),
      benchmark::Counter::kIsRate);
}

void BM_Record16000FramesNoOutput(benchmark::State& state) {
  RecordRun(state, {"--escape-at", "15999"});
}
BENCHMARK(BM_Record16000FramesNoOutput)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RecordDefaultRunWithWav(benchmark::State& state) {
  RecordRun(state, {"--wav", "sound.wav"});
}
BENCHMARK(BM_RecordDefaultRunWithWav)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

}  // namespace kelvaro
