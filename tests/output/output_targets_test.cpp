// kelvaro-pack -o, kelvaro-record --wav, --text and --video onto what a user may name as the
// output: a device node, a FIFO, a symbolic link, a read-only file and each input of the run.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;
using kelvaro::testing_support::ReadBytes;
using kelvaro::testing_support::ShellQuote;
using kelvaro::testing_support::TempDir;
using kelvaro::testing_support::WriteBytes;
using Bytes = std::vector<uint8_t>;

struct Writer {
  const char* name;
  const char* extension;  // the output's name ends so
  std::string arguments;  // before the output's name, which comes last
  std::vector<std::string> inputs;
  bool bitExact;  // false: Matroska's segment UID is random, the rest of the file the same
  bool recorder;
  bool needsExtension;  // the output's name picks the format
};

const Writer Writers[] = {
    {"kelvaro-pack -o",
     ".exe",
     ShellQuote(KELVARO_PACK_BINARY) + " logo.png background.png --music tune.hsc -o",
     {"logo.png", "background.png", "tune.hsc"},
     true,
     false,
     false},
    {"kelvaro-record --wav",
     ".wav",
     ShellQuote(KELVARO_RECORD_BINARY) + " --escape-at pre --wav",
     {"kelvaro.exe"},
     true,
     true,
     false},
    {"kelvaro-record --text",
     ".txt",
     ShellQuote(KELVARO_RECORD_BINARY) + " --escape-at pre --text",
     {"kelvaro.exe"},
     true,
     true,
     false},
    {"kelvaro-record --video",
     ".mkv",
     ShellQuote(KELVARO_RECORD_BINARY) + " --escape-at pre --video",
     {"kelvaro.exe"},
     false,
     true,
     true},
};

// A folder with the inputs of every writer.
void Furnish(const TempDir& dir) {
  fs::copy_file(fs::path(KELVARO_SOURCE_DIR) / "assets/logo.png", dir / "logo.png");
  fs::copy_file(fs::path(KELVARO_SOURCE_DIR) / "assets/background.png", dir / "background.png");
  fs::copy_file(fs::path(KELVARO_BUILD_DIR) / "src/music/kelvaro.hsc", dir / "tune.hsc");
  fs::copy_file(fs::path(KELVARO_BUILD_DIR) / "kelvaro.exe", dir / "kelvaro.exe");
}

// Runs the writer in dir onto output; its standard error is kept in a folder of its own, so
// that runs side by side do not share it.
kelvaro::testing_support::ProgramOutcome RunWriter(const TempDir& dir, const Writer& writer,
                                                   const std::string& output) {
  const TempDir errors;
  return kelvaro::testing_support::RunShell("cd " + ShellQuote(dir.path().string()) + " && " +
                                                writer.arguments + " " + ShellQuote(output) +
                                                " >/dev/null",
                                            errors);
}

// What came out equals the reference: byte for byte, or up to a few bytes of an ID.
std::string Compare(const Bytes& got, const Bytes& expected, bool bitExact) {
  if (got.size() != expected.size()) {
    return std::to_string(got.size()) + " bytes, not " + std::to_string(expected.size());
  }
  size_t differing = 0;
  for (size_t i = 0; i < got.size(); ++i) differing += got[i] != expected[i];
  if (differing > (bitExact ? 0u : 256u)) return std::to_string(differing) + " bytes differ";
  return "";
}

// A pseudo-terminal in raw mode: what is written to its slave, a character device, is read back
// from the master.
class PtyDevice {
 public:
  PtyDevice() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    // ptsname_r: the writers make their terminals at the same time, and ptsname's buffer is
    // one for the process.
    char slave[64];
    if (ptsname_r(master_, slave, sizeof slave) != 0) return;
    // Held open until the end: once no slave is open, Linux may drop what the master has not
    // read yet, and a writer that closes before the reader gets to it would seem to write nothing.
    heldSlave_ = open(slave, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    tcgetattr(heldSlave_, &raw);
    cfmakeraw(&raw);
    tcsetattr(heldSlave_, TCSANOW, &raw);
    slave_ = slave;
    reader_ = std::thread([this] { Read(); });
  }
  ~PtyDevice() {
    Finish();
    if (heldSlave_ >= 0) close(heldSlave_);
    if (master_ >= 0) close(master_);
  }
  const std::string& Slave() const { return slave_; }
  // Once the writer has gone: everything it wrote.
  const Bytes& Finish() {
    done_ = true;
    if (reader_.joinable()) reader_.join();
    return bytes_;
  }

 private:
  void Read() {
    uint8_t buffer[65536];
    for (;;) {
      pollfd ready{master_, POLLIN, 0};
      const bool finishing = done_;
      if (poll(&ready, 1, 50) > 0 && (ready.revents & POLLIN)) {
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got > 0) {
          bytes_.insert(bytes_.end(), buffer, buffer + got);
          continue;
        }
      }
      if (finishing) return;
    }
  }

  int master_ = -1;
  int heldSlave_ = -1;
  std::string slave_;
  std::atomic<bool> done_ = false;
  std::thread reader_;
  Bytes bytes_;
};

// A FIFO read to its end by a thread of its own.
class FifoReader {
 public:
  explicit FifoReader(std::string path) : path_(std::move(path)) {
    mkfifo(path_.c_str(), 0600);
    reader_ = std::thread([this] {
      const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
      uint8_t buffer[65536];
      ssize_t got;
      while ((got = read(fd, buffer, sizeof buffer)) > 0)
        bytes_.insert(bytes_.end(), buffer, buffer + got);
      close(fd);
    });
  }
  ~FifoReader() { Finish(); }
  // Once the writer has gone; a reader still waiting for one is let go.
  const Bytes& Finish() {
    if (reader_.joinable()) {
      const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) close(fd);
      reader_.join();
    }
    return bytes_;
  }

 private:
  std::string path_;
  std::thread reader_;
  Bytes bytes_;
};

