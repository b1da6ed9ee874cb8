// Replies too long to hand to the page as one script value. A reply of tens
// of megabytes (a regroup with every photo of a large library) made into one
// script string holds the window's main thread for about a second, and the
// page's main thread for a third of one while the string arrives. A long
// reply is kept here instead and the page takes it in pieces of about a
// mebibyte, one message each, with its other work between them, the same way
// it sends long arguments.
#pragma once

#include <glib.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace vallix {

// Reply texts longer than this go in pieces.
inline constexpr size_t kLongReplyBytes = size_t{1} << 20;
// Texts no page came for are let go, oldest first, beyond this many bytes.
inline constexpr size_t kLongRepliesLimit = size_t{1} << 30;

class LongReplies {
 public:
  explicit LongReplies(size_t limit = kLongRepliesLimit) : limit_(limit) {}
  LongReplies(const LongReplies&) = delete;
  LongReplies& operator=(const LongReplies&) = delete;

  struct Kept {
    uint64_t id;
    size_t pieces;
  };

  // Keeps `text`, cut into pieces of at most `piece_bytes` bytes that never
  // split a UTF-8 character (a script string is made of each on its own).
  Kept keep(std::string text, size_t piece_bytes = kLongReplyBytes);
  // Keeps the text `head` + `body` + `tail` without joining them: a reply's
  // frame goes around its value as the pieces are cut, so tens of megabytes
  // are not copied into new memory on the window's main thread first.
  Kept keep(std::string head, std::string body, std::string tail, size_t piece_bytes = kLongReplyBytes);

  // Piece `index` of the text kept as `id` (the caller owns the reference);
  // once every piece has been handed out the text goes. Empty for an unknown
  // id or index, or a piece handed out already.
  std::optional<GBytes*> take(uint64_t id, size_t index);

 private:
  struct Text {
    uint64_t id;
    std::string parts[3];      // read one after the other as one text
    size_t size;               // of the three together
    std::vector<size_t> ends;  // where each piece ends
    std::vector<bool> taken;
    size_t left;  // pieces not handed out yet
  };
  std::deque<Text> kept_;  // oldest first; only ever a few
  size_t limit_;
  uint64_t last_id_ = 0;
  size_t bytes_ = 0;
};

}  // namespace vallix
