// What the web engine itself costs while a long page scrolls: a bare
// WebKitGTK window with the shell's settings loads a local page that scrolls
// itself 1,200 px a frame to its end (bench/web_scroll_probe/page.html, one
// page of many steps from an empty tall block to the real cards), and this
// program prints the web process's memory before and after, each frame's
// longest main-thread stall and the main thread's processor time per frame.
//
// Run it under a display, e.g.
//   xvfb-run -s "-screen 0 1920x1080x24" dbus-run-session -- build/bench/web_scroll_probe
//     --thumbs <a folder of thumbnails> --css build/ui/dist/assets/index-*.css
//     bench/web_scroll_probe/page.html 'step=d'
// The page's query (last argument) picks the step; see the page for the
// steps. --thumbs gives the page the JPEG files of a folder as its members'
// pictures (the scale library's preview cache), --css the built interface's
// style sheet for the steps that draw our own cards (its fonts are looked
// up beside it). The window is the shell's default size (1100x760) unless
// --size WxH is given; --acceleration never|always sets the engine's
// hardware acceleration policy, which the shell leaves at its default;
// --scheme serves the pictures through a scheme of the program's own, as
// the shell does, instead of file:// addresses.

#include <fcntl.h>
#include <gio/gunixinputstream.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <dirent.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The WebKitWebProcess children of this process.
std::vector<int> web_processes() {
  std::vector<int> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  const int self = getpid();
  while (dirent* entry = readdir(proc)) {
    const int pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state;
    int parent = 0;
    rest >> state >> parent;
    const auto open = line.find('(');
    const std::string name = line.substr(open + 1, close - open - 1);
    if (parent == self && name.rfind("WebKitWebProces", 0) == 0) found.push_back(pid);
  }
  closedir(proc);
  return found;
}

// A line of /proc/PID/status in MB (kB fields).
double status_mb(int pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::atof(line.c_str() + key.size()) / 1024.0;
  }
  return 0;
}

std::string memory_text() {
  double rss = 0, anon = 0, file = 0, shmem = 0;
  for (int pid : web_processes()) {
    rss += status_mb(pid, "VmRSS");
    anon += status_mb(pid, "RssAnon");
    file += status_mb(pid, "RssFile");
    shmem += status_mb(pid, "RssShmem");
  }
  char text[200];
  std::snprintf(text, sizeof text, "resident %.0f MB: heaps %.0f, files %.0f, shared %.0f", rss, anon, file, shmem);
  return text;
}

// The web process's main thread on a processor, sampled every 5 ms on a
// thread of its own, so that the page's frames can be given their share.
struct Sampler {
  struct Sample {
    double at_ms;   // since the epoch
    double cpu_ms;  // the main thread's running total
  };
  std::mutex lock;
  std::vector<Sample> samples;
  std::atomic<bool> running{false};
  std::thread worker;

  static double thread_cpu_ms(int pid) {
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
    double run_ns = 0;
    schedstat >> run_ns;
    return run_ns / 1e6;
  }

  void start(int pid) {
    running = true;
    worker = std::thread([this, pid] {
      while (running) {
        const double now =
            std::chrono::duration<double, std::milli>(std::chrono::system_clock::now().time_since_epoch()).count();
        const double cpu = thread_cpu_ms(pid);
        {
          std::lock_guard<std::mutex> hold(lock);
          samples.push_back({now, cpu});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }

  void stop() {
    running = false;
    if (worker.joinable()) worker.join();
  }

  // The running total at `at_ms`, read between the two samples around it.
  double total_at(double at_ms) {
    std::lock_guard<std::mutex> hold(lock);
    if (samples.empty()) return 0;
    auto next =
        std::lower_bound(samples.begin(), samples.end(), at_ms, [](const Sample& s, double t) { return s.at_ms < t; });
    if (next == samples.begin()) return next->cpu_ms;
    if (next == samples.end()) return samples.back().cpu_ms;
    const Sample& a = *(next - 1);
    const Sample& b = *next;
    const double f = b.at_ms > a.at_ms ? (at_ms - a.at_ms) / (b.at_ms - a.at_ms) : 0;
    return a.cpu_ms + (b.cpu_ms - a.cpu_ms) * f;
  }
};

double quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size())))];
}

