/*
 * Sends commands by name with JSON arguments through a test application and compares the replies
 * byte for byte, error texts included. Most tests go through the ordinary call path and wait for
 * one reply; others use the dispatcher's lower entry points, to pass a raw payload, to start many
 * tasks at once or to run commands that throw. The argument table must cover the command table
 * exactly, so a new command needs a row there and new counts here. Replies may arrive on another
 * thread, so the tests that collect them directly use a mutex or a promise.
 */
#include "commands/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <regex>
#include <condition_variable>
#include <set>
#include <stdexcept>
#include <thread>

#include "commands/command_table.h"
#include "commands/dispatch.h"
#include "commands/responders.h"
#include "support/env_override.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace vallix {
namespace {

using testing::error_json;
using testing::EnvOverride;
using testing::TempDir;
using testing::TestApp;

// Builds the full error reply around a reason. Key `path`, command `reveal_file` and reason X give
// "invalid args `path` for command `reveal_file`: X".
std::string invalid(const std::string& key, const std::string& command, const std::string& reason) {
  return error_json("invalid args `" + key + "` for command `" + command + "`: " + reason);
}

// A missing key is reported through the same wrapper, so the command and the key each appear twice
// in the text.
std::string missing(const std::string& key, const std::string& command) {
  return invalid(key, command, "command " + command + " missing required key " + key);
}

TEST(Dispatcher, KnowsExactlyTheThirtyFiveNames) {
  // A set drops duplicates, so finding 35 both here and in the table proves that no name is listed
  // twice.
  std::set<std::string_view> names;
  size_t main_thread = 0;
  for (const CommandSpec& entry : command_table()) {
    names.insert(entry.name);
    if (entry.runs == Runs::main) ++main_thread;
  }
  EXPECT_EQ(names.size(), 35u);
  EXPECT_EQ(command_table().size(), 35u);
  EXPECT_EQ(main_thread, 23u);
  EXPECT_EQ(find_command("download_offline")->runs, Runs::task_only);
}

TEST(Dispatcher, UnknownNamesAreAnsweredByTheShellText) {
  TestApp t;
  // Near misses of real names: another letter case, a trailing space and the empty name must all
  // be refused, with the name repeated unchanged in the reply.
  for (std::string name : {"Days", "nope", "library_original", "delete_from_photos", "", "app_version "}) {
    Reply r = t.call(name);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.json, error_json("Command " + name + " not found"));
  }
  // Names match byte for byte: a NUL after a known name makes another name.
  const std::string with_nul("app_version\0", 12);
  // The length 12 counts the eleven letters and the NUL; without it the string would end at the
  // NUL and equal the known name.
  EXPECT_EQ(t.call(with_nul).json, error_json("Command " + with_nul + " not found"));
}

// Each command with arguments that read cleanly, and with one bad argument.
struct CommandCase {
  const char* name;
  const char* good;
  // Null when the row has no bad call; bad_reply is then left empty and not looked at.
  const char* bad;
  std::string bad_reply;
};

