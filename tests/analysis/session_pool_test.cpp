// Session pools: their size, the cache, model lookup in the resource folder,
// and model runs with their checks.
#include "analysis/session_pool.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/model_runtime.h"
#include "analysis/run_session.h"
#include "core/app_handle.h"
#include "support/model_fixtures.h"
#include "support/temp_dir.h"

namespace vallix {
namespace {

using testing::read_file;
using testing::standin_model;
using testing::TempDir;

// Batch, channels, height and width; their product, 248832, is the length embedder_input() builds,
// and the two must change together.
constexpr std::array<int64_t, 4> kEmbedderShape{1, 3, 288, 288};

// The values repeat 0.00 to 9.99 every thousand elements, so each call gives the same input and
// the results of separate runs can be compared for equality.
std::vector<float> embedder_input() {
  std::vector<float> input(3 * 288 * 288);
  for (size_t i = 0; i < input.size(); ++i) input[i] = static_cast<float>(i % 1000) / 100.0f;
  return input;
}

// A copy of a stand-in model at `relative` inside `dir`.
std::string install(const TempDir& dir, const std::string& model, const std::string& relative) {
  return dir.write(relative, read_file(standin_model(model)));
}

TEST(SessionLayout, FollowsTheProcessorCount) {
  struct Case {
    std::optional<unsigned> processors;
    SessionLayout layout;
  };
  // Each row is the processor count, then sessions and threads per session. Sessions stop at two;
  // threads are half the count, at least one and at most four: 7 gives 2 sessions of 3 threads, 16
  // gives 2 of 4. A count of zero is treated as one processor, an unknown count like four.
  const Case cases[] = {
      {1, {1, 1}}, {2, {2, 1}}, {3, {2, 1}}, {4, {2, 2}},  {5, {2, 2}},          {6, {2, 3}},
      {7, {2, 3}}, {8, {2, 4}}, {16, {2, 4}}, {0, {1, 1}}, {std::nullopt, {2, 2}},
  };
  for (const Case& c : cases) {
    // 999 stands for an unknown count, in the failure message only.
    EXPECT_EQ(session_layout(c.processors), c.layout) << c.processors.value_or(999);
  }
}

TEST(ModelRuntime, LogLevelFromOrtLog) {
  EXPECT_EQ(model_log_level(nullptr), ORT_LOGGING_LEVEL_ERROR);
  EXPECT_EQ(model_log_level("verbose"), ORT_LOGGING_LEVEL_VERBOSE);
  EXPECT_EQ(model_log_level("info"), ORT_LOGGING_LEVEL_INFO);
  EXPECT_EQ(model_log_level("warning"), ORT_LOGGING_LEVEL_WARNING);
  EXPECT_EQ(model_log_level("fatal"), ORT_LOGGING_LEVEL_FATAL);
  // Matching is case-sensitive: the upper-case word is not recognised and falls back to the error
  // level, as a null value does.
  EXPECT_EQ(model_log_level("WARNING"), ORT_LOGGING_LEVEL_ERROR);
  EXPECT_EQ(model_log_level("error"), ORT_LOGGING_LEVEL_ERROR);
}

TEST(ModelRuntime, EnvironmentIsMadeOnceAcrossThreads) {
  std::vector<std::thread> threads;
  std::array<OrtEnv*, 4> seen{};
  // The threads race for the first call. Each writes its own element, so no lock is needed, and
  // the joins come before the array is read.
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = model_runtime_env(); });
  for (auto& t : threads) t.join();
  // Checked first because four null pointers would also be equal to each other.
  ASSERT_NE(seen[0], nullptr);
  for (OrtEnv* env : seen) EXPECT_EQ(env, seen[0]);
}

// The runtime build in use reports to an outside endpoint and keeps a device
// identifier in the user's cache unless switched off before it starts. A
// session's life (environment, model load, a run) must do neither, even with
// the switch absent from the environment the process was started with. (ctest
// runs each test in a process of its own, so the environment is made here.)
TEST(ModelRuntime, ReportsNothingAndLeavesNoIdentifier) {
  // HOME and the cache variable both point into this folder before the first call into the
  // runtime, so an identifier file would land where the final check looks, whichever of the two
  // the runtime follows.
  TempDir home;
  ::setenv("HOME", home.path().c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  ::unsetenv("ORT_DISABLE_TELEMETRY");
  SharedSessionPool pool = build_session_pool(standin_model("embedder.onnx"));
  ASSERT_NE(pool, nullptr);
  const std::vector<float> input = embedder_input();
  EXPECT_TRUE(nn::run_session(*pool, input, kEmbedderShape).has_value());
  for (const char* place : {"cache/Microsoft", ".cache/Microsoft"}) {
    EXPECT_FALSE(std::filesystem::exists(home / place)) << place;
  }
}

// Run by the next test in a child process pinned to one processor.
TEST(SessionPoolOnOneProcessor, HasOneSessionWithOneThread) {
  // The parent test sets this variable for its child. In an ordinary run the processor count is
  // not pinned, so the expectations below need not hold.
  if (std::getenv("VALLIX_EXPECT_ONE_PROCESSOR") == nullptr) GTEST_SKIP() << "runs only under taskset";
  EXPECT_EQ(available_processors(), 1u);
  SharedSessionPool pool = build_session_pool(standin_model("embedder.onnx"));
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->sessions.size(), 1u);
  EXPECT_EQ(pool->intra_op_threads, 1u);
  auto input = embedder_input();
  EXPECT_TRUE(nn::run_session(*pool, input, kEmbedderShape).has_value());
}