struct Probe {
  WebKitWebView* view = nullptr;
  Sampler sampler;
  std::string step;
  int status = 1;
};

// The page's frames as "origin;start,gap;start,gap;..." (ms on the page's clock).
void summarise_frames(Probe& probe, const std::string& text) {
  std::vector<double> gaps, cpu;
  const auto semi = text.find(';');
  const double origin = std::atof(text.c_str());
  std::vector<std::pair<double, double>> frames;
  std::istringstream rest(semi == std::string::npos ? "" : text.substr(semi + 1));
  std::string item;
  while (std::getline(rest, item, ';')) {
    const auto comma = item.find(',');
    if (comma == std::string::npos) continue;
    frames.emplace_back(std::atof(item.c_str()), std::atof(item.c_str() + comma + 1));
  }
  for (size_t i = 0; i < frames.size(); ++i) {
    const double from = origin + frames[i].first;
    const double to = origin + (i + 1 < frames.size() ? frames[i + 1].first : frames[i].first + frames[i].second);
    gaps.push_back(frames[i].second);
    cpu.push_back(probe.sampler.total_at(to) - probe.sampler.total_at(from));
  }
  const auto over = [](const std::vector<double>& v) {
    return std::count_if(v.begin(), v.end(), [](double x) { return x > 50; });
  };
  double cpu_all = 0;
  for (double c : cpu) cpu_all += c;
  std::printf(
      "%s: frames %zu: longest stall per frame p50 %.1f ms, p95 %.1f, p99 %.1f, max %.1f; %ld frames over 50 ms\n",
      probe.step.c_str(), frames.size(), quantile(gaps, 0.5), quantile(gaps, 0.95), quantile(gaps, 0.99),
      quantile(gaps, 1.0), static_cast<long>(over(gaps)));
  std::printf(
      "%s: main thread on a processor per frame: mean %.1f ms, p50 %.1f, p95 %.1f, p99 %.1f, max %.1f; "
      "%ld frames with over 50 ms on a processor\n",
      probe.step.c_str(), frames.empty() ? 0.0 : cpu_all / static_cast<double>(frames.size()), quantile(cpu, 0.5),
      quantile(cpu, 0.95), quantile(cpu, 0.99), quantile(cpu, 1.0), static_cast<long>(over(cpu)));
}

// The page's messages: "memory LABEL" (print the web process's memory now),
// "note TEXT" (print it), "frames ..." (the scroll's record), "done".
void on_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto& probe = *static_cast<Probe*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  gchar* raw = jsc_value_to_string(value);
  const std::string message(raw);
  g_free(raw);
  if (message.rfind("memory ", 0) == 0) {
    std::printf("%s: web process %s: %s\n", probe.step.c_str(), message.c_str() + 7, memory_text().c_str());
  } else if (message.rfind("note ", 0) == 0) {
    std::printf("%s: %s\n", probe.step.c_str(), message.c_str() + 5);
  } else if (message.rfind("frames ", 0) == 0) {
    summarise_frames(probe, message.substr(7));
  } else if (message == "start") {
    const auto pids = web_processes();
    if (!pids.empty()) probe.sampler.start(pids.front());
  } else if (message == "done") {
    probe.status = 0;
    gtk_main_quit();
  }
  std::fflush(stdout);
}

gboolean on_timeout(gpointer) {
  std::fprintf(stderr, "web_scroll_probe: the page did not finish in time\n");
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

// asset://localhost/<percent-encoded path>: a local file, streamed from its
// descriptor as the shell's scheme serves the page's pictures (no checks:
// the probe's own files only).
void serve_file(WebKitURISchemeRequest* request, gpointer) {
  const gchar* path = webkit_uri_scheme_request_get_path(request);
  gchar* file = g_uri_unescape_string(path + 1, nullptr);
  const int fd = file ? open(file, O_RDONLY | O_CLOEXEC) : -1;
  g_free(file);
  if (fd < 0) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  GInputStream* stream = g_unix_input_stream_new(fd, TRUE);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, -1);
  webkit_uri_scheme_response_set_content_type(response, "image/jpeg");
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// The JPEG files of `folder`, as a script that hands their addresses to the
// page: file:// ones, or with `scheme` asset:// ones served by serve_file.
std::string thumbs_script(const std::string& folder, bool scheme) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0) names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  std::string script = "window.probeThumbs = [";
  for (const auto& name : names) {
    if (scheme) {
      gchar* escaped = g_uri_escape_string((folder + "/" + name).c_str(), nullptr, FALSE);
      script += std::string("\"asset://localhost/") + escaped + "\",";
      g_free(escaped);
    } else {
      script += "\"file://" + folder + "/" + name + "\",";
    }
  }
  return script + "];";
}

