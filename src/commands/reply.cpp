/*
 * Delivers at most one reply per channel: the sink is cleared before it runs, so later sends do
 * nothing.
 */
#include "commands/reply.h"

#include "core/json/json_writer.h"

namespace vallix {

void ReplyChannel::send(Reply reply) {
  if (!sink_) return;
  Sink sink = std::move(sink_);
  sink_ = nullptr;
  sink(std::move(reply));
}

void ReplyChannel::error_text(const std::string& text) { send(Reply{false, json_string(text)}); }

}  // namespace vallix
