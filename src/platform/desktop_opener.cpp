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

Expected<void> call_file_manager(GDBusConnection* bus, const std::string& uri) {
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&uris, "s", uri.c_str());
  GError* raw = nullptr;
  GVariant* result = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, kDbusTimeoutMs, nullptr, &raw);
  if (!result) return fail(error_message(ErrorPtr(raw).get()));
  g_variant_unref(result);
  return {};
}

Expected<void> call_portal_open_directory(GDBusConnection* bus, const std::string& path) {
  // The portal takes the file as a descriptor, not a name, so it works
  // across a sandbox boundary; O_PATH is enough for it to find the folder.
  int fd = open(path.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) return fail(last_os_error_text());
  GUnixFDList* fds = g_unix_fd_list_new_from_array(&fd, 1);  // takes the descriptor
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  GError* raw = nullptr;
  GVariant* result = g_dbus_connection_call_with_unix_fd_list_sync(
      bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.OpenURI",
      "OpenDirectory", g_variant_new("(sh@a{sv})", "", 0, g_variant_builder_end(&options)), nullptr,
      G_DBUS_CALL_FLAGS_NONE, kDbusTimeoutMs, fds, nullptr, nullptr, &raw);
  g_object_unref(fds);
  if (!result) return fail(error_message(ErrorPtr(raw).get()));
  g_variant_unref(result);
  return {};
}

}  // namespace

Expected<void> DesktopOpener::open_url(const std::string& url) {
  if (!opener_allows_url(url)) return fail("the address is not allowed to be opened: only http, https, mailto and tel");
  GError* raw = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &raw)) return fail(ErrorPtr(raw)->message);
  return {};
}

Expected<void> DesktopOpener::show_item(const std::string& path) {
  if (!g_path_is_absolute(path.c_str())) return fail("Failed to convert path to file:// url");
  gchar* uri_raw = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (!uri_raw) return fail("Failed to convert path to file:// url");
  std::string uri(uri_raw);
  g_free(uri_raw);

  GError* raw = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &raw);
  if (!bus) return fail(ErrorPtr(raw)->message);
  Expected<void> shown = call_file_manager(bus, uri);
  if (!shown) shown = call_portal_open_directory(bus, path);
  g_object_unref(bus);
  return shown;
}

}  // namespace vallix
