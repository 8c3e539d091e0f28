// A program that carries its data: the footer found, the data appended in place of any it
// carried, and the data file's view of it laid out as the original's.
#include "platform/windows/program_overlay.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kelvaro::platform {
namespace {

// Builds the 12 bytes that end a program with data: the magic, then the length with its low byte
// first, so 0x01020304 becomes 04 03 02 01. The magic's last byte can be swapped to get a footer
// that must be refused.
std::vector<uint8_t> Footer(uint32_t bytes, char last = '1') {
  std::vector<uint8_t> footer(OverlayMagic.begin(), OverlayMagic.end());
  footer.back() = static_cast<uint8_t>(last);
  for (int i = 0; i < 4; ++i) footer.push_back(static_cast<uint8_t>(bytes >> (8 * i)));
  return footer;
}

// Eleven bytes. The test pairs it with a file length that would otherwise be fine, so the refusal
// can come from the footer's own size alone.
std::vector<uint8_t> ShortFooter() {
  std::vector<uint8_t> footer = Footer(0);
  footer.pop_back();
  return footer;
}

TEST(ProgramOverlay, TheFooterSaysWhereTheDataLies) {
  struct Case {
    const char* what;
    std::vector<uint8_t> footer;
    uint64_t fileBytes;
    std::optional<OverlaySpan> span;
  };
  // The data starts at fileBytes - 12 - length: 1112 - 12 - 100 = 1000. In a file of 112 bytes a
  // length of 100 just fits, at offset 0, and 101 must be refused, since the subtraction would go
  // below zero.
  const Case cases[] = {
      {"data behind a program", Footer(100), 1112, OverlaySpan{1000, 100}},
      {"a length past 255 read little-endian", Footer(0x01020304), 0x01020304 + 12 + 7,
       OverlaySpan{7, 0x01020304}},
      {"data and nothing before it", Footer(100), 112, OverlaySpan{0, 100}},
      {"no data at all, only the footer", Footer(0), 5000, OverlaySpan{4988, 0}},
      {"a length longer than the file", Footer(101), 112, std::nullopt},
      {"another magic", Footer(100, '2'), 1112, std::nullopt},
      {"a file shorter than a footer", Footer(0), 11, std::nullopt},
      {"a footer cut short", ShortFooter(), 1112, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FindOverlay(c.footer, c.fileBytes), c.span) << c.what;
}

TEST(ProgramOverlay, AppendingPutsTheBlockAndTrailersBehindTheProgram) {
  const std::vector<uint8_t> program = {'M', 'Z', 1, 2, 3};
  // The block is whatever follows AssetOffset, here the six bytes A0 to A5.
  std::vector<uint8_t> dataFile(AssetOffset + 6, 0);
  for (int i = 0; i < 6; ++i) dataFile[AssetOffset + i] = static_cast<uint8_t>(0xA0 + i);
  dataFile[0] = 'T';  // the data file's text, which the program does not take

  const std::vector<uint8_t> carried = AppendOverlay(program, dataFile);
  // This has to stop the test on a wrong size, because the comparisons below read from carried
  // without an end of their own.
  ASSERT_EQ(carried.size(), program.size() + 6 + OverlayFooterBytes);
  EXPECT_TRUE(std::equal(program.begin(), program.end(), carried.begin()));
  EXPECT_TRUE(std::equal(dataFile.begin() + AssetOffset, dataFile.end(), carried.begin() + 5));
  EXPECT_EQ(FindOverlay(std::span(carried).last(OverlayFooterBytes), carried.size()),
            (OverlaySpan{5, 6}));
  EXPECT_EQ(ProgramBytes(carried), program.size());
  EXPECT_EQ(ProgramBytes(program), program.size()) << "a program without data is all program";

  // A program that carries data already gets the new data in place of the old.
  std::vector<uint8_t> other(dataFile);
  // Cuts the block to its first two bytes, A0 and A1. The result must be 5 + 2 + 12 bytes; had the
  // old block and footer stayed, it would be 18 bytes longer.
  other.resize(AssetOffset + 2);
  const std::vector<uint8_t> again = AppendOverlay(carried, other);
  EXPECT_EQ(again.size(), program.size() + 2 + OverlayFooterBytes);
  EXPECT_EQ(FindOverlay(std::span(again).last(OverlayFooterBytes), again.size()),
            (OverlaySpan{5, 2}));

  EXPECT_THROW(AppendOverlay(program, std::vector<uint8_t>(AssetOffset - 1)), std::invalid_argument)
      << "a data file that ends before its block";
}

TEST(ProgramOverlay, TheCarriedDataFileHasTheBlockAtItsPlace) {
  // Ten bytes longer than the head, so in the carrying program the block lies at AssetOffset + 10
  // and must be moved back to AssetOffset. The pattern also tells the program's head from the data
  // file's, which is zeros.
  std::vector<uint8_t> program(AssetOffset + 10);
  for (size_t i = 0; i < program.size(); ++i) program[i] = static_cast<uint8_t>(i * 7);
  std::vector<uint8_t> dataFile(AssetOffset + 3, 0);
  dataFile[AssetOffset] = 0xB1;
  dataFile[AssetOffset + 2] = 0xB3;
  const auto carried = CarriedDataFile(AppendOverlay(program, dataFile));
  ASSERT_TRUE(carried.has_value());
  ASSERT_EQ(carried->size(), AssetOffset + 3u);
  EXPECT_TRUE(std::equal(program.begin(), program.begin() + AssetOffset, carried->begin()))
      << "the head is the program's";
  EXPECT_EQ((*carried)[AssetOffset], 0xB1);
  EXPECT_EQ((*carried)[AssetOffset + 2], 0xB3);
  EXPECT_FALSE(CarriedDataFile(program).has_value()) << "a program that carries nothing";
}

TEST(ProgramOverlay, TheViewHasTheOriginalsLayout) {
  // Below AssetOffset a position is the same position in the program; from there on it is the
  // span's offset plus the distance past AssetOffset. A program shorter than AssetOffset leaves a
  // gap that reads as zeros.
  const OverlayView big(OverlaySpan{100000, 500});  // a program longer than AssetOffset
  const OverlayView small(OverlaySpan{1000, 500});  // one shorter than AssetOffset
  EXPECT_EQ(big.Bytes(), AssetOffset + 500u);
  struct Case {
    const char* what;
    const OverlayView& view;
    uint64_t position;
    uint32_t count;
    std::vector<ViewPiece> pieces;
  };
  // Each piece is an offset in the file, a count and whether it is zeros, which have offset 0.
  // Position AssetOffset + 490 maps to 100000 + 490, and of the 100 bytes asked for only 10 remain
  // of the block's 500.
  const Case cases[] = {
      {"the head is the program's own first bytes", big, 0, 16, {{0, 16, false}}},
      {"the block is the data", big, AssetOffset, 100, {{100000, 100, false}}},
      {"a read across the block's start",
       big,
       AssetOffset - 4,
       8,
       {{AssetOffset - 4, 4, false}, {100000, 4, false}}},
      {"a read past the end stops there", big, AssetOffset + 490, 100, {{100490, 10, false}}},
      {"a read at the end gives nothing", big, AssetOffset + 500, 100, {}},
      {"a read past the end gives nothing", big, AssetOffset + 900, 1, {}},
      {"a short program's head ends in zeros", small, 990, 20, {{990, 10, false}, {0, 10, true}}},
      {"its zeros reach the block", small, AssetOffset - 2, 4, {{0, 2, true}, {1000, 2, false}}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.view.Pieces(c.position, c.count), c.pieces) << c.what;
}

}  // namespace
}  // namespace kelvaro::platform