// The bad calls cover wrong types, wrong list elements, missing keys, numbers out of range, wrong
// lengths and unknown variants. Null depends on the argument: an optional one such as `developed`
// accepts it, while the required `path` of reveal_file reports a unit value. The surplus `debug`
// key given to regroup must be ignored.
std::vector<CommandCase> command_cases() {
  return {
      {"scan_folder", R"({"paths":["/a"]})", R"({"paths":"/a"})",
       invalid("paths", "scan_folder", "invalid type: string \"/a\", expected a sequence")},
      {"cancel_scan", "{}", nullptr, ""},
      {"offline_set", "{}", nullptr, ""},
      {"download_offline", "{}", nullptr, ""},
      {"add_to_scan", R"({"path":"/a.jpg"})", R"({"path":7})",
       invalid("path", "add_to_scan", "invalid type: integer `7`, expected a string")},
      {"days", "{}", nullptr, ""},
      {"photos_days", R"({"libraryPath":"/l","onlyDates":[]})", R"({"libraryPath":"/l","onlyDates":[1]})",
       invalid("onlyDates", "photos_days", "invalid type: integer `1`, expected a string")},
      {"photos_day_detail", R"({"libraryPath":"/l","date":"2024-01-01"})", R"({"date":"2024-01-01"})",
       missing("libraryPath", "photos_day_detail")},
      {"include_photos_in_scan", R"({"libraryPath":"/l","onlyDates":["2024-01-01"]})", R"({"libraryPath":"/l"})",
       missing("onlyDates", "include_photos_in_scan")},
      {"default_photos_library_path", "{}", nullptr, ""},
      {"detail_preview", R"({"path":"/a.jpg","developed":null})", R"({"path":"/a.jpg","developed":"yes"})",
       invalid("developed", "detail_preview", "invalid type: string \"yes\", expected a boolean")},
      {"cache_usage", "{}", nullptr, ""},
      {"clear_cache", "{}", nullptr, ""},
      {"app_version", "{}", nullptr, ""},
      {"open_review", "{}", nullptr, ""},
      {"regroup", R"({"threshold":28,"withPhotos":false,"debug":true})", R"({"threshold":28})",
       missing("withPhotos", "regroup")},
      {"trash_photos", R"({"paths":[]})", "{}", missing("paths", "trash_photos")},
      {"list_trash", "{}", nullptr, ""},
      {"undo_trash", R"({"batchId":"1"})", "{}", missing("batchId", "undo_trash")},
      {"empty_trash", "{}", nullptr, ""},
      {"save_without_metadata", R"({"path":"/a","file":"/a","label":"clean"})",
       R"({"path":"/a","file":"/a","label":"clean","dest":3})",
       invalid("dest", "save_without_metadata", "invalid type: integer `3`, expected a string")},
      {"reveal_file", R"({"path":"/a"})", R"({"path":null})",
       invalid("path", "reveal_file", "invalid type: unit value, expected a string")},
      {"share_to_app", R"({"appPath":"x","paths":[]})", R"({"paths":[]})", missing("appPath", "share_to_app")},
      {"filter_preview", R"({"file":"/a","filter":"mono","max":800})", R"({"file":"/a","filter":"mono","max":-5})",
       invalid("max", "filter_preview", "invalid value: integer `-5`, expected u32")},
      {"save_filtered", R"({"path":"/a","file":"/a","frame":[0,0.5,1,0.5],"label":"crop"})",
       R"({"path":"/a","file":"/a","frame":[0,0,1],"label":"crop"})",
       invalid("frame", "save_filtered", "invalid length 3, expected an array of length 4")},
      {"crop_subject", R"({"file":"/a"})", "{}", missing("file", "crop_subject")},
      {"list_luts", "{}", nullptr, ""},
      {"import_lut", R"({"path":"/a.cube"})", "{}", missing("path", "import_lut")},
      {"remove_lut", R"({"id":"lut:a.cube"})", "{}", missing("id", "remove_lut")},
      {"save_lut_reference", R"({"dest":"/tmp/x.png"})", "{}", missing("dest", "save_lut_reference")},
      {"export_estimate", R"({"mode":{"thumbnails":null}})", R"({"mode":"zip"})",
       invalid("mode", "export_estimate",
               "unknown variant `zip`, expected one of `project`, `thumbnails`, `originals`")},
      {"export_project", R"({"dest":"/a.vallix","mode":"project","threshold":10,"name":"n","password":null})",
       R"({"dest":"/a.vallix","mode":5,"threshold":10,"name":"n"})",
       invalid("mode", "export_project", "invalid type: integer `5`, expected string or map")},
      {"import_project", R"({"path":"/a.vallix","searchRoot":"/s"})", R"({"path":"/a.vallix","restoreRoot":[]})",
       invalid("restoreRoot", "import_project", "invalid type: sequence, expected a string")},
      {"peek_project", R"({"path":"/a.vallix"})", "[]", missing("path", "peek_project")},
      {"take_pending_project", "{}", nullptr, ""},
  };
}

