#include "platform/desktop_opener.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <memory>

#include "core/os_error.h"
#include "platform/url_scope.h"

namespace vallix {
namespace {

// D-Bus requests to desktop services that are not running fail at once;
// one that hangs is not worth holding the window for longer than this.
constexpr int kDbusTimeoutMs = 10000;

struct ErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

// The error's own text, without the "GDBus.Error:org.x.Y: " prefix a remote
// error carries.
std::string error_message(GError* error) {
  if (g_dbus_error_is_remote_error(error)) g_dbus_error_strip_remote_error(error);
  return error->message;
}

// One reveal in flight: the D-Bus calls are made asynchronously on the
// caller's main loop, one after the other, each with its own timeout, so the
// window never waits for a desktop service that is slow or missing.
struct Reveal {
  std::string path;
  std::string uri;
  Opener::Done done;
  GDBusConnection* bus = nullptr;

  ~Reveal() {
    if (bus) g_object_unref(bus);
  }
  void finish(Expected<void> result) {
    Opener::Done callback = std::move(done);
    delete this;
    callback(std::move(result));
  }
};

void on_portal_reply(GObject* source, GAsyncResult* result, gpointer data) {
  auto* reveal = static_cast<Reveal*>(data);
  GError* raw = nullptr;
  GVariant* reply =
      g_dbus_connection_call_with_unix_fd_list_finish(G_DBUS_CONNECTION(source), nullptr, result, &raw);
  if (!reply) return reveal->finish(fail(error_message(ErrorPtr(raw).get())));
  g_variant_unref(reply);
  reveal->finish({});
}

// The portal takes the file as a descriptor, not a name, so it works across
// a sandbox boundary; O_PATH is enough for it to find the folder.
void call_portal_open_directory(Reveal* reveal) {
  int fd = open(reveal->path.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return reveal->finish(fail(last_os_error_text()));
  GUnixFDList* fds = g_unix_fd_list_new_from_array(&fd, 1);  // takes the descriptor
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_dbus_connection_call_with_unix_fd_list(
      reveal->bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
      "org.freedesktop.portal.OpenURI", "OpenDirectory",
      g_variant_new("(sh@a{sv})", "", 0, g_variant_builder_end(&options)), nullptr, G_DBUS_CALL_FLAGS_NONE,
      kDbusTimeoutMs, fds, nullptr, on_portal_reply, reveal);
  g_object_unref(fds);
}

void on_file_manager_reply(GObject* source, GAsyncResult* result, gpointer data) {
  auto* reveal = static_cast<Reveal*>(data);
  GError* raw = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw);
  if (!reply) {
    g_error_free(raw);  // the portal's answer decides
    return call_portal_open_directory(reveal);
  }
  g_variant_unref(reply);
  reveal->finish({});
}

void on_bus(GObject*, GAsyncResult* result, gpointer data) {
  auto* reveal = static_cast<Reveal*>(data);
  GError* raw = nullptr;
  reveal->bus = g_bus_get_finish(result, &raw);
  if (!reveal->bus) return reveal->finish(fail(ErrorPtr(raw)->message));
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&uris, "s", reveal->uri.c_str());
  g_dbus_connection_call(reveal->bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, kDbusTimeoutMs, nullptr, on_file_manager_reply, reveal);
}

}  // namespace

Expected<void> DesktopOpener::open_url(const std::string& url) {
  if (!opener_allows_url(url)) return fail("the address is not allowed to be opened: only http, https, mailto and tel");
  GError* raw = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &raw)) return fail(ErrorPtr(raw)->message);
  return {};
}

void DesktopOpener::show_item(const std::string& path, Done done) {
  constexpr const char* kNoUri = "Failed to convert path to file:// url";
  if (!g_path_is_absolute(path.c_str())) return done(fail(kNoUri));
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (!uri) return done(fail(kNoUri));
  auto* reveal = new Reveal{path, uri, std::move(done)};
  g_free(uri);
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, reveal);
}

}  // namespace vallix
