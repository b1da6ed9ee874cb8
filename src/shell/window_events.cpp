/*
 * Turns GTK signals on the web view into JSON events for the page. One WindowWatch, created when
 * the handlers are attached, carries the state between them: the last size and scale, which
 * suppress repeats, and two flags that follow a drag. A file drag runs from motion (enter, over)
 * through a held leave to the drop, which requests the address list; the drop event goes out only
 * when that list arrives. Sizes and positions are multiplied by the scale factor before they are
 * sent.
 */
#include "shell/window_events.h"

#include "core/path_text.h"
#include "core/json/json_writer.h"

namespace vallix {
namespace {

struct WindowWatch {
  GtkWindow* window;
  WebKitWebView* view;
  EventSink& events;
  // No real size is -1, so the first allocation is always reported.
  int last_width = -1;
  int last_height = -1;
  int last_scale = -1;
  bool drag_inside = false;
  // Set between GTK's leave and the idle callback that reports it; clearing it cancels that
  // report.
  bool leave_pending = false;
};

std::string size_json(int width, int height) {
  return "{\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) + "}";
}

// Takes unscaled widget coordinates, unlike size_json, which expects scaled ones: (10, 20) at
// scale 2 becomes x 20, y 40.
std::string position_json(int x, int y, int scale) {
  return "{\"x\":" + std::to_string(x * scale) + ",\"y\":" + std::to_string(y * scale) + "}";
}

void on_size_allocate(GtkWidget* widget, GdkRectangle* allocation, gpointer data) {
  auto* watch = static_cast<WindowWatch*>(data);
  int scale = gtk_widget_get_scale_factor(widget);
  int width = allocation->width * scale, height = allocation->height * scale;
  // The comparison uses scaled sizes, so an 800 by 600 view going from scale 1 to 2 counts as
  // resized to 1600 by 1200 at its next allocation, although its unscaled size is the same.
  if (width == watch->last_width && height == watch->last_height) return;
  watch->last_width = width;
  watch->last_height = height;
  watch->events.emit(kWindowResizedEvent, size_json(width, height));
}

void on_scale_factor(GObject*, GParamSpec*, gpointer data) {
  auto* watch = static_cast<WindowWatch*>(data);
  GtkWidget* widget = GTK_WIDGET(watch->view);
  int scale = gtk_widget_get_scale_factor(widget);
  if (scale == watch->last_scale) return;
  watch->last_scale = scale;
  int width = gtk_widget_get_allocated_width(widget) * scale;
  int height = gtk_widget_get_allocated_height(widget) * scale;
  watch->events.emit(kWindowScaleChangedEvent,
                     "{\"scaleFactor\":" + std::to_string(scale) + ",\"size\":" + size_json(width, height) + "}");
}

// Drags from other programs that carry file addresses are the page's
// business; a drag that started inside the view itself stays WebKit's.
bool is_file_drag(GtkWidget* widget, GdkDragContext* context) {
  // GTK knows the source widget only when the drag began in this program; for other programs it is
  // null.
  if (gtk_drag_get_source_widget(context)) return false;
  GdkAtom uri_list = gdk_atom_intern_static_string("text/uri-list");
  for (GList* item = gdk_drag_context_list_targets(context); item; item = item->next) {
    // Atoms are interned, so comparing pointers is enough.
    if (GDK_POINTER_TO_ATOM(item->data) == uri_list) return true;
  }
  return false;
}

gboolean on_drag_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  auto* watch = static_cast<WindowWatch*>(data);
  if (!is_file_drag(widget, context)) return FALSE;
  int scale = gtk_widget_get_scale_factor(widget);
  // GTK has no separate enter signal, so the first motion stands for it and sends both enter and
  // over. The paths are still empty because the data is requested only on the drop.
  if (!watch->drag_inside) {
    watch->drag_inside = true;
    // Sending the held leave now keeps the order leave, enter; the idle callback then finds the
    // flag cleared and sends nothing.
    if (watch->leave_pending) {  // left and came back before the held leave went out
      watch->leave_pending = false;
      watch->events.emit(kDragDropEvent, "{\"type\":\"leave\"}");
    }
    watch->events.emit(kDragDropEvent, "{\"type\":\"enter\",\"paths\":[],\"position\":" + position_json(x, y, scale) + "}");
  }
  watch->events.emit(kDragDropEvent, "{\"type\":\"over\",\"position\":" + position_json(x, y, scale) + "}");
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  return TRUE;
}