TEST(SessionPoolOnOneProcessor, TasksetGivesOneSessionWithOneThread) {
  char self[4096];
  // readlink adds no terminating NUL, so one byte is held back for it and the end is marked by
  // hand.
  ssize_t len = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(len, 0);
  self[len] = '\0';
  // The variable is set for the child alone, the quotes keep a path with spaces in one piece, and
  // stderr is merged so that a failure message shows the child's whole output.
  const std::string command = std::string("VALLIX_EXPECT_ONE_PROCESSOR=1 taskset -c 0 '") + self +
                              "' --gtest_filter=SessionPoolOnOneProcessor.HasOneSessionWithOneThread 2>&1";
  FILE* child = ::popen(command.c_str(), "r");
  ASSERT_NE(child, nullptr);
  std::string output;
  // The output is read to its end before pclose, so the child is not stopped by a full or closed
  // pipe.
  char chunk[4096];
  while (size_t got = std::fread(chunk, 1, sizeof chunk, child)) output.append(chunk, got);
  // pclose waits for the child and returns a wait status, not an exit code, hence the macros
  // below.
  int status = ::pclose(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  // Exit code zero is not enough: GoogleTest also exits with zero when the filter matches nothing
  // or the test is skipped. These two checks prove that the one test really ran.
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
  EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}

TEST(SessionCache, SamePathSamePoolAndFaceLookupReachesIt) {
  TempDir resources;
  const std::string path = install(resources, "face_fixed.onnx", kFaceModelPath);
  SharedSessionPool direct = session_cache(path);
  ASSERT_NE(direct, nullptr);
  // Compares pointers: the second request must return the same pool, not an equal one built again.
  EXPECT_EQ(session_cache(path), direct);
  AppHandle app(AppServices{nullptr, nullptr, resources.path()});
  // Both lookups join the resource folder and the relative path, and must arrive at the cache
  // entry made above by the full path.
  EXPECT_EQ(face_model_session(app), direct);
  EXPECT_EQ(model_session(app, kFaceModelPath), direct);
  EXPECT_EQ(direct->input_name, "input");
  EXPECT_EQ(direct->sessions.size(), session_layout(available_processors()).sessions);
}

TEST(SessionCache, AbsentFileGivesNoneUntilInstalled) {
  TempDir resources;
  EXPECT_EQ(model_session_in(resources.path(), kEyeModelPath), nullptr);
  EXPECT_EQ(model_session_in("", kEyeModelPath), nullptr);
  // The lookup goes by path, not by content, so the embedder can stand in for the eye model; its
  // output name below shows which file was loaded. The earlier miss must not have been remembered.
  install(resources, "embedder.onnx", kEyeModelPath);
  SharedSessionPool pool = model_session_in(resources.path(), kEyeModelPath);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->output_names, std::vector<std::string>{"embedding"});
}

TEST(SessionCache, NonModelFileIsNotCachedAndIsReadAgain) {
  TempDir resources;
  const std::string path = resources.write("models/broken.onnx", "\x13\x99random bytes, not a model\xff");
  EXPECT_EQ(session_cache(path), nullptr);
  EXPECT_EQ(session_cache(path), nullptr);
  // Once the file holds a model, the next request builds it: the failures left no entry.
  install(resources, "embedder.onnx", "models/broken.onnx");
  EXPECT_NE(session_cache(path), nullptr);
  // A folder is no model either.
  EXPECT_EQ(session_cache(resources.path()), nullptr);
}

TEST(RunSession, ReturnsEveryOutputOfTheModel) {
  SharedSessionPool pool = build_session_pool(standin_model("face_fixed.onnx"));
  ASSERT_NE(pool, nullptr);
  std::vector<float> input(3 * 640 * 640, 0.0f);
  auto outputs = nn::run_session(*pool, input, {1, 3, 640, 640});
  ASSERT_TRUE(outputs.has_value());
  EXPECT_EQ(outputs->size(), 12u);
  for (int st : {8, 16, 32}) {
    // One cell per stride step in each direction: stride 8 gives 80 * 80 = 6400 cells, so 25600
    // box values and 64000 keypoint values. Three strides with four outputs each make the twelve
    // counted above.
    const size_t cells = static_cast<size_t>(640 / st) * (640 / st);
    EXPECT_EQ(outputs->at("cls_" + std::to_string(st)).size(), cells);
    EXPECT_EQ(outputs->at("obj_" + std::to_string(st)).size(), cells);
    EXPECT_EQ(outputs->at("bbox_" + std::to_string(st)).size(), 4 * cells);
    EXPECT_EQ(outputs->at("kps_" + std::to_string(st)).size(), 10 * cells);
  }
}

