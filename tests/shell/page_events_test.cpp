/*
 * Checks how events travel to the page: which names are accepted, the script that carries a batch,
 * and the queue that delivers batches on the main loop. The script tests evaluate the text from
 * page_event_script in a bare JavaScriptCore context with a stub window object. The queue tests
 * emit events and post actions, then run the default GLib main context and compare the order in
 * which things arrived.
 */
#include "shell/page_events.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/json/json_writer.h"
#include "shell/main_queue.h"

namespace vallix {
namespace {

TEST(PageEvents, NamesAreLettersDigitsAndFewMarks) {
  // The escaped bytes are well-formed UTF-8, such as \xC3\xBC for ü, so letters outside ASCII must
  // pass as well.
  for (const char* name : {"scan-progress", "scan-skipped", "window:drag-drop", "a/b_c", "fortschritt-\xC3\xBC",
                           "\xE9\x80\xB2\xE6\x8D\x97", "x1"}) {
    EXPECT_TRUE(page_event_name_ok(name)) << name;
  }
  // The byte \xFF never occurs in UTF-8, so it covers malformed input; the quote and the backslash
  // would need escaping in a script string.
  for (const char* name : {"", "scan progress", "scan.progress", "a\"b", "a\\b", "\xFF", "a;b", "<x>"}) {
    EXPECT_FALSE(page_event_name_ok(name)) << name;
  }
}

// Runs the delivery script in a bare script context and records the calls
// of the page's event entry.
std::vector<std::pair<std::string, std::string>> run_in_page(const std::string& script) {
  JSCContext* context = jsc_context_new();
  // The returned value is released at once; window lives on as a global of the context and
  // collects one [name, payload] pair per call.
  g_object_unref(jsc_context_evaluate(
      context, "var window = { calls: [], __vallixEvent: function (n, p) { window.calls.push([n, p]); } };", -1));
  JSCValue* result = jsc_context_evaluate(context, script.c_str(), static_cast<gssize>(script.size()));
  g_object_unref(result);
  // An uncaught script error is held by the context, so without this check a failing script would
  // only look like missing calls.
  EXPECT_EQ(jsc_context_get_exception(context), nullptr);
  JSCValue* calls = jsc_context_evaluate(context, "JSON.stringify(window.calls)", -1);
  gchar* json = jsc_value_to_string(calls);
  std::string text(json);
  g_free(json);
  g_object_unref(calls);
  JSCValue* parsed = jsc_value_new_from_json(context, text.c_str());
  std::vector<std::pair<std::string, std::string>> out;
  JSCValue* length = jsc_value_object_get_property(parsed, "length");
  for (int i = 0; i < jsc_value_to_int32(length); ++i) {
    JSCValue* call = jsc_value_object_get_property_at_index(parsed, i);
    JSCValue* name = jsc_value_object_get_property_at_index(call, 0);
    JSCValue* payload = jsc_value_object_get_property_at_index(call, 1);
    gchar* n = jsc_value_to_string(name);
    // An object would convert to "[object Object]" here, so comparing with the payload's JSON also
    // shows that it arrived as text.
    gchar* p = jsc_value_to_string(payload);
    out.emplace_back(n, p);
    g_free(n);
    g_free(p);
    g_object_unref(payload);
    g_object_unref(name);
    g_object_unref(call);
  }
  g_object_unref(length);
  g_object_unref(parsed);
  g_object_unref(context);
  return out;
}

TEST(PageEvents, ScriptHandsOverNamesAndPayloadsUnchangedAndInOrder) {
  // The payload mixes a closing script tag, both kinds of quotes, an escaped newline and U+2028
  // (\xE2\x80\xA8), which JavaScript string literals did not accept raw before ES2019.
  const std::string awkward = "{\"name\":\"</script><script>alert(1)</script> \\\" ' \xE2\x80\xA8 \\n\"}";
  std::vector<PageEvent> events = {
      {"scan-progress", "{\"done\":5,\"total\":1234,\"phase\":2}"},
      {"scan-skipped", "0"},
      {"odd", awkward},
  };
  auto calls = run_in_page(page_event_script(events));
  ASSERT_EQ(calls.size(), 3u);
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(calls[i].first, events[i].name);
    EXPECT_EQ(calls[i].second, events[i].payload_json);
  }
}

TEST(PageEvents, ScriptDoesNothingBeforeThePageListens) {
  JSCContext* context = jsc_context_new();
  // This window has no __vallixEvent, so calling it without a check would raise a TypeError.
  g_object_unref(jsc_context_evaluate(context, "var window = {};", -1));
  std::string script = page_event_script({{"scan-progress", "{}"}});
  JSCValue* result = jsc_context_evaluate(context, script.c_str(), -1);
  EXPECT_EQ(jsc_context_get_exception(context), nullptr);
  g_object_unref(result);
  g_object_unref(context);
}

// Delivers everything queued so far, as the main loop would.
void run_main_loop_until_idle() {
  // FALSE keeps the call from blocking; it returns false once nothing was dispatched, so work
  // queued by a callback still gets its turn.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

TEST(MainQueue, EventsBeforeAReplyArriveBeforeIt) {
  std::vector<std::string> seen;
  size_t batches = 0;
  MainQueue queue([&](std::vector<PageEvent>& events) {
    ++batches;
    for (auto& e : events) seen.push_back("event " + e.payload_json);
  });
  QueueEventSink sink(queue);
  std::thread worker([&] {
    for (int i = 0; i < 500; ++i) sink.emit("scan-progress", std::to_string(i));
    queue.post_action([&] { seen.push_back("reply"); });
    sink.emit("scan-progress", "after");
  });
  // Joining first puts everything in the queue before the loop runs, which fixes the batches: 500
  // events, the reply, then one event make 502 entries in two batches. The handlers then run on
  // this thread, so `seen` needs no lock.
  worker.join();
  run_main_loop_until_idle();
  ASSERT_EQ(seen.size(), 502u);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(seen[i], "event " + std::to_string(i));
  EXPECT_EQ(seen[500], "reply");
  EXPECT_EQ(seen[501], "event after");
  EXPECT_EQ(batches, 2u);  // a burst is handed over at once
}

TEST(MainQueue, RefusedNamesAreNotQueued) {
  std::vector<std::string> seen;
  MainQueue queue([&](std::vector<PageEvent>& events) {
    for (auto& e : events) seen.push_back(e.name);
  });
  QueueEventSink sink(queue);
  sink.emit("bad name", "1");
  sink.emit("good-name", "2");
  run_main_loop_until_idle();
  EXPECT_EQ(seen, std::vector<std::string>{"good-name"});
}

TEST(MainQueue, PostsMadeDuringADrainWaitForTheNextOne) {
  std::vector<int> order;
  MainQueue queue([](std::vector<PageEvent>&) {});
  queue.post_action([&] {
    order.push_back(1);
    // The nested action is posted while the first one runs, yet 2 was queued earlier and must come
    // before it.
    queue.post_action([&] { order.push_back(3); });
  });
  queue.post_action([&] { order.push_back(2); });
  run_main_loop_until_idle();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace vallix
