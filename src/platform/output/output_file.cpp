/*
 * Builds each output in a temporary file and lets it reach its target only when complete. Place
 * first settles where the bytes end up and refuses targets that must not be written; the
 * OutputFile constructor then makes the temporary file and opens its stream. The caller fills it,
 * and Commit, which gives up the stream and so may be called once, renames it onto the destination
 * or copies it into a device. Failures surface as OutputError, and the destructor removes whatever
 * was not committed.
 */
#include "platform/output/output_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kelvaro::platform {

namespace {

namespace fs = std::filesystem;

// Where an output's bytes end up, decided before anything is written.
struct Placement {
  std::string destination;  // what is renamed onto, or opened
  bool straight = false;    // a device, FIFO or socket: written through, never replaced
  bool exists = false;
  // Filled by stat, so it means something only when exists is true.
  struct stat info {};
};

// The path with the symbolic links of its last part followed, also when the file they lead to
// does not exist yet; 0 in error, or errno's value.
std::string FollowLinks(const std::string& path, int& error) {
  std::string at = path;
  // Each turn resolves one link: out/latest pointing to run1.wav becomes out/run1.wav, because a
  // relative link counts from the link's own folder. A path that lstat cannot find is returned
  // with error left alone, and links that still lead on after 40 turns count as a loop.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
    std::error_code failed;
    const fs::path link = fs::read_symlink(at, failed);
    if (failed) {
      error = failed.value();
      return at;
    }
    at = link.is_absolute() ? link.string() : (fs::path(at).parent_path() / link).string();
  }
  error = ELOOP;
  return at;
}

Placement Place(const std::string& target) {
  Placement place;
  if (stat(target.c_str(), &place.info) != 0) {
    // ENOENT also covers a link to a missing file; the output is then created where the link
    // leads.
    if (errno != ENOENT) throw OutputError(target, std::strerror(errno));
    int error = 0;
    place.destination = FollowLinks(target, error);
    if (error != 0) throw OutputError(target, std::strerror(error));
    return place;
  }
  place.exists = true;
  if (S_ISDIR(place.info.st_mode)) throw OutputError(target, std::strerror(EISDIR));
  // As cp refuses it; a file without a single write permission bit is read-only even for root.
  if ((place.info.st_mode & 0222) == 0) throw OutputError(target, std::strerror(EACCES));
  // A rename needs permission on the folder, not on the file, so without this check a protected
  // file would be replaced all the same.
  if (access(target.c_str(), W_OK) != 0) throw OutputError(target, std::strerror(errno));
  if (!S_ISREG(place.info.st_mode)) {
    place.straight = true;
    place.destination = target;
    return place;
  }
  int error = 0;
  place.destination = FollowLinks(target, error);
  struct stat there {};
  // The path worked out from the link texts must reach the same inode that stat found, or the
  // rename would replace some other file.
  if (error != 0 || stat(place.destination.c_str(), &there) != 0 ||
      there.st_dev != place.info.st_dev || there.st_ino != place.info.st_ino) {
    throw OutputError(target, "cannot tell which file its link leads to");
  }
  return place;
}

mode_t NewFileMode() {
  // The mask can be read only by setting it, so it is put back at once; 022 gives mode 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Opens a device or FIFO for writing, or connects to a socket.
int OpenStraight(const std::string& path) {
  struct stat info {};
  // A socket cannot be opened with open, so it is connected to as a stream client.
  if (stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
      errno = ENAMETOOLONG;
      return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      const int error = errno;
      close(fd);
      errno = error;
      return -1;
    }
    return fd;
  }
  return open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

bool WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    // A write may take only part: if 4096 of 65536 bytes go out, the next turn offers the
    // remaining 61440.
    const ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

std::string WhyNotWritable(const std::string& path) {
  try {
    const Placement place = Place(path);
    if (place.straight) return "";
    std::string pattern = place.destination + ".XXXXXX";
    // The trial file is never registered for cleanup, so the signals wait until it is unlinked.
    const InterruptionsHeld held;
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return std::strerror(errno);
    close(fd);
    unlink(pattern.c_str());
    return "";
  } catch (const OutputError& error) {
    return error.Reason();
  }
}

void RunInputs::Add(const std::string& role, const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) inputs_.push_back({role, path, info.st_dev, info.st_ino});
}

