// Writes and opens a project of generated incompressible "photos" (1 GiB by
// default), unsealed and sealed, through files on disk, and prints the
// throughput of each road and the process's peak RSS. The body is streamed,
// so the peak must not grow with the project's size.
//
//   project_container_bench [MiB of originals, default 1024]
#include <fcntl.h>
#include <sodium.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "project/container_open.h"
#include "project/container_write.h"
#include "project/raw_deflate.h"
#include "project/sealing.h"

using namespace vallix;
using bench::peak_rss_mb;
using bench::seconds_since;

namespace {

// Counts the blob bytes handed over during an open and drops them, so the timed road is not
// charged for storing photos. Each callback answers success, so a failed open does not come from
// the receiver.
class CountingReceiver final : public container::BlobReceiver {
 public:
  Expected<void> manifest_ready(const container::ContainerHeader&, const container::Manifest&) override { return {}; }
  Expected<void> blob_begin(uint32_t, uint64_t) override { return {}; }
  Expected<void> blob_data(std::string_view piece) override {
    bytes += piece.size();
    return {};
  }
  Expected<void> blob_end() override { return {}; }
  uint64_t bytes = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const uint64_t total_mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  const uint64_t photo_bytes = 4 << 20;
  // Whole photos only: 1024 MiB gives 1024 * 1048576 / 4194304 = 256 files. The division rounds
  // down, so pass a multiple of 4; the throughput is reckoned from total_mib, not from the files
  // made.
  const uint64_t photos = total_mib * (1 << 20) / photo_bytes;
  const std::string dir = std::filesystem::temp_directory_path() / ("vallix-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);

  container::Manifest manifest;
  manifest.name = "bench";
  manifest.roots = {"/bench"};
  std::vector<container::BlobSource> blobs;
  std::string buffer(photo_bytes, '\0');
  for (uint64_t i = 0; i < photos; ++i) {
    // Refilled for each photo, so that no two files are alike and none of them compresses.
    randombytes_buf(buffer.data(), buffer.size());
    const std::string path = dir + "/photo" + std::to_string(i) + ".jpg";
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
    container::Entry e;
    e.path = "photo" + std::to_string(i) + ".jpg";
    e.size = photo_bytes;
    // i is also this photo's place in blobs, because both vectors grow by one in each pass; keep
    // the two push_backs together.
    e.original = static_cast<uint32_t>(i);
    manifest.entries.push_back(e);
    blobs.push_back(container::BlobSource::of_file(path, photo_bytes));
  }
  // Swapping with an empty string gives the 4 MiB back, which clear() would keep as capacity.
  std::string().swap(buffer);
  std::printf("project: %llu originals of 4 MiB (%llu MiB)\n", static_cast<unsigned long long>(photos),
              static_cast<unsigned long long>(total_mib));

  container::KdfParams kdf;
  auto start = std::chrono::steady_clock::now();
  auto key = container::derive_key("a password", kdf);
  std::printf("argon2id t=3 m=128 MiB p=1 (fixed cost per write and per open): %.3f s\n", seconds_since(start));

  std::string encoded;
  container::encode_manifest(manifest, encoded);
  start = std::chrono::steady_clock::now();
  const std::string deflated = container::deflate_raw(encoded);
  const double deflate_s = seconds_since(start);
  start = std::chrono::steady_clock::now();
  (void)container::inflate_raw(deflated, 1u << 29);
  std::printf("manifest %zu bytes: deflate %.4f s, inflate %.4f s\n", encoded.size(), deflate_s, seconds_since(start));

  // Converts MiB to MB of 10^6 bytes: 1024 MiB are 1073.7 MB, so a write of 2 s prints as 537
  // MB/s.
  const double mb = static_cast<double>(total_mib) * 1.048576;
  // The process's peak never falls, so the sealed row's figure also covers the unsealed round
  // before it.
  for (const bool sealed : {false, true}) {
    const SecretText password("a password");
    const std::string out = dir + (sealed ? "/sealed.vallix" : "/plain.vallix");
    start = std::chrono::steady_clock::now();
    auto prepared = container::prepare_container(manifest, blobs, true, true, sealed ? &password : nullptr);
    if (!prepared) return std::fprintf(stderr, "%s\n", prepared.error().c_str()), 1;
    const double prepare_s = seconds_since(start);
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    container::FileSink sink(fd);
    // Restarted once the file is open, so that creating it stays out of the write time. The close
    // below comes before the result is checked, so the descriptor is released on failure too, and
    // its time counts as writing.
    start = std::chrono::steady_clock::now();
    auto written = prepared->write_to(sink);
    ::close(fd);
    if (!written) return std::fprintf(stderr, "%s\n", written.error().c_str()), 1;
    const double write_s = seconds_since(start);

    const int in = ::open(out.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    fstat(in, &st);
    container::FileSource source(in, st.st_size);
    CountingReceiver receiver;
    start = std::chrono::steady_clock::now();
    auto opened = container::open_container_stream(source, sealed ? &password : nullptr, receiver);
    const double open_s = seconds_since(start);
    ::close(in);
    if (!opened) return std::fprintf(stderr, "%s\n", opened.error().c_str()), 1;
    std::printf(
        "%-8s prepare %.3f s | write (%s) %.2f s = %.0f MB/s | open (%s) %.2f s = %.0f MB/s | peak RSS %ld MB\n",
        sealed ? "sealed" : "unsealed", prepare_s, sealed ? "seal" : "digest", write_s, mb / write_s,
        sealed ? "unseal" : "verify", open_s, mb / open_s, peak_rss_mb());
    // Only one container at a time lies beside the originals, which limits the disk space a run
    // needs.
    std::filesystem::remove(out);
  }
  {
    // A manifest that inflates past the 512 MiB limit: 513 MiB of zeros.
    std::string zeros(513u << 20, '\0');
    // Must stay after the loop: the 513 MiB string raises the process's peak for good and would
    // hide what the streamed roads use.
    const std::string bomb = container::deflate_raw(zeros);
    std::string().swap(zeros);
    std::string body(8, '\0');
    // The body starts with the deflated manifest's length in 8 bytes, lowest first: 300 becomes 2C
    // 01 and six zero bytes.
    for (int i = 0; i < 8; ++i) body[i] = static_cast<char>((bomb.size() >> (8 * i)) & 0xFF);
    body += bomb;
    container::ContainerHeader h;
    h.manifest_len = bomb.size();
    h.body_len = body.size();
    // The digest is the body's own, so that a refusal is not merely a checksum mismatch.
    crypto_hash_sha256(h.digest.data(), reinterpret_cast<const unsigned char*>(body.data()), body.size());
    const std::string file = *container::encode_header(h) + body;
    start = std::chrono::steady_clock::now();
    auto opened = container::open_container(file, nullptr);
    std::printf("deflate bomb (%zu stored bytes, 513 MiB inflated): \"%s\" after %.3f s\n", bomb.size(),
                opened ? "opened" : opened.error().c_str(), seconds_since(start));
  }

  std::filesystem::remove_all(dir);
  return 0;
}
