// The report with which a failed start-up step ends the process.
#pragma once

#include <cstdint>
#include <string>

namespace kelvaro {

struct CodeLocation {
  uint16_t segment;
  uint16_t offset;
};

// Where each step that can fail sits; every step has its own.
namespace FailureSite {
constexpr CodeLocation AllocateWorkFrame{0x0000, 0x0052};
constexpr CodeLocation AllocateBackgroundFrame{0x0000, 0x0066};
constexpr CodeLocation OpenAssetFile{0x0001, 0x0015};
constexpr CodeLocation SeekAssetBlock{0x0001, 0x0034};
constexpr CodeLocation ReadLogo{0x0001, 0x0058};
constexpr CodeLocation ReadPalette{0x0001, 0x007C};
constexpr CodeLocation ReadBackground{0x0001, 0x00A0};
constexpr CodeLocation CloseAssetFile{0x0001, 0x00B1};
}  // namespace FailureSite

// "Runtime error 002 at 0001:0015." followed by CR LF.
std::string FormatFailureReport(int error, CodeLocation where);

// Writes the report to standard output and ends the process with the error as its status.
[[noreturn]] void ReportFailure(int error, CodeLocation where);

}  // namespace kelvaro
