// Recordings killed with SIGKILL at random points, against the simulator: the log keeps all but
// at most the last second of the stream and decodes. Both the headless recorder and a process
// wired as the desktop program are killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "recorded_log.h"
#include "support/arvtool_process.h"
#include "support/test_files.h"
#include "support/wait_until.h"

namespace arv {
namespace {

using test::ArvtoolProcess;

constexpr size_t kStreamBytesPerSecond = 5760;  // 57600 baud
constexpr int kRounds = 3;

int countOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
  return n;
}

using StartRecorder =
    std::function<std::unique_ptr<ArvtoolProcess>(const std::string& log, const std::string& port)>;

class KillRecording : public ::testing::Test {
 protected:
  // Kills kRounds recorders, each on a simulator of its own (a new line, without bytes left
  // over from the last), at a random point between 0.3 and 1.8 s into its stream, then checks
  // the log against what was sent to it.
  void killAtRandomPoints(const StartRecorder& start) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> killAfterMs(300, 1800);
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      const std::string name = "r" + std::to_string(round);
      std::vector<std::string> args{"simulate", "--link", folder.path(name + ".ecm"), "--sent-log",
                                    folder.path(name + ".sent")};
      ArvtoolProcess sim(args, folder.path(name + ".sim.out"), folder.path(name + ".sim.err"));
      ASSERT_EQ(sim.firstLine(10000).rfind("/dev/pts/", 0), 0u) << sim.err();

      const std::string log = folder.path(name + ".dat");
      auto recorder = start(log, folder.path(name + ".ecm"));
      ASSERT_TRUE(recorder->started());
      ASSERT_TRUE(waitFor([&] { return countOf(sim.out(), "stream on") == 1; }))
          << recorder->out() << recorder->err() << sim.out();
      // The random point counts from the first frame on disk: a recorder still starting on a
      // loaded machine has not begun the recording whose loss is measured.
      ASSERT_TRUE(waitFor([&] {
        return test::streamOfLog(test::readTextFile(log)).stream.size() >= 277;
      })) << recorder->err();
      std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(random)));
      recorder->signal(SIGKILL);
      EXPECT_EQ(recorder->wait(5000), 128 + SIGKILL);
      ASSERT_TRUE(waitFor([&] { return countOf(sim.out(), "client gone") == 1; })) << sim.out();
      sim.signal(SIGTERM);
      ASSERT_EQ(sim.wait(5000), 0) << sim.err();

      const std::string sent = test::readTextFile(folder.path(name + ".sent"));
      ASSERT_EQ(test::numberAfter(sim.out(), "client gone after "), static_cast<long>(sent.size()));
      const std::string file = test::readTextFile(log);
      ASSERT_EQ(file.rfind("TIME:", 0), 0u);  // the head came through whole
      const test::LogParts logged = test::streamOfLog(file);
      ASSERT_LE(logged.stream.size(), sent.size());
      EXPECT_TRUE(sent.compare(0, logged.stream.size(), logged.stream) == 0);
      EXPECT_LE(sent.size() - logged.stream.size(), kStreamBytesPerSecond)
          << "sent " << sent.size() << ", logged " << logged.stream.size();
      const test::Decoded decoded = test::decode(log);
      EXPECT_EQ(decoded.mismatches, 0);
      EXPECT_GE(decoded.good + 1, static_cast<int>(logged.stream.size() / 277));
    }
  }

  static bool waitFor(const std::function<bool()>& condition) {
    return test::waitUntil(condition, 10000, 5);
  }

  test::ScratchFolder folder;
};

TEST_F(KillRecording, theHeadlessRecorderLosesAtMostASecondOfStream) {
  killAtRandomPoints([this](const std::string& log, const std::string& port) {
    std::vector<std::string> args{"record", "--port", port, "-o", log};
    return std::make_unique<ArvtoolProcess>(args, log + ".out", log + ".err");
  });
}

#ifdef ARV_TEST_VANTIX_RECORDER
TEST_F(KillRecording, theDesktopProgramsRecordingLosesAtMostASecondOfStream) {
  killAtRandomPoints([this](const std::string& log, const std::string& port) {
    std::vector<std::string> args{folder.path("ARV_Vantix.cfg"), log, port};
    return std::make_unique<ArvtoolProcess>(ARV_TEST_VANTIX_RECORDER, args, log + ".out",
                                            log + ".err");
  });
}

// Killed while it waits for a lost link to come back: what came before the hang-up was handed
// to the system as it came, not left in the program's buffers for the next pass of the link.
TEST_F(KillRecording, theDesktopProgramKilledDuringAnOutageKeepsWhatCameBefore) {
  std::vector<std::string> args{"simulate",
                                "--link",
                                folder.path("o.ecm"),
                                "--sent-log",
                                folder.path("o.sent"),
                                "--hangup-after",
                                "1",
                                "--down",
                                "30"};
  ArvtoolProcess sim(args, folder.path("o.sim.out"), folder.path("o.sim.err"));
  ASSERT_EQ(sim.firstLine(10000).rfind("/dev/pts/", 0), 0u) << sim.err();
  const std::string log = folder.path("o.dat");
  ArvtoolProcess recorder(ARV_TEST_VANTIX_RECORDER,
                          {folder.path("ARV_Vantix.cfg"), log, folder.path("o.ecm")}, log + ".out",
                          log + ".err");
  ASSERT_TRUE(waitFor([&] { return countOf(sim.out(), "hangup after") == 1; })) << sim.out();
  ASSERT_TRUE(recorder.waitForOutput("link: closed", 10000)) << recorder.out();
  // Well into the retries, and long after the last periodic hand-over could have come.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  recorder.signal(SIGKILL);
  EXPECT_EQ(recorder.wait(5000), 128 + SIGKILL);
  sim.signal(SIGTERM);
  ASSERT_EQ(sim.wait(5000), 0) << sim.err();

  const std::string sent = test::readTextFile(folder.path("o.sent"));
  const test::LogParts logged = test::streamOfLog(test::readTextFile(log));
  ASSERT_LE(logged.stream.size(), sent.size());
  EXPECT_TRUE(sent.compare(0, logged.stream.size(), logged.stream) == 0);
  // At most the two frames under way in the line when it hung up.
  EXPECT_LE(sent.size() - logged.stream.size(), 2u * 277)
      << "sent " << sent.size() << ", logged " << logged.stream.size();
}
#endif

}  // namespace
}  // namespace arv
