// kelvaro-record: the intro played headless, its frames, sound, text and video written out.
#include <cstdio>
#include <exception>
#include <iostream>

#include "command_line.h"
#include "options.h"
#include "platform/output/interruption.h"
#include "platform/posix/standard_descriptors.h"
#include "recorder.h"

int main(int argc, char** argv) {
  // What goes to standard output must not land in an output file that took its number.
  kelvaro::platform::OpenClosedStandardDescriptors();
  // An interrupted run leaves no half-written file, no temporary folder and no ffmpeg behind.
  kelvaro::platform::InstallInterruptionCleanup();
  const kelvaro::record::ParsedOptions parsed =
      kelvaro::record::ParseOptions({argv + 1, argv + argc});
  if (!parsed.options) {
    std::cerr << kelvaro::UsageErrorText("kelvaro-record", parsed.error);
    return 2;
  }
  const kelvaro::record::Options& options = *parsed.options;
  if (options.help || options.version) {
    std::cout << (options.help ? kelvaro::record::HelpText()
                               : kelvaro::VersionText("kelvaro-record"));
    return std::cout.flush() ? 0 : 1;
  }
  if (const std::string problem = kelvaro::record::Prepare(options); !problem.empty()) {
    std::cerr << "kelvaro-record: " << problem << "\n";
    return 2;
  }
  kelvaro::record::RecordResult result;
  try {
    result = kelvaro::record::Record(options, &std::cerr);
  } catch (const std::exception& error) {
    std::cerr << "kelvaro-record: " << error.what() << "\n";
    return 2;
  }
  std::fwrite(result.standardOutput.data(), 1, result.standardOutput.size(), stdout);
  std::fflush(stdout);
  for (const std::string& note : result.notes) std::cerr << "kelvaro-record: " << note << "\n";
  std::cerr << kelvaro::record::Summary(result) << "\n";
  return result.status;
}
