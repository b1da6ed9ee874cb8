/*
 * Pins down the JSON form of photos, records and photo lists, in both directions. A golden text
 * and the Photo it stands for serve as the base: the writing tests compare against it, and most
 * rejection cases replace one piece of it and expect a certain error. Structures are written as
 * objects, but the reader also takes them as arrays of values in member order. Random records then
 * check that what is written reads back equal and is written again as the same bytes.
 */
#include "core/photo_json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace vallix {
namespace {

// Member order is part of the expected text. Absent members of the photo itself are written as
// null, whereas absent ones inside measurements and bad_shot are left out, which is why bad_shot
// is `{}`.
const std::string kGolden =
    R"({"path":"/photos/a.jpg","name":"a.jpg","size":2048,"width":640,"height":480,"taken":1600000000,)"
    R"("blur":12.5,"preview":"/photos/a.jpg","thumb":null,"measurements":{"faces":0,"graphic":true},)"
    R"("bad_shot":{},"library":false,"missing":false,"lat":null,"lon":null,"preview_dims":null,"format":"JPG",)"
    R"("device":null,"colour":null,"kind":null,"video":false})";

// Has to stay in step with kGolden, as each is checked against the other; the members not set here
// appear there as null, false or `{}`.
Photo golden_photo() {
  Photo p;
  p.path = "/photos/a.jpg";
  p.name = "a.jpg";
  p.size = 2048;
  p.width = 640;
  p.height = 480;
  p.taken = 1600000000;
  p.blur = 12.5;
  p.preview = "/photos/a.jpg";
  p.measurements.faces = 0;
  p.measurements.graphic = true;
  p.format = "JPG";
  return p;
}

std::string write(const Photo& p) {
  std::string out;
  serialize_photo(p, out);
  return out;
}

// deserialize_photo stops behind the photo, so finish is needed to reject a text that goes on
// after it. The error of whichever step failed is passed on.
Expected<Photo> read(std::string_view text) {
  JsonReader r(text);
  auto p = deserialize_photo(r);
  if (!p) return p;
  if (auto end = r.finish(); !end) return std::move(end).take_error();
  return p;
}

// Changes the first occurrence. If the pattern is not there, replace throws for the position npos,
// so a case that no longer matches the golden text cannot pass unnoticed with that text unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

TEST(PhotoJson, WritesTheGoldenExampleByteForByte) {
  EXPECT_EQ(write(golden_photo()), kGolden);
  auto back = read(kGolden);
  ASSERT_TRUE(back) << back.error();
  EXPECT_EQ(*back, golden_photo());
}

TEST(PhotoJson, WritesAbsentAndNonFiniteValuesAsNull) {
  Photo p = golden_photo();
  // With nothing measured the object is empty: the default graphic is left out as well.
  p.measurements = {};
  // NaN is written as null and therefore reads back as an absent blur, so such a photo does not
  // come back equal to the one written.
  p.blur = std::nan("");
  p.taken = -5;
  p.format = "";
  const std::string text = write(p);
  EXPECT_NE(text.find(R"("taken":-5,"blur":null,)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("measurements":{},"bad_shot":{})"), std::string::npos);
  EXPECT_NE(text.find(R"("format":"")"), std::string::npos);
  auto back = read(text);
  ASSERT_TRUE(back) << back.error();
  EXPECT_FALSE(back->blur);
  EXPECT_EQ(back->taken, -5);

  // A colour that is not finite is written as no colour at all, so the photo
  // still reads back.
  p.colour = Colour{std::numeric_limits<float>::infinity(), 0.5f};
  EXPECT_NE(write(p).find(R"("colour":null)"), std::string::npos);
  ASSERT_TRUE(read(write(p)));
  p.colour = Colour{12.5f, 0.98f};
  EXPECT_NE(write(p).find(R"("colour":{"hue":12.5,"coverage":0.98})"), std::string::npos);
  p.preview_dims = std::pair<uint32_t, uint32_t>(1600, 1200);
  EXPECT_NE(write(p).find(R"("preview_dims":[1600,1200])"), std::string::npos);
}

TEST(PhotoJson, ReadsObjectsInAnyOrderWithUnknownMembers) {
  // Unknown members are skipped whatever their shape. The four measurements are given by position:
  // null for focus, 2.5 for face_sharpness, 0.25 and then 3 for faces; the members after them stay
  // absent. An integer is accepted where a double is expected, as blur shows.
  auto p = read(R"( { "video": true, "extra": [{"x": [1, {"y": null}]}, -1.5e3, "s"],
      "preview": "/p", "taken": -1, "height": 2, "width": 1, "size": 9, "name": "n", "path": "/n",
      "blur": 3, "measurements": [null, 2.5, 0.25, 3], "colour": [10, 0.5], "lat": null } )");
  ASSERT_TRUE(p) << p.error();
  EXPECT_TRUE(p->video);
  EXPECT_EQ(p->taken, -1);
  EXPECT_EQ(p->blur, 3.0);
  EXPECT_EQ(p->measurements.face_sharpness, 2.5);
  EXPECT_EQ(p->measurements.faces, 3);
  EXPECT_FALSE(p->measurements.focus);
  EXPECT_EQ(p->colour, (Colour{10.f, 0.5f}));
  // A missing format is an empty text, while a missing kind is no value.
  EXPECT_EQ(p->format, "");
  EXPECT_FALSE(p->kind);
}