const Bytes Old = {'o', 'l', 'd'};

// One writer onto every kind of target.
void CheckWriter(const Writer& writer, bool root) {
  {
    SCOPED_TRACE(writer.name);
    TempDir dir;
    Furnish(dir);
    const std::string ext = writer.extension;
    std::map<std::string, Bytes> before;
    for (const std::string& input : writer.inputs) before[input] = ReadBytes(dir / input);

    // The targets that get the bytes, run side by side with the reference: the bytes reach a
    // device node made here as they reach /dev/null and /dev/full, and a terminal keeps them.
    const bool nodes = root &&
                       mknod((dir / ("null" + ext)).c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                       mknod((dir / ("full" + ext)).c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    PtyDevice pty;
    ASSERT_FALSE(pty.Slave().empty());
    const std::string terminal = "terminal" + ext;
    fs::create_symlink(pty.Slave(), dir / terminal);
    FifoReader fifo(dir / ("fifo" + ext));
    WriteBytes(dir / ("linked" + ext), Old);
    fs::permissions(dir / ("linked" + ext), fs::perms(0640));
    fs::create_symlink("linked" + ext, dir / ("link" + ext));
    WriteBytes(dir / ("readonly" + ext), Old);
    fs::permissions(dir / ("readonly" + ext), fs::perms(0444));
    std::vector<std::string> names = {"reference" + ext, "fifo" + ext, "link" + ext, terminal};
    if (nodes) names.push_back("null" + ext);
    std::vector<std::future<kelvaro::testing_support::ProgramOutcome>> runs;
    for (const std::string& name : names) {
      runs.push_back(
          std::async(std::launch::async, [&, name] { return RunWriter(dir, writer, name); }));
    }
    std::vector<kelvaro::testing_support::ProgramOutcome> outcomes;
    for (auto& run : runs) outcomes.push_back(run.get());
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(outcomes[i].status, 0) << names[i] << ": " << outcomes[i].err;
    }
    const Bytes reference = ReadBytes(dir / ("reference" + ext));
    ASSERT_GT(reference.size(), 0u);

    EXPECT_TRUE(fs::is_fifo(dir / ("fifo" + ext))) << "a FIFO stays a FIFO";
    EXPECT_EQ(Compare(fifo.Finish(), reference, writer.bitExact), "") << "what the FIFO got";
    EXPECT_TRUE(fs::is_symlink(dir / ("link" + ext))) << "a link stays a link";
    EXPECT_EQ(Compare(ReadBytes(dir / ("linked" + ext)), reference, writer.bitExact), "")
        << "what the link's file got";
    EXPECT_EQ(fs::status(dir / ("linked" + ext)).permissions() & fs::perms::all, fs::perms(0640))
        << "the file replaced keeps its permission bits";
    EXPECT_EQ(Compare(pty.Finish(), reference, writer.bitExact), "") << "what the terminal got";
    if (nodes) {
      EXPECT_TRUE(fs::is_character_file(dir / ("null" + ext))) << "a device stays a device";
    }

    // The targets that are refused before anything runs, left as they were.
    struct Refused {
      std::string target;
      std::vector<std::string> message;  // what the one line says
      std::string file;
      Bytes left;             // what the file still holds
      bool beforeRun = true;  // refused in one line before the intro runs
    };
    const std::string readOnly = "readonly" + ext;
    std::vector<Refused> refused = {
        {readOnly,
         {writer.recorder ? "cannot write " + readOnly + ": Permission denied"
                          : readOnly + ": cannot write: Permission denied"},
         readOnly,
         Old}};
    if (nodes) {
      const std::string full = "full" + ext;
      refused.push_back({full,
                         {writer.recorder ? "cannot write " + full + ": No space left on device"
                                          : full + ": cannot write: No space left on device"},
                         "",
                         {},
                         false});
    }
    for (const std::string& input : writer.inputs) {
      // Another name for the same file counts: a hard link, where the name must have an extension.
      std::string target = input;
      if (writer.needsExtension) {
        target = "same-as-" + input + ext;
        fs::create_hard_link(dir / input, dir / target);
      }
      refused.push_back({target, {target + " is the same file as ", input}, input, before[input]});
    }
    for (const Refused& r : refused) {
      SCOPED_TRACE(r.target);
      const auto outcome = RunWriter(dir, writer, r.target);
      EXPECT_EQ(outcome.status, 2) << outcome.err;
      if (r.beforeRun) {
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
      }
      for (const std::string& words : r.message) {
        EXPECT_NE(outcome.err.find(words), std::string::npos) << outcome.err;
      }
      if (!r.file.empty()) {
        EXPECT_EQ(ReadBytes(dir / r.file), r.left) << r.file << " changed";
      }
    }
  }
}

// The writers side by side: the recorder's runs take seconds each.
TEST(OutputTargets, DevicesFifosLinksReadOnlyFilesAndInputs) {
  const bool root = geteuid() == 0;
  if (!root) std::cout << "not root: the device node rows are skipped\n";
  std::vector<std::future<void>> writers;
  for (const Writer& writer : Writers) {
    writers.push_back(
        std::async(std::launch::async, [&writer, root] { CheckWriter(writer, root); }));
  }
  for (auto& writer : writers) writer.get();
}

}  // namespace
