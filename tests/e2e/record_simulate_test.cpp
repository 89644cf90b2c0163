// arvtool record against arvtool simulate over a real pseudo-terminal: the log holds exactly the
// bytes the simulated ECM sent, survives an unplugged adapter, and a full disk stops only the log.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "recorded_log.h"
#include "support/arvtool_process.h"
#include "support/file_size_limit.h"
#include "support/test_files.h"
#include "support/wait_until.h"

namespace arv {
namespace {

using test::ArvtoolProcess;
using test::decode;
using test::Decoded;
using test::LogParts;
using test::numberAfter;
using test::ScratchFolder;
using test::streamOfLog;

std::string lastLine(const std::string& text) {
  const size_t end = text.empty() ? 0 : text.size() - 1;
  const size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1));
}

int countOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++n;
  return n;
}

// The numbers after each `label` in the output, in order.
std::vector<long> numbersAfterAll(const std::string& out, const std::string& label) {
  std::vector<long> numbers;
  for (size_t at = 0; (at = out.find(label, at)) != std::string::npos; at += label.size()) {
    numbers.push_back(std::strtol(out.c_str() + at + label.size(), nullptr, 10));
  }
  return numbers;
}

class RecordSimulate : public ::testing::Test {
 protected:
  // Starts the simulator on folder/ecm with the extra options; waits for its pty.
  void startSimulator(std::vector<std::string> options) {
    std::vector<std::string> args{"simulate", "--link", folder.path("ecm"), "--sent-log",
                                  folder.path("sent.bin")};
    args.insert(args.end(), options.begin(), options.end());
    sim = std::make_unique<ArvtoolProcess>(args, folder.path("sim.out"), folder.path("sim.err"));
    ASSERT_TRUE(sim->started());
    std::string pty = sim->firstLine(10000);
    ASSERT_EQ(pty.rfind("/dev/pts/", 0), 0u) << sim->err();
    struct stat st {};
    ASSERT_EQ(::stat(folder.path("ecm").c_str(), &st), 0);
  }
  int record(std::vector<std::string> options, int timeoutMs) {
    std::vector<std::string> args{"record", "--port", folder.path("ecm")};
    args.insert(args.end(), options.begin(), options.end());
    rec = std::make_unique<ArvtoolProcess>(args, folder.path("rec.out"), folder.path("rec.err"));
    return rec->wait(timeoutMs);
  }
  void stopSimulator() {
    sim->signal(SIGTERM);
    EXPECT_EQ(sim->wait(5000), 0) << sim->err();
    struct stat st {};
    EXPECT_NE(::lstat(folder.path("ecm").c_str(), &st), 0);  // the link goes with it
  }

  ScratchFolder folder;
  std::unique_ptr<ArvtoolProcess> sim;
  std::unique_ptr<ArvtoolProcess> rec;
};

TEST_F(RecordSimulate, theLogHoldsEveryByteSentBetweenStartAndStopWithTheMarksBetween) {
  ASSERT_NO_FATAL_FAILURE(startSimulator({"--corrupt-every", "7", "--garbage", "--seed", "11"}));
  ASSERT_EQ(record({"-o", folder.path("log.dat"), "--seconds", "3", "--mark-every", "0.7"}, 30000),
            0)
      << rec->err();
  ASSERT_TRUE(sim->waitForOutput("stream off", 5000)) << sim->out();
  stopSimulator();

  std::string sent = test::readTextFile(folder.path("sent.bin"));
  LogParts log = streamOfLog(test::readTextFile(folder.path("log.dat")));
  ASSERT_GT(sent.size(), 10u * 277);
  EXPECT_EQ(log.stream.size(), sent.size());
  EXPECT_TRUE(log.stream == sent);
  // Progress goes to standard error, one line each; nothing is printed as a result.
  EXPECT_EQ(rec->out(), "");
  const std::string markLine = "arvtool: mark ";
  std::vector<std::string> asked;  // the marks the recorder printed: "mark 000", ...
  for (size_t at = 0; (at = rec->err().find(markLine, at)) != std::string::npos;
       at += markLine.size()) {
    asked.push_back(rec->err().substr(at + markLine.size(), 3));
  }
  ASSERT_GE(asked.size(), 2u) << rec->err();
  EXPECT_EQ(log.marks, static_cast<int>(asked.size()));
  EXPECT_EQ(numberAfter(rec->err(), "received "), static_cast<long>(sent.size()));

  // The log decodes as the wire did: the injected bad sums, plus at most one frame per mark
  // that happened to fall into a frame's checksum bytes.
  Decoded wire = decode(folder.path("sent.bin"));
  Decoded logged = decode(folder.path("log.dat"));
  EXPECT_GT(wire.mismatches, 0);
  EXPECT_GE(logged.mismatches, wire.mismatches);
  EXPECT_LE(logged.mismatches, wire.mismatches + log.marks);
  EXPECT_GE(logged.good, wire.good - log.marks);
  EXPECT_EQ(logged.marks, asked);
  // The summary counts the good frames the log holds, the last one too.
  EXPECT_EQ(numberAfter(rec->err(), " bytes, "), logged.good) << rec->err();
}

