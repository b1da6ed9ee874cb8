# Writes a C++ source that holds the bytes of one file, run at build time:
#   cmake -DINPUT=<file> -DOUTPUT=<source> -DSYMBOL=<name> -P EmbedFile.cmake
# The source defines `std::string_view <SYMBOL>()`, whose view covers exactly
# the file's bytes (a NUL follows them but is not part of the view).
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT} at build time; do not edit.\n"
  "#include <string_view>\n\n"
  "namespace {\nconstexpr char kBytes[] = {${bytes} '\\0'};\n}  // namespace\n\n"
  "std::string_view ${SYMBOL}() { return std::string_view(kBytes, ${byte_count}); }\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
