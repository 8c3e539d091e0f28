#include "platform/machine.h"

namespace platform {

namespace {
Machine attached;
}

void AttachMachine(const Machine& machine) {
  attached = machine;
}
const Machine& CurrentMachine() {
  return attached;
}

}  // namespace platform