TEST_F(RecordSimulate, anUnpluggedAdapterIsReopenedWithGrowingPausesAndStreamsAgain) {
  ASSERT_NO_FATAL_FAILURE(startSimulator({"--hangup-after", "2", "--down", "3"}));
  ASSERT_EQ(record({"-o", folder.path("log.dat"), "--seconds", "9"}, 40000), 0) << rec->err();
  stopSimulator();

  std::string out = rec->err();
  size_t failed = out.find("link: read failed");
  ASSERT_NE(failed, std::string::npos) << out;
  size_t at = failed;
  for (const char* pause : {"reopen in 125 ms", "reopen in 250 ms", "reopen in 500 ms",
                            "reopen in 1000 ms", "link: open"}) {
    at = out.find(pause, at);
    ASSERT_NE(at, std::string::npos) << pause << " missing in\n" << out;
  }
  std::string simOut = sim->out();
  // The recorder restarted the stream on the returned device.
  size_t hangup = simOut.find("hangup");
  ASSERT_NE(hangup, std::string::npos) << simOut;
  EXPECT_NE(simOut.rfind("stream on", hangup), std::string::npos) << simOut;
  EXPECT_NE(simOut.find("stream on", hangup), std::string::npos) << simOut;

  // Everything sent after the return is in the log; of what was sent before the hang-up, only
  // bytes still in the line when the pty went away may be missing, at the end of that part.
  long before = numberAfter(simOut, "hangup after ");
  std::string sent = test::readTextFile(folder.path("sent.bin"));
  ASSERT_GT(before, 0);
  ASSERT_LT(before, static_cast<long>(sent.size()));
  std::string afterReturn = sent.substr(static_cast<size_t>(before));
  LogParts log = streamOfLog(test::readTextFile(folder.path("log.dat")));
  ASSERT_GE(log.stream.size(), afterReturn.size());
  size_t firstPart = log.stream.size() - afterReturn.size();
  EXPECT_TRUE(log.stream.substr(firstPart) == afterReturn);
  EXPECT_LE(firstPart, static_cast<size_t>(before));
  EXPECT_GE(firstPart + 8192, static_cast<size_t>(before));
  EXPECT_TRUE(log.stream.substr(0, firstPart) == sent.substr(0, firstPart));
  EXPECT_EQ(numberAfter(out, "received "), static_cast<long>(log.stream.size()));
}

// The pauses printed between a lost link and its return: a start of the back-off schedule.
bool reopenedWithinTheSchedule(const std::string& out, std::string& why) {
  const std::vector<std::string> schedule{"125", "250", "500", "1000", "2000", "4000", "5000"};
  int cycles = 0;
  for (size_t at = 0; (at = out.find("link: read failed", at)) != std::string::npos; ++cycles) {
    const size_t open = out.find("link: open", at);
    if (open == std::string::npos) {
      why = "no reopen after cut " + std::to_string(cycles);
      return false;
    }
    size_t step = 0;
    for (size_t p = at; (p = out.find("reopen in ", p)) != std::string::npos && p < open; ++step) {
      p += 10;
      const std::string pause = out.substr(p, out.find(' ', p) - p);
      if (step >= schedule.size() || pause != schedule[step]) {
        why = "pause " + pause + " out of order after cut " + std::to_string(cycles);
        return false;
      }
    }
    at = open;
  }
  return true;
}

