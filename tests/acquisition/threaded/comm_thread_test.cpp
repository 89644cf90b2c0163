// The communication thread against a real pseudo-terminal: link states, the stream start and
// stop commands, the receive ring, the reopen after a lost device, and the data-log copy.
#include "acquisition/comm_thread.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/data_frame.h"
#include "platform/unique_file.h"
#include "protocol/frame_layout.h"
#include "support/failing_writer.h"
#include "support/link_peer.h"
#include "support/scratch_folder.h"

namespace arv {
namespace {

using test::Bytes;
using test::PtyPeer;
using test::waitUntil;

// Runs a live CommThread with a PtyPeer playing the device, and watches it from outside through
// the ring, the callbacks and the bytes the peer receives. A typical test asks for a link state,
// waits for the start command and for running(), then sends bytes that the thread puts into the
// ring and, when a log is attached, into the file. Since the thread works at its own pace, the
// tests wait for a visible condition before they go on. The fixture starts the thread before each
// test and stops it afterwards.
const Bytes kStartStream{0x52, 0x58, 0x01, 0x00, 0xAB};
// The last byte is the low byte of the sum of the four before it: 0x52 + 0x58 + 0 + 0 = 0xAA, and
// one more for the start command.
const Bytes kStopStream{0x52, 0x58, 0x00, 0x00, 0xAA};

// The values repeat only after 251 bytes, since 7 and 251 share no factor, so a lost or swapped
// byte shows up. Another seed shifts the start: seed 3 begins 3, 10, 17.
Bytes pattern(size_t count, int seed) {
  Bytes b(count);
  for (size_t i = 0; i < count; ++i) b[i] = static_cast<uint8_t>((i * 7 + seed) % 251);
  return b;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Counts the pauses asked for on one thread: a request must never make its requester wait.
class WatchedClock : public test::FastClock {
 public:
  void sleepMs(int ms) override {
    if (std::this_thread::get_id() == watched_.load()) watchedSleeps_.fetch_add(1);
    FastClock::sleepMs(ms);
  }
  void watchThisThread() { watched_.store(std::this_thread::get_id()); }
  int watchedSleeps() const { return watchedSleeps_.load(); }

 private:
  std::atomic<std::thread::id> watched_{};
  std::atomic<int> watchedSleeps_{0};
};

class CommThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(peer.ok());
    CommCallbacks callbacks;
    callbacks.portState = [this](bool open) { note(open ? "open" : "closed"); };
    callbacks.logWriteError = [this] { writeErrors.fetch_add(1); };
    callbacks.linkEvent = [this](const LinkEvent& e) {
      if (e.kind == LinkEvent::Kind::RetryPause) note("pause " + std::to_string(e.pauseMs));
      if (e.kind == LinkEvent::Kind::ReadFailed) note("read failed");
      if (e.kind == LinkEvent::Kind::OpenFailed) note("open failed " + std::to_string(e.error));
    };
    callbacks.bytesArrived = [this] { arrivalSignals.fetch_add(1); };
    comm.setCallbacks(std::move(callbacks));
    comm.start();
  }
  void TearDown() override { comm.stop(); }

  void note(const std::string& e) {
    std::lock_guard<std::mutex> lock(mutex);
    events.push_back(e);
  }
  // Returns a copy made under the lock, because the callbacks may add events while a test looks
  // through the list.
  std::vector<std::string> eventList() {
    std::lock_guard<std::mutex> lock(mutex);
    return events;
  }
  int countOf(const std::string& e) {
    int n = 0;
    for (const auto& x : eventList()) n += x == e;
    return n;
  }

  // Opens the link on `path` and checks that the stream was started.
  void openLink(PtyPeer& on, const std::string& path) {
    comm.requestLinkState(LinkState::Reopen, path);
    EXPECT_EQ(on.receive(kStartStream.size(), 3000), kStartStream);
    EXPECT_TRUE(comm.waitForLinkRunning(1000));
  }

  // Empties the ring until at least `count` bytes are out. It can return more when extra bytes
  // were waiting, and fewer when the time runs out, so callers compare the whole result.
  Bytes readRing(size_t count, int timeoutMs) {
    Bytes out;
    waitUntil(
        [&] {
          for (int b; (b = ring.read()) >= 0;) out.push_back(static_cast<uint8_t>(b));
          return out.size() >= count;
        },
        timeoutMs);
    return out;
  }

