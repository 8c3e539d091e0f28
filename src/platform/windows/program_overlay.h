// A program that carries its own data, as the original intro did: the program's bytes, then the
// data file's bytes from AssetOffset on (the asset block and any trailers after it), then a
// footer that says how long that data is. Read as the data file, such a program has the
// original's layout: its own first bytes, then the block at AssetOffset. Standard library only,
// for the Windows host and for kelvaro-pack wherever it runs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "intro/data_file.h"

namespace kelvaro::platform {

constexpr std::array<uint8_t, 8> OverlayMagic = {'K', 'L', 'V', 'D', 'A', 'T', 'A', '1'};
constexpr size_t OverlayFooterBytes = 12;  // the magic, then the data's length, little-endian

// Where the data lies in a file.
struct OverlaySpan {
  uint64_t offset = 0;  // the program's length: the data starts here
  uint32_t bytes = 0;
  bool operator==(const OverlaySpan&) const = default;
};

// The data of a file of fileBytes whose last OverlayFooterBytes are `footer`; none when the
// footer is not there or claims more than the file holds.
std::optional<OverlaySpan> FindOverlay(std::span<const uint8_t> footer, uint64_t fileBytes);

// The program with its own data (when it carries some) left off: its first `offset` bytes.
uint64_t ProgramBytes(std::span<const uint8_t> file);

// The program, without any data it carried, followed by the data file's bytes from AssetOffset
// on and the footer. Throws std::invalid_argument when the data file is shorter than that.
std::vector<uint8_t> AppendOverlay(std::span<const uint8_t> program,
                                   std::span<const uint8_t> dataFile);

// The data file that a program (the whole file) carries, in the data file's layout, as
// OverlayView reads it; none when it carries no data.
std::optional<std::vector<uint8_t>> CarriedDataFile(std::span<const uint8_t> program);

// One stretch of a read from the data file's view of such a program: bytes of the file itself
// at fileOffset, or zeros where the program is shorter than AssetOffset.
struct ViewPiece {
  uint64_t fileOffset = 0;
  uint32_t bytes = 0;
  bool zeros = false;
  bool operator==(const ViewPiece&) const = default;
};

// The view of the data file that a program with data at `span` gives: its own first bytes up
// to AssetOffset, the data from AssetOffset on, and nothing after the data.
class OverlayView {
 public:
  explicit OverlayView(OverlaySpan span) : span_(span) {}
  uint64_t Bytes() const { return uint64_t{AssetOffset} + span_.bytes; }
  // The pieces of the file that `count` bytes from `position` of the view come from, in order;
  // fewer bytes in all than asked at the view's end, none past it.
  std::vector<ViewPiece> Pieces(uint64_t position, uint32_t count) const;

 private:
  OverlaySpan span_;
};

}  // namespace kelvaro::platform
