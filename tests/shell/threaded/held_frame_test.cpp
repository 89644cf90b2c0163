// The display thread held inside a frame while the user switches display, stops playback or
// stops VE learning: the step waits until the frame in hand is done, so nothing of that frame
// reaches the window after the step, and no frame is read or learned behind it. Run under
// ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "../desktop_rig.h"
#include "support/dispatch_payloads.h"
#include "support/ve_classic_image.h"
#include "support/wait_until.h"

namespace arv {
namespace {

namespace id = menu_id;
using test::DesktopRig;
using test::Payload;

// Sits in a display's place in the dispatch: the first frame waits inside until released, then
// every frame is passed on.
class HeldFrame : public DisplayModule {
 public:
  explicit HeldFrame(DisplayModule& inner) : inner_(inner) {}
  using DisplayModule::frame;
  void frame(const DecodedFrame& frame, bool draw) override {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      entered_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
    }
    inner_.frame(frame, draw);
    frames_.fetch_add(1);
  }
  bool entered(int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [this] { return entered_; });
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  int framesDone() const { return frames_.load(); }

 private:
  DisplayModule& inner_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false;
  bool released_ = false;
  std::atomic<int> frames_{0};
};

// A program with the held frame in one display's place, its threads started, at no real port.
class HeldFrameTest : public ::testing::Test {
 protected:
  HeldFrameTest() : rig(test::configLines({{"[PORT]", "no-such-port"}, {"[UPDATERATE]", "3"}})) {}
  ~HeldFrameTest() override {
    held->release();
    if (releaser.joinable()) releaser.join();
    program().stopThreads();  // the held frame goes before the program
  }

  void holdIn(ModuleSlot slot, DisplayModule& inner) {
    held = std::make_unique<HeldFrame>(inner);
    program().dispatch.setModule(slot, held.get());
    ASSERT_EQ(rig.desktop->start(), 0);
  }
  // Releases the held frame once the user-interface thread waits for the display thread, as the
  // step made next on this thread will.
  void releaseWhenAsked() {
    releaser = std::thread([this] {
      test::waitUntil([this] { return program().displayRequests().waiting() > 0; }, 10000);
      held->release();
    });
  }
  Program& program() { return rig.program(); }

  DesktopRig rig;
  std::unique_ptr<HeldFrame> held;
  std::thread releaser;
};

// Two frames in the ring: more than 360 bytes wait, so one is read and the other stays.
void pushTwoFrames(Program& p) {
  for (int i = 0; i < 2; ++i) {
    test::pushFrame(p.ring, Payload().running().runtime(53 + i).rpm(1725).mapByte(120));
  }
}

TEST_F(HeldFrameTest, aSwitchWaitsForTheFrameInHandSoTheNewDisplayShowsNothingOfTheOld) {
  holdIn(ModuleSlot::Main, *program().mainDisplay);
  pushTwoFrames(program());
  ASSERT_TRUE(held->entered(10000));
  releaseWhenAsked();
  ASSERT_TRUE(rig.shell().dispatchMenuCommand(id::kTripInfo));
  EXPECT_EQ(held->framesDone(), 1);  // the main display drew its frame before the switch
  EXPECT_EQ(program().state.displayMode.load(), DisplayMode::Trip);
  const QImage switched = rig.image();
  // A fresh paint of the trip display is what the window shows: nothing drew over it.
  rig.surface().invalidate(true);
  EXPECT_TRUE(rig.image() == switched) << "drawn over after the switch";
}

TEST_F(HeldFrameTest, playbackStopWaitsForTheFrameInHandAndNoFrameOfTheLogFollows) {
  std::vector<Payload> frames;
  for (int i = 1; i <= 5; ++i) frames.push_back(Payload().running().runtime(i).rpm(2500));
  test::LogFile log(test::logBytes(frames));
  holdIn(ModuleSlot::Main, *program().mainDisplay);
  rig.dialogs.fileAnswers = {log.path()};
  ASSERT_TRUE(rig.shell().dispatchMenuCommand(id::kPlayback));
  ASSERT_TRUE(program().playback.playing());
  ASSERT_TRUE(held->entered(10000));
  releaseWhenAsked();
  ASSERT_TRUE(rig.shell().dispatchMenuCommand(id::kStopPlayback));
  EXPECT_EQ(held->framesDone(), 1);
  EXPECT_FALSE(program().playback.playing());
  EXPECT_EQ(program().source.mode(), SourceMode::Live);
  EXPECT_EQ(program().source.playback().position(), -1);  // the reader left the file
  const QImage stopped = rig.image();
  rig.surface().invalidate(true);
  EXPECT_TRUE(rig.image() == stopped) << "drawn over after playback stopped";
}

TEST_F(HeldFrameTest, veStopWaitsForTheFrameInHandSoNoFrameLearnsAfterTheImageIsWritten) {
  holdIn(ModuleSlot::VeLearn, program().veLearnModule);
  ASSERT_TRUE(rig.shell().dispatchMenuCommand(id::kVeLearn));
  test::writeByteFile(rig.path("source.bin"), test::classicImage(7, false, test::risingVe));
  rig.dialogs.fileAnswers = {rig.path("source.bin"), rig.path("learned.bin")};
  ASSERT_TRUE(rig.shell().dispatchMenuCommand(id::kLearnVe));
  ASSERT_TRUE(program().veLearn.veLearnRunning.load());
  pushTwoFrames(program());
  ASSERT_TRUE(held->entered(10000));
  releaseWhenAsked();
  ASSERT_TRUE(rig.shell().dispatchMenuCommand(id::kStopLearnVe));
  EXPECT_EQ(held->framesDone(), 1);  // learned with learning on, then the image was written
  EXPECT_FALSE(program().veLearn.veLearnRunning.load());
  EXPECT_EQ(test::readByteFile(rig.path("learned.bin")).size(), 16384u);
  EXPECT_TRUE(rig.dialogs.messages.empty());
}

}  // namespace
}  // namespace arv