  // Sends bytes and waits until the thread has stored them all.
  void sendAndWait(const Bytes& bytes) {
    // The target is the present fill plus the new bytes, so nothing may be read meanwhile and the
    // sum must fit the ring's capacity.
    int before = ring.count();
    peer.send(bytes);
    ASSERT_TRUE(
        waitUntil([&] { return ring.count() >= before + static_cast<int>(bytes.size()); }, 3000));
  }

  RingBuffer ring;
  WatchedClock clock;
  PtyPeer peer;
  std::mutex mutex;
  std::vector<std::string> events;
  std::atomic<int> writeErrors{0};
  std::atomic<int> arrivalSignals{0};
  // Declared last, so that it is built after the ring and clock it is given, and destroyed before
  // them and before the events its callbacks write to.
  CommThread comm{ring, clock};
};

TEST_F(CommThreadTest, openingTheLinkStartsTheStreamAndReportsOpen) {
  EXPECT_FALSE(comm.running());
  openLink(peer, peer.slavePath());
  EXPECT_TRUE(comm.portOpen());
  EXPECT_EQ(countOf("open"), 1);
  EXPECT_EQ(comm.requestedState(), LinkState::Open);
}

TEST_F(CommThreadTest, receivedBytesReachTheRingInArrivalOrder) {
  openLink(peer, peer.slavePath());
  Bytes sent = pattern(15000, 3);
  peer.send(sent);
  EXPECT_EQ(readRing(sent.size(), 5000), sent);
  EXPECT_EQ(comm.bytesReceived(), sent.size());
}

TEST_F(CommThreadTest, closedRequestStopsTheStreamThenClosesThePort) {
  openLink(peer, peer.slavePath());
  comm.requestLinkState(LinkState::Closed, std::nullopt);
  // The stop command has to go out while the port is open, so it is awaited first and the close
  // after it.
  EXPECT_EQ(peer.receive(kStopStream.size(), 2000), kStopStream);
  EXPECT_TRUE(peer.waitSlaveClosed(2000));
  EXPECT_TRUE(waitUntil([&] { return countOf("closed") == 1; }, 2000));
  EXPECT_FALSE(comm.running());
  EXPECT_FALSE(comm.portOpen());
  EXPECT_EQ(comm.portPath(), "");
}

// The requester only asks: the packet still in the one slot and the stop after it are written by
// the communication thread, which then acknowledges the closed port.
TEST_F(CommThreadTest, aStopRequestNeverWaitsOnTheRequesterAndStillSendsThePacketBeforeIt) {
  openLink(peer, peer.slavePath());
  const Bytes bankPacket{0x52, 0x42, 0x03, 0x00, 0x97};
  clock.watchThisThread();
  ASSERT_EQ(comm.handOver(bankPacket.data(), static_cast<int>(bankPacket.size())), 0);
  comm.requestLinkState(LinkState::Closed, std::nullopt);
  EXPECT_EQ(clock.watchedSleeps(), 0);
  EXPECT_EQ(comm.handOver(bankPacket.data(), 1), -1);  // nothing is taken once it is asked
  EXPECT_TRUE(comm.waitForLinkClosed(3000));
  EXPECT_EQ(peer.receive(bankPacket.size() + kStopStream.size(), 2000), bankPacket + kStopStream);
  EXPECT_TRUE(peer.waitSlaveClosed(2000));
  EXPECT_EQ(countOf("closed"), 1);
}

TEST_F(CommThreadTest, closedRequestWithoutAnOpenPortSendsNothing) {
  comm.requestLinkState(LinkState::Closed, std::nullopt);
  ASSERT_TRUE(comm.waitForLinkClosed(1000));
  // Served without the port ever opening ("open" would be among the events): nothing could be
  // written.
  EXPECT_TRUE(eventList().empty());
  EXPECT_TRUE(peer.receive(1, 0).empty());
}

TEST_F(CommThreadTest, packetsAreRefusedUntilTheLinkRuns) {
  uint8_t bank = 3;
  EXPECT_EQ(comm.handOver(&bank, 1), -1);
  EXPECT_EQ(comm.commands().bankSelect(3), -1);
  EXPECT_EQ(comm.commands().dispatch(200, 3), -1);

  openLink(peer, peer.slavePath());
  EXPECT_EQ(comm.commands().bankSelect(3), 0);
  // The second packet is refused when the first is still pending after the 60 ms pause, which
  // a loaded machine can make happen; the command still succeeds with one.
  Bytes bankPacket{0x52, 0x42, 0x03, 0x00, 0x97};
  const Bytes sent = peer.receive(10, 2000);
  EXPECT_TRUE(sent == bankPacket + bankPacket || sent == bankPacket) << sent.size();
}

// The reader dispatches once more than a dispatch's bytes wait: batches that leave fewer in the
// ring do not wake it.
TEST_F(CommThreadTest, theReaderIsSignalledOnceADispatchsBytesWait) {
  openLink(peer, peer.slavePath());
  sendAndWait(pattern(kLiveDispatchBytes, 1));
  sendAndWait(pattern(1, 2));
  ASSERT_TRUE(waitUntil([&] { return arrivalSignals.load() > 0; }, 3000));
  EXPECT_EQ(arrivalSignals.load(), 1) << "signalled before a dispatch's bytes were there";
  // The reader takes a frame; the next frame's bytes wake it again.
  for (int i = 0; i < kFrameSize; ++i) ring.read();
  sendAndWait(pattern(kFrameSize, 3));
  EXPECT_TRUE(waitUntil([&] { return arrivalSignals.load() > 1; }, 3000));
}

TEST_F(CommThreadTest, ringResetRequestDropsWaitingBytes) {
  openLink(peer, peer.slavePath());
  // All 500 bytes must be stored before the reset is asked for; any that came later could survive
  // it and keep the count above 0.
  sendAndWait(pattern(500, 1));
  comm.requestRingReset();
  EXPECT_TRUE(waitUntil([&] { return ring.count() == 0; }, 2000));
  Bytes after = pattern(100, 9);
  peer.send(after);
  EXPECT_EQ(readRing(after.size(), 2000), after);
}

TEST_F(CommThreadTest, lostDeviceIsReopenedWithGrowingPausesAndTheStreamRestarted) {
  test::ScratchFolder dir;
  // The symlink acts as a device name that can vanish and later lead to another pseudo-terminal.
  std::string link = dir.path("ecm");
  ASSERT_EQ(symlink(peer.slavePath().c_str(), link.c_str()), 0);
  openLink(peer, link);
  sendAndWait(pattern(300, 5));

  peer.hangUp();
  ::unlink(link.c_str());
  // The pause doubles from 125 to 4000; the next would be 8000 but is held at 5000. Together they
  // make 17875 ms, more than the wait below allows, so the test relies on FastClock shortening
  // them.
  std::vector<std::string> expected{"pause 125",  "pause 250",  "pause 500",  "pause 1000",
                                    "pause 2000", "pause 4000", "pause 5000", "pause 5000"};
  ASSERT_TRUE(waitUntil(
      [&] {
        int pauses = 0;
        for (const auto& e : eventList()) pauses += e.rfind("pause", 0) == 0;
        return pauses >= static_cast<int>(expected.size());
      },
      10000));
  std::vector<std::string> pauses;
  for (const auto& e : eventList()) {
    if (e.rfind("pause", 0) == 0) pauses.push_back(e);
  }
  // Further retries may have added pauses since the wait ended, so just the first eight are
  // compared.
  pauses.resize(expected.size());
  EXPECT_EQ(pauses, expected);
  EXPECT_FALSE(comm.running());
  uint8_t byte = 0;
  EXPECT_EQ(comm.handOver(&byte, 1), -1);  // nothing is accepted while the device is away

  PtyPeer returned;
  ASSERT_EQ(symlink(returned.slavePath().c_str(), link.c_str()), 0);
  EXPECT_EQ(returned.receive(kStartStream.size(), 5000), kStartStream);
  EXPECT_TRUE(waitUntil([&] { return comm.running(); }, 1000));
  EXPECT_EQ(ring.count(), 300);  // bytes received before the loss stay
  EXPECT_EQ(countOf("read failed"), 1);
  EXPECT_EQ(countOf("open"), 2);
  EXPECT_EQ(countOf("closed"), 1);
}

TEST_F(CommThreadTest, aPathThatIsNoTerminalIsNeverTakenForThePortNorWrittenTo) {
  test::ScratchFolder dir;
  const std::string victim = dir.path("victim.dat");
  const Bytes content = pattern(2000, 4);
  test::writeByteFile(victim, content);
  for (const std::string& path : {victim, std::string("/dev/zero")}) {
    comm.requestLinkState(LinkState::Reopen, path);
    const std::string refused = "open failed " + std::to_string(ENOTTY);
    ASSERT_TRUE(waitUntil([&] { return countOf(refused) >= 3; }, 5000)) << path;
    EXPECT_FALSE(comm.portOpen());
    EXPECT_FALSE(comm.running());
    EXPECT_EQ(comm.bytesReceived(), 0u);  // /dev/zero would have flooded the ring
    EXPECT_EQ(countOf("open"), 0);
    comm.requestLinkState(LinkState::Closed, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !comm.reconnectPending(); }, 5000));
  }
  EXPECT_EQ(test::readByteFile(victim), content);
}

