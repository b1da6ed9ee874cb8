/*
 * Stores long texts and hands them out piece by piece. `keep` fixes all cut points up front and
 * returns an id and a piece count; `take` then copies out one piece per call, in any order.
 * Nothing here locks, so calls must not overlap.
 */
#include "shell/long_replies.h"

#include <algorithm>
#include <utility>

namespace vallix {
namespace {

// Byte `at` of the parts read as one text.
char byte_at(const std::string (&parts)[3], size_t at) {
  for (const std::string& part : parts) {
    if (at < part.size()) return part[at];
    at -= part.size();
  }
  return 0;
}

// Copies bytes [start, end) of the parts read as one text to `out`.
void copy_range(const std::string (&parts)[3], size_t start, size_t end, char* out) {
  // `offset` is where the current part starts in the whole text. With parts of 3, 5 and 2 bytes,
  // the range [2, 9) copies 1, 5 and 1 bytes.
  size_t offset = 0;
  for (const std::string& part : parts) {
    const size_t from = std::max(start, offset), to = std::min(end, offset + part.size());
    if (from < to) out = std::copy(part.data() + (from - offset), part.data() + (to - offset), out);
    offset += part.size();
  }
}

}  // namespace

LongReplies::Kept LongReplies::keep(std::string text, size_t piece_bytes) {
  return keep({}, std::move(text), {}, piece_bytes);
}

LongReplies::Kept LongReplies::keep(std::string head, std::string body, std::string tail, size_t piece_bytes) {
  Text kept_text{++last_id_, {std::move(head), std::move(body), std::move(tail)}, 0, {}, {}, 0};
  const auto& parts = kept_text.parts;
  const size_t size = parts[0].size() + parts[1].size() + parts[2].size();
  std::vector<size_t>& ends = kept_text.ends;
  // The `ends.empty()` test gives an empty text one empty piece, so it can still be taken and
  // released.
  for (size_t start = 0; start < size || ends.empty();) {
    // With 4-byte pieces, "abcéx" would be cut inside "é", so the end moves back to 3 and the
    // pieces are "abc" and "éx".
    size_t end = std::min(start + piece_bytes, size);
    // Back to the first byte of a character (continuation bytes are 10xxxxxx).
    while (end < size && end > start + 1 && (static_cast<unsigned char>(byte_at(parts, end)) & 0xC0) == 0x80) --end;
    ends.push_back(end);
    start = end;
  }
  const Kept kept{kept_text.id, ends.size()};
  kept_text.size = size;
  kept_text.taken.assign(kept.pieces, false);
  kept_text.left = kept.pieces;
  bytes_ += size;
  kept_.push_back(std::move(kept_text));
  // The newest text stays even when it alone exceeds the limit, so the id returned is valid.
  while (bytes_ > limit_ && kept_.size() > 1) {
    bytes_ -= kept_.front().size;
    kept_.pop_front();
  }
  return kept;
}

std::optional<GBytes*> LongReplies::take(uint64_t id, size_t index) {
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    if (it->id != id) continue;
    if (index >= it->ends.size() || it->taken[index]) return std::nullopt;
    const size_t start = index == 0 ? 0 : it->ends[index - 1];
    const size_t length = it->ends[index] - start;
    auto* bytes = static_cast<char*>(g_malloc(std::max<size_t>(length, 1)));
    copy_range(it->parts, start, it->ends[index], bytes);
    GBytes* piece = g_bytes_new_take(bytes, length);
    it->taken[index] = true;
    // The erase invalidates `it`, which is not used again before returning.
    if (--it->left == 0) {
      bytes_ -= it->size;
      kept_.erase(it);
    }
    return piece;
  }
  return std::nullopt;
}

}  // namespace vallix
