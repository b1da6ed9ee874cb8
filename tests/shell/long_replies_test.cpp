#include "shell/long_replies.h"

#include <gtest/gtest.h>

#include <string>

namespace vallix {
namespace {

std::string text_of(std::optional<GBytes*> piece) {
  if (!piece) return "<none>";
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(*piece, &size));
  std::string text(data, size);
  g_bytes_unref(*piece);
  return text;
}

TEST(LongReplies, PiecesJoinToTheTextAndNeverSplitACharacter) {
  LongReplies replies;
  // "ü" is two bytes and "😀" four: cuts every 4 bytes fall inside them.
  const std::string text = "[\"aü😀b😀\"]";
  const LongReplies::Kept kept = replies.keep(text, 4);
  std::string joined;
  for (size_t i = 0; i < kept.pieces; ++i) {
    const std::string piece = text_of(replies.take(kept.id, i));
    ASSERT_TRUE(g_utf8_validate(piece.data(), static_cast<gssize>(piece.size()), nullptr)) << i;
    ASSERT_LE(piece.size(), 4u);
    joined += piece;
  }
  EXPECT_EQ(joined, text);
}

// A reply's frame is kept apart from its value; the pieces read as the
// joined text at every cut (from the longest character up), including cuts
// next to and inside characters on the frame's edges.
TEST(LongReplies, AFramedTextReadsAsTheJoinedText) {
  const std::string head = "[true,", body = "\"ü😀ab😀\"", tail = "]";
  for (size_t piece_bytes = 4; piece_bytes <= 12; ++piece_bytes) {
    LongReplies replies;
    const LongReplies::Kept kept = replies.keep(head, body, tail, piece_bytes);
    std::string joined;
    for (size_t i = 0; i < kept.pieces; ++i) {
      const std::string piece = text_of(replies.take(kept.id, i));
      ASSERT_TRUE(g_utf8_validate(piece.data(), static_cast<gssize>(piece.size()), nullptr)) << piece_bytes << " " << i;
      joined += piece;
    }
    EXPECT_EQ(joined, head + body + tail) << piece_bytes;
  }
}

TEST(LongReplies, EachPieceIsHandedOutOnceInAnyOrderThenTheTextGoes) {
  LongReplies replies;
  const LongReplies::Kept first = replies.keep("abcdefghij", 4);
  const LongReplies::Kept second = replies.keep("xyz", 4);
  EXPECT_NE(first.id, second.id);
  EXPECT_EQ(first.pieces, 3u);
  EXPECT_EQ(text_of(replies.take(first.id, 3)), "<none>");
  EXPECT_EQ(text_of(replies.take(first.id + 100, 0)), "<none>");
  EXPECT_EQ(text_of(replies.take(first.id, 2)), "ij");
  EXPECT_EQ(text_of(replies.take(first.id, 2)), "<none>");
  EXPECT_EQ(text_of(replies.take(first.id, 0)), "abcd");
  EXPECT_EQ(text_of(replies.take(first.id, 1)), "efgh");
  EXPECT_EQ(text_of(replies.take(first.id, 1)), "<none>");
  EXPECT_EQ(text_of(replies.take(second.id, 0)), "xyz");
}

TEST(LongReplies, TextsNoPageCameForGoOldestFirstBeyondTheLimit) {
  LongReplies replies(10);
  const LongReplies::Kept oldest = replies.keep("12345");
  const LongReplies::Kept middle = replies.keep("abcde");
  const LongReplies::Kept newest = replies.keep("[true,3]");
  EXPECT_EQ(text_of(replies.take(oldest.id, 0)), "<none>");
  EXPECT_EQ(text_of(replies.take(middle.id, 0)), "<none>");
  EXPECT_EQ(text_of(replies.take(newest.id, 0)), "[true,3]");
  // A text longer than the limit stays until it is read: it is the newest.
  const LongReplies::Kept long_one = replies.keep(std::string(20, 'y'));
  EXPECT_EQ(text_of(replies.take(long_one.id, 0)), std::string(20, 'y'));
}

}  // namespace
}  // namespace vallix