TEST_F(RecordSimulate, twentyUnplugsInOneRecordingLoseNoByteThatWasReceived) {
  constexpr int kCuts = 20;
  ASSERT_NO_FATAL_FAILURE(startSimulator({"--hangup-every", "0.2", "--down", "0.05"}));
  std::vector<std::string> args{"record", "--port", folder.path("ecm"), "-o",
                                folder.path("log.dat")};
  rec = std::make_unique<ArvtoolProcess>(args, folder.path("rec.out"), folder.path("rec.err"));
  auto cutsSoFar = [&] { return numbersAfterAll(sim->out(), "hangup after ").size(); };
  test::waitUntil([&] { return cutsSoFar() >= static_cast<size_t>(kCuts); }, 60000, 10);
  ASSERT_EQ(cutsSoFar(), static_cast<size_t>(kCuts)) << sim->out();
  // Stopped as a user would, while the stream runs again after the last cut.
  ASSERT_TRUE(rec->waitForError("link: open", 5000));
  test::waitUntil([&] { return countOf(rec->err(), "link: open") > kCuts; }, 5000, 10);
  rec->signal(SIGINT);
  ASSERT_EQ(rec->wait(10000), 0) << rec->err();
  stopSimulator();

  const std::string out = rec->err();
  EXPECT_GE(countOf(out, "link: read failed"), kCuts) << out;
  std::string why;
  // The simulator goes on cutting the line while the recorder stops: a cut after "stopping"
  // is not reopened, nor should it be.
  EXPECT_TRUE(reopenedWithinTheSchedule(out.substr(0, out.find("stopping")), why)) << why << "\n"
                                                                                   << out;

  // The log is the sent stream cut at each hang-up: of each part only the bytes still in the
  // line when it went may be missing, and nothing that was received is.
  const std::string sent = test::readTextFile(folder.path("sent.bin"));
  std::vector<long> cuts = numbersAfterAll(sim->out(), "hangup after ");
  cuts.push_back(static_cast<long>(sent.size()));
  const LogParts log = streamOfLog(test::readTextFile(folder.path("log.dat")));
  size_t at = 0;
  long from = 0;
  for (size_t k = 0; k < cuts.size(); ++k) {
    const std::string part = sent.substr(static_cast<size_t>(from), cuts[k] - from);
    from = cuts[k];
    size_t same = 0;
    while (same < part.size() && at + same < log.stream.size() &&
           part[same] == log.stream[at + same]) {
      ++same;
    }
    // A next part that happens to begin with the lost bytes' values: take the length at which it
    // follows on.
    if (k + 1 < cuts.size()) {
      const std::string next = sent.substr(static_cast<size_t>(from), 64);
      while (same > 0 && log.stream.compare(at + same, next.size(), next) != 0) --same;
    }
    EXPECT_LE(part.size() - same, 4096u) << "part " << k;
    at += same;
  }
  EXPECT_EQ(at, log.stream.size());
  EXPECT_EQ(numberAfter(out, "received "), static_cast<long>(log.stream.size()));
  // Stopped by Ctrl-C, the summary still counts every good frame of the log.
  EXPECT_EQ(numberAfter(out, " bytes, "), decode(folder.path("log.dat")).good) << out;
}

TEST_F(RecordSimulate, aFullDiskEndsTheRecordingAtOnceWithOneMessage) {
  ASSERT_NO_FATAL_FAILURE(startSimulator({}));
  const std::string log = folder.path("full.dat");
  {
    // Room for the head and a second or two of frames, and for what the recorder prints.
    const test::FileSizeLimit full(16384);
    // Long before the minute is up.
    EXPECT_EQ(record({"-o", log, "--seconds", "60"}, 10000), 2);
  }
  stopSimulator();
  EXPECT_EQ(lastLine(rec->err()),
            "arvtool: writing " + log + " failed: Error Writing to File Disk Full?");
}

// Under a file-size limit the log's write fails like a full disk's instead of killing the tool.
TEST_F(RecordSimulate, aLogAtTheFileSizeLimitEndsTheRecordingWithTheWriteError) {
  ASSERT_NO_FATAL_FAILURE(startSimulator({}));
  const std::string log = folder.path("limited.dat");
  rec = std::make_unique<ArvtoolProcess>(
      "/bin/sh",
      std::vector<std::string>{"-c", "ulimit -f 16 && exec \"$0\" \"$@\"", test::arvtoolPath(),
                               "record", "--port", folder.path("ecm"), "-o", log, "--seconds",
                               "60"},
      folder.path("rec.out"), folder.path("rec.err"));
  EXPECT_EQ(rec->wait(20000), 2);
  stopSimulator();
  EXPECT_EQ(lastLine(rec->err()),
            "arvtool: writing " + log + " failed: Error Writing to File Disk Full?");
}