TEST(PhotoJson, ArrayForm) {
  // All 21 members by position. Just the last one, video, may be left off and is then false; 19
  // values are too few, although the message still asks for 21.
  const std::string values21 =
      R"(["/a","a",1,2,3,4,null,"/a",null,{},{},false,false,null,null,null,"JPG",null,null,"CR3",true])";
  auto p = read(values21);
  ASSERT_TRUE(p) << p.error();
  EXPECT_EQ(p->kind, "CR3");
  EXPECT_TRUE(p->video);
  const std::string values20 = replaced(values21, ",true]", "]");
  auto p20 = read(values20);
  ASSERT_TRUE(p20) << p20.error();
  EXPECT_FALSE(p20->video);
  const std::string values19 = replaced(values20, ",\"CR3\"]", "]");
  EXPECT_EQ(read(values19).error(),
            "invalid length 19, expected struct Photo with 21 elements at line 1 column " +
                std::to_string(values19.size()));
  // The column is that of the closing bracket, where the reader finds that the values have run
  // out.
  EXPECT_EQ(read(R"(["/a","a",1])").error(),
            "invalid length 3, expected struct Photo with 21 elements at line 1 column 12");
  // The surplus value is reported at its own first byte, which is the last but one of the text.
  const std::string values22 = replaced(values21, ",true]", ",true,1]");
  EXPECT_EQ(read(values22).error(),
            "trailing characters at line 1 column " + std::to_string(values22.size() - 1));
}

