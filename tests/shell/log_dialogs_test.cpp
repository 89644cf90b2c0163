// The data log and playback dialogs: where they start, what they propose, and the name they
// hand to the recorder and the playback.
#include "shell/log_dialogs.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace arv {
namespace {

// Runs the two dialog functions against a real recorder and playback, with RecordingDialogs in the
// user's place. A test queues answers in fileAnswers, and each dialog shown leaves its request in
// fileRequests, so the size of that list tells whether a dialog appeared at all.
class LogDialogsTest : public ::testing::Test {
 protected:
  test::ScratchFolder scratch;
  Settings settings;
  RecordingDialogs dialogs;
  // Members are built in declaration order, so ring must precede source and comm, comm must
  // precede recorder, and playback comes last.
  RingBuffer ring;
  FrameSource source{ring, systemClock()};
  CommThread comm{ring, systemClock()};  // not started: the recorder keeps the file itself
  LogRecorder recorder{comm, systemClock()};
  Playback playback{source, recorder};
};

TEST_F(LogDialogsTest, theDataLogDialogProposesTheLastLogAndANameWithoutExtensionGetsDat) {
  settings.dlogPath = scratch.folder();
  settings.dlogName = "last.dat";
  // The first answer names run7 with no extension. The second is a cancel, left for the call made
  // after the recorder is closed.
  dialogs.fileAnswers = {scratch.path("run7"), std::nullopt};
  ASSERT_TRUE(openDataLogWithDialog(recorder, dialogs, settings).ok());
  ASSERT_EQ(dialogs.fileRequests.size(), 1u);
  const FileDialogRequest& r = dialogs.fileRequests[0];
  EXPECT_EQ(r.title, "Select/Create File to Save Data Log to");
  ASSERT_EQ(r.filters.size(), 1u);
  EXPECT_EQ(r.filters[0].first, "DataLogs (*.dat)");
  EXPECT_EQ(r.filters[0].second, "*.dat");
  EXPECT_EQ(r.startFolder, scratch.folder());
  EXPECT_EQ(r.proposedName, "last.dat");
  EXPECT_FALSE(r.mustExist);
  EXPECT_EQ(settings.dlog, scratch.path("run7.dat"));
  // A log is open: no dialog.
  EXPECT_EQ(openDataLogWithDialog(recorder, dialogs, settings).status, LogStatus::Cancelled);
  // The status is Cancelled for a user's cancel too, so only the unchanged count shows that no
  // dialog appeared.
  EXPECT_EQ(dialogs.fileRequests.size(), 1u);
  recorder.close();
  EXPECT_EQ(openDataLogWithDialog(recorder, dialogs, settings).status, LogStatus::Cancelled);
  EXPECT_FALSE(recorder.logging());
}

TEST_F(LogDialogsTest, thePlaybackDialogStartsInTheLastPlaybackFolder) {
  settings.playPath = scratch.folder();
  settings.playName = "last.dat";
  const std::string path = scratch.path("chosen.dat");
  test::writeByteFile(path, std::vector<uint8_t>(277, 0));
  // Cancel first, then a choice: the second request must still propose last.dat, so a cancel may
  // not disturb the remembered name.
  dialogs.fileAnswers = {std::nullopt, path};
  EXPECT_EQ(startPlaybackWithDialog(playback, dialogs, settings).status, LogStatus::Cancelled);
  EXPECT_FALSE(playback.playing());
  EXPECT_TRUE(startPlaybackWithDialog(playback, dialogs, settings).ok());
  ASSERT_EQ(dialogs.fileRequests.size(), 2u);
  EXPECT_EQ(dialogs.fileRequests[1].title, "Select File to Playback");
  EXPECT_EQ(dialogs.fileRequests[1].startFolder, scratch.folder());
  EXPECT_EQ(dialogs.fileRequests[1].proposedName, "last.dat");
  EXPECT_EQ(settings.play, path);
  // Playing: no dialog.
  EXPECT_EQ(startPlaybackWithDialog(playback, dialogs, settings).status, LogStatus::Cancelled);
  EXPECT_EQ(dialogs.fileRequests.size(), 2u);
}

}  // namespace
}  // namespace arv
