// export_project, peek_project and import_project through the dispatcher:
// their error texts and the state they leave.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "core/json/json_value.h"
#include "project/container_write.h"
#include "project/project_test_util.h"
#include "support/env_override.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace vallix {
namespace {

namespace fs = std::filesystem;
using testing::error_json;
using testing::TempDir;
using testing::TestApp;

// Nothing is escaped, so the text must hold no quotes or backslashes.
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Gives each test its own folder, an app whose data and cache folders lie inside it, and helpers
// that fill the scan state directly and send commands as JSON. Tests put photos under Pictures and
// pass that folder as the root, so the export can store relative paths.
class ProjectCommands : public ::testing::Test {
 protected:
  ProjectCommands() : env("XDG_DATA_HOME", dir / "data") { env.set("XDG_CACHE_HOME", dir / "cache"); }

  // Replaces the scan state without running a scan. The lock ends with this function, so a command
  // called afterwards can take it.
  void scan(std::vector<Record> records, std::vector<std::string> roots) {
    auto state = t.app.scan_state.lock();
    state->records = std::move(records);
    state->roots = std::move(roots);
  }
  // Writes a real file and describes it with a matching size, but leaves the hash and the
  // measurements unset. The record is not in the app until it is passed to scan.
  Record photo(const std::string& relative, const std::string& content = "photo") {
    Record r;
    r.photo.path = dir.write("Pictures/" + relative, content);
    r.photo.preview = r.photo.path;
    r.photo.size = content.size();
    return r;
  }
  // extra is pasted in before the closing brace, so it has to begin with a comma, as in
  // ,"password":"p".
  Reply export_to(const std::string& dest, const std::string& extra = "") {
    return t.call("export_project",
                  R"({"dest":)" + quoted(dest) + R"(,"mode":"project","threshold":10,"name":"n")" + extra + "}");
  }

