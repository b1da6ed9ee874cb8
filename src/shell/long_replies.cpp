#include "shell/long_replies.h"

#include <utility>

namespace vallix {

LongReplies::Kept LongReplies::keep(std::string text, size_t piece_bytes) {
  std::vector<size_t> ends;
  for (size_t start = 0; start < text.size() || ends.empty();) {
    size_t end = std::min(start + piece_bytes, text.size());
    // Back to the first byte of a character (continuation bytes are 10xxxxxx).
    while (end < text.size() && end > start + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    ends.push_back(end);
    start = end;
  }
  const Kept kept{++last_id_, ends.size()};
  bytes_ += text.size();
  kept_.push_back(Text{kept.id, std::move(text), std::move(ends), std::vector<bool>(kept.pieces), kept.pieces});
  while (bytes_ > limit_ && kept_.size() > 1) {
    bytes_ -= kept_.front().text.size();
    kept_.pop_front();
  }
  return kept;
}

std::optional<GBytes*> LongReplies::take(uint64_t id, size_t index) {
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    if (it->id != id) continue;
    if (index >= it->ends.size() || it->taken[index]) return std::nullopt;
    const size_t start = index == 0 ? 0 : it->ends[index - 1];
    GBytes* piece = g_bytes_new(it->text.data() + start, it->ends[index] - start);
    it->taken[index] = true;
    if (--it->left == 0) {
      bytes_ -= it->text.size();
      kept_.erase(it);
    }
    return piece;
  }
  return std::nullopt;
}

}  // namespace vallix
