// The JSON form of a photo: what the page receives for every photo and what
// the scan cache stores for every file.
//
// Writing is compact, with all 21 keys of `Photo` in declared order and an
// absent value written as null; `measurements` and `bad_shot` list only their
// present parts. Reading accepts the object form (members in any order,
// unknown members skipped, repeated members refused) and the array form (the
// values in key order), and fails with the strict reader's texts and
// positions.
#pragma once

#include <string>
#include <vector>

#include "core/expected.h"
#include "core/json/json_reader.h"
#include "core/photo.h"

namespace vallix {

// Appends the photo's JSON object to `out`. Never fails: every value has a
// form (non-finite floats are written as null; a colour that is not finite as
// a whole null).
void serialize_photo(const Photo& photo, std::string& out);

// Appends [photo,photo,...] in the photos' JSON form.
void write_photo_list(const std::vector<Photo>& photos, std::string& out);

// Reads one photo at the reader's position.
Expected<Photo> deserialize_photo(JsonReader& reader);

// A record as the scan cache keeps it: {"photo":...,"sha":...,"phash":...,
// "turned":[a,b,c]}. "sha" and "phash" are written as null when absent;
// "turned" is left out when absent. 128-bit hashes are plain integers.
void serialize_record(const Record& record, std::string& out);
Expected<Record> deserialize_record(JsonReader& reader);

}  // namespace vallix