class CommThreadLogTest : public CommThreadTest {
 protected:
  std::FILE* openLog(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    EXPECT_NE(f, nullptr);
    return f;
  }
  // Reads the file apart from the log's own stream, so it sees only what has left that stream's
  // stdio buffer.
  long sizeOf(const std::string& path) {
    Bytes b = test::readByteFile(path);
    return static_cast<long>(b.size());
  }
  test::ScratchFolder dir;
};

TEST_F(CommThreadLogTest, logHoldsEveryByteWithTheRecordsBetweenThem) {
  openLink(peer, peer.slavePath());
  std::string path = dir.path("a.dat");
  std::FILE* f = openLog(path);
  comm.attachLog(f);
  Bytes first = pattern(300, 1), second = pattern(200, 2);
  sendAndWait(first);
  comm.requestTimeRecord();
  comm.requestMarkRecord();  // together: the time record first, the mark in the next pass
  // A time record is 5 + 22 = 27 characters, and a mark puts MARK and three digits before it, 34
  // in all. Waiting for 361 bytes fixes the records' place ahead of the second block.
  ASSERT_TRUE(waitUntil([&] { return sizeOf(path) == 300 + 27 + 34; }, 3000));
  sendAndWait(second);
  comm.requestMarkRecord();
  ASSERT_TRUE(waitUntil([&] { return sizeOf(path) == 300 + 27 + 34 + 200 + 34; }, 3000));
  // Detached first, so the thread no longer uses the stream when it is closed.
  comm.detachLog();
  std::fclose(f);

  const char* time = " 03/09/2024 - 14:05:07";
  Bytes expected = first + bytesOf(std::string("TIME:") + time) +
                   bytesOf(std::string("MARK000TIME:") + time) + second +
                   bytesOf(std::string("MARK001TIME:") + time);
  EXPECT_EQ(test::readByteFile(path), expected);

  // A new log counts its marks from 000 again.
  std::string path2 = dir.path("b.dat");
  std::FILE* f2 = openLog(path2);
  comm.attachLog(f2);
  comm.requestMarkRecord();
  ASSERT_TRUE(waitUntil([&] { return sizeOf(path2) == 34; }, 3000));
  comm.detachLog();
  std::fclose(f2);
  EXPECT_EQ(test::readByteFile(path2), bytesOf(std::string("MARK000TIME:") + time));
}

