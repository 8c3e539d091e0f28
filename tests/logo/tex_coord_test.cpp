/*
 * Checks the table that maps a step along a drawn line to one of the logo's 143 texels, 0 to 142.
 * Known entries and whole rows are compared first, then every row is tested for its end points and
 * step sizes, and at last every entry against ExactRounded. The integer arithmetic there keeps the
 * expected values free of floating-point rounding.
 */
#include <gtest/gtest.h>

#include "logo/logo.h"

namespace kelvaro {

namespace {

// 142 * i / length to the nearest integer, exact halves to the even neighbour, in integers.
int ExactRounded(int length, int i) {
  // Comparing twice the remainder with the length finds a half exactly. For (100, 25), 3550 / 100
  // leaves 35 and remainder 50; 2 * 50 equals the length, and the odd 35 goes up to 36. For (100,
  // 75) the quotient 106 is even and stays.
  const int n = 142 * i;
  const int quotient = n / length;
  const int twiceRemainder = 2 * (n % length);
  if (twiceRemainder < length) return quotient;
  if (twiceRemainder > length) return quotient + 1;
  return quotient % 2 == 0 ? quotient : quotient + 1;
}

class TexCoordTableTest : public testing::Test {
 protected:
  // The table is built again before each test, so none relies on another having run.
  void SetUp() override { BuildTexCoordTable(); }
};

TEST_F(TexCoordTableTest, TiesAndStepsFallWhereExtendedPrecisionPutsThem) {
  struct Entry {
    int length, i, value;
    const char* what;
  };
  const Entry entries[] = {
      {90, 1, 2, "142/90 rounds up"},
      {141, 70, 70, "just before the single step of 2 in row 141"},
      {141, 71, 72, "just after it"},
      {100, 25, 36, "35.5 goes to the even 36"},
      {128, 32, 36, "35.5 goes to the even 36"},
      {140, 35, 36, "35.5 goes to the even 36"},
      {100, 75, 106, "106.5 goes to the even 106"},
      {120, 90, 106, "106.5 goes to the even 106"},
      {124, 93, 106, "106.5 goes to the even 106 (double precision gives 107)"},
      {128, 96, 106, "106.5 goes to the even 106"},
      {132, 99, 107, "the rounded quotient times 99 lands above 106.5"},
      {136, 102, 107, "the rounded quotient times 102 lands above 106.5"},
      {128, 5, 6, "row 128 steps by 2 after entry 4"},
      {128, 14, 16, "row 128 steps by 2 after entry 13"},
      {128, 97, 108, "row 128 steps by 2 after entry 96"},
  };
  for (const auto& e : entries) {
    SCOPED_TRACE(testing::Message() << "(" << e.length << ", " << e.i << "): " << e.what);
    EXPECT_EQ(TexCoord(e.length, e.i), e.value);
  }
}

TEST_F(TexCoordTableTest, Row100BeginsAsListedAndRow142IsTheIdentity) {
  const int row100[] = {0,  1,  3,  4,  6,  7,  9,  10, 11, 13, 14, 16, 17,
                        18, 20, 21, 23, 24, 26, 27, 28, 30, 31, 33, 34, 36};
  for (int i = 0; i < 26; ++i) EXPECT_EQ(TexCoord(100, i), row100[i]) << "entry " << i;
  for (int i = 0; i <= 142; ++i) EXPECT_EQ(TexCoord(142, i), i) << "entry " << i;
}

TEST_F(TexCoordTableTest, Row128StepsByTwoAfterTheListedEntries) {
  const std::vector<int> expected = {4, 13, 22, 31, 41, 50, 59, 68, 77, 86, 96, 105, 114, 123};
  std::vector<int> steps;
  for (int i = 0; i < 128; ++i)
    if (TexCoord(128, i + 1) - TexCoord(128, i) == 2) steps.push_back(i);
  EXPECT_EQ(steps, expected);
}

// A row makes length steps that add up to 142, so with steps of one or two exactly 142 - length
// must be twos: row 90 has 52 twos and 38 ones. This can hold only for lengths from 71 to 142.
TEST_F(TexCoordTableTest, EveryRowRunsFromZeroTo142InStepsOfOneOrTwo) {
  for (int length = TexCoordFirstLength; length <= TexCoordLastLength; ++length) {
    SCOPED_TRACE(testing::Message() << "row " << length);
    EXPECT_EQ(TexCoord(length, 0), 0);
    EXPECT_EQ(TexCoord(length, length), 142);
    int twos = 0;
    for (int i = 0; i < length; ++i) {
      const int step = TexCoord(length, i + 1) - TexCoord(length, i);
      ASSERT_TRUE(step == 1 || step == 2) << "step after entry " << i << " is " << step;
      twos += step == 2;
    }
    EXPECT_EQ(twos, 142 - length);
  }
}

TEST_F(TexCoordTableTest, EveryEntryIsTheExactQuotientRoundedSaveTheTwoAboveAHalf) {
  for (int length = TexCoordFirstLength; length <= TexCoordLastLength; ++length) {
    for (int i = 0; i <= length; ++i) {
      // Both entries are exactly 106.5, which ExactRounded takes to the even 106, while the table
      // holds 107. Other halves, such as (128, 96), do go to 106, so the exception must stay
      // limited to these two.
      const bool aboveHalf = (length == 132 && i == 99) || (length == 136 && i == 102);
      const int expected = aboveHalf ? ExactRounded(length, i) + 1 : ExactRounded(length, i);
      ASSERT_EQ(TexCoord(length, i), expected) << "(" << length << ", " << i << ")";
    }
  }
}

}  // namespace

}  // namespace kelvaro
