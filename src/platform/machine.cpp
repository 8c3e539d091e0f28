/*
 * Holds the one process-wide set of device pointers, null until AttachMachine copies one in.
 */
#include "platform/machine.h"

namespace kelvaro::platform {

namespace {
Machine attached;
}

void AttachMachine(const Machine& machine) {
  attached = machine;
}
const Machine& CurrentMachine() {
  return attached;
}

}  // namespace kelvaro::platform
