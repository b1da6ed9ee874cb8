// Showing a file in the file manager, against stand-in desktop services on a
// session bus of the test's own.
#include "platform/desktop_opener.h"

#include <gio/gio.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace vallix {
namespace {

using testing::TempDir;

// A child process whose first line of output is read.
struct Child {
  // The start value of -1 also stands for a child that never started; stop() does nothing for it.
  pid_t pid = -1;
  std::string line;

  // Runs args[0] with its standard output on a pipe and blocks until it has printed one line,
  // which is how a test knows the program is up. If the pipe, the fork or the exec fails, line
  // stays empty.
  static Child start(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) return {};
    Child child;
    child.pid = fork();
    if (child.pid == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      // Reached when exec fails. _exit leaves without running the exit handlers copied from the
      // test program, and the closed pipe ends the parent's read.
      _exit(127);
    }
    // The parent gives up its own write end first; while it is open, the read below would never
    // see the end of a child that died without printing.
    close(out[1]);
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') child.line += c;
    close(out[0]);
    return child;
  }
  void stop() {
    // kill() with 0 or -1 would signal a whole group of processes, the test program among them.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

// One private session bus for the whole test program: GIO keeps its session
// connection for the life of the process.
class SessionBus : public ::testing::Environment {
 public:
  void SetUp() override {
    daemon_ = Child::start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"});
    if (daemon_.line.empty()) return;
    // GIO takes the bus address from the environment, so this has to come before the first request
    // for the session bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", daemon_.line.c_str(), 1);
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // By default GIO ends the process when this connection closes, and TearDown stops the daemon
    // while the test program is still running.
    if (bus) g_dbus_connection_set_exit_on_close(bus, FALSE);
    bus_ = bus;
  }
  void TearDown() override {
    if (bus_) g_object_unref(bus_);
    daemon_.stop();
  }
  static bool ready() { return bus_ != nullptr; }
  static GDBusConnection* bus() { return bus_; }

 private:
  Child daemon_;
  static inline GDBusConnection* bus_ = nullptr;
};

// Registered while globals are initialised, before the tests run; GoogleTest owns the object and
// deletes it.
const auto* const bus_environment = ::testing::AddGlobalTestEnvironment(new SessionBus);

// A call that fails or takes longer than 1000 ms counts as no owner.
bool name_has_owner(const char* name) {
  GVariant* reply = g_dbus_connection_call_sync(SessionBus::bus(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
  gboolean owned = FALSE;
  if (reply) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  return owned;
}

// The stand-in services for one test, gone (names released) when it ends.
struct Services {
  explicit Services(const std::string& log, std::vector<std::string> which) {
    std::vector<std::string> args{VALLIX_FAKE_DESKTOP_SERVICES, log};
    args.insert(args.end(), which.begin(), which.end());
    child = Child::start(args);
  }
  ~Services() {
    child.stop();
    // The next test shares this bus, so a name left over would answer in place of its own
    // services. 6000 turns of 10 ms wait about a minute at most.
    for (int i = 0; i < 6000 && (name_has_owner("org.freedesktop.FileManager1") ||
                                 name_has_owner("org.freedesktop.portal.Desktop"));
         ++i)
      g_usleep(10000);
  }
  Child child;
};

// Runs the main loop until the opener answers.
Expected<void> show(const std::string& path) {
  DesktopOpener opener;
  std::optional<Expected<void>> answer;
  opener.show_item(path, [&](Expected<void> result) { answer = std::move(result); });
  // The loop below iterates without blocking, so the deadline is checked even when no event
  // arrives.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!answer && std::chrono::steady_clock::now() < until) g_main_context_iteration(nullptr, FALSE), g_usleep(1000);
  if (!answer) return fail("no answer");
  return *answer;
}

// A macro, since GTEST_SKIP returns from the function it is written in; in a helper function the
// test would carry on.
#define REQUIRE_BUS() \
  if (!SessionBus::ready()) GTEST_SKIP() << "no dbus-daemon for a private session bus"

TEST(DesktopOpener, ShowItemsOfTheFileManagerWithTheFilesUri) {
  REQUIRE_BUS();
  TempDir dir;
  const std::string photo = dir.write("a photo #1.jpg", "x");
  Services services(dir / "calls.log", {"file-manager", "portal"});
  ASSERT_EQ(services.child.line, "ready");
  ASSERT_TRUE(show(photo));
  gchar* uri = g_filename_to_uri(photo.c_str(), nullptr, nullptr);
  // The portal is running too; comparing the whole log shows that it was not called as well.
  EXPECT_EQ(testing::read_file(dir / "calls.log"), std::string("ShowItems ") + uri + "\n");
  g_free(uri);
}

TEST(DesktopOpener, ThePortalWhenNoFileManagerAnswers) {
  REQUIRE_BUS();
  TempDir dir;
  const std::string photo = dir.write("a.jpg", "x");
  Services services(dir / "calls.log", {"portal"});
  ASSERT_EQ(services.child.line, "ready");
  ASSERT_TRUE(show(photo));
  EXPECT_EQ(testing::read_file(dir / "calls.log"), "OpenDirectory " + photo + "\n");
}

TEST(DesktopOpener, NeitherServiceGivesThePortalsError) {
  REQUIRE_BUS();
  TempDir dir;
  const std::string photo = dir.write("a.jpg", "x");
  // With no service names given there is nothing to wait for, so the ready line is not checked.
  Services services(dir / "calls.log", {});
  auto shown = show(photo);
  ASSERT_FALSE(shown);
  EXPECT_NE(shown.error().find("org.freedesktop.portal.Desktop"), std::string::npos) << shown.error();
}

TEST(DesktopOpener, ShowItemNeedsAnAbsolutePath) {
  auto shown = show("relative/photo.jpg");
  ASSERT_FALSE(shown);
  EXPECT_EQ(shown.error(), "Failed to convert path to file:// url");
}

}  // namespace
}  // namespace vallix
