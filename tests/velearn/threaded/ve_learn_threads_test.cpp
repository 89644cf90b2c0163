// The display thread feeding VE learning while the UI thread paints, switches views, clears and
// saves: every access goes through the state's mutex (checked under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/arvtool_process.h"
#include "support/ve_classic_image.h"
#include "velearn/classic_bin.h"
#include "velearn/ve_learn_fixture.h"
#include "velearn/ve_learn_run.h"
#include "velearn/ve_learn_texts.h"

namespace arv::test {
namespace {

class VeLearnThreadsTest : public VeLearnTest {};

TEST_F(VeLearnThreadsTest, framesPaintingClearingAndSavingDoNotInterleave) {
  ScratchFolder folder;
  const std::string source = folder.path("cal.bin");
  writeByteFile(source, classicImage(3, true, risingVe));
  settings.smoothFac = 0;
  // The run is set up before the second thread exists, so that thread meets a complete state from
  // its first frame.
  ASSERT_EQ(beginVeLearnRun(*state, {source, folder.path("new.bin"), 3, 0, 0}, {}).status, 0);

  std::atomic<bool> stop{false};
  std::atomic<int> redraws{0};
  std::thread display([&] {
    int k = 0;
    while (!stop.load()) {
      // Sweeps 1000 to 4975 RPM in steps of 25 and starts again, so the frames keep reaching
      // different cells.
      const int rpm = 1000 + 25 * (k % 160);
      if (feed(learnableFrame(rpm, 50, 120 + k % 20), 0, true, true)) {
        veLearnTexts(*state);
        redraws.fetch_add(1);
      }
      // True at k = 0 as well, so at least the first pass saves while the other thread works.
      if (k % 500 == 0) {
        EXPECT_TRUE(autoSaveVe(*state, {}).messages.empty());
      }
      ++k;
    }
  });
  for (int k = 0; k < 300; ++k) {
    setVeView(*state, static_cast<VeView>(k % 3));
    const VeLearnTexts t = veLearnTexts(*state);
    ASSERT_EQ(t.rows.size(), 35u);
    if (k % 50 == 0) clearVeLearn(*state);
    recomputeVeCorrections(*state);
  }
  while (redraws.load() < 10) std::this_thread::yield();
  stop.store(true);
  // Joining first means no frame can change the state while the final image is written.
  display.join();
  state->veLearnRunning.store(false);
  const VeRunResult written = writeVeLearnRun(*state);
  EXPECT_EQ(written.status, 0);
  EXPECT_TRUE(written.messages.empty());
  const std::vector<uint8_t> out = readByteFile(folder.path("new.bin"));
  // The checksum stored in the written file must match one computed over its bytes; an image
  // changed after its checksum was taken would fail here.
  EXPECT_EQ(storedChecksum(out), classicChecksum(out));
}

}  // namespace
}  // namespace arv::test
