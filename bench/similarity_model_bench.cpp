// Prints the cost of one image embedding with the similarity model, and
// embeds a calibration set through the application's own road for
// tools/similarity_model/calibrate.py.
//
// Usage: similarity_model_bench [model file] [--embed SET_FOLDER]
//
// The pool takes its layout from the processors the process may run on, so
// `taskset -c 0 similarity_model_bench` gives the one-thread figure. The time
// is split into making the input (resize to 288 x 288 and normalising) and
// the model run. With --embed, every picture named in the set's pairs.tsv and
// unrelated.tsv is read, turned and embedded as the regroup does it, and the
// embeddings are written to SET_FOLDER/embeddings.tsv.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/embedding.h"
#include "analysis/model_runtime.h"
#include "analysis/run_session.h"
#include "analysis/session_pool.h"
#include "scan/embed_image.h"

using namespace vallix;
using Clock = std::chrono::steady_clock;

namespace {

DecodedImage synthetic_photo(uint32_t w, uint32_t h) {
  Rgb8Image image{w, h, std::vector<uint8_t>(size_t{w} * h * 3)};
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = &image.pixels[(size_t{y} * w + x) * 3];
      p[0] = static_cast<uint8_t>((x * 7 + y * 3) >> 4);
      p[1] = static_cast<uint8_t>((x ^ y) >> 3);
      p[2] = static_cast<uint8_t>((x + 2 * y) >> 5);
    }
  return DecodedImage(std::move(image));
}

template <class F>
double ms_per_call(int calls, F call) {
  const auto start = Clock::now();
  for (int i = 0; i < calls; ++i) call();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / calls;
}

// (file, clockwise quarter turns the file was given) of every picture in the set.
std::vector<std::pair<std::string, unsigned>> set_pictures(const std::string& set) {
  std::vector<std::pair<std::string, unsigned>> out;
  std::ifstream pairs(set + "/pairs.tsv");
  for (std::string line; std::getline(pairs, line);) {
    std::istringstream fields(line);
    std::string kind, a, b;
    unsigned turns = 0;
    if (!std::getline(fields, kind, '\t') || !std::getline(fields, a, '\t') || !std::getline(fields, b, '\t') ||
        !(fields >> turns))
      continue;
    out.emplace_back(a, 0);
    out.emplace_back(b, turns);
  }
  std::ifstream unrelated(set + "/unrelated.tsv");
  for (std::string line; std::getline(unrelated, line);) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) out.emplace_back(line.substr(tab + 1), 0);
  }
  return out;
}

int embed_set(SessionPool& pool, const std::string& set) {
  std::map<std::pair<std::string, unsigned>, Embedding> done;
  for (const auto& picture : set_pictures(set)) {
    if (done.count(picture)) continue;
    // The file was turned clockwise; turning it on to a whole turn undoes that.
    auto embedding = embed_image(pool, set + "/" + picture.first, (4 - picture.second) % 4);
    if (!embedding) {
      std::fprintf(stderr, "cannot embed %s\n", picture.first.c_str());
      return 1;
    }
    done.emplace(picture, std::move(*embedding));
  }
  std::ofstream out(set + "/embeddings.tsv");
  for (const auto& [picture, embedding] : done) {
    out << picture.first << '\t' << picture.second << '\t';
    for (size_t i = 0; i < embedding.size(); ++i) out << (i ? "," : "") << embedding[i];
    out << '\n';
  }
  std::printf("%zu pictures embedded into %s/embeddings.tsv\n", done.size(), set.c_str());
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string model = std::string(VALLIX_RESOURCE_DIR) + "/" + kSimilarityModelPath;
  std::string set;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--embed" && i + 1 < argc)
      set = argv[++i];
    else
      model = arg;
  }
  init_model_runtime();
  SharedSessionPool pool = build_session_pool(model);
  if (!pool) {
    std::fprintf(stderr, "cannot load %s\n", model.c_str());
    return 1;
  }
  if (!set.empty()) return embed_set(*pool, set);

  std::printf("processors %u, %zu sessions, %u intra-op threads each\n", available_processors().value_or(0),
              pool->sessions.size(), pool->intra_op_threads);
  const DecodedImage photo = synthetic_photo(1600, 1200);
  const std::vector<float> input = embedding_input(photo);
  for (int i = 0; i < 5; ++i) embed_decoded(*pool, photo);  // warm-up
  const double run = ms_per_call(200, [&] {
    nn::run_session(*pool, input, {1, 3, kEmbeddingInputSide, kEmbeddingInputSide});
  });
  const double prep = ms_per_call(50, [&] { embedding_input(photo); });
  std::printf("model run at 288 x 288: %.2f ms per embedding\n", run);
  std::printf("input from a decoded 1600 x 1200 photo (resize, normalise): %.2f ms\n", prep);
  return 0;
}
