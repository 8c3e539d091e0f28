/*
 * Creates a uniquely named folder with mkdtemp and deletes it again in the destructor, where file
 * system errors go into an ignored error_code instead of being thrown.
 */
#include "common/temp_dir.h"

#include <stdlib.h>

#include <stdexcept>

namespace kelvaro::tools {

TempDir::TempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace kelvaro::tools