// GTK sends a leave right before every drop as well, so the leave is held
// back to the next idle moment and dropped if a drop came first.
void on_drag_leave(GtkWidget* widget, GdkDragContext*, guint, gpointer data) {
  auto* watch = static_cast<WindowWatch*>(data);
  // When motion never claimed the drag, the signal passes on to WebKit untouched.
  if (!watch->drag_inside) return;
  g_signal_stop_emission_by_name(widget, "drag-leave");
  watch->drag_inside = false;
  watch->leave_pending = true;
  // Leaving twice before the loop goes idle queues two callbacks; the first sends the leave and
  // clears the flag, so the second does nothing.
  g_idle_add(
      [](gpointer data) -> gboolean {
        auto* watch = static_cast<WindowWatch*>(data);
        if (watch->leave_pending) {
          watch->leave_pending = false;
          watch->events.emit(kDragDropEvent, "{\"type\":\"leave\"}");
        }
        return G_SOURCE_REMOVE;
      },
      watch);
}

gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time, gpointer data) {
  if (!is_file_drag(widget, context)) return FALSE;
  static_cast<WindowWatch*>(data)->leave_pending = false;
  // The data arrives in a later signal whose own coordinates are ignored, so the drop point
  // travels on the drag context.
  g_object_set_data(G_OBJECT(context), "vallix-x", GINT_TO_POINTER(x));
  g_object_set_data(G_OBJECT(context), "vallix-y", GINT_TO_POINTER(y));
  gtk_drag_get_data(widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
  return TRUE;
}

void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* selection,
                           guint, guint time, gpointer data) {
  auto* watch = static_cast<WindowWatch*>(data);
  if (!is_file_drag(widget, context)) return;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  gchar** uris = gtk_selection_data_get_uris(selection);
  // If the selection holds no addresses, uris is null. That gives no paths, and a drop event with
  // an empty list is still sent, which ends the drag for the page.
  std::vector<std::string> paths = dropped_paths(uris);
  g_strfreev(uris);
  int scale = gtk_widget_get_scale_factor(widget);
  int x = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(context), "vallix-x"));
  int y = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(context), "vallix-y"));
  watch->drag_inside = false;
  std::string payload = "{\"type\":\"drop\",\"paths\":[";
  for (size_t i = 0; i < paths.size(); ++i) {
    if (i) payload += ',';
    append_json_string(payload, paths[i]);
  }
  payload += "],\"position\":" + position_json(x, y, scale) + "}";
  watch->events.emit(kDragDropEvent, std::move(payload));
  // A drop without a single local path is reported to the source as failed. The FALSE tells the
  // source not to delete its data, since this is a copy.
  gtk_drag_finish(context, !paths.empty(), FALSE, time);
}

}  // namespace

std::string window_size_json(WebKitWebView* view) {
  GtkWidget* widget = GTK_WIDGET(view);
  int scale = gtk_widget_get_scale_factor(widget);
  return "{\"width\":" + std::to_string(gtk_widget_get_allocated_width(widget) * scale) +
         ",\"height\":" + std::to_string(gtk_widget_get_allocated_height(widget) * scale) +
         ",\"scaleFactor\":" + std::to_string(scale) + "}";
}

std::vector<std::string> dropped_paths(const char* const* uris) {
  std::vector<std::string> paths;
  for (const char* const* uri = uris; uri && *uri; ++uri) {
    gchar* path = g_filename_from_uri(*uri, nullptr, nullptr);
    // Conversion fails for anything but a file address, and that entry is skipped. Order and
    // duplicates are kept.
    if (!path) continue;
    paths.push_back(lossy_path_text(path));
    g_free(path);
  }
  return paths;
}

void attach_window_events(GtkWindow* window, WebKitWebView* view, EventSink& events) {
  auto* watch = new WindowWatch{window, view, events};  // lives as long as the window, i.e. the process
  // The scale is recorded up front, so only later changes are reported. Since the watch is never
  // freed and holds a reference to events, the sink must live as long as the view can send
  // signals.
  watch->last_scale = gtk_widget_get_scale_factor(GTK_WIDGET(view));
  GtkWidget* widget = GTK_WIDGET(view);
  g_signal_connect(widget, "size-allocate", G_CALLBACK(on_size_allocate), watch);
  g_signal_connect(widget, "notify::scale-factor", G_CALLBACK(on_scale_factor), watch);
  g_signal_connect(widget, "drag-motion", G_CALLBACK(on_drag_motion), watch);
  g_signal_connect(widget, "drag-leave", G_CALLBACK(on_drag_leave), watch);
  g_signal_connect(widget, "drag-drop", G_CALLBACK(on_drag_drop), watch);
  g_signal_connect(widget, "drag-data-received", G_CALLBACK(on_drag_data_received), watch);
}

}  // namespace vallix
