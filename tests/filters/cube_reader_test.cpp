// The ".cube" reader: every error text and the edge cases of the format, in
// the C locale and again under a comma-decimal one.
#include <gtest/gtest.h>

#include <clocale>

#include "filters/cube_reader.h"

namespace vallix {
namespace {

std::string rows(int count, const std::string& row = "0.1 0.2 0.3") {
  std::string out;
  for (int i = 0; i < count; ++i) out += row + "\n";
  return out;
}

std::string error_of(const std::string& text) {
  auto lut = lut::parse_cube(text);
  return lut ? std::string("ok") : lut.error();
}

void check_errors() {
  struct Case {
    std::string text, error;
  };
  const std::string cube2 = "LUT_3D_SIZE 2\n";
  const Case cases[] = {
      {"", "no LUT_1D_SIZE or LUT_3D_SIZE: not a .cube LUT"},
      {"# only a comment\n\n   \n", "no LUT_1D_SIZE or LUT_3D_SIZE: not a .cube LUT"},
      {"\xEF\xBB\xBFLUT_3D_SIZE 2\n" + rows(8), "no LUT_1D_SIZE or LUT_3D_SIZE: not a .cube LUT"},
      {"TITLE \"x\"\n\nLUT_3D_SIZE 1\n", "line 3: size must be between 2 and 144"},
      {"TITLE \"x\"\n\nLUT_3D_SIZE 145\n", "line 3: size must be between 2 and 144"},
      {"TITLE \"x\"\n\nLUT_3D_SIZE 2.0\n", "line 3: size must be between 2 and 144"},
      {"TITLE \"x\"\n\nLUT_3D_SIZE\n", "line 3: size must be between 2 and 144"},
      {"LUT_3D_SIZE -2\n", "line 1: size must be between 2 and 144"},
      {"LUT_1D_SIZE 65537\n", "line 1: size must be between 2 and 65536"},
      {"LUT_1D_SIZE 99999999999999999999999\n", "line 1: size must be between 2 and 65536"},
      {cube2 + rows(7) + "\n" + "\n" + "0.1 0.2\n", "line 11: expected 3 numbers"},
      {cube2 + rows(7) + "\n\n0.1 0.2 x\n", "line 11: not a number"},
      {cube2 + rows(7) + "\n\n0.1 0.2 1e40\n", "line 11: not a number"},
      {cube2 + rows(7) + "\n\n0.1 0.2 0.3 0.4\n", "line 11: expected 3 numbers"},
      {cube2 + rows(7) + "0.1 0.2 inf\n", "line 9: not a number"},
      {cube2 + rows(7) + "0.1 0.2 -nan\n", "line 9: not a number"},
      {cube2 + rows(7) + "0.1 0.2 1e\n", "line 9: not a number"},
      {cube2 + rows(7) + "0.1 0.2 0,5\n", "line 9: not a number"},
      {cube2 + rows(7) + "0.1 0.2 .\n", "line 9: not a number"},
      {cube2 + rows(7) + "0.1 0.2 ++1\n", "line 9: not a number"},
      {cube2 + rows(8) + "title \"late\"\n", "line 10: title after the table"},
      // A row of words for values that are no finite numbers is a row at
      // fault, wherever it stands; a longer word is a keyword.
      {cube2 + rows(1) + "nan 1 2\n" + rows(6), "line 3: not a number"},
      {"TITLE \"x\"\n" + cube2 + "NaN NaN NaN\n" + rows(7), "line 3: not a number"},
      {cube2 + rows(7) + "\tinf 0 0\n", "line 9: not a number"},
      {cube2 + rows(7) + "Infinity 0 0\n", "line 9: not a number"},
      {"nan\n" + cube2 + rows(8), "line 1: not a number"},
      {cube2 + rows(8) + "info x\n", "line 10: info after the table"},
      // A keyword that occurs twice keeps the later value.
      {"LUT_3D_SIZE 2\nLUT_3D_SIZE 3\n" + rows(8), "expected 27 table lines, found 8"},
      {"DOMAIN_MIN 0 0 0\nDOMAIN_MAX 1 1 0\n" + cube2 + rows(8), "the input range is empty"},
      {"DOMAIN_MIN 0 0\n", "line 1: expected 3 numbers"},
      {"LUT_1D_INPUT_RANGE 0 1 2\n", "line 1: expected 2 numbers"},
      {"LUT_3D_INPUT_RANGE 1 0\n" + cube2 + rows(8), "the input range is empty"},
      {"LUT_1D_SIZE 4\n" + cube2 + rows(11), "expected 12 table lines, found 11"},
      {cube2 + rows(9), "expected 8 table lines, found 9"},
  };
  for (const Case& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.text;
}

TEST(CubeReader, ErrorTexts) { check_errors(); }

TEST(CubeReader, AcceptedForms) {
  // Lower-case keyword, "+" size, CRLF, blank and comment lines, a keyword
  // that starts like a number word and a repeated size line (the later one
  // holds) before the rows, Unicode spaces between the numbers.
  const std::string text = "title \"a # b\"\r\nnanometres\r\nLUT_3D_SIZE 3\r\nlut_3d_size +2\r\n\r\n# rows\r\n" +
                           rows(6, "+0.5\t.25 5.e-1") +
                           "1e-50 -1E-60 0\n1\xC2\xA0"
                           "1\xE2\x80\x83"
                           "1";
  auto lut = lut::parse_cube(text);
  ASSERT_TRUE(lut) << lut.error();
  ASSERT_TRUE(lut->three_d);
  EXPECT_FALSE(lut->one_d);
  EXPECT_EQ(lut->three_d->size, 2u);
  EXPECT_EQ(lut->three_d->entries[0], (LutColour{0.5f, 0.25f, 0.5f}));
  EXPECT_EQ(lut->three_d->entries[6], (LutColour{0.0f, -0.0f, 0.0f}));
  EXPECT_EQ(lut->three_d->entries[7], (LutColour{1, 1, 1}));
  EXPECT_EQ(lut->three_d->domain_max, (LutColour{1, 1, 1}));
}

TEST(CubeReader, TablesAndDomains) {
  auto both = lut::parse_cube("LUT_1D_SIZE 4\nLUT_3D_SIZE 2\nDOMAIN_MAX 2 2 2\n" + rows(4, "1 1 1") + rows(8));
  ASSERT_TRUE(both) << both.error();
  EXPECT_EQ(both->one_d->entries.size(), 4u);
  EXPECT_EQ(both->one_d->entries[3], (LutColour{1, 1, 1}));
  EXPECT_EQ(both->three_d->entries.size(), 8u);
  EXPECT_EQ(both->three_d->entries[0], (LutColour{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(both->one_d->domain_max, (LutColour{2, 2, 2}));
  EXPECT_EQ(both->three_d->domain_max, (LutColour{1, 1, 1}));

  auto alone = lut::parse_cube("DOMAIN_MAX 2 2 2\nDOMAIN_MAX 3 3 3\nLUT_3D_SIZE 2\n" + rows(8));
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->three_d->domain_min, (LutColour{0, 0, 0}));
  EXPECT_EQ(alone->three_d->domain_max, (LutColour{3, 3, 3}));  // the later line wins

  // Only the 1D range is checked; the 3D table gets its own, empty one.
  auto ranges = lut::parse_cube("LUT_1D_INPUT_RANGE 0 1\nLUT_3D_INPUT_RANGE 1 0\nLUT_3D_SIZE 2\n" + rows(8));
  ASSERT_TRUE(ranges) << ranges.error();
  EXPECT_EQ(ranges->three_d->domain_min, (LutColour{1, 1, 1}));
  EXPECT_EQ(ranges->three_d->domain_max, (LutColour{0, 0, 0}));
}

TEST(CubeReader, SameUnderACommaDecimalLocale) {
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/install-deps.sh generates de_DE.UTF-8";
  check_errors();
  auto lut = lut::parse_cube("LUT_3D_SIZE 2\n" + rows(8, "0.5 1.25e-1 -0.75"));
  std::setlocale(LC_ALL, previous.c_str());
  ASSERT_TRUE(lut) << lut.error();
  EXPECT_EQ(lut->three_d->entries[7], (LutColour{0.5f, 0.125f, -0.75f}));
}

}  // namespace
}  // namespace vallix
