// Recording a data log while the communication thread streams from a real pseudo-terminal: the
// log's head, appending, marks, pause, and the open and write failures.
#include "acquisition/log_recorder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "support/file_size_limit.h"
#include "support/link_peer.h"
#include "support/scratch_folder.h"

namespace arv {
namespace {

using test::Bytes;
using test::waitUntil;

const std::string kTime = "TIME: 03/09/2024 - 14:05:07";

Bytes pattern(size_t count, int seed) {
  Bytes b(count);
  for (size_t i = 0; i < count; ++i) b[i] = static_cast<uint8_t>((i * 13 + seed) % 251);
  return b;
}

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

class LogRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch.folder().empty());
    CommCallbacks callbacks;
    callbacks.logWriteError = [this] {
      const LogResult result = recorder.handleWriteError();
      std::lock_guard<std::mutex> lock(mutex);
      writeErrors.push_back(result);
    };
    comm.setCallbacks(std::move(callbacks));
    comm.start();
    comm.requestLinkState(LinkState::Reopen, peer.slavePath());
    ASSERT_EQ(peer.receive(5, 3000).size(), 5u);  // the start command
    ASSERT_TRUE(waitUntil([&] { return comm.running(); }, 1000));
  }
  void TearDown() override {
    recorder.close();
    comm.stop();
  }

  // Sends bytes and waits until the thread has taken them all.
  void stream(const Bytes& bytes) {
    uint64_t before = comm.bytesReceived();
    peer.send(bytes);
    ASSERT_TRUE(waitUntil([&] { return comm.bytesReceived() == before + bytes.size(); }, 3000));
  }
  // The head a log opened now gets: the settings as they are before the open remembers the log.
  std::string head() {
    Settings copy = settings;
    std::string lines;
    writeConfigLines(copy, lines);
    return kTime + lines;
  }
  // Opens PATH and returns the head it was written with.
  std::string openLog(const std::string& path) {
    std::string expected = head();
    EXPECT_TRUE(recorder.open(path, settings).ok());
    return expected;
  }
  // Waits until the file on disk holds `size` bytes (records are flushed as they are written).
  bool waitForSize(const std::string& path, size_t size) {
    return waitUntil([&] { return test::readByteFile(path).size() == size; }, 3000);
  }

  test::ScratchFolder scratch;
  Settings settings;
  RingBuffer ring;
  test::FastClock clock;
  test::PtyPeer peer;
  std::mutex mutex;
  std::vector<LogResult> writeErrors;  // what the write-error handler returned, in order
  CommThread comm{ring, clock};
  LogRecorder recorder{comm, clock};

  std::vector<LogResult> writeErrorResults() {
    std::lock_guard<std::mutex> lock(mutex);
    return writeErrors;
  }
};

TEST_F(LogRecorderTest, logStartsWithTheTimeRecordAndSettingsBlockThenTheStream) {
  std::string path = scratch.path("run.dat");
  settings.rdln = 9000;  // the block is written as a save writes it, clamped
  std::string expectedHead = openLog(path);
  EXPECT_EQ(settings.rdln, 8000);
  EXPECT_NE(expectedHead.find("[RDLN] 8000\r\n"), std::string::npos);
  EXPECT_TRUE(recorder.logging());
  Bytes data = pattern(2000, 1);
  stream(data);
  recorder.close();
  EXPECT_FALSE(recorder.logging());
  EXPECT_TRUE(text(test::readByteFile(path)) == expectedHead + text(data));

  EXPECT_EQ(settings.dlog, path);
  EXPECT_EQ(settings.dlogName, "run.dat");
  EXPECT_EQ(settings.dlogPath, scratch.folder());
  EXPECT_EQ(settings.analysis, path);
  EXPECT_EQ(settings.analysisName, "run.dat");
  EXPECT_EQ(settings.analysisPath, scratch.folder());
}

TEST_F(LogRecorderTest, anExistingLogGrowsByANewRecording) {
  std::string path = scratch.path("old.dat");
  Bytes first = pattern(500, 2), second = pattern(300, 3);
  std::string head1 = openLog(path);
  stream(first);
  recorder.close();
  std::string head2 = openLog(path);  // now with [DLOG] of the first recording
  stream(second);
  recorder.close();
  EXPECT_NE(head1, head2);
  EXPECT_TRUE(text(test::readByteFile(path)) == head1 + text(first) + head2 + text(second));
}