  // The order of these members matters: env needs the folder's path, and the app is built once the
  // data folder is set. They are destroyed in reverse, so the app goes before its folder does.
  TempDir dir;
  testing::EnvOverride env;
  TestApp t;
};

// Each step mends the cause of the previous failure and so reaches the next check: no records, no
// root, no photo that may be exported, and at last a destination whose folder does not exist.
TEST_F(ProjectCommands, ExportFailures) {
  EXPECT_EQ(export_to(dir / "x").json, error_json("there is nothing to export yet"));
  scan({photo("a.jpg")}, {});
  EXPECT_EQ(export_to(dir / "x").json, error_json("this project has no scanned folder to be relative to"));
  Record library = photo("lib.jpg");
  // The photo lies under the root and its file exists; the library flag alone keeps it out of the
  // export.
  library.photo.library = true;
  scan({library}, {dir / "Pictures"});
  EXPECT_EQ(export_to(dir / "x").json, error_json("none of these photographs can be exported"));
  scan({photo("a.jpg")}, {dir / "Pictures"});
  EXPECT_EQ(export_to(dir / "no/such/folder/x.vallix").json,
            error_json("could not write the file: No such file or directory (os error 2)"));
  // The refused exports to "x" must not leave a file under the name with the extension added.
  EXPECT_FALSE(fs::exists(dir / "x.vallix"));
}

TEST_F(ProjectCommands, ExportWritesWholeFilesAndNeverReplacesWhenItRenamed) {
  scan({photo("a.jpg")}, {dir / "Pictures"});
  const std::string existing = dir.write("out.vallix", "the user's file");
  // dest "out" becomes out.vallix, which exists: it is not replaced.
  const Reply refused = export_to(dir / "out");
  EXPECT_EQ(refused.json, error_json("could not write the file: File exists (os error 17)"));
  EXPECT_EQ(testing::read_file(existing), "the user's file");
  // Chosen by its full name in the save dialog, it is replaced.
  EXPECT_TRUE(export_to(existing).ok);
  EXPECT_NE(testing::read_file(existing), "the user's file");
  // Sealed with an empty password.
  const Reply sealed = export_to(dir / "sealed.vallix", R"(,"password":"")");
  EXPECT_NE(sealed.json.find(R"("encrypted":true)"), std::string::npos) << sealed.json;
  // No temporary file is left beside the results.
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
}

TEST_F(ProjectCommands, PeekAnswers) {
  scan({photo("a.jpg")}, {dir / "Pictures"});
  // Sealed with a password that the peek below does not give: the mode, the photo count and the
  // encryption flag can be read without it.
  ASSERT_TRUE(t.call("export_project", R"({"dest":)" + quoted(dir / "t.vallix") +
                                           R"(,"mode":"thumbnails","threshold":10,"name":"n","password":"p"})")
                  .ok);
  EXPECT_EQ(t.call("peek_project", R"({"path":)" + quoted(dir / "t.vallix") + "}").json,
            R"({"encrypted":true,"has_thumbnails":true,"has_originals":false,"photos":1,"bytes":)" +
                std::to_string(fs::file_size(dir / "t.vallix")) + "}");
  // Damaged after its header: still peeks.
  std::string damaged = testing::read_file(dir / "t.vallix");
  // Changes the last byte of the body and then adds four more, so neither the content nor the
  // length matches the header now. Peeking has to work all the same, which shows that it does not
  // verify the body.
  damaged.back() ^= 1;
  damaged += "tail";
  dir.write("damaged.vallix", damaged);
  EXPECT_TRUE(t.call("peek_project", R"({"path":)" + quoted(dir / "damaged.vallix") + "}").ok);
  // Twenty bytes are too few for the header, so here even a peek fails.
  dir.write("short.vallix", damaged.substr(0, 20));
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {dir / "missing.vallix", "could not open the file: No such file or directory (os error 2)"},
      {dir.path(), "could not read the file: Is a directory (os error 21)"},
      {dir / "short.vallix", "the project header is malformed: truncated before the header ends"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(t.call("peek_project", R"({"path":)" + quoted(c.path) + "}").json, error_json(c.error)) << c.path;
}

TEST_F(ProjectCommands, FifoAndOversizedFilesAnswerAtOnce) {
  const std::string fifo = dir / "pipe.vallix";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a
  // blocking open would hang the test at this call.
  EXPECT_EQ(t.call("peek_project", R"({"path":)" + quoted(fifo) + "}").json,
            error_json("could not read the file: not a regular file"));
  EXPECT_EQ(t.call("import_project", R"({"path":)" + quoted(fifo) + "}").json,
            error_json("could not read the file: not a regular file"));
  // Not a measure of speed: a FIFO must not be read until a writer comes,
  // so allow a loaded machine generous room.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));

  // A sparse file: 8 GiB passes the size check (and fails on its content),
  // one byte more is refused before anything is read.
  const std::string big = dir / "big.vallix";
  for (const uint64_t size : {uint64_t{1} << 33, (uint64_t{1} << 33) + 1}) {
    // The file is emptied and then extended by truncate, which leaves a hole that reads as zeros
    // and takes up almost no disk space. That is why the 8 GiB file gets past the size check and
    // is then refused for its content.
    ASSERT_EQ(truncate(dir.write("big.vallix", "").c_str(), static_cast<off_t>(size)), 0);
    EXPECT_EQ(
        t.call("import_project", R"({"path":)" + quoted(big) + "}").json,
        error_json(size == uint64_t{1} << 33 ? "not a Vallix project file" : "this project file is too large to open"));
  }
}

TEST_F(ProjectCommands, FailedImportsLeaveTheScanAsItWas) {
  const Record before = photo("kept.jpg");
  scan({before}, {dir / "Pictures"});
  {
    auto state = t.app.scan_state.lock();
    // The trash record is part of what a failed import must leave alone, so there has to be one to
    // lose.
    state->trashed["123"] = {before};
  }
  const SecretText pw("pw");
  auto file = container::write_container(test::small_manifest(), {}, false, false, &pw);
  ASSERT_TRUE(file);
  const std::string sealed = dir.write("sealed.vallix", *file);
  // The first two cases fail on the password, null being answered just like a wrong one, and the
  // last two on reading the file. All run against the same app, so the state checked at the end
  // has been through every failure.
  const struct {
    std::string args;
    std::string error;
  } cases[] = {
      {R"({"path":)" + quoted(sealed) + R"(,"password":null})", "wrong password, or the file has been altered"},
      {R"({"path":)" + quoted(sealed) + R"(,"password":"PW"})", "wrong password, or the file has been altered"},
      {R"({"path":)" + quoted(dir / "none.vallix") + "}",
       "could not open the file: No such file or directory (os error 2)"},
      {R"({"path":)" + quoted(dir / "Pictures") + "}", "could not read the file: Is a directory (os error 21)"},
  };
  for (const auto& c : cases) EXPECT_EQ(t.call("import_project", c.args).json, error_json(c.error)) << c.args;
  auto state = t.app.scan_state.lock();
  EXPECT_EQ(state->records, std::vector<Record>{before});
  EXPECT_EQ(state->roots, std::vector<std::string>{dir / "Pictures"});
  EXPECT_EQ(state->trashed.size(), 1u);
}

TEST_F(ProjectCommands, UnsealedFileImportedWithAPassword) {
  auto file = container::write_container(test::small_manifest(), {}, false, false, nullptr);
  const std::string path = dir.write("plain.vallix", *file);
  const Reply reply = t.call("import_project", R"({"path":)" + quoted(path) + R"(,"password":"unused"})");
  // A password given for an unsealed file is ignored and encrypted stays false. Neither photo
  // exists on this machine, so both count as missing, yet the import succeeds.
  EXPECT_EQ(reply.json, R"({"name":"Trip","photos":2,"resolved":0,"relocated":0,"missing":2,"restored":0,)"
                        R"("kept_existing":0,"encrypted":false})");
  {
    // No file action touches a path the project named for a photo that is
    // not here.
    const std::string missing = "/home/u/Pictures/2024/IMG_0.JPG";
    // All the commands below must give this same text, with the path in front, so the missing
    // photo is noticed before any of them starts its own work.
    const std::string refused = error_json(missing + ": the photo is missing");
    EXPECT_EQ(t.call("trash_photos", R"({"paths":[")" + missing + "\"]}").json, refused);
    EXPECT_EQ(t.call("reveal_file", R"({"path":")" + missing + "\"}").json, refused);
    EXPECT_EQ(t.call("share_to_app", R"({"appPath":"true","paths":[")" + missing + "\"]}").json, refused);
    EXPECT_EQ(
        t.call("save_without_metadata", R"({"path":")" + missing + R"(","file":")" + missing + R"(","label":"clean"})")
            .json,
        refused);
    EXPECT_EQ(t.call("filter_preview", R"({"file":")" + missing + R"(","filter":"film","max":400})").json, refused);
    EXPECT_EQ(
        t.call("save_filtered", R"({"path":")" + missing + R"(","file":")" + missing + R"(","label":"Film"})").json,
        refused);
    EXPECT_EQ(t.call("crop_subject", R"({"file":")" + missing + "\"}").json, refused);
  }
  // Taken only after the last command, because the commands need this lock themselves.
  auto state = t.app.scan_state.lock();
  ASSERT_EQ(state->records.size(), 2u);
  // The path is the manifest's root joined to the entry's relative path. The entries carry no
  // extra, so the name comes from the end of the path and the preview is the path itself.
  EXPECT_EQ(state->records[0].photo.path, "/home/u/Pictures/2024/IMG_0.JPG");
  EXPECT_TRUE(state->records[0].photo.missing);
  EXPECT_EQ(state->records[0].photo.name, "IMG_0.JPG");
  EXPECT_EQ(state->records[0].photo.preview, state->records[0].photo.path);
  // The import has put the project's root in the scan state although no such folder was found.
  EXPECT_EQ(state->roots, std::vector<std::string>{"/home/u/Pictures"});
}

}  // namespace
}  // namespace vallix