TEST(Dispatcher, EveryCommandReadsItsArgumentsWithTheExactTexts) {
  // The trash commands really work on the data folder: give them one of
  // their own rather than the user's.
  TempDir home;
  // Set before the test application is made, so that nothing in it can pick up the real folders
  // first. The temporary folder is declared earlier still and therefore outlives both.
  EnvOverride env("XDG_DATA_HOME", home.path());
  env.set("XDG_CACHE_HOME", home / "cache");
  TestApp t;
  auto cases = command_cases();
  // Together with the name lookup in the loop, this keeps the rows in step with the command table.
  ASSERT_EQ(cases.size(), 35u);
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A misspelt name would be answered with "not found", which holds no "invalid args" and would
    // slip through the check on the good call.
    ASSERT_NE(find_command(c.name), nullptr);
    Reply good = t.call(c.name, c.good);
    // Good arguments may still fail in the body (no such folder), never on
    // the arguments themselves.
    if (!good.ok) {
      EXPECT_EQ(good.json.find("invalid args"), std::string::npos) << good.json;
    }
    if (c.bad) {
      Reply bad = t.call(c.name, c.bad);
      EXPECT_FALSE(bad.ok);
      EXPECT_EQ(bad.json, c.bad_reply);
    }
  }
}

TEST(Dispatcher, UnsignedThirtyTwoBitArguments) {
  TestApp t;
  struct {
    const char* threshold;
    // Whole numbers outside 0 to 4294967295 are an invalid value; anything else is an invalid
    // type. 28.0 is refused although it is whole, because it is written as a floating point
    // number.
    std::string reason;  // empty: read
  } cases[] = {
      {"28", ""},
      {"0", ""},
      {"4294967295", ""},
      {"28.5", "invalid type: floating point `28.5`, expected u32"},
      {"28.0", "invalid type: floating point `28.0`, expected u32"},
      {"-1", "invalid value: integer `-1`, expected u32"},
      {"4294967296", "invalid value: integer `4294967296`, expected u32"},
      {"null", "invalid type: unit value, expected u32"},
      {"\"28\"", "invalid type: string \"28\", expected u32"},
      {"true", "invalid type: boolean `true`, expected u32"},
      {"{}", "invalid type: map, expected u32"},
  };
  for (const auto& c : cases) {
    // The text is pasted in unquoted, so a row controls the exact JSON token: 28.5 gives
    // {"withPhotos":true,"threshold":28.5}.
    Reply r = t.call("regroup", std::string(R"({"withPhotos":true,"threshold":)") + c.threshold + "}");
    if (c.reason.empty())
      EXPECT_TRUE(r.ok) << c.threshold;
    else
      EXPECT_EQ(r.json, invalid("threshold", "regroup", c.reason)) << c.threshold;
  }
}

TEST(Dispatcher, PayloadsThatAreNoObject) {
  TestApp t;
  // An array has no members: the first required key is missing.
  EXPECT_EQ(t.call("regroup", "[28,true]").json, missing("threshold", "regroup"));
  // Commands without page arguments run normally.
  EXPECT_EQ(t.call("app_version", "[]").json, "\"0.5.7\"");
  // Arguments the JSON reader refuses fail with the reader's own text.
  const std::string deep = std::string(200, '[') + std::string(200, ']');
  // The 128th opening bracket is one too many, hence column 128. The reader's error is reported
  // under the key the command asked for.
  EXPECT_EQ(t.call("undo_trash", deep).json,
            invalid("batchId", "undo_trash", "recursion limit exceeded at line 1 column 128"));
  // A high surrogate needs a second escape after it. The reader finds the closing quote instead,
  // at column 19.
  EXPECT_EQ(t.call("undo_trash", R"({"batchId":"\ud800"})").json,
            invalid("batchId", "undo_trash", "unexpected end of hex escape at line 1 column 19"));
  // A low surrogate cannot come first, and this is known at its last hex digit, column 18.
  EXPECT_EQ(t.call("undo_trash", R"({"batchId":"\udc00"})").json,
            invalid("batchId", "undo_trash", "lone leading surrogate in hex escape at line 1 column 18"));
  EXPECT_EQ(t.call("undo_trash", "\x01\x02").json,
            invalid("batchId", "undo_trash", "expected value at line 1 column 1"));
  // The same refused text does no harm here: the command reads no argument, so the reader's error
  // never surfaces.
  EXPECT_EQ(t.call("app_version", deep).json, "\"0.5.7\"");
  // A raw byte payload, which the bridge never sends, is refused by name.
  Reply raw;
  // The reply is read as soon as this call returns, so the test relies on the command answering
  // before then.
  invoke_handler(t.app, CommandCall{"undo_trash", Payload{}, ReplyChannel([&](Reply r) { raw = std::move(r); })});
  EXPECT_EQ(raw.json,
            invalid("batchId", "undo_trash",
                    "command undo_trash expected a value for key batchId but the IPC call used a bytes payload"));
}