// Errors are compared up to the length of the expected text, so a case may leave out the position.
// When several members are missing, the first in member order is named: `{}` lacks nearly
// everything but reports path. A repeated member is refused as soon as its second key has been
// read, which for name is column 45. Null is accepted for optional values but not for graphic, for
// a whole structure or for the members of a colour.
TEST(PhotoJson, RejectsWhatTheRecordCannotHold) {
  struct Case {
    std::string text;
    std::string error;  // prefix
  } cases[] = {
      {"null", "invalid type: unit value, expected struct Photo at line 1 column 4"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"{}", "missing field `path` at line 1 column 2"},
      {replaced(kGolden, R"("path":"/photos/a.jpg",)", ""), "missing field `path` at line 1 column"},
      {replaced(kGolden, R"("name":"a.jpg","size":2048,)", ""), "missing field `name`"},
      {replaced(kGolden, R"("name":"a.jpg",)", R"("name":"a.jpg","name":"b",)"),
       "duplicate field `name` at line 1 column 45"},
      {replaced(kGolden, R"("size":2048)", R"("size":-1)"), "invalid value: integer `-1`, expected u64"},
      {replaced(kGolden, R"("faces":0)", R"("faces":70000)"),
       "invalid value: integer `70000`, expected u16"},
      {replaced(kGolden, R"("width":640)", R"("width":1.5)"),
       "invalid type: floating point `1.5`, expected u32"},
      {replaced(kGolden, R"("taken":1600000000)", R"("taken":"x")"),
       "invalid type: string \"x\", expected i64"},
      {replaced(kGolden, R"("blur":12.5)", R"("blur":"x")"), "invalid type: string \"x\", expected f64"},
      {replaced(kGolden, R"("path":"/photos/a.jpg")", R"("path":7)"),
       "invalid type: integer `7`, expected a string at line 1 column 9"},
      {replaced(kGolden, R"("library":false)", R"("library":0)"),
       "invalid type: integer `0`, expected a boolean"},
      {replaced(kGolden, R"("measurements":{"faces":0,"graphic":true})", R"("measurements":null)"),
       "invalid type: unit value, expected struct Measurements"},
      {replaced(kGolden, R"("measurements":{"faces":0,"graphic":true})", R"("measurements":{"graphic":null})"),
       "invalid type: unit value, expected a boolean"},
      {replaced(kGolden, R"("measurements":{"faces":0,"graphic":true})", R"("measurements":[1,2,3,4,5,6,7,8,true,9])"),
       "trailing characters"},
      {replaced(kGolden, R"("bad_shot":{})", R"("bad_shot":null)"),
       "invalid type: unit value, expected struct BadShot"},
      {replaced(kGolden, R"("bad_shot":{})", R"("bad_shot":{"faces":1,"faces":1})"),
       "duplicate field `faces`"},
      {replaced(kGolden, R"("colour":null)", R"("colour":{"hue":10.5})"), "missing field `coverage`"},
      {replaced(kGolden, R"("colour":null)", R"("colour":{})"), "missing field `hue`"},
      {replaced(kGolden, R"("colour":null)", R"("colour":[1])"),
       "invalid length 1, expected struct Colour with 2 elements"},
      {replaced(kGolden, R"("colour":null)", R"("colour":[1,2,3])"), "trailing characters"},
      {replaced(kGolden, R"("colour":null)", R"("colour":{"hue":null,"coverage":1})"),
       "invalid type: unit value, expected f32"},
      {replaced(kGolden, R"("colour":null)", R"("colour":"red")"),
       "invalid type: string \"red\", expected struct Colour"},
      {replaced(kGolden, R"("preview_dims":null)", R"("preview_dims":[640])"),
       "invalid length 1, expected an array of length 2"},
      {replaced(kGolden, R"("preview_dims":null)", R"("preview_dims":[1,2,3])"), "trailing characters"},
      {replaced(kGolden, R"("preview_dims":null)", R"("preview_dims":{})"),
       "invalid type: map, expected an array of length 2"},
      {replaced(kGolden, R"("video":false})", R"("video":false,})"), "trailing comma"},
      {replaced(kGolden, R"("video":false})", R"("video":false)"), "EOF while parsing an object"},
      {replaced(kGolden, R"("video":false)", R"(1:false)"), "key must be a string"},
      {replaced(kGolden, R"("video":false)", R"("video" false)"), "expected `:`"},
      {replaced(kGolden, R"(,"video":false)", R"( "video":false)"), "expected `,` or `}`"},
  };
  for (const auto& c : cases) {
    auto p = read(c.text);
    ASSERT_FALSE(p) << c.text;
    EXPECT_EQ(p.error().substr(0, c.error.size()), c.error) << c.text << "\n" << p.error();
  }
}

