#include "shell/shell_run.h"

#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app_handle.h"
#include "core/memory_reuse.h"
#include "core/offline_runtime.h"
#include "core/startup_thread.h"
#include "core/user_dirs.h"
#include "platform/desktop_opener.h"
#include "platform/process_starter.h"
#include "commands/startup.h"
#include "shell/app_context.h"
#include "shell/color_scheme.h"
#include "shell/command_bridge.h"
#include "shell/file_dialogs.h"
#include "shell/main_queue.h"
#include "shell/navigation_policy.h"
#include "shell/page_events.h"
#include "shell/page_policy.h"
#include "shell/shell_operations.h"
#include "shell/uri_schemes.h"
#include "shell/window_events.h"

namespace vallix {
namespace {

constexpr const char* kAutomationFlag = "--automation";

// The folder of files shipped beside the program (models/ among them),
// found relative to the executable so that the build tree can move.
std::string resource_dir() {
  gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
  if (!exe) return VALLIX_RESOURCE_DIR_FROM_EXE;
  gchar* folder = g_path_get_dirname(exe);
  gchar* joined = g_build_filename(folder, VALLIX_RESOURCE_DIR_FROM_EXE, nullptr);
  gchar* canonical = g_canonicalize_filename(joined, nullptr);
  std::string result(canonical);
  g_free(canonical);
  g_free(joined);
  g_free(folder);
  g_free(exe);
  return result;
}

// The web view's lasting data (local storage, which holds every interface
// preference) and its caches, in folders of their own under the
// application's data and cache folders; the scheme and host of the page
// never change, so the page finds its storage again on every start. Without
// a home folder WebKit's own defaults serve.
std::string webview_folder(const std::optional<std::string>& app_folder) {
  if (!app_folder) return {};
  gchar* path = g_build_filename(app_folder->c_str(), "webview", nullptr);
  std::string result(path);
  g_free(path);
  return result;
}

struct Shell {
  Shell(std::vector<std::string> arguments, bool automation_mode)
      : args(std::move(arguments)),
        automation(automation_mode),
        dialogs(automation_mode),
        queue([this](std::vector<PageEvent>& batch) { deliver_events(batch); }),
        events(queue),
        app(AppServices{&opener, &events, resource_dir(), &processes}) {}

  void deliver_events(std::vector<PageEvent>& batch) {
    if (!view) return;
    std::string script = page_event_script(batch);
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }

  std::vector<std::string> args;
  bool automation;
  GtkApplication* gtk_app = nullptr;
  DesktopOpener opener;
  SpawnProcessStarter processes;
  FileDialogs dialogs;
  MainQueue queue;
  QueueEventSink events;
  AppHandle app;
  std::optional<AppContext> context;
  std::unique_ptr<ShellOperations> operations;
  std::unique_ptr<CommandBridge> bridge;
  bool started = false;
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
};

WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<Shell*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, shell->context->identity.product_name.c_str());
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(shell->context->identity.version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), shell);
}

WebKitWebContext* create_web_context(Shell& shell) {
  std::string data_dir = webview_folder(app_data_dir());
  std::string cache_dir = webview_folder(app_cache_dir());
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir.empty() ? nullptr : data_dir.c_str(), "base-cache-directory",
      cache_dir.empty() ? nullptr : cache_dir.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  // One page that never navigates: the engine's memory cache of earlier
  // resources only keeps every thumbnail ever scrolled past (each asks the
  // scheme handler again, which reads a small file from the preview cache).
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_set_automation_allowed(context, shell.automation);
  if (shell.automation) g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &shell);
  return context;
}

WebKitWebView* create_web_view(Shell& shell, WebKitWebContext* context) {
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // Under automation the page's console goes to standard output, for the test logs.
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, shell.automation);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  if (shell.automation) {
    // Marks the page as driven by tests, so it hands its transport to them.
    WebKitUserScript* mark = webkit_user_script_new(
        "document.documentElement.dataset.automation = '1';", WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, mark);
    webkit_user_script_unref(mark);
  }
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                                            "user-content-manager", content, "is-controlled-by-automation",
                                            shell.automation ? TRUE : FALSE, nullptr));
  g_object_unref(content);
  g_object_unref(settings);
  return view;
}

