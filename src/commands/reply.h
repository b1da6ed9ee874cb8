// The one-shot path of a command's reply back to the waiting call of the page.
#pragma once

#include <functional>
#include <string>

namespace vallix {

// A success carries the command's JSON value as compact text; a failure
// carries a JSON string that holds the error text (the page's call rejects
// with that text).
struct Reply {
  bool ok = true;
  std::string json;
};

class ReplyChannel {
 public:
  using Sink = std::function<void(Reply)>;

  ReplyChannel() = default;
  explicit ReplyChannel(Sink sink) : sink_(std::move(sink)) {}
  ReplyChannel(ReplyChannel&&) = default;
  ReplyChannel& operator=(ReplyChannel&&) = default;

  // The first reply consumes the channel; later ones are dropped.
  void send(Reply reply);
  void success_json(std::string json) { send(Reply{true, std::move(json)}); }
  void error_text(const std::string& text);
  bool used() const { return !sink_; }

 private:
  Sink sink_;
};

}  // namespace vallix
