#include "core/quoted_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vallix {
namespace {

TEST(QuotedText, EscapesAsADebugListing) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"say \"hi\"\n\\", R"("say \"hi\"\n\\")"},
      {"\t\r", R"("\t\r")"},
      {std::string("a\0b", 3), R"("a\0b")"},
      {"\x01\x1b\x1f\x7f", R"("\u{1}\u{1b}\u{1f}\u{7f}")"},
      // U+0080, U+0085 and U+009F are control characters; U+00A0 and later are not.
      {"\xC2\x80\xC2\x85\xC2\x9F", R"("\u{80}\u{85}\u{9f}")"},
      {"\xC2\xA0\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"\xC2\xA0\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      // Bytes that are not UTF-8 become U+FFFD, never a raw byte nor a control escape.
      {"a\xFF-", "\"a\xEF\xBF\xBD-\""},
      {"\xC2", "\"\xEF\xBF\xBD\""},
      {"\x85", "\"\xEF\xBF\xBD\""},
      {"\xE2\x82", "\"\xEF\xBF\xBD\""},
  };
  for (const Case& c : cases) EXPECT_EQ(quoted_text(c.text), c.quoted) << c.quoted;
}

}  // namespace
}  // namespace vallix
