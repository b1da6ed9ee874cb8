#include "shell/uri_schemes.h"

#include <fcntl.h>
#include <gio/gunixinputstream.h>
#include <libsoup/soup.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/os_error.h"
#include "shell/local_file_url.h"
#include "shell/page_policy.h"

namespace vallix {
namespace {

void finish_with_error(WebKitURISchemeRequest* request, GIOErrorEnum code, const std::string& text) {
  GError* error = g_error_new_literal(G_IO_ERROR, code, text.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

// vallix://localhost/<path>: the embedded interface, with the page's policy.
void serve_embedded_file(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto& assets = *static_cast<const EmbeddedAssets*>(user_data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::optional<EmbeddedFile> file = assets.find(path && *path ? path : "/");
  if (!file) {
    finish_with_error(request, G_IO_ERROR_NOT_FOUND, "the interface is not part of this build");
    return;
  }
  GInputStream* stream = g_memory_input_stream_new_from_bytes(file->bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(file->bytes)));
  webkit_uri_scheme_response_set_content_type(response, file->content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", std::string(kContentSecurityPolicy).c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// The type an image is shown as, from its name; WebKit sniffs images anyway.
std::string local_file_content_type(const std::string& path) {
  gboolean uncertain = FALSE;
  gchar* type = g_content_type_guess(path.c_str(), nullptr, 0, &uncertain);
  gchar* mime = type ? g_content_type_get_mime_type(type) : nullptr;
  std::string result = mime ? mime : "application/octet-stream";
  g_free(mime);
  g_free(type);
  return result;
}

// asset://localhost/<percent-encoded path>: a local file, streamed. Only
// regular files: the descriptor is opened without blocking (a FIFO with no
// writer would otherwise hang the open) and checked with fstat before a byte
// is read, so a FIFO, a device such as /dev/zero or a folder fails at once
// and the page's image error path runs.
void serve_local_file(WebKitURISchemeRequest* request, gpointer) {
  Expected<std::string> path = local_file_path_from_url(webkit_uri_scheme_request_get_uri(request));
  if (!path) {
    finish_with_error(request, G_IO_ERROR_INVALID_ARGUMENT, path.error());
    return;
  }
  int fd = open(path->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    int error = errno;
    finish_with_error(request, g_io_error_from_errno(error), os_error_text(error));
    return;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    finish_with_error(request, G_IO_ERROR_NOT_REGULAR_FILE, "not a regular file");
    return;
  }
  // A regular file ignores O_NONBLOCK; reads go through GIO's worker threads.
  GInputStream* stream = g_unix_input_stream_new(fd, TRUE);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(info.st_size));
  webkit_uri_scheme_response_set_content_type(response, local_file_content_type(*path).c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

}  // namespace

void register_uri_schemes(WebKitWebContext* context, const EmbeddedAssets& assets) {
  webkit_web_context_register_uri_scheme(context, std::string(kAppScheme).c_str(), serve_embedded_file,
                                         const_cast<EmbeddedAssets*>(&assets), nullptr);
  webkit_web_context_register_uri_scheme(context, std::string(kLocalFileScheme).c_str(), serve_local_file, nullptr,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Module scripts are fetched in CORS mode; the page's own scheme must take part in it.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, std::string(kAppScheme).c_str());
}

}  // namespace vallix
