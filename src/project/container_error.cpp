// Texts of the project file errors. See container_error.h.
#include "project/container_error.h"

namespace vallix::container {

// Turns an error kind and its values into the text users see. The helpers below fill a
// ContainerError and pass it through container_failure, so the wording is chosen in this one
// switch. The kind itself does not survive: callers receive an Error holding only the text.
std::string error_message(const ContainerError& error) {
  switch (error.kind) {
    case ErrorKind::not_a_project:
      return "not a Vallix project file";
    case ErrorKind::newer_version:
      // A file of format 3 reads "(format 3, this build reads up to 1)".
      return "this project was made by a newer Vallix (format " + std::to_string(error.found) +
             ", this build reads up to " + std::to_string(kFormatVersion) + ")";
    case ErrorKind::malformed_header:
      return "the project header is malformed: " + error.detail;
    case ErrorKind::malformed_data:
      return "the project data is malformed: " + error.detail;
    case ErrorKind::altered:
      return "wrong password, or the file has been altered";
    case ErrorKind::damaged:
      return "the file is damaged and cannot be trusted";
    case ErrorKind::unsafe_path:
      return "the project names a file path that is not safe to use";
    case ErrorKind::implausible:
      return "the file declares more data than is plausible (limit " + std::to_string(error.limit) + " bytes)";
    case ErrorKind::unreadable:
      return "the project data could not be read";
  }
  // Covers a kind value outside the named ones, for which the switch returns nothing.
  return "the project data could not be read";
}

Error container_failure(const ContainerError& error) { return Error{error_message(error)}; }

Error header_malformed(std::string detail) {
  return container_failure({ErrorKind::malformed_header, 0, 0, std::move(detail)});
}

Error data_malformed(std::string detail) {
  return container_failure({ErrorKind::malformed_data, 0, 0, std::move(detail)});
}

// The fields are set by position: kind, found, limit, detail. The limit must stay third, or the
// message would report 0.
Error implausible(uint64_t limit) { return container_failure({ErrorKind::implausible, 0, limit, {}}); }

Error failure_of(ErrorKind kind) { return container_failure({kind, 0, 0, {}}); }

}  // namespace vallix::container