// The built style sheet, with its fonts' absolute addresses ("/assets/...")
// turned into the files beside it.
std::string style_text(const std::string& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string css = text.str();
  gchar* folder = g_path_get_dirname(file.c_str());
  const std::string from = "url(\"/assets/", to = std::string("url(\"file://") + folder + "/";
  g_free(folder);
  for (size_t at = css.find(from); at != std::string::npos; at = css.find(from, at + to.size())) {
    css.replace(at, from.size(), to);
  }
  return css;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 1100, height = 760;
  std::string thumbs, css, acceleration;
  bool scheme = false;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
      std::sscanf(argv[++i], "%dx%d", &width, &height);
    } else if (std::strcmp(argv[i], "--thumbs") == 0 && i + 1 < argc) {
      thumbs = argv[++i];
    } else if (std::strcmp(argv[i], "--scheme") == 0) {
      scheme = true;
    } else if (std::strcmp(argv[i], "--acceleration") == 0 && i + 1 < argc) {
      acceleration = argv[++i];
    } else if (std::strcmp(argv[i], "--css") == 0 && i + 1 < argc) {
      css = argv[++i];
    } else {
      positional.emplace_back(argv[i]);
    }
  }
  if (positional.empty()) {
    std::fprintf(stderr, "usage: web_scroll_probe [--size WxH] PAGE.html [QUERY]\n");
    return 2;
  }
  gtk_init(&argc, &argv);
  Probe probe;
  probe.step = positional.size() > 1 ? positional[1] : "";

  // The shell's web context and settings: one page, no memory cache of
  // earlier resources, the default rendering (accelerated compositing).
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  if (scheme) webkit_web_context_register_uri_scheme(context, "asset", serve_file, nullptr, nullptr);
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
  // The shell keeps the engine's default; "never" draws in software, to compare.
  if (acceleration == "never") {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  } else if (acceleration == "always") {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS);
  }
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  g_signal_connect(content, "script-message-received::probe", G_CALLBACK(on_message), &probe);
  webkit_user_content_manager_register_script_message_handler(content, "probe");
  if (!thumbs.empty()) {
    WebKitUserScript* script =
        webkit_user_script_new(thumbs_script(thumbs, scheme).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  if (!css.empty()) {
    WebKitUserStyleSheet* sheet =
        webkit_user_style_sheet_new(style_text(css).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                    WEBKIT_USER_STYLE_LEVEL_AUTHOR, nullptr, nullptr);
    webkit_user_content_manager_add_style_sheet(content, sheet);
    webkit_user_style_sheet_unref(sheet);
  }
  probe.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                                            "user-content-manager", content, nullptr));
  g_object_unref(settings);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(probe.view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);

  gchar* absolute = g_canonicalize_filename(positional[0].c_str(), nullptr);
  gchar* uri = g_filename_to_uri(absolute, nullptr, nullptr);
  std::string page = uri;
  if (positional.size() > 1) page += "?" + positional[1];
  std::printf("%s: window %dx%d, acceleration %s, %s\n", probe.step.c_str(), width, height,
              acceleration.empty() ? "default" : acceleration.c_str(), page.c_str());
  g_free(uri);
  g_free(absolute);
  webkit_web_view_load_uri(probe.view, page.c_str());

  g_timeout_add_seconds(1800, on_timeout, nullptr);
  gtk_main();
  probe.sampler.stop();
  g_object_unref(content);
  g_object_unref(context);
  return probe.status;
}
