// Export and import through the project workers: 10,000 findings-only
// records, then 2,000 generated photos in thumbnails mode and in originals
// mode. Prints each time, the process's peak RSS after each stage, and how
// many candidate files the import hashed to find moved photos.
//
//   project_roundtrip_bench [KiB per original, default 256]
#include <sodium.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_figures.h"
#include "project/project_export.h"
#include "project/project_import.h"

using namespace vallix;
using bench::peak_rss_mb;
using bench::seconds_since;
namespace fs = std::filesystem;

namespace {

// Random bytes, so that the files do not compress and each has a digest of its own. The stream is
// a temporary that closes at the end of its statement, so the file is complete when hex_of reads
// it back.
void write_random(const std::string& path, size_t bytes) {
  std::string data(bytes, '\0');
  randombytes_buf(data.data(), data.size());
  std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
}

// SHA-256 of the file's content as 64 lowercase hex digits, the high half of each byte first: 0xAF
// gives kDigits[10] and kDigits[15], "af". The whole file is held in memory meanwhile.
std::string hex_of(const std::string& path) {
  unsigned char digest[32];
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : digest) out += {kDigits[c >> 4], kDigits[c & 15]};
  return out;
}

// `count` records under root/photos; with `files`, each photo and its
// thumbnail exist on disk.
portable::ExportSnapshot collection(const std::string& root, int count, size_t photo_bytes, bool files) {
  portable::ExportSnapshot s;
  s.roots = {root + "/photos"};
  if (files) fs::create_directories(root + "/photos/day");
  if (files) fs::create_directories(root + "/thumbs");
  for (int i = 0; i < count; ++i) {
    Record r;
    r.photo.path = root + "/photos/day/IMG_" + std::to_string(i) + ".JPG";
    r.photo.name = "IMG_" + std::to_string(i) + ".JPG";
    r.photo.preview = r.photo.path;
    r.photo.size = photo_bytes;
    r.photo.width = 4000;
    r.photo.height = 3000;
    r.photo.format = "JPG";
    r.photo.taken = 1600000000 + i;
    r.photo.blur = 100.0 + i;
    r.photo.measurements.faces = 1;
    // i is widened first, so the product is not cut to 64 bits. Record 0 gets 0, and no two
    // records share a hash.
    r.phash = static_cast<u128>(i) * 0x9E3779B97F4A7C15ull;
    if (files) {
      write_random(r.photo.path, photo_bytes);
      r.photo.thumb = root + "/thumbs/" + std::to_string(i) + ".jpg";
      write_random(*r.photo.thumb, 20 * 1024);
      // Has to be the real digest, since moved photos are matched by their content.
      r.sha = hex_of(r.photo.path);
    } else {
      // With no file to hash, a made-up digest of valid hex digits: record 7 gets 64 times b. Only
      // six different ones occur, so many records share a digest.
      r.sha = std::string(64, 'a' + i % 6);
    }
    s.records.push_back(std::move(r));
  }
  return s;
}

// Exports the snapshot, opens the resulting project again and prints one row for both. A failure
// on either side ends the whole program, so no later stage runs.
void round_trip(const char* label, const portable::ExportSnapshot& snapshot, ExportMode mode, const std::string& root,
                const std::optional<std::string>& search) {
  auto start = std::chrono::steady_clock::now();
  auto exported = portable::write_project(snapshot, root + "/out.vallix", mode, 10, "bench", nullptr);
  const double export_s = seconds_since(start);
  if (!exported) {
    std::fprintf(stderr, "%s\n", exported.error().c_str());
    std::exit(1);
  }
  // Read before the import starts, because the peak never falls and would then include the import.
  const long export_rss = peak_rss_mb();
  portable::RestoreFolders folders;
  // The label keeps each stage's previews and restored photos apart, so it must differ from call
  // to call and hold no slash, which would nest the folders.
  folders.previews = root + "/previews-" + label;
  fs::create_directories(*folders.previews);
  folders.search = search;
  folders.restore_root = root + "/restored-" + label;
  start = std::chrono::steady_clock::now();
  auto imported = portable::open_project(exported->path, nullptr, folders);
  const double import_s = seconds_since(start);
  if (!imported) {
    std::fprintf(stderr, "%s\n", imported.error().c_str());
    std::exit(1);
  }
  std::printf(
      "%-22s %6llu photos, file %7.1f MB | export %.3f s (peak RSS %ld MB) | import %.3f s (peak RSS %ld MB) | "
      "resolved %llu, relocated %llu, restored %llu, digests computed %llu\n",
      label, static_cast<unsigned long long>(exported->photos), exported->bytes / 1e6, export_s, export_rss, import_s,
      peak_rss_mb(), static_cast<unsigned long long>(imported->resolved),
      static_cast<unsigned long long>(imported->relocated), static_cast<unsigned long long>(imported->restored),
      static_cast<unsigned long long>(imported->digests_computed));
  fs::remove(exported->path);
}

}  // namespace

int main(int argc, char** argv) {
  // At the default of 256 KiB the 2,000 photos take 500 MiB, and their copies under moved as much
  // again.
  const size_t photo_bytes = (argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 256) * 1024;
  const std::string root = fs::temp_directory_path() / ("vallix-roundtrip-" + std::to_string(getpid()));
  fs::create_directories(root);

  // These records name files that are not created, and no search folder is given, so this stage
  // times the findings without any photo content.
  round_trip("findings 10,000", collection(root + "/f", 10000, photo_bytes, false), ExportMode::project, root,
             std::nullopt);

  const portable::ExportSnapshot photos = collection(root + "/p", 2000, photo_bytes, true);
  // The other machine holds the photos in another folder: found by digest.
  fs::create_directories(root + "/moved");
  // The second extension changes every name, IMG_7.JPG to IMG_7.JPG.jpg, so a copy cannot be
  // matched by its file name, only by its content.
  for (const Record& r : photos.records) fs::copy_file(r.photo.path, root + "/moved/" + r.photo.name + ".jpg");
  round_trip("findings, moved 2,000", photos, ExportMode::project, root, root + "/moved");
  round_trip("thumbnails 2,000", photos, ExportMode::thumbnails, root, root + "/p/photos");
  round_trip("originals 2,000", photos, ExportMode::originals, root, std::nullopt);
  fs::remove_all(root);
  return 0;
}
