/*
 * Turns the palette-indexed logo of a data file into a square PNG icon. RunIconCommand drives one
 * chain: the data file is decoded, LogoImage gives straight RGBA, ScaleIcon resamples it in
 * premultiplied 32-bit words with pixman, and EncodeRgbaPng compresses the result with libpng. The
 * stages hand over values and share no state. A PackError from a stage ends the run with exit code
 * 2.
 */
#include "icon.h"

#include <pixman.h>
#include <png.h>

#include <charconv>
#include <memory>
#include <ostream>

namespace kelvaro::icon {
namespace {

// Adding 127 before the division rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 =
// 100. The word has alpha in its top byte, as PIXMAN_a8r8g8b8 expects.
uint32_t Premultiplied(const pack::Rgba& c) {
  const auto scale = [&](uint8_t v) { return static_cast<uint32_t>((v * c.a + 127) / 255); };
  return uint32_t{c.a} << 24 | scale(c.r) << 16 | scale(c.g) << 8 | scale(c.b);
}

pack::Rgba Straight(uint32_t pixel) {
  const uint32_t a = pixel >> 24;
  if (a == 0) return {0, 0, 0, 0};
  const auto unscale = [&](uint32_t v) {
    const uint32_t straight = (v * 255 + a / 2) / a;
    // A component above its alpha would wrap in the cast: 130 at alpha 128 gives 259, which is
    // held at 255.
    return static_cast<uint8_t>(straight > 255 ? 255 : straight);
  };
  return {unscale(pixel >> 16 & 0xFF), unscale(pixel >> 8 & 0xFF), unscale(pixel & 0xFF),
          static_cast<uint8_t>(a)};
}

struct PixmanImageDeleter {
  void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanImageDeleter>;

}  // namespace

IconImage LogoImage(const pack::Assets& assets) {
  IconImage image{LogoSize, std::vector<pack::Rgba>(LogoBytes)};
  for (uint32_t x = 0; x < LogoSize; ++x) {
    for (uint32_t y = 0; y < LogoSize; ++y) {
      // The logo is stored column by column and the image row by row: with a LogoSize of 143, x =
      // 2 and y = 5 read byte 291 and write pixel 717.
      const uint8_t index = assets.logo[x * LogoSize + y];
      const uint8_t* rgb = &assets.palette[3 * index];
      image.pixels[y * LogoSize + x] =
          index == 0 ? pack::Rgba{0, 0, 0, 0}
                     : pack::Rgba{pack::EightBit(rgb[0]), pack::EightBit(rgb[1]),
                                  pack::EightBit(rgb[2]), 255};
    }
  }
  return image;
}

IconImage ScaleIcon(const IconImage& image, uint32_t side) {
  std::vector<uint32_t> source(image.pixels.size());
  for (size_t i = 0; i < source.size(); ++i) source[i] = Premultiplied(image.pixels[i]);
  std::vector<uint32_t> target(size_t{side} * side);
  const int stride = static_cast<int>(image.side * 4);
  // Pixman works in the vectors' own memory, so source and target are declared before the image
  // handles and outlive them.
  PixmanImage from(pixman_image_create_bits(PIXMAN_a8r8g8b8, static_cast<int>(image.side),
                                            static_cast<int>(image.side), source.data(), stride));
  PixmanImage to(pixman_image_create_bits(PIXMAN_a8r8g8b8, static_cast<int>(side),
                                          static_cast<int>(side), target.data(),
                                          static_cast<int>(side * 4)));
  if (!from || !to) throw pack::PackError("cannot allocate the icon images");

  // The transform maps target positions back to source positions, hence source over target: 143
  // pixels down to 32 step by about 4.47. The side must not be 0.
  const double ratio = static_cast<double>(image.side) / side;
  pixman_transform_t transform;
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(ratio),
                              pixman_double_to_fixed(ratio));
  pixman_image_set_transform(from.get(), &transform);
  // The filter reaches past the edges; padding keeps the outermost pixels from fading there.
  pixman_image_set_repeat(from.get(), PIXMAN_REPEAT_PAD);
  // Source pixels taken as points, sampled by a box as wide as a target pixel: each target
  // pixel is the mean of the source area it covers.
  int count = 0;
  // Pixman allocates the parameter array with malloc and copies it when the filter is set, so free
  // releases it here.
  std::unique_ptr<pixman_fixed_t, decltype(&free)> params(
      pixman_filter_create_separable_convolution(
          &count, pixman_double_to_fixed(ratio), pixman_double_to_fixed(ratio),
          PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 4, 4),
      &free);
  if (!params || !pixman_image_set_filter(from.get(), PIXMAN_FILTER_SEPARABLE_CONVOLUTION,
                                          params.get(), count)) {
    throw pack::PackError("cannot set up the icon's scaling filter");
  }
  pixman_image_composite32(PIXMAN_OP_SRC, from.get(), nullptr, to.get(), 0, 0, 0, 0, 0, 0,
                           static_cast<int32_t>(side), static_cast<int32_t>(side));

  IconImage scaled{side, std::vector<pack::Rgba>(target.size())};
  for (size_t i = 0; i < target.size(); ++i) scaled.pixels[i] = Straight(target[i]);
  return scaled;
}

std::vector<uint8_t> EncodeRgbaPng(const IconImage& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = image.side;
  png.height = image.side;
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  const auto* pixels = reinterpret_cast<const uint8_t*>(image.pixels.data());
  // With a null buffer libpng just reports the size needed; the second call does the writing. A
  // row stride of 0 means rows without gaps.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, pixels, 0, nullptr)) {
    throw pack::PackError(std::string("cannot encode the icon: ") + png.message);
  }
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, pixels, 0, nullptr)) {
    throw pack::PackError(std::string("cannot encode the icon: ") + png.message);
  }
  bytes.resize(size);
  return bytes;
}

int RunIconCommand(const std::vector<std::string>& args, std::ostream& err) {
  constexpr const char* Usage = "usage: kelvaro-icon DATAFILE SIZE OUT.png\n";
  if (args.size() != 3) {
    err << "kelvaro-icon: give the data file, the size in pixels and the output file\n" << Usage;
    return 2;
  }
  uint32_t side = 0;
  const std::string& size = args[1];
  const auto [end, error] = std::from_chars(size.data(), size.data() + size.size(), side);
  // from_chars stops at the first character that is no digit, so the end check refuses "64px";
  // overflow and empty text come back as an error.
  if (error != std::errc() || end != size.data() + size.size() || side < 1 || side > 1024) {
    err << "kelvaro-icon: the size is a number of pixels from 1 to 1024, not '" << size << "'\n"
        << Usage;
    return 2;
  }
  try {
    const pack::Assets assets = pack::DecodeDataFile(pack::ReadDataFile(args[0]), args[0]);
    // The picture is fully encoded before the write begins, so a failure in scaling or encoding
    // leaves an existing output file as it was.
    pack::WriteFileAtomically(args[2], EncodeRgbaPng(ScaleIcon(LogoImage(assets), side)));
  } catch (const pack::PackError& problem) {
    err << "kelvaro-icon: " << problem.what() << "\n";
    return 2;
  }
  return 0;
}

}  // namespace kelvaro::icon
