// "&Learn VE..." and "St&op Learn VE" from the menu: the two file dialogs start learning from a
// Classic image, the menu turns around, and the stop writes the new image.
#include <gtest/gtest.h>

#include "desktop_rig.h"
#include "shell/menu_table.h"
#include "support/ve_classic_image.h"

namespace arv {
namespace {

namespace id = menu_id;
using test::DesktopRig;

TEST(VeLearnMenu, learnAndStopWriteTheNewImageAndTurnTheMenuAround) {
  DesktopRig rig;
  rig.shell().switchDisplay(id::kVantix);
  test::writeByteFile(rig.path("source.bin"), test::classicImage(7, false, test::risingVe));
  rig.dialogs.fileAnswers = {rig.path("source.bin"), rig.path("learned.bin")};

  QAction* stop = rig.window().menu().action(id::kStopLearnVe);
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->text(), "St&op Learn VE");
  ASSERT_TRUE(rig.shell().dispatchMenuCommand(id::kLearnVe));
  EXPECT_TRUE(rig.program().veLearn.veLearnRunning.load());
  EXPECT_TRUE(rig.grey(id::kLearnVe));
  EXPECT_FALSE(rig.grey(id::kStopLearnVe));
  EXPECT_EQ(stop->text(), "St&op VeLearn");
  ASSERT_EQ(rig.dialogs.fileRequests.size(), 2u);
  EXPECT_EQ(rig.dialogs.fileRequests[0].defaultExtension, "bin");  // the image learned from
  EXPECT_EQ(rig.dialogs.fileRequests[1].defaultExtension, "");     // the new image
  EXPECT_NE(rig.configText().find("[NEWVE] " + rig.path("learned.bin") + "\r\n"),
            std::string::npos);

  ASSERT_TRUE(rig.shell().dispatchMenuCommand(id::kStopLearnVe));
  EXPECT_FALSE(rig.program().veLearn.veLearnRunning.load());
  EXPECT_FALSE(rig.grey(id::kLearnVe));
  EXPECT_TRUE(rig.grey(id::kStopLearnVe));
  const std::vector<uint8_t> written = test::readByteFile(rig.path("learned.bin"));
  ASSERT_EQ(written.size(), 16384u);
  EXPECT_EQ(written[1], 8);  // the source's revision + 1
  EXPECT_EQ(test::storedChecksum(written), test::classicChecksum(written));
  EXPECT_TRUE(rig.dialogs.messages.empty());
}

TEST(VeLearnMenu, cancellingTheFirstDialogLeavesLearningOff) {
  DesktopRig rig;
  rig.shell().switchDisplay(id::kVantix);
  rig.dialogs.fileAnswers = {std::nullopt};
  ASSERT_TRUE(rig.shell().dispatchMenuCommand(id::kLearnVe));
  EXPECT_FALSE(rig.program().veLearn.veLearnRunning.load());
  EXPECT_FALSE(rig.grey(id::kLearnVe));
  EXPECT_TRUE(rig.grey(id::kStopLearnVe));
}

}  // namespace
}  // namespace arv
