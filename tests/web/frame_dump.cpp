// Runs the intro on the virtual machine and writes what the desktop, the browser and the
// Windows builds must agree on, byte for byte: the tables, the screen after the zoom copy of
// chosen loop frames, the logo's corners at every angle, every palette upload and the final text
// screen, as text and as the VGA draws it in the console font. Built natively, to WebAssembly and
// for Windows; the web and the Windows tests run them and compare the files.
//   kelvaro-frame-dump DATA_FILE OUT
//   kelvaro-frame-dump --host-files OUT   the data file looked up by the build's own host files
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "intro/intro.h"
#include "logo/logo.h"
#include "pc/vga.h"
#include "platform/host_files.h"
#include "platform/vga_text/text_raster.h"
#include "platform/virtual/virtual_machine.h"
#include "state.h"
#include "zoom/zoom.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_screen.h"
#else
#include "platform/vga_text/font_file.h"
#endif

namespace {

// A full turn of the logo, several pulses of the zoom, and a few frames at random places.
const std::set<int> DumpedFrames = {0,   1,   2,   3,   44,  45,  90,  100, 135, 199,
                                    200, 201, 359, 360, 361, 500, 719, 720, 997, 1399};
constexpr int EscapeFrame = 1400;

// What this build's text screen is drawn in: the host's font (a file on the desktop, compiled
// in on Windows), the font compiled into the module in the browser.
const kelvaro::platform::VgaCharacterSet& ScreenCharacters() {
#ifdef __EMSCRIPTEN__
  return kelvaro::platform::web::ConsoleCharacterSet();
#else
  return kelvaro::platform::SystemCharacterSet();
#endif
}

void Section(std::ofstream& out, const std::string& name, const void* bytes, size_t size) {
  out << name << ' ' << size << '\n';
  out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  out << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kelvaro-frame-dump DATA_FILE|--host-files OUT\n");
    return 2;
  }
  kelvaro::platform::VirtualMachine vm;
  const std::unique_ptr<kelvaro::platform::Files> hostFiles = kelvaro::platform::NewDataFileFiles();
  if (std::string(argv[1]) == "--host-files") {
    vm.useHostFiles = true;
    vm.hostFiles = hostFiles.get();
  } else {
    std::ifstream data(argv[1], std::ios::binary);
    if (!data) {
      std::fprintf(stderr, "kelvaro-frame-dump: cannot read %s\n", argv[1]);
      return 1;
    }
    vm.files["kelvaro.exe"].bytes.assign(std::istreambuf_iterator<char>(data), {});
  }
  std::ofstream out(argv[2], std::ios::binary);

  vm.TypeKeysAtFrame(EscapeFrame, {27});
  vm.onFrame = [&](int frame) {
    if (frame == 0) {
      Section(out, "ZoomOffsetTable", kelvaro::ZoomOffsetTable, sizeof kelvaro::ZoomOffsetTable);
      Section(out, "ZoomWidthTable", kelvaro::ZoomWidthTable, sizeof kelvaro::ZoomWidthTable);
      Section(out, "TexCoordTable", kelvaro::TexCoordTable, sizeof kelvaro::TexCoordTable);
      // The one cosine and sine of each frame, over every angle the 16-bit field can hold.
      std::vector<int16_t> corners;
      for (int angle = -32768; angle <= 32767; ++angle) {
        const auto g = kelvaro::ComputeLogoGeometry(static_cast<int16_t>(angle), 160, 100);
        corners.push_back(g.a);
        corners.push_back(g.b);
      }
      Section(out, "logo corners", corners.data(), corners.size() * sizeof(int16_t));
    }
    if (DumpedFrames.count(frame) != 0) {
      Section(out, "frame " + std::to_string(frame), vm.vga().ScreenMemory(), kelvaro::FrameBytes);
    }
  };
  const int status = vm.Run([] { kelvaro::StartIntroProcess(); });

  for (size_t i = 0; i < vm.uploads.size(); ++i) {
    Section(out, "upload " + std::to_string(i), vm.uploads[i].data(), vm.uploads[i].size());
  }
  std::string text;
  for (int row = 1; row <= kelvaro::pc::TextScreen::Rows; ++row)
    text += vm.text().RowText(row) + '\n';
  Section(out, "text screen", text.data(), text.size());
  std::vector<uint8_t> raster(kelvaro::platform::TextRasterWidth *
                              kelvaro::platform::TextRasterHeight);
  kelvaro::platform::DrawTextScreen(ScreenCharacters(), vm.text(), raster.data());
  Section(out, "text raster", raster.data(), raster.size());
  out << "frames " << vm.framesDrawn << "\nstatus " << status << '\n';
  return out ? 0 : 1;
}
