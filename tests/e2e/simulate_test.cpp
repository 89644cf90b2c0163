// arvtool simulate seen from the port side: it streams only between 'R' "X" 1 and "X" 0, reports
// the bank, ignores packets with bad sums, hands over to the loader on "F", replays logs, and
// injects the faults it is asked for.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/byte_source.h"
#include "acquisition/command_packets.h"
#include "acquisition/frame_reader.h"
#include "acquisition/serial_port.h"
#include "support/arvtool_process.h"

namespace arv {
namespace {

using test::ArvtoolProcess;
using test::ScratchFolder;

// One read attempt of the frame reader. The status is kept beside the payload because frames with
// a bad checksum are returned to the tests too.
struct Frame {
  FrameStatus status;
  DataFrame payload;
};

// The test's end of the link: the port, the ring it fills and a frame reader on the ring.
class PortSide {
 public:
  explicit PortSide(const std::string& path) : opened_(port_.open(path)) {}
  bool ok() const { return opened_ == PortOpenResult::Ok; }

  // Wraps one data byte in an 'R' packet, so the bytes and the sum come from makeRPacket. A test
  // that needs a wrong sum has to go through sendRaw.
  void sendR(uint8_t letter, uint8_t data) {
    auto p = makeRPacket(letter, &data, 1);
    port_.writeAll(p->bytes.data(), static_cast<size_t>(p->length));
  }
  void sendRaw(const std::vector<uint8_t>& bytes) { port_.writeAll(bytes.data(), bytes.size()); }

  // Reads the port for `ms` milliseconds; returns the number of bytes that came.
  size_t pump(int ms) {
    // The loop runs for the whole time even when nothing comes, so a result of 0 means the line
    // stayed silent for `ms` milliseconds. A read that returns zero or less adds nothing to the
    // ring or the count.
    size_t got = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      uint8_t buffer[1024];
      long n = port_.readAvailable(buffer, sizeof buffer);
      for (long i = 0; i < n; ++i) ring_.write(buffer[i]);
      if (n > 0) got += static_cast<size_t>(n);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return got;
  }
  // Reads frames until `count` were read (good or not) or timeoutMs passed.
  std::vector<Frame> frames(size_t count, int timeoutMs) {
    // On a timeout the list is shorter than `count`, so callers check its size before they index
    // into it.
    std::vector<Frame> out;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < count && std::chrono::steady_clock::now() < end) {
      pump(20);
      // A read starts only with more than 360 bytes waiting, which is more than one whole 277-byte
      // frame, so the reader is not started on a frame that is still arriving. What is left stays
      // in the ring for the next call.
      while (out.size() < count && ring_.count() > 360) {
        Frame f{};
        char timeText[kTimeTextBufferSize];
        char markText[kMarkTextBufferSize];
        f.status = readFrame(source_, f.payload.data(), timeText, markText);
        if (f.status != FrameStatus::NoMoreBytes) out.push_back(f);
      }
    }
    return out;
  }
  // Empties both the line and the ring, so that frames read afterwards are not ones queued before
  // the last command took effect.
  void dropWaiting() {
    pump(100);
    ring_.reset();
  }

 private:
  // The order of these members matters: opened_ is initialised by calling port_.open, and source_
  // is built on ring_.
  SerialPort port_;
  PortOpenResult opened_;
  RingBuffer ring_;
  FrameSource source_{ring_, systemClock()};
};

class Simulate : public ::testing::Test {
 protected:
  // A failed ASSERT in here leaves only this helper, so tests wrap the call in
  // ASSERT_NO_FATAL_FAILURE. Waiting for the pty's path in the first output line keeps the port
  // from being opened before the simulator is up.
  void start(std::vector<std::string> options) {
    std::vector<std::string> args{"simulate", "--link", folder.path("ecm")};
    args.insert(args.end(), options.begin(), options.end());
    sim = std::make_unique<ArvtoolProcess>(args, folder.path("sim.out"), folder.path("sim.err"));
    ASSERT_EQ(sim->firstLine(10000).rfind("/dev/pts/", 0), 0u) << sim->err();
    side = std::make_unique<PortSide>(folder.path("ecm"));
    ASSERT_TRUE(side->ok());
  }
  void stopWith(int sig) {
    side.reset();
    sim->signal(sig);
    EXPECT_EQ(sim->wait(5000), 0) << sim->err();
    struct stat st {};
    // lstat looks at the link itself, so a link left dangling after the exit would still be found,
    // where stat would miss it.
    EXPECT_NE(::lstat(folder.path("ecm").c_str(), &st), 0);
  }

