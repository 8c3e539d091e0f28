/*
 * Formats a start-up error and its code location, writes it to standard output and exits with the
 * error number.
 */
#include "intro/failure_report.h"

#include <cstdio>

#include "platform/machine.h"

namespace kelvaro {

std::string FormatFailureReport(int error, CodeLocation where) {
  // The longest possible report, with an 11-character error, takes 42 bytes including the
  // terminator.
  char text[48];
  std::snprintf(text, sizeof text, "Runtime error %03d at %04X:%04X.\r\n", error, where.segment,
                where.offset);
  return text;
}

void ReportFailure(int error, CodeLocation where) {
  platform::process().WriteStandardOutput(FormatFailureReport(error, where));
  platform::ExitProcess(error);
}

}  // namespace kelvaro