TEST(Dispatcher, ExportModesAndFrames) {
  TestApp t;
  auto estimate = [&](const std::string& mode) { return t.call("export_estimate", R"({"mode":)" + mode + "}"); };
  // A mode may be written as a plain string or as a map with one key and a null value; both forms
  // must read the same. The application holds no photos, so the totals are zero.
  for (const char* good : {"\"project\"", "\"thumbnails\"", "\"originals\"", R"({"originals":null})"})
    EXPECT_EQ(estimate(good).json,
              R"({"photos":0,"bytes":0,"skipped":{"library":0,"unsafe_name":0,"outside_roots":0}})")
        << good;
  // Two keys would name two modes, so the map is refused before either name matters.
  EXPECT_EQ(estimate(R"({"project":null,"thumbnails":null})").json,
            invalid("mode", "export_estimate", "invalid value: map, expected map with a single key"));
  EXPECT_EQ(estimate("null").json, invalid("mode", "export_estimate", "invalid type: unit value, expected string or map"));
  // Mode names are case-sensitive, like command names.
  EXPECT_EQ(estimate(R"({"Project":null})").json,
            invalid("mode", "export_estimate",
                    "unknown variant `Project`, expected one of `project`, `thumbnails`, `originals`"));

  auto save = [&](const std::string& frame) {
    return t.call("save_filtered", R"({"path":"/a","file":"/a","label":"l","frame":)" + frame + "}");
  };
  EXPECT_EQ(save("null").json, error_json("nothing to save"));  // a null frame is none
  // Too many elements has its own wording, different from the too-short frame in the command table
  // above.
  EXPECT_EQ(save("[1,2,3,4,5]").json,
            invalid("frame", "save_filtered", "invalid length 5, expected fewer elements in array"));
  EXPECT_EQ(save("[1,2,\"3\",4]").json, invalid("frame", "save_filtered", "invalid type: string \"3\", expected f64"));
  EXPECT_EQ(save("{}").json, invalid("frame", "save_filtered", "invalid type: map, expected an array of length 4"));
}

TEST(Dispatcher, AppInformation) {
  TestApp t;
  EXPECT_EQ(t.call("app_version").json, "\"0.5.7\"");

  Reply opened = t.call("open_review");
  EXPECT_EQ(opened.json, "\"trustpilot\"");
  ASSERT_EQ(t.opener.opened.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(t.opener.opened[0].rfind("https://", 0), 0u);

  // From here the opener fails, and its message must reach the page unchanged as the command's
  // error.
  t.opener.failure = "no application can open the address";
  Reply refused = t.call("open_review");
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.json, error_json("no application can open the address"));
  EXPECT_EQ(t.opener.opened.size(), 1u);  // not retried
}

TEST(Dispatcher, CancelScanSetsTheFlag) {
  TestApp t;
  EXPECT_EQ(t.call("cancel_scan").json, "null");
  EXPECT_TRUE(t.app.cancel.is_set());
}