TEST(RunSession, WrongLengthGivesNoneAndFreesTheSession) {
  SharedSessionPool pool = build_session_pool(standin_model("face_fixed.onnx"));
  ASSERT_NE(pool, nullptr);
  // One value short of 3 * 640 * 640 = 1228800; the push_back further down makes the length right.
  std::vector<float> input(1228799, 0.0f);
  EXPECT_FALSE(nn::run_session(*pool, input, {1, 3, 640, 640}).has_value());
  // A negative dimension must be refused as well.
  EXPECT_FALSE(nn::run_session(*pool, input, {1, 3, 640, -640}).has_value());
  // A failed run must give its session back. A lock left held here would make later runs wait for
  // it without end.
  for (auto& slot : pool->sessions) {
    EXPECT_TRUE(slot->lock.try_lock());
    slot->lock.unlock();
  }
  input.push_back(0.0f);
  EXPECT_TRUE(nn::run_session(*pool, input, {1, 3, 640, 640}).has_value());
}

TEST(RunSession, BrokenModelsGiveNone) {
  auto input = embedder_input();
  // An output that is not float32, or a second input the run does not feed.
  for (const char* name : {"embedder_float16.onnx", "embedder_two_inputs.onnx"}) {
    SharedSessionPool pool = build_session_pool(standin_model(name));
    // These models do load; it is the run that has to fail.
    ASSERT_NE(pool, nullptr) << name;
    EXPECT_FALSE(nn::run_session(*pool, input, kEmbedderShape).has_value()) << name;
    for (auto& slot : pool->sessions) {
      EXPECT_TRUE(slot->lock.try_lock()) << name;
      slot->lock.unlock();
    }
  }
  // A graph without outputs either does not load or gives nothing to read.
  SharedSessionPool none = build_session_pool(standin_model("embedder_no_outputs.onnx"));
  // Whether such a graph loads is left open, so both outcomes are accepted.
  if (none) {
    EXPECT_TRUE(none->output_names.empty());
    auto outputs = nn::run_session(*none, input, kEmbedderShape);
    EXPECT_TRUE(!outputs || outputs->empty());
  }
}

TEST(RunSession, ThreeConcurrentRunsOnTwoSessionsAllFinish) {
  // An unknown count is taken as four, which matches the layout chosen for it: two sessions.
  if (available_processors().value_or(4) < 2) GTEST_SKIP() << "needs two processors for two sessions";
  SharedSessionPool pool = build_session_pool(standin_model("embedder.onnx"));
  ASSERT_NE(pool, nullptr);
  ASSERT_EQ(pool->sessions.size(), 2u);
  const auto input = embedder_input();
  const auto expected = nn::run_session(*pool, input, kEmbedderShape);
  ASSERT_TRUE(expected.has_value());

  // Each thread spins until all three have started, so that their runs overlap and compete for two
  // sessions.
  std::atomic<int> ready{0};
  std::array<std::optional<ModelOutputs>, 3> results;
  std::vector<std::thread> threads;
  for (size_t i = 0; i < results.size(); ++i) {
    threads.emplace_back([&, i] {
      ready.fetch_add(1);
      while (ready.load() < 3) std::this_thread::yield();
      // Stops at the first result that differs, so a later good round cannot overwrite the bad one
      // before the check after the joins. Round 0 is let through because the slot is still empty.
      for (int round = 0; round < 20 && (round == 0 || results[i] == expected); ++round) {
        results[i] = nn::run_session(*pool, input, kEmbedderShape);
      }
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& result : results) EXPECT_EQ(result, expected);
}

TEST(RunSession, WhenAllSessionsAreBusyWaitsForTheOneItsCounterNames) {
  if (available_processors().value_or(4) < 2) GTEST_SKIP() << "needs two processors for two sessions";
  SharedSessionPool pool = build_session_pool(standin_model("embedder.onnx"));
  ASSERT_NE(pool, nullptr);
  ASSERT_EQ(pool->sessions.size(), 2u);
  const auto input = embedder_input();
  // The test holds both locks itself, so the run finds no free session and has to wait.
  pool->sessions[0]->lock.lock();
  pool->sessions[1]->lock.lock();
  pool->next = 1;  // the run's counter value names session 1
  std::atomic<bool> done{false};
  std::thread run([&] {
    EXPECT_TRUE(nn::run_session(*pool, input, kEmbedderShape).has_value());
    done = true;
  });
  // Session 0 stays taken: the run can only finish on session 1.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(done.load());
  pool->sessions[1]->lock.unlock();
  // Polls for up to 6000 * 10 ms, one minute, and ends early once the run is done, so a slow
  // machine does not fail the test.
  for (int i = 0; i < 6000 && !done.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(done.load()) << "the run did not take session 1 when it came free";
  // Released before the join: a run wrongly waiting on session 0 can then finish, and the test
  // reports a failure instead of hanging.
  pool->sessions[0]->lock.unlock();
  run.join();
}

}  // namespace
}  // namespace vallix
