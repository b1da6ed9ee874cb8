// Reading the plain values the page sends with a shell operation (numbers,
// flags, texts, lists of texts) out of script values. Absent, undefined and
// null all read as "not given".
#pragma once

#include <jsc/jsc.h>

#include <optional>
#include <string>
#include <vector>

namespace vallix {

// A new reference to `object[name]`, or null when `object` is not an object
// or the member is undefined or null.
JSCValue* script_member(JSCValue* object, const char* name);

// The whole text of a string member, NUL characters included.
std::optional<std::string> script_text(JSCValue* object, const char* name);
std::optional<bool> script_flag(JSCValue* object, const char* name);
std::optional<double> script_number(JSCValue* object, const char* name);

// The members of an array value (new references); empty for a non-array.
std::vector<JSCValue*> script_array_items(JSCValue* array);
void release_script_values(std::vector<JSCValue*>& values);

}  // namespace vallix
