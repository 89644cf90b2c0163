// The Log Graph's overlay log read on a worker thread from real files in the scratch folder: a
// good log comes back whole on the thread that asked, a truncated one with its whole frames, one
// with no frame, a folder or a pipe with a clear error; a cancel and the reader's end stop it.
#include "displays/log_graph/overlay_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "analysis/analysis_context.h"
#include "support/analysis_log_fixture.h"
#include "support/test_files.h"

namespace arv {
namespace {

using analysis_test::idlePayload;
using analysis_test::LogBytes;

// The user-interface thread's queue: the worker posts, the test thread runs what was posted.
class PostedCalls {
 public:
  OverlayReader::Post poster() {
    return [this](std::function<void()> call) {
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(std::move(call));
      }
      ready_.notify_one();
    };
  }
  // Runs posted calls until one arrives that makes `done` hold; false when none came in time.
  bool runUntil(const std::function<bool()>& done) {
    while (!done()) {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!ready_.wait_for(lock, std::chrono::seconds(60), [&] { return !calls_.empty(); })) {
        return false;
      }
      std::function<void()> call = std::move(calls_.front());
      calls_.pop_front();
      lock.unlock();
      call();
    }
    return true;
  }
  // Runs what was posted so far.
  void runPending() {
    std::deque<std::function<void()>> pending;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      pending.swap(calls_);
    }
    for (std::function<void()>& call : pending) call();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> calls_;
};

// Counts the steps and notes the thread they come from; cancels the read at `cancelAt`.
class StepCounter : public ProgressSink {
 public:
  void begin(long) override { thread_ = std::this_thread::get_id(); }
  void step() override {
    if (++steps_ == cancelAt && reader != nullptr) reader->cancel();
  }
  void end() override {}
  std::thread::id thread() const { return thread_; }
  int steps() const { return steps_; }
  OverlayReader* reader = nullptr;
  int cancelAt = 0;

 private:
  std::atomic<int> steps_{0};
  std::thread::id thread_;
};

class OverlayReaderTest : public ::testing::Test {
 protected:
  OverlayReaderTest() {
    LogBytes log;
    for (int n = 0; n < kFrames; ++n) log.frame(idlePayload(n / 17));
    bytes = log.bytes();
    EXPECT_TRUE(log.writeTo(path("good.dat")));
  }
  std::string path(const std::string& name) const { return folder.path(name); }
  // Reads path and waits for the outcome on this thread.
  OverlayReadOutcome read(const std::string& file, ProgressSink* progress = nullptr) {
    std::optional<OverlayReadOutcome> got;
    EXPECT_TRUE(reader.start(file, settings, progress, [&](OverlayReadOutcome outcome) {
      EXPECT_EQ(std::this_thread::get_id(), ui);
      got = std::move(outcome);
    }));
    EXPECT_TRUE(reader.running());
    EXPECT_TRUE(calls.runUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(reader.running());
    return got ? std::move(*got) : OverlayReadOutcome{};
  }

  static constexpr int kFrames = 1700;
  test::ScratchFolder folder;
  std::string bytes;
  Settings settings;
  PostedCalls calls;
  OverlayReader reader{calls.poster()};
  const std::thread::id ui = std::this_thread::get_id();
};

TEST_F(OverlayReaderTest, aGoodLogIsReadOnAWorkerAndHandedBackOnTheAskingThread) {
  StepCounter progress;
  const OverlayReadOutcome outcome = read(path("good.dat"), &progress);
  ASSERT_TRUE(outcome.series.has_value()) << outcome.error;
  EXPECT_EQ(outcome.series->lineCount(), kFrames);
  EXPECT_FALSE(outcome.cancelled);
  EXPECT_EQ(outcome.path, path("good.dat"));
  EXPECT_GT(progress.steps(), 0);
  EXPECT_NE(progress.thread(), ui);
  EXPECT_EQ(test::readTextFile(path("good.dat")), bytes);  // only read
}

TEST_F(OverlayReaderTest, badFilesComeBackWithAClearErrorAndNoSeries) {
  // Cut in the middle of a frame: the whole frames before the cut are read.
  test::writeTextFile(path("cut.dat"), bytes.substr(0, bytes.size() / 2 + 100));
  const OverlayReadOutcome cut = read(path("cut.dat"));
  ASSERT_TRUE(cut.series.has_value()) << cut.error;
  EXPECT_GT(cut.series->lineCount(), kFrames / 2 - 2);
  EXPECT_LT(cut.series->lineCount(), kFrames / 2 + 2);

  ASSERT_EQ(::mkfifo(path("pipe.dat").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(path("folder.dat").c_str(), 0700), 0);
  test::writeTextFile(path("short.dat"), bytes.substr(0, 100));
  const struct {
    std::string name;
    std::string says;
  } cases[] = {
      {"short.dat", "Cannot read a data frame from " + path("short.dat")},
      {"pipe.dat", "Cannot read " + path("pipe.dat") + ": a pipe"},
      {"folder.dat", "Cannot read " + path("folder.dat") + ": "},
      {"missing.dat", "Cannot open " + path("missing.dat") + ": "},
  };
  for (const auto& c : cases) {
    const OverlayReadOutcome outcome = read(path(c.name));
    EXPECT_FALSE(outcome.series.has_value()) << c.name;
    EXPECT_FALSE(outcome.cancelled) << c.name;
    EXPECT_EQ(outcome.error.rfind(c.says, 0), 0u) << c.name << ": " << outcome.error;
  }
}

TEST_F(OverlayReaderTest, aCancelStopsTheReadAndItsEndDropsTheOutcome) {
  StepCounter progress;
  progress.reader = &reader;
  progress.cancelAt = 3;  // three seconds of frames in
  const OverlayReadOutcome outcome = read(path("good.dat"), &progress);
  EXPECT_TRUE(outcome.cancelled);
  EXPECT_FALSE(outcome.series.has_value());
  EXPECT_LT(progress.steps(), kFrames / 17);
  // A second read while one runs is refused; a reader that goes stops its read, and what the
  // worker posted afterwards finds it gone.
  bool called = false;
  {
    OverlayReader local(calls.poster());
    ASSERT_TRUE(local.start(path("good.dat"), settings, nullptr,
                            [&](OverlayReadOutcome) { called = true; }));
    EXPECT_FALSE(local.start(path("good.dat"), settings, nullptr, [](OverlayReadOutcome) {}));
  }
  calls.runPending();
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace arv