  // Destroyed in reverse order when a test ends early: the port side first, then the simulator,
  // and last the folder they use.
  ScratchFolder folder;
  std::unique_ptr<ArvtoolProcess> sim;
  std::unique_ptr<PortSide> side;
};

TEST_F(Simulate, streamsOnlyBetweenTheStartAndStopCommands) {
  ASSERT_NO_FATAL_FAILURE(start({"--scenario", "idle"}));
  EXPECT_EQ(side->pump(300), 0u);
  side->sendR(kCommandXmit, 1);
  std::vector<Frame> frames = side->frames(10, 5000);
  ASSERT_EQ(frames.size(), 10u);
  for (const Frame& f : frames) EXPECT_EQ(f.status, FrameStatus::Good);
  side->sendR(kCommandXmit, 0);
  ASSERT_TRUE(sim->waitForOutput("stream off", 2000));
  side->pump(100);  // what was already on the line
  EXPECT_EQ(side->pump(300), 0u);
  stopWith(SIGINT);
}

TEST_F(Simulate, bankCommandIsReportedInByte256WithTheFlashEditionBit) {
  ASSERT_NO_FATAL_FAILURE(start({"--flash-edition", "--bank", "2"}));
  side->sendR(kCommandXmit, 1);
  std::vector<Frame> before = side->frames(2, 5000);
  ASSERT_EQ(before.size(), 2u);
  // 0x80 is the flash edition bit and the low bits are the bank: 0x80 + 2 = 0x82.
  EXPECT_EQ(before[1].payload[256], 0x82);
  side->sendR(kCommandBank, 5);
  ASSERT_TRUE(sim->waitForOutput("bank 5", 2000));
  side->dropWaiting();
  std::vector<Frame> after = side->frames(3, 5000);
  ASSERT_EQ(after.size(), 3u);
  // The last of three frames is checked, which leaves room for a first one cut by the emptied ring
  // or still carrying bank 2.
  EXPECT_EQ(after[2].payload[256], 0x85);
  stopWith(SIGTERM);
}

TEST_F(Simulate, packetsWithABadSumAreIgnored) {
  ASSERT_NO_FATAL_FAILURE(start({}));
  // The bytes before the last add up to 0x52 + 0x58 + 0x01 = 0xAB, so 0xAC is one too high.
  side->sendRaw({0x52, 0x58, 0x01, 0x00, 0xAC});  // "X" 1 with its sum off by one
  ASSERT_TRUE(sim->waitForOutput("bad packet", 2000));
  EXPECT_EQ(side->pump(300), 0u);
  side->sendR(kCommandXmit, 1);
  EXPECT_EQ(side->frames(2, 5000).size(), 2u);
  // The first and last match coincide, so the stream was not started a second time by the bad
  // packet.
  EXPECT_EQ(sim->out().find("stream on"), sim->out().rfind("stream on"));
  stopWith(SIGTERM);
}

TEST_F(Simulate, flashCommandStopsTheStreamForTheLoader) {
  ASSERT_NO_FATAL_FAILURE(start({}));
  side->sendR(kCommandXmit, 1);
  ASSERT_EQ(side->frames(2, 5000).size(), 2u);
  side->sendR(kCommandFlash, 0);
  ASSERT_TRUE(sim->waitForOutput("flash mode", 2000));
  side->pump(100);
  side->sendR(kCommandXmit, 1);  // the loader does not stream
  EXPECT_EQ(side->pump(400), 0u);
  stopWith(SIGTERM);
}

TEST_F(Simulate, everyNthFrameGoesOutWithABadChecksum) {
  ASSERT_NO_FATAL_FAILURE(start({"--corrupt-every", "4"}));
  side->sendR(kCommandXmit, 1);
  std::vector<Frame> frames = side->frames(12, 8000);
  ASSERT_EQ(frames.size(), 12u);
  for (size_t i = 0; i < frames.size(); ++i) {
    // Counting starts at the first frame after the start command, so of the twelve, indexes 3, 7
    // and 11 are bad.
    EXPECT_EQ(frames[i].status,
              (i + 1) % 4 == 0 ? FrameStatus::ChecksumMismatch : FrameStatus::Good)
        << i;
  }
  stopWith(SIGTERM);
}

TEST_F(Simulate, aLogIsReplayedFrameByFrameWithoutItsBadFrames) {
  std::vector<DataFrame> recorded;
  std::string log = "TIME: 01/02/2024 - 10:00:00[ID] ARV Classic Vantix Display\r\n";
  for (int n = 0; n < 6; ++n) {
    DataFrame p{};
    // The first bytes run 0, 5, 10 and so on, which tells the frames apart. The mask keeps values
    // below 0x40, so no payload byte can be a letter of a TIME or MARK record.
    for (int i = 0; i < kPayloadSize; ++i) p[i] = static_cast<uint8_t>((n * 5 + i) & 0x3F);
    auto wire = encodeFrame(p.data());
    if (n == 2)
      wire[276] ^= 1;  // a frame the reader rejects
    else
      recorded.push_back(p);
    log.append(wire.begin(), wire.end());
    // A mark record between two frames, which the replay has to pass over without losing the frame
    // after it.
    if (n == 3) log += "MARK000TIME: 01/02/2024 - 10:00:05";
  }
  std::string path = folder.path("source.dat");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(log.data(), 1, log.size(), f);
  std::fclose(f);

  ASSERT_NO_FATAL_FAILURE(start({"--log", path}));
  side->sendR(kCommandXmit, 1);
  // Five of the six frames are good, so ten are asked for: the replay has to start over at the end
  // of the log, and frame 5 must equal recorded[0] again.
  std::vector<Frame> frames = side->frames(recorded.size() * 2, 8000);
  ASSERT_EQ(frames.size(), recorded.size() * 2);
  for (size_t i = 0; i < frames.size(); ++i) {
    ASSERT_EQ(frames[i].status, FrameStatus::Good);
    DataFrame expected = recorded[i % recorded.size()];
    // The simulator puts its own bank into byte 256 of a replayed frame. For n = 1 the log holds
    // (5 + 256) & 0x3F = 5 there, but 0 arrives.
    expected[256] = 0;  // the simulator's bank
    EXPECT_EQ(frames[i].payload, expected) << i;
  }
  stopWith(SIGTERM);
}

TEST_F(Simulate, garbageBetweenFramesCostsNoFrame) {
  ASSERT_NO_FATAL_FAILURE(start({"--garbage", "--seed", "3"}));
  side->sendR(kCommandXmit, 1);
  std::vector<Frame> frames = side->frames(15, 8000);
  ASSERT_EQ(frames.size(), 15u);
  // A bad status would also take up one of the fifteen places, so this shows that the garbage is
  // skipped and not reported as a damaged frame.
  for (const Frame& f : frames) EXPECT_EQ(f.status, FrameStatus::Good);
  stopWith(SIGTERM);
}

}  // namespace
}  // namespace arv
