// The built program, run as a user would, on the paths that need no display.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Outcome {
  int status;
  std::string output;
};

Outcome RunIn(const std::filesystem::path& dir) {
  const std::string command = "cd '" + dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY '" +
                              std::string(KELVARO_BINARY) + "' </dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  std::array<char, 256> buffer{};
  size_t got;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    output.append(buffer.data(), got);
  const int raw = pclose(pipe);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, output};
}

TEST(Program, InADirectoryWithoutTheDataFileReportsError2) {
  char pattern[] = "/tmp/kelvaro-empty-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const Outcome outcome = RunIn(pattern);
  std::filesystem::remove_all(pattern);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.output, "Runtime error 002 at 0001:0015.\r\n");
}

}  // namespace
