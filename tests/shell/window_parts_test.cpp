/*
 * Tests three helpers of the window with exact inputs and outputs: file dialogs, addresses of
 * dropped files, and the check for the application's own URLs. The dialogs run in automation mode,
 * where replies come from a queue, so no parent window is passed.
 */
#include <gtest/gtest.h>

#include "shell/file_dialogs.h"
#include "shell/page_policy.h"
#include "shell/window_events.h"

namespace vallix {
namespace {

// Each letter becomes a pair of both cases while digits stay as they are. A lone "*" remains a
// wildcard, but inside a longer extension it becomes [*] and matches only itself.
TEST(FileDialogs, ExtensionPatternsIgnoreCase) {
  EXPECT_EQ(extension_pattern("jpg"), "*.[jJ][pP][gG]");
  EXPECT_EQ(extension_pattern("cube"), "*.[cC][uU][bB][eE]");
  EXPECT_EQ(extension_pattern("mp4"), "*.[mM][pP]4");
  EXPECT_EQ(extension_pattern("*"), "*");
  EXPECT_EQ(extension_pattern("a*b"), "*.[aA][*][bB]");
}

TEST(FileDialogs, AutomationAnswersFromTheQueueAndLogsRequests) {
  FileDialogs dialogs(true);
  dialogs.queue_answer("[\"/a\",\"/b\"]");
  std::vector<std::string> replies;
  // One answer is queued for two dialogs: the first takes it and the second, finding none left,
  // gets "null".
  auto record = [&](Reply r) { replies.push_back(r.json); };
  FileDialogOptions open;
  open.directory = open.multiple = true;
  open.filters = {{"Photos", {"jpg", "png"}}};
  dialogs.show(nullptr, open, ReplyChannel(record));
  FileDialogOptions save;
  save.save = true;
  save.default_path = "/tmp/x.vallix";
  dialogs.show(nullptr, save, ReplyChannel(record));
  EXPECT_EQ(replies, (std::vector<std::string>{"[\"/a\",\"/b\"]", "null"}));
  EXPECT_EQ(dialogs.take_request_log(),
            "[{\"kind\":\"open\",\"directory\":true,\"multiple\":true,\"title\":\"\",\"defaultPath\":\"\","
            "\"filters\":[{\"name\":\"Photos\",\"extensions\":[\"jpg\",\"png\"]}]},"
            "{\"kind\":\"save\",\"directory\":false,\"multiple\":false,\"title\":\"\",\"defaultPath\":\"/tmp/"
            "x.vallix\",\"filters\":[]}]");
  // Taking the log also empties it.
  EXPECT_EQ(dialogs.take_request_log(), "[]");
}

TEST(WindowEvents, DroppedFileAddressesBecomePaths) {
  // The https address is left out, and %FF, which is not valid UTF-8, turns into U+FFFD
  // (\xEF\xBF\xBD). The null entry ends the list.
  const char* uris[] = {"file:///tmp/a%20b.jpg", "https://example.com/x.jpg", "file:///photos/%C3%BC.png",
                        "file:///photos/%FF.png", nullptr};
  EXPECT_EQ(dropped_paths(uris), (std::vector<std::string>{"/tmp/a b.jpg", "/photos/\xC3\xBC.png",
                                                           "/photos/\xEF\xBF\xBD.png"}));
  EXPECT_TRUE(dropped_paths(nullptr).empty());
}

TEST(PagePolicy, OnlyTheApplicationOriginIsTheApp) {
  for (const char* url : {"vallix://localhost", "vallix://localhost/", "vallix://localhost/index.html?x#y",
                          "vallix://localhost#a"}) {
    EXPECT_TRUE(is_app_url(url)) << url;
  }
  // The first two begin with the application's full address, so a plain prefix comparison would
  // wrongly accept them.
  for (const char* url : {"vallix://localhost.evil.com/", "vallix://localhostx/", "vallix://other/",
                          "https://localhost/", "file:///", "about:blank", "asset://localhost/%2Ftmp"}) {
    EXPECT_FALSE(is_app_url(url)) << url;
  }
}

}  // namespace
}  // namespace vallix