std::string RunInputs::Clash(const std::string& output) const {
  struct stat info {};
  // An output that does not exist yet cannot be one of the inputs.
  if (stat(output.c_str(), &info) != 0) return "";
  for (const Input& input : inputs_) {
    if (input.device == info.st_dev && input.inode == info.st_ino) {
      return "is the same file as " + input.role + " " + input.path + ", which the run reads";
    }
  }
  return "";
}

OutputFile::OutputFile(std::string target) : target_(std::move(target)) {
  const Placement place = Place(target_);
  destination_ = place.destination;
  straight_ = place.straight;
  // Beside the destination, because rename cannot cross file systems.
  std::string pattern = destination_ + ".XXXXXX";
  if (straight_) {
    std::error_code failed;
    const fs::path folder = fs::temp_directory_path(failed);
    if (failed) Fail(failed.value());
    pattern = (folder / "kelvaro-output-XXXXXX").string();
  }
  const InterruptionsHeld held;
  const int fd = mkstemp(pattern.data());
  if (fd < 0) Fail(errno);
  working_ = pattern;
  cleanup_ = RemovedOnInterruption(working_, false);
  // mkstemp makes the file private; the finished one gets what any new file would, or what the
  // file it replaces had.
  const bool replacing = place.exists && !straight_;
  int error = fchmod(fd, replacing ? place.info.st_mode & 07777 : NewFileMode()) == 0 ? 0 : errno;
  // Only root can hand a file to another owner, so other users' replacements stay their own.
  if (replacing && geteuid() == 0 && fchown(fd, place.info.st_uid, place.info.st_gid) != 0) {
    error = errno;
  }
  if (error == 0) stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    if (error == 0) error = errno;
    close(fd);
    // A constructor that throws gets no destructor call, so the file is removed here.
    unlink(working_.c_str());
    Fail(error);
  }
}

OutputFile::~OutputFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  if (!committed_ && !working_.empty()) unlink(working_.c_str());
}

void OutputFile::Fail(int error) const {
  throw OutputError(target_, std::strerror(error));
}

void OutputFile::Commit(bool durable) {
  std::FILE* stream = stream_;
  // Cleared before anything can throw, so that the destructor does not close the stream a second
  // time.
  stream_ = nullptr;
  // A full disk may show only when the buffer goes out here.
  if (std::fflush(stream) != 0 || (durable && fsync(fileno(stream)) != 0)) {
    const int error = errno;
    std::fclose(stream);
    Fail(error);
  }
  if (std::fclose(stream) != 0) Fail(errno);
  if (straight_) {
    CopyToTarget();
    unlink(working_.c_str());
  } else if (std::rename(working_.c_str(), destination_.c_str()) != 0) {
    Fail(errno);
  }
  committed_ = true;
  cleanup_.Release();
}

void OutputFile::CopyToTarget() {
  const int in = open(working_.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) Fail(errno);
  const int out = OpenStraight(destination_);
  if (out < 0) {
    const int error = errno;
    close(in);
    Fail(error);
  }
  char buffer[65536];
  int error = 0;
  for (;;) {
    const ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    if (!WriteAll(out, buffer, static_cast<size_t>(got))) {
      error = errno;
      break;
    }
  }
  close(in);
  // An earlier read or write error is kept, being the cause.
  if (close(out) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error != 0) Fail(error);
}

void WriteOutputFile(const std::string& path, const void* bytes, size_t size, bool durable) {
  OutputFile file(path);
  // On a short write the exception destroys file, which removes the temporary one and leaves the
  // target as it was.
  if (std::fwrite(bytes, 1, size, file.Stream()) != size) file.Fail(errno);
  file.Commit(durable);
}

}  // namespace kelvaro::platform