GtkWindow* create_main_window(Shell& shell) {
  const WindowConfig& config = shell.context->window;
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(shell.gtk_app));
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, config.width, config.height);
  GdkGeometry limits{};
  limits.min_width = config.min_width;
  limits.min_height = config.min_height;
  gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  const WindowIconPixels& icon = shell.context->window_icon;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(icon.data(), GDK_COLORSPACE_RGB, TRUE, 8, kWindowIconSize,
                                               kWindowIconSize, kWindowIconSize * 4, nullptr, nullptr);
  gtk_window_set_icon(window, pixbuf);
  g_object_unref(pixbuf);
  return window;
}

// Loads the application's page from the embedded files.
void load_page(const Shell& shell) {
  const std::string page = std::string(kAppOrigin) + shell.context->window.page;
  webkit_web_view_load_uri(shell.view, page.c_str());
}

// The page's web process ended under it (a crash, or the memory limit): the
// window would stay blank, so the page is loaded again in a new one. Calls
// still waiting are answered by the core as they finish; the new page simply
// does not hear them.
void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  const char* why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "exceeded its memory limit" : "crashed";
  std::fprintf(stderr, "vallix: the page's web process %s; loading the page again\n", why);
  std::fflush(stderr);
  load_page(*static_cast<Shell*>(data));
}

// The event loop is ready: the window "main", the serving of the embedded
// files, then the setup step, and only then the page, whose commands can
// therefore never arrive before the setup step has run.
void on_activate(GApplication*, gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  if (shell->started) {
    if (shell->window) gtk_window_present(shell->window);
    return;
  }
  shell->started = true;
  follow_desktop_color_scheme();

  WebKitWebContext* web_context = create_web_context(*shell);
  shell->view = create_web_view(*shell, web_context);
  shell->window = create_main_window(*shell);
  gtk_container_add(GTK_CONTAINER(shell->window), GTK_WIDGET(shell->view));
  attach_navigation_policy(shell->view, shell->opener);
  attach_window_events(shell->window, shell->view, shell->events);
  shell->operations->set_window(shell->window, shell->view);
  shell->bridge->attach(shell->view);
  // WebDriver ends a session by closing its browsing context: close the window, and so the program.
  g_signal_connect_swapped(shell->view, "close", G_CALLBACK(gtk_widget_destroy), shell->window);
  g_signal_connect(shell->view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), shell);
  gtk_widget_show_all(GTK_WIDGET(shell->window));

  register_uri_schemes(web_context, shell->context->assets);
  g_object_unref(web_context);  // the view holds it

  setup_from_command_line(shell->app, shell->args);

  load_page(*shell);
}

}  // namespace

void run(int argc, char** argv) {
  keep_inference_offline();
  keep_scratch_memory();
  std::vector<std::string> args(argv, argv + argc);
  bool automation = false;
  for (int i = 1; i < argc; ++i) automation = automation || args[i] == kAutomationFlag;

  // The builder, the opener and the dialogs, then the three state objects
  // (inside the application handle), then the setup step and the command
  // handler. The shell lives until the process ends.
  GtkApplication* gtk_app = gtk_application_new(nullptr, G_APPLICATION_NON_UNIQUE);
  auto* shell = new Shell(std::move(args), automation);
  shell->gtk_app = gtk_app;
  shell->bridge = std::make_unique<CommandBridge>(
      shell->app, shell->queue,
      [shell](std::string_view op, JSCValue* op_args, ReplyChannel reply) {
        shell->operations->call(op, op_args, std::move(reply));
      });

  run_on_startup_thread("app-context", "the generated application context",
                        [shell] { shell->context.emplace(app_context(compiled_interface_assets())); });

  shell->operations = std::make_unique<ShellOperations>(*shell->context, automation, shell->opener, shell->events,
                                                        shell->dialogs);
  g_application_set_application_id(G_APPLICATION(gtk_app), shell->context->identity.identifier.c_str());
  g_signal_connect(gtk_app, "activate", G_CALLBACK(on_activate), shell);

  // GApplication sees only the program name: the arguments are ours (a
  // project path must reach the setup step untouched).
  char* program_only[] = {argv[0], nullptr};
  int status = g_application_run(G_APPLICATION(gtk_app), 1, program_only);
  std::fflush(stdout);
  std::fflush(stderr);
  // Nothing to save: every lasting file was written when its operation ended.
  // Workers still running are not waited for.
  _exit(status);
}

}  // namespace vallix