// A random photo with every optional part present or absent and texts that
// need every kind of escape.
Photo random_photo(std::mt19937_64& rng) {
  // Takes a single bit, so each optional part is present in about half of the photos.
  auto coin = [&] { return (rng() & 1) != 0; };
  // Random bits reach tiny and huge values that a range of round numbers would miss. Infinities
  // and NaN are drawn again, since they would be written as null and break the comparison. About
  // half of the results are replaced by plain multiples of 1/8, such as 12.5.
  auto any_double = [&] {
    for (;;) {
      double d = std::bit_cast<double>(rng());
      if (std::isfinite(d)) return coin() ? d : static_cast<double>(static_cast<int64_t>(rng() % 100000)) / 8;
    }
  };
  // Works like any_double, but the plain values are thousandths between 0 and 0.999, whose
  // shortest texts have few digits.
  auto any_float = [&] {
    for (;;) {
      float f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
      if (std::isfinite(f)) return coin() ? f : static_cast<float>(rng() % 1000) / 1000.0f;
    }
  };
  // Joins 0 to 7 pieces, so empty texts occur too. The pieces mix characters that need an escape
  // with ones that must stay as they are, such as DEL and characters of several bytes.
  auto any_text = [&] {
    static const char* pieces[] = {"a", "/", "\"", "\\", "\n", "\x01", "\x7f", "\xC3\xA9", "\xF0\x9F\x98\x80", " ", "photo"};
    std::string s;
    const size_t n = rng() % 8;
    for (size_t i = 0; i < n; ++i) s += pieces[rng() % std::size(pieces)];
    return s;
  };
  auto maybe_text = [&]() -> std::optional<std::string> {
    if (coin()) return any_text();
    return std::nullopt;
  };
  Photo p;
  p.path = any_text();
  p.name = any_text();
  p.size = rng();
  p.width = static_cast<uint32_t>(rng());
  p.height = static_cast<uint32_t>(rng());
  // The conversion from 64 random bits gives times before zero as well.
  p.taken = static_cast<int64_t>(rng());
  if (coin()) p.blur = any_double();
  p.preview = any_text();
  p.thumb = maybe_text();
  Measurements& m = p.measurements;
  if (coin()) m.focus = any_double();
  if (coin()) m.face_sharpness = any_double();
  if (coin()) m.soft_share = any_float();
  if (coin()) m.faces = static_cast<uint16_t>(rng());
  if (coin()) m.faces_closed = static_cast<uint16_t>(rng());
  if (coin()) m.closed_eyes = any_float();
  if (coin()) m.underexposed = any_float();
  if (coin()) m.overexposed = any_float();
  // A plain flag and not an optional: when it is false and left out of the text, the reader has to
  // restore false.
  m.graphic = coin();
  BadShot& b = p.bad_shot;
  if (coin()) b.blur = any_float();
  if (coin()) b.closed_eyes = any_float();
  if (coin()) b.underexposed = any_float();
  if (coin()) b.overexposed = any_float();
  if (coin()) b.faces = static_cast<uint16_t>(rng());
  if (coin()) b.faces_closed = static_cast<uint16_t>(rng());
  p.library = coin();
  p.missing = coin();
  // Both coordinates are set together or not at all.
  if (coin()) {
    p.lat = any_double();
    p.lon = any_double();
  }
  if (coin()) p.preview_dims = std::pair<uint32_t, uint32_t>(static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng()));
  p.format = any_text();
  p.device = maybe_text();
  if (coin()) p.colour = Colour{any_float(), any_float()};
  p.kind = maybe_text();
  p.video = coin();
  return p;
}

TEST(PhotoJson, RandomRecordsRoundTripExactly) {
  // The fixed seed makes the generator repeat its sequence, so a failure can be reproduced.
  std::mt19937_64 rng(20240611);
  for (int i = 0; i < 10000; ++i) {
    Record record;
    record.photo = random_photo(rng);
    // Sixty-four copies of one letter from a to f.
    if (rng() & 1) record.sha = std::string(64, 'a' + static_cast<char>(rng() % 6));
    if (rng() & 1) record.phash = (u128{rng()} << 64) | rng();
    // The middle and last values are the smallest and the largest that 128 bits hold.
    if (rng() & 1) record.turned = std::array<u128, 3>{(u128{rng()} << 64) | rng(), 0, ~u128{0}};
    std::string first;
    serialize_record(record, first);
    JsonReader reader(first);
    auto back = deserialize_record(reader);
    ASSERT_TRUE(back) << back.error() << "\n" << first;
    ASSERT_TRUE(reader.finish());
    ASSERT_TRUE(*back == record) << first;
    // Writing again catches what the comparison above cannot: -0.0 equals 0.0 but has another
    // text.
    std::string second;
    serialize_record(*back, second);
    ASSERT_EQ(first, second);
  }
}

