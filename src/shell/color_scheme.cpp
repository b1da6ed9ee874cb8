#include "shell/color_scheme.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

namespace vallix {
namespace {

constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";

void apply_color_scheme(GVariant* value) {
  // The value may come wrapped in one or two variants depending on the call.
  GVariant* inner = g_variant_ref(value);
  while (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
    GVariant* next = g_variant_get_variant(inner);
    g_variant_unref(inner);
    inner = next;
  }
  bool dark = g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32) && g_variant_get_uint32(inner) == 1;
  g_variant_unref(inner);
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
}

void on_setting_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                        gpointer) {
  const gchar* space = nullptr;
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
  if (g_strcmp0(space, "org.freedesktop.appearance") == 0 && g_strcmp0(key, "color-scheme") == 0) {
    apply_color_scheme(value);
  }
  g_variant_unref(value);
}

void read_color_scheme(GDBusConnection* bus, const char* method);

// ReadOne came with version 2 of the settings portal; older portals answer
// only Read, whose value comes wrapped once more.
void on_read(GObject* source, GAsyncResult* result, gpointer tried_read_one) {
  GDBusConnection* bus = G_DBUS_CONNECTION(source);
  GVariant* reply = g_dbus_connection_call_finish(bus, result, nullptr);
  if (!reply) {
    if (tried_read_one) read_color_scheme(bus, "Read");
    return;  // no portal, or no such setting: stay light
  }
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  apply_color_scheme(value);
  g_variant_unref(value);
  g_variant_unref(reply);
}

void read_color_scheme(GDBusConnection* bus, const char* method) {
  bool read_one = g_str_equal(method, "ReadOne");
  g_dbus_connection_call(bus, kPortalService, kPortalPath, kSettingsInterface, method,
                         g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, on_read, read_one ? GINT_TO_POINTER(1) : nullptr);
}

void on_bus(GObject*, GAsyncResult* result, gpointer) {
  GDBusConnection* bus = g_bus_get_finish(result, nullptr);
  if (!bus) return;
  // The connection is kept for the life of the process: it carries the subscription.
  g_dbus_connection_signal_subscribe(bus, kPortalService, kSettingsInterface, "SettingChanged", kPortalPath, nullptr,
                                     G_DBUS_SIGNAL_FLAGS_NONE, on_setting_changed, nullptr, nullptr);
  read_color_scheme(bus, "ReadOne");
}

}  // namespace

void follow_desktop_color_scheme() {
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", FALSE, nullptr);
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, nullptr);
}

}  // namespace vallix
