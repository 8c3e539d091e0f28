// Whole recorder runs: the animation alone, the default run with its sound track, and the
// recorder's peak memory over the run's length.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/temp_dir.h"
#include "options.h"
#include "recorder.h"
#include "support/intro_fixture.h"

namespace kelvaro {

namespace {

namespace fs = std::filesystem;

void WriteDataFile(const tools::TempDir& scratch) {
  const auto data = testing_support::MakeDataFile();
  std::ofstream(scratch / "kelvaro.exe", std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Runs the recorder in a scratch folder holding a data file; reports timeline seconds per
// second of run time.
void RecordRun(benchmark::State& state, const std::vector<std::string>& args) {
  const tools::TempDir scratch("kelvaro-record-bench");
  WriteDataFile(scratch);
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

// The peak resident memory of a kelvaro-record process whose Escape comes at loop frame
// `frames`, in KiB; -1 if it did not end with status 0. A process of its own, so that nothing
// this one holds is counted.
long RecordingPeakKib(const tools::TempDir& scratch, int frames) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDERR_FILENO) < 0 || chdir(scratch.path().c_str()) != 0) _exit(127);
    const std::string at = std::to_string(frames);
    execl(KELVARO_RECORD_PROGRAM, "kelvaro-record", "--escape-at", at.c_str(), "--text", "t.txt",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child) return -1;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

// What a frame of the run costs in memory that stays: the peaks of a short and of a long
// recording, and their difference per frame (0 when nothing grows with the run's length).
void BM_RecordPeakMemoryOverTheRunsLength(benchmark::State& state) {
  constexpr int ShortFrames = 10000;
  constexpr int LongFrames = 210000;
  const tools::TempDir scratch("kelvaro-record-bench");
  WriteDataFile(scratch);
  long shortKib = -1;
  long longKib = -1;
  for (auto _ : state) {
    shortKib = RecordingPeakKib(scratch, ShortFrames);
    longKib = RecordingPeakKib(scratch, LongFrames);
  }
  if (shortKib < 0 || longKib < 0) {
    state.SkipWithError("kelvaro-record did not end with status 0");
    return;
  }
  state.counters["peak_short_kib"] = static_cast<double>(shortKib);
  state.counters["peak_long_kib"] = static_cast<double>(longKib);
  state.counters["bytes_per_frame"] =
      static_cast<double>(longKib - shortKib) * 1024 / (LongFrames - ShortFrames);
}
BENCHMARK(BM_RecordPeakMemoryOverTheRunsLength)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

}  // namespace kelvaro
