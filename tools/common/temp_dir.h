// A temporary folder that goes, with everything in it, when its owner does.
#pragma once

#include <filesystem>
#include <string>

namespace kelvaro::tools {

class TempDir {
 public:
  // Made under the system's temporary folder as PREFIX-XXXXXX; throws std::runtime_error.
  explicit TempDir(const std::string& prefix);
  // Removes the folder even where a test took the owner's permissions away.
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of a file in the folder.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace kelvaro::tools
