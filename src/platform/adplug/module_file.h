// Hands a module held in memory to AdPlug's loaders, which only know how to open files by name.
#pragma once

#include <adplug/fprovide.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace kelvaro::platform {

// Opens exactly one name: the bytes given at construction, never a file of the host.
class ModuleFileProvider : public CFileProvider {
 public:
  ModuleFileProvider(std::string name, const uint8_t* bytes, size_t size);
  binistream* open(std::string name) const override;
  void close(binistream* stream) const override;

 private:
  std::string name_;
  const uint8_t* bytes_;
  size_t size_;
};

}  // namespace kelvaro::platform
