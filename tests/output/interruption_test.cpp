// kelvaro-record and kelvaro-pack stopped by a signal two seconds in: nothing half-written is
// left beside the outputs or in the temporary folder, no ffmpeg goes on, the frames already
// written stay, and the process ends by the signal.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;
using kelvaro::testing_support::ReadBytes;
using kelvaro::testing_support::TempDir;

struct Command {
  const char* what;
  std::string program;
  std::vector<std::string> args;
  bool slowLogo;  // logo.png is a FIFO that gives a few bytes and then nothing
};

// Each command has to be still running when the signals go out two seconds in: one that finished
// earlier would be reported as exited, not as ended by the signal.
const Command Commands[] = {
    {"a recording of the sound",
     KELVARO_RECORD_BINARY,
     {"--escape-at", "100000", "--wav", "s.wav"},
     false},
    {"a recording of a video with its sound",
     KELVARO_RECORD_BINARY,
     {"--escape-at", "100000", "--video", "v.mkv", "--wav", "s.wav"},
     false},
    {"a recording of the loop's frames",
     KELVARO_RECORD_BINARY,
     {"--escape-at", "100000", "--frames-dir", "frames"},
     false},
    {"a pack reading a slow logo",
     KELVARO_PACK_BINARY,
     {"logo.png", "background.png", "-o", "out.exe"},
     true},
};

const int Signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// One run in a folder of its own, with a temporary folder of its own.
struct Interrupted {
  // Points into Commands, which outlives the runs.
  const Command* command;
  int signal;
  TempDir dir, tmp;
  pid_t pid = -1;
  int logo = -1;  // the write end of the slow logo
};

pid_t Start(const Interrupted& run) {
  // The pointers refer to strings held by Commands, so they stay valid until execv, which needs
  // the closing null pointer.
  std::vector<char*> argv = {const_cast<char*>(run.command->program.c_str())};
  for (const std::string& arg : run.command->args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const std::string tmp = run.tmp.path().string();
  const pid_t pid = fork();
  if (pid == 0) {
    // The arguments are relative names, so the child has to be in the run's own folder before the
    // program starts. Changing folder and TMPDIR after the fork leaves the test process as it was.
    if (chdir(run.dir.path().c_str()) != 0) _exit(126);
    setenv("TMPDIR", tmp.c_str(), 1);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    execv(argv[0], argv.data());
    // Reached only if execv fails. _exit ends the child without running the exit handlers or
    // flushing the buffers it inherited from the test.
    _exit(127);
  }
  return pid;
}

// Whether a process still runs that names path on its command line.
bool ProcessNaming(const std::string& path) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    // Arguments in cmdline are separated by zero bytes, so a path is found within one argument.
    // Entries of /proc that are not processes, or that have just gone, read as empty and do not
    // match.
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    const std::string line{std::istreambuf_iterator<char>(in), {}};
    if (line.find(path) != std::string::npos) return true;
  }
  return false;
}

TEST(Interruptions, LeaveNothingHalfWrittenAndEndByTheSignal) {
  // The 16 runs, four commands by four signals, go side by side and share one wait of two seconds.
  std::vector<std::unique_ptr<Interrupted>> runs;
  for (const Command& command : Commands) {
    for (int signal : Signals) {
      auto run = std::make_unique<Interrupted>();
      run->command = &command;
      run->signal = signal;
      fs::copy_file(fs::path(KELVARO_BUILD_DIR) / "kelvaro.exe", run->dir / "kelvaro.exe");
      fs::copy_file(fs::path(KELVARO_SOURCE_DIR) / "assets/background.png",
                    run->dir / "background.png");
      if (command.slowLogo) {
        // The FIFO has to exist before the packer starts and looks for its logo.
        ASSERT_EQ(mkfifo((run->dir / "logo.png").c_str(), 0600), 0);
      }
      run->pid = Start(*run);
      ASSERT_GT(run->pid, 0);
      runs.push_back(std::move(run));
    }
  }
  // The slow logos: the start of a PNG once the packer opens it, then nothing.
  const std::vector<uint8_t> logo = ReadBytes(fs::path(KELVARO_SOURCE_DIR) / "assets/logo.png");
  const auto start = std::chrono::steady_clock::now();
  for (auto& run : runs) {
    if (!run->command->slowLogo) continue;
    while (run->logo < 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
      // With O_NONBLOCK, opening a FIFO for writing fails until a reader has it open, so the loop
      // retries every 10 ms up to the limit instead of hanging on a packer that never gets there.
      run->logo = open((run->dir / "logo.png").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (run->logo < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(run->logo, 0) << "the packer never opened its logo";
    // The write end stays open afterwards, so the packer waits for more bytes instead of seeing
    // the end of the file.
    ASSERT_EQ(write(run->logo, logo.data(), 100), 100);
  }
  std::this_thread::sleep_until(start + std::chrono::seconds(2));
  for (auto& run : runs) kill(run->pid, run->signal);

  for (auto& run : runs) {
    SCOPED_TRACE(std::string(run->command->what) + ", signal " + std::to_string(run->signal));
    int status = 0;
    ASSERT_EQ(waitpid(run->pid, &status, 0), run->pid);
    // Closed only once the packer has ended, for the same reason.
    if (run->logo >= 0) close(run->logo);
    // Exiting with 128 plus the signal number does not pass: the process itself must die by the
    // signal, which a shell or parent can tell apart.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == run->signal)
        << "ended by the signal (128 + " << run->signal << "), not with status "
        << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(run->tmp.Names(), std::set<std::string>()) << "left in the temporary folder";
    // Recognises a leftover process by this run's temporary folder in its arguments, so the other
    // runs do not disturb the check.
    EXPECT_FALSE(ProcessNaming(run->tmp.path().string())) << "an ffmpeg still runs";
    // The names given for the sound, video and packed program are left out on purpose: an
    // interrupted run must not leave them, even incomplete.
    std::set<std::string> expected = {"kelvaro.exe", "background.png"};
    if (run->command->slowLogo) expected.insert("logo.png");
    if (fs::exists(run->dir / "frames")) {
      expected.insert("frames");
      size_t frames = 0;
      for (const auto& entry : fs::directory_iterator(run->dir / "frames")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "palette.raw" || (name.starts_with("frame-") && name.ends_with(".raw")))
            << name << ": a temporary left behind";
        if (name.starts_with("frame-")) {
          // A whole frame is 320 * 200 pixels of one byte each, 64000 bytes.
          EXPECT_EQ(entry.file_size(), 64000u) << name << " is half-written";
          ++frames;
        }
      }
      EXPECT_GT(frames, 0u) << "the frames written before the signal stay";
    }
    EXPECT_EQ(run->dir.Names(), expected) << "left beside the outputs";
  }
}

}  // namespace
