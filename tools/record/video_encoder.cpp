/*
 * Feeds raw frames to a child ffmpeg through a socket, and runs other ffmpeg commands to their
 * end. A fixed set of frame buffers circulates between spare_ and queued_: WriteFrame fills one,
 * the sending thread empties it and gives it back. mutex_ guards both lists and the two flags, and
 * changed_ wakes either side. Shutting down keeps one order: join the thread, close the socket,
 * wait for the child, then drop its interruption guard.
 */
#include "video_encoder.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace kelvaro::record {

namespace {

// Starts args[0], stopped on an interruption from the start; with writeEnd, its standard input
// is a new socket whose other end lands there. A socket rather than a pipe: a send to an ffmpeg
// that died fails with EPIPE without raising SIGPIPE, which would end this process.
pid_t Spawn(const std::vector<std::string>& args, int* writeEnd,
            std::unique_ptr<platform::StoppedOnInterruption>& stopped) {
  int fds[2] = {-1, -1};
  // Both ends close on exec, but the copy dup2 puts on standard input stays open. The child thus
  // keeps no writing end of its own, which would hide the end of the input from it.
  if (writeEnd != nullptr && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    throw std::runtime_error(std::string("cannot make a socket: ") + std::strerror(errno));
  }
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // Lives until the return, so it spans both the fork and the making of the child's guard.
  const platform::InterruptionsHeld held;
  const pid_t child = fork();
  if (child < 0)
    throw std::runtime_error(std::string("cannot start ffmpeg: ") + std::strerror(errno));
  if (child == 0) {
    platform::ForgetInterruptionCleanup();
    if (writeEnd != nullptr) dup2(fds[0], STDIN_FILENO);
    execv(argv[0], argv.data());
    // Reached only when execv failed. _exit skips exit handlers and stdio buffers copied from the
    // parent; 127 makes Succeeded return false.
    _exit(127);
  }
  stopped = std::make_unique<platform::StoppedOnInterruption>(child);
  if (writeEnd != nullptr) {
    // With this copy open, a send to a dead ffmpeg could block instead of failing.
    close(fds[0]);
    *writeEnd = fds[1];
  }
  return child;
}

// Waits for the child; true when it ended with status 0.
bool Succeeded(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // A child killed by a signal has no exit status and counts as failed.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "";
  while (!dirs.empty()) {
    const size_t colon = dirs.find(':');
    const std::string dir(dirs.substr(0, colon));
    dirs = colon == dirs.npos ? std::string_view() : dirs.substr(colon + 1);
    const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    struct stat info {};
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return "";
}

VideoEncoder::VideoEncoder(const std::string& ffmpeg, const VideoFormat& format,
                           int framesPerSecond, const std::string& picturePath)
    : ffmpeg_(ffmpeg), frameBytes_(static_cast<size_t>(format.width) * format.height * 3) {
  std::vector<std::string> args = PicturePassArguments(format, picturePath, framesPerSecond);
  args.insert(args.begin(), ffmpeg);
  child_ = Spawn(args, &pipe_, stopped_);
  // At 960x720 a buffer is 960 * 720 * 3 = 2,073,600 bytes, so the eight take about 16.6 MB.
  for (size_t i = 0; i < QueuedFrames; ++i) spare_.emplace_back(frameBytes_);
  sender_ = std::thread([this] { Send(); });
}

VideoEncoder::~VideoEncoder() {
  StopSending();
  if (pipe_ >= 0) close(pipe_);
  if (child_ > 0) Succeeded(child_);
  stopped_.reset();
}

void VideoEncoder::StopSending() {
  if (!sender_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  sender_.join();
}

void VideoEncoder::Send() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !queued_.empty() || closing_ || failed_; });
    // closing_ alone does not end the loop: frames still queued go out first. A failure drops
    // them.
    if (queued_.empty() || failed_) return;
    std::vector<uint8_t> frame = std::move(queued_.front());
    queued_.pop_front();
    // Sending may block, so the lock is released to let WriteFrame queue more meanwhile.
    lock.unlock();
    const uint8_t* at = frame.data();
    size_t left = frame.size();
    bool sent = true;
    while (left > 0) {
      const ssize_t written = send(pipe_, at, left, MSG_NOSIGNAL);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        sent = false;
        break;
      }
      // A stream socket may take only part of a frame; the next send goes on from there.
      at += written;
      left -= static_cast<size_t>(written);
    }
    lock.lock();
    spare_.push_back(std::move(frame));
    failed_ = !sent;
    changed_.notify_all();
  }
}

void VideoEncoder::WriteFrame(const uint8_t* rgb) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !spare_.empty() || failed_; });
  // Sending lags behind queuing, so a failure shows up in a later call or in Finish.
  if (failed_) throw std::runtime_error("ffmpeg stopped taking frames (see its message above)");
  std::vector<uint8_t> frame = std::move(spare_.back());
  spare_.pop_back();
  std::memcpy(frame.data(), rgb, frameBytes_);
  queued_.push_back(std::move(frame));
  changed_.notify_all();
  ++frames_;
}

void VideoEncoder::Finish() {
  StopSending();
  const bool sentAll = !failed_;
  // ffmpeg sees the end of its input only now; waiting for it before this would hang.
  close(pipe_);
  pipe_ = -1;
  const bool ok = Succeeded(child_);
  child_ = -1;
  stopped_.reset();
  if (!ok || !sentAll) {
    throw std::runtime_error("ffmpeg could not encode the video (see its message above)");
  }
}

void RunFfmpeg(const std::string& ffmpeg, const std::vector<std::string>& args,
               const std::string& target) {
  std::vector<std::string> command = args;
  command.insert(command.begin(), ffmpeg);
  std::unique_ptr<platform::StoppedOnInterruption> stopped;
  if (!Succeeded(Spawn(command, nullptr, stopped))) {
    throw std::runtime_error("ffmpeg could not write " + target + " (see its message above)");
  }
}

}  // namespace kelvaro::record