// The stream's bytes still under way when the stop is asked for belong in the log.
TEST_F(CommThreadLogTest, theStreamsTailReachesTheLogBeforeThePortCloses) {
  openLink(peer, peer.slavePath());
  const std::string path = dir.path("t.dat");
  std::FILE* f = openLog(path);
  comm.attachLog(f);
  const Bytes first = pattern(600, 3), tail = pattern(277, 4);
  sendAndWait(first);
  peer.send(tail);
  comm.requestLinkState(LinkState::Closed, std::nullopt);
  EXPECT_EQ(peer.receive(kStopStream.size(), 2000), kStopStream);
  ASSERT_TRUE(comm.waitForLinkClosed(3000));
  EXPECT_EQ(comm.detachLog(), LogRelease::Clean);
  std::fclose(f);
  EXPECT_EQ(test::readByteFile(path), first + tail);
  EXPECT_EQ(ring.count(), 0);  // the stream's leftovers are of no use to a display
}

TEST_F(CommThreadLogTest, receivedBytesReachTheKernelWithinASecondWithoutAFlushRequest) {
  openLink(peer, peer.slavePath());
  std::string path = dir.path("k.dat");
  std::FILE* f = openLog(path);
  std::vector<char> buffer(64 * 1024);  // as the recorder's: a killed program would lose it all
  // Must come before any output on the stream, and the buffer must live until fclose. 300 bytes
  // come nowhere near filling it, so the file grows only when the thread flushes.
  std::setvbuf(f, buffer.data(), _IOFBF, buffer.size());
  comm.attachLog(f);
  for (int round = 1; round <= 2; ++round) {
    sendAndWait(pattern(300, round));
    EXPECT_TRUE(waitUntil([&] { return sizeOf(path) == 300 * round; }, 1000)) << sizeOf(path);
  }
  comm.detachLog();
  std::fclose(f);
}

