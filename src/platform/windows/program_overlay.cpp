/*
 * Joins a program and its data file into one file and finds the data again from the footer at its
 * end. FindOverlay alone judges a footer; ProgramBytes and CarriedDataFile both build on the span
 * it returns. OverlayView maps positions in the data file's layout to stretches of the joined
 * file, and CarriedDataFile copies those stretches out to rebuild the data file in memory.
 */
#include "platform/windows/program_overlay.h"

#include <algorithm>
#include <stdexcept>

namespace kelvaro::platform {

std::optional<OverlaySpan> FindOverlay(std::span<const uint8_t> footer, uint64_t fileBytes) {
  // The size test also keeps the subtractions below from wrapping around.
  if (footer.size() != OverlayFooterBytes || fileBytes < OverlayFooterBytes) return std::nullopt;
  if (!std::equal(OverlayMagic.begin(), OverlayMagic.end(), footer.begin())) return std::nullopt;
  uint32_t bytes = 0;
  for (int i = 0; i < 4; ++i) bytes |= uint32_t{footer[OverlayMagic.size() + i]} << (8 * i);
  // In a file of 1000 bytes the data can take at most 988. A length of 100 puts its start at 888.
  if (bytes > fileBytes - OverlayFooterBytes) return std::nullopt;
  return OverlaySpan{fileBytes - OverlayFooterBytes - bytes, bytes};
}

uint64_t ProgramBytes(std::span<const uint8_t> file) {
  if (file.size() < OverlayFooterBytes) return file.size();
  const auto span = FindOverlay(file.last(OverlayFooterBytes), file.size());
  return span ? span->offset : file.size();
}

std::vector<uint8_t> AppendOverlay(std::span<const uint8_t> program,
                                   std::span<const uint8_t> dataFile) {
  if (dataFile.size() < AssetOffset) {
    throw std::invalid_argument("AppendOverlay: the data file ends before its asset block");
  }
  const std::span<const uint8_t> data = dataFile.subspan(AssetOffset);
  const auto bytes = static_cast<uint32_t>(data.size());
  // ProgramBytes drops data appended earlier, so packing a packed program replaces its data
  // instead of stacking a second copy.
  std::vector<uint8_t> out(program.begin(), program.begin() + ProgramBytes(program));
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), OverlayMagic.begin(), OverlayMagic.end());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(bytes >> (8 * i)));
  return out;
}

std::optional<std::vector<uint8_t>> CarriedDataFile(std::span<const uint8_t> program) {
  if (program.size() < OverlayFooterBytes) return std::nullopt;
  const auto span = FindOverlay(program.last(OverlayFooterBytes), program.size());
  if (!span) return std::nullopt;
  const OverlayView view(*span);
  std::vector<uint8_t> bytes(view.Bytes(), 0);
  size_t at = 0;
  for (const ViewPiece& piece : view.Pieces(0, static_cast<uint32_t>(view.Bytes()))) {
    if (!piece.zeros) {
      std::copy_n(program.begin() + static_cast<std::ptrdiff_t>(piece.fileOffset), piece.bytes,
                  bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }
    at += piece.bytes;
  }
  return bytes;
}

std::vector<ViewPiece> OverlayView::Pieces(uint64_t position, uint32_t count) const {
  std::vector<ViewPiece> pieces;
  // A position at or past the view's end skips the loop and gives no pieces.
  const uint64_t end = std::min(position + count, Bytes());
  while (position < end) {
    ViewPiece piece;
    uint64_t stop = end;
    if (position >= AssetOffset) {
      piece.fileOffset = span_.offset + (position - AssetOffset);
    } else if (position < span_.offset) {
      // The program's own head, as the original's first bytes were its code.
      stop = std::min({end, span_.offset, uint64_t{AssetOffset}});
      piece.fileOffset = position;
    } else {
      // Reading the whole view of a program shorter than AssetOffset gives its head, then zeros up
      // to AssetOffset, then the data.
      stop = std::min(end, uint64_t{AssetOffset});
      piece.zeros = true;
    }
    piece.bytes = static_cast<uint32_t>(stop - position);
    pieces.push_back(piece);
    position = stop;
  }
  return pieces;
}

}  // namespace kelvaro::platform