TEST_F(LogRecorderTest, threeMarksAreNumbered000To002AndANewLogStartsAgainAt000) {
  std::string path = scratch.path("marks.dat");
  std::string expectedHead = openLog(path);
  size_t size = expectedHead.size();
  ASSERT_TRUE(waitForSize(path, size));
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(recorder.requestMark());
    size += 7 + 27;
    ASSERT_TRUE(waitForSize(path, size));
  }
  recorder.close();
  std::string log = text(test::readByteFile(path));
  EXPECT_EQ(log.substr(expectedHead.size()),
            "MARK000" + kTime + "MARK001" + kTime + "MARK002" + kTime);

  std::string next = scratch.path("next.dat");
  std::string nextHead = openLog(next);
  recorder.requestMark();
  ASSERT_TRUE(waitForSize(next, nextHead.size() + 34));
  recorder.close();
  EXPECT_EQ(text(test::readByteFile(next)).substr(nextHead.size()), "MARK000" + kTime);
}

TEST_F(LogRecorderTest, enterPausesOnlyWhenAllowedAndSpaceResumesWithATimeRecord) {
  std::string path = scratch.path("pause.dat");
  std::string expectedHead = openLog(path);
  EXPECT_FALSE(recorder.pause(0));  // [ENTERPAUSE] 0: Enter does nothing
  EXPECT_FALSE(recorder.paused());
  EXPECT_TRUE(recorder.pause(1));
  EXPECT_FALSE(recorder.pause(1));  // already paused
  EXPECT_TRUE(recorder.paused());
  stream(pattern(700, 4));                    // not written
  EXPECT_TRUE(recorder.requestTimeRecord());  // was paused: the indication must be redrawn
  EXPECT_FALSE(recorder.paused());
  ASSERT_TRUE(waitForSize(path, expectedHead.size() + 27));
  Bytes kept = pattern(100, 5);
  stream(kept);
  recorder.close();
  EXPECT_TRUE(text(test::readByteFile(path)) == expectedHead + kTime + text(kept));
}

TEST_F(LogRecorderTest, aLogThatCannotBeOpenedSaysSoAndChangesNothing) {
  settings.dlog = "kept";
  // A pipe nobody reads would hold a blocking open for ever.
  const std::string pipe = scratch.path("pipe.dat");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {scratch.path("missing/folder/x.dat"), pipe, scratch.folder()}) {
    SCOPED_TRACE(path);
    const LogResult r = recorder.open(path, settings);
    EXPECT_EQ(r.status, LogStatus::OpenFailed);
    EXPECT_EQ(r.text, "Can not open Data Logging File");
    EXPECT_EQ(r.caption, "File Open Error");
    EXPECT_FALSE(recorder.logging());
    EXPECT_EQ(settings.dlog, "kept");
  }
}

TEST_F(LogRecorderTest, aFullDiskGivesTheWriteErrorOnceAndTheLinkKeepsRunning) {
  const test::FileSizeLimit full(0);
  ASSERT_TRUE(recorder.open(scratch.path("full.dat"), settings).ok());
  EXPECT_TRUE(waitUntil([&] { return !recorder.logging(); }, 3000));
  stream(pattern(9000, 6));
  EXPECT_TRUE(comm.running());
  EXPECT_TRUE(recorder.close().ok());  // closed already; its message was handed out
  const std::vector<LogResult> errors = writeErrorResults();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].status, LogStatus::WriteFailed);
  EXPECT_EQ(errors[0].text, "Error Writing to File\nDisk Full?");
  EXPECT_EQ(errors[0].caption, "File Write Error");
  EXPECT_FALSE(recorder.handleWriteError().hasMessage());  // a late report of the same log
}

TEST(LogRecorderWithoutLink, dataThatCannotBeWrittenWhenTheLogClosesIsReported) {
  RingBuffer ring;
  test::FastClock clock;
  CommThread comm(ring, clock);  // no link: nothing commits the head before the close
  LogRecorder recorder(comm, clock);
  Settings settings;
  test::ScratchFolder scratch;
  const test::FileSizeLimit full(0);
  ASSERT_TRUE(recorder.open(scratch.path("full.dat"), settings).ok());
  const LogResult closed = recorder.close();
  EXPECT_EQ(closed.status, LogStatus::WriteFailed);
  EXPECT_EQ(closed.text, "Error Writing to File\nDisk Full?");
  EXPECT_EQ(closed.caption, "File Write Error");
  EXPECT_FALSE(recorder.logging());
}

}  // namespace
}  // namespace arv
