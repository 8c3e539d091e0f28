// Prints the data file's layout and the graphics screen's size as shell assignments
// (NAME=VALUE, a line each), so that the tests written in shell take them from the build.
#include <cstdio>

#include "intro/data_file.h"
#include "pc/vga.h"

namespace {

struct Number {
  const char* name;
  long value;
};

constexpr Number Numbers[] = {
    {"asset_offset", kelvaro::AssetOffset},
    {"asset_block_bytes", kelvaro::AssetBlockBytes},
    {"data_file_bytes", kelvaro::DataFileBytes},
    {"screen_width", kelvaro::pc::Vga::ScreenWidth},
    {"screen_height", kelvaro::pc::Vga::ScreenHeight},
};

}  // namespace

int main() {
  for (const Number& number : Numbers) std::printf("%s=%ld\n", number.name, number.value);
}
