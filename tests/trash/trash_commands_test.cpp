// The four trash commands as the page calls them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include <gtest/gtest.h>

#include "core/json/json_value.h"
#include "core/os_error.h"
#include "trash/manifest.h"
#include "trash/trash_folder.h"
#include "trash/trash_photos.h"
#include "trash/undo_trash.h"
#include "trash_fixture.h"

namespace vallix {
namespace {

using testing::error_json;
using testing::exists_no_follow;
using testing::OtherFileSystemDir;
using testing::read_file;
using testing::sha_of;
using testing::TrashFixture;

// Joins the paths without escaping, which is enough for names free of quotes and backslashes. An
// empty list gives {"paths":[]}, the request for a batch of nothing.
std::string paths_json(const std::vector<std::string>& paths) {
  std::string out = "{\"paths\":[";
  for (size_t i = 0; i < paths.size(); ++i) out += (i ? ",\"" : "\"") + paths[i] + "\"";
  return out + "]}";
}

// Uses EXPECT because ASSERT needs a function returning void. A refused call therefore marks the
// test as failed and carries on, with "" as the id when the reply has no batch_id.
std::string batch_of(const Reply& reply) {
  EXPECT_TRUE(reply.ok) << reply.json;
  auto v = JsonValue::parse(reply.json);
  return v && v->find("batch_id") ? v->find("batch_id")->as_string() : "";
}

// The id goes in verbatim, so a caller must write any JSON escape itself. The request spells the
// key batchId, while replies spell it batch_id.
std::string undo_args(const std::string& id) { return "{\"batchId\":\"" + id + "\"}"; }

// Keeps the order of the records, so comparing its result checks their order as well as which ones
// are there.
std::vector<std::string> record_paths(const std::vector<Record>& records) {
  std::vector<std::string> paths;
  for (const Record& r : records) paths.push_back(r.photo.path);
  return paths;
}

TEST(TrashCommands, TrashListAndUndoRoundTrip) {
  TrashFixture f;
  const std::string keep = f.photo("keep.jpg");
  const std::string a = f.photo("2023/IMG_1.jpg", "first");
  const std::string b = f.photo("2024/IMG_1.jpg", "second photo");
  // photo() appends its record, so back() is b. Only b gets a preview apart from the photo; a
  // keeps its own path as preview, which the manifest stores as nullopt.
  f.state().lock()->records.back().photo.preview = "/cache/previews/b.jpg";
  const std::string sha_a = sha_of(a), sha_b = sha_of(b);

  // Asks for b before a, the reverse of the scan order, to tell the two orders apart. Both files
  // are called IMG_1.jpg, so only the index prefix of the stored name keeps them separate in the
  // one batch folder.
  const Reply trashed = f.t.call("trash_photos", paths_json({b, a}));
  const std::string id = batch_of(trashed);
  // The id is a time in milliseconds, 13 digits long, and list_trash repeats it as the number in
  // "when". ASSERT, because every path below is built from it.
  ASSERT_TRUE(std::regex_match(id, std::regex("[0-9]{13}"))) << id;
  EXPECT_EQ(trashed.json, "{\"batch_id\":\"" + id + "\",\"count\":2}");
  EXPECT_FALSE(exists_no_follow(a));
  EXPECT_FALSE(exists_no_follow(b));
  {
    // The block ends the hold on the scan state before the later commands run; undo_trash has to
    // change this same state.
    auto state = f.state().lock();
    EXPECT_EQ(record_paths(state->records), std::vector<std::string>{keep});
    // Kept in their former scan order, not in the order of the request.
    EXPECT_EQ(record_paths(state->trashed.at(id)), (std::vector<std::string>{a, b}));
  }
  const std::string folder = f.trash() + "/" + id;
  // The manifest follows the request: b is entry 0 and a is entry 1, each with its original path,
  // stored name and optional preview.
  EXPECT_EQ(read_file(folder + "/manifest.json"),
            manifest_text({{b, "0_IMG_1.jpg", "/cache/previews/b.jpg"}, {a, "1_IMG_1.jpg", std::nullopt}}));

  const Reply listed = f.t.call("list_trash");
  // The sizes are the lengths of the contents: "second photo" is 12 bytes and "first" is 5, 17 in
  // all. With no preview in the manifest, a shows its stored file instead, since its old path no
  // longer exists.
  EXPECT_EQ(listed.json, "[{\"batch_id\":\"" + id + "\",\"when\":" + id + ",\"photos\":[" + "{\"stored_path\":\"" +
                             folder +
                             "/0_IMG_1.jpg\",\"preview\":\"/cache/previews/b.jpg\","
                             "\"original\":\"" +
                             b + "\",\"name\":\"IMG_1.jpg\",\"size\":12}," + "{\"stored_path\":\"" + folder +
                             "/1_IMG_1.jpg\",\"preview\":\"" + folder + "/1_IMG_1.jpg\",\"original\":\"" + a +
                             "\",\"name\":\"IMG_1.jpg\",\"size\":5}" + "],\"bytes\":17}]");

  EXPECT_EQ(f.t.call("undo_trash", undo_args(id)).json, "2");
  EXPECT_EQ(sha_of(a), sha_a);
  EXPECT_EQ(sha_of(b), sha_b);
  EXPECT_FALSE(exists_no_follow(folder));
  auto state = f.state().lock();
  // The records come back in scan order, a then b, although the manifest names b first.
  EXPECT_EQ(record_paths(state->records), (std::vector<std::string>{keep, a, b}));
  EXPECT_TRUE(state->trashed.empty());
}

// An undo must not overwrite what now stands at the photo's place. The photo, its listing and its
// record all stay with the batch, so the undo can be tried again.
TEST(TrashCommands, UndoOntoAnOccupiedPlaceKeepsThePhotoInTheTrash) {
  TrashFixture f;
  const std::string a = f.photo("a.jpg", "the photo");
  const std::string id = batch_of(f.t.call("trash_photos", paths_json({a})));
  f.photos_dir.write("photos/a.jpg", "a new file with the same name");

  // The number after the colon counts the photos that stayed in the trash.
  EXPECT_EQ(f.t.call("undo_trash", undo_args(id)).json, error_json("not_restored:1"));
  EXPECT_EQ(read_file(a), "a new file with the same name");
  EXPECT_EQ(read_file(f.trash() + "/" + id + "/0_a.jpg"), "the photo");
  EXPECT_NE(f.t.call("list_trash").json.find("0_a.jpg"), std::string::npos);
  EXPECT_EQ(f.state().lock()->trashed.at(id).size(), 1u);

  // Once the place is free again, the same batch goes back, record and all.
  ASSERT_EQ(unlink(a.c_str()), 0);
  EXPECT_EQ(f.t.call("undo_trash", undo_args(id)).json, "1");
  EXPECT_EQ(read_file(a), "the photo");
  EXPECT_EQ(record_paths(f.state().lock()->records), std::vector<std::string>{a});
}

// A move between file systems stopped after its copy was in place, before
// the source was removed, leaves the photo both at its place and in the
// trash: the undo finds it back already and lets the stored copy go. Only
// the very same bytes in a plain file count; anything else keeps the photo
// in the trash.
TEST(TrashCommands, UndoFindsThePhotoAlreadyBackAtItsPlace) {
  // Each case puts something at the photo's old place between the trash and the undo. "THE PHOTO"
  // is as long as "the photo", 9 bytes, so comparing sizes would not tell them apart. The symbolic
  // link reads as the same bytes, but removing the stored file would leave it dangling and lose
  // the photo.
  struct Case {
    const char* name;
    std::function<void(const std::string& place, const std::string& stored)> occupy;
    bool back;
  } cases[] = {
      {"the same bytes",
       [](const std::string& place, const std::string& stored) { std::filesystem::copy_file(stored, place); }, true},
      {"a hard link of the stored file",
       [](const std::string& place, const std::string& stored) { std::filesystem::create_hard_link(stored, place); },
       true},
      {"other bytes of the same length",
       [](const std::string& place, const std::string&) { std::ofstream(place) << "THE PHOTO"; }, false},
      {"a link to the stored file",
       [](const std::string& place, const std::string& stored) { std::filesystem::create_symlink(stored, place); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case, so that no file or record of one case reaches the next.
    TrashFixture f;
    const std::string a = f.photo("a.jpg", "the photo");
    const std::string id = batch_of(f.t.call("trash_photos", paths_json({a})));
    const std::string stored = f.trash() + "/" + id + "/0_a.jpg";
    c.occupy(a, stored);

    const Reply undone = f.t.call("undo_trash", undo_args(id));
    // A photo found already back counts as restored, just like one that was moved.
    EXPECT_EQ(undone.json, c.back ? "1" : error_json("not_restored:1"));
    EXPECT_EQ(exists_no_follow(stored), !c.back);
    if (c.back) {
      EXPECT_EQ(read_file(a), "the photo");
      EXPECT_FALSE(exists_no_follow(f.trash() + "/" + id));
      EXPECT_EQ(record_paths(f.state().lock()->records), std::vector<std::string>{a});
    } else {
      EXPECT_EQ(read_file(stored), "the photo");
    }
  }
}

// The undo has only the manifest on disk to go by here, as the records of a batch live in the
// memory of the app that trashed it.
TEST(TrashCommands, AfterARestartUndoPutsTheFilesBackWithoutRecords) {
  TrashFixture f;
  const std::string a = f.photo("deep/folder/a.jpg", "photo a");
  const std::string id = batch_of(f.t.call("trash_photos", paths_json({a})));
  // The folder the photo came from is gone meanwhile: it is made again.
  std::filesystem::remove_all(f.photos_dir / "photos/deep");

  // A second app with a scan state of its own. It finds the same trash because f is still alive
  // and keeps XDG_DATA_HOME pointing at its data folder.
  testing::TestApp restarted;
  EXPECT_NE(restarted.call("list_trash").json.find(id), std::string::npos);
  EXPECT_EQ(restarted.call("undo_trash", undo_args(id)).json, "1");
  EXPECT_EQ(read_file(a), "photo a");
  EXPECT_TRUE(restarted.app.scan_state.lock()->records.empty());
  EXPECT_EQ(restarted.call("list_trash").json, "[]");
}

TEST(TrashCommands, BatchIdsThatAreRefused) {
  TrashFixture f;
  // Only plain digits pass. "12a" and "+12" are here because a lenient number parser would accept
  // them; the four backslashes reach the command as one, after C++ and JSON each halve them.
  for (const char* id : {"a/b", "a\\\\b", "..", "1..2", "x..y", "", "abc", "12a", "+12", "1 2", "1-2"})
    EXPECT_EQ(f.t.call("undo_trash", undo_args(id)).json, error_json("invalid batch id")) << id;
  // All digits, so the id passes the check, and the error comes from the file system instead:
  // there is no such batch folder.
  EXPECT_EQ(f.t.call("undo_trash", undo_args("123")).json, error_json(os_error_text(ENOENT)));
}

TEST(TrashCommands, EmptyTrashRepliesTheBytesOfWhatItDeleted) {
  TrashFixture f;
  EXPECT_EQ(f.t.call("list_trash").json, "[]");
  // With no batch made yet, listing and emptying give an empty result, not an error.
  EXPECT_EQ(f.t.call("empty_trash").json, "0");

  const std::string a = f.photo("a.jpg", std::string(1000, 'a'));
  const std::string b = f.photo("b.jpg", std::string(234, 'b'));
  const std::string c = f.photo("c.jpg", std::string(10, 'c'));
  const std::string first = batch_of(f.t.call("trash_photos", paths_json({a, b})));
  const std::string second = batch_of(f.t.call("trash_photos", paths_json({c})));
  ASSERT_NE(first, second);
  // A batch of nothing and a batch whose files were deleted by hand are not
  // listed, and emptying leaves them alone.
  const std::string none = batch_of(f.t.call("trash_photos", paths_json({})));
  EXPECT_EQ(read_file(f.trash() + "/" + none + "/manifest.json"), "[]");
  const std::string d = f.photo("d.jpg");
  const std::string gone = batch_of(f.t.call("trash_photos", paths_json({d})));
  // Removes the stored file but leaves the manifest, so the batch still names a photo that is no
  // longer there.
  ASSERT_EQ(unlink((f.trash() + "/" + gone + "/0_d.jpg").c_str()), 0);

  const auto listed = JsonValue::parse(f.t.call("list_trash").json);
  ASSERT_EQ(listed->items().size(), 2u);
  EXPECT_EQ(listed->items()[0].find("batch_id")->as_string(), second);  // newest first

  // 1000 + 234 + 10 bytes, from the two batches that still hold their files.
  EXPECT_EQ(f.t.call("empty_trash").json, "1244");
  EXPECT_FALSE(exists_no_follow(f.trash() + "/" + first));
  EXPECT_FALSE(exists_no_follow(f.trash() + "/" + second));
  EXPECT_TRUE(exists_no_follow(f.trash() + "/" + none));
  EXPECT_TRUE(exists_no_follow(f.trash() + "/" + gone));
  // The record of d is dropped too, although the folder of its batch stays on disk.
  EXPECT_TRUE(f.state().lock()->trashed.empty());
  EXPECT_EQ(f.t.call("list_trash").json, "[]");
  // Putting back a batch of nothing only removes its folder.
  EXPECT_EQ(f.t.call("undo_trash", undo_args(none)).json, "0");
  EXPECT_FALSE(exists_no_follow(f.trash() + "/" + none));
}

// Every path has to be checked before the first move: in two cases a good photo comes ahead of the
// refused one and must still be in place afterwards.
TEST(TrashCommands, RefusalsTouchNoFile) {
  TrashFixture f;
  const std::string a = f.photo("a.jpg");
  const std::string lib = f.photo("lib.jpg");
  const std::string missing = f.photo("missing.jpg");
  std::filesystem::create_directory(f.photos_dir / "photos/folder.jpg");
  const std::string folder = f.photos_dir / "photos/folder.jpg";
  {
    auto state = f.state().lock();
    // The indexes follow the order of the photo() calls: 0 is a, 1 is lib, 2 is missing. That last
    // file does exist on disk, so its refusal comes from the flag alone.
    state->records[1].photo.library = true;
    state->records[2].photo.missing = true;
    // The directory needs a record of its own, or it would be refused as not scanned before its
    // file type mattered.
    state->records.push_back(testing::record_for(folder));
  }
  // Written directly and not through photo(), so the file exists but has no record.
  const std::string stranger = f.photos_dir.write("photos/not-scanned.jpg", "x");
  struct Case {
    std::vector<std::string> paths;
    std::string error;
  } cases[] = {
      {{a, lib}, "library_photo"},
      {{a, stranger}, stranger + ": not a photo of the current scan"},
      {{missing}, missing + ": the photo is missing"},
      {{folder}, folder + ": not a regular file"},
  };
  // The cases can share one fixture because a refusal changes nothing.
  for (const Case& c : cases) {
    EXPECT_EQ(f.t.call("trash_photos", paths_json(c.paths)).json, error_json(c.error));
    EXPECT_TRUE(exists_no_follow(a));
    EXPECT_FALSE(exists_no_follow(f.trash())) << "no batch folder may be made for " << c.error;
  }
}

TEST(TrashCommands, AFailedMovePutsBackTheFilesAlreadyMoved) {
  TrashFixture f;
  const std::string a = f.photo("a.jpg", "a");
  const std::string b = f.photo("b.jpg", "b");
  // The same path twice: its second move finds the file gone.
  EXPECT_EQ(f.t.call("trash_photos", paths_json({a, b, a})).json, error_json(a + ": " + os_error_text(ENOENT)));
  EXPECT_EQ(read_file(a), "a");
  EXPECT_EQ(read_file(b), "b");
  // is_empty throws when the folder does not exist, so this also shows that the trash folder had
  // been made and that the batch folder inside it was removed again.
  EXPECT_TRUE(std::filesystem::is_empty(f.trash()));
  EXPECT_EQ(f.state().lock()->records.size(), 2u);
  EXPECT_TRUE(f.state().lock()->trashed.empty());
}

TEST(TrashCommands, TwoBatchesInOneMillisecondStayApart) {
  TrashFixture f;
  const int64_t now = current_batch_millis();
  // Both calls get the same time. The first takes it as its id; the second finds that folder taken
  // and moves on to the next millisecond.
  auto first = create_batch_folder(f.trash(), now);
  auto second = create_batch_folder(f.trash(), now);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->id, std::to_string(now));
  EXPECT_EQ(second->id, std::to_string(now + 1));

  // Many trashes in a row, certainly some within one millisecond: every
  // one gets its own batch, and each goes back.
  std::vector<std::string> photos, ids;
  for (int i = 0; i < 20; ++i) photos.push_back(f.photo("p" + std::to_string(i) + ".jpg"));
  for (const std::string& p : photos) ids.push_back(batch_of(f.t.call("trash_photos", paths_json({p}))));
  // std::unique only finds equal neighbours, hence the sort. It returns end() exactly when no id
  // occurs twice.
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
  for (const std::string& id : ids) EXPECT_EQ(f.t.call("undo_trash", undo_args(id)).json, "1");
  for (const std::string& p : photos) EXPECT_TRUE(exists_no_follow(p));
}

// A rename cannot cross file systems, so both the trash and the undo have to copy the file and
// then remove the source. Contents and modification time must survive both trips.
TEST(TrashCommands, TrashOnAnotherFileSystem) {
  OtherFileSystemDir shm;
  ASSERT_FALSE(shm.path.empty());
  {
    TrashFixture f(shm.path);
    const std::string a = f.photo("a.jpg", std::string(2 << 20, 'z'));
    // The first entry is the access time, the second the modification time. An old date shows up a
    // copy that was left with the time of copying.
    const timespec times[2] = {{5, 0}, {1500000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, a.c_str(), times, 0), 0);
    const std::string sha = sha_of(a);
    const std::string id = batch_of(f.t.call("trash_photos", paths_json({a})));
    EXPECT_FALSE(exists_no_follow(a));
    EXPECT_EQ(f.t.call("undo_trash", undo_args(id)).json, "1");
    EXPECT_EQ(sha_of(a), sha);
    struct stat st {};
    ASSERT_EQ(stat(a.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1500000000);
    // Only the photo itself may be left in its folder, with no partial or temporary copy beside
    // it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.photos_dir / "photos"), {}), 1);
  }
}

TEST(TrashCommands, UndoDropsOnlyFilesThatAreReallyGone) {
  TrashFixture f;
  const std::string a = f.photo("a.jpg", "a");
  const std::string b = f.photo("b.jpg", "b");
  const std::string id = batch_of(f.t.call("trash_photos", paths_json({a, b})));
  ASSERT_EQ(unlink((f.trash() + "/" + id + "/0_a.jpg").c_str()), 0);
  // The missing file is neither counted nor reported as not_restored; the reply covers b alone.
  EXPECT_EQ(f.t.call("undo_trash", undo_args(id)).json, "1");
  EXPECT_FALSE(exists_no_follow(a));
  EXPECT_EQ(read_file(b), "b");
  EXPECT_EQ(record_paths(f.state().lock()->records), std::vector<std::string>{b});
  // The record of a stays with the batch, since no file came back for it to describe.
  EXPECT_EQ(record_paths(f.state().lock()->trashed.at(id)), std::vector<std::string>{a});
}

TEST(TrashCommands, UndoNeverDeletesAFolderThatStillHoldsAFile) {
  TrashFixture f;
  const std::string a = f.photo("a.jpg", "a");
  const std::string id = batch_of(f.t.call("trash_photos", paths_json({a})));
  // A file in the batch folder that its manifest does not name (here put
  // there by hand) survives the undo, and so does the folder.
  const std::string folder = f.trash() + "/" + id;
  { std::ofstream(folder + "/stray.jpg") << "stray"; }
  EXPECT_EQ(f.t.call("undo_trash", undo_args(id)).json, "1");
  EXPECT_EQ(read_file(a), "a");
  EXPECT_EQ(read_file(folder + "/stray.jpg"), "stray");
  // The manifest goes once its photos are back, even when the folder has to stay.
  EXPECT_FALSE(exists_no_follow(folder + "/manifest.json"));
}

}  // namespace
}  // namespace vallix