TEST_F(CommThreadLogTest, pausedLogSkipsTheBytesThatArriveMeanwhile) {
  openLink(peer, peer.slavePath());
  std::string path = dir.path("p.dat");
  std::FILE* f = openLog(path);
  comm.attachLog(f);
  comm.setLogPaused(true);
  // Waits until the bytes are stored, so that they arrive while the pause is still on.
  sendAndWait(pattern(400, 4));
  comm.setLogPaused(false);
  Bytes kept = pattern(100, 6);
  sendAndWait(kept);
  comm.requestFlush();
  ASSERT_TRUE(waitUntil([&] { return sizeOf(path) == 100; }, 3000));
  comm.detachLog();
  std::fclose(f);
  EXPECT_EQ(test::readByteFile(path), kept);
}

TEST_F(CommThreadLogTest, writeErrorTurnsLoggingOffOnceWhileTheLinkGoesOn) {
  openLink(peer, peer.slavePath());
  UniqueFile full(test::fullDiskStream());
  ASSERT_TRUE(full);
  comm.attachLog(full.get());
  Bytes first = pattern(10000, 7);
  peer.send(first);
  Bytes got = readRing(first.size(), 5000);
  EXPECT_TRUE(waitUntil([&] { return writeErrors.load() == 1; }, 2000));
  EXPECT_FALSE(comm.logEnabled());
  Bytes more = pattern(3000, 8);
  peer.send(more);
  got = got + readRing(more.size(), 5000);
  EXPECT_EQ(got, first + more);
  comm.requestFlush();
  comm.requestTimeRecord();
  EXPECT_TRUE(comm.running());
  comm.detachLog();
  EXPECT_EQ(writeErrors.load(), 1);
}

// A log whose writes stop returning (here a pipe nobody reads; a hung network file system does
// the same) never holds up the stream: it is reported once and given up, and its writer closes
// it when the write returns at last.
TEST_F(CommThreadLogTest, aStalledLogIsReportedAndGivenUpWhileTheStreamGoesOn) {
  openLink(peer, peer.slavePath());
  const std::string fifo = dir.path("stalled.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::FILE* f = std::fopen(fifo.c_str(), "r+b");  // read and write: the open does not wait
  ASSERT_NE(f, nullptr);
  comm.attachLog(f);
  // More than the pipe holds, in pieces the ring holds.
  for (int piece = 0; piece < 12; ++piece) {
    const Bytes bytes = pattern(10000, piece);
    peer.send(bytes);
    ASSERT_EQ(readRing(bytes.size(), 10000), bytes) << piece;
  }
  EXPECT_TRUE(waitUntil([&] { return writeErrors.load() == 1; }, 15000));
  EXPECT_FALSE(comm.logEnabled());
  const Bytes more = pattern(3000, 10);
  peer.send(more);
  EXPECT_EQ(readRing(more.size(), 5000), more);
  EXPECT_TRUE(comm.running());
  EXPECT_EQ(comm.detachLog(), LogRelease::Stalled);

  // A reader at last: the stuck write returns, and the writer closes the file it kept.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  char buffer[65536];
  bool ended = waitUntil(
      [&] {
        const ssize_t n = ::read(reader, buffer, sizeof buffer);
        return n == 0;  // every writer gone
      },
      10000);
  ::close(reader);
  EXPECT_TRUE(ended);
  EXPECT_EQ(writeErrors.load(), 1);
}

}  // namespace
}  // namespace arv
