#include <iostream>

#include "pack.h"
#include "platform/output/interruption.h"
#include "platform/posix/standard_descriptors.h"

int main(int argc, char** argv) {
  // Messages must not land in a file that took the number of a closed standard descriptor.
  kelvaro::platform::OpenClosedStandardDescriptors();
  // An interrupted pack leaves no half-written file behind.
  kelvaro::platform::InstallInterruptionCleanup();
  return kelvaro::pack::RunPackCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                       std::cerr);
}
