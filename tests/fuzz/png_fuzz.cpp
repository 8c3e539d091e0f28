// Any bytes as the packer's logo or background picture: read as a PNG of the size it must
// have, reduced with a fixed partner picture to the intro's palette and layouts, written out
// as the data file and as PNGs again. A picture that reads must pack, and its data file must
// decode to the same block.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pack.h"

namespace {

using namespace kelvaro;
using namespace kelvaro::pack;

constexpr uint32_t LogoSide = LogoSize;
constexpr uint32_t Width = ScreenWidth;
constexpr uint32_t Height = ScreenHeight;

// A small partner picture of the other role: a few colours in bands, not indexed.
Picture Bands(uint32_t width, uint32_t height) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.rgba.resize(size_t{width} * height);
  for (size_t i = 0; i < picture.rgba.size(); ++i) {
    const auto band = static_cast<uint8_t>((i / width) % 4 * 60);
    picture.rgba[i] = {band, static_cast<uint8_t>(255 - band), 90, 255};
  }
  return picture;
}

void Pack(const Picture& logo, const Picture& picture) {
  const Assets assets = BuildAssets(logo, picture);
  const std::vector<uint8_t> file = EncodeDataFile(assets);
  const Assets back = DecodeDataFile(file, "fuzz");
  if (back.logo != assets.logo || back.palette != assets.palette ||
      back.picture != assets.picture) {
    __builtin_trap();
  }
  EncodeLogoPng(assets);
  EncodePicturePng(assets);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The reader takes a path: the bytes go into a file in memory.
  const int fd = memfd_create("kelvaro-png-fuzz", MFD_CLOEXEC);
  if (fd < 0) return 0;
  size_t done = 0;
  while (done < size) {
    const ssize_t wrote = write(fd, data + done, size - done);
    if (wrote <= 0) break;
    done += static_cast<size_t>(wrote);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  static const Picture bandsLogo = Bands(LogoSide, LogoSide);
  static const Picture bandsPicture = Bands(Width, Height);
  const RequiredSize asLogo{LogoSide, LogoSide, "the logo"};
  const RequiredSize asPicture{Width, Height, "the background picture"};
  try {
    Pack(ReadPng(path, &asLogo), bandsPicture);
  } catch (const PackError&) {
  }
  try {
    Pack(bandsLogo, ReadPng(path, &asPicture));
  } catch (const PackError&) {
  }
  close(fd);
  return 0;
}