TEST(Dispatcher, FiftyLongCommandsEachReplyExactlyOnce) {
  TestApp t;
  // Guards the counts and the total, since the replies come from tasks on other threads.
  std::mutex mutex;
  std::condition_variable done;
  std::vector<int> counts(50, 0);
  int replies = 0;
  for (int i = 0; i < 50; ++i) {
    // Missing arguments still start a task; the error arrives as its reply.
    const char* args = i % 2 ? R"({"threshold":1,"withPhotos":true})" : "{}";
    // The index is captured by value, because the loop has moved on by the time the reply arrives.
    dispatch(t.app, "regroup", args, ReplyChannel([&, i](Reply) {
               std::lock_guard<std::mutex> lock(mutex);
               ++counts[i];
               ++replies;
               // Notified with the mutex still held, so the waiting test cannot wake and leave the
               // scope between the count and the notification.
               done.notify_all();
             }));
  }
  std::unique_lock<std::mutex> lock(mutex);
  // Tests for at least 50 rather than exactly 50, so a surplus reply cannot make the wait miss its
  // moment and run into the five-minute limit.
  ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(300), [&] { return replies >= 50; }));
  // The lock is let go before the pause; otherwise a late second reply would block in its callback
  // and go uncounted.
  lock.unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The total alone could hide one command answered twice and another not at all.
  for (int c : counts) EXPECT_EQ(c, 1);
}

Reply throws_boom(AppHandle&, const ArgReader&) { throw std::runtime_error("boom"); }
// Holds quotes, a newline and a backslash, the characters that need escaping in the reply.
Reply throws_quoted(AppHandle&, const ArgReader&) { throw std::runtime_error("say \"hi\"\n\\"); }
// An int is not a std::exception, so there is no message to pass on.
Reply throws_nothing_textual(AppHandle&, const ArgReader&) { throw 42; }

TEST(Dispatcher, ATaskThatThrowsRepliesItsFailureAndLeavesLocksUsable) {
  TestApp t;
  // These are not in the command table, so a lookup by name would not find them; the test hands
  // them to run_as_task itself. Being static, they outlive any task that refers to them.
  static const CommandSpec boom{"boom", Runs::task, throws_boom};
  static const CommandSpec quoted{"quoted", Runs::task, throws_quoted};
  static const CommandSpec bare{"bare", Runs::task, throws_nothing_textual};
  auto run = [&](const CommandSpec& entry) {
    // The future blocks until the task replies. A second reply would make set_value throw.
    std::promise<Reply> promise;
    auto future = promise.get_future();
    run_as_task(t.app, entry,
                CommandCall{std::string(entry.name), Payload{JsonValue::parse("{}").value(), {}},
                            ReplyChannel([&](Reply r) { promise.set_value(std::move(r)); })});
    return future.get();
  };
  // The reply is a JSON string; compare the text the page receives.
  auto text_of = [](const Reply& reply) { return JsonValue::parse(reply.json).value().as_string(); };
  Reply r = run(boom);
  EXPECT_FALSE(r.ok);
  // The task number depends on what ran before, so any digits are accepted; the rest must match in
  // full.
  EXPECT_TRUE(std::regex_match(text_of(r), std::regex(R"(task \d+ panicked with message "boom")"))) << r.json;
  const std::string quoted_text = text_of(run(quoted));
  // The JSON layer is already decoded here, so the backslashes expected are part of the message
  // itself: it shows the quotes, the newline and the backslash in escaped form.
  EXPECT_TRUE(std::regex_match(quoted_text, std::regex(R"(task \d+ panicked with message "say \\"hi\\"\\n\\\\")")))
      << quoted_text;
  EXPECT_TRUE(std::regex_match(text_of(run(bare)), std::regex(R"(task \d+ panicked)")));
  // The process goes on and the shared state can still be locked.
  t.app.scan_state.lock()->roots.push_back("/x");
  EXPECT_EQ(t.call("app_version").json, "\"0.5.7\"");
}

TEST(Dispatcher, RespondersWriteTheirForms) {
  // The largest 64-bit value must come out digit for digit; passing through a double would round
  // it.
  EXPECT_EQ(respond_count(uint64_t{18446744073709551615ULL}).json, "18446744073709551615");
  // A failure is written as its bare text in a JSON string, without the command name.
  EXPECT_EQ(respond_count(Expected<uint64_t>(fail("invalid batch id"))).json, "\"invalid batch id\"");
  EXPECT_EQ(respond_optional_text(std::optional<std::string>()).json, "null");
  EXPECT_EQ(respond_optional_text(std::optional<std::string>("/a \"b\"\n")).json, R"("/a \"b\"\n")");
}

}  // namespace
}  // namespace vallix
