/*
 * Forks a child for each set of closed descriptors, lets it close them and run the guard, and
 * carries what it found back as an exit status that the parent compares with Sound. The closing is
 * done only in the child, so the test runner keeps its own input, output and error.
 */
#include "platform/posix/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// What a child found, as its exit status.
enum Finding { Sound = 0, ReportedFailure, StillClosed, NotDevNull, OpenOneChanged, FileGotLow };

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// In a child: closes `closed`, runs the guard, then opens a file as the program would.
int RunInChild(const std::vector<int>& closed) {
  const pid_t child = fork();
  if (child == 0) {
    struct stat before[3] = {};
    for (int fd = 0; fd < 3; ++fd) fstat(fd, &before[fd]);
    for (int fd : closed) close(fd);
    if (!kelvaro::platform::OpenClosedStandardDescriptors()) _exit(ReportedFailure);
    struct stat null {};
    stat("/dev/null", &null);
    for (int fd = 0; fd < 3; ++fd) {
      struct stat now {};
      if (fstat(fd, &now) != 0) _exit(StillClosed);
      bool wasClosed = false;
      for (int c : closed) wasClosed = wasClosed || c == fd;
      if (wasClosed && now.st_rdev != null.st_rdev) _exit(NotDevNull);
      if (!wasClosed && !SameFile(now, before[fd])) _exit(OpenOneChanged);
    }
    // A plain open takes the lowest free number, so 3 or more shows that 0 to 2 are all taken; a
    // failed open, -1, ends here too.
    if (open("/proc/self/exe", O_RDONLY) <= STDERR_FILENO) _exit(FileGotLow);
    _exit(Sound);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal gives -1, which equals no Finding, so the case fails.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StandardDescriptors, ClosedOnesAreOpenedOnDevNullAndOpenOnesKept) {
  struct Case {
    std::vector<int> closed;
    const char* message;
  };
  const Case cases[] = {
      {{}, "all open: nothing changes"},   {{1}, "standard output closed, as by >&-"},
      {{0}, "standard input closed"},      {{2}, "standard error closed"},
      {{0, 2}, "a gap below an open one"}, {{0, 1, 2}, "all three closed"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunInChild(c.closed), Sound) << c.message;
  }
}

}  // namespace