TEST(RecordJson, FormAndReaderRules) {
  Record record;
  record.photo = golden_photo();
  // All bits set is the longest number the field can hold, 39 digits, and must not be written as
  // floating point.
  record.phash = ~u128{0};
  std::string text;
  serialize_record(record, text);
  // An absent sha is written as null, but an absent turned is left out altogether.
  EXPECT_EQ(text, R"({"photo":)" + kGolden + R"(,"sha":null,"phash":340282366920938463463374607431768211455})");

  auto read_record = [](const std::string& t) {
    JsonReader r(t);
    return deserialize_record(r);
  };
  // Three values are enough, as turned may be missing at the end; two are not, although the
  // message speaks of 4.
  auto array_form = read_record("[" + kGolden + ",\"ab\",5]");
  ASSERT_TRUE(array_form) << array_form.error();
  EXPECT_EQ(array_form->sha, "ab");
  EXPECT_FALSE(array_form->turned);
  EXPECT_EQ(read_record("[" + kGolden + ",null]").error().substr(0, 56),
            "invalid length 2, expected struct Record with 4 elements");
  // Apart from photo every member is optional and unknown ones are skipped.
  auto only_photo = read_record(R"({"x":1,"photo":)" + kGolden + "}");
  ASSERT_TRUE(only_photo);
  EXPECT_FALSE(only_photo->sha || only_photo->phash || only_photo->turned);
  EXPECT_EQ(read_record(R"({"photo":)" + kGolden + R"(,"phash":-1})").error().substr(0, 19), "number out of range");
  EXPECT_EQ(read_record(R"({"photo":)" + kGolden + R"(,"turned":[1,2]})").error().substr(0, 47),
            "invalid length 2, expected an array of length 3");
  // A member that is present does not help if photo is missing; the error comes at the closing
  // brace, byte 12.
  EXPECT_EQ(read_record(R"({"sha":null})").error(), "missing field `photo` at line 1 column 12");
}

TEST(PhotoList, IsACompactArrayOfPhotos) {
  std::string out;
  write_photo_list({}, out);
  EXPECT_EQ(out, "[]");
  Photo a;
  a.path = a.preview = "/a.jpg";
  out.clear();
  write_photo_list({a, a}, out);
  ASSERT_EQ(out.front(), '[');
  // Two brackets and one comma are 3 bytes, and the rest is the same photo twice, so half of size
  // - 3 is the length of one.
  const std::string one = out.substr(1, (out.size() - 3) / 2);
  EXPECT_EQ(out, "[" + one + "," + one + "]");
  EXPECT_EQ(one.rfind(R"({"path":"/a.jpg",)", 0), 0u);
}

// Long lists are written in runs side by side: the text must still be every
// photo in order, also across the runs' seams and with appending to a text.
TEST(PhotoList, LongListIsEveryPhotoInOrder) {
  // The counts lie just below, at and just above 512, and 1537 is 3 * 512 + 1, which leaves a
  // single photo over after three full blocks of 512.
  for (const size_t count : {size_t{511}, size_t{512}, size_t{513}, size_t{1537}}) {
    std::vector<Photo> photos(count);
    std::string expected = "head[";
    for (size_t i = 0; i < count; ++i) {
      // Path and size both depend on the index, so a photo that is lost, repeated or out of place
      // changes the text.
      photos[i].path = photos[i].preview = "/p/" + std::to_string(i) + ".jpg";
      photos[i].size = i * 7;
      if (i) expected += ',';
      serialize_photo(photos[i], expected);
    }
    expected += ']';
    std::string out = "head";
    write_photo_list(photos, out);
    EXPECT_EQ(out, expected) << count << " photos";
  }
}

}  // namespace
}  // namespace vallix