// An open port that brought nothing (a serial port with nothing attached) is no recording.
TEST_F(RecordSimulate, aPortThatBringsNothingEndsWithOneLineAndNoLog) {
  ASSERT_NO_FATAL_FAILURE(startSimulator({}));
  sim->signal(SIGSTOP);
  EXPECT_EQ(record({"-o", folder.path("log.dat"), "--seconds", "1"}, 10000), 2);
  sim->signal(SIGCONT);
  stopSimulator();
  EXPECT_EQ(lastLine(rec->err()),
            "arvtool: nothing received from " + folder.path("ecm") + " (no ECM answered)");
  EXPECT_FALSE(std::filesystem::exists(folder.path("log.dat")));
}

// A second recording on the port the first one has is refused at once, also as the superuser.
TEST_F(RecordSimulate, aSecondRecordingOnTheSamePortIsRefusedAsInUse) {
  ASSERT_NO_FATAL_FAILURE(startSimulator({}));
  rec = std::make_unique<ArvtoolProcess>(
      std::vector<std::string>{"record", "--port", folder.path("ecm"), "-o", folder.path("a.dat")},
      folder.path("rec.out"), folder.path("rec.err"));
  ASSERT_TRUE(rec->waitForError("link: open", 10000)) << rec->err();
  ArvtoolProcess second(
      {"record", "--port", folder.path("ecm"), "-o", folder.path("b.dat"), "--seconds", "30"},
      folder.path("second.out"), folder.path("second.err"));
  EXPECT_EQ(second.wait(10000), 2);
  EXPECT_NE(second.err().find("port in use by another program"), std::string::npos) << second.err();
  EXPECT_FALSE(std::filesystem::exists(folder.path("b.dat")));
  rec->signal(SIGTERM);
  EXPECT_EQ(rec->wait(10000), 0) << rec->err();
  stopSimulator();
}

TEST_F(RecordSimulate, aPortThatIsNoTerminalIsRefusedAtOnceAndLeftAsItWas) {
  const std::string victim = folder.path("victim.dat");
  const std::string content(5000, 'v');
  test::writeTextFile(victim, content);
  std::vector<std::string> args{"record",    "--port", victim, "-o", folder.path("log.dat"),
                                "--seconds", "60"};
  rec = std::make_unique<ArvtoolProcess>(args, folder.path("rec.out"), folder.path("rec.err"));
  EXPECT_EQ(rec->wait(10000), 2);
  EXPECT_EQ(
      lastLine(rec->err()),
      "arvtool: " + victim + " is not a serial port (no terminal device); refused as the port");
  EXPECT_EQ(test::readTextFile(victim), content);
  EXPECT_FALSE(std::filesystem::exists(folder.path("log.dat")));
}

// Nothing of a recording that never started stays behind: no new log, and an existing log
// without the time record this run appended to it.
TEST_F(RecordSimulate, aPortThatNeverOpensEndsWithOneLineAndAnErrorStatusAndNoLog) {
  EXPECT_EQ(record({"-o", folder.path("log.dat"), "--seconds", "1"}, 10000), 2);
  EXPECT_EQ(lastLine(rec->err()), "arvtool: cannot open " + folder.path("ecm") +
                                      ": No such file or directory (the port never opened)");
  EXPECT_FALSE(std::filesystem::exists(folder.path("log.dat")));

  const std::string earlier(3000, 'e');
  test::writeTextFile(folder.path("old.dat"), earlier);
  EXPECT_EQ(record({"-o", folder.path("old.dat"), "--seconds", "1"}, 10000), 2);
  EXPECT_EQ(test::readTextFile(folder.path("old.dat")), earlier);
}

TEST_F(RecordSimulate, numbersOutOfRangeAreRefusedBeforeAnythingStarts) {
  struct Case {
    const char* option;
    const char* value;
  } cases[] = {{"--seconds", "inf"},     {"--seconds", "1e300"},    {"--seconds", "-1"},
               {"--seconds", "nan"},     {"--mark-every", "1e300"}, {"--mark-every", "inf"},
               {"--mark-every", "1e-9"}, {"--seconds", "3x"}};
  for (const Case& c : cases) {
    EXPECT_EQ(record({"-o", folder.path("log.dat"), c.option, c.value}, 10000), 2) << c.value;
    const std::string err = rec->err();
    EXPECT_EQ(err.rfind(std::string("arvtool: bad value '") + c.value + "' for " + c.option, 0), 0u)
        << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;  // one line
  }
  struct stat st {};
  EXPECT_NE(::stat(folder.path("log.dat").c_str(), &st), 0);
}

}  // namespace
}  // namespace arv
